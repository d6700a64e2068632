/*
 * Shows promoted apps as rows in a panel that flies in and out, and pays a reward when an
 * installed app's button is tapped. onCreate loads the layout and tries a first row;
 * createInAnimate must follow, since the frame starts at scale 0. After landing, a repeating
 * action on the row template calls initItem, which passes listable records to buildRow until they
 * run out and the template is removed. An app's English name ties it together: it names the row,
 * keys the icon texture and the paid mark, and leads collect back to the record.
 */
#include "game/services/UIPromote.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/GameApp.h"
#include "game/data/PublicData.h"
#include "game/data/TRUserData.h"
#include "game/services/PromoteIcon.h"
#include "game/sidescreens/UIReward.h"
#include "game/text/LocaLanguage.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kRowTemplate = "Panel_Item";

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// An image widget shows the frame at the frame's size.
void showFrame(engine::Node* node, const std::string& frame) {
    if (auto* image = dynamic_cast<engine::ImageView*>(node)) {
        image->ignoreContentAdaptWithSize(true);
        image->loadTexture(frame, engine::ImageKind::Frame);
    }
}

engine::Node* childNamed(engine::Node* parent, const std::string& name) {
    std::vector<engine::Node*> found;
    BaseNode::searchAllChidren(found, parent, name.c_str());
    return found.empty() ? nullptr : found.front();
}

// Positions pass between nodes as world points; this gives the local coordinates that setPosition
// and MoveTo expect. A node without a parent gets the point unchanged.
engine::Vec2 inParent(const engine::Node* node, const engine::Vec2& world) {
    return node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

}  // namespace

void UIPromote::onCreate(void*) { initLayer(); }

void UIPromote::initLayer() {
    next_ = 0;
    rows_ = 0;
    callback_ = nullptr;
    root_ = LoadUIFile("UIpromote.csb");
    if (!root_)
        return;
    addChild(root_);
    if (auto* list = dynamic_cast<engine::ListView*>(root_->findWithByName("List_View")))
        list->setItemsMargin(8);
    if (engine::Node* dim = root_->findWithByName("Panel_Parent")) {
        // Without this the panel's opacity of 0 would carry over to its children and hide them
        // too.
        dim->setCascadeOpacityEnabled(false);
        dim->setOpacity(0);
    }
    if (engine::Node* frame = root_->findWithByName("Img_Kuang"))
        frame->setScale(0);
    suffix_ = LocaLanguage::getInstance()->getLanguageType() == "Chinese" ? "cn" : "en";
    showFrame(root_->findWithByName("Img_Title"), "free_bt_" + suffix_ + ".png");
    showFrame(root_->findWithByName("Img_Notice"), "tips_" + suffix_ + ".png");
    // A row is tried before the flight, so the panel arrives with one when an app qualifies.
    // suffix_ must be set by now, because buildRow puts it into frame names.
    initItem();
    GameApp::getInstance()->trackEvent("TrackEvent_MoreGame");
}

void UIPromote::createInAnimate(const engine::Vec2& position, std::function<void()> callback) {
    launch_ = position;
    // Stored before the check for a frame, so closing the panel still reports back when there was
    // nothing to fly in.
    callback_ = std::move(callback);
    engine::Node* frame = root_ ? root_->findWithByName("Img_Kuang") : nullptr;
    if (!frame)
        return;
    flyingIn_ = true;
    // The resting place must be read before the frame is moved to the launch point, or the frame
    // would fly to where it already is.
    const engine::Vec2 target = frame->getParent() ? frame->getParent()->convertToWorldSpace(frame->getPosition())
                                                   : frame->getPosition();
    frame->setPosition(inParent(frame, launch_));
    frame->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::EaseExponentialIn::create(engine::ScaleTo::create(kFlySeconds, 1)),
                              engine::EaseExponentialIn::create(engine::MoveTo::create(kFlySeconds, inParent(frame, target)))),
        NodeHelper::createReboundAnimate(), engine::CallFunc::create([this] {
            // From here on collect accepts taps; it ignores them while the panel is still moving.
            flyingIn_ = false;
            initItem();
            addRowsOneByOne();
        })));
    if (engine::Node* dim = root_->findWithByName("Panel_Parent"))
        dim->runAction(engine::EaseExponentialIn::create(engine::FadeTo::create(kFlySeconds, kDimmed)));
}

