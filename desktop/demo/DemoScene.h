#pragma once

#include <memory>
#include <string>

namespace engine {
class Scene;
}

namespace desktop {

// The pictures, sheet, fonts and particle file the demo shows, drawn at start-up into a
// temporary folder that is searched first and removed again when this goes.
class DemoAssets {
public:
    // nullptr + log when the folder or a file cannot be written.
    static std::unique_ptr<DemoAssets> create();
    ~DemoAssets();
    DemoAssets(const DemoAssets&) = delete;
    DemoAssets& operator=(const DemoAssets&) = delete;

    const std::string& getFolder() const { return folder_; }

private:
    DemoAssets() = default;
    bool writeAll();

    std::string folder_;
};

// A scene that uses every drawing node of the engine with a few running actions: sprites from a
// file and from a sheet (flipped, rotated, tinted), colour layers, the three kinds of label,
// particles and snow, clipping with a sprite and a polygon stencil, a progress bar and a menu.
engine::Scene* createDemoScene(const DemoAssets& assets);

}  // namespace desktop
