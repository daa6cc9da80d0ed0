// Draws a page made from the input, offscreen. The input is the UTF-16LE text of several files separated
// by U+001E: a page layout, a Menu style, a defaults file, then the slot files 1, 2, ... Whatever numbers
// they hold, composing the page, laying out its captions and painting the Menu must stay within defined
// arithmetic and memory.
#include "common/Utf16Text.h"
#include "common/config/DesktopConfig.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/render/DesktopComposer.h"
#include "desktop/shell/MenuPopup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int Width = 240;
constexpr int Height = 300;
constexpr char16_t Separator = u'\x1e';
constexpr int MaxSlotFiles = 12;
constexpr int FirstSlotPart = 3;

// A theme folder kept for the whole run, with a picture under each name a slot may ask for.
struct Theme
{
    QTemporaryDir dir;
    QString folder;

    Theme() : folder(dir.path() + QStringLiteral("/Themes/Fuzz"))
    {
        QDir().mkpath(folder + QStringLiteral("/Images"));
        QImage picture(12, 9, QImage::Format_ARGB32);
        picture.fill(QColor(0, 128, 128));
        QPainter(&picture).fillRect(2, 2, 8, 5, Qt::red);
        for (const char *name : {"a.png", "Images/OImage1.png", "Images/VPage2.png", "Images/FolderIcon.png"})
            picture.save(folder + u'/' + QLatin1String(name), "PNG");
    }
};

Theme &theme()
{
    static Theme shared;
    return shared;
}

// Plain writes: the readers are what is tested, and atomic writes would only slow each run.
void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(kyr::encodeUtf16Le(text));
}

void drawPage(const QString &folder)
{
    kyr::DesktopModel model;
    model.start(folder);
    kyr::DesktopComposer composer;
    kyr::RenderSettings settings = kyr::RenderSettings::forScreenWidth(Width);
    settings.themeFolder = folder;
    composer.setSettings(settings);
    kyr::RenderHooks hooks;
    hooks.expandCaption = [](const QString &caption, int) { return caption + QStringLiteral(" 12:30"); };
    composer.setHooks(hooks);
    QImage background(Width, Height, QImage::Format_RGB32);
    background.fill(Qt::darkBlue);
    composer.setBackground(background);

    QImage frame(Width, Height, QImage::Format_RGB32);
    for (const int layer : {0, 1}) {
        model.setLayer(layer);
        composer.compose(frame, frame.rect(), model);
        composer.compose(frame, QRect(Width / 3, Height / 3, Width / 3, Height / 3), model, {1, true});
        for (int n = kyr::SlotTable::FirstSlot; n <= kyr::SlotTable::LastSlot; ++n)
            (void)composer.slotArea(n, model);
    }
}

void drawMenu(const QString &stylePath, const QString &defaultsPath)
{
    kyr::MenuStyle style = kyr::MenuStyle::read(stylePath);
    style.applyColourDefaults();
    const kyr::DefaultsSettings defaults = kyr::DefaultsSettings::read(defaultsPath);
    kyr::MenuPopupLook look =
        kyr::MenuPopupLook::from(style, defaults.defaultFont(), defaults.faceName, Qt::black, 16, 12);
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::green);
    kyr::MenuPopup popup({{QStringLiteral("Notes"), icon}, {QStringLiteral("&Longer entry"), {}}},
                         std::move(look));
    popup.resize(popup.sizeHint().boundedTo(QSize(Width, Height)));
    (void)popup.grab();
}

} // namespace

// The font configuration library keeps what it matched for the life of the process; that is no leak of a
// single run.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// Undefined behaviour stops the run, so that it is found, as in the test build.
extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    qputenv("KYR_DEVICE", "fake");
    static int argc = 1;
    static char name[] = "fuzz_drawing";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        kyr::decodeUtf16Le(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QList<QStringView> parts = QStringView(text).split(QChar(Separator));
    const QString &folder = theme().folder;

    writeFile(kyr::pageLayoutPath(folder, 1), parts.value(0).toString());
    const QString stylePath = kyr::menuStyleFilePath(folder);
    const QString defaultsPath = folder + QStringLiteral("/../defaults.dat");
    writeFile(stylePath, parts.value(1).toString());
    writeFile(defaultsPath, parts.value(2).toString());
    for (int n = 1; n <= MaxSlotFiles; ++n) {
        const qsizetype part = FirstSlotPart + n - 1;
        if (part < parts.size())
            writeFile(kyr::slotFilePath(folder, n), parts.at(part).toString());
        else
            QFile::remove(kyr::slotFilePath(folder, n));
    }

    drawPage(folder);
    drawMenu(stylePath, defaultsPath);
    return 0;
}
