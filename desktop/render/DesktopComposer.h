#pragma once

#include "common/Triples.h"
#include "desktop/model/SlotFile.h"
#include "desktop/model/SlotTable.h"
#include "desktop/render/CaptionLayout.h"
#include "desktop/render/FileStamp.h"
#include "desktop/render/FolderWatch.h"
#include "desktop/render/PictureCache.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;

namespace kyr {

class DesktopModel;
class PictureStore;
struct PageLayout;
struct PanelLayout;

// The two panels of personal information a page can place among its slots.
enum class Panel
{
    Calendar,
    Tasks,
};

// The item numbers that stand for the panels where an item number is expected (the item being moved).
inline constexpr int CalendarPanelItem = 83;
inline constexpr int TasksPanelItem = 84;

// What the drawing depends on besides the page: screen, theme, default font and system colour.
struct RenderSettings
{
    int largeIcon = 32;
    int smallIcon = 16;
    int defaultFontPixels = 12; // the height of a font whose height is 0 everywhere
    QString dataRoot;           // ends in "/"
    QString themeFolder;        // the folder of page 1, holding "Images"
    QString extension = QStringLiteral(".png");
    FontTriple defaultFont; // from the defaults file
    QString defaultFace;
    bool clearType = false;
    QColor systemTextColor = Qt::black;

    // Icon sizes and default font height for a screen width.
    static RenderSettings forScreenWidth(int screenWidth);

    friend bool operator==(const RenderSettings &, const RenderSettings &) = default;
};

// The features that draw into the desktop without being part of the composition.
struct RenderHooks
{
    // The caption as shown: information items ("#date", "#battery", ...) expanded. Empty: shown as stored.
    std::function<QString(const QString &caption, int slot)> expandCaption;
    // Whether a panel has items to show; it may load them first. Empty: panels are not drawn.
    std::function<bool(Panel)> panelReady;
    // Draws a panel in its place in the drawing order, within the paint rectangle.
    std::function<void(QPainter &, Panel, const QRect &paintRect)> drawPanel;
    // The icon the platform shows for a target at size x size at most; null when there is none.
    std::function<QImage(const QString &target, int size)> platformIcon;
    // The name the platform shows for a target (for "@programs", of the programs folder). Empty: the
    // shell's display name (common/DisplayName.h).
    std::function<QString(const QString &target)> displayName;
};

// What the user is doing that changes what is drawn.
struct DrawState
{
    int hiddenItem = 0;         // the slot, CalendarPanelItem or TasksPanelItem being moved; 0 for none
    bool movingOverlay = false; // the hidden slot is an overlay image: the slots on it move along
};

// Composes the desktop: the desktop image, then the page's slots in number order as the current layer shows
// them, each with its picture and caption, and the panels in their places among them. Drawing a slot can
// change its rectangle (custom images take their picture's size, captions move the right or bottom edge,
// text slots grow to their text); the change is written into the model's slot table, which is what taps
// are tested against.
//
// Slot files, pictures, icons and drawn captions are kept between frames. Before each recomposition the
// composer takes in the kernel's reports of changes in the folders it reads from, and checks again every
// file in a folder that changed (or that it cannot watch), so what is drawn is always what the files say.
//
// A whole desktop composed twice alike is kept as a layer: the background with the slots drawn before the
// first panel. A later whole recomposition works out every slot's plan as usual and, when the plans drawn
// are the very ones the layer was made of (a plan is made anew whenever its slot's file, picture, caption
// text, rectangle or the settings may have changed) over the same background, copies the layer and draws
// only the panels and what follows them, since panels can change without the composer knowing.
class DesktopComposer
{
public:
    explicit DesktopComposer(RenderHooks hooks = {});
    ~DesktopComposer();

    void setHooks(RenderHooks hooks);
    const RenderSettings &settings() const { return m_settings; }
    void setSettings(const RenderSettings &settings);
    // The desktop image, drawn unscaled at the desktop's top-left; where it does not reach, white.
    void setBackground(const QImage &background);
    // The desktop image as it is drawn: over white where it is transparent (an RGB32 image as it is).
    static QImage opaqueBackground(const QImage &background);
    // Pictures are reduced to fit this size (the screen).
    void setPictureLimit(QSize size) { m_pictures.setMaxSize(size); }

    // Recomposes paintRect of frame (RGB32, desktop-sized). Only that rectangle changes.
    void compose(QImage &frame, const QRect &paintRect, DesktopModel &model, const DrawState &state = {});

    // Decodes, side by side, the pictures that composing paintRect would decode; the composition then finds
    // them ready. Lets the pictures of a first frame decode while the program waits for something else.
    void preparePictures(const QRect &paintRect, DesktopModel &model);

