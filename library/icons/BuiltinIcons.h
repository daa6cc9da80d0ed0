#pragma once

#include <QImage>

namespace kyr {

// The icons the programs carry themselves, drawn as vectors so that they are crisp at every icon size
// (16 and 32 pixels on a 240-pixel-wide screen, 32 and 64 at 480). The numbers are the programs' icon
// numbers: the desktop's (page link, overlay image, the settings pages, the new items, bullets and scroll
// arrows) and KYRLib's folder icon.
namespace builtin {
enum Icon
{
    PageLink = 113,
    OverlayImage = 114,
    Password = 127,
    Power = 128,
    Memory = 129,
    Sounds = 130,
    Regional = 131,
    Buttons = 132,
    Today = 133,
    RemovePrograms = 134,
    Clock = 135,
    Network = 136,
    Backlight = 137,
    Menus = 138,
    Owner = 139,
    Input = 140,
    NewAppointment = 145,
    NewEmail = 146,
    NewTask = 147,
    NewContact = 148,
    NewNote = 149,
    PageProperties = 169,
    MyDevice = 170,
    BulletBusy = 171,
    BulletTentative = 172,
    BulletFree = 173,
    BulletOutOfOffice = 174,
    TaskHigh = 175,
    TaskLow = 176,
    TaskNormal = 177,
    ScrollDown = 178,
    ScrollUp = 179,
    WordDocument = 216,
    SpreadsheetDocument = 254,
    Folder = 1200,
};
} // namespace builtin

// True for the numbers above.
bool hasBuiltinIcon(int icon);

// The icon at size x size pixels (premultiplied ARGB, transparent around the artwork); a null image for
// an unknown number or a size outside 8 to 512.
QImage builtinIcon(int icon, int size);

} // namespace kyr
