#pragma once

#include "content/generator/art/Art.h"

#include <map>
#include <string>

namespace contentgen {

using ArtTable = std::map<std::string, ArtFunction>;

// Each art file adds its functions under the names the sources use ("button", "head"...).
void registerUiArt(ArtTable& table);
void registerPatientArt(ArtTable& table);
void registerStickerArt(ArtTable& table);
void registerTeethArt(ArtTable& table);
void registerFaceArt(ArtTable& table);
void registerPropArt(ArtTable& table);
void registerCloseUpArt(ArtTable& table);
void registerToothActionArt(ArtTable& table);
void registerFinishArt(ArtTable& table);  // the end of a treatment: inquiry, care list, result
void registerMiniGameArt(ArtTable& table);
// Mini-games: jewels and whack-a-hamster.
void registerMiniJewelsArt(ArtTable& table);
void registerMiniHamsterArt(ArtTable& table);
void registerKrakoutArt(ArtTable& table);
void registerAdsArt(ArtTable& table);
// Mini-games: flying bird and fishing.
void registerMiniFlyBirdArt(ArtTable& table);
void registerMiniFishingArt(ArtTable& table);
// Mini-games: find the odd one, darts and air jump.
void registerMiniFindDiffArt(ArtTable& table);
void registerMiniDartArt(ArtTable& table);
void registerMiniAirJumpArt(ArtTable& table);

}  // namespace contentgen
