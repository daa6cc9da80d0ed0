#pragma once

#include "launcher/LauncherIcons.h"
#include "launcher/model/LauncherItems.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>

namespace kyr {

// The entries of the current folder for the icon view. Icons are made when an entry is first drawn, so
// a large folder shows its first screen without waiting for the icons of the rest.
class LauncherModel : public QAbstractListModel
{
public:
    enum Role
    {
        KindRole = Qt::UserRole + 1,
        FileNameRole,
    };

    explicit LauncherModel(QObject *parent = nullptr);

    void setIcons(LauncherIcons *icons);
    void setItems(const QString &folder, QList<LauncherItem> items);

    const QString &folder() const { return m_folder; }
    const QList<LauncherItem> &items() const { return m_items; }
    const LauncherItem *itemAt(int row) const;
    int rowOf(const QString &fileName) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QPixmap iconAt(int row) const;

    QString m_folder;
    QList<LauncherItem> m_items;
    LauncherIcons *m_icons = nullptr;
    mutable QHash<int, QPixmap> m_iconCache;
};

} // namespace kyr
