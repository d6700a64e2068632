#include "content/generator/art/Registry.h"

namespace contentgen {
void registerPatientArt(ArtTable&) {}
}