    // The area slot n covers with its caption, laid out as it would be drawn; what to repaint when the slot
    // changes. Empty for a free slot.
    QRect slotArea(int slot, DesktopModel &model);

    // The theme pictures a slot of this kind and record asks for on its page, in the order they are tried
    // (folder, file name); empty when it shows no theme picture. For tools that check a theme.
    QList<std::pair<QString, QString>> themePicturesOf(int kind, const QString &pageFolder,
                                                       const SlotRecord &record) const;

    // Forgets every cached slot file, picture, icon and caption (a new theme).
    void clearCaches();
    // Checks every file again at the next recomposition, whatever the reports say.
    void revalidate() { m_watch.clear(); }
    PictureCache &pictures() { return m_pictures; }

    // While a store is set (the first frame), captions are taken from it when it holds them drawn alike, and
    // every caption drawn is kept in it, with the font files fontFiles says it was drawn from. context says
    // whatever else text drawing depends on that the settings do not (the platform, its font settings).
    // Null: captions are drawn and kept in memory only.
    using FontFiles = std::function<QStringList(const QFont &font, const QString &text)>;
    void setCaptionStore(PictureStore *store, FontFiles fontFiles = {}, const QString &context = {});
    // Built-in icons are taken from store while it is set, and those drawn are kept in it (null: drawn each
    // time). A stored one is given while the code that drew it is as it was.
    void setBuiltinStore(PictureStore *store) { m_builtinStore = store; }
    // Whether the caption store holds every caption composing paintRect would draw, so that no font is
    // needed for it; false without a store.
    bool captionsStored(const QRect &paintRect, DesktopModel &model);
    // How many captions were drawn (not taken from the store) since the composer was made (a measure).
    int drawnCaptions() const { return m_drawnCaptions; }
    // Whether a composed layer is kept (a measure for tests).
    bool hasLayer() const { return !m_layer.image.isNull(); }

private:
    struct Pass;
    struct CaptionSprite
    {
        QSize textSize;
        QImage image;  // the pixels the text covers, nothing around them
        QPoint offset; // where they lie from the text box's top-left
    };
    struct Fonts
    {
        QFont font;
        int lineHeight = 0;
    };
    // One picture put at a place.
    struct Blit
    {
        QImage image;
        QPoint at;
    };
    // How a slot is drawn, worked out from its file, its rectangle and the theme, and kept while none of
    // them changes: its caption and picture in drawing order, and its rectangle afterwards.
    struct SlotPlan
    {
        bool made = false;
        quint64 serial = 0;          // tells this plan from every other one the composer made
        quint64 changeCount = 0;     // the folder watch's count when it was made
        quint64 settingsVersion = 0; // the settings it was made with
        bool watched = true;         // every folder it read from is watched
        SlotEdges edgesBefore;
        int kind = SlotKindNone;
        QString shownCaption; // live captions ("#...") are expanded again each time
        SlotEdges edgesAfter;
        std::array<Blit, 2> blits;
        int blitCount = 0;
    };

    // One step of the drawing order: a slot's plan or a panel.
    struct Step
    {
        const SlotPlan *plan = nullptr;
        Panel panel = Panel::Calendar;
    };
    // The whole desktop composed up to its first panel, and the plans it was made of, in drawing order.
    struct Layer
    {
        QImage image;
        std::vector<quint64> plans;
        qint64 background = 0;
        bool seen = false; // composed once with these plans; the image is made at the second time
    };

    void beginPass();
    void paintBackground(QImage &frame, const QRect &rect);
    void drawSteps(QImage &frame, const Pass &pass, size_t from, size_t to);
    static size_t firstPanel(const Pass &pass);
    bool layerMatches(const QImage &frame, const Pass &pass, size_t count) const;
    void keepLayer(const QImage &frame, const Pass &pass, size_t count);
    struct RecordPage;
    RecordPage &recordPage(const QString &pageFolder, quint64 pass);
    const SlotRecord *slotRecord(RecordPage &page, const QString &pageFolder, int slot, quint64 pass);
    void drawSlots(Pass &pass);
    void drawSlot(Pass &pass, int slot, const SlotRecord &record);
    bool skippedWhileMoving(Pass &pass, int slot, const SlotRecord &record);
    void drawPanelIf(Pass &pass, Panel panel, bool placed);
    bool panelCanDraw(const Pass &pass, Panel panel) const;

