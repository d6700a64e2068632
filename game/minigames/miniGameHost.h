#pragma once

#include <functional>
#include <string>

// How a host screen (main menu, patient selection, inquiry dialog) opens the mini-game pack,
// the same way every time: content scale 1, the unlock icon made from a frame of
// "ImgRes/UIHuLi.plist", the host's content scale handed over for the way back, the pack's
// language, game scale 1, the sound flag from "MusicOption", and the pack opened with the
// back-key listener of GameManager. `callback` hears 1 for a win and -1 when the pack closes.
namespace miniGameHost {

enum class Opening { Selector, SlotPicker };

// `chinese`: the pack shows its Chinese text pictures. `iconFrame`: a frame of the host sheet
// ("hl_zs.png"); a missing frame costs only the prize box's picture.
void open(Opening opening, bool chinese, const std::string& iconFrame, std::function<void(int)> callback);

}  // namespace miniGameHost
