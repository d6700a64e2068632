#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RetainVector.h"
#include "game/ui/BaseLayer.h"


// Every live screen and dialog, oldest first. A layer is listed at the end of its own
// creation and leaves at its clean-up; the list retains what it holds. Main thread only.
class LayerManager : public engine::Ref {
public:
    static LayerManager* getInstance();  // created on first use, never destroyed

    void addLayer(BaseLayer* layer);     // appends and retains
    void removeLayer(BaseLayer* layer);  // drops the first occurrence; unlisted layers are ignored
    const engine::RetainVector<BaseLayer>& getLayerList() const { return layers_; }
    // The newest listed layer, or nullptr.
    BaseLayer* getTopLayer() const;

    // Forgets every layer without touching it (a test or the program tearing the game down).
    void clear() { layers_.clear(); }

private:
    LayerManager() = default;
    engine::RetainVector<BaseLayer> layers_;
};
