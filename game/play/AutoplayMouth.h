#pragma once

#include "game/play/Autoplay.h"

#include <string>

// The bot's hands for what the mouth props open and do, for the treatment steps: called once a
// frame while a dropped prop's icon is away from the bar (AutoplayTreatment.cpp).
namespace autoplay {

// Plays one frame of the close-up in front: the germ hunt (a germ tapped every 0.3 s), the gum
// close-up (one touch) or the microscope (its tools one after the other, the sprayer's germ
// hunt included). Returns the close-up's class, "" when none of them is up.
std::string playMouthCloseUp(Autoplay& bot);

// Takes a picture of a mouth prop at work, each kind once per patient: the magnifier's window
// with the germs revealed, the brushing foam, a decoy brush, the spray's mist, the laser beam,
// the germ hunt with splats, the gum close-up mid-scrub, the microscope's lens on its target.
void pictureMouthAtWork(Autoplay& bot);

// Game seconds a mouth prop may take from its drop to its flight home, close-ups included; 0
// for props that are not mouth props.
double mouthPropSeconds(const std::string& prop);

}  // namespace autoplay
