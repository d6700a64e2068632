#pragma once

#include <string>

namespace engine {
class ActionInterval;
class Animation;
}  // namespace engine

// The recurring animations of screens and dialogs, and unloading of images.
class NodeHelper {
public:
    NodeHelper() = delete;

    // Shows the cached frames `format` % first ... `format` % last once, `delay` seconds each.
    // Never null: with no frame (first > last, or none cached) it is an action of no length.
    static engine::ActionInterval* createAnimate(const std::string& format, int first, int last, float delay);
    // The same frames as an animation (possibly without frames).
    static engine::Animation* createAnimation(const std::string& format, int first, int last, float delay);

    // A dialog frame's bounce after it came in: uniform scalings of 0.1 s each to 0.85, 1,
    // 0.925, 1, 0.975 and 1.
    static engine::ActionInterval* createReboundAnimate();
    // A pressed button's squash: 0.1 s each to (0.7, 1), (1, 0.7), (0.85, 1), (1, 0.985),
    // (0.95, 1), (1, 1).
    static engine::ActionInterval* createRebound2Animate();

    // Every cached animation, sprite frame and texture, then what became unreferenced.
    static void removeAllImgRes();
    // The sheet "ImgRes/<name>.plist" with its texture, or the texture "ImgRes/<name>.png".
    static void removeOnePlistFile(const std::string& name);
    static void removeOnePngFile(const std::string& name);

    // `format` with one integer, as printf formats it (formats come from the game's code).
    static std::string formatName(const std::string& format, int value);
};
