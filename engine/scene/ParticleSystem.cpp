/*
 * Turns a plist text, or settings built in code, into a node that emits, moves and draws small
 * textured quads. Parsing fills one settings object, which is copied into the system and read from
 * there on every frame. Each scheduled update first emits new particles from an accumulated time
 * counter, then ages, removes or moves the live ones, and draw later turns the survivors into
 * quads for a single renderer call. Random variation is applied once, at birth, where per-second
 * rates are also worked out, so moving a particle needs no further random numbers. Entering the
 * scene schedules the update, without which nothing moves.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace engine {

namespace {

// Larger magnitudes are refused by readNumber, not clamped, so the setting keeps the value it had.
// The bound also keeps the later narrowing from double to float finite.
constexpr float kMaxMagnitude = 1e6f;  // no sane size, speed or time is larger
constexpr const char* kDotTextureKey = "engine:particle-dot";
constexpr int kDotPixels = 32;

using FloatField = std::function<float&(ParticleSettings&)>;

// Pairs a key's text with an accessor that returns a reference into whichever settings object it
// is given. A plain member pointer could not reach nested values such as positionVariance.x.
struct NumberKey {
    const char* name;
    FloatField field;
};

// Every numeric key of the format, with where it lands.
const std::vector<NumberKey>& numberKeys() {
    // Built on the first call and shared by later ones. The names must match the file's keys
    // exactly, case included, because the parser compares whole strings.
    static const std::vector<NumberKey> keys = {
        {"duration", [](ParticleSettings& s) -> float& { return s.duration; }},
        {"emissionRate", [](ParticleSettings& s) -> float& { return s.emissionRate; }},
        {"life", [](ParticleSettings& s) -> float& { return s.life; }},
        {"lifeVariance", [](ParticleSettings& s) -> float& { return s.lifeVariance; }},
        {"angle", [](ParticleSettings& s) -> float& { return s.angle; }},
        {"angleVariance", [](ParticleSettings& s) -> float& { return s.angleVariance; }},
        {"positionVarianceX", [](ParticleSettings& s) -> float& { return s.positionVariance.x; }},
        {"positionVarianceY", [](ParticleSettings& s) -> float& { return s.positionVariance.y; }},
        {"startSize", [](ParticleSettings& s) -> float& { return s.startSize; }},
        {"startSizeVariance", [](ParticleSettings& s) -> float& { return s.startSizeVariance; }},
        {"endSize", [](ParticleSettings& s) -> float& { return s.endSize; }},
        {"endSizeVariance", [](ParticleSettings& s) -> float& { return s.endSizeVariance; }},
        {"startSpin", [](ParticleSettings& s) -> float& { return s.startSpin; }},
        {"startSpinVariance", [](ParticleSettings& s) -> float& { return s.startSpinVariance; }},
        {"endSpin", [](ParticleSettings& s) -> float& { return s.endSpin; }},
        {"endSpinVariance", [](ParticleSettings& s) -> float& { return s.endSpinVariance; }},
        {"startColorRed", [](ParticleSettings& s) -> float& { return s.startColor.r; }},
        {"startColorGreen", [](ParticleSettings& s) -> float& { return s.startColor.g; }},
        {"startColorBlue", [](ParticleSettings& s) -> float& { return s.startColor.b; }},
        {"startColorAlpha", [](ParticleSettings& s) -> float& { return s.startColor.a; }},
        {"startColorRedVariance", [](ParticleSettings& s) -> float& { return s.startColorVariance.r; }},
        {"startColorGreenVariance", [](ParticleSettings& s) -> float& { return s.startColorVariance.g; }},
        {"startColorBlueVariance", [](ParticleSettings& s) -> float& { return s.startColorVariance.b; }},
        {"startColorAlphaVariance", [](ParticleSettings& s) -> float& { return s.startColorVariance.a; }},
        {"endColorRed", [](ParticleSettings& s) -> float& { return s.endColor.r; }},
        {"endColorGreen", [](ParticleSettings& s) -> float& { return s.endColor.g; }},
        {"endColorBlue", [](ParticleSettings& s) -> float& { return s.endColor.b; }},
        {"endColorAlpha", [](ParticleSettings& s) -> float& { return s.endColor.a; }},
        {"endColorRedVariance", [](ParticleSettings& s) -> float& { return s.endColorVariance.r; }},
        {"endColorGreenVariance", [](ParticleSettings& s) -> float& { return s.endColorVariance.g; }},
        {"endColorBlueVariance", [](ParticleSettings& s) -> float& { return s.endColorVariance.b; }},
        {"endColorAlphaVariance", [](ParticleSettings& s) -> float& { return s.endColorVariance.a; }},
        {"gravityX", [](ParticleSettings& s) -> float& { return s.gravity.x; }},
        {"gravityY", [](ParticleSettings& s) -> float& { return s.gravity.y; }},
        {"speed", [](ParticleSettings& s) -> float& { return s.speed; }},
        {"speedVariance", [](ParticleSettings& s) -> float& { return s.speedVariance; }},
        {"radialAccel", [](ParticleSettings& s) -> float& { return s.radialAccel; }},
        {"radialAccelVariance", [](ParticleSettings& s) -> float& { return s.radialAccelVariance; }},
        {"tangentialAccel", [](ParticleSettings& s) -> float& { return s.tangentialAccel; }},
        {"tangentialAccelVariance", [](ParticleSettings& s) -> float& { return s.tangentialAccelVariance; }},
        {"startRadius", [](ParticleSettings& s) -> float& { return s.startRadius; }},
        {"startRadiusVariance", [](ParticleSettings& s) -> float& { return s.startRadiusVariance; }},
        {"endRadius", [](ParticleSettings& s) -> float& { return s.endRadius; }},
        {"endRadiusVariance", [](ParticleSettings& s) -> float& { return s.endRadiusVariance; }},
        {"rotatePerSecond", [](ParticleSettings& s) -> float& { return s.rotatePerSecond; }},
        {"rotatePerSecondVariance", [](ParticleSettings& s) -> float& { return s.rotatePerSecondVariance; }},
    };
    return keys;
}

// The number of a <real> or <integer> element; false for anything else or a non-finite value.
bool readNumber(const tinyxml2::XMLElement* value, double& out) {
    // The element's name is its type in a plist, so a number written inside a string element is
    // refused even if its text would parse.
    const char* kind = value->Name();
    if (std::strcmp(kind, "real") != 0 && std::strcmp(kind, "integer") != 0)
        return false;
    const char* text = value->GetText();
    if (!text)
        return false;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    // Trailing white space is allowed, but any other leftover is not: "12 " gives 12, while "12px"
    // stops at the p and fails. `out` is written only on success, so a failed read leaves the
    // caller's value alone.
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r'))
        ++end;
    if (end == text || (end && *end) || !std::isfinite(number) || std::fabs(number) > kMaxMagnitude)
        return false;
    out = number;
    return true;
}

// Null means the element is not a string. An empty string element has no text node, so it yields
// "" instead, which lets the caller tell an empty value from one of the wrong kind. The pointer
// belongs to the XML document and must be copied before that goes away.
const char* readString(const tinyxml2::XMLElement* value) {
    if (std::strcmp(value->Name(), "string") != 0)
        return nullptr;
    return value->GetText() ? value->GetText() : "";
}

// Roughly uniform between -1 and 1. It draws from the process-wide drand48 sequence, so other
// users of that generator affect the values.
float random11() { return static_cast<float>(drand48() * 2.0 - 1.0); }

// Picks a value within `variance` on either side of `value`: 45 with variance 15 gives 30 to 60. A
// variance of zero returns the value exactly and takes nothing from the random sequence.
float vary(float value, float variance) { return variance == 0 ? value : value + variance * random11(); }

// Each channel varies on its own, so a variance on red, green and blue shifts the hue and not just
// the brightness. Clamping keeps the start and end colours within 0..1 before the rates between
// them are computed.
Color4F varyColor(const Color4F& color, const Color4F& variance) {
    auto channel = [](float value, float spread) { return std::clamp(vary(value, spread), 0.0f, 1.0f); };
    return {channel(color.r, variance.r), channel(color.g, variance.g), channel(color.b, variance.b),
            channel(color.a, variance.a)};
}

// A white disc fading out towards its rim.
Texture2D* dotTexture() {
    TextureCache& cache = TextureCache::getInstance();
    // The pixels are computed only when the cache has no entry under this key, so systems without
    // a picture of their own share one texture.
    if (Texture2D* cached = cache.getTextureForKey(kDotTextureKey))
        return cached;
    std::vector<std::uint8_t> pixels(kDotPixels * kDotPixels * 4);
    // The middle lies between pixels, at 15.5 for 32 pixels, which keeps the disc symmetric.
    const float centre = (kDotPixels - 1) / 2.0f;
    for (int y = 0; y < kDotPixels; ++y) {
        for (int x = 0; x < kDotPixels; ++x) {
            const float distance = std::hypot(x - centre, y - centre) / (kDotPixels / 2.0f);
            // Alpha falls with the square of the distance, so the middle stays bright: halfway to
            // the rim it is 1 - 0.25 = 0.75. A corner pixel lies about 1.37 radii out, where the
            // result is negative and the clamp makes it fully clear.
            const float alpha = std::clamp(1.0f - distance * distance, 0.0f, 1.0f);
            std::uint8_t* pixel = &pixels[static_cast<std::size_t>(y * kDotPixels + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
    return cache.addImageWithPixels(kDotTextureKey, std::move(pixels), kDotPixels, kDotPixels);
}

// Clamping comes before the conversion because a product outside 0..1 would not fit a byte.
// Rounding to nearest maps 0.5 to 128.
std::uint8_t toByte(float unit) { return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255)); }

}  // namespace

float ParticleSettings::getEffectiveEmissionRate() const {
    // A negative rate asks for a derived one that just keeps the system full: 250 particles living
    // 10 seconds need 25 per second. Zero is a real rate and emits nothing, and without a positive
    // life the derived rate is zero too, which avoids dividing by zero.
    if (emissionRate >= 0)
        return emissionRate;
    return life > 0 ? maxParticles / life : 0;
}

// Fails only when the text is not XML or has no plist dictionary; a bad single value keeps its
// earlier setting and is counted. `error` is written only on failure and `skipped` only on
// success, and either may be null.
std::optional<ParticleSettings> parseParticlePlist(std::string_view xml, std::string* error, int* skipped) {
    int skippedValues = 0;
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        if (error)
            *error = document.ErrorStr() ? document.ErrorStr() : "not XML";
        return std::nullopt;
    }
    const tinyxml2::XMLElement* plist = document.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) {
        if (error)
            *error = "no <plist><dict>";
        return std::nullopt;
    }

    ParticleSettings settings;
    bool maxParticlesCut = false;
    // Keys and values are siblings in a plist dictionary, so the loop hops from key to key and
    // takes the element after each as its value. If a key appears twice, the last readable value
    // wins.
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        const char* name = key->GetText();
        // A key followed directly by another key has no value. Only the first is counted as
        // skipped; the loop then visits the second as a key in its own right.
        if (!value || !name || std::strcmp(value->Name(), "key") == 0) {
            ++skippedValues;
            continue;
        }
        double number = 0;
        const std::string_view keyName = name;
        if (keyName == "mode" || keyName == "positionType" || keyName == "texture") {
            const char* text = readString(value);
            if (!text) {
                ++skippedValues;
            } else if (keyName == "texture") {
                settings.texture = text;
            } else if (keyName == "mode" && (std::strcmp(text, "gravity") == 0 || std::strcmp(text, "radial") == 0)) {
                // The first letter is enough here because the full word was checked in the
                // condition above.
                settings.mode = text[0] == 'g' ? ParticleMode::Gravity : ParticleMode::Radial;
            } else if (keyName == "positionType" &&
                       (std::strcmp(text, "free") == 0 || std::strcmp(text, "relative") == 0)) {
                settings.positionType = text[0] == 'f' ? ParticlePositionType::Free : ParticlePositionType::Relative;
            } else {
                ++skippedValues;
            }
        } else if (keyName == "additive") {
            // Plist booleans are empty elements, so the value is the element's name and not its
            // text.
            if (std::strcmp(value->Name(), "true") == 0 || std::strcmp(value->Name(), "false") == 0)
                settings.additive = std::strcmp(value->Name(), "true") == 0;
            else
                ++skippedValues;
        } else if (keyName == "maxParticles") {
            if (!readNumber(value, number) || number < 0) {
                ++skippedValues;
            } else {
                // The flag is set anew by each readable maxParticles, so it describes the value
                // that was kept. The count is capped while still a double and then loses its
                // fraction: 99.7 becomes 99.
                maxParticlesCut = number > ParticleSystem::kMaxParticles;
                settings.maxParticles = static_cast<int>(std::min<double>(number, ParticleSystem::kMaxParticles));
            }
        } else {
            const auto& keys = numberKeys();
            const auto found = std::find_if(keys.begin(), keys.end(), [&](const NumberKey& k) { return keyName == k.name; });
            if (found == keys.end())
                continue;  // a key of a later format version: ignored
            if (!readNumber(value, number))
                ++skippedValues;
            else
                found->field(settings) = static_cast<float>(number);
        }
    }
    // Rates and lives below zero mean nothing; the defaults' meanings take over.
    if (settings.life < 0)
        settings.life = 0;
    // Any negative duration becomes -1, which update treats as endless. These checks run after the
    // loop so that they apply whatever the order of the keys.
    if (settings.duration < 0)
        settings.duration = -1;
    // A cut value was still used, but it is added to the count so that the caller can report it.
    if (maxParticlesCut)
        ++skippedValues;
    if (skipped)
        *skipped = skippedValues;
    return settings;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    FileUtils& files = FileUtils::getInstance();
    // Checked before reading so that a missing file and a malformed one get different log
    // messages.
    if (files.fullPathForFilename(plistFile).empty()) {
        log("ParticleSystem: %s is in no search path", plistFile.c_str());
        return nullptr;
    }
    std::string error;
    int skipped = 0;
    // The string read from the file is a temporary that the parser only views. It lives until this
    // statement ends, and the settings returned hold their own copy of the texture name.
    std::optional<ParticleSettings> settings = parseParticlePlist(files.getStringFromFile(plistFile), &error, &skipped);
    if (!settings) {
        log("ParticleSystem: %s is not a particle file: %s", plistFile.c_str(), error.c_str());
        return nullptr;
    }
    if (skipped > 0)
        log("ParticleSystem: %s: %d values ignored (wrong kind or out of range)", plistFile.c_str(), skipped);
    return createWithSettings(*settings);
}

ParticleSystem* ParticleSystem::createWithSettings(const ParticleSettings& settings) {
    auto* system = new ParticleSystem();
    // A failed init must release the new object, since it has not yet been handed to the
    // autorelease pool. On success the pool holds it, so the caller has to retain it or add it to
    // a parent to keep it.
    if (!system->initWithSettings(settings)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createSnow() {
    const Size visible = Director::getInstance()->getVisibleSize();
    ParticleSettings snow;
    snow.maxParticles = 250;
    // With lives of 8 to 12 seconds, at most about 18 x 12 = 216 flakes are alive, so the limit of
    // 250 does not interrupt the flow.
    snow.emissionRate = 18;
    snow.life = 10, snow.lifeVariance = 2;
    snow.angle = -90, snow.angleVariance = 5;
    snow.speed = 45, snow.speedVariance = 15;
    snow.gravity = {0, -12};
    snow.radialAccel = 0, snow.radialAccelVariance = 1;
    snow.tangentialAccel = 0, snow.tangentialAccelVariance = 2;
    // Half the width to either side of the centred emitter covers the full width of the visible
    // area.
    snow.positionVariance = {visible.width / 2, 0};
    snow.startSize = 12, snow.startSizeVariance = 5;
    snow.startColor = {1, 1, 1, 1}, snow.startColorVariance = {0, 0, 0, 0.2f};
    snow.endColor = {1, 1, 1, 0.6f};
    ParticleSystem* system = createWithSettings(snow);
    // Placed 10 points above the top edge, so flakes are born just outside the view and drift in.
    if (system)
        system->setPosition(visible.width / 2, visible.height + 10);
    return system;
}

bool ParticleSystem::initWithSettings(const ParticleSettings& settings) {
    settings_ = settings;
    // Settings built in code have not been through the parser, so the cap is applied here as well.
    settings_.maxParticles = std::clamp(settings_.maxParticles, 0, kMaxParticles);
    // A missing or unloadable picture does not fail the init: nullptr selects the pointer
    // overload, which falls back to the built-in dot and clears the stored name.
    if (settings_.texture.empty() || !setTexture(settings_.texture))
        setTexture(nullptr);
    return true;
}

bool ParticleSystem::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    // The texture and name in use stay unchanged when loading fails.
    if (!texture)
        return false;  // the cache logged the file
    texture_ = texture;
    settings_.texture = file;
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture ? texture : dotTexture();
    if (!texture)
        settings_.texture.clear();
}

// Ends emission only. Live particles keep moving in update until their time runs out, and an
// automatic removal waits for the last of them.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// Restarts the emission clock from zero and drops the live particles at once, unlike stopSystem,
// which lets them finish.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    emitted_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();  // again after a cleanup dropped it; scheduling twice replaces
}

void ParticleSystem::emit(const Vec2& worldOrigin) {
    const ParticleSettings& s = settings_;
    Particle p;
    // The variance can push a life below zero, so it is clamped. The early return below also
    // protects the divisions by timeToLive in the rest of the method.
    p.timeToLive = std::max(0.0f, vary(s.life, s.lifeVariance));
    ++emitted_;
    if (p.timeToLive <= 0)
        return;  // born dead: counts as emitted, never drawn
    p.position = {vary(0, s.positionVariance.x), vary(0, s.positionVariance.y)};
    // A free particle remembers where the emitter was at its birth, so it stays behind when the
    // node moves. For a relative one draw uses the node's current transform instead and does not
    // read the origin.
    p.origin = s.positionType == ParticlePositionType::Free ? worldOrigin : Vec2();

    p.color = varyColor(s.startColor, s.startColorVariance);
    const Color4F end = varyColor(s.endColor, s.endColorVariance);
    // Change per second that reaches the end colour when the life runs out: alpha going from 1 to
    // 0.6 over 10 seconds gives -0.04.
    p.deltaColor = {(end.r - p.color.r) / p.timeToLive, (end.g - p.color.g) / p.timeToLive,
                    (end.b - p.color.b) / p.timeToLive, (end.a - p.color.a) / p.timeToLive};

    p.size = std::max(0.0f, vary(s.startSize, s.startSizeVariance));
    // An endSize of exactly -1 stands for no end size, so no rate is computed. Other negative
    // results are clamped to zero before the difference is taken.
    if (s.endSize != -1)
        p.deltaSize = (std::max(0.0f, vary(s.endSize, s.endSizeVariance)) - p.size) / p.timeToLive;
    p.rotation = vary(s.startSpin, s.startSpinVariance);
    p.deltaRotation = (vary(s.endSpin, s.endSpinVariance) - p.rotation) / p.timeToLive;

    const float angle = degreesToRadians(vary(s.angle, s.angleVariance));
    if (s.mode == ParticleMode::Gravity) {
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * vary(s.speed, s.speedVariance);
        p.radialAccel = vary(s.radialAccel, s.radialAccelVariance);
        p.tangentialAccel = vary(s.tangentialAccel, s.tangentialAccelVariance);
    } else {
        p.radius = vary(s.startRadius, s.startRadiusVariance);
        p.deltaRadius = (vary(s.endRadius, s.endRadiusVariance) - p.radius) / p.timeToLive;
        p.angle = angle;
        // Holds radians per second despite its name, because step adds it straight to the angle,
        // which is in radians. A setting of 90 is stored as about 1.57.
        p.degreesPerSecond = degreesToRadians(vary(s.rotatePerSecond, s.rotatePerSecondVariance));
        // The centre must be saved before the position is pushed out to the radius, since step
        // rebuilds the position from it. The offset uses the same formula as step, so the first
        // step causes no jump: angle 0 and radius 50 start 50 to the left of the centre.
        p.centre = p.position;
        p.position += Vec2(-std::cos(angle), -std::sin(angle)) * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystem::step(Particle& p, float dt) const {
    if (settings_.mode == ParticleMode::Gravity) {
        // Positions are measured from the emitter, so this points away from it, and a negative
        // radial acceleration pulls particles back. The tangential direction is the same vector
        // turned a quarter turn counterclockwise: (1, 0) gives (0, 1).
        const Vec2 radial = p.position.normalized();
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + settings_.gravity;
        // Velocity changes first and the move uses the new velocity. Falling at 45 with gravity
        // -12 and a step of 0.5 gives -51, then a move of -25.5.
        p.direction += acceleration * dt;
        p.position += p.direction * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Recomputed from the centre instead of accumulated, so rounding errors do not make the
        // orbit drift.
        p.position = p.centre + Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0))
        return;
    if (active_) {
        // Emission only covers the time left of a limited duration, so a system of d seconds
        // at r per second emits d x r particles whatever the frame steps.
        double emitTime = dt;
        if (settings_.duration >= 0)
            emitTime = std::max(0.0, std::min<double>(dt, settings_.duration - elapsed_));
        const double rate = settings_.getEffectiveEmissionRate();
        const auto capacity = static_cast<std::size_t>(std::max(0, settings_.maxParticles));
        if (rate > 0 && emitTime > 0) {
            const double interval = 1.0 / rate;
            // Time left over carries into the next frame. At 18 per second the interval is about
            // 0.056, so a frame of 0.1 emits one particle and keeps 0.044; the next reaches 0.144
            // and emits two.
            emitCounter_ += emitTime;
            const Vec2 worldOrigin = getNodeToWorldTransform().apply(Vec2());
            // The interval is subtracted even when emit adds nothing because the particle was born
            // dead, so the loop still comes to an end.
            while (emitCounter_ >= interval && particles_.size() < capacity) {
                emit(worldOrigin);
                emitCounter_ -= interval;
            }
            // A full system does not save up a burst for when room frees.
            if (particles_.size() >= capacity)
                emitCounter_ = std::min(emitCounter_, interval);
        }
        elapsed_ += dt;
        if (settings_.duration >= 0 && elapsed_ >= settings_.duration)
            active_ = false;
    }

    // Particles emitted just above are aged and moved by the full step as well. The index does not
    // advance after a removal, because the last particle has moved into this slot and still needs
    // its turn.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = particles_.back();  // order does not matter; removal stays O(1)
            particles_.pop_back();
            continue;
        }
        step(p, dt);
        ++i;
    }

    // Covers both a duration that ran out and a call to stopSystem. Clearing the flag makes the
    // removal happen once, so a system that is added again and reset stays in place.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        autoRemoveOnFinish_ = false;
        // Kept alive until the end of the frame: removing drops the parent's reference while
        // this update is still running.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    if (particles_.empty() || color.a == 0)
        return;
    // The quad buffer is a member so that it can be reused from frame to frame. Each entry is
    // overwritten below, so nothing carries over from the last draw.
    quads_.resize(particles_.size());
    const float tint[4] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    const float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        // A free particle takes only rotation and scale from the current transform and its place
        // from the origin saved at birth. A relative one takes the whole transform and so follows
        // the node.
        const Vec2 centre = settings_.positionType == ParticlePositionType::Free
                                ? p.origin + toWorld.applyToVector(p.position)
                                : toWorld.apply(p.position);
        const float half = p.size / 2;
        // Spin is clockwise, like node rotation.
        const float radians = -degreesToRadians(p.rotation);
        // The half extents are spun first and then passed through the node's transform, so node
        // scale and rotation act on the sprite too. With size 12, no spin and an identity
        // transform they are (6, 0) and (0, 6), which puts the top-left corner at (-6, 6) from the
        // centre.
        const Vec2 right = toWorld.applyToVector(Vec2(half, 0).rotated(radians));
        const Vec2 up = toWorld.applyToVector(Vec2(0, half).rotated(radians));
        // The node's displayed colour multiplies the particle's own, so fading the node fades its
        // particles. A red of 0.5 under a node red of 128 becomes 64.
        const Color4B vertexColor(toByte(p.color.r * tint[0]), toByte(p.color.g * tint[1]), toByte(p.color.b * tint[2]),
                                  toByte(p.color.a * tint[3]));
        auto corner = [&](const Vec2& at, float u, float v) { return Vertex{at.x, at.y, vertexColor, u, v}; };
        Quad& quad = quads_[i];
        // World y runs up while v is 0 at the top corners and 1 at the bottom ones.
        quad.tl = corner(centre - right + up, u0, v0);
        quad.bl = corner(centre - right - up, u0, v1);
        quad.tr = corner(centre + right + up, u1, v0);
        quad.br = corner(centre + right - up, u1, v1);
    }
    // The whole system goes out in one call, which is why its particles share one texture and one
    // blend mode.
    renderer.drawQuads(texture_.get(), settings_.additive ? BlendMode::Additive : BlendMode::Alpha, quads_.data(),
                       quads_.size());
}

}  // namespace engine
