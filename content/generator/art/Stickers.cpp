#include "content/generator/art/Registry.h"

namespace contentgen {
void registerStickerArt(ArtTable&) {}
}
