#include "content/generator/art/Art.h"

#include "content/generator/Canvas.h"
#include "content/generator/art/Registry.h"

#include <map>

namespace contentgen {

namespace {

const std::map<std::string, ArtFunction>& table() {
    static const std::map<std::string, ArtFunction> kTable = [] {
        ArtTable built;
        registerUiArt(built);
        registerPatientArt(built);
        registerStickerArt(built);
        registerTeethArt(built);
        registerFaceArt(built);
        registerPropArt(built);
        registerCloseUpArt(built);
        registerToothActionArt(built);
        registerFinishArt(built);
        registerMiniGameArt(built);
        registerMiniJewelsArt(built);
        registerMiniHamsterArt(built);
        registerMiniFindDiffArt(built);
        registerMiniDartArt(built);
        registerMiniAirJumpArt(built);
        return built;
    }();
    return kTable;
}

}  // namespace

ArtFunction findArt(const std::string& name) {
    auto found = table().find(name);
    return found == table().end() ? nullptr : found->second;
}

std::unique_ptr<Canvas> renderArt(const rapidjson::Value& entry, double pixelsPerPoint, std::string& error) {
    if (!entry.IsObject() || !entry.HasMember("art") || !entry["art"].IsString()) {
        error = "no \"art\" named";
        return nullptr;
    }
    const std::string name = entry["art"].GetString();
    ArtFunction art = findArt(name);
    if (!art) {
        error = "unknown art \"" + name + "\"";
        return nullptr;
    }
    const rapidjson::Value* size = entry.HasMember("size") ? &entry["size"] : nullptr;
    if (!size || !size->IsArray() || size->Size() != 2 || !(*size)[0].IsNumber() || !(*size)[1].IsNumber() ||
        (*size)[0].GetDouble() <= 0 || (*size)[1].GetDouble() <= 0) {
        error = "\"size\" must be [width, height] in points";
        return nullptr;
    }
    auto canvas = std::make_unique<Canvas>((*size)[0].GetDouble(), (*size)[1].GetDouble(), pixelsPerPoint);
    // Draw in the canvas's exact point size, so rounding to whole pixels never cuts an edge.
    art(canvas->get(), ArtArgs{canvas->getWidth(), canvas->getHeight(), entry});
    return canvas;
}

}  // namespace contentgen
