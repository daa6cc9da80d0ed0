#pragma once

namespace kyr {

// The language texts of the configuration list, the panel dialog, the page font dialog and the slot editor's
// Preview that have no number of older use. The English of each is in data/Language/English.lang.
namespace texts {
inline constexpr int Configure = 2501;
inline constexpr int Slots = 2502;
inline constexpr int NumberOfItems = 2503;
inline constexpr int Coordinates = 2504;
inline constexpr int Left = 2505;
inline constexpr int Top = 2506;
inline constexpr int Attributes = 2507;
inline constexpr int Weight = 2508;
inline constexpr int TextColor = 2509;
inline constexpr int PageFontTitle = 2510; // one "%d": the page
inline constexpr int FontAttributes = 2511;
inline constexpr int Color = 2512;
inline constexpr int Red = 2513;
inline constexpr int Green = 2514;
inline constexpr int Blue = 2515;
inline constexpr int Ok = 2516;
inline constexpr int Cancel = 2517;
inline constexpr int AddInsRefused = 2518; // one "%s": the folder
inline constexpr int AddInsCaption = 2519;
inline constexpr int AddInNotStarted = 2520; // one "%s": the add-in
inline constexpr int Preview = 2521;
} // namespace texts

} // namespace kyr
