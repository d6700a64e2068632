// The ad server's sample pictures: a full-screen poster of an invented app.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace contentgen {

namespace {

// A sky poster: bubbles, a big app tile with a star, the title and a few lines under it.
void adPoster(cairo_t* cr, const ArtArgs& a) {
    // The gradient runs straight down from the top edge to the bottom one, since only y differs
    // between its end points.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, a.height);
    cairo_pattern_add_color_stop_rgb(sky, 0, palette::kSkyLight.r, palette::kSkyLight.g, palette::kSkyLight.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, palette::kPurple.r, palette::kPurple.g, palette::kPurple.b);
    cairo_rectangle(cr, 0, 0, a.width, a.height);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    // The context holds its own reference to the pattern; this releases the one returned by the
    // create call.
    cairo_pattern_destroy(sky);
    drawBubbles(cr, a.width, a.height, 14, withAlpha(palette::kWhite, 0.35), 23);

    // Sized from the shorter side, so the tile fits portrait and landscape alike. A 400 x 800
    // poster gets a 180 tile at (110, 112), and the title's y is 112 + 180 + 80 = 372.
    const double tile = std::min(a.width, a.height) * 0.45;
    const double tileX = (a.width - tile) / 2, tileY = a.height * 0.14;
    drawPanel(cr, tileX, tileY, tile, tile, tile * 0.2, palette::kAction, palette::kActionOutline);
    drawStar(cr, a.width / 2, tileY + tile / 2, tile * 0.34, palette::kGold);

    const std::string title = getString(a.params, "title", "");
    double y = tileY + tile + a.height * 0.1;
    const double titleSize = fitTextSize(cr, title, a.height * 0.07, a.width * 0.9);
    drawText(cr, title, a.width / 2, y, titleSize, palette::kWhite, palette::kTextDark, 4);
    // Advances by the fitted size, so a title that had to shrink also draws the lines below it
    // closer.
    y += titleSize * 1.5;
    // "lines" is optional, and it is looked up only after HasMember because RapidJSON does not
    // allow indexing a missing member.
    if (a.params.HasMember("lines") && a.params["lines"].IsArray())
        for (const rapidjson::Value& line : a.params["lines"].GetArray()) {
            // Skipped before y moves, so an entry that is not text leaves no gap.
            if (!line.IsString())
                continue;
            const double size = fitTextSize(cr, line.GetString(), a.height * 0.045, a.width * 0.9);
            drawText(cr, line.GetString(), a.width / 2, y, size, palette::kGold, palette::kTextDark, 3);
            y += size * 1.4;
        }
}

}  // namespace

void registerAdsArt(ArtTable& table) { table["adPoster"] = adPoster; }

}  // namespace contentgen
