#pragma once

#include <QString>

namespace kyr::listtexts {

// The language texts of the slots list, the plug-ins list and the plug-in properties.
enum : int
{
    RemoveCaption = 3,
    RemoveQuestion = 4,
    NoItemWindow = 7,
    PluginCaption = 8,
    PluginsTitle = 52,
    OnlyThisLayer = 75,
    HigherLayersToo = 76,
    ErrorCaption = 112,
    SlotsTitle = 168, // page number, free slots
    FirstTab = 401,
    ColorTab = 404,
    // The lists' own block.
    Unassigned = 2401,
    DefaultFont = 2402,
    Slots = 2403,
    Edit = 2404,
    Disable = 2405,
    Preview = 2406,
    Layer = 2407,
    Number = 2408,
    Behaviour = 2409,
    Set = 2410,
    DrawOrder = 2411,
    Properties = 2412,
    Options = 2413,
    VirtualPage = 2414,
    TopPosition = 2415,
    AllPages = 2416,
    Ok = 2417,
    Cancel = 2418,
    Red = 2419,
    Green = 2420,
    Blue = 2421,
    TextColor = 2422,
    BadPage = 2423,
    BadLayerNumber = 2424,
    NoPlugins = 2425,
};

// A language text, or the built-in English when the language files lack it.
QString text(int number, const char *fallback);

} // namespace kyr::listtexts
