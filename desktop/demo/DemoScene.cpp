/*
 * Builds one scene with a row for each group of engine nodes. createDemoScene loads the sprite
 * sheet first, since the sprites made by frame name depend on it, then adds background, labels,
 * rows, menu and snow, with z-orders that settle what covers what. Sprites, labels and particle
 * systems that come back null are left out and the rest is still built. Afterwards the running
 * actions, the bar's scheduled callback and the button's callback change what is shown.
 */
#include "desktop/demo/DemoScene.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <string>

namespace desktop {

namespace {

using namespace engine;

constexpr float kSnowWarmUpSeconds = 6;  // so the first frames already show snow over the screen

// Swings between +degrees and -degrees. Both ends are absolute angles, so no error adds up; the
// first swing, from the start angle, covers a shorter way in the same time.
RepeatForever* rockForever(float degrees, float seconds) {
    return RepeatForever::create(Sequence::create(RotateTo::create(seconds, degrees), RotateTo::create(seconds, -degrees)));
}

void addCaption(Node* parent, const std::string& text, const Vec2& at) {
    if (LabelTTF* caption = LabelTTF::create(text, 18)) {
        caption->setTextColor({25, 45, 90});
        caption->setPosition(at);
        parent->addChild(caption, 5);
    }
}

// Sprites from a file and from a sheet, flipped, rotated and tinted, with running actions.
void addSprites(Scene* scene, float y) {
    if (Sprite* tooth = Sprite::create("tooth.png")) {
        tooth->setPosition(110, y);
        tooth->runAction(rockForever(12, 1.2f));
        if (ParticleSystem* sparkle = ParticleSystem::create("sparkle.plist")) {
            // In the tooth's own coordinates: a content size of 128 by 128 gives (108.8, 102.4).
            // As a child of the tooth, the sparkle rocks with it.
            sparkle->setPosition(tooth->getContentSize().width * 0.85f, tooth->getContentSize().height * 0.8f);
            tooth->addChild(sparkle);
        }
        scene->addChild(tooth);
    }
    if (Sprite* star = Sprite::createWithSpriteFrameName("star.png")) {
        star->setPosition(250, y);
        star->setColor({255, 200, 40});  // the frame is white: tinted gold
        star->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.6f, 1.3f), ScaleTo::create(0.6f, 0.9f))));
        scene->addChild(star);
    }
    if (Sprite* heart = Sprite::createWithSpriteFrameName("heart.png")) {
        heart->setPosition(370, y);
        heart->setFlippedX(true);
        heart->setRotation(20);
        heart->setScale(1.4f);
        scene->addChild(heart);
    }
    if (Sprite* brush = Sprite::createWithSpriteFrameName("brush.png")) {
        brush->setPosition(530, y);
        brush->setFlippedY(true);
        brush->setRotation(-30);
        // The two moves cancel out, so the brush is back at its start height after each second.
        brush->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, {0, 30}), MoveBy::create(0.5f, {0, -30}))));
        scene->addChild(brush);
    }
    addCaption(scene, "file / sheet sprites: tinted, flipped, rotated", {320, y - 85});
}

// A round window (sprite stencil, alpha threshold) and a triangular hole (inverted polygon).
void addClipping(Scene* scene, float y) {
    if (Sprite* window = Sprite::create("circle.png")) {
        ClippingNode* round = ClippingNode::create(window);
        // The corners of the circle picture are transparent; the threshold makes the stencil
        // follow the picture's alpha.
        round->setAlphaThreshold(0.5f);
        round->setPosition(170, y);
        const Color4B bands[] = {{240, 90, 90, 255}, {250, 210, 70, 255}, {90, 190, 120, 255}, {80, 140, 240, 255}};
        for (int i = 0; i < 4; ++i) {
            LayerColor* band = LayerColor::create(bands[i], 200, 50);
            // Four bands of 50 from y -100 to 100 make a 200 by 200 square round the node's
            // origin, enough to fill the 160 pixel circle.
            band->setPosition(-100, -100 + 50.0f * i);
            round->addChild(band);
        }
        if (Sprite* heart = Sprite::createWithSpriteFrameName("heart.png")) {
            heart->setPosition(-90, 0);
            // Travels from x -90 to 90 and back, past both edges of the window, whose radius is
            // 78, so the clipping can be seen cutting it.
            heart->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(1.5f, {180, 0}), MoveBy::create(1.5f, {-180, 0}))));
            round->addChild(heart);
        }
        scene->addChild(round);
    }

    DrawNode* triangle = DrawNode::create();
    const Vec2 corners[] = {{-70, -55}, {70, -55}, {0, 65}};
    triangle->drawPolygon(corners, 3, {1, 1, 1, 1}, 0, {0, 0, 0, 0});
    // The action runs on the stencil, so the hole turns once in 6 s while the plate stays still.
    triangle->runAction(RepeatForever::create(RotateBy::create(6, 360)));
    ClippingNode* holed = ClippingNode::create(triangle);
    holed->setInverted(true);
    holed->setPosition(470, y);
    LayerColor* plate = LayerColor::create({150, 60, 170, 255}, 220, 180);
    // Half the plate's size to the left and down, which centres it on the node.
    plate->setPosition(-110, -90);
    holed->addChild(plate);
    scene->addChild(holed);
    addCaption(scene, "clipping: sprite stencil / inverted polygon", {320, y - 115});
}

