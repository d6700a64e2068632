// Every screen of the gallery list, at the shortest, the design and the tallest phone shape and
// in both languages: each widget that takes touches lies on the screen and is the one a touch
// at its centre reaches, unless a dialog is up over it on purpose (a newer layer, or a panel
// that covers the whole screen to keep touches from what lies below).
#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"
#include "game/app/LayerManager.h"
#include "game/play/GalleryList.h"
#include "game/play/GameProbe.h"
#include "game/play/ScriptRunner.h"
#include "game/ui/BaseLayer.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace {

using gametest::GameOptions;
using gametest::HeadlessGame;

struct Shape {
    const char* name;
    float height;  // visible height at the fixed 640-point width
};
const Shape kShapes[] = {{"640x853", 853}, {"640x960", 960}, {"640x1387", 1387}};
const char* const kLanguages[] = {"en", "zh"};

constexpr double kLongestEntry = 120;  // game seconds; far beyond any entry
constexpr float kSlack = 2;            // points a widget may reach past the edge (outlines, rounding)

const std::vector<GalleryEntry>& entries() {
    static const std::vector<GalleryEntry> list = [] {
        std::vector<GalleryEntry> read;
        std::string error;
        if (!readGalleryFile(DENTIST_GALLERY_LIST, read, &error))
            ADD_FAILURE() << DENTIST_GALLERY_LIST << ": " << error;
        return read;
    }();
    return list;
}

struct ReachCase {
    std::size_t entry;
    Shape shape;
    const char* language;
};

std::vector<ReachCase> allCases() {
    std::vector<ReachCase> cases;
    for (std::size_t entry = 0; entry < entries().size(); ++entry)
        for (const Shape& shape : kShapes)
            for (const char* language : kLanguages)
                cases.push_back({entry, shape, language});
    return cases;
}

// The listed layer a node belongs to, as its place in the list (newer is larger); nodes
// outside every layer (the scene's overlays) count as newest.
int layerOf(const engine::Node* node) {
    const auto& layers = LayerManager::getInstance()->getLayerList();
    for (; node; node = node->getParent()) {
        if (const auto* layer = dynamic_cast<const BaseLayer*>(node)) {
            for (std::size_t i = 0; i < layers.size(); ++i)
                if (layers.at(i) == layer)
                    return static_cast<int>(i);
            return -1;  // a layer not (or no longer) listed is on its way out
        }
    }
    return INT_MAX;
}

