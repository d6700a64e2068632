/*
 * Keeps layers in the order they were added, so the back of the list is the newest.
 */
#include "game/app/LayerManager.h"

#include "game/ui/BaseLayer.h"

LayerManager* LayerManager::getInstance() {
    static LayerManager* const instance = new LayerManager();
    return instance;
}

// Null is ignored; a layer added twice is listed twice and needs two removals.
void LayerManager::addLayer(BaseLayer* layer) {
    if (layer)
        layers_.pushBack(layer);
}

void LayerManager::removeLayer(BaseLayer* layer) {
    const long index = layers_.indexOf(layer);
    if (index >= 0)
        layers_.erase(static_cast<std::size_t>(index));
}

BaseLayer* LayerManager::getTopLayer() const { return layers_.empty() ? nullptr : layers_.back(); }
