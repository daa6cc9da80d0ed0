/*
 * Reads and writes the launcher's appearance file, which holds one line of sixteen integers and
 * then a font-face line. A local table lists pointers to the sixteen fields in file order, so
 * parsing and writing walk the same order. readAppearance uses missingFile() only when the file is
 * absent. A file that is present but short keeps the member defaults for every field it does not
 * reach.
 */
#include "launcher/model/LauncherAppearance.h"

#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <QtGlobal>

#include <array>

namespace kyr {

namespace {

constexpr int FieldCount = 16;

// Pointers into the given object, in file order; the object must outlive the returned array.
std::array<int *, FieldCount> fields(LauncherAppearance &a)
{
    return {
        &a.textRed,        &a.textGreen,         &a.textBlue,        &a.backgroundRed, &a.backgroundGreen,
        &a.backgroundBlue, &a.fontHeight,        &a.fontWidth,       &a.fontWeight,    &a.backgroundPicture,
        &a.tapSound,       &a.horizontalSpacing, &a.verticalSpacing, &a.reserved,      &a.clearTextBackground,
        &a.transparency};
}

} // namespace

LauncherAppearance LauncherAppearance::missingFile()
{
    LauncherAppearance a;
    a.backgroundRed = a.backgroundGreen = a.backgroundBlue = 255;
    a.fontHeight = 13;
    a.fontWeight = 500;
    a.face = QStringLiteral("Tahoma");
    return a;
}

int LauncherAppearance::boundedTransparency() const
{
    return qBound(0, transparency, MaxTransparency);
}

QString launcherThemeFolder(const QString &themeFolder)
{
    return themeFolder + QStringLiteral("/Launcher");
}

QString appearanceFilePath(const QString &themeFolder)
{
    return launcherThemeFolder(themeFolder) + QStringLiteral("/Theme.dat");
}

LauncherAppearance parseAppearance(const QString &text)
{
    LauncherAppearance a;
    TextReader lines(text);
    // The numbers fill their own line; a short line leaves the rest of the fields alone and the face is
    // still the next line.
    TextReader numbers(lines.readLine(qsizetype(1) << 20).value_or(QString()));
    // Stops at the first failed read: if only two numbers are read, textRed and textGreen change
    // and the other fourteen keep their defaults, so horizontalSpacing stays 42.
    for (int *field : fields(a)) {
        if (!numbers.readInt(*field))
            break;
    }
    if (const std::optional<QString> face = lines.readLine(LauncherAppearance::MaxFaceLength))
        a.face = face->trimmed();
    return a;
}

LauncherAppearance readAppearance(const QString &path)
{
    bool exists = false;
    const QString text = readTextFile(path, &exists);
    return exists ? parseAppearance(text) : LauncherAppearance::missingFile();
}

QString appearanceText(const LauncherAppearance &appearance)
{
    // fields() needs a non-const object, so the const argument is copied first.
    LauncherAppearance copy = appearance;
    TextWriter writer;
    QString numbers;
    for (int *field : fields(copy)) {
        if (!numbers.isEmpty())
            numbers += u' ';
        numbers += QString::number(*field);
    }
    // The face is cut to MaxFaceLength (31) units, the same limit the parser reads it with.
    writer.line(numbers).line(appearance.face.left(LauncherAppearance::MaxFaceLength));
    return writer.content();
}

bool writeAppearance(const QString &path, const LauncherAppearance &appearance, QString *errorText)
{
    TextWriter writer;
    writer.text(appearanceText(appearance));
    return writer.save(path, errorText);
}

} // namespace kyr
