/*
 * Holds the rules behind the slot editor. It builds the target and caption choice lists, proposes
 * a caption for a target, finds a slot's custom picture in the page folder or the theme's Images
 * folder, and copies a picked overlay picture into the theme under the first free number.
 * editorResult turns the editor's state into a slot kind, edges and record, or a request to remove
 * the slot. Target prefixes are compared ignoring case throughout.
 */
#include "desktop/editors/model/SlotEditorRules.h"

#include "common/DisplayName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyr::sloteditor {

namespace {

// Overlay copies are numbered 1 to this; storeOverlayImage gives up once all of them are taken.
constexpr int MaxOverlayNumber = 499;
constexpr int PageLinkNumberAt = 13; // after "virtual page "
constexpr int OverlayNumberAt = 14;  // after "overlay image "
constexpr int OverlayFilePrefix = 6; // "oimage"

bool startsWith(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// The decimal number at the start of text (after blanks), 0 when there is none.
int leadingNumber(QStringView text)
{
    text = text.trimmed();
    qsizetype digits = 0;
    // At most nine digits are read, so toInt cannot overflow: " 42abc" gives 42, "abc" gives 0,
    // and "1234567890" gives 123456789.
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit())
        ++digits;
    return digits == 0 ? 0 : text.first(digits).toInt();
}

int numberAfter(QStringView target, int at)
{
    // A target too short for the prefix gives 0; "Virtual Page 3" sliced at 13 leaves "3", which
    // gives 3.
    return target.size() > at ? leadingNumber(target.sliced(at)) : 0;
}

void addOverlays(QStringList &list, const QString &folder, const QString &imageExtension)
{
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("oimage*") + imageExtension}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        // Files with nothing after "oimage", such as "oimage.png", are skipped.
        const QStringView stem = QStringView(file).chopped(imageExtension.size());
        if (stem.size() <= OverlayFilePrefix)
            continue;
        // "OImage12.png" lists as "Overlay Image 12", and "oimageX.png" as "Overlay Image 0".
        list.append(QStringLiteral("Overlay Image %1").arg(leadingNumber(stem.sliced(OverlayFilePrefix))));
    }
}

} // namespace

const std::array<ColorTriple, PaletteSize> &palette()
{
    return pickerPalette();
}

int weightIndex(int weight)
{
    // A weight missing from Weights gives -1.
    for (size_t i = 0; i < Weights.size(); ++i) {
        if (Weights[i] == weight)
            return int(i);
    }
    return -1;
}

QStringList targetChoices(const QString &themeFolder, const QString &pageFolder,
                          const QString &imageExtension)
{
    QStringList list = {
        QStringLiteral("@audio"),           QStringLiteral("@back"),
        QStringLiteral("@backlight"),       QStringLiteral("@bluetooth"),
        QStringLiteral("@buttons"),         QStringLiteral("@clock"),
        QStringLiteral("@connections"),     QStringLiteral("@input"),
        QStringLiteral("@itask"),           QStringLiteral("@launcher"),
        QStringLiteral("@memory"),          QStringLiteral("@menus"),
        QStringLiteral("@my device"),       QStringLiteral("@network"),
        QStringLiteral("@new appointment"), QStringLiteral("@new contact"),
        QStringLiteral("@new email"),       QStringLiteral("@new note"),
        QStringLiteral("@new task"),        QStringLiteral("@owner information"),
        QStringLiteral("@page properties"), QStringLiteral("@password"),
        QStringLiteral("@power"),           QStringLiteral("@powerg"),
        QStringLiteral("@programs"),        QStringLiteral("@regional settings"),
        QStringLiteral("@remove programs"), QStringLiteral("@sounds & notifications"),
        QStringLiteral("@today"),           QStringLiteral("Virtual Page "),
        QStringLiteral("Layer "),
    };
    // With no extension, the picture scan is left out entirely.
    if (!imageExtension.isEmpty()) {
        addOverlays(list, themeFolder + QStringLiteral("/Images"), imageExtension);
        addOverlays(list, pageFolder, imageExtension);
    }
    // An overlay present in both folders is listed once; the case-insensitive sort then mixes
    // overlays in among the fixed targets.
    list.removeDuplicates();
    list.sort(Qt::CaseInsensitive);
    return list;
}

QStringList captionChoices()
{
    return {QStringLiteral("#appointments"), QStringLiteral("#battery"), QStringLiteral("#date"),
            QStringLiteral("#inbox"),        QStringLiteral("#memory"),  QStringLiteral("#owner"),
            QStringLiteral("#tasks")};
}

bool isOverlayTarget(QStringView target)
{
    return startsWith(target, u"overlay image");
}

