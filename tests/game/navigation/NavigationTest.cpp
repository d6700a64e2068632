/*
 * Drives a whole game without a window and checks how the back key, broadcast notifications and
 * screen switches reach the layers that are up. Probe layers are hung under the current screen and
 * write each event they get to a shared journal, which the fixture points at its own list before a
 * test and clears afterwards. The tests act through the manager or the headless game, then compare
 * the journal's exact order with what is still listed. A fresh game begins on the logo screen, so
 * a test that needs the menu has to step past the logo first.
 */
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/app/LayerManager.h"
#include "game/services/VideoAdBase.h"
#include "game/ui/BaseLayer.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::HeadlessGame;

// Points into the running fixture and is null outside a test body, so a probe must not be notified
// before SetUp or after TearDown.
std::vector<std::string>* journal = nullptr;  // what the probe layers heard, in order

// A dialog that writes down what reaches it.
class ProbeLayer : public BaseLayer {
public:
    static ProbeLayer* create(const char* label) {
        ProbeLayer* layer = createLayer<ProbeLayer>(nullptr);
        layer->label_ = label;
        return layer;
    }
    void onNotify(unsigned code, void*) override {
        journal->push_back(label_ + " notify " + std::to_string(code));
        // Runs after the entry is written, so the journal shows the event even if the hook removes
        // layers.
        if (onNotifyDo)
            onNotifyDo();
    }
    void backKeyPressed() override { journal->push_back(label_ + " back"); }
    std::function<void()> onNotifyDo;

protected:
    ProbeLayer() = default;
    friend class BaseLayer;

private:
    std::string label_;
};

class Navigation : public testing::Test {
protected:
    void SetUp() override { journal = &heard_; }
    void TearDown() override { journal = nullptr; }

    BaseLayer* screen() const { return GameManager::getInstance()->getCurrentScreen(); }

    HeadlessGame game_;
    std::vector<std::string> heard_;
};

TEST_F(Navigation, BackKeyGoesToTheNewestLayerOnly) {
    // Long enough for the logo to hand over to the menu, which the next check confirms before
    // layers are added.
    game_.step(5.1);
    ASSERT_EQ(game_.screen(), "UIHead");
    ProbeLayer* older = ProbeLayer::create("older");
    ProbeLayer* newer = ProbeLayer::create("newer");
    screen()->addChild(older);
    screen()->addChild(newer);

    game_.back();
    EXPECT_EQ(heard_, std::vector<std::string>{"newer back"});
    EXPECT_FALSE(game_.dialogUp("UIExit"));  // the menu did not hear it

    newer->removeFromParent();  // leaves the list through its clean-up
    game_.back();
    EXPECT_EQ(heard_, (std::vector<std::string>{"newer back", "older back"}));
}

TEST_F(Navigation, BackKeyWithNoLayerDoesNothing) {
    // The logo goes too, which is why the layer list must be empty and no screen may follow later.
    GameManager::getInstance()->removeAllChildrenWithCleanup(true);
    ASSERT_TRUE(LayerManager::getInstance()->getLayerList().empty());
    game_.back();
    game_.step(6);  // the logo's timer went with it
    EXPECT_EQ(game_.screen(), "");
}

TEST_F(Navigation, BroadcastReachesEveryLayerOldestFirstEvenOnesRemovedOnTheWay) {
    ProbeLayer* a = ProbeLayer::create("a");
    ProbeLayer* b = ProbeLayer::create("b");
    ProbeLayer* c = ProbeLayer::create("c");
    for (ProbeLayer* layer : {a, b, c})
        screen()->addChild(layer);
    // The first layer to hear the broadcast removes the last one while the broadcast is still
    // under way. The journal must still show c, yet c must be gone from the list afterwards.
    a->onNotifyDo = [c] { c->removeFromParent(); };

    // 0x10001 is 65536 + 1, which the probes write in decimal as 65537.
    GameManager::getInstance()->sendNotify(0x10001, nullptr);
    EXPECT_EQ(heard_, (std::vector<std::string>{"a notify 65537", "b notify 65537", "c notify 65537"}));
    EXPECT_EQ(game_.screen(), "UILogo");  // the logo ignores it and stays
    EXPECT_EQ(LayerManager::getInstance()->getLayerList().size(), 3u);  // logo, a, b
}

TEST_F(Navigation, SwitchingTwiceLeavesOneScreenAndNoStaleLayers) {
    screen()->addChild(ProbeLayer::create("dialog of the logo"));
    // Two switches with no frame stepped in between: the first must already take the logo's dialog
    // with it, or the dialog would hear the notification below.
    GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
    GameManager::getInstance()->execute(ExecuteType_Logo, nullptr);

    EXPECT_EQ(GameManager::getInstance()->getChildrenCount(), 1u);
    EXPECT_EQ(GameProbe::listedLayers(), std::vector<std::string>{"UILogo"});
    GameManager::getInstance()->sendNotify(1, nullptr);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(Navigation, UnknownScreenTypeLeavesTheRootEmpty) {
    GameManager::getInstance()->execute(static_cast<ExecuteType>(7), nullptr);
    EXPECT_EQ(GameManager::getInstance()->getChildrenCount(), 0u);
    EXPECT_TRUE(LayerManager::getInstance()->getLayerList().empty());
    EXPECT_EQ(game_.screen(), "");
    EXPECT_TRUE(game_.log().contains("GameManager: no screen of type 7"));
}

}  // namespace
