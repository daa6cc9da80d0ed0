#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QFileSystemWatcher;

namespace kyr {

// What a change in the theme means to the desktop.
enum class ThemeChange
{
    Ignore,       // nothing the desktop shows
    Refresh,      // a picture of the theme: redraw everything
    DesktopImage, // the desktop image itself: load it again, then redraw
};

// The files a change is judged against.
struct ThemeWatchTargets
{
    QString desktopImage;
    QString pageBackground; // "<page folder>/background<extension>"
    QString extension;
};

// The desktop image is reloaded when it changes; any change to the page's background picture or to a file
// that carries the image extension redraws the desktop; anything else is ignored. Names compare ignoring
// case, as theme files come from case-insensitive systems.
ThemeChange classifyThemeChange(const QString &path, const ThemeWatchTargets &targets);

// Watches the theme root folder, the theme folder, its "Images" folder and the current page folder (the
// folders whose files the desktop draws), plus the desktop image and the page background themselves.
// Changes are collected over a quiet time, so that unpacking a theme or copying a page redraws once and
// never blocks the desktop; then desktopImageChanged() (when the image itself changed) and refreshNeeded()
// are emitted.
class ThemeWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int QuietTimeMs = 1000;

    explicit ThemeWatch(QObject *parent = nullptr);
    ~ThemeWatch() override;

    void setTargets(const ThemeWatchTargets &targets, const QStringList &folders);

    // Watching starts with registerWatch() and stops with dropRegistration(), which the desktop calls while
    // it writes files into the theme itself; the periodic tick registers again.
    bool isRegistered() const { return m_registered; }
    void registerWatch();
    void dropRegistration();

signals:
    void desktopImageChanged();
    void refreshNeeded();

private:
    struct Entry
    {
        QDateTime modified;
        qint64 size = 0;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    using Listing = QHash<QString, Entry>;

    static Listing listFolder(const QString &folder);
    void onFolderChanged(const QString &folder);
    void onFileChanged(const QString &path);
    void consider(const QString &path);
    void watchFiles();
    void settle();

    QFileSystemWatcher *m_watcher = nullptr;
    ThemeWatchTargets m_targets;
    QStringList m_folders;
    QHash<QString, Listing> m_listings;
    QTimer m_quiet;
    bool m_registered = false;
    bool m_imageChanged = false;
    bool m_refreshNeeded = false;
};

} // namespace kyr
