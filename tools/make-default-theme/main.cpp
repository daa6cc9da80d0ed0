// make-default-theme DATA-FOLDER: draws the default theme for 240x320 and 480x640 screens into
// DATA-FOLDER/Themes/Default240 and Default480 (pictures, pages, layers, slot files, layout files, the
// Menu style, the taskbar's and launcher's pictures and "olm.def"), and writes the configuration a new data
// root is seeded with. What it makes is committed; run it again after changing it.
#include "Artwork.h"
#include "Pages.h"

#include "common/Paths.h"
#include "common/TextWriter.h"
#include "common/config/DesktopConfig.h"
#include "common/config/TaskbarConfig.h"
#include "desktop/plugins/model/PluginFile.h"
#include "themes/ThemeDefinition.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <vector>

using namespace kyr;

namespace {

const QString ThemeName = QStringLiteral("Default");
constexpr int GridWidth = 240;
constexpr int GridHeight = 320;
constexpr int TaskbarHeight = 26;
const QRect MenuButton(172, 262, 60, 20);

// Values of a slot's layer: 0 shows on every layer, 100 only on layer 0 (a tap on its place from another
// layer goes back to 0), 1 only on layer 1.
constexpr int EveryLayer = 0;
constexpr int LayerZeroOnly = 100;
constexpr int NotesLayer = 1;
constexpr int TodayPage = 3;
constexpr int ClockTop = 34; // on the 240 x 320 grid, under the page title

struct Shortcut
{
    QString target;
    QString caption;
};

// The home page names programs the way the handhelds' themes did, by their well-known paths: each device
// maps them to its own default file manager, browser, mail, calendar and terminal, so the theme works on
// any machine, and a program a machine lacks shows as not installed.
std::vector<Shortcut> homePrograms()
{
    return {
        {QStringLiteral("@my device"), QStringLiteral("My Device")},
        {QStringLiteral("\\Windows\\fexplore.exe"), QStringLiteral("Files")},
        {QStringLiteral("\\Windows\\iexplore.exe"), QStringLiteral("Web")},
        {QStringLiteral("\\Windows\\tmail.exe"), QStringLiteral("Mail")},
        {QStringLiteral("\\Windows\\Calendar.lnk"), QStringLiteral("Calendar")},
        {QStringLiteral("\\Windows\\cmd.exe"), QStringLiteral("Terminal")},
        {QStringLiteral("@clock"), QStringLiteral("Clock")},
        {QStringLiteral("@today"), QStringLiteral("Today")},
    };
}

// Page 1: a greeting, eight programs, the programs tile, links to the other pages and a notes sheet on
// layer 1.
bool buildHome(const QString &themeFolder, int scale)
{
    PageBuilder page(themeFolder, 1, scale);
    page.text({12, 8}, QStringLiteral("Home"), EveryLayer, 22, FontTriple::WeightBold);
    page.text({13, 38}, QStringLiteral("Tap to open, hold for more"), EveryLayer, 10, 0, artwork::SoftText);

    const std::vector<Shortcut> programs = homePrograms();
    for (size_t i = 0; i < programs.size(); ++i) {
        const QPoint at(20 + int(i % 4) * 56, 62 + int(i / 4) * 68);
        // Hidden under the notes sheet; a tap there closes it.
        page.largeIcon(at, programs[i].target, programs[i].caption, LayerZeroOnly);
    }
    page.image({12, 200}, QStringLiteral("@launcher"), artwork::programsTile(scale).size(), LayerZeroOnly);
    page.smallIcon({14, 243}, QStringLiteral("virtual page 2"), QStringLiteral("Settings"), EveryLayer);
    page.image({164, 240}, QStringLiteral("layer 1"), artwork::notesChip(scale).size(), EveryLayer);
    for (int n = 1; n <= 3; ++n)
        page.image({93 + (n - 1) * 18, 266}, QStringLiteral("virtual page %1").arg(n),
                   artwork::pageDot(n, scale).size(), EveryLayer);

    page.overlay({12, 58}, 1, artwork::notesSheet(scale).size(), NotesLayer);
    const QColor ink(48, 54, 92);
    page.text({26, 66}, QStringLiteral("Notes"), NotesLayer, 16, FontTriple::WeightBold, artwork::Ink);
    const QString lines[] = {
        QStringLiteral("Hold an icon to move or edit it."),
        QStringLiteral("The Menu button keeps your shortcuts."),
        QStringLiteral("Page 2 has the settings, page 3 today."),
        QStringLiteral("Tap Notes again to close this sheet."),
    };
    for (int i = 0; i < 4; ++i)
        page.text({26, 96 + i * 22}, lines[i], NotesLayer, 10, 0, ink);

    page.setMenuButton(MenuButton, true, true);
    return page.savePicture(QStringLiteral("@launcher.png"), artwork::programsTile(scale)) &&
           page.savePicture(QStringLiteral("layer 1.png"), artwork::notesChip(scale)) && page.save();
}

// Page 2: the settings pages as small icons, and large icons back home.
bool buildSettings(const QString &themeFolder, int scale)
{
    PageBuilder page(themeFolder, 2, scale);
    page.text({12, 8}, QStringLiteral("Settings"), EveryLayer, 22, FontTriple::WeightBold);
    page.text({13, 38}, QStringLiteral("Tap a page to change it"), EveryLayer, 10, 0, artwork::SoftText);
    const Shortcut pages[] = {
        {QStringLiteral("@clock"), QStringLiteral("Date and time")},
        {QStringLiteral("@sounds"), QStringLiteral("Sounds")},
        {QStringLiteral("@power"), QStringLiteral("Power")},
        {QStringLiteral("@backlight"), QStringLiteral("Backlight")},
        {QStringLiteral("@network"), QStringLiteral("Network")},
        {QStringLiteral("@regional"), QStringLiteral("Region")},
        {QStringLiteral("@owner"), QStringLiteral("Owner")},
        {QStringLiteral("@buttons"), QStringLiteral("Buttons")},
        {QStringLiteral("@input"), QStringLiteral("Input")},
        {QStringLiteral("@memory"), QStringLiteral("Memory")},
    };
    for (int i = 0; i < 10; ++i)
        page.smallIcon({14 + (i % 2) * 112, 64 + (i / 2) * 28}, pages[i].target, pages[i].caption,
                       EveryLayer);
    const Shortcut large[] = {
        {QStringLiteral("virtual page 1"), QStringLiteral("Home")},
        {QStringLiteral("@today"), QStringLiteral("Today")},
        {QStringLiteral("@remove"), QStringLiteral("Remove")},
        {QStringLiteral("@my device"), QStringLiteral("Device")},
    };
    for (int i = 0; i < 4; ++i)
        page.largeIcon({20 + i * 56, 210}, large[i].target, large[i].caption, EveryLayer);
    for (int n = 1; n <= 3; ++n)
        page.image({93 + (n - 1) * 18, 266}, QStringLiteral("virtual page %1").arg(n),
                   artwork::pageDot(n, scale).size(), EveryLayer);
    page.setMenuButton(MenuButton, true, true);
    return page.save();
}

// Page 3: live information beside small icons, and the calendar and tasks panels.
bool buildToday(const QString &themeFolder, int scale)
{
    PageBuilder page(themeFolder, TodayPage, scale);
    page.text({12, 8}, QStringLiteral("Today"), EveryLayer, 22, FontTriple::WeightBold);
    // The time and the date under the title come from the sample clock plug-in.
    PluginFile clock;
    clock.name = QStringLiteral("Clock");
    clock.page = TodayPage;
    clock.top = ClockTop * scale;
    if (!clock.write(themeFolder))
        return false;
    const Shortcut items[] = {
        {QStringLiteral("@owner"), QStringLiteral("#owner")},
        {QStringLiteral("@power"), QStringLiteral("#battery")},
        {QStringLiteral("@memory"), QStringLiteral("#memory")},
        {QStringLiteral("@new task"), QStringLiteral("#tasks")},
        {QStringLiteral("@new appointment"), QStringLiteral("#appointments")},
        {QStringLiteral("@new email"), QStringLiteral("#inbox")},
    };
    for (int i = 0; i < 6; ++i)
        page.smallIcon({14, 60 + i * 20}, items[i].target, items[i].caption, EveryLayer);
    page.setPanel(page.layout().calendar, {12, 184}, 216, 2, EveryLayer);
    page.setPanel(page.layout().tasks, {12, 230}, 216, 1, EveryLayer);
    for (int n = 1; n <= 3; ++n)
        page.image({93 + (n - 1) * 18, 266}, QStringLiteral("virtual page %1").arg(n),
                   artwork::pageDot(n, scale).size(), EveryLayer);
    page.setMenuButton(MenuButton, true, true);
    return page.save();
}

bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, "PNG", 9);
}