    QString shownCaption(const SlotRecord &record, int slot) const;
    const SlotPlan &plan(Pass &pass, int slot, const SlotRecord &record, SlotEdges edges, int kind);
    bool isOutdated(const SlotPlan &plan, const SlotEdges &edges, int kind) const;
    bool isCurrent(const SlotPlan &plan, const SlotEdges &edges, int kind, const QString &caption) const;
    void makePlan(SlotPlan &plan, const QString &pageFolder, const PageLayout &page,
                  const SlotRecord &record);
    void depend(SlotPlan &plan, const QString &folder);
    void add(SlotPlan &plan, const QImage &image, QPoint at);

    std::optional<CaptionPlacement> layOutCaption(const PageLayout &page, const QString &text,
                                                  const SlotRecord &record, const SlotEdges &edges, int kind,
                                                  const CaptionSprite **sprite);
    void planCaption(SlotPlan &plan, const PageLayout &page, const SlotRecord &record);
    // The theme pictures a slot shows the first loadable one of, in the order they are tried, and whether
    // the built-in icon stands in when none loads; nothing for a slot that shows no theme picture.
    struct PictureChoice
    {
        std::array<std::pair<QString, QString>, 3> tries; // folder, file name
        int count = 0;
        bool keepBottom = false;
        bool fallbackIcon = false;
        void add(const QString &folder, const QString &name) { tries[size_t(count++)] = {folder, name}; }
    };
    std::optional<PictureChoice> themePictures(int kind, const QString &pageFolder,
                                               const SlotRecord &record) const;
    void planPicture(SlotPlan &plan, const QString &pageFolder, const SlotRecord &record);
    void preloadPictures(const QRect &paintRect, DesktopModel &model, RecordPage &page);
    bool planThemePicture(SlotPlan &plan, const QString &folder, const QString &name, bool keepBottom);
    void planFallbackIcon(SlotPlan &plan);
    QImage targetIcon(SlotPlan &plan, const SlotRecord &record, int size);
    QImage loadPlatformIcon(const QString &target, int size) const;
    QImage builtin(int icon, int size);
    QImage storedBuiltin(int icon, int size);
    QString customImageName(const QString &target) const;
    void keepNamesForPass();
    void forgetPassNames();
    QString imagesFolder() const { return m_settings.themeFolder + QStringLiteral("/Images"); }

    const Fonts &fonts(const FontTriple &font);
    static quint64 fontKey(const FontTriple &font);
    static void trimToInk(CaptionSprite &sprite);
    const CaptionSprite &caption(const QString &text, const FontTriple &font, QColor color,
                                 CaptionLayout layout);
    QColor textColor(const ColorTriple &own, const ColorTriple &page) const;
    QByteArray captionStoreKey(const QString &text, const FontTriple &font, QColor color, bool wrapped) const;
    bool takeStoredCaption(const QByteArray &key, CaptionSprite &sprite) const;
    void keepDrawnCaption(const QByteArray &key, const CaptionSprite &sprite, const QString &text,
                          const FontTriple &font);

    RenderHooks m_hooks;
    RenderSettings m_settings;
    QImage m_background;
    FolderWatch m_watch;
    PictureCache m_pictures{&m_watch};

    struct CachedRecord
    {
        FileStamp stamp;
        quint64 pass = 0;
        quint64 generation = 0;
        std::optional<SlotRecord> record;
    };
    // The slot files of one page folder and their plans, by slot number.
    struct RecordPage
    {
        quint64 pass = 0;
        quint64 generation = 0;
        std::array<CachedRecord, SlotTable::EntryCount> entries{};
        std::array<SlotPlan, SlotTable::EntryCount> plans{};
    };
    struct CachedIcon
    {
        FileStamp stamp;
        quint64 pass = 0;
        quint64 generation = 0;
        QImage image;
    };
    struct CaptionKey
    {
        QString text;
        quint64 font = 0;
        QRgb color = 0;
        bool wrapped = false;
        friend bool operator==(const CaptionKey &, const CaptionKey &) = default;
        friend size_t qHash(const CaptionKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.font, key.color, key.wrapped);
        }
    };
    std::unordered_map<QString, RecordPage> m_records;
    QHash<QString, CachedIcon> m_platformIcons;
    QHash<quint64, QImage> m_builtinIcons;
    QHash<quint64, Fonts> m_fonts;
    QHash<CaptionKey, CaptionSprite> m_captions;
    quint64 m_pass = 0;
    quint64 m_settingsVersion = 1;
    quint64 m_planSerial = 0;
    Layer m_layer;
    // The custom picture names of targets, kept while one composition lasts.
    struct PassNames
    {
        bool kept = false;
        QHash<QString, QString> names;
    };
    mutable PassNames m_passNames;

    PictureStore *m_captionStore = nullptr;
    PictureStore *m_builtinStore = nullptr;
    FontFiles m_fontFiles;
    QString m_captionContext;
    int m_drawnCaptions = 0;
};

} // namespace kyr
