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
void registerAdsArt(ArtTable& table);

}  // namespace contentgen