// The pictures the desktop looks up in the theme folder's "Images" folder.
bool drawImages(const QString &images, int scale)
{
    bool ok = save(artwork::folderIcon(scale), images + QStringLiteral("/FolderIcon.png"));
    ok = save(artwork::notesSheet(scale), images + QStringLiteral("/OImage1.png")) && ok;
    for (int n = 1; n <= 3; ++n)
        ok = save(artwork::pageDot(n, scale), images + QStringLiteral("/VPage%1.png").arg(n)) && ok;
    const char *appointments[] = {"Free", "Tentative", "Busy", "Out_of_Office"};
    for (int i = 0; i < 4; ++i)
        ok = save(artwork::appointmentBullet(i + 1, scale),
                  images +
                      QStringLiteral("/Appointments_Bullet_%1.png").arg(QLatin1String(appointments[i]))) &&
             ok;
    const char *tasks[] = {"High", "Normal", "Low"};
    for (int i = 0; i < 3; ++i)
        ok = save(artwork::taskBullet(i, scale),
                  images + QStringLiteral("/Tasks_Bullet_%1.png").arg(QLatin1String(tasks[i]))) &&
             ok;
    ok = save(artwork::scrollArrow(true, scale), images + QStringLiteral("/ScrollUp.png")) && ok;
    ok = save(artwork::scrollArrow(false, scale), images + QStringLiteral("/ScrollDown.png")) && ok;
    // No Today bar: its New button would repeat the Menu button, and the pages use the whole height below
    // the taskbar.
    return ok;
}