std::optional<QString> proposedCaption(const QString &target, const std::function<QString(int)> &text)
{
    static const QString myDevice = QStringLiteral("My Device");
    if (target == u"\\" || target == u"/")
        return myDevice;
    struct Row
    {
        QStringView prefix;
        int textNumber; // 0: "My Device"
    };
    // The first matching prefix wins, so "@owner" also covers "@owner information" and "@page
    // propertie" covers "@page properties"; each number is looked up through text.
    static constexpr Row rows[] = {
        {u"@password", 263}, {u"@launcher", 32}, {u"@my device", 0}, {u"@backlight", 250},
        {u"@owner", 251},    {u"@input", 252},   {u"@power", 253},   {u"@page propertie", 37},
        {u"@menus", 254},    {u"@memory", 255},  {u"@sounds", 256},  {u"@regional", 257},
        {u"@buttons", 258},  {u"@remove", 259},  {u"@clock", 260},   {u"@network", 261},
        {u"@programs", 46},  {u"@today", 262},
    };
    for (const Row &row : rows) {
        if (startsWith(target, row.prefix))
            return row.textNumber == 0 ? myDevice : text(row.textNumber);
    }
    // Any other target gets its display name, and an empty name proposes no caption.
    const QString name = displayName(target);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString customImagePath(const QString &target, const QString &pageFolder, const QString &themeFolder,
                        const QString &imageExtension, bool *exists)
{
    QString name;
    // "Virtual Page 4" gives "VPage4", "Overlay Image 7" gives "OImage7", and a missing number
    // gives "VPage0" or "OImage0".
    if (startsWith(target, u"virtual page"))
        name = QStringLiteral("VPage%1").arg(numberAfter(target, PageLinkNumberAt));
    else if (isOverlayTarget(target))
        name = QStringLiteral("OImage%1").arg(numberAfter(target, OverlayNumberAt));
    else
        name = displayName(target);
    const QString first = pageFolder + u'/' + name + imageExtension;
    const QString second = themeFolder + QStringLiteral("/Images/") + name + imageExtension;
    // A name that is no single file name (empty, or holding a separator) has no custom picture.
    const bool safe = !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
    const bool firstExists = safe && QFileInfo(first).isFile();
    // The page folder wins; otherwise the Images path is returned even when no file is there, and
    // exists reports whether either one is a file.
    const QString path = firstExists ? first : second;
    if (exists)
        *exists = firstExists || (safe && QFileInfo(second).isFile());
    return path;
}

std::optional<int> storeOverlayImage(const QString &source, const QString &themeFolder,
                                     const QString &imageExtension)
{
    const QString images = themeFolder + QStringLiteral("/Images");
    // If the folder cannot be made, the first copy fails with nothing at the destination, which
    // ends the loop.
    QDir().mkpath(images);
    // With OImage1 and OImage2 present, both copies fail but their destinations exist, so the loop
    // goes on and the copy to 3 gives 3.
    for (int i = 1; i <= MaxOverlayNumber; ++i) {
        const QString destination = images + QStringLiteral("/OImage%1").arg(i) + imageExtension;
        // QFile::copy never replaces an existing file.
        if (QFile::copy(source, destination))
            return i;
        if (!QFileInfo::exists(destination))
            return std::nullopt; // the source cannot be read or the folder not written
    }
    // Every number up to MaxOverlayNumber is taken.
    return std::nullopt;
}

EditorResult editorResult(const EditorState &state, const SlotEdges &previous, IconSizes icons)
{
    EditorResult result;
    result.locked = state.locked;
    // A disabled slot carries only locked and removeSlot; its kind, edges and record stay at their
    // defaults.
    if (state.disabled) {
        result.removeSlot = true;
        return result;
    }
    // An overlay target outranks every icon or picture flag, and the large icon outranks the small
    // one.
    if (isOverlayTarget(state.target))
        result.kind = SlotKindOverlay;
    else if (state.largeIcon)
        result.kind = SlotKindLargeIcon;
    else if (state.smallIcon)
        result.kind = SlotKindSmallIcon;
    else if (state.customImage)
        result.kind = SlotKindCustomImage;
    else if (state.hasCaption)
        result.kind = SlotKindText;
    else
        result.kind = SlotKindNone;

    SlotEdges &edges = result.edges;
    edges.left = clampCoordinate(state.left);
    edges.top = clampCoordinate(state.top);
    switch (result.kind) {
    case SlotKindLargeIcon:
    case SlotKindCustomImage:
        // Icons and custom pictures are square: left 10 with a large size of 32 gives right 42.
        edges.right = edges.left + icons.large;
        edges.bottom = edges.top + icons.large;
        break;
    case SlotKindSmallIcon:
        edges.right = edges.left + icons.small;
        edges.bottom = edges.top + icons.small;
        break;
    case SlotKindOverlay:
        // An overlay keeps the slot's previous right and bottom, so the area it covers does not
        // change.
        edges.right = previous.right;
        edges.bottom = previous.bottom;
        break;
    default:
        // Text and empty slots take third and fourth directly as their right and bottom edges.
        edges.right = clampCoordinate(state.third);
        edges.bottom = clampCoordinate(state.fourth);
        break;
    }

    SlotRecord &record = result.record;
    // Caption text is cut to SlotRecord::MaxCaption characters and cleared when the slot has no
    // caption.
    record.caption = state.hasCaption ? state.caption.left(SlotRecord::MaxCaption) : QString();
    record.color = state.color;
    record.layer = state.layer;
    record.target = state.target;
    record.font = state.font;
    record.alignment = state.alignment;
    record.attribute = computeTargetAttribute(state.target, state.locked);
    return result;
}

} // namespace kyr::sloteditor
