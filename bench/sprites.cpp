// The same rotated, scaled 48-point sprites from one sheet drawn three ways at 640 x 960
// headless: through our scene graph and GLES2 renderer, through SDL2's own renderer on its
// GLES2 backend, and as a bare baseline (one vertex buffer, one glDrawElements, a minimal
// shader). Every frame clears, draws and waits for the GPU (glFinish), so fill is measured too.
// After the runs it prints the median times and the ratios ours / bare and ours / SDL2.
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Three timed functions, ours, sdl2 and bare, draw from the same sheet pixels and the same list of
// placements for a sprite count, so their times differ by the way of drawing. Each sets up its
// scene, textures or buffers before its timed loop and takes them down after it. Headless holds
// the context that ours and bare draw in; sdl2 opens a window and renderer of its own and puts the
// shared context back afterwards. main runs them through RatioReporter, which files times under
// run names, and then asks for those names to print the closing lines.
constexpr int kFrameWide = 640, kFrameHigh = 960;
constexpr int kSheetSize = 128;  // four 48 x 48 frames in a 2 x 2 grid, 64 pixels apart
// Equal to the 48 pixels of a frame, so a placement of scale 1 draws one texel per pixel.
constexpr float kSpriteSize = 48;

// A sheet of four round, soft-edged pictures in different colours (straight alpha).
std::vector<std::uint8_t> sheetPixels() {
    // The zeros matter: they leave 16 transparent pixels between neighbouring frames, so linear
    // filtering at a frame's edge cannot pick up the next picture's colour.
    std::vector<std::uint8_t> pixels(kSheetSize * kSheetSize * 4, 0);
    const std::uint8_t colours[4][3] = {{230, 60, 60}, {60, 200, 90}, {70, 110, 240}, {240, 210, 60}};
    for (int frame = 0; frame < 4; ++frame) {
        const int left = (frame % 2) * 64, top = (frame / 2) * 64;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Distance from the pixel's middle to the frame's centre at (24, 24); the 0.5
                // keeps the disc symmetric.
                const float r = std::hypot(x + 0.5f - 24, y + 0.5f - 24);
                // Full cover up to radius 23, fading to nothing at 24, and beyond radius 16
                // multiplied by 0.8, so much of each sprite really needs blending. At r = 20 alpha
                // is 0.8, stored as 204; at r = 23.5 it is 0.5 * 0.8 = 0.4.
                const float alpha = std::clamp(24 - r, 0.0f, 1.0f) * (r < 16 ? 1.0f : 0.8f);
                std::uint8_t* p = &pixels[((top + y) * kSheetSize + left + x) * 4];
                p[0] = colours[frame][0];
                p[1] = colours[frame][1];
                p[2] = colours[frame][2];
                p[3] = static_cast<std::uint8_t>(alpha * 255);
            }
    }
    return pixels;
}

// x and y are the sprite's centre with y running up, degrees turn clockwise, and frame is 0 to 3,
// left to right and then down the sheet.
struct Placement {
    float x, y, degrees, scale;
    int frame;
};

// The same placements for every way of drawing.
std::vector<Placement> placements(int count) {
    std::vector<Placement> result;
    // The fixed seed gives every call the same sequence, so a smaller count is a prefix of a
    // larger one. The unsigned arithmetic below wraps at 32 bits by definition.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24 give a value from 0 up to but not including 1, and 24 bits
        // fit a float exactly.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // The braces evaluate left to right, so the draws go to x, y, degrees and scale in that order
    // on every compiler. Scale lies between 0.75 and 1.25, which makes sprites of 36 to 60 points.
    for (int i = 0; i < count; ++i)
        result.push_back({next() * kFrameWide, next() * kFrameHigh, next() * 360, 0.75f + next() * 0.5f, i % 4});
    return result;
}

// Made on the first get() and kept to the end of the process. A failure is kept too: the pointers
// stay null and later calls do not try again. The renderer is declared after the context so that
// it is destroyed before it.
struct Headless {
    std::unique_ptr<engine::GlesContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
    static Headless& get() {
        static Headless made = [] {
            Headless h;
            h.context = engine::GlesContext::create(false, "bench", kFrameWide, kFrameHigh);
            if (h.context)
                h.renderer = engine::GlesRenderer::create();
            // The same sprites every frame: drawn whole, as the references draw them.
            if (h.renderer)
                h.renderer->setRedrawChangesOnly(false);
            return h;
        }();
        return made;
    }
};