// Where the taskbar's elements and text fields lie: start and the task list at the left, the caption and
// the clock in the middle, the volume and close buttons at the right. Elements are 24 pixels square.
TaskbarLayout taskbarLayout(int scale)
{
    TaskbarLayout layout;
    const auto place = [&layout, scale](TaskbarElement element, int left) {
        layout.rect(element) = TaskbarRect{left * scale, 1 * scale, (left + 24) * scale, 25 * scale};
    };
    place(TaskbarElement::Start, 1);
    place(TaskbarElement::Taskman, 27);
    place(TaskbarElement::Volume, 189);
    place(TaskbarElement::Close, 215);
    const ColorTriple white{255, 255, 255};
    layout.caption =
        TaskbarTextField{54 * scale, 5 * scale, 80 * scale, FontTriple{12 * scale, 0, 700}, white};
    layout.clock =
        TaskbarTextField{136 * scale, 5 * scale, 50 * scale, FontTriple{12 * scale, 0, 400}, white};
    layout.clockAlignment = TaskbarLayout::AlignCentre;
    layout.menuFont = FontTriple{12 * scale, 0, 400};
    layout.menuText = ColorTriple{34, 38, 70};
    layout.menuSelection = ColorTriple{98, 120, 238};
    layout.menuSelectedText = white;
    layout.menuBackground = ColorTriple{246, 247, 252};
    return layout;
}

// The taskbar's pictures: its bar beside the desktop picture, its elements in the folder of the same name.
bool drawTaskbar(const QString &themeRoot, int scale)
{
    bool ok = save(artwork::taskbarBar(GridWidth, scale, false), themeRoot + QStringLiteral("/taskbar.png"));
    const QString folder = themeRoot + QStringLiteral("/taskbar/");
    const char *elements[] = {"start",         "close",         "ok",        "volume",
                              "mute",          "taskman",       "clipboard", "netconnect",
                              "netdisconnect", "minimize",      "todaybar",  "wireless",
                              "minimal_start", "minimal_close", "minimal_ok"};
    for (const char *element : elements) {
        const QString name = QLatin1String(element);
        ok = save(artwork::taskbarElement(name, false, scale), folder + name + QStringLiteral(".png")) && ok;
        ok = save(artwork::taskbarElement(name, true, scale), folder + name + QStringLiteral("_alt.png")) &&
             ok;
    }
    ok = save(artwork::taskbarBar(GridWidth, scale, true), folder + QStringLiteral("minimal_taskbar.png")) &&
         ok;
    ok = save(artwork::startMenuBackground(scale), folder + QStringLiteral("menus.png")) && ok;
    ok = save(artwork::programBar(GridWidth, scale), folder + QStringLiteral("programbar.png")) && ok;
    return taskbarLayout(scale).write(themeRoot + QStringLiteral("/taskbar.ptx")) && ok;
}

