/*
 * Applies the layer values of LayerRules.h: which slots and panels the current layer shows, and
 * what a tap on a slot or overlay does.
 */
#include "desktop/model/LayerRules.h"

namespace kyr {

bool isSlotVisible(int layerValue, int currentLayer)
{
    if (layerValue == 0 || layerValue == currentLayer)
        return true;
    if (layerValue == LayerBehaviourStep)
        return currentLayer == 0;
    // A value 100 + n shows from layer n upward: 103 shows on layers 3 and higher, not on layer 2.
    return layerValue > LayerBehaviourStep && layerValue - LayerBehaviourStep <= currentLayer;
}

LayerTap slotTap(int layerValue, int currentLayer)
{
    if (layerValue == 0 || layerValue == currentLayer ||
        (layerValue >= LayerBehaviourStep && layerValue - LayerBehaviourStep == currentLayer))
        return {LayerTap::Act, currentLayer};
    // A tap on a slot whose base layer lies below the current one only switches there: 102 tapped
    // on layer 5 switches to layer 2, and 100 tapped on layer 4 goes back to 0.
    if (layerValue >= LayerBehaviourStep && layerValue - LayerBehaviourStep < currentLayer)
        return {LayerTap::SwitchLayer, layerValue - LayerBehaviourStep};
    return {};
}

OverlayTap overlayTap(int layerValue, int currentLayer)
{
    OverlayTap tap;
    int layer = currentLayer;
    if (layerValue >= LayerBehaviourStep && layerValue - LayerBehaviourStep < currentLayer) {
        tap.switchTo = layerValue - LayerBehaviourStep;
        layer = tap.switchTo;
    }
    // Claims are judged on the layer after any switch: 103 tapped on layer 5 switches to 3 and
    // claims, since 103 equals 3 + 100.
    tap.claims = layerValue == layer || layerValue == layer + LayerBehaviourStep;
    return tap;
}

bool isPanelVisible(int layerValue, int currentLayer)
{
    return layerValue == currentLayer || layerValue == currentLayer + LayerBehaviourStep;
}

bool isPanelBelowSlot(int panelLayerValue, int slotLayerValue)
{
    return panelLayerValue >= LayerBehaviourStep &&
           panelLayerValue - LayerBehaviourStep < layerNumberOf(slotLayerValue);
}

} // namespace kyr
