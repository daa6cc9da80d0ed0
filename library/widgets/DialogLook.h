#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

class QDialog;
class QScrollArea;
class QHBoxLayout;
class QPushButton;

namespace kyr {

// The look every full-screen dialog of the shell shares: it lies where the desktop lies (below the panels
// at the top, to the bottom of the screen), its sizes are those of a 240-pixel-wide screen multiplied by the
// dialog scale, it has a title strip at the top and a button bar at the bottom.
namespace dialoglook {

inline constexpr int FontPixels = 12;
inline constexpr int Margin = 4;
inline constexpr int RowSpacing = 2;
inline constexpr int BarHeight = 28;
// A finger needs at least this much (reference pixels) to hit a button.
inline constexpr int TouchTarget = 24;

// Where a full-screen dialog lies; empty when no screen is known.
QRect fullScreenRect();
// The whole-number factor of the current screen (1 at 240 pixels, 2 at 480).
int currentScale();
// Gives dialog the shell's full-screen place (without a window manager's frame) and base font; returns the
// scale it used.
int makeFullScreen(QDialog &dialog);
// A page in a scroll area that scrolls it up and down when the screen is too low for all its rows.
QScrollArea *scrolling(QWidget *page, QWidget *parent = nullptr);

} // namespace dialoglook

// A title in dark blue at the top of a dialog, with a rule below it. Two sizes: the chooser's (14 pixels
// with a black rule) and the small programs' (15 pixels with a rule of the title's colour).
class TitleStrip : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        Chooser,
        Program,
    };

    TitleStrip(const QString &title, int scale, Kind kind, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    static const QColor &titleColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    int m_scale;
    Kind m_kind;
};

// The bar of buttons along a dialog's bottom. When the current taskbar theme has a program-bar picture it is
// the bar's background, so that the shell's own programs wear the theme; otherwise a light grey.
class ButtonBar : public QWidget
{
    Q_OBJECT

public:
    ButtonBar(int scale, QWidget *parent = nullptr);

    // Adds a button at the left (or, with atRight, after a stretch at the right).
    QPushButton *addButton(const QString &text, const QString &objectName, bool atRight = false);
    QHBoxLayout *row() const { return m_row; }
    // The picture drawn behind the buttons; a null picture for the plain grey.
    void setSkin(const QImage &picture);
    const QImage &skin() const { return m_skin; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
    QImage m_skin;
    int m_scale;
    bool m_stretched = false;
};

// The program-bar picture of the taskbar theme in use (its "programbar" picture), or null.
QImage programBarSkin();

} // namespace kyr