// A bar filling from the left, with its percentage in a character-map label.
void addProgress(Scene* scene, float y) {
    Sprite* back = Sprite::create("bar_bg.png");
    Sprite* fill = Sprite::create("bar.png");
    // The bar makes sense only with both pictures; otherwise the whole row is left out, caption
    // included.
    if (!back || !fill)
        return;
    back->setPosition(250, y);
    scene->addChild(back);
    ProgressTimer* bar = ProgressTimer::create(fill);
    bar->setType(ProgressTimer::Type::Bar);
    // Midpoint x 0 with a change rate in x only: the width grows from the left edge and the height
    // stays full.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(25);
    bar->setPosition(250, y);
    scene->addChild(bar);

    // Cell size and first character must match the strip in digits.png. It holds digits only, so
    // the text can have no percent sign.
    LabelAtlas* percent = LabelAtlas::create("25", "digits.png", 32, 44, '0');
    if (percent) {
        percent->setAnchorPoint({0, 0.5f});
        percent->setPosition(430, y);
        scene->addChild(percent);
    }
    // Fills in 4 s and starts again; a quarter after the first second.
    bar->schedule(
        [bar, percent](float) {
            // Taken from the total game time and not summed per frame, so it cannot drift: at 5 s,
            // 5 / 4 leaves 0.25, which is 25. The value stays below 100, so the label shows 0 to
            // 99.
            const double seconds = Director::getInstance()->getGameTime();
            const float value = static_cast<float>(std::fmod(seconds / 4.0, 1.0) * 100.0);
            bar->setPercentage(value);
            if (percent)
                percent->setString(std::to_string(static_cast<int>(value)));
        },
        0, "fill");
    addCaption(scene, "progress bar and character-map label", {320, y - 40});
}

// counter may be null, and the presses are then only counted. The callback keeps the plain
// pointer, so the label must live as long as the button; here both belong to the same scene.
void addMenu(Scene* scene, float y, LabelBMFont* counter) {
    // Shared, because the callback outlives this function and copies of it must go on with the
    // same count.
    auto presses = std::make_shared<int>(0);
    MenuItemImage* button = MenuItemImage::create("button.png", "button_on.png", "button_off.png",
                                                  [counter, presses](MenuItem*) {
                                                      ++*presses;
                                                      Audio::get().playEffect("Sound/btn_click.wav");
                                                      if (counter)
                                                          counter->setString("Pressed " + std::to_string(*presses) +
                                                                             (*presses == 1 ? " time" : " times"));
                                                  });
    if (!button)
        return;
    button->setPosition(320, y);
    if (LabelTTF* title = LabelTTF::create("Press me", 28)) {
        title->enableOutline({20, 60, 30, 255}, 2);
        // The title is a child of the button, so its centre is half the button's content size, not
        // a scene position.
        title->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(title, 1);
    }
    scene->addChild(Menu::create({button}), 10);
}

}  // namespace

Scene* createDemoScene(const DemoAssets&) {
    Scene* scene = Scene::create();
    const Size visible = Director::getInstance()->getVisibleSize();
    const float top = visible.height;
    // Must come before addSprites and addClipping, which look up star.png, heart.png and brush.png
    // by frame name.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");

    // Negative z-orders keep sky and ground behind the rows, which are added at the default order.
    scene->addChild(LayerColor::create({175, 215, 240, 255}), -10);
    LayerColor* ground = LayerColor::create({120, 180, 120, 255}, visible.width, 200);
    scene->addChild(ground, -9);

    if (LabelTTF* title = LabelTTF::create("Engine demo", 44)) {
        title->enableOutline({20, 50, 120, 255}, 3);
        title->setPosition(visible.width / 2, top - 50);
        scene->addChild(title, 5);
    }
    if (LabelBMFont* text = LabelBMFont::create("Bitmap font label: it wraps at its line width and centres each line.",
                                                "font.fnt", 520, TextAlignment::Center)) {
        text->setColor({30, 60, 150});
        text->setPosition(visible.width / 2, top - 140);
        scene->addChild(text, 5);
    }

    // The rows hang from the top edge: a visible height of 960 puts them at 660, 440 and 260.
    // Counter and button stand at fixed heights above the bottom, over the 200 high ground.
    addSprites(scene, top - 300);
    addClipping(scene, top - 520);
    addProgress(scene, top - 700);

    // Created before the menu, whose callback takes the pointer.
    LabelBMFont* counter = LabelBMFont::create("Pressed 0 times", "font.fnt");
    if (counter) {
        counter->setPosition(visible.width / 2, 175);
        counter->setColor({255, 255, 255});
        scene->addChild(counter, 5);
    }
    addMenu(scene, 105, counter);

    if (ParticleSystem* snow = ParticleSystem::createSnow()) {
        // About 360 steps of a normal frame's length, so the snow develops as it would on screen.
        for (float t = 0; t < kSnowWarmUpSeconds; t += 1.0f / 60)
            snow->update(1.0f / 60);
        // Above the menu's 10, so the flakes fall in front of everything else.
        scene->addChild(snow, 20);
    }
    return scene;
}

}  // namespace desktop
