#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

// The default theme's pictures, drawn in code on a grid made for a 240-pixel-wide screen and scaled by
// `scale` (1 at 240, 2 at 480), so that both sizes are equally crisp.
namespace artwork {

// The theme's colours.
inline const QColor Ink(24, 28, 52);
inline const QColor Paper(246, 247, 252);
inline const QColor Accent(98, 120, 238);
inline const QColor AccentLight(150, 170, 255);
inline const QColor Mint(72, 214, 178);
inline const QColor Rose(240, 98, 146);
inline const QColor SoftText(196, 206, 240);

// The desktop picture: a deep gradient with soft aurora bands and light, and the Menu button drawn at
// menuButton (desktop pixels).
QImage wallpaper(int width, int height, const QRect &menuButton, int scale);

// A transparent picture of the given base size, drawn with paint on the 240-wide grid.
QImage picture(int width, int height, int scale, const std::function<void(QPainter &)> &paint);

// Desktop pictures.
QImage folderIcon(int scale);
QImage notesSheet(int scale);                    // overlay image 1: a frosted sheet for layer 1
QImage pageDot(int page, int scale);             // page-link picture "VPage<n>"
QImage programsTile(int scale);                  // the "All programs" custom image
QImage notesChip(int scale);                     // the layer-link custom image
QImage appointmentBullet(int status, int scale); // 1 free, 2 tentative, 3 busy, 4 out of office
QImage taskBullet(int importance, int scale);    // 0 high, 1 normal, 2 low
QImage scrollArrow(bool up, int scale);

// Taskbar pictures: the bar, and each element's picture in its normal and pressed state.
QImage taskbarBar(int width, int scale, bool minimal);
QImage taskbarElement(const QString &name, bool pressed, int scale);
QImage startMenuBackground(int scale);
QImage programBar(int width, int scale);

// Launcher pictures.
QImage launcherTopBar(int width, int scale);
QImage launcherBottomBar(int width, int scale);
QImage launcherTab(int scale);

// Every picture the theme stores must avoid the theme's transparent colour where it means to be opaque.
QImage withoutKeyColour(QImage image);

} // namespace artwork
