/*
 * Builds short scaling and frame-by-frame actions for the interface and drops images from the
 * engine's caches. The frame functions expand a printf format over a range of numbers into sprite
 * frame names and hand those to the engine, while the two rebounds pass a table of scales to one
 * shared sequence builder. The unloading functions work on process-wide caches, so they concern
 * every user of an image.
 */
#include "game/ui/NodeHelper.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <cstdio>
#include <vector>

namespace {

// Both ends count: "a%02d.png" from 1 to 3 gives a01.png, a02.png and a03.png. With first > last
// the list is empty.
std::vector<std::string> frameNames(const std::string& format, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i)
        names.push_back(NodeHelper::formatName(format, i));
    return names;
}

struct Scaling {
    float x, y;
};

// The steps run one after another at 0.1 s each, so the six-step tables below last 0.6 s.
engine::ActionInterval* scalings(std::initializer_list<Scaling> steps) {
    std::vector<engine::FiniteTimeAction*> actions;
    for (const Scaling& step : steps)
        actions.push_back(engine::ScaleTo::create(0.1f, step.x, step.y));
    return engine::Sequence::create(actions);
}

}  // namespace

std::string NodeHelper::formatName(const std::string& format, int value) {
    char buffer[256];
    // A longer result is cut to 255 characters plus the terminator. The format must take exactly
    // one int.
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return buffer;
}

engine::ActionInterval* NodeHelper::createAnimate(const std::string& format, int first, int last, float delay) {
    const std::vector<std::string> names = frameNames(format, first, last);
    if (!names.empty())
        if (engine::Animate* animate = engine::Animate::create(names, delay))
            return animate;
    return engine::DelayTime::create(0);
}

engine::Animation* NodeHelper::createAnimation(const std::string& format, int first, int last, float delay) {
    return engine::Animation::createWithSpriteFrameNames(frameNames(format, first, last), delay);
}

engine::ActionInterval* NodeHelper::createReboundAnimate() {
    return scalings({{0.85f, 0.85f}, {1, 1}, {0.925f, 0.925f}, {1, 1}, {0.975f, 0.975f}, {1, 1}});
}

engine::ActionInterval* NodeHelper::createRebound2Animate() {
    return scalings({{0.7f, 1}, {1, 0.7f}, {0.85f, 1}, {1, 0.985f}, {0.95f, 1}, {1, 1}});
}

void NodeHelper::removeAllImgRes() {
    engine::AnimationCache::getInstance().removeAll();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    engine::TextureCache::getInstance().removeUnusedTextures();
}

// `name` comes without folder or extension: "gem" drops the frames of ImgRes/gem.plist and the
// texture ImgRes/gem.png.
void NodeHelper::removeOnePlistFile(const std::string& name) {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile("ImgRes/" + name + ".plist");
    engine::TextureCache::getInstance().removeTextureForKey("ImgRes/" + name + ".png");
}

void NodeHelper::removeOnePngFile(const std::string& name) {
    engine::TextureCache::getInstance().removeTextureForKey("ImgRes/" + name + ".png");
}
