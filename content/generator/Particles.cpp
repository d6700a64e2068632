/*
 * Turns each particle source into a group that converts one flat JSON object to an XML property
 * list. The folder is listed at once, but parsing and checking wait until a group runs, so a bad
 * source fails its own group and not the making of the list. Keys keep their source order, and the
 * JSON type of a value decides its plist element.
 */
#include "content/generator/Particles.h"

#include "content/generator/Json.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// The keys a source may use; any other key fails the group. None is required: a key left out is
// simply absent from the plist.
const std::set<std::string> kKeys = {
    "mode", "maxParticles", "duration", "emissionRate", "life", "lifeVariance", "angle", "angleVariance",
    "positionVarianceX", "positionVarianceY", "startSize", "startSizeVariance", "endSize", "endSizeVariance",
    "startSpin", "startSpinVariance", "endSpin", "endSpinVariance", "startColorRed", "startColorGreen",
    "startColorBlue", "startColorAlpha", "startColorRedVariance", "startColorGreenVariance",
    "startColorBlueVariance", "startColorAlphaVariance", "endColorRed", "endColorGreen", "endColorBlue",
    "endColorAlpha", "endColorRedVariance", "endColorGreenVariance", "endColorBlueVariance",
    "endColorAlphaVariance", "texture", "additive", "gravityX", "gravityY", "speed", "speedVariance",
    "radialAccel", "radialAccelVariance", "tangentialAccel", "tangentialAccelVariance", "startRadius",
    "startRadiusVariance", "endRadius", "endRadiusVariance", "rotatePerSecond", "rotatePerSecondVariance",
    "positionType"};

}  // namespace

// The error parameter has no name because nothing is reported through it: a missing particles
// folder just yields an empty list.
std::vector<Group> makeParticleGroups(const std::string& sourceDir, std::string&) {
    std::vector<fs::path> sources;
    std::error_code listError;
    for (const auto& entry : fs::directory_iterator(fs::path(sourceDir) / "particles", listError))
        if (entry.path().extension() == ".json")
            sources.push_back(entry.path());
    // Directory order is unspecified; sorting gives the groups a repeatable order.
    std::sort(sources.begin(), sources.end());
    std::vector<Group> groups;
    for (const fs::path& path : sources) {
        Group group;
        group.name = "particle " + path.stem().string();
        // No `key` is needed, because the only data the output depends on is this file.
        group.inputs = {path.string()};
        // The path is captured by value, since the function runs after this loop has ended.
        group.run = [path](GroupContext& context) {
            JsonSource source;
            if (!loadJson(path.string(), source)) {
                context.fail(source.error);
                return;
            }
            if (!source.document.IsObject()) {
                context.fail(path.string() + ":1: a particle source is one object of keys");
                return;
            }
            std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
            for (auto member = source.document.MemberBegin(); member != source.document.MemberEnd(); ++member) {
                const std::string key = member->name.GetString();
                const int line = lineOfText(source, key);
                if (!kKeys.count(key)) {
                    context.fail(path.string() + ":" + std::to_string(line) + ": unknown particle key \"" + key + "\"");
                    return;
                }
                const rapidjson::Value& value = member->value;
                plist += "  <key>" + key + "</key>";
                if (value.IsBool()) {
                    plist += value.GetBool() ? "<true/>" : "<false/>";
                } else if (value.IsInt()) {
                    plist += "<integer>" + std::to_string(value.GetInt()) + "</integer>";
                } else if (value.IsNumber()) {
                    char text[32];
                    // %g keeps six significant digits, so 0.1234567 is written as 0.123457; the
                    // longest result fits the buffer easily.
                    std::snprintf(text, sizeof text, "%g", value.GetDouble());
                    plist += std::string("<real>") + text + "</real>";
                } else if (value.IsString()) {
                    plist += std::string("<string>") + value.GetString() + "</string>";
                } else {
                    // Null, arrays and nested objects end up here.
                    context.fail(path.string() + ":" + std::to_string(line) + ": \"" + key + "\" must be a number, flag or text");
                    return;
                }
                plist += "\n";
            }
            plist += "</dict>\n</plist>\n";
            // Written only after every key has passed, so a failed check leaves no partial plist.
            context.write("Particle/" + path.stem().string() + ".plist", plist);
        };
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace contentgen