// Forever on the template: wait (rows shown now x 0.05 s), add a row. Removing the template
// when the list is done ends it.
void UIPromote::addRowsOneByOne() {
    engine::Node* rowTemplate = root_ ? root_->findWithByName(kRowTemplate) : nullptr;
    if (!rowTemplate)
        return;
    // Worked out once and kept for every repeat: with two rows shown, each further step comes
    // after 0.1 s.
    const float delay = static_cast<float>(rows_) * 0.05f;
    rowTemplate->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this] { initItem(); }))));
}

bool UIPromote::isListed(const GamePublicData& app) const {
    const std::string id = lowerCased(app.android);
    if (id.empty() || id == "null" || id == lowerCased(GameApp::getInstance()->getTargetPlatformString()))
        return false;
    // collect sets this mark when it pays, so a paid app gets no row in a later panel.
    if (TRUserData::getAppInstallStutas(app.name_en, false))
        return false;
    if (app.name_en.empty()) {
        engine::log("UIPromote: an app without an English name gets no row");
        return false;
    }
    engine::Node* list = root_->findWithByName("List_View");
    // Works because buildRow names each row after its app; two rows of one name would also share
    // the icon texture and the paid mark.
    if (list && list->getChildByName(app.name_en)) {
        engine::log("UIPromote: %s is listed twice; one row", app.name_en.c_str());
        return false;
    }
    return true;
}

// Adds at most one row per call. next_ moves past rejected records too, so none is considered
// twice: of three records with the second already paid, the first call builds the first, the
// second call builds the third and the third call removes the template.
void UIPromote::initItem() {
    if (!root_)
        return;
    const std::vector<GamePublicData>& apps = PublicData::getInstance()->getData();
    while (next_ < apps.size()) {
        const GamePublicData app = apps[next_++];
        if (!isListed(app))
            continue;
        buildRow(app);
        return;
    }
    if (engine::Node* rowTemplate = root_->findWithByName(kRowTemplate))
        rowTemplate->removeFromParentAndCleanup(true);  // also ends the row-adding action
}

void UIPromote::buildRow(const GamePublicData& app) {
    auto* rowTemplate = dynamic_cast<engine::Widget*>(root_->findWithByName(kRowTemplate));
    auto* list = dynamic_cast<engine::ListView*>(root_->findWithByName("List_View"));
    if (!rowTemplate || !list)
        return;
    engine::Widget* row = rowTemplate->clone();
    if (!row)
        return;
    ++rows_;
    row->setName(app.name_en);
    row->setVisible(true);
    list->pushBackCustomItem(row);

    if (!app.icon.empty()) {
        std::string why;
        engine::Texture2D* texture = promoteicon::textureFor(app.name_en, app.icon, why);
        engine::Node* holder = childNamed(row, "Panel_Icon");
        // A bad icon costs only the picture; the row and its reward stay.
        if (!texture) {
            engine::log("UIPromote: %s: %s; the row has no icon", app.name_en.c_str(), why.c_str());
        } else if (holder) {
            engine::Sprite* icon = engine::Sprite::createWithTexture(texture);
            const engine::Size box = holder->getContentSize();
            const engine::Size size = icon->getContentSize();
            // Only shrinks, and by one factor so the shape is kept: a 200 x 100 icon in a 100 x
            // 100 box takes min(0.5, 1) = 0.5 and shows as 100 x 50.
            if (size.width > box.width || size.height > box.height)
                icon->setScale(std::min(box.width / size.width, box.height / size.height));
            icon->setPosition(box.width / 2, box.height / 2);
            holder->addChild(icon);
        }
    }
    showFrame(childNamed(row, "Img_Word"), "free_earn_" + suffix_ + ".png");
    if (auto* button = dynamic_cast<engine::Button*>(row->getChildByName("Button_Get"))) {
        // The tag carries the reward number to collect, which hands it to the reward animation.
        button->setTag(app.newGemNumber);
        // Decides only the picture; collect asks again on each tap, so an app installed since then
        // can be paid.
        const bool installed = GameApp::getInstance()->isInstallApp(app.android);
        button->loadTextureNormal((installed ? "free_get_" : "free_install_") + suffix_ + ".png", engine::ImageKind::Frame);
    }
    // Lookup by prefix: "Img_New" comes before "Img_New_Bar" in the row.
    engine::Node* mark = childNamed(row, "Img_New");
    engine::Node* bar = childNamed(row, "Img_New_Bar");
    // Orders up to 2 show the mark and the moving bar; from 3 on the bar is removed and the mark
    // hidden.
    if (app.androidOrder > 2) {
        if (bar)
            bar->removeFromParentAndCleanup(true);
        if (mark)
            mark->setVisible(false);
    } else {
        if (mark)
            mark->setVisible(true);
        if (auto* barImage = dynamic_cast<engine::ImageView*>(bar)) {
            // Mirrors the bar every quarter second. The action runs on the bar itself, so it ends
            // with the node whose pointer it captured.
            barImage->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::DelayTime::create(0.25f),
                engine::CallFunc::create([barImage] { barImage->setFlippedX(!barImage->isFlippedX()); }))));
        }
    }
    if (auto* name = dynamic_cast<engine::TextBMFont*>(childNamed(row, "Game_Name")))
        name->setString(app.name_cn);
    // '/' is the atlas's start character and comes just before '0' in ASCII, so the digits follow
    // the slash in the picture: "/30" uses cells 0, 4 and 1.
    if (auto* gems = dynamic_cast<engine::TextAtlas*>(childNamed(row, "Gems_Number")))
        gems->setProperty("/" + std::to_string(app.newGemNumber), "ImgRes/zs_num.png", 56, 73, '/');
}

