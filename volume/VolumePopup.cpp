/*
 * Shows a frameless popup with a vertical level slider and an OK button over the theme picture, or
 * over a drawn rounded panel when no picture is given. takeCurrentLevel sets the slider from the
 * current volume without triggering moved(). Each slider move sets the volume and beeps. apply
 * stores the chosen level as the unmuted level, sets it, and sends the taskbar class
 * TaskbarRedrawVolume. apply runs once, whether reached by OK, Return, Enter, Escape or any close.
 */
#include "volume/VolumePopup.h"

#include "common/protocol/ProgramNames.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/Audio.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "volume/model/VolumeLevels.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

namespace kyr::volume {

Q_LOGGING_CATEGORY(lcVolume, "kyr.volume")

namespace {

// Sizes in pixels of a 240-pixel wide screen.
constexpr int BuiltInWidth = 68;
constexpr int BuiltInHeight = 104;
constexpr int SliderWidth = 30;
constexpr int SliderHeight = 74;
constexpr int OkHeight = 13;
constexpr int OkWidth = 28;
constexpr int OkFontPixels = 10;
constexpr int CornerRadius = 6;
const QColor FrameColour(0, 0, 128);
const QColor PanelTop(250, 250, 252);
const QColor PanelBottom(214, 218, 230);

// True when the picture is mostly dark inside the rectangle.
bool isDark(const QImage &picture, const QRect &area)
{
    // Averages qGray over the area clipped to the picture: half white (255) and half black
    // averages 127, below 128, so dark. An area wholly outside the picture is not dark.
    constexpr int DarkLightness = 128;
    const QRect inside = area.intersected(picture.rect());
    if (inside.isEmpty())
        return false;
    // A 64-bit sum keeps the grey values of a large area from overflowing.
    qint64 lightness = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            lightness += qGray(picture.pixel(x, y));
    }
    return lightness / (qint64(inside.width()) * inside.height()) < DarkLightness;
}

} // namespace

VolumePopup::VolumePopup(const QImage &background, int scale, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      m_background(background.isNull() ? builtInBackground(scale) : background)
{
    setObjectName(QStringLiteral("VolumePopup"));
    setWindowTitle(QStringLiteral("Volume"));
    // With delete-on-close off, close() only hides the popup and the object lives on.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(m_background.size());
    // Pixels the picture leaves transparent are not part of the popup.
    if (m_background.hasAlphaChannel())
        setMask(QBitmap::fromImage(m_background.createAlphaMask()));
    layOut(scale);
}

void VolumePopup::layOut(int scale)
{
    // The slider's 30x74 base, capped at the popup size, is centred: in the 68x104 built-in
    // picture at scale 1 it sits at (19,15).
    const int width = std::min(SliderWidth * scale, this->width());
    const int height = std::min(SliderHeight * scale, this->height());
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("levelSlider"));
    m_slider->setRange(TopPosition, BottomPosition);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    // Position 0, the loudest, is at the top.
    m_slider->setInvertedAppearance(true);
    m_slider->setInvertedControls(true);
    m_slider->setTickPosition(QSlider::TicksBothSides);
    m_slider->setTickInterval(1);
    m_slider->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) { moved(position); });

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setFlat(true);
    m_ok->setFocusPolicy(Qt::NoFocus);
    QFont small = m_ok->font();
    small.setPixelSize(OkFontPixels * scale);
    small.setBold(true);
    m_ok->setFont(small);
    const QSize okSize(std::min(OkWidth * scale, this->width()), OkHeight * scale);
    // OK is centred in the space below the slider but kept inside the popup. At scale 1 in 68x104,
    // belowSlider is 89, okTop is min(91, 90) = 90 and x is 20.
    const int belowSlider = m_slider->geometry().bottom() + 1;
    const int okTop = std::min(this->height() - okSize.height(),
                               belowSlider + (this->height() - belowSlider - okSize.height()) / 2);
    m_ok->setGeometry((this->width() - okSize.width()) / 2, std::max(0, okTop), okSize.width(),
                      okSize.height());
    // The OK lies on the theme's picture: its text takes the colour that stands out there.
    QPalette readable = m_ok->palette();
    // Tested after setGeometry, since the OK's own rectangle is the area measured.
    readable.setColor(QPalette::ButtonText, isDark(m_background, m_ok->geometry()) ? Qt::white : Qt::black);
    m_ok->setPalette(readable);
    connect(m_ok, &QPushButton::clicked, this, &VolumePopup::accept);
    // OK takes no focus, so the slider gets the keys.
    m_slider->setFocus();
}

