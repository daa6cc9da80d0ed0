/*
 * Draws and runs the shell's own on-screen keyboard. The keys of three layers (letters, symbols
 * and accented letters) are built as rows of KeyboardKey, with widths in units. placeKeys turns
 * the current layer's rows into pixel rectangles whenever the layer, the accents or the size
 * change, and paintEvent draws them. A press is tracked by key index: a release on the same key
 * activates it, and backspace repeats while held. Character, space, enter and backspace keys
 * become synthetic key press and release events sent to the focused widget or the set target,
 * followed by keySent. Shift lasts one character on the letter and accent layers.
 */
#include "library/widgets/ScreenKeyboard.h"

#include "library/widgets/DialogLook.h"
#include "platform/Screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kyr {

namespace {

using Kind = KeyboardKey::Kind;

// A row is RowCount of these high at scale 1: a finger-sized key with a little room around it.
constexpr int RowHeight = dialoglook::TouchTarget + 2;
// The gap, corner radius and edge pen are all multiplied by the keyboard's scale when drawn.
constexpr int KeyGap = 1;
// Backspace held down: the first repeat after a pause, then a steady rate, as a keyboard's.
constexpr int RepeatDelayMs = 500;
constexpr int RepeatIntervalMs = 80;
constexpr int KeyRadius = 3;
// A label's pixel size as a percentage of the row height.
constexpr int LabelPercent = 55;
constexpr int SmallLabelPercent = 70;
constexpr int SymbolPercent = 50;
constexpr qreal SymbolStroke = 0.09;
// Widths in units, where a character key is 2. Every full row comes to 20 units, and only the
// letter layer's middle row of 9 keys (18 units) is shorter.
constexpr int WideKey = 3;
constexpr int SpaceKey = 8;
// Each language file is read up to 1 MiB.
constexpr qint64 MaxLanguageFileBytes = 1 << 20;

const QColor Background(232, 232, 232);
const QColor KeyFace(252, 252, 252);
const QColor FunctionFace(208, 208, 216);
const QColor KeyEdge(150, 150, 150);

// The accented letters of the common Latin-script languages, the ones a name or a word borrowed from
// another language needs even when the shell speaks English.
const QString CommonAccents = QStringLiteral("éèêëàâäáçñöôóüûùúïîíßåæøœãõ");

KeyboardKey character(QChar c)
{
    // The fields are kind, text, layer and units. A character key is 2 units, and its layer field
    // is unused.
    return KeyboardKey{Kind::Character, QString(c), 0, 2};
}

QList<KeyboardKey> characters(QStringView text)
{
    QList<KeyboardKey> row;
    for (const QChar c : text)
        row.append(character(c));
    return row;
}

KeyboardKey special(Kind kind, int units, KeyboardLayer layer = KeyboardLayer::Letters)
{
    // For a Layer key the layer field is the layer it switches to. Other special keys carry
    // Letters there unused.
    return KeyboardKey{kind, QString(), int(layer), units};
}

// The bottom row: two layer keys, comma, space, full stop and enter.
QList<KeyboardKey> bottomRow(KeyboardLayer first, KeyboardLayer second)
{
    // 3 + 2 + 2 + 8 + 2 + 3 = 20 units.
    return {special(Kind::Layer, WideKey, first),
            special(Kind::Layer, 2, second),
            character(u','),
            special(Kind::Space, SpaceKey),
            character(u'.'),
            special(Kind::Enter, WideKey)};
}

QList<QList<KeyboardKey>> letterRows()
{
    // Shift 3 + 7 letters × 2 + backspace 3 = 20 units.
    QList<KeyboardKey> third = characters(u"zxcvbnm");
    third.prepend(special(Kind::Shift, WideKey));
    third.append(special(Kind::Backspace, WideKey));
    return {characters(u"qwertyuiop"), characters(u"asdfghjkl"), third,
            bottomRow(KeyboardLayer::Symbols, KeyboardLayer::Accents)};
}

QList<QList<KeyboardKey>> symbolRows()
{
    // No shift key here, since shift does not apply to symbols. 8 characters × 2 + backspace 4 =
    // 20 units.
    QList<KeyboardKey> third = characters(u"*\"':;!?=");
    third.append(special(Kind::Backspace, 4));
    return {characters(u"1234567890"), characters(u"@#$%&-+()/"), third,
            bottomRow(KeyboardLayer::Letters, KeyboardLayer::Accents)};
}

QList<QList<KeyboardKey>> accentRows(QStringView accents)
{
    constexpr int FullRow = 10;
    constexpr int ThirdRow = 7;
    // The accents fill 10, then 10, then up to 7 keys, capped at AccentCapacity. With 24 accents
    // the third row holds 4 letters between shift and backspace, and placeKeys centres it.
    const QStringView limited = accents.left(ScreenKeyboard::AccentCapacity);
    QList<KeyboardKey> third = characters(limited.mid(2 * FullRow, ThirdRow));
    third.prepend(special(Kind::Shift, WideKey));
    third.append(special(Kind::Backspace, WideKey));
    return {characters(limited.left(FullRow)), characters(limited.mid(FullRow, FullRow)), third,
            bottomRow(KeyboardLayer::Letters, KeyboardLayer::Symbols)};
}

bool shiftApplies(KeyboardLayer layer)
{
    // Symbols have no capitals, so shift neither changes their labels nor the text they type.
    return layer != KeyboardLayer::Symbols;
}

// The capital of a character, when it has a single one (ß stays as it is).
QString capital(const QString &character)
{
    // Characters whose capital changes length keep their own form: "ß".toUpper() is "SS", two
    // characters, so "ß" stays.
    const QString upper = character.toUpper();
    return upper.size() == character.size() ? upper : character;
}

// The Qt key of a character: for Latin-1 the key codes are the capital letters' code points.
int keyCode(const QString &character)
{
    // Only single characters get a key code. "a" gives 'A' (0x41), Qt::Key_A; outside 0x20 to 0xff
    // the code is Key_unknown, though the text is still sent.
    if (character.size() != 1)
        return Qt::Key_unknown;
    const QChar upper = character.at(0).toUpper();
    return upper.unicode() >= 0x20 && upper.unicode() <= 0xff ? int(upper.unicode()) : int(Qt::Key_unknown);
}

void addLettersOf(const QString &text, QString &found)
{
    for (const QChar c : text) {
        // ASCII characters are skipped because the letter layer has them, and so are non-letters.
        // Letters are lowercased and added once each, in first-seen order.
        if (c.unicode() < 0x80 || !c.isLetter())
            continue;
        const QChar lower = c.toLower();
        if (!found.contains(lower))
            found.append(lower);
    }
}

// The arrow of shift, the erasing tag of backspace and the bent arrow of enter, drawn in a square of
// side 1 that is centred on face and sized to the label's height.
void drawSymbol(QPainter &painter, Kind kind, const QRect &face)
{
    // Paths are drawn in a unit square; Character, Space and Layer keys draw no symbol.
    QPainterPath path;
    switch (kind) {
    case Kind::Shift:
        path.moveTo(0.5, 0.05);
        path.lineTo(0.95, 0.5);
        path.lineTo(0.7, 0.5);
        path.lineTo(0.7, 0.95);
        path.lineTo(0.3, 0.95);
        path.lineTo(0.3, 0.5);
        path.lineTo(0.05, 0.5);
        path.closeSubpath();
        break;
    case Kind::Backspace:
        path.moveTo(0.0, 0.5);
        path.lineTo(0.3, 0.15);
        path.lineTo(1.0, 0.15);
        path.lineTo(1.0, 0.85);
        path.lineTo(0.3, 0.85);
        path.closeSubpath();
        path.moveTo(0.45, 0.32);
        path.lineTo(0.8, 0.68);
        path.moveTo(0.8, 0.32);
        path.lineTo(0.45, 0.68);
        break;
    case Kind::Enter:
        path.moveTo(0.9, 0.1);
        path.lineTo(0.9, 0.65);
        path.lineTo(0.1, 0.65);
        path.moveTo(0.35, 0.4);
        path.lineTo(0.1, 0.65);
        path.lineTo(0.35, 0.9);
        break;
    default:
        return;
    }
    // The square's side is half the face height, centred on the face. Because the painter is
    // scaled by that side, the pen width of 0.09 is also a fraction of it.
    const qreal side = face.height() * SymbolPercent / 100.0;
    painter.save();
    painter.translate(face.center().x() - side / 2, face.center().y() - side / 2);
    painter.scale(side, side);
    QPen pen = painter.pen();
    pen.setWidthF(SymbolStroke);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace

QString KeyboardKey::name() const
{
    switch (kind) {
    case Kind::Character:
        return text;
    case Kind::Shift:
        return QStringLiteral("shift");
    case Kind::Backspace:
        return QStringLiteral("backspace");
    case Kind::Enter:
        return QStringLiteral("enter");
    case Kind::Space:
        return QStringLiteral("space");
    case Kind::Layer:
        break;
    }
    // A Layer key is named after the layer it switches to.
    switch (KeyboardLayer(layer)) {
    case KeyboardLayer::Letters:
        return QStringLiteral("letters");
    case KeyboardLayer::Symbols:
        return QStringLiteral("symbols");
    case KeyboardLayer::Accents:
        break;
    }
    return QStringLiteral("accents");
}

QList<QList<KeyboardKey>> keyboardRows(KeyboardLayer layer, const QString &accents)
{
    switch (layer) {
    case KeyboardLayer::Letters:
        return letterRows();
    case KeyboardLayer::Symbols:
        return symbolRows();
    case KeyboardLayer::Accents:
        break;
    }
    return accentRows(accents);
}

QString accentCharacters(const QString &languageFolder, int maxCount)
{
    QString found;
    const QDir folder(languageFolder);
    // An empty folder name yields no files rather than listing the current folder. Files are read
    // in name order, so the accents come in a stable order.
    const QStringList files = languageFolder.isEmpty()
                                  ? QStringList()
                                  : folder.entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            addLettersOf(QString::fromUtf8(file.read(MaxLanguageFileBytes)), found);
    }
    // The built-in accents come after those from files, so they fill only what room maxCount
    // leaves.
    addLettersOf(CommonAccents, found);
    // A negative maxCount gives an empty string.
    return found.left(std::max(0, maxCount));
}

// A tool-tip window: no window manager places it, frames it or gives it the focus, and it stays above the
// dialogs. It still takes the pen.
ScreenKeyboard::ScreenKeyboard(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_accents(CommonAccents.left(AccentCapacity)), m_skin(programBarSkin())
{
    // Made with the common accents and the theme's skin, so the keyboard works before setAccents
    // is called.
    setObjectName(QStringLiteral("screenKeyboard"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // paintEvent fills the whole rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_repeat, &QTimer::timeout, this, &ScreenKeyboard::repeatKey);
    // Keys are placed for the initial size; resizeEvent places them again for every new size.
    placeKeys();
}

int ScreenKeyboard::heightForScale(int scale)
{
    // A scale below 1 counts as 1.
    return RowCount * RowHeight * std::max(1, scale);
}

void ScreenKeyboard::setLayer(KeyboardLayer layer)
{
    m_layer = layer;
    // Changing layer drops shift.
    m_shifted = false;
    placeKeys();
}

void ScreenKeyboard::setAccents(const QString &accents)
{
    m_accents = accents.left(AccentCapacity);
    placeKeys();
}

void ScreenKeyboard::dock(const QRect &screen, bool atTop)
{
    const int height = heightForScale(dialogScale(screen.width()));
    // QRect's bottom() is top + height − 1, hence the +1. On a screen (0,0,240,320) with a
    // 100-pixel keyboard, the top is 220 and the keyboard covers rows 220 to 319.
    const int top = atTop ? screen.top() : screen.bottom() + 1 - height;
    setGeometry(screen.left(), top, screen.width(), height);
}

QRect ScreenKeyboard::keyRect(const QString &name) const
{
    // The first key whose name matches; a character key is named by its text. An unknown name
    // gives an empty rect.
    for (const PlacedKey &placed : m_keys) {
        if (placed.key.name() == name)
            return placed.rect;
    }
    return {};
}

void ScreenKeyboard::placeKeys()
{
    // Key indices change here, so any press and repeat in progress is dropped.
    m_keys.clear();
    m_pressed = -1;
    m_repeat.stop();
    const QList<QList<KeyboardKey>> rows = keyboardRows(m_layer, m_accents);
    const double unit = double(width()) / RowUnits;
    const double rowHeight = double(height()) / RowCount;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        int units = 0;
        for (const KeyboardKey &key : rows[r])
            units += key.units;
        // A short row is centred, as the middle row of letters is on a typewriter.
        double x = (RowUnits - units) * unit / 2;
        for (const KeyboardKey &key : rows[r]) {
            // Edges come from rounding cumulative positions, so adjacent keys meet without gaps
            // and rounding never builds up along a row. The right and bottom sides are −1 because
            // a QRect built from two points includes both.
            const QRect rect(QPoint(qRound(x), qRound(r * rowHeight)),
                             QPoint(qRound(x + key.units * unit) - 1, qRound((r + 1) * rowHeight) - 1));
            m_keys.append(PlacedKey{key, rect});
            x += key.units * unit;
        }
    }
    update();
}

int ScreenKeyboard::keyAt(const QPoint &point) const
{
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].rect.contains(point))
            return int(i);
    }
    return -1;
}

