/*
 * Feeds hand-built SDL events into InputMapper and checks what reaches listeners on the engine's
 * dispatcher. The fixture's listeners append a short text per touch or key to one shared list, so
 * each test compares the whole sequence, and missing, extra or misordered events all fail. Tilts
 * are kept in a separate list, and the mapper's return value tells whether the program should go
 * on. The parameterized half fixes the phone shape for windows of several proportions, checks the
 * resulting viewport, then clicks once through a fresh mapper to see where the touch lands.
 */
#include "desktop/InputMapper.h"
#include "desktop/Viewport.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "tests/support/HeadlessEngine.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Director;

// A 320 x 480 window (half the design size) with listeners that write down what arrives.
class InputMapperTest : public testing::Test {
protected:
    void SetUp() override {
        engine::EventDispatcher& events = *Director::getInstance()->getEventDispatcher();
        auto* touches = engine::EventListenerTouchOneByOne::create();
        // record() returns nothing, so the comma operator supplies the true that this callback
        // must return.
        touches->onTouchBegan = [this](engine::Touch* t) { return record("began", t), true; };
        touches->onTouchMoved = [this](engine::Touch* t) { record("moved", t); };
        touches->onTouchEnded = [this](engine::Touch* t) { record("ended", t); };
        touches->onTouchCancelled = [this](engine::Touch* t) { record("cancelled", t); };
        events.addEventListenerWithFixedPriority(touches, 1);
        auto* keys = engine::EventListenerKeyboard::create();
        // Keys other than Back are written as "?", so one that slips through breaks the comparison
        // instead of passing unnoticed.
        keys->onKeyPressed = [this](engine::KeyCode k) { seen.push_back(k == engine::KeyCode::Back ? "back down" : "?"); };
        keys->onKeyReleased = [this](engine::KeyCode k) { seen.push_back(k == engine::KeyCode::Back ? "back up" : "?"); };
        events.addEventListenerWithFixedPriority(keys, 1);
        events.addEventListenerWithFixedPriority(
            engine::EventListenerAcceleration::create([this](const engine::Acceleration& a) { tilts.push_back(a); }), 1);
    }
    void record(const char* phase, engine::Touch* touch) {
        // Coordinates are cut to whole numbers, which keeps the expected strings exact; the clicks
        // in these tests land on whole design points.
        seen.push_back(std::string(phase) + " " + std::to_string(int(touch->getLocation().x)) + "," +
                       std::to_string(int(touch->getLocation().y)));
    }
    bool send(SDL_Event event) { return input.handle(event, window); }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union, so only the member that belongs to the type may be filled. The
        // motion's button state stays zero even in the middle of a drag, so the mapper has to
        // remember the press by itself.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x, event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT, event.button.x = x, event.button.y = y;
        }
        return event;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.repeat = repeat;
        return event;
    }

    // Declared before the mapper, so it is constructed first and destroyed last. Its size must
    // match `window` below, since the expected points rest on both being 320 x 480.
    enginetest::HeadlessEngine engine{{320, 480}};
    desktop::InputMapper input{*Director::getInstance()};
    engine::Size window{320, 480};
    std::vector<std::string> seen;
    std::vector<engine::Acceleration> tilts;
};

