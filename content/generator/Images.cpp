/*
 * Turns each entry of the image list into a group that draws one picture and writes it as a PNG.
 * The list is parsed once, up front; drawing waits until a group runs and then reads its entry
 * from the shared document. An entry without a file name stops the whole list, while a drawing
 * failure is reported through that group's own context.
 */
#include "content/generator/Images.h"

#include "content/generator/Canvas.h"
#include "content/generator/Json.h"
#include "content/generator/art/Art.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>

namespace contentgen {

std::vector<Group> makeImageGroups(const std::string& sourceDir, std::string& error) {
    const std::string path = sourceDir + "/images.json";
    std::shared_ptr<JsonSource> source = loadEntryList(path, "images", error);
    if (!source)
        return {};
    std::vector<Group> groups;
    for (rapidjson::SizeType i = 0; i < source->document.Size(); ++i) {
        const rapidjson::Value& entry = source->document[i];
        const std::string file = getString(entry, "file", "");
        if (file.empty()) {
            error = path + ": image entry " + std::to_string(i) + " has no \"file\"";
            return {};
        }
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        entry.Accept(writer);
        Group group;
        group.name = "image " + file;
        // The entry's compact JSON is the key, so changing a parameter changes the stamp and
        // reformatting images.json does not.
        group.key = text.GetString();
        // Capturing the shared pointer keeps the parsed document alive after this function has
        // returned.
        group.run = [source, i, file, path](GroupContext& context) {
            const rapidjson::Value& image = source->document[i];
            std::string reason;
            std::unique_ptr<Canvas> canvas = renderArt(image, getNumber(image, "scale", kContentScale), reason);
            if (!canvas) {
                context.fail(path + ":" + std::to_string(lineOfText(*source, file)) + ": " + file + ": " + reason);
                return;
            }
            context.write(file, canvas->encodePng());
        };
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace contentgen