void ScreenKeyboard::resizeEvent(QResizeEvent *)
{
    placeKeys();
}

void ScreenKeyboard::mousePressEvent(QMouseEvent *event)
{
    // A press outside every key gives -1, and its release types nothing.
    m_pressed = keyAt(event->position().toPoint());
    m_repeated = false;
    // Only backspace repeats. Its first repeat comes after RepeatDelayMs.
    if (m_pressed >= 0 && m_keys[m_pressed].key.kind == Kind::Backspace)
        m_repeat.start(RepeatDelayMs);
    update();
}

void ScreenKeyboard::mouseReleaseEvent(QMouseEvent *event)
{
    m_repeat.stop();
    // The press index is taken and reset in one step, so a later repeatKey sees -1 and stops.
    const int pressed = std::exchange(m_pressed, -1);
    update();
    // A finger that slid off the key it touched types nothing, as with a button; a held key has typed.
    if (pressed >= 0 && !m_repeated && keyAt(event->position().toPoint()) == pressed)
        activate(m_keys[pressed].key);
}

void ScreenKeyboard::repeatKey()
{
    // Stops a timer that fires after the press has ended.
    if (m_pressed < 0) {
        m_repeat.stop();
        return;
    }
    m_repeated = true;
    // After the first delay, the timer restarts at the steady interval. m_repeated keeps the
    // release from typing one more.
    m_repeat.start(RepeatIntervalMs);
    activate(m_keys[m_pressed].key);
}