bool drawLauncher(const QString &launcher, int scale)
{
    bool ok = save(artwork::launcherTopBar(GridWidth, scale), launcher + QStringLiteral("/TopBg.png"));
    ok = save(artwork::launcherBottomBar(GridWidth, scale), launcher + QStringLiteral("/BottomBg.png")) && ok;
    return save(artwork::launcherTab(scale), launcher + QStringLiteral("/Tab.png")) && ok;
}

// Theme icons for shortcuts that point to folders.
bool drawIcons(const QString &icons, int scale)
{
    const QImage folder = artwork::folderIcon(scale);
    bool ok = save(folder, icons + QStringLiteral("/type_folderlink_large.png"));
    return save(folder.scaled(folder.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                icons + QStringLiteral("/type_folderlink_small.png")) &&
           ok;
}

MenuStyle menuStyle()
{
    MenuStyle style;
    style.text = ColorTriple{34, 38, 70};
    style.selectionFill = ColorTriple{98, 120, 238};
    style.selectedText = ColorTriple{255, 255, 255};
    style.background = ColorTriple{246, 247, 252};
    return style;
}

bool buildTheme(const QString &data, int width)
{
    const int scale = width / GridWidth;
    const QString root = data + QStringLiteral("/Themes/%1%2").arg(ThemeName).arg(width);
    const QString themeFolder = root + u'/' + ThemeName;
    QDir().mkpath(themeFolder);
    const QRect menuButton(MenuButton.topLeft() * scale, MenuButton.size() * scale);
    // The desktop starts below the taskbar: the picture is drawn from there down, and the Menu button in it
    // lies where the layout's button does.
    bool ok = save(artwork::wallpaper(width, GridHeight * scale, menuButton, scale),
                   root + u'/' + ThemeName + QStringLiteral(".png"));
    ok =
        writeThemeDefinition(root, {QStringLiteral("taskbar.png"), ThemeName + QStringLiteral(".png")}) && ok;
    ok = menuStyle().write(menuStyleFilePath(themeFolder)) && ok;
    ok = drawImages(themeFolder + QStringLiteral("/Images"), scale) && ok;
    ok = drawLauncher(themeFolder + QStringLiteral("/Launcher"), scale) && ok;
    ok = drawTaskbar(root, scale) && ok;
    ok = drawIcons(root + QStringLiteral("/Icons"), scale) && ok;
    QDir().mkpath(themeFolder + QStringLiteral("/Plugins"));
    ok = buildHome(themeFolder, scale) && ok;
    ok = buildSettings(themeFolder, scale) && ok;
    return buildToday(themeFolder, scale) && ok;
}

bool writeConfiguration(const QString &data)
{
    const QString config = data + QStringLiteral("/User/Config/");
    QDir().mkpath(config);
    QDir().mkpath(data + QStringLiteral("/Config"));
    bool ok = true;
    for (int width : {240, 480}) {
        // "%s" stands for the data root wherever it is.
        const QString root = QStringLiteral("%sThemes/%1%2/").arg(ThemeName).arg(width);
        ok = writeTextFile(config + widthFileName(u"desktop", width),
                           root + ThemeName + QStringLiteral(".png")) &&
             ok;
        ok = writeTextFile(config + widthFileName(u"taskbar", width), root + QStringLiteral("taskbar.png")) &&
             ok;
    }
    DefaultsSettings defaults;
    defaults.clearType = 1;
    defaults.faceName = QString::fromUtf16(ThemeFontFace);
    ok = defaults.write(config + QStringLiteral("defaults.dat")) && ok;
    PimSettings pim;
    pim.tasksDaysAhead = -1;
    pim.timePicture = QStringLiteral("h:mm tt");
    ok = pim.write(config + QStringLiteral("pim.dat")) && ok;
    return writeTextFile(data + QStringLiteral("/Config/language.dat"), u"English") && ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: make-default-theme DATA-FOLDER\n";
        return 2;
    }
    const QString data = QDir::cleanPath(app.arguments().at(1));
    bool ok = writeConfiguration(data);
    for (int width : {240, 480})
        ok = buildTheme(data, width) && ok;
    if (!ok)
        err << "make-default-theme: some files could not be written\n";
    return ok ? 0 : 1;
}
