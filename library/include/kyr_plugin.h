#pragma once

// The interface of a desktop item plug-in: a Qt plug-in that the KYR desktop loads from its program
// folder's "plugins/" folder or from the user's "User/Config/Plugins/" folder, and shows on the pages where
// the theme enables it by name. See docs/plugins.md.
//
// A plug-in is a Qt plug-in (QPluginLoader) whose object implements kyr::TodayItemPlugin and whose metadata
// (Q_PLUGIN_METADATA(IID KYR_TODAY_ITEM_IID FILE "item.json")) holds {"name": "<item name>"}: the name the
// theme's "Plugins/<name>.plg" files use, case-sensitive, at most 32 characters.
//
// Everything is called in the desktop's user-interface thread.

#include <QColor>
#include <QRect>
#include <QString>
#include <QtPlugin>

class QDialog;
class QPainter;
class QWidget;

// The interface id; its version changes whenever the interface changes incompatibly.
#define KYR_TODAY_ITEM_IID "org.kyr.TodayItem/1"

namespace kyr {

// The host requests and item requests of the desktop's item protocol, by number.
enum TodayItemRequest : int
{
    TodayItemGetColor = 1124,       // TodayItemHost::textColor()
    TodayItemDrawBackground = 1125, // TodayItemHost::paintBackground()
    TodayItemClearCache = 1266,     // TodayItemPlugin::clearCache()
    TodayItemQueryRefresh = 1267,   // TodayItemPlugin::queryRefresh()
};

// The desktop's record of one item, handed to every call of the plug-in.
struct TodayItemRecord
{
    static constexpr int CustomItem = 4;
    static constexpr int MaxNameLength = 32;

    QString name;          // the registered name
    int type = CustomItem; // always a custom item
    int order = 0;
    int height = 0;       // the item's height in pixels: the plug-in sets it
    bool enabled = false; // true while a theme file shows the item
    quint32 options = 0;  // the plug-in's own options value, kept by the desktop for it
    quint32 flags = 0;
};

// What the desktop offers an item's widget.
class TodayItemHost
{
public:
    // 1124: the colour the item draws its text in (the theme's colour for it, or the page's text colour).
    virtual QColor textColor() const = 0;
    // 1125: paints the desktop behind the item: the part of the composed desktop under itemRect (in the
    // item widget's coordinates) into painter at itemRect's top left. Call it first in paintEvent.
    virtual void paintBackground(QPainter &painter, const QRect &itemRect) const = 0;

protected:
    ~TodayItemHost() = default;
};

class TodayItemPlugin
{
public:
    virtual ~TodayItemPlugin() = default;

    // Creates the item's widget, a child of parent, for record; sets record.height. The host stays valid
    // for the widget's life. Returns null when it cannot show now: the desktop asks again later.
    virtual QWidget *create(TodayItemRecord &record, TodayItemHost &host, QWidget *parent) = 0;

    // 1267: whether the item's height changed; when it did, record.height holds the new height.
    virtual bool queryRefresh(QWidget *item, TodayItemRecord &record)
    {
        (void)item;
        (void)record;
        return false;
    }

    // 1266: the desktop is about to destroy the item's widget: drop what was kept for it.
    virtual void clearCache(QWidget *item, TodayItemRecord &record)
    {
        (void)item;
        (void)record;
    }

    // The item's options dialog, or null when it has none. The caller owns the dialog; the plug-in stores
    // its choices in record.options.
    virtual QDialog *createOptionsDialog(TodayItemRecord &record, QWidget *parent)
    {
        (void)record;
        (void)parent;
        return nullptr;
    }
};

} // namespace kyr

Q_DECLARE_INTERFACE(kyr::TodayItemPlugin, KYR_TODAY_ITEM_IID)