void ScreenKeyboard::activate(const KeyboardKey &key)
{
    switch (key.kind) {
    case Kind::Character:
        typeCharacter(key.text);
        break;
    case Kind::Shift:
        m_shifted = !m_shifted;
        update();
        break;
    case Kind::Backspace:
        sendKey(Qt::Key_Backspace, QString());
        break;
    case Kind::Enter:
        sendKey(Qt::Key_Return, QStringLiteral("\r"));
        break;
    case Kind::Space:
        sendKey(Qt::Key_Space, QStringLiteral(" "));
        break;
    case Kind::Layer:
        setLayer(KeyboardLayer(key.layer));
        break;
    }
}

void ScreenKeyboard::typeCharacter(const QString &character)
{
    // Capitals apply only while shifted and outside the symbol layer. The Shift modifier then goes
    // with the capital text.
    const bool capitals = m_shifted && shiftApplies(m_layer);
    sendKey(keyCode(character), capitals ? capital(character) : character,
            capitals ? Qt::ShiftModifier : Qt::NoModifier);
    // Shift holds for one character, as on a phone.
    if (std::exchange(m_shifted, false))
        update();
}

QWidget *ScreenKeyboard::typingTarget() const
{
    // The keyboard never takes the focus itself. The focused widget in another window wins; with
    // none, the target set by the panel is used.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() != this)
        return focus;
    return m_target;
}

