/*
 * Checks particle settings read from plist text and the simulation run from them, down to the
 * vertices handed to the renderer. Settings are parsed or filled in by hand, a ParticleSystem is
 * built from them, time is advanced by a known amount, and the outcome is read from its counters
 * or from the four vertices drawn for each particle. Some tests call update() directly and may
 * draw the system alone; others add it to the scene and let the headless engine step and draw.
 * Where random spread matters, srand48() is seeded first so that runs repeat.
 */
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using engine::ParticleSettings;
using engine::ParticleSystem;

// Wraps key and value pairs in the smallest complete document, so each test spells out just the
// entries it is about.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n" + body + "</dict></plist>\n";
}

TEST(ParticlePlist, ReadsEveryKindOfValue) {
    // Starts at -1, so the 0 expected below shows that the parser wrote the count.
    int skipped = -1;
    const std::optional<ParticleSettings> settings = engine::parseParticlePlist(
        plist("<key>mode</key><string>radial</string>"
              "<key>maxParticles</key><integer>50</integer>"
              "<key>duration</key><real>0.5</real>"
              "<key>life</key><real>2</real><key>lifeVariance</key><real>0.5</real>"
              "<key>startColorAlpha</key><real>0.25</real>"
              "<key>endColorRedVariance</key><real>0.1</real>"
              "<key>positionVarianceX</key><real>30</real>"
              "<key>gravityY</key><integer>-100</integer>"
              "<key>rotatePerSecond</key><real>90</real>"
              "<key>texture</key><string>Particle/star.png</string>"
              "<key>additive</key><true/>"
              "<key>positionType</key><string>relative</string>"
              "<key>someFutureKey</key><real>1</real>"),
        nullptr, &skipped);
    ASSERT_TRUE(settings);
    // someFutureKey is unknown but not counted: only known keys with unusable values are.
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(settings->mode, engine::ParticleMode::Radial);
    EXPECT_EQ(settings->maxParticles, 50);
    EXPECT_FLOAT_EQ(settings->duration, 0.5f);
    EXPECT_FLOAT_EQ(settings->lifeVariance, 0.5f);
    EXPECT_FLOAT_EQ(settings->startColor.a, 0.25f);
    EXPECT_FLOAT_EQ(settings->startColor.r, 1);  // untouched default
    EXPECT_FLOAT_EQ(settings->endColorVariance.r, 0.1f);
    EXPECT_FLOAT_EQ(settings->positionVariance.x, 30);
    EXPECT_FLOAT_EQ(settings->gravity.y, -100);
    EXPECT_FLOAT_EQ(settings->rotatePerSecond, 90);
    EXPECT_EQ(settings->texture, "Particle/star.png");
    EXPECT_TRUE(settings->additive);
    EXPECT_EQ(settings->positionType, engine::ParticlePositionType::Relative);
    // No emissionRate was given, so the rate follows from the other two: 50 particles / 2 s = 25
    // per second.
    EXPECT_FLOAT_EQ(settings->getEffectiveEmissionRate(), 25);  // maxParticles / life
}

