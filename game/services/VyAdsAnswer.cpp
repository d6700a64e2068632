/*
 * Turns an ad server's answer into a click link and a picture link, filling the caller's record
 * only once the whole answer has been accepted.
 */
#include "game/services/VyAdsAnswer.h"

#include "engine/base/Log.h"

#include <tinyxml2.h>

namespace {

const char* childText(const tinyxml2::XMLElement* parent, const char* name) {
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    // GetText gives null for an empty element as well, so absent and empty both become "".
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

}  // namespace

bool parseAdAnswer(const std::string& body, VyAdsAnswer& answer, const char* what) {
    tinyxml2::XMLDocument document;
    if (document.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        engine::log("VyAdsControl: the %s answer is not XML", what);
        return false;
    }
    VyAdsAnswer parsed;
    parsed.clickURL = childText(document.RootElement(), "clickurl");
    parsed.imageURL = childText(document.RootElement(), "imageurl");
    // Only the picture is required; a missing clickurl is kept as an empty link.
    if (parsed.imageURL.empty()) {
        engine::log("VyAdsControl: the %s answer has no imageurl", what);
        return false;
    }
    answer = std::move(parsed);
    return true;
}