void ours(benchmark::State& state) {
    Headless& gl = Headless::get();
    if (!gl.renderer) {
        state.SkipWithError("no headless GLES2 context");
        return;
    }
    gl.context->makeCurrent();
    engine::Director* director = engine::Director::getInstance();
    // The director is shared and the benchmark library may call this function several times, so
    // each call starts from a reset director and sets everything it relies on.
    director->reset();
    director->setFrameSize(gl.context->getDrawableSize());
    director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
    director->setRenderer(gl.renderer.get());

    engine::Texture2D* sheet = engine::Texture2D::createWithPixels(sheetPixels(), kSheetSize, kSheetSize);
    engine::Retained<engine::Texture2D> keepSheet(sheet);
    std::vector<engine::Retained<engine::SpriteFrame>> frames;
    // The same 64-pixel grid as in sheetPixels: frame 3 is the rectangle at (64, 64), 48 wide and
    // high.
    for (int frame = 0; frame < 4; ++frame)
        frames.emplace_back(engine::SpriteFrame::create(sheet, {float((frame % 2) * 64), float((frame / 2) * 64), 48, 48}));
    engine::Scene* scene = engine::Scene::create();
    for (const Placement& p : placements(static_cast<int>(state.range(0)))) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frames[p.frame].get());
        sprite->setPosition(p.x, p.y);
        sprite->setRotation(p.degrees);
        sprite->setScale(p.scale * kSpriteSize / 48);
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    // Drained once the scene is running and the sheet and frames are retained, and before the
    // loop, so that releasing temporary objects is not part of the first timed frame.
    engine::AutoreleasePool::current().drain();

    for (auto _ : state) {
        director->drawScene();
        glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(gl.renderer->getDrawCalls());
    // Lets go of this run's scene and of the renderer, since the director outlives the call.
    director->reset();
    director->setRenderer(nullptr);
}

void sdl2(benchmark::State& state) {
    if (!Headless::get().context) {
        state.SkipWithError("no headless video");
        return;
    }
    // The driver and batching hints are read when the renderer is created and the scale quality
    // when the texture is, so all three must be set before those calls.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");  // naming a driver would turn batching off
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("bench sdl", 0, 0, kFrameWide, kFrameHigh, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    // The driver hint is a preference: SDL may fall back to another driver, and its times would
    // then be compared under the wrong name. Hence the check of the name actually in use.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengles2") {
        state.SkipWithError("SDL2 has no opengles2 renderer here");
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        return;
    }
    // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as
    // R, G, B, A, the order sheetPixels writes.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSheetSize, kSheetSize);
    const std::vector<std::uint8_t> pixels = sheetPixels();
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kSheetSize * 4);
    // This mode multiplies colour by alpha while blending, so the straight-alpha pixels go in as
    // they are, unlike in bare.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const std::vector<Placement> sprites = placements(static_cast<int>(state.range(0)));

    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Placement& p : sprites) {
            const SDL_Rect source{(p.frame % 2) * 64, (p.frame / 2) * 64, 48, 48};
            // SDL wants the top left corner and, given no centre, turns about the middle of the
            // target, clockwise for positive angles. A sprite at (100, 900) with scale 1 gets its
            // corner at (76, 36).
            const float size = kSpriteSize * p.scale;
            // SDL's y runs down: mirror the placement so the picture matches ours.
            const SDL_FRect target{p.x - size / 2, kFrameHigh - p.y - size / 2, size, size};
            SDL_RenderCopyExF(renderer, texture, &source, &target, p.degrees, nullptr, SDL_FLIP_NONE);
        }
        // With batching on, the copies are still queued here; without the flush glFinish would not
        // wait for them.
        SDL_RenderFlush(renderer);
        glFinish();
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    // SDL's renderer had made its own context current and took it away when destroyed, so the
    // shared one is made current again for whatever GL calls follow.
    Headless::get().context->makeCurrent();
}

// Positions arrive in clip space already and there is no matrix or tint, which keeps the work per
// vertex and per pixel to a minimum.
const char* const kBareVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";
const char* const kBareFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }
)";

GLuint bareProgram() {
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kBareVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kBareFragment));
    // Locations take effect at the next link, so they are bound before glLinkProgram; 0 and 1 are
    // the numbers bare uses for its vertex arrays.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glLinkProgram(program);
    return program;
}

