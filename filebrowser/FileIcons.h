#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

class QFileInfo;

namespace kyr::filebrowser {

// Makes the icon theme reachable when the platform sets none (offscreen, bare X servers): the XDG icon
// folders are searched and the neutral "hicolor" is replaced by Adwaita when it is installed.
void useIconTheme();

// Small icons for the entries of the file list, from the icon theme by file type, cached by type.
class FileIcons
{
public:
    QIcon folder();
    QIcon file(const QFileInfo &info);

private:
    QIcon themed(const QString &name, const QString &generic, QFileIconProvider::IconType fallback);

    QMimeDatabase m_mimes;
    QFileIconProvider m_provider;
    QHash<QString, QIcon> m_byType;
};

} // namespace kyr::filebrowser
