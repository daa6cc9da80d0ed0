#pragma once

namespace kyr {

// A layer value L = n + 100 * b says on which layers a slot or panel shows and what a tap on it does:
// n is a layer number from 0 to 99, b is 0 (only on layer n) or 1 (on layer n and every higher layer).
// 0 shows everywhere; 100 shows only on layer 0, and a tap on its area from another layer goes back to 0.
inline constexpr int FirstLayer = 0;
inline constexpr int LastLayer = 99;
inline constexpr int LayerBehaviourStep = 100;

inline bool isLayerNumber(int layer)
{
    return layer >= FirstLayer && layer <= LastLayer;
}

// The layer number of a layer value (the value less 100 when it is 100 or more).
inline int layerNumberOf(int layerValue)
{
    return layerValue >= LayerBehaviourStep ? layerValue - LayerBehaviourStep : layerValue;
}

// A layer value from a layer number and the "higher layers too" behaviour.
inline int layerValueOf(int layerNumber, bool showOnHigherLayers)
{
    return layerNumber + (showOnHigherLayers ? LayerBehaviourStep : 0);
}

// True when a slot with the given layer value is drawn on the current layer.
bool isSlotVisible(int layerValue, int currentLayer);

// What a tap on a slot's area does on the current layer.
struct LayerTap
{
    enum Action
    {
        PassThrough, // the slot is not there: try the slot underneath
        Act,         // the tap reaches the slot
        SwitchLayer, // the tap only switches to layer `layer`
    };
    Action action = PassThrough;
    int layer = 0;

    friend bool operator==(const LayerTap &, const LayerTap &) = default;
};
LayerTap slotTap(int layerValue, int currentLayer);

// A tap on an overlay image: first, when it reaches down from a higher layer, the layer it switches to
// (switchTo, or -1); then whether the overlay takes the tap on the layer that results (so that new items
// are placed on its layer).
struct OverlayTap
{
    int switchTo = -1;
    bool claims = false;

    friend bool operator==(const OverlayTap &, const OverlayTap &) = default;
};
OverlayTap overlayTap(int layerValue, int currentLayer);

// The calendar and tasks panels show on their own layer only: value n or n + 100 on layer n.
bool isPanelVisible(int layerValue, int currentLayer);

// Panels whose value is 100 or more are drawn underneath the slots of higher layers: true when such a
// panel belongs below a slot with the given layer value.
bool isPanelBelowSlot(int panelLayerValue, int slotLayerValue);

} // namespace kyr