bool isInside(const engine::Node* inner, const engine::Node* outer) {
    for (; inner; inner = inner->getParent())
        if (inner == outer)
            return true;
    return false;
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({size.width, size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Whether `outer` holds all of `inner`.
bool holds(const engine::Rect& outer, const engine::Rect& inner) {
    return outer.getMinX() <= inner.getMinX() + kSlack && outer.getMaxX() >= inner.getMaxX() - kSlack &&
           outer.getMinY() <= inner.getMinY() + kSlack && outer.getMaxY() >= inner.getMaxY() - kSlack;
}

bool covers(const engine::Rect& box, const engine::Rect& screen) { return holds(box, screen); }

std::string describe(const engine::Rect& box) {
    std::ostringstream out;
    out << "(" << box.origin.x << ", " << box.origin.y << ") " << box.size.width << " x " << box.size.height;
    return out.str();
}

// One line per widget that a player could not reach as the screen means it.
std::vector<std::string> unreachable(float height) {
    const engine::Rect screen(0, 0, 640, height);
    const std::vector<engine::Widget*> widgets = GameProbe::touchableWidgets();
    std::vector<std::string> problems;
    for (engine::Widget* widget : widgets) {
        const engine::Rect box = worldBox(widget);
        if (box.size.width <= 0 || box.size.height <= 0)
            continue;
        const std::string name = widget->getName().empty() ? std::string("(unnamed)") : widget->getName();
        if (box.getMaxX() <= 0 || box.getMinX() >= screen.getMaxX())
            continue;  // on another page of a strip that slides sideways (the prop bar's)
        if (covers(box, screen))
            continue;  // a dialog's backdrop: it only keeps touches from what lies below
        // A backdrop larger than the screen may overhang it; anything smaller stays on it.
        const bool outside = (box.size.width < screen.size.width &&
                              (box.getMinX() < -kSlack || box.getMaxX() > screen.getMaxX() + kSlack)) ||
                             (box.size.height < screen.size.height &&
                              (box.getMinY() < -kSlack || box.getMaxY() > screen.getMaxY() + kSlack));
        const engine::Vec2 centre = GameProbe::centreOf(widget);
        if (outside || !screen.containsPoint(centre)) {
            problems.push_back(name + " at " + describe(box) + " is not all on the screen");
            continue;
        }
        engine::Widget* front = nullptr;
        for (engine::Widget* candidate : widgets)
            if (candidate->hitTest(centre)) {
                front = candidate;
                break;
            }
        if (!front || front == widget || isInside(front, widget))
            continue;
        if (layerOf(front) > layerOf(widget) || covers(worldBox(front), screen))
            continue;  // a dialog or overlay is up over it
        if (dynamic_cast<engine::Layout*>(widget) && holds(box, worldBox(front)))
            continue;  // a panel under its own buttons, keeping stray touches from what lies below
        problems.push_back(name + " at " + describe(box) + " is covered at its centre by " +
                           (front->getName().empty() ? std::string("(unnamed)") : front->getName()));
    }
    return problems;
}

void PrintTo(const ReachCase& c, std::ostream* out) {
    *out << entries()[c.entry].name << " at " << c.shape.name << " in " << c.language;
}

class TouchReach : public testing::TestWithParam<ReachCase> {};

TEST_P(TouchReach, EveryTouchTargetIsOnTheScreenAndUncovered) {
    const ReachCase& c = GetParam();
    const GalleryEntry& entry = entries()[c.entry];
    GameOptions options;
    options.language = c.language;
    options.seed = 7;  // as the gallery plays it
    options.frame = {640, c.shape.height};
    // What the desktop program's host offers by default, so every optional screen is there.
    options.online = {{"OnLine_FreeGems", "true"}, {"OnLine_Activity", "SpringSmile"}, {"OnLine_Video", "0"},
                      {"OnLine_RateUs", "true"},   {"OnLine_Sign", "true"}};
    HeadlessGame game(options);
    ASSERT_NEAR(engine::Director::getInstance()->getVisibleSize().height, c.shape.height, 0.01f);

    // As the desktop program's host does: an interstitial covers the game until a touch
    // closes it, and a tap by name under it fails.
    std::size_t closedInterstitials = 0;
    const auto interstitialUp = [&game, &closedInterstitials] {
        return game.host().callsTo("showInterstitial").size() > closedInterstitials;
    };
    auto* cover = engine::EventListenerTouchOneByOne::create();
    cover->setSwallowTouches(true);
    cover->onTouchBegan = [interstitialUp](engine::Touch*) { return interstitialUp(); };
    cover->onTouchEnded = [&closedInterstitials](engine::Touch*) { ++closedInterstitials; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(cover, -1000000);
    GameProbe::setHostCover([interstitialUp] { return interstitialUp() ? std::string("the interstitial") : std::string(); });
    struct Uncover {
        ~Uncover() { GameProbe::setHostCover(nullptr); }
    } uncover;

    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.load(entry.script(), &error)) << entry.explain(error);
    const double start = engine::Director::getInstance()->getGameTime();
    while (runner.advance() && engine::Director::getInstance()->getGameTime() - start < kLongestEntry)
        game.frames(1);
    ASSERT_FALSE(runner.failed()) << entry.explain(runner.failure());
    ASSERT_TRUE(runner.finished()) << entry.name << " did not finish in " << kLongestEntry << " s";
    game.frames(1);

    for (const std::string& problem : unreachable(c.shape.height))
        ADD_FAILURE() << entry.name << " at " << c.shape.name << " (" << c.language << "): " << problem;
}

INSTANTIATE_TEST_SUITE_P(Gallery, TouchReach, testing::ValuesIn(allCases()), [](const auto& info) {
    std::string name = entries()[info.param.entry].name + "_" + info.param.shape.name + "_" + info.param.language;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

}  // namespace