// Pixels count down from the top and design points up from the bottom, at two points per pixel
// here: a press at (100, 480) is on the bottom edge and gives (200, 0), while a release at (320,
// 0) gives (640, 960).
TEST_F(InputMapperTest, MouseIsOneFingerInDesignPoints) {
    send(mouse(SDL_MOUSEMOTION, 10, 10));  // no button: no touch
    send(mouse(SDL_MOUSEBUTTONDOWN, 100, 480));
    send(mouse(SDL_MOUSEMOTION, 160, 240));
    send(mouse(SDL_MOUSEBUTTONUP, 320, 0));
    EXPECT_EQ(seen, (std::vector<std::string>{"began 200,0", "moved 320,480", "ended 640,960"}));

    seen.clear();
    send(mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
    // Losing the focus ends a held touch as cancelled. The later button release must then add
    // nothing, or the game would see a second end for one touch.
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(focusLost);
    send(mouse(SDL_MOUSEBUTTONUP, 0, 0));  // the touch is already over
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0,960", "cancelled 0,960"}));
}

TEST_F(InputMapperTest, EscapeAndBackspaceAreTheBackKey) {
    send(key(SDL_KEYDOWN, SDLK_ESCAPE));
    send(key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // auto-repeat is not a second press
    send(key(SDL_KEYUP, SDLK_ESCAPE));
    send(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    send(key(SDL_KEYUP, SDLK_BACKSPACE));
    EXPECT_EQ(seen, (std::vector<std::string>{"back down", "back up", "back down", "back up"}));
}

TEST_F(InputMapperTest, F2ShowsTheFullScreenAdOncePerPress) {
    int shown = 0;
    // The callback takes the place of a key event: it runs on the first key down, and neither the
    // auto-repeat nor the release runs it again.
    input.setFullScreenAdKey([&shown] { ++shown; });
    send(key(SDL_KEYDOWN, SDLK_F2));
    send(key(SDL_KEYDOWN, SDLK_F2, true));
    send(key(SDL_KEYUP, SDLK_F2));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(seen.empty());  // not a key the game hears
}

// Five calls give three tilts: none before a key is held, one for each of the two calls while it
// is down, one level reading after the release, then silence.
TEST_F(InputMapperTest, ArrowKeysTiltWhileHeldThenLevelOnce) {
    input.sendTilt(0);
    EXPECT_TRUE(tilts.empty());
    send(key(SDL_KEYDOWN, SDLK_RIGHT));
    input.sendTilt(1);
    input.sendTilt(2);
    send(key(SDL_KEYUP, SDLK_RIGHT));
    input.sendTilt(3);
    input.sendTilt(4);
    ASSERT_EQ(tilts.size(), 3u);
    EXPECT_GT(tilts[0].x, 0);
    EXPECT_EQ(tilts[0].y, 0);
    EXPECT_LT(tilts[0].z, 0);
    EXPECT_EQ(tilts[2].x, 0);
}

// A false result from handle() means stop running. Closing the window and SDL_QUIT both give it,
// while an ordinary key, even one without a binding, gives true.
TEST_F(InputMapperTest, ClosingTheWindowQuits) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(send(close));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(send(quit));
    EXPECT_TRUE(send(key(SDL_KEYDOWN, SDLK_a)));
}

}  // namespace

namespace {

// A window of any shape: where the game is shown in it, how tall the visible design is, and
// where a click lands (x, y in window pixels from the top-left; a click on a bar reaches
// nothing).
struct ViewportCase {
    const char* name;
    engine::Size window;
    engine::Rect area;  // pixels, origin bottom-left
    // In design points, where the width is fixed at 640: 640 x area height / area width, so 1536 x
    // 2048 pixels give 853.333.
    float visibleHeight;
    engine::Vec2 click;
    bool reaches;
    engine::Vec2 design;
};

// The shape is kept between 3:4 and 9:19.5. A 1280 x 720 window is too wide, so the area is 720 x
// 3/4 = 540 pixels wide with bars of (1280 - 540) / 2 = 370; a click at x 640 gives (640 - 370) x
// 640 / 540 = 320. A 600 x 1600 window is too tall, so the area is 600 x 19.5 / 9 = 1300 high with
// bars of 150. The corner clicks show that the outer edges still count as inside.
const ViewportCase kViewportCases[] = {
    {"DesignShape", {640, 960}, {0, 0, 640, 960}, 960, {320, 480}, true, {320, 480}},
    {"Tablet3To4", {1536, 2048}, {0, 0, 1536, 2048}, 853.333f, {0, 2048}, true, {0, 0}},
    {"TallPhone9To19", {1080, 2340}, {0, 0, 1080, 2340}, 1386.667f, {1080, 0}, true, {640, 1386.667f}},
    {"LandscapeGetsSideBars", {1280, 720}, {370, 0, 540, 720}, 853.333f, {640, 360}, true, {320, 426.667f}},
    {"LandscapeBarIsNoTouch", {1280, 720}, {370, 0, 540, 720}, 853.333f, {100, 360}, false, {}},
    {"TallerThanAnyPhoneGetsTopAndBottomBars", {600, 1600}, {0, 150, 600, 1300}, 1386.667f, {300, 800}, true,
     {320, 693.333f}},
    {"TinyWindowShowsAllOfItSmall", {200, 200}, {25, 0, 150, 200}, 853.333f, {100, 100}, true, {320, 426.667f}},
};

class DesktopViewport : public testing::TestWithParam<ViewportCase> {};

// The shape has to be fixed before the viewport is read and before the click is mapped, because
// both depend on it.
TEST_P(DesktopViewport, ShowsThePhoneShapeAndMapsTouchesIntoIt) {
    const ViewportCase& c = GetParam();
    enginetest::HeadlessEngine engine{c.window};
    Director& director = *Director::getInstance();
    desktop::fixPhoneShape(director);
    const engine::Rect area = director.getViewportRect();
    EXPECT_EQ(area, c.area) << area.origin.x << "," << area.origin.y << " " << area.size.width << "x" << area.size.height;
    EXPECT_FLOAT_EQ(director.getVisibleSize().width, 640);
    EXPECT_NEAR(director.getVisibleSize().height, c.visibleHeight, 0.01f);

    std::vector<engine::Vec2> touches;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&touches](engine::Touch* t) { return touches.push_back(t->getLocation()), true; };
    director.getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    desktop::InputMapper input{director};
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = static_cast<int>(c.click.x);
    down.button.y = static_cast<int>(c.click.y);
    input.handle(down, c.window);
    // A click on a bar must not start a touch at all, rather than start one clamped to the edge.
    ASSERT_EQ(touches.size(), c.reaches ? 1u : 0u);
    if (c.reaches) {
        EXPECT_NEAR(touches[0].x, c.design.x, 0.01f);
        EXPECT_NEAR(touches[0].y, c.design.y, 0.01f);
    }

    // Resized to another shape: the game keeps its shape (and its visible size) in new bars.
    director.setFrameSize({c.window.height, c.window.width});
    // Width and height were swapped, but the shape chosen at the start holds. The 1280 x 720 case
    // becomes 720 x 1280, which would fit without bars at a visible height of about 1138, yet
    // 853.333 is still expected.
    EXPECT_NEAR(director.getVisibleSize().height, c.visibleHeight, 0.5f);
    // The swap makes the old height the new width, so the right edge is held against
    // c.window.height and the top edge against c.window.width.
    EXPECT_LE(director.getViewportRect().getMaxX(), c.window.height);
    EXPECT_LE(director.getViewportRect().getMaxY(), c.window.width);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Desktop, DesktopViewport, testing::ValuesIn(kViewportCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
