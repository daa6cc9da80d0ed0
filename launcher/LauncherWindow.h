#pragma once

#include "launcher/LauncherFiles.h"
#include "launcher/LauncherIcons.h"
#include "launcher/LauncherLook.h"
#include "launcher/model/LauncherItems.h"

#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>

#include <future>
#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace kyr {

class LauncherBottomBar;
class LauncherModel;
class LauncherTopBar;
class LauncherView;
class PictureStore;

// Where the launcher lives: the running desktop's theme and data root, and the folder to start in.
struct LauncherSetup
{
    QString themeFolder; // the desktop's theme folder (its "Launcher" folder holds the look)
    QString themeRoot;   // the folder of the desktop picture, for the theme's own icons
    QString dataRoot;    // ends in "/"
    QString trashFolder;
    QString startFolder;            // from the command line; empty: the last folder shown
    bool startedWithFolder = false; // then the last folder is not remembered
};

// The launcher's window: the top bar with the folder's tab, the icon grid over the theme's background, the
// bottom bar with the free space and the command bar (Tools, View, Desktop, Up, OK).
class LauncherWindow : public QWidget
{
    Q_OBJECT

public:
    // How long the folder must be quiet after a change before the list is filled again.
    static constexpr int RefillDelayMs = 200;

    explicit LauncherWindow(LauncherSetup setup, QWidget *parent = nullptr);
    ~LauncherWindow() override;

    // Makes folder the current folder (the root when it does not exist) and lists it.
    void openFolder(const QString &folder);
    const QString &currentFolder() const { return m_folder; }
    DisplayMode displayMode() const { return m_mode; }
    LauncherModel *model() const { return m_model; }
    LauncherView *view() const { return m_view; }
    const LauncherClipboard &clipboard() const { return m_clipboard; }
    int refillCount() const { return m_refills; }

    // Opens the entry as a tap does.
    void openItem(const LauncherItem &item);
    // The commands of the menus, on the selected entry where they need one.
    void goUp();
    void goToDesktopFolder();
    void setDisplayMode(DisplayMode mode);
    void newFolder();
    void newShortcut();
    void renameItem(const LauncherItem &item);
    void deleteItem(const LauncherItem &item);
    void cutItem(const LauncherItem &item);
    void copyItem(const LauncherItem &item);
    void paste();
    void sendTo(const LauncherItem &item, SendTarget target);
    void showAppearance();
    // Reads the look again (after the appearance dialog).
    void reloadLook();

    QString text(int number) const;

signals:
    void folderChanged(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A folder's view mode and entries, as refill() shows them.
    struct FolderListing
    {
        DisplayMode mode = DisplayMode::Programs;
        QList<LauncherItem> items;
    };
    static FolderListing listFolder(const QString &folder);
    void startListing(const QString &folder);
    FolderListing takeListing(const QString &folder);

    void buildWidgets();
    QWidget *buildCommandBar();
    void refill();
    void watch();
    void updateBars();
    void showItemMenu(const QModelIndex &index, const QPoint &globalPosition);
    void showSpaceMenu(const QPoint &globalPosition);
    QMenu *sendToMenu(QWidget *parent, const LauncherItem &item);
    void report(const FileResult &result);
    bool openShortcut(const QString &path);
    void switchToTheme(const QString &themeRoot);
    void openPictureStore();
    void savePictureStore();

    LauncherSetup m_setup;
    LauncherFiles m_files;
    std::unique_ptr<PictureStore> m_pictureStore; // the desktop picture of the last start, decoded
    bool m_firstPainted = false;
    bool m_saveAfterFirstPaint = false;
    LauncherLook m_look;
    std::unique_ptr<LauncherIcons> m_icons;
    QString m_folder;
    DisplayMode m_mode = DisplayMode::Programs;
    LauncherClipboard m_clipboard;
    // The start folder, listed on a worker thread while the window is built; taken by the first refill.
    QString m_listingFolder;
    std::future<FolderListing> m_listing;
    QFileSystemWatcher m_watcher;
    QTimer m_refillTimer;
    int m_refills = 0;
    QFont m_menuFont;

    LauncherTopBar *m_topBar = nullptr;
    LauncherView *m_view = nullptr;
    LauncherModel *m_model = nullptr;
    LauncherBottomBar *m_bottomBar = nullptr;
    QToolButton *m_upButton = nullptr;
    QAction *m_showPrograms = nullptr;
    QAction *m_showAll = nullptr;
};

} // namespace kyr