// Clip-space quads computed once; each frame re-sends the buffer (as any moving scene must)
// and draws it with one call.
void bare(benchmark::State& state) {
    Headless& gl = Headless::get();
    if (!gl.context) {
        state.SkipWithError("no headless GLES2 context");
        return;
    }
    gl.context->makeCurrent();
    // Four packed floats, 16 bytes; the texture coordinates start at byte 8, the offset given to
    // glVertexAttribPointer below.
    struct BareVertex {
        float x, y, u, v;
    };
    std::vector<BareVertex> vertices;
    std::vector<std::uint16_t> indices;
    const std::vector<Placement> sprites = placements(static_cast<int>(state.range(0)));
    for (const Placement& p : sprites) {
        const float half = kSpriteSize * p.scale / 2;
        // With y up a positive angle turns anticlockwise, hence the minus. At 90 degrees c is 0
        // and s is -1, which carries the top left corner (-half, half) to (half, half), the top
        // right.
        const float radians = -p.degrees * 3.14159265f / 180;  // clockwise
        const float c = std::cos(radians), s = std::sin(radians);
        // Frame 3 spans 0.5 to 0.875 both ways. The sheet's first row is at v = 0, so v0 belongs
        // to the upper corners.
        const float u0 = (p.frame % 2) * 64.0f / kSheetSize, v0 = (p.frame / 2) * 64.0f / kSheetSize;
        const float u1 = u0 + 48.0f / kSheetSize, v1 = v0 + 48.0f / kSheetSize;
        // Top left, bottom left, top right, bottom right; the indices 0 1 2 and 2 1 3 below make
        // two triangles sharing the diagonal.
        const float corners[4][4] = {{-half, half, u0, v0}, {-half, -half, u0, v1}, {half, half, u1, v0}, {half, -half, u1, v1}};
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const auto& k : corners) {
            const float x = p.x + k[0] * c - k[1] * s, y = p.y + k[0] * s + k[1] * c;
            // Maps 0 to 640 and 0 to 960 onto -1 to 1: x = 160 becomes -0.5. Both systems have y
            // up, so nothing is mirrored.
            vertices.push_back({x * 2 / kFrameWide - 1, y * 2 / kFrameHigh - 1, k[2], k[3]});
        }
        for (std::uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u})
            indices.push_back(static_cast<std::uint16_t>((base + i) & 0xFFFF));
    }
    // Four vertices a sprite allow 16384 sprites, the last index being 65535; the 10000 registered
    // below need 40000 vertices. Indices that wrapped in the loop are turned away here, before any
    // GL object exists.
    if (vertices.size() > 65536) {
        state.SkipWithError("too many sprites for 16-bit indices");
        return;
    }
    // Premultiplied, like ours.
    std::vector<std::uint8_t> pixels = sheetPixels();
    // A red of 230 under alpha 204 becomes 230 * 204 / 255 = 184. The blend function set below
    // counts on this.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            pixels[i + k] = static_cast<std::uint8_t>(pixels[i + k] * pixels[i + 3] / 255);
    GLuint texture = 0, buffers[2] = {0, 0};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSheetSize, kSheetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The default minifying filter expects mipmaps; with none uploaded the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLuint program = bareProgram();
    glUseProgram(program);
    // Writes to the program in use, so it has to follow glUseProgram.
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // The context is shared with ours, so the state that its renderer may have left behind is set
    // outright here rather than assumed.
    glDisableVertexAttribArray(2);
    glViewport(0, 0, kFrameWide, kFrameHigh);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BareVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex), reinterpret_cast<const void*>(8));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    // The program is still in use, so GL marks it for deletion and frees it once another one takes
    // its place.
    glDeleteProgram(program);
}

// Collects the real time of each run for the closing ratios: the median of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // Single repetitions and the library's own median arrive as different kinds of run but
            // carry the same run_name, so both can be looked up by one key.
            if (run.run_type == Run::RT_Iteration)
                times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                medians_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }
    // Milliseconds per frame; 0 when the run did not happen.
    double median(const std::string& name) {
        // The library's median is preferred; with a single repetition it reports none, and the
        // collected times serve instead.
        if (auto found = medians_.find(name); found != medians_.end())
            return found->second;
        std::vector<double>& times = times_[name];
        if (times.empty())
            return 0;
        std::sort(times.begin(), times.end());
        // The upper middle for an even number: of four times it takes the third smallest.
        return times[times.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> medians_;
};
}  // namespace

// UseRealTime also appends "/real_time" to the run names. main builds its lookup keys from that
// suffix, the function names and these two counts, so a change here must be made there too.
BENCHMARK(ours)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sdl2)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bare)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // The machines are shared and llvmpipe uses every core, so by default the three ways take
    // turns (random interleaving) over several repetitions; options given on the command line win.
    std::vector<char*> args(argv, argv + argc);
    // Writable arrays because the argument list holds char pointers; they live in main, so the
    // pointers stay valid while the library parses them.
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char minTime[] = "--benchmark_min_time=0.5";
    auto given = [&](const char* prefix) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
                return true;
        return false;
    };
    // Inserted right after the program's name, which must stay first.
    if (!given("--benchmark_repetitions"))
        args.insert(args.begin() + 1, repetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        args.insert(args.begin() + 1, interleave);
    if (!given("--benchmark_min_time"))
        args.insert(args.begin() + 1, minTime);
    // Initialize removes the options it knows and lowers count, so what remains is reported as
    // unrecognised.
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* sprites : {"2000", "10000"}) {
        auto time = [&](const char* way) { return reporter.median(std::string(way) + "/" + sprites + "/real_time"); };
        const double o = time("ours"), s = time("sdl2"), b = time("bare");
        // A filter or a skipped run leaves a time at 0; asking for all three also keeps the
        // divisions below from dividing by zero.
        if (o > 0 && s > 0 && b > 0)
            std::printf("%s sprites (median ms per frame): ours %.2f, SDL2 %.2f, bare %.2f; "
                        "ours/bare %.3f, ours/SDL2 %.3f, bare/SDL2 %.3f\n",
                        sprites, o, s, b, o / b, o / s, b / s);
    }
    benchmark::Shutdown();
    return 0;
}
