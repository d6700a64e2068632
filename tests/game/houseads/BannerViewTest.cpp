/*
 * Checks where the house banner sits, how it shares the screen with the host's own ad strip, and
 * how banner and full-screen ad deal with touches. The banner tests first open the treatment scene
 * and put the sample picture up as a preview, so no ad server takes part. Opened links are read
 * from the game's log, and the host's side from its recorded calls. Both grow during a test, so a
 * check takes the last call or compares counts from before and after a tap. A node placed behind
 * the scene's content tells whether a touch was swallowed on its way down.
 */
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/services/VyAdsFullScreenView.h"
#include "game/services/VyAdsView.h"
#include "tests/game/houseads/AdsFixture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace {

using namespace adstest;

constexpr const char* kLink = "market://details?id=com.example.petsalon";
constexpr const char* kSampleBanner = "AdServerSample/banners/banner_1.png";

// A node behind everything that counts the touches that reach it.
struct TouchWitness {
    int began = 0;
    engine::Node* node = nullptr;
    void attach() {
        node = engine::Node::create();
        // The low order puts the node behind its siblings, and the listener follows the scene
        // graph, so it hears a touch only after the nodes in front have let it pass.
        engine::Director::getInstance()->getRunningScene()->addChild(node, -100);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // The listener holds a pointer to this struct. The tests therefore remove the node before
        // the witness goes out of scope; otherwise a later touch would write to a dead object.
        listener->onTouchBegan = [this](engine::Touch*) {
            ++began;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
};

// Taps are given in world coordinates, while a button or picture inside a view has its position
// relative to its parent, so the middle of the content box is converted.
engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

class BannerView : public HouseAds {
protected:
    // The treatment scene of the first patient, with the sample picture as the house banner.
    void toTreatmentWithBanner() {
        game_.step(5.1);
        std::string why;
        ASSERT_TRUE(GameProbe::openDialog("UITeeth:1", &why)) << why;
        game_.step(0.5);
        // Needs the scene opened above, as the banner is attached to the current screen.
        ASSERT_TRUE(ads_->previewBanner(kSampleBanner, kLink));
    }
    VyAdsView* view() const { return ads_->getBannerView(); }
};

TEST_F(BannerView, ModesPlaceTheBannerCentreOnTwoWindowShapes) {
    toTreatmentWithBanner();
    engine::Director* director = engine::Director::getInstance();
    const engine::Size banner = view()->getBannerSize();
    EXPECT_NEAR(banner.width, 576, 1);  // 480 pixels at the content scale
    // The first height equals the design's, the second is a taller window. With the width fixed at
    // 640 the scale stays 1, so the visible height becomes 960 and then 1387.
    for (float frameHeight : {960.0f, 1387.0f}) {
        director->setFrameSize({640, frameHeight});
        director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
        const float w = 640, h = director->getVisibleSize().height;
        ASSERT_NEAR(h, frameHeight, 0.5f);
        const float bw = banner.width / 2, bh = banner.height / 2;
        // The entry at 0 is a filler that lets the mode serve as index. Coordinates start at the
        // bottom left: 1 is top centre, 2 bottom centre, 3 and 4 the top corners, 5 and 6 the
        // bottom ones. With a width of 576, bw is 288, so mode 3 has x 288 and mode 4 has x 352.
        const engine::Vec2 expected[] = {{}, {w / 2, h - bh}, {w / 2, bh}, {bw, h - bh}, {w - bw, h - bh}, {bw, bh}, {w - bw, bh}};
        for (int mode = 1; mode <= 6; ++mode) {
            ads_->setBannerViewPosMode(mode);
            EXPECT_NEAR(view()->getPosition().x, expected[mode].x, 0.5f) << mode << " at " << h;
            EXPECT_NEAR(view()->getPosition().y, expected[mode].y, 0.5f) << mode << " at " << h;
        }
        // A position given by hand switches to mode 0, in which placeByMode() must leave the
        // banner where it is.
        ads_->setBannerViewPos({10, 20});
        EXPECT_EQ(view()->getPosMode(), 0);
        view()->placeByMode();
        EXPECT_EQ(view()->getPosition(), engine::Vec2(10, 20));
    }
}

TEST_F(BannerView, RoutingFollowsTheRefreshAndThePositionMapsToModes) {
    toTreatmentWithBanner();  // the scene wants the banner at position 0
    GameApp* app = GameApp::getInstance();
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(game_.host().callsTo("showAdView").back().arguments, std::vector<std::string>{"0"});
    EXPECT_EQ(view()->getPosMode(), 2);

    app->onBannerRefresh(false);  // another type drawn: the host's strip
    EXPECT_FALSE(view()->isVisible());
    EXPECT_EQ(game_.host().callsTo("showAdView").back().arguments, std::vector<std::string>{"1"});
    app->setAdView(false, nullptr);
    EXPECT_EQ(game_.host().callsTo("showAdView").back().arguments, std::vector<std::string>{"0"});
    // Turned on again before the next refresh, because the banner shows only if the screen wants
    // an ad and the house type was drawn.
    app->setAdView(true, GameManager::getInstance()->getCurrentScreen());
    app->onBannerRefresh(true);
    EXPECT_TRUE(view()->isVisible());

    struct Case {
        int pos, mode;
    };
    // Position 1 means top centre, 2 bottom left and 0 bottom centre. The unknown 7 falls back to
    // bottom centre, yet the host still receives the number unchanged.
    for (const Case& c : {Case{1, 1}, Case{2, 5}, Case{0, 2}, Case{7, 2}}) {
        app->setAdPos(c.pos);
        EXPECT_EQ(view()->getPosMode(), c.mode) << c.pos;
        EXPECT_EQ(game_.host().callsTo("setAdViewPos").back().arguments, std::vector<std::string>{std::to_string(c.pos)});
    }
}

TEST_F(BannerView, ATapOpensTheLinkAndStillReachesTheScreenAlsoAfterTwoSwitches) {
    toTreatmentWithBanner();
    // The first round tests the banner as set up, the other two after it has been through one and
    // two screen switches.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(view()->getParent(), GameManager::getInstance()->getCurrentScreen());
        ASSERT_NE(view()->getBannerSprite(), nullptr);
        EXPECT_EQ(view()->getPosMode(), 2);
        TouchWitness witness;
        witness.attach();
        // Earlier rounds have logged the same link, so the tap is judged by the increase and not
        // by the total.
        const std::size_t opened = game_.log().linesContaining(std::string("openURL: ") + kLink).size();
        game_.tapAt(view()->getPosition());
        EXPECT_EQ(game_.log().linesContaining(std::string("openURL: ") + kLink).size(), opened + 1);
        // The banner reacts without swallowing the touch, so whatever lies beneath it still hears
        // the tap.
        EXPECT_EQ(witness.began, 1);
        witness.node->removeFromParent();
        // Away and back: the screen that held the banner is cleaned up with it.
        GameManager::getInstance()->execute(ExecuteType_SelRole, nullptr);
        game_.step(0.2);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        game_.step(0.5);
    }
}

// A plain picture of the given size in the writable directory.
std::string writePicture(const gametest::HeadlessGame& game, const std::string& name, int wide, int high) {
    // RGBA32 names the byte order in memory, so the picture comes out the same on machines of
    // either endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, wide, high, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 120, 40, 255));
    const std::string path = game.dataDir() + "/" + name;
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

TEST_F(BannerView, FullScreenNeedsAShorterSideOfAtLeastFourTenths) {
    game_.step(5.1);
    // Both pictures have a long side of 1000. A short side of 390 gives 0.39 and is refused, while
    // 400 gives exactly 0.4 and passes, so the limit itself is allowed.
    EXPECT_EQ(VyAdsFullScreenView::create(writePicture(game_, "a.png", 390, 1000), kLink), nullptr);
    EXPECT_TRUE(game_.log().contains("too narrow to show"));
    EXPECT_FALSE(game_.dialogUp("VyAdsFullScreenView"));
    // At the content scale 1000 pixels become about 1200 units, and 640 / 1200 gives a fit of
    // about 0.53.
    VyAdsFullScreenView* view = VyAdsFullScreenView::create(writePicture(game_, "b.png", 1000, 400), kLink);
    ASSERT_NE(view, nullptr);
    // Wider than the window: fitted by the width.
    EXPECT_NEAR(view->getFitScale(), 640.0f / (1000 / 0.83333f), 0.01f);
}

TEST_F(BannerView, FullScreenTakesEveryTouchAndLeavesByItsFourWays) {
    game_.step(5.1);
    const std::string picture = writePicture(game_, "full.png", 800, 400);
    enum Way { Back, CloseButton, TimeOut, ImageTap };
    for (Way way : {Back, CloseButton, TimeOut, ImageTap}) {
        SCOPED_TRACE(way);
        TouchWitness witness;
        witness.attach();
        // Each way closes the ad, so every round needs a view of its own.
        VyAdsFullScreenView* view = VyAdsFullScreenView::create(picture, kLink);
        ASSERT_NE(view, nullptr);
        engine::Director::getInstance()->getRunningScene()->addChild(view, 9999);
        game_.step(0.3);
        game_.tapAt({5, 5});  // the veil, outside the picture: nothing beneath hears it
        EXPECT_EQ(witness.began, 0);
        ASSERT_TRUE(game_.dialogUp("VyAdsFullScreenView"));
        const std::size_t opened = game_.log().linesContaining(std::string("openURL: ") + kLink).size();
        switch (way) {
        case Back: game_.back(); break;
        case CloseButton: game_.tapAt(worldCentre(view->getCloseButton())); break;
        // The 0.3 seconds stepped earlier count too, so the ad's time is surely over after this.
        case TimeOut: game_.step(VyAdsFullScreenView::kShowSeconds); break;
        case ImageTap: game_.tapAt(worldCentre(view->getImage())); break;
        }
        game_.step(0.3);
        EXPECT_FALSE(game_.dialogUp("VyAdsFullScreenView"));
        // The comparison adds 1 for a tap on the picture and 0 otherwise: the other three ways
        // must close the ad without opening the link.
        EXPECT_EQ(game_.log().linesContaining(std::string("openURL: ") + kLink).size(), opened + (way == ImageTap));
        EXPECT_EQ(GameManager::getInstance()->getCurrentScreen()->getClassName(), "UIHead");  // the back key stopped at the ad
        witness.node->removeFromParent();
    }
}

}  // namespace
