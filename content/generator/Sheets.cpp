/*
 * Turns a JSON description of frames into a texture page and a plist that locates each frame on
 * it. makeSheetGroup() returns a group whose run step renders the frames to tightly packed pixels
 * and passes them to writeSheet(). That trims transparent borders, tries page widths for the
 * smallest area, copies the pixels and writes the PNG before the plist. Offsets and original sizes
 * go into the plist so a trimmed frame can be placed as if it still had its borders. Problems in
 * the source are reported through the context, and the group stops there without writing its
 * files.
 */
#include "content/generator/Sheets.h"

#include "content/generator/Canvas.h"
#include "content/generator/Json.h"
#include "content/generator/art/Art.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace contentgen {

namespace {

constexpr int kPadding = 2;  // transparent pixels between frames so filtering never bleeds

struct Trimmed {
    // Borrowed from the caller's frame list, which must outlive this and not be resized meanwhile.
    const SheetFrame* frame;
    int left = 0, top = 0, width = 0, height = 0;  // the opaque box inside the original
    int x = 0, y = 0;                              // where it lands on the page
};

// Finds the smallest box holding every pixel with non-zero alpha. Opaque columns 3 to 9 give left
// 3 and width 7, since both ends are included.
Trimmed trim(const SheetFrame& frame) {
    Trimmed t{&frame};
    int minX = frame.width, minY = frame.height, maxX = -1, maxY = -1;
    for (int y = 0; y < frame.height; ++y) {
        const unsigned char* row = frame.pixels.data() + static_cast<size_t>(y) * frame.width * 4;
        for (int x = 0; x < frame.width; ++x) {
            // Pixels are four bytes each and the last one is read as alpha.
            if (row[x * 4 + 3] == 0)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) {  // fully transparent: keep one pixel so the frame still exists
        t.width = t.height = 1;
        return t;
    }
    t.left = minX;
    t.top = minY;
    t.width = maxX - minX + 1;
    t.height = maxY - minY + 1;
    return t;
}

// Shelf packing, tallest first: simple and good enough for the few dozen frames of a sheet.
bool pack(std::vector<Trimmed>& items, int maxWidth, int maxHeight, int& usedHeight) {
    std::vector<Trimmed*> order;
    for (Trimmed& item : items)
        order.push_back(&item);
    // Equal heights fall back to the name, so the layout doesn't depend on the order of the frames
    // in the source. With the tallest first, the first item of a shelf sets its height.
    std::stable_sort(order.begin(), order.end(), [](const Trimmed* a, const Trimmed* b) {
        if (a->height != b->height)
            return a->height > b->height;
        return a->frame->name < b->frame->name;
    });
    int x = kPadding, y = kPadding, shelfHeight = 0;
    for (Trimmed* item : order) {
        // Too wide even for an empty shelf, so starting a new one wouldn't help.
        if (item->width + 2 * kPadding > maxWidth)
            return false;
        // With maxWidth 20 and two frames 8 wide, the first lands at x 2 and the next would start
        // at 12; 12 + 8 + 2 is 22, so it opens a new shelf. If the first shelf is 10 high, that
        // one starts at y 2 + 10 + 2 = 14.
        if (x + item->width + kPadding > maxWidth) {
            x = kPadding;
            y += shelfHeight + kPadding;
            shelfHeight = 0;
        }
        item->x = x;
        item->y = y;
        x += item->width + kPadding;
        shelfHeight = std::max(shelfHeight, item->height);
    }
    // Positions are written into the items even when the result is too tall, so they are only
    // meaningful after a call that returned true.
    usedHeight = y + shelfHeight + kPadding;
    return usedHeight <= maxHeight;
}

std::string formatNumber(double value) {
    char text[32];
    // %g drops trailing zeros: 3.0 prints as "3" and -12.5 as "-12.5".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Enough for element text, the only place it is used; quotes would matter only inside attributes.
// Working character by character keeps the inserted ampersands from being escaped again.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Pages are as small as their frames allow (the renderer clamps, so any size works): every
// pixel of a page is decoded each time a screen loads it.
int roundUpToFour(int value) { return (value + 3) / 4 * 4; }

}  // namespace

void writeSheet(GroupContext& context, const std::string& sourcePath, const std::string& plistPath,
                const std::string& texturePath, std::vector<SheetFrame> frames, int maxWidth,
                int maxHeight) {
    // Names become keys of one plist dictionary, where a repeated key would make one of the frames
    // unreachable.
    std::set<std::string> names;
    for (const SheetFrame& frame : frames) {
        if (!names.insert(frame.name).second) {
            context.fail(sourcePath + ": frame name " + frame.name + " is used twice in " + plistPath);
            return;
        }
    }
    std::vector<Trimmed> items;
    for (const SheetFrame& frame : frames)
        items.push_back(trim(frame));
    // The page width that packs into the fewest pixels (each is decoded whenever a screen
    // loads the sheet), from the widest frame up to the limit; ties keep the narrower page.
    int widest = 0;
    for (const Trimmed& item : items)
        widest = std::max(widest, item.width + 2 * kPadding);
    // Stays at the limit when no candidate width fits, so the final pack() below decides, and
    // fails if the frames don't fit there either.
    int bestWidth = maxWidth;
    long long bestArea = -1;
    // Widths are tried in steps of 4: a widest frame of 37 pixels needs 41 with padding, so the
    // search starts at 44. The min() keeps the start within a limit that isn't a multiple of 4.
    for (int width = std::min(roundUpToFour(widest), maxWidth); width <= maxWidth; width += 4) {
        int height = 0;
        if (!pack(items, width, maxHeight, height))
            continue;
        int usedWidth = 0;
        // Shelves may end short of the candidate width, so the area is measured from the rightmost
        // frame edge.
        for (const Trimmed& item : items)
            usedWidth = std::max(usedWidth, item.x + item.width + kPadding);
        const long long area = static_cast<long long>(roundUpToFour(usedWidth)) * roundUpToFour(height);
        if (bestArea < 0 || area < bestArea) {
            bestArea = area;
            bestWidth = width;
        }
    }
    int usedHeight = 0;
    // Needed again because the search left the items at the positions of the last width tried, not
    // the best one.
    if (!pack(items, bestWidth, maxHeight, usedHeight)) {
        context.fail(sourcePath + ": the frames do not fit the page of " + std::to_string(maxWidth) +
                     " x " + std::to_string(maxHeight) + " pixels of " + plistPath);
        return;
    }
    int pageWidth = 0;
    for (const Trimmed& item : items)
        pageWidth = std::max(pageWidth, item.x + item.width + kPadding);
    // Rounding can pass a limit that isn't a multiple of 4: 1021 used pixels round to 1024, which
    // a limit of 1022 cuts back. The frames still fit, as pack() kept them inside the limit.
    pageWidth = std::min(roundUpToFour(pageWidth), maxWidth);
    const int pageHeight = std::min(roundUpToFour(usedHeight), maxHeight);

    Canvas page(pageWidth, pageHeight, 1.0, true);
    // Cairo requires a flush before its pixels are touched directly, and mark_dirty afterwards so
    // it notices the change.
    cairo_surface_flush(page.getSurface());
    unsigned char* target = cairo_image_surface_get_data(page.getSurface());
    const int stride = cairo_image_surface_get_stride(page.getSurface());
    for (const Trimmed& item : items) {
        for (int row = 0; row < item.height; ++row) {
            // Rows are copied one at a time because source and page differ in row length, and the
            // page's stride may include extra bytes. Skipping item.top rows and item.left pixels
            // leaves out the trimmed border.
            const unsigned char* from = item.frame->pixels.data() +
                (static_cast<size_t>(item.top + row) * item.frame->width + item.left) * 4;
            std::memcpy(target + static_cast<size_t>(item.y + row) * stride + item.x * 4, from,
                        static_cast<size_t>(item.width) * 4);
        }
    }
    cairo_surface_mark_dirty(page.getSurface());

    std::vector<const Trimmed*> byName;
    for (const Trimmed& item : items)
        byName.push_back(&item);
    // Sorted so that reordering frames in the source leaves the order of the plist entries
    // unchanged.
    std::sort(byName.begin(), byName.end(),
              [](const Trimmed* a, const Trimmed* b) { return a->frame->name < b->frame->name; });

    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "  <key>frames</key>\n  <dict>\n";
    for (const Trimmed* item : byName) {
        const SheetFrame& frame = *item->frame;
        // Distance from the centre of the original frame to the centre of the trimmed box, with y
        // pointing up. For a 100 x 50 frame whose box is 40 x 20 at left 10, top 0, x is 30 - 50 =
        // -20 and y is 25 - 10 = 15.
        const double offsetX = (item->left + item->width / 2.0) - frame.width / 2.0;
        const double offsetY = frame.height / 2.0 - (item->top + item->height / 2.0);
        plist += "    <key>" + xmlEscape(frame.name) + "</key>\n    <dict>\n";
        plist += "      <key>rect</key><string>{{" + std::to_string(item->x) + "," +
                 std::to_string(item->y) + "},{" + std::to_string(item->width) + "," +
                 std::to_string(item->height) + "}}</string>\n";
        plist += "      <key>offset</key><string>{" + formatNumber(offsetX) + "," +
                 formatNumber(offsetY) + "}</string>\n";
        plist += "      <key>originalSize</key><string>{" + std::to_string(frame.width) + "," +
                 std::to_string(frame.height) + "}</string>\n    </dict>\n";
    }
    // Only the bare file name is recorded: "ui/main.png" becomes "main.png".
    const std::string textureFile = std::filesystem::path(texturePath).filename().string();
    plist += "  </dict>\n  <key>texture</key>\n  <dict>\n    <key>file</key><string>" +
             xmlEscape(textureFile) + "</string>\n    <key>size</key><string>{" +
             std::to_string(pageWidth) + "," + std::to_string(pageHeight) +
             "}</string>\n  </dict>\n</dict>\n</plist>\n";

    // The texture goes first, so a failed write doesn't leave a new plist describing a page that
    // wasn't written.
    if (context.write(texturePath, page.encodePng()))
        context.write(plistPath, plist);
}

Group makeSheetGroup(const std::string& sourceDir, const std::string& sourcePath) {
    namespace fs = std::filesystem;
    // The path below "sheets" names both group and outputs: sheets/ui/main.json gives base
    // "ui/main", group "sheet ui/main" and file ui/main.plist.
    const fs::path relative = fs::relative(sourcePath, fs::path(sourceDir) / "sheets");
    const std::string base = relative.parent_path().empty()
                                 ? relative.stem().string()
                                 : (relative.parent_path() / relative.stem()).string();
    Group group;
    group.name = "sheet " + base;
    group.inputs = {sourcePath};
    // Captures copies, because the group runs after this function has returned.
    group.run = [sourcePath, base](GroupContext& context) {
        JsonSource source;
        if (!loadJson(sourcePath, source)) {
            context.fail(source.error);
            return;
        }
        const rapidjson::Value& root = source.document;
        if (!root.IsObject() || !root.HasMember("frames") || !root["frames"].IsArray()) {
            context.fail(sourcePath + ":1: a sheet is an object with a \"frames\" array");
            return;
        }
        const double scale = getNumber(root, "scale", kContentScale);
        // Upper limits in pixels, not the final size: writeSheet() shrinks the page to what the
        // frames need.
        int maxWidth = 1024, maxHeight = 1024;
        if (root.HasMember("page") && root["page"].IsArray() && root["page"].Size() == 2) {
            maxWidth = root["page"][0].GetInt();
            maxHeight = root["page"][1].GetInt();
        }
        // Done before any drawing, so a repeated name fails early. The count also selects the
        // occurrence to look up: on the second "star", seen is 2 and the message points at that
        // line.
        std::map<std::string, int> seen;  // name -> occurrences, to point at the repeated entry
        for (const rapidjson::Value& entry : root["frames"].GetArray()) {
            const std::string name = getString(entry, "name", "");
            if (++seen[name] > 1) {
                context.fail(sourcePath + ":" + std::to_string(lineOfText(source, name, seen[name])) +
                             ": frame name " + name + " is used twice in " + base + ".plist");
                return;
            }
        }
        std::vector<SheetFrame> frames;
        for (const rapidjson::Value& entry : root["frames"].GetArray()) {
            const std::string name = getString(entry, "name", "");
            const int line = lineOfText(source, name);
            if (name.empty()) {
                context.fail(sourcePath + ": a frame has no \"name\"");
                return;
            }
            std::string error;
            std::unique_ptr<Canvas> canvas = renderArt(entry, scale, error);
            if (!canvas) {
                context.fail(sourcePath + ":" + std::to_string(line) + ": frame " + name + ": " + error);
                return;
            }
            SheetFrame frame;
            frame.name = name;
            frame.width = canvas->getPixelWidth();
            frame.height = canvas->getPixelHeight();
            cairo_surface_flush(canvas->getSurface());
            const unsigned char* data = cairo_image_surface_get_data(canvas->getSurface());
            const int stride = cairo_image_surface_get_stride(canvas->getSurface());
            // Stored without row padding, width * 4 bytes per row, which is how trim() and
            // writeSheet() index it. The copy is needed because the canvas is destroyed at the end
            // of each iteration.
            frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height * 4);
            for (int row = 0; row < frame.height; ++row)
                std::memcpy(frame.pixels.data() + static_cast<size_t>(row) * frame.width * 4,
                            data + static_cast<size_t>(row) * stride, static_cast<size_t>(frame.width) * 4);
            frames.push_back(std::move(frame));
        }
        const std::string texture = getString(root, "texture", base + ".png");
        // The frames are moved into writeSheet(), which owns them while its trimmed items point at
        // them.
        writeSheet(context, sourcePath, base + ".plist", texture, std::move(frames), maxWidth, maxHeight);
    };
    return group;
}

}  // namespace contentgen