void UIPromote::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended)
        return;
    if (name == "Button_Close")
        createOutAnimate();
    else if (name.rfind("Button_Get", 0) == 0)
        collect(dynamic_cast<engine::Widget*>(sender));
}

void UIPromote::collect(engine::Widget* button) {
    if (!button || !button->getParent() || leaving_ || flyingIn_)
        return;
    // The buttons of all rows share one name, so the row is found through the parent; the button
    // must therefore be a direct child of its row.
    const std::string appName = button->getParent()->getName();
    const GamePublicData* app = PublicData::getInstance()->findDataWithName(appName);
    if (!app)
        return;
    // Without the app a tap only opens the store, and the button stays usable for the reward
    // later.
    if (!GameApp::getInstance()->isInstallApp(app->android)) {
        GameApp::getInstance()->openAppToStore(PublicData::getInstance()->getOpenStoreString(appName));
        GameApp::getInstance()->trackEvent("TrackEvent_MoreGame_I");
        return;
    }
    if (TRUserData::getAppInstallStutas(appName, false) || !button->isTouchEnabled())
        return;  // paid already: a second tap pays nothing
    button->setTouchEnabled(false);
    button->setColor({125, 125, 125});
    {
        // The reward and its mark land together: never paid twice, never lost.
        engine::KeyValueStore::Group payment(engine::KeyValueStore::getInstance());
        TRUserData::setAppInstallStutas(appName, true);
        if (UIReward* reward = UIReward::create(nullptr)) {
            reward->setPosition(-40, 0);
            reward->createAnimate(button->getTag(), button->getParent()->convertToWorldSpace(button->getPosition()), 0.7f);
            addChild(reward);
        }
    }
    engine::Audio::get().playEffect("Sound/effect1.wav");
    GameApp::getInstance()->trackEvent("TrackEvent_MoreGame_G");
}

void UIPromote::backKeyPressed() { createOutAnimate(); }

void UIPromote::createOutAnimate() {
    if (leaving_)
        return;
    // Not cleared again: a second close request would otherwise start a second flight and run the
    // callback twice. It also makes collect ignore taps during the exit.
    leaving_ = true;
    engine::Node* frame = root_ ? root_->findWithByName("Img_Kuang") : nullptr;
    if (engine::Node* dim = root_ ? root_->findWithByName("Panel_Parent") : nullptr)
        dim->runAction(engine::EaseExponentialIn::create(engine::FadeTo::create(kFlySeconds, 0)));
    auto* leave = engine::CallFunc::create([this] {
        engine::Retained<UIPromote> keep(this);  // removal runs inside one of our own actions
        // Called from a copy, so the running function stays whole even if callback_ is changed
        // meanwhile.
        std::function<void()> callback = callback_;
        if (callback)
            callback();
        removeFromParentAndCleanup(true);
    });
    // With no frame the layer runs the step itself, so the panel can still be closed when its
    // layout failed to load.
    if (!frame) {
        runAction(leave);
        return;
    }
    // Ends a fly-in still under way, whose last step would otherwise start adding rows during the
    // exit.
    frame->stopAllActions();
    frame->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::EaseExponentialIn::create(engine::ScaleTo::create(kFlySeconds, 0)),
                              engine::EaseExponentialIn::create(engine::MoveTo::create(kFlySeconds, inParent(frame, launch_)))),
        leave));
}
