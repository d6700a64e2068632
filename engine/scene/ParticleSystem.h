#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;

enum class ParticleMode { Gravity, Radial };
// Free: particles stay where they were born when the emitter moves. Relative: they move with it.
enum class ParticlePositionType { Free, Relative };

// Everything that shapes an emitter, with the defaults of the particle file format
// (engine/scene/ParticleFormat.md). Points, seconds, degrees counter-clockwise, colours 0..1.
// Each value comes with a variance: a particle gets value + variance x a random in -1..1.
struct ParticleSettings {
    ParticleMode mode = ParticleMode::Gravity;
    int maxParticles = 100;
    float duration = -1;      // seconds of emission; -1 forever
    float emissionRate = -1;  // particles per second; below 0: maxParticles / life
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;
    Vec2 positionVariance;
    float startSize = 16, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // -1 keeps the start size
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVariance{0, 0, 0, 0};
    std::string texture;  // file; "" draws a soft round dot
    bool additive = false;
    ParticlePositionType positionType = ParticlePositionType::Free;
    // gravity mode
    Vec2 gravity;
    float speed = 100, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    // radial mode
    float startRadius = 0, startRadiusVariance = 0;
    float endRadius = 0, endRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    float getEffectiveEmissionRate() const;
};

// Reads a particle .plist. Values that are not finite numbers, of the wrong kind or far out of
// range are ignored (the default stays) and counted in *skipped. nullopt, with the reason in
// `error`, when the text is not a plist with a dict.
std::optional<ParticleSettings> parseParticlePlist(std::string_view xml, std::string* error = nullptr,
                                                   int* skipped = nullptr);

// An emitter of textured, coloured, spinning particles, built from a particle file or in code.
// It emits from its position (it has no size) while it is in the running scene; randomness
// comes from drand48, so a run seeded with srand48 repeats exactly.
class ParticleSystem : public Node {
public:
    static constexpr int kMaxParticles = 10000;  // more from a file are cut to this, with a log line

    // nullptr + log when the file is missing or not a particle plist.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithSettings(const ParticleSettings& settings);
    // Snowflakes falling from just above the top of the visible area over its whole width. It
    // is placed at (visible width / 2, visible height + 10) with a position variance of
    // (visible width / 2, 0); move it and change its settings to make, say, rising bubbles.
    static ParticleSystem* createSnow();

    // Changes apply to particles emitted afterwards; the texture changes through setTexture.
    ParticleSettings& getSettings() { return settings_; }
    const ParticleSettings& getSettings() const { return settings_; }
    void setStartColor(const Color4F& color) { settings_.startColor = color; }
    void setStartColorVariance(const Color4F& variance) { settings_.startColorVariance = variance; }
    void setEndColor(const Color4F& color) { settings_.endColor = color; }
    // false + log when the file cannot be loaded (the texture stays).
    bool setTexture(const std::string& file);
    void setTexture(Texture2D* texture);  // nullptr: the soft dot
    Texture2D* getTexture() const { return texture_.get(); }

    // When on, the system removes itself from its parent once it has stopped emitting and its
    // last particle has died.
    void setAutoRemoveOnFinish(bool enabled) { autoRemoveOnFinish_ = enabled; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    // Stops emitting; the particles alive live out their lives.
    void stopSystem();
    // Clears the particles and starts emitting again from time 0.
    void resetSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    // Particles emitted since creation or the last reset.
    std::size_t getEmittedCount() const { return emitted_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    ParticleSystem() = default;
    bool initWithSettings(const ParticleSettings& settings);

private:
    struct Particle {
        Vec2 position;  // from the emitter, in its space
        Vec2 origin;    // Free: the emitter's world position at birth
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 direction;  // gravity mode, points per second
        float radialAccel = 0, tangentialAccel = 0;
        // radial mode: circling `centre` (the birth offset), angles in radians
        Vec2 centre;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    void emit(const Vec2& worldOrigin);
    void step(Particle& particle, float dt) const;

    ParticleSettings settings_;
    Retained<Texture2D> texture_;
    std::vector<Particle> particles_;
    double emitCounter_ = 0;
    double elapsed_ = 0;
    std::size_t emitted_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    std::vector<Quad> quads_;  // scratch, kept between frames
};

}  // namespace engine