// Each entry is bad in its own way: wrong type, not a number, out of range, trailing letters, too
// many particles, an unknown word, and a key with no value. One bad entry must not spoil the rest.
TEST(ParticlePlist, BadValuesKeepTheirDefaults) {
    int skipped = 0;
    const std::optional<ParticleSettings> settings = engine::parseParticlePlist(
        plist("<key>life</key><string>long</string>"
              "<key>speed</key><real>nan</real>"
              "<key>angle</key><real>1e300</real>"
              "<key>startSize</key><real>12abc</real>"
              "<key>maxParticles</key><integer>50000</integer>"
              "<key>mode</key><string>spiral</string>"
              "<key>emissionRate</key>"),
        nullptr, &skipped);
    ASSERT_TRUE(settings);
    // All seven entries count, the oversized 50000 as well, although that one is expected to end
    // at the cap.
    EXPECT_EQ(skipped, 7);
    EXPECT_FLOAT_EQ(settings->life, 1);
    EXPECT_FLOAT_EQ(settings->speed, 100);
    EXPECT_FLOAT_EQ(settings->angle, 90);
    EXPECT_FLOAT_EQ(settings->startSize, 16);
    EXPECT_EQ(settings->maxParticles, ParticleSystem::kMaxParticles);
    EXPECT_EQ(settings->mode, engine::ParticleMode::Gravity);

    std::string error;
    // Unlike a bad value, a bad document gives no settings at all: an array in place of the dict,
    // a dict cut short, and empty text.
    EXPECT_FALSE(engine::parseParticlePlist("<plist><array/></plist>", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine::parseParticlePlist("<plist><dict>", &error));
    EXPECT_FALSE(engine::parseParticlePlist("", &error));
}

// Drives particle systems either by hand through step() or through the scene of the headless
// engine.
class Particles : public testing::Test {
protected:
    static constexpr float kStep = 1.0f / 64;  // exact in binary, so emission counts are exact

    // Calls update() directly, so the system needs no parent and nothing else moves; 64 frames
    // make one second.
    void step(ParticleSystem* system, int frames) {
        for (int i = 0; i < frames; ++i)
            system->update(kStep);
    }
    // Leaves room for 1000 particles, so the number born is simply rate times time unless a test
    // lowers the capacity.
    ParticleSettings steady(float rate, float life) {
        ParticleSettings settings;
        settings.maxParticles = 1000;
        settings.emissionRate = rate;
        settings.life = life;
        return settings;
    }

    // Draws the system alone, without advancing time, and returns its vertices.
    std::vector<engine::Vertex> drawAlone(ParticleSystem* system) {
        engine::NullRenderer& renderer = engine_.renderer();
        renderer.beginFrame();
        // A default VisitState means no parent transform, so vertices come out in the system's own
        // coordinates.
        system->visit(renderer, engine::VisitState());
        renderer.endFrame();
        // A system with nothing to draw may submit nothing, so the empty list is handled before
        // front() is called.
        return renderer.getSubmissions().empty() ? std::vector<engine::Vertex>()
                                                 : renderer.getSubmissions().front().vertices;
    }

    enginetest::HeadlessEngine engine_;
};

TEST_F(Particles, EmissionFollowsRateDurationAndCapacity) {
    // Alive and emitted differ once particles die: at 16 per second for 2 s, 32 are born, but with
    // a life of 0.25 s just 16 * 0.25 = 4 are alive. A duration of -1 sets no end, while 0.5 stops
    // the emission after 8.
    const struct {
        const char* name;
        float rate, life, duration;
        int maxParticles, frames;
        std::size_t alive, emitted;
    } cases[] = {
        {"OneSecondAtSixteen", 16, 100, -1, 1000, 64, 16, 16},
        {"DurationLimitsEmission", 16, 100, 0.5f, 1000, 128, 8, 8},
        {"ShortLivesDie", 16, 0.25f, -1, 1000, 128, 4, 32},
        {"CapacityCapsAlive", 100, 100, -1, 10, 64, 10, 10},
        {"ZeroRateEmitsNothing", 0, 100, -1, 1000, 64, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A rate of 0 is taken as given and not replaced by maxParticles / life, which would be
        // 1000 / 100 = 10 per second.
        ParticleSettings settings = steady(c.rate, c.life);
        settings.duration = c.duration;
        settings.maxParticles = c.maxParticles;
        ParticleSystem* system = ParticleSystem::createWithSettings(settings);
        ASSERT_NE(system, nullptr);
        step(system, c.frames);
        EXPECT_EQ(system->getParticleCount(), c.alive);
        EXPECT_EQ(system->getEmittedCount(), c.emitted);
    }
}

TEST_F(Particles, AFullSystemSavesNoBurstForLater) {
    // The rate and life would keep 64 * 0.5 = 32 particles alive, but there is room for 8, so
    // births are held back again and again.
    ParticleSettings settings = steady(64, 0.5f);
    settings.maxParticles = 8;
    ParticleSystem* system = ParticleSystem::createWithSettings(settings);
    step(system, 64);  // full most of the time
    const std::size_t before = system->getEmittedCount();
    step(system, 1);
    // One step is worth 64 / 64 = 1 particle. If the births missed while full were saved up,
    // several would appear at once as soon as places came free.
    EXPECT_LE(system->getEmittedCount() - before, 1u);
}

TEST_F(Particles, SameSeedRepeatsTheRun) {
    auto run = [&] {
        // Seeding inside the lambda makes both runs draw the same sequence of random numbers.
        srand48(7);
        ParticleSettings settings = steady(30, 2);
        settings.positionVariance = {100, 50};
        settings.speedVariance = 40;
        settings.angleVariance = 180;
        ParticleSystem* system = ParticleSystem::createWithSettings(settings);
        engine_.scene()->addChild(system);
        engine_.stepFrames(30);
        engine_.drawFrame();
        std::vector<engine::Vertex> vertices = engine_.renderer().getSubmissions().at(0).vertices;
        // Taken out of the scene, so that submission 0 of the next run is the new system's and not
        // this one's.
        system->removeFromParent();
        return vertices;
    };
    const std::vector<engine::Vertex> first = run();
    const std::vector<engine::Vertex> second = run();
    // Must stop here on a mismatch, since the loop indexes both lists by the size of the first.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared exactly, not nearly: equal seeds and equal steps must give equal bits.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
    }
}

TEST_F(Particles, FreeParticlesStayWhereBornRelativeOnesFollowTheEmitter) {
    for (const auto type : {engine::ParticlePositionType::Free, engine::ParticlePositionType::Relative}) {
        ParticleSettings settings = steady(64, 10);
        // One particle without speed: a change in where it is drawn can come only from moving the
        // emitter.
        settings.maxParticles = 1;
        settings.speed = 0;
        settings.positionType = type;
        ParticleSystem* system = ParticleSystem::createWithSettings(settings);
        system->setPosition(100, 100);
        engine_.scene()->addChild(system);
        // The particle has to be born before the emitter moves from 100 to 300, or both types
        // would be drawn at 300.
        engine_.stepFrames(2);
        system->setPosition(300, 100);
        engine_.drawFrame();
        const auto& quad = engine_.renderer().getSubmissions().at(0).vertices;
        // Corners 0 and 3 lie opposite each other, so their mean is the middle of the quad.
        const float centreX = (quad[0].x + quad[3].x) / 2;
        EXPECT_FLOAT_EQ(centreX, type == engine::ParticlePositionType::Free ? 100 : 300);
        system->removeFromParent();
    }
}

TEST_F(Particles, GravityRadialModeColourAndSizeEvolve) {
    ParticleSettings settings = steady(64, 1);
    // A single particle gives a single quad, so the vertex indexes below are known.
    settings.maxParticles = 1;
    settings.speed = 0;
    settings.gravity = {0, -100};
    settings.startSize = 10;
    settings.endSize = 30;
    settings.startColor = {1, 0, 0, 1};
    settings.endColor = {0, 0, 1, 0};
    ParticleSystem* falling = ParticleSystem::createWithSettings(settings);
    // 32 steps of 1/64 s are 0.5 s of a life of 1 s.
    step(falling, 32);  // half its life
    const std::vector<engine::Vertex> vertices = drawAlone(falling);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_NEAR(vertices[2].x - vertices[0].x, 20, 0.01f);  // half way from 10 to 30
    // 100 * 0.5 * 0.5 / 2 = 12.5 downwards; the wide tolerance leaves room for the error of moving
    // in steps.
    EXPECT_NEAR((vertices[0].y + vertices[1].y) / 2, -12.5f, 0.5f);  // g t^2 / 2
    // Half way between 0 and 1 is 0.5, or 127.5 of 255, for red and alpha going down and blue
    // going up.
    EXPECT_NEAR(vertices[0].color.r, 128, 1);
    EXPECT_NEAR(vertices[0].color.b, 128, 1);
    EXPECT_NEAR(vertices[0].color.a, 128, 1);

    ParticleSettings radial = steady(64, 10);
    radial.mode = engine::ParticleMode::Radial;
    radial.maxParticles = 1;
    // With equal radii the distance stays at 50 and only the angle changes.
    radial.startRadius = radial.endRadius = 50;
    radial.angle = 0;
    radial.rotatePerSecond = 90;
    ParticleSystem* circling = ParticleSystem::createWithSettings(radial);
    step(circling, 64);  // born at angle 0, at (-50, 0); turns a quarter in its first second
    const std::vector<engine::Vertex> quad = drawAlone(circling);
    ASSERT_EQ(quad.size(), 4u);
    // 90 degrees per second for one second takes the centre from (-50, 0) to (0, -50).
    EXPECT_NEAR((quad[0].x + quad[3].x) / 2, 0, 0.01f);
    EXPECT_NEAR((quad[0].y + quad[3].y) / 2, -50, 0.01f);
}

TEST_F(Particles, StartColourChangedWhileRunningAppliesToNewParticles) {
    // A life of 10 s outlasts the 20 steps, so no particle dies and the counts can be subtracted.
    ParticleSettings settings = steady(64, 10);
    // The end colour is transparent too, so particles born after the change have alpha 0
    // throughout, while the earlier ones have barely begun to fade.
    settings.endColor = {1, 1, 1, 0};
    ParticleSystem* system = ParticleSystem::createWithSettings(settings);
    step(system, 10);
    const std::size_t before = system->getParticleCount();
    system->setStartColor({1, 1, 1, 0});  // from now on nothing visible is emitted
    step(system, 10);
    std::size_t transparent = 0;
    const std::vector<engine::Vertex> vertices = drawAlone(system);
    // Four vertices belong to each particle, so steps of four look at one corner of each.
    for (std::size_t i = 0; i < vertices.size(); i += 4)
        transparent += vertices[i].color.a == 0;
    EXPECT_EQ(transparent, system->getParticleCount() - before);
    // The absolute number as well: 64 per second over 10 steps of 1/64 s gives 10 new particles.
    EXPECT_EQ(transparent, 10u);
}

TEST_F(Particles, AutoRemoveTakesAFinishedSystemOutOfItsParent) {
    ParticleSettings settings = steady(16, 0.25f);
    // The last particle can be born at 0.25 s and lives 0.25 s more, so the system is finished at
    // about 0.5 s.
    settings.duration = 0.25f;
    ParticleSystem* system = ParticleSystem::createWithSettings(settings);
    system->setAutoRemoveOnFinish(true);
    engine_.scene()->addChild(system);
    // At 0.4 s emission is over but particles are still alive, so the system must stay; at 0.7 s
    // it must be gone.
    engine_.step(0.4);
    EXPECT_EQ(engine_.scene()->getChildrenCount(), 1u);
    engine_.step(0.3);
    EXPECT_EQ(engine_.scene()->getChildrenCount(), 0u);
}

TEST_F(Particles, SnowFallsFromAboveTheTopOverTheWholeWidth) {
    // A fixed seed keeps the spread of the flakes, and with it the limits below, the same from run
    // to run.
    srand48(1);
    ParticleSystem* snow = ParticleSystem::createSnow();
    ASSERT_NE(snow, nullptr);
    engine_.scene()->addChild(snow);
    engine_.step(4);
    engine_.drawFrame();
    const auto& vertices = engine_.renderer().getSubmissions().at(0).vertices;
    // More than 40 vertices are more than 10 flakes, enough for the extremes to mean something.
    ASSERT_GT(vertices.size(), 40u);
    // The extremes start the wrong way round, so the first vertex replaces all four.
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f, minY = 1e9f;
    for (const engine::Vertex& v : vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_LT(minX, visible.width * 0.1f);
    EXPECT_GT(maxX, visible.width * 0.9f);
    EXPECT_GT(maxY, visible.height);      // new flakes start above the top
    EXPECT_LT(minY, visible.height - 100);  // older ones have fallen into view
}

TEST_F(Particles, LoadsAFileAndLogsAMissingOne) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dentist-particles-XXXXXX").string();
    // mkdtemp() writes the real name over the XXXXXX in place, so pattern is the directory's path
    // from here on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    engine::FileUtils::getInstance().setResourceRoot(pattern);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(pattern + "/Stars.plist") << plist("<key>maxParticles</key><integer>5</integer>");

    ParticleSystem* stars = ParticleSystem::create("Stars.plist");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getSettings().maxParticles, 5);
    // The file names no texture, yet the system must have one to draw with.
    EXPECT_NE(stars->getTexture(), nullptr);  // the soft dot
    // A missing file gives null instead of a system with defaults, and the log must name the file.
    EXPECT_EQ(ParticleSystem::create("Missing.plist"), nullptr);
    EXPECT_TRUE(engine_.log().contains("Missing.plist"));
    std::filesystem::remove_all(pattern);
}

}  // namespace
