#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace kyr {

// One key of the screen keyboard.
struct KeyboardKey
{
    enum class Kind
    {
        Character, // types text
        Shift,     // the next character in capitals
        Backspace,
        Enter,
        Space,
        Layer, // shows another layer
    };

    Kind kind = Kind::Character;
    QString text;  // the character of a character key
    int layer = 0; // the KeyboardLayer a layer key goes to
    int units = 2; // width in half keys; a full row is RowUnits wide

    // The name tests and the drawing find a key by: its character, else "shift", "backspace", "enter",
    // "space", "letters", "symbols" or "accents".
    QString name() const;
};

enum class KeyboardLayer
{
    Letters,
    Symbols,
    Accents,
};

// The keys of a layer, row by row from the top; accents are the characters of the accent layer.
QList<QList<KeyboardKey>> keyboardRows(KeyboardLayer layer, const QString &accents);

// The characters the accent layer offers: the letters beyond ASCII that the language files (*.lang) in
// languageFolder use, then the accented letters common in the Latin-script languages; lower case, each
// once, at most maxCount.
QString accentCharacters(const QString &languageFolder, int maxCount);

// The shell's own on-screen keyboard: a strip docked across the bottom or the top of the screen, drawn in the
// dialogs' colours (over the taskbar theme's program-bar picture when there is one). It types into the
// widget that has the focus with key events, as a keyboard would, and never takes the focus itself.
class ScreenKeyboard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowUnits = 20;
    static constexpr int RowCount = 4;
    // Room for the accent layer: two full rows and the seven keys between shift and backspace.
    static constexpr int AccentCapacity = 27;

    explicit ScreenKeyboard(QWidget *parent = nullptr);

    // Its height at a dialog scale (1 at 240 pixels wide, 2 at 480).
    static int heightForScale(int scale);

    // The field typed into while no widget has the focus (the focus widget wins when there is one).
    void setTarget(QWidget *field) { m_target = field; }
    QWidget *target() const { return m_target; }

    KeyboardLayer layer() const { return m_layer; }
    void setLayer(KeyboardLayer layer);
    bool shifted() const { return m_shifted; }
    QString accents() const { return m_accents; }
    void setAccents(const QString &accents);

    // Lies across screen (its whole width), at its top or at its bottom, at that screen's dialog scale.
    void dock(const QRect &screen, bool atTop);

    // Where the key of that name lies in the layer shown; empty when the layer has none.
    QRect keyRect(const QString &name) const;

signals:
    // After each paint; a benchmark measures the time from the focus to the first one.
    void painted();
    // After a key went to the field.
    void keySent();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct PlacedKey
    {
        KeyboardKey key;
        QRect rect;
    };

    void placeKeys();
    void repeatKey();
    int keyAt(const QPoint &point) const;
    void activate(const KeyboardKey &key);
    void typeCharacter(const QString &character);
    void sendKey(int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QWidget *typingTarget() const;
    QString label(const KeyboardKey &key) const;
    void drawKey(QPainter &painter, const PlacedKey &placed, bool down) const;

    QList<PlacedKey> m_keys;
    KeyboardLayer m_layer = KeyboardLayer::Letters;
    QString m_accents;
    QImage m_skin;
    QPointer<QWidget> m_target;
    QTimer m_repeat; // backspace held down erases on
    int m_pressed = -1;
    bool m_repeated = false;
    bool m_shifted = false;
};

} // namespace kyr