void VolumePopup::takeCurrentLevel()
{
    AudioService &audio = audioService();
    // An unknown volume counts as 0 and is handled like mute.
    quint32 level = audio.volume().value_or(0);
    if (level == 0) {
        // Opening the popup while muted brings the saved level back, as the taskbar's unmute would.
        level = readUnmutedLevel(dataRoot());
        if (!audio.setVolume(level))
            qCWarning(lcVolume) << "the sound level could not be set";
        // Re-reads the level actually set, keeping the stored one if the read fails.
        level = audio.volume().value_or(level);
    }
    // The blocker keeps this setValue from reaching moved(), so opening the popup neither beeps
    // nor sets the volume again.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(positionForLevel(level));
}

int VolumePopup::position() const
{
    return m_slider->value();
}

void VolumePopup::moved(int position)
{
    if (position < TopPosition || position > BottomPosition)
        return;
    AudioService &audio = audioService();
    if (!audio.setVolume(levelForPosition(position)))
        qCWarning(lcVolume) << "the sound level could not be set";
    // Falls back to the application beep when the audio service cannot beep.
    if (!audio.beep())
        QApplication::beep();
}

void VolumePopup::apply()
{
    // The flag makes accept() followed by closeEvent store and send only once.
    if (m_applied)
        return;
    m_applied = true;
    const quint32 level = levelForPosition(position());
    if (!writeUnmutedLevel(dataRoot(), level))
        qCWarning(lcVolume) << "the unmuted level could not be stored";
    if (!audioService().setVolume(level))
        qCWarning(lcVolume) << "the sound level could not be set";
    // No taskbar: nobody to tell.
    bus::send(QString::fromUtf16(programs::TaskbarClass), MessageUser, TaskbarRedrawVolume);
}

void VolumePopup::accept()
{
    apply();
    // close() leads to closeEvent, whose apply() returns at once.
    close();
}

void VolumePopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_background);
}

void VolumePopup::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void VolumePopup::closeEvent(QCloseEvent *event)
{
    // However the popup goes (a tap outside closes a popup), the chosen level is kept.
    apply();
    QWidget::closeEvent(event);
    emit closed();
}

void VolumePopup::changeEvent(QEvent *event)
{
    // Closes when another window takes activation, but not while Qt still counts this as the
    // active popup.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
        QApplication::activePopupWidget() != this)
        close();
    QWidget::changeEvent(event);
}

QImage VolumePopup::builtInBackground(int scale)
{
    // Transparent outside the rounded panel, so the constructor's mask cuts off the corners.
    QImage image(QSize(BuiltInWidth, BuiltInHeight) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, image.height());
    shade.setColorAt(0, PanelTop);
    shade.setColorAt(1, PanelBottom);
    painter.setBrush(shade);
    painter.setPen(QPen(FrameColour, scale));
    // Inset by half the pen width so the scale-wide frame lies wholly inside the image.
    const QRectF panel = QRectF(image.rect()).adjusted(scale / 2.0, scale / 2.0, -scale / 2.0, -scale / 2.0);
    painter.drawRoundedRect(panel, CornerRadius * scale, CornerRadius * scale);
    return image;
}

} // namespace kyr::volume
