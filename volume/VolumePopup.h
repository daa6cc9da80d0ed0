#pragma once

#include <QImage>
#include <QWidget>

class QPushButton;
class QSlider;

namespace kyr::volume {

// The popup below the taskbar's volume element: the theme's background picture, a vertical slider of
// eleven levels and a small OK. Moving the slider sets the sound level at once with a click; OK, Return,
// Escape, a tap outside or losing the focus store the chosen level (as the sound level and as the level
// the taskbar's unmute restores), tell the taskbar to redraw its volume element, and close the popup.
class VolumePopup : public QWidget
{
    Q_OBJECT

public:
    // background: the theme's picture, or a null image for the built-in one. scale: 1 on a 240-pixel wide
    // screen, 2 on a 480-pixel one (the slider and the built-in picture grow with it).
    explicit VolumePopup(const QImage &background, int scale = 1, QWidget *parent = nullptr);

    // Reads the current level (restoring the saved unmuted level when the sound is muted) into the slider.
    void takeCurrentLevel();

    int position() const;
    bool applied() const { return m_applied; }

    // The built-in background of a given scale.
    static QImage builtInBackground(int scale);

public slots:
    // Stores the level, tells the taskbar and closes.
    void accept();

signals:
    // The popup has gone, whichever way.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layOut(int scale);
    void moved(int position);
    void apply();

    QImage m_background;
    QSlider *m_slider = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_applied = false;
};

} // namespace kyr::volume
