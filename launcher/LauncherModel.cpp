/*
 * Holds the current folder's entries for a list view and makes each row's icon lazily. data() asks
 * iconAt() for the decoration, which converts the icon from LauncherIcons once and keeps it by row
 * in m_iconCache. setItems and setIcons reset the model and empty that cache, because the cached
 * rows would otherwise belong to the old list or the old icon source.
 */
#include "launcher/LauncherModel.h"

namespace kyr {

LauncherModel::LauncherModel(QObject *parent) : QAbstractListModel(parent) {}

void LauncherModel::setIcons(LauncherIcons *icons)
{
    beginResetModel();
    m_icons = icons;
    m_iconCache.clear();
    endResetModel();
}

void LauncherModel::setItems(const QString &folder, QList<LauncherItem> items)
{
    beginResetModel();
    m_folder = folder;
    m_items = std::move(items);
    m_iconCache.clear();
    if (m_icons)
        m_icons->forgetFolderState();
    endResetModel();
}

const LauncherItem *LauncherModel::itemAt(int row) const
{
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

int LauncherModel::rowOf(const QString &fileName) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).fileName == fileName)
            return row;
    }
    return -1;
}

int LauncherModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QPixmap LauncherModel::iconAt(int row) const
{
    // Keyed by row, so a cached pixmap is valid only until the next reset; a null pixmap made
    // while no icons are set is cached as well.
    auto found = m_iconCache.constFind(row);
    if (found != m_iconCache.constEnd())
        return *found;
    QPixmap pixmap;
    if (m_icons)
        pixmap = QPixmap::fromImage(m_icons->iconFor(m_folder, m_items.at(row)));
    m_iconCache.insert(row, pixmap);
    return pixmap;
}

QVariant LauncherModel::data(const QModelIndex &index, int role) const
{
    const LauncherItem *item = itemAt(index.row());
    if (!item || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return item->label;
    case Qt::DecorationRole:
        return iconAt(index.row());
    case KindRole:
        return int(item->kind);
    case FileNameRole:
        return item->fileName;
    default:
        return {};
    }
}

} // namespace kyr
