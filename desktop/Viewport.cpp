/*
 * The ratio read under the phone limits becomes both limits, so the order of the three steps
 * matters here.
 */
#include "desktop/Viewport.h"

#include "engine/director/Director.h"

namespace desktop {

void fixPhoneShape(engine::Director& director) {
    director.setAspectLimits(kNarrowestAspect, kWidestAspect);
    const engine::Rect area = director.getViewportRect();
    const float aspect = area.size.width / area.size.height;
    director.setAspectLimits(aspect, aspect);
}

}  // namespace desktop