void ScreenKeyboard::sendKey(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = typingTarget();
    if (!target)
        return;
    // A key the field leaves alone goes on to its parents (Enter to the dialog's default button), as
    // QApplication hands on an ignored key event.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent delivers synchronously, so the press and release are both handled before keySent
    // tells the panel to re-dock.
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    emit keySent();
}

QString ScreenKeyboard::label(const KeyboardKey &key) const
{
    switch (key.kind) {
    case Kind::Character:
        return m_shifted && shiftApplies(m_layer) ? capital(key.text) : key.text;
    case Kind::Shift:
    case Kind::Backspace:
    case Kind::Enter:
    case Kind::Space:
        // Drawn, not written: no font has to be searched for arrows as the keyboard first appears.
        return QString();
    case Kind::Layer:
        break;
    }
    switch (KeyboardLayer(key.layer)) {
    case KeyboardLayer::Letters:
        return QStringLiteral("ABC");
    case KeyboardLayer::Symbols:
        return QStringLiteral("?123");
    case KeyboardLayer::Accents:
        break;
    }
    return QStringLiteral("àé");
}

void ScreenKeyboard::drawKey(QPainter &painter, const PlacedKey &placed, bool down) const
{
    const int scale = dialogScale(width());
    const QRect face = placed.rect.adjusted(KeyGap * scale, KeyGap * scale, -KeyGap * scale, -KeyGap * scale);
    // Every key but characters and space counts as a function key and gets the darker face.
    const bool function = placed.key.kind != Kind::Character && placed.key.kind != Kind::Space;
    // Shift stays lit while it is on, as well as while held down.
    const bool lit = down || (placed.key.kind == Kind::Shift && m_shifted);
    const QColor &titleColor = TitleStrip::titleColor();
    painter.setPen(QPen(KeyEdge, scale));
    painter.setBrush(lit ? titleColor : function ? FunctionFace : KeyFace);
    painter.drawRoundedRect(face, KeyRadius * scale, KeyRadius * scale);
    painter.setPen(lit ? QColor(Qt::white) : function ? titleColor : QColor(Qt::black));
    drawSymbol(painter, placed.key.kind, face);
    const QString text = label(placed.key);
    painter.save();
    // "ABC" and "?123" shrink; the two-character accent label keeps the full size.
    if (text.size() > 2) {
        // A word on a key ("ABC", "?123") in a smaller size, so that it keeps clear of the key's edges.
        QFont small = painter.font();
        // A 14-pixel font gives 14*70/100 = 9 pixels. It never drops below 1.
        small.setPixelSize(std::max(1, small.pixelSize() * SmallLabelPercent / 100));
        painter.setFont(small);
    }
    painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void ScreenKeyboard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Grey fills first, and the skin, when there is one, is stretched over the whole keyboard.
    painter.fillRect(rect(), Background);
    if (!m_skin.isNull())
        painter.drawImage(rect(), m_skin);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont keyFont = font();
    // A row height of 26 pixels gives labels of 26*55/100 = 14 pixels.
    keyFont.setPixelSize(std::max(1, height() / RowCount * LabelPercent / 100));
    painter.setFont(keyFont);
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        drawKey(painter, m_keys[i], i == m_pressed);
    painter.end();
    // painted is emitted after every completed paint.
    emit painted();
}

} // namespace kyr
