#include "engine/render/gles2/GlesRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

// Vertex colours arrive straight and are premultiplied here, to match the textures.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Untinted batches (every vertex opaque white, the usual sprite) skip the colour: on a software
// rasteriser the extra varying and multiply per pixel are a large share of the frame.
const char* const kPlainVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

const char* const kPlainFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Only stencil masks with an alpha threshold pay for the discard.
const char* const kAlphaTestFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    if (color.a <= u_alphaThreshold)
        discard;
    gl_FragColor = color;
}
)";

constexpr GLuint kPosition = 0, kColor = 1, kTexCoord = 2;
constexpr std::size_t kMaxVertices = 65536;  // 16-bit indices
constexpr int kStencilBits = 8;

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log("GlesRenderer: shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(const char* vertexSource, const char* fragmentSource) {
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kColor, "a_color");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        log("GlesRenderer: shaders do not link: %s", info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Triangles from the bound buffers, refilled. Orphaning the buffers lets the driver keep drawing
// the previous batch meanwhile.
void drawElements(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                  std::size_t indexCount) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)), indices,
                 GL_STREAM_DRAW);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
}

std::string lowerExtension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// RGBA rows from the top, written as an opaque RGB picture.
bool writePicture(const std::vector<std::uint8_t>& rgba, int wide, int high, const std::string& path) {
    const std::string extension = lowerExtension(path);
    const bool png = extension == "png";
    const bool jpeg = extension == "jpg" || extension == "jpeg";
    if (!png && !jpeg) {
        log("GlesRenderer: cannot capture into %s: only .png, .jpg and .jpeg are written", path.c_str());
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, wide, high, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        log("GlesRenderer: no surface for capture %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < high; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        const std::uint8_t* source = &rgba[static_cast<std::size_t>(y) * wide * 4];
        for (int x = 0; x < wide; ++x) {
            row[x * 3] = source[x * 4];
            row[x * 3 + 1] = source[x * 4 + 1];
            row[x * 3 + 2] = source[x * 4 + 2];
        }
    }
    SDL_UnlockSurface(surface);
    const int result = png ? IMG_SavePNG(surface, path.c_str()) : IMG_SaveJPG(surface, path.c_str(), 90);
    SDL_FreeSurface(surface);
    if (result != 0) {
        log("GlesRenderer: cannot write capture %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace

namespace {
// Which renderer drew last on each context: a kept picture is only this renderer's own while
// nobody else drew on its context since.
std::unordered_map<void*, const GlesRenderer*>& lastDrawers() {
    static std::unordered_map<void*, const GlesRenderer*> drawers;
    return drawers;
}
}  // namespace

struct GlesRenderer::Gl {
    GLuint program = 0, plainProgram = 0, alphaTestProgram = 0;
    GLint projection = -1, plainProjection = -1, alphaTestProjection = -1, alphaThreshold = -1;
    GLuint vertexBuffer = 0, indexBuffer = 0;
    GLuint white = 0;  // 1 x 1 white texture for plain colour
    GLuint boundTexture = 0;
    GLuint currentProgram = 0;
    int blend = -1;
    GLuint kept = 0;  // the picture after the frame's unchanged start
    int keptWide = 0, keptHigh = 0;
    GLuint keptFramebuffer = 0, keptStencil = 0;  // for drawing that picture offscreen
    GLuint target = 0, targetColor = 0, targetStencil = 0;  // the frame's own picture, for a window
    int targetWide = 0, targetHigh = 0;
    bool bgra = false;  // BGRA textures can be drawn into
    using BlitFramebuffer = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    BlitFramebuffer blitFramebuffer = nullptr;  // OpenGL ES 3, when the context has it
};

std::unique_ptr<GlesRenderer> GlesRenderer::create() {
    std::unique_ptr<GlesRenderer> renderer(new GlesRenderer());
    if (!renderer->init())
        return nullptr;
    // SDL's offscreen driver draws into an EGL pbuffer, whose swap leaves the pixels as they are.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    renderer->setFramebufferKept(offscreen);
    renderer->setOffscreenFrames(!offscreen);
    return renderer;
}

bool GlesRenderer::init() {
    gl_ = std::make_unique<Gl>();
    if (!glGetString(GL_VERSION)) {
        log("GlesRenderer: no current OpenGL ES context");
        return false;
    }
    gl_->program = link(kVertexShader, kFragmentShader);
    gl_->plainProgram = link(kPlainVertexShader, kPlainFragmentShader);
    gl_->alphaTestProgram = link(kVertexShader, kAlphaTestFragmentShader);
    if (!gl_->program || !gl_->plainProgram || !gl_->alphaTestProgram)
        return false;
    gl_->projection = glGetUniformLocation(gl_->program, "u_projection");
    gl_->plainProjection = glGetUniformLocation(gl_->plainProgram, "u_projection");
    gl_->alphaTestProjection = glGetUniformLocation(gl_->alphaTestProgram, "u_projection");
    gl_->alphaThreshold = glGetUniformLocation(gl_->alphaTestProgram, "u_alphaThreshold");
    for (GLuint program : {gl_->program, gl_->plainProgram, gl_->alphaTestProgram}) {
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    }
    glGenBuffers(1, &gl_->vertexBuffer);
    glGenBuffers(1, &gl_->indexBuffer);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &gl_->white);
    glBindTexture(GL_TEXTURE_2D, gl_->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    gl_->bgra = extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888");
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3')
        gl_->blitFramebuffer = reinterpret_cast<Gl::BlitFramebuffer>(SDL_GL_GetProcAddress("glBlitFramebuffer"));

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    frameWide_ = viewport[2];
    frameHigh_ = viewport[3];
    vertices_.reserve(4096);
    indices_.reserve(6144);
    return true;
}

GlesRenderer::~GlesRenderer() {
    for (auto it = lastDrawers().begin(); it != lastDrawers().end();)
        it = it->second == this ? lastDrawers().erase(it) : std::next(it);
    if (!gl_)
        return;
    glDeleteProgram(gl_->program);
    glDeleteProgram(gl_->plainProgram);
    glDeleteProgram(gl_->alphaTestProgram);
    glDeleteBuffers(1, &gl_->vertexBuffer);
    glDeleteBuffers(1, &gl_->indexBuffer);
    glDeleteTextures(1, &gl_->white);
    if (gl_->kept)
        glDeleteTextures(1, &gl_->kept);
    if (gl_->keptFramebuffer)
        glDeleteFramebuffers(1, &gl_->keptFramebuffer);
    if (gl_->keptStencil)
        glDeleteRenderbuffers(1, &gl_->keptStencil);
    if (gl_->target) {
        glDeleteFramebuffers(1, &gl_->target);
        glDeleteTextures(1, &gl_->targetColor);
        glDeleteRenderbuffers(1, &gl_->targetStencil);
    }
}

void GlesRenderer::setViewport(const Size& framePixels, const Rect& area, const Size& visibleSize) {
    if (framePixels.width > 0 && framePixels.height > 0) {
        frameWide_ = static_cast<int>(framePixels.width);
        frameHigh_ = static_cast<int>(framePixels.height);
    }
    if (area.size.width > 0 && area.size.height > 0) {
        areaX_ = static_cast<int>(area.origin.x);
        areaY_ = static_cast<int>(area.origin.y);
        areaWide_ = static_cast<int>(area.size.width);
        areaHigh_ = static_cast<int>(area.size.height);
    } else {
        areaX_ = areaY_ = areaWide_ = areaHigh_ = 0;
    }
    if (visibleSize.width > 0 && visibleSize.height > 0)
        visible_ = visibleSize;
}

void GlesRenderer::setFramebufferKept(bool kept) {
    framebufferKept_ = kept;
    previousValid_ = false;
}

void GlesRenderer::setOffscreenFrames(bool on) {
    offscreenFrames_ = on;
    previousValid_ = false;
}

void GlesRenderer::setRedrawChangesOnly(bool on) {
    redrawChanges_ = on;
    previousValid_ = false;
}

void GlesRenderer::beginFrame() {
    inFrame_ = true;
    drawCalls_ = quads_ = 0;
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    stencil_.clear();
    writingMask_ = false;
    deferring_ = redrawChanges_ && drawLess_ && (framebufferKept_ || (offscreenFrames_ && !targetUnavailable_));
    replaying_ = false;
    into_ = deferring_ ? &frame_ : recording_;
    if (deferring_) {
        footprints_.clear();
        items_.clear();
        maskIdentity_.clear();
        maskBoxes_.clear();
    }
    if (into_) {
        into_->clear();
        into_->framePixels = {float(frameWide_), float(frameHigh_)};
        into_->area = Rect(float(areaX_), float(areaY_), float(areaWide_), float(areaHigh_));
        into_->visibleSize = visible_;
        into_->clearColor = clearColor_;
        into_->barColor = barColor_;
    }
    if (deferring_)
        return;  // the GL is touched when the frame ends
    prepareGl();
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Bars, viewport, scissor, programs and buffers for drawing; the game's area is not cleared.
void GlesRenderer::prepareGl() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const bool barred = areaWide_ > 0 && (areaWide_ < frameWide_ || areaHigh_ < frameHigh_);
    if (barred) {
        glViewport(0, 0, frameWide_, frameHigh_);
        glClearColor(barColor_.r, barColor_.g, barColor_.b, barColor_.a);
        // The bars alone: the game's area may hold the kept picture of the frame before.
        const int right = areaX_ + areaWide_, top = areaY_ + areaHigh_;
        const PixelRect bars[4] = {{0, 0, areaX_, frameHigh_},
                                   {right, 0, frameWide_, frameHigh_},
                                   {areaX_, 0, right, areaY_},
                                   {areaX_, top, right, frameHigh_}};
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& bar : bars) {
            if (bar.isEmpty())
                continue;
            const PixelRect at = toFramebuffer(bar);
            glScissor(at.x0, at.y0, at.x1 - at.x0, at.y1 - at.y0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        const int y = flipY_ ? frameHigh_ - areaY_ - areaHigh_ : areaY_;
        glViewport(areaX_, y, areaWide_, areaHigh_);
        glScissor(areaX_, y, areaWide_, areaHigh_);
        glEnable(GL_SCISSOR_TEST);  // the clear below and every draw stay off the bars
    } else {
        glViewport(0, 0, frameWide_, frameHigh_);
    }
    // The stencil is cleared by the first mask that needs it; depth is never used.
    glStencilMask(0);

    setProjection(flipY_);

    glActiveTexture(GL_TEXTURE0);
    gl_->boundTexture = 0;
    gl_->blend = -1;

    glBindBuffer(GL_ARRAY_BUFFER, gl_->vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->indexBuffer);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
}

void GlesRenderer::endFrame() {
    if (!inFrame_)
        return;
    if (deferring_) {
        if (!stencil_.empty())
            log("GlesRenderer: frame ended inside %zu clipping masks", stencil_.size());
        drawDeferredFrame();
    } else {
        flush();
        if (!stencil_.empty()) {
            log("GlesRenderer: frame ended inside %zu clipping masks", stencil_.size());
            stencil_.clear();
            glDisable(GL_STENCIL_TEST);
        }
        lastRedrawnShare_ = 1;
        lastRedrawRects_ = 1;
        previousValid_ = false;
    }
    inFrame_ = false;
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
    finishCaptures();
}

PixelRect GlesRenderer::areaPixels() const {
    if (areaWide_ > 0)
        return {areaX_, areaY_, areaX_ + areaWide_, areaY_ + areaHigh_};
    return {0, 0, frameWide_, frameHigh_};
}

// A recorded step's identity and the pixels it can touch (pixelBounds), for comparing frames;
// batches of many quads are compared quad by quad.
void GlesRenderer::noteFootprint(const FrameRecording::Step& step) {
    StepFootprint footprint;
    const std::uint64_t around = maskIdentity_.empty() ? 0 : maskIdentity_.back();
    FrameHash own;
    own.add(static_cast<std::uint64_t>(step.kind) | (std::uint64_t(step.inverted) << 8) |
            (std::uint64_t(writingMask_) << 9));
    std::uint32_t threshold = 0;
    std::memcpy(&threshold, &step.alphaThreshold, sizeof threshold);
    own.add(threshold);
    if (step.kind == FrameRecording::Kind::Geometry) {
        Texture2D* texture = step.texture;
        own.add(texture ? texture->getSerial() : 0)
            .add((texture && texture->isAntiAlias() ? 1u : 0u) | (static_cast<std::uint64_t>(step.blend) << 4) |
                 (std::uint64_t(step.quads) << 8));
        const Vertex* vertices = &frame_.vertices[step.firstVertex];
        const std::uint64_t header = own.value();
        own.add(vertices, step.vertexCount * sizeof(Vertex));
        if (!step.quads)
            own.add(&frame_.indices[step.firstIndex], step.indexCount * sizeof(std::uint16_t));
        footprint.box = pixelBounds(vertices, step.vertexCount);
        if (writingMask_ && !maskBoxes_.empty()) {
            maskBoxes_.back().box = maskBoxes_.back().box.unite(footprint.box);
        } else {
            clipToMasks(footprint, own.value());
        }
        // A batch of many quads (a particle shower, a row of icons) is compared quad by quad, so
        // what changes is where the quads moved, not the whole batch's bounds.
        if (step.quads && step.vertexCount > 4 && !writingMask_) {
            for (std::size_t q = 0; q + 4 <= step.vertexCount; q += 4) {
                StepFootprint item;
                const std::uint64_t quad = FrameHash(header).add(&vertices[q], 4 * sizeof(Vertex)).value();
                item.box = pixelBounds(&vertices[q], 4);
                clipToMasks(item, quad);
                item.identity = FrameHash(around).add(quad).value();
                items_.push_back(item);
            }
            footprint.identity = FrameHash(around).add(own.value()).value();
            footprints_.push_back(footprint);
            return;
        }
    } else if (step.kind == FrameRecording::Kind::BeginMask) {
        maskBoxes_.push_back({});
    } else if (step.kind == FrameRecording::Kind::EndMask) {
        if (!maskBoxes_.empty()) {
            maskBoxes_.back().ended = true;
            maskBoxes_.back().inverted = step.inverted;
        }
    } else if (step.kind == FrameRecording::Kind::PopMask) {
        if (!maskBoxes_.empty())
            maskBoxes_.pop_back();
    }
    footprint.identity = FrameHash(around).add(own.value()).value();
    // What a mask is made of decides what the submissions inside it show.
    if (step.kind == FrameRecording::Kind::BeginMask) {
        maskIdentity_.push_back(footprint.identity);
    } else if (step.kind == FrameRecording::Kind::PopMask) {
        if (!maskIdentity_.empty())
            maskIdentity_.pop_back();
    } else if (!maskIdentity_.empty() && (writingMask_ || step.kind == FrameRecording::Kind::EndMask)) {
        maskIdentity_.back() = FrameHash(maskIdentity_.back()).add(footprint.identity).value();
    }
    footprints_.push_back(footprint);
    items_.push_back(footprint);
}

// The pixels geometry can touch: its vertices' bounds in the framebuffer, a pixel wider on every
// side (linear sampling and rounding reach no further), within the game's area.
PixelRect GlesRenderer::pixelBounds(const Vertex* vertices, std::size_t count) const {
    const Rect bounds = boundsOfVertices(vertices, count);
    const float minX = bounds.origin.x, minY = bounds.origin.y;
    const float maxX = minX + bounds.size.width, maxY = minY + bounds.size.height;
    const PixelRect area = areaPixels();
    const float sx = float(area.x1 - area.x0) / visible_.width, sy = float(area.y1 - area.y0) / visible_.height;
    const auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    return PixelRect{clampInt(std::floor(area.x0 + minX * sx)) - 1, clampInt(std::floor(area.y0 + minY * sy)) - 1,
                     clampInt(std::ceil(area.x0 + maxX * sx)) + 1, clampInt(std::ceil(area.y0 + maxY * sy)) + 1}
        .intersect(area);
}

// Geometry drawn inside masks: nothing shows beyond a mask's own geometry (masks past the
// stencil's bits are ignored when drawing, so they bound nothing); its shape (`own` under the
// masks' nesting, without their geometry) and their reach, for comparing frames.
void GlesRenderer::clipToMasks(StepFootprint& footprint, std::uint64_t own) const {
    if (maskBoxes_.empty())
        return;
    FrameHash nesting(0x3c6ef372fe94f82bull);
    for (std::size_t i = 0; i < maskBoxes_.size(); ++i) {
        const MaskBox& mask = maskBoxes_[i];
        if (i < static_cast<std::size_t>(kStencilBits) && mask.ended && !mask.inverted)
            footprint.box = footprint.box.intersect(mask.box);
        footprint.maskReach = footprint.maskReach.unite(mask.box);
        nesting.add(std::uint64_t(mask.ended) | (std::uint64_t(mask.inverted) << 1));
    }
    footprint.shape = nesting.add(own).value() | 1;  // never 0
}

void GlesRenderer::drawDeferredFrame() {
    FrameKey key{frameWide_, frameHigh_, areaX_, areaY_, areaWide_, areaHigh_, visible_.width, visible_.height,
                 clearColor_, barColor_};
    void* context = SDL_GL_GetCurrentContext();
    auto& drawers = lastDrawers();
    const auto drawer = drawers.find(context);
    // A window's framebuffer keeps nothing: the frame is drawn into a picture of our own, which
    // nobody else draws into, and copied to the window when done.
    GLint shown = 0;
    const bool throughTarget = !framebufferKept_;
    if (throughTarget) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &shown);
        if (!bindTarget()) {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(shown));
            previousValid_ = false;  // drawn whole, straight into the window, from now on
            targetUnavailable_ = true;
        }
    }
    flipY_ = throughTarget && !targetUnavailable_;
    const bool kept = previousValid_ && key == previousKey_ && context == context_ &&
                      (throughTarget || (drawer != drawers.end() && drawer->second == this));
    const PixelRect area = areaPixels();
    std::vector<PixelRect> rects =
        kept ? FrameDamage::between(previousItems_, items_, area) : std::vector<PixelRect>{area};

    // The picture after an unchanged start of the frame, kept aside: drawn again by one copy.
    const bool prefixKept = kept && prefix_.valid && prefix_.key == key && prefix_.steps <= footprints_.size() &&
                            identityOf(footprints_, prefix_.steps) == prefix_.identity;
    std::size_t from = prefixKept ? prefix_.steps : 0;
    std::size_t keepAt = 0;  // 0: keep nothing this frame
    const bool whole = rects.size() == 1 && rects.front() == area;
    if (kept && !prefixKept && whole)
        keepAt = prefixWorthKeeping(area);
    ++framesSinceKept_;

    // Replays run the GL half of every call with the state they set up again from the start.
    stencil_.clear();
    writingMask_ = false;
    replaying_ = true;
    if (kept && !prefixKept && !whole && !rects.empty() && framesSinceKept_ >= kKeepEvery && !keptUnavailable_) {
        // Part of the frame changes every frame over a still start: draw that start once, whole,
        // into the kept picture (offscreen), so that from now on each part begins with a copy.
        long long changed = 0;
        for (const PixelRect& rect : rects)
            changed += rect.area();
        const std::size_t at = changed * 10 >= area.area() ? prefixWorthKeeping(area) : 0;
        if (at > 0 && drawPrefixOffscreen(area, at, key))
            from = at;
    }
    lastUsedKeptPrefix_ = from > 0 && !rects.empty();
    if (!rects.empty()) {
        prepareGl();  // whole bars each frame are cheap beside the game's pixels, and always right
        glEnable(GL_SCISSOR_TEST);
        long long drawn = 0;
        for (const PixelRect& rect : rects) {
            if (keepAt > 0) {
                replayInside(rect, 0, keepAt, true);
                keepPrefix(area, keepAt, key);
                replayInside(rect, keepAt, frame_.steps.size(), false);
            } else {
                replayInside(rect, from, frame_.steps.size(), true);
            }
            drawn += rect.area();
        }
        lastRedrawnShare_ = area.area() > 0 ? double(drawn) / double(area.area()) : 0;
    } else {
        lastRedrawnShare_ = 0;
    }
    lastRedrawRects_ = rects.size();
    replaying_ = false;
    deferring_ = false;
    if (flipY_)
        presentTarget(static_cast<GLuint>(shown));
    flipY_ = false;

    if (recording_) {
        *recording_ = frame_;
    }
    previousFootprints_.swap(footprints_);
    previousItems_.swap(items_);
    previousKey_ = key;
    previousValid_ = true;
    context_ = context;
    drawers[context] = this;
}

// The frame's own picture (colour texture and stencil at the drawable's size), bound for drawing;
// false, with a log line, when the driver will not draw into one.
bool GlesRenderer::bindTarget() {
    if (!gl_->target || gl_->targetWide != frameWide_ || gl_->targetHigh != frameHigh_) {
        if (!gl_->target) {
            glGenFramebuffers(1, &gl_->target);
            glGenTextures(1, &gl_->targetColor);
            glGenRenderbuffers(1, &gl_->targetStencil);
        }
        glBindTexture(GL_TEXTURE_2D, gl_->targetColor);
        gl_->boundTexture = gl_->targetColor;
        // In the window's own byte order the copy out is a plain copy of rows for the driver.
        const GLenum format = gl_->bgra ? GL_BGRA_EXT : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, format, frameWide_, frameHigh_, 0, format, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, gl_->targetStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, frameWide_, frameHigh_);
        glBindFramebuffer(GL_FRAMEBUFFER, gl_->target);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl_->targetColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gl_->targetStencil);
        gl_->targetWide = frameWide_;
        gl_->targetHigh = frameHigh_;
        previousValid_ = false;  // a new picture holds nothing yet
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log("GlesRenderer: no offscreen picture for the frames; every frame is drawn whole");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->target);
    return true;
}

// Copies the frame's own picture to `shown` (the window's framebuffer), pixel for pixel.
void GlesRenderer::presentTarget(GLuint shown) {
    if (gl_->blitFramebuffer) {
        // The picture holds its rows top first, as the window does: copied upside up.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shown);
        glDisable(GL_SCISSOR_TEST);
        gl_->blitFramebuffer(0, frameHigh_, frameWide_, 0, 0, 0, frameWide_, frameHigh_, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shown);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shown);
    glViewport(0, 0, frameWide_, frameHigh_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(gl_->plainProgram);
    gl_->currentProgram = gl_->plainProgram;
    glUniform4f(gl_->plainProjection, 2.0f / float(frameWide_), 2.0f / float(frameHigh_), -1, -1);
    const float w = float(frameWide_), h = float(frameHigh_);
    const Vertex quad[4] = {{0, h, {255, 255, 255, 255}, 0, 0},  // rows top first: the top is t = 0
                            {0, 0, {255, 255, 255, 255}, 0, 1},
                            {w, h, {255, 255, 255, 255}, 1, 0},
                            {w, 0, {255, 255, 255, 255}, 1, 1}};
    drawPlainQuad(gl_->targetColor, quad);
}

// Design space onto the viewport, for every program; `upsideDown` for the kept picture drawn
// into a framebuffer object (see drawPrefixOffscreen).
void GlesRenderer::setProjection(bool upsideDown) {
    const float sx = 2.0f / visible_.width, sy = (upsideDown ? -2.0f : 2.0f) / visible_.height;
    const float oy = upsideDown ? 1.0f : -1.0f;
    glUseProgram(gl_->alphaTestProgram);
    glUniform4f(gl_->alphaTestProjection, sx, sy, -1, oy);
    glUseProgram(gl_->plainProgram);
    glUniform4f(gl_->plainProjection, sx, sy, -1, oy);
    glUseProgram(gl_->program);
    glUniform4f(gl_->projection, sx, sy, -1, oy);
    gl_->currentProgram = gl_->program;
}

std::uint64_t GlesRenderer::identityOf(const std::vector<StepFootprint>& steps, std::size_t count) {
    FrameHash hash;
    for (std::size_t i = 0; i < count && i < steps.size(); ++i)
        hash.add(steps[i].identity);
    return hash.add(count).value();
}

// Where to keep the picture aside in a frame drawn whole: after the longest start it shares
// with the frame before, outside every mask (the stencil is not kept), when that start paints
// the area about one and a half times over or more (one copy then saves drawing it again).
std::size_t GlesRenderer::prefixWorthKeeping(const PixelRect& area) const {
    const std::size_t count = std::min(previousFootprints_.size(), footprints_.size());
    std::size_t common = 0;
    while (common < count && previousFootprints_[common].identity == footprints_[common].identity)
        ++common;
    std::size_t best = 0;
    long long painted = 0, paintedAtBest = 0;
    int depth = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const FrameRecording::Step& step = frame_.steps[i];
        if (step.kind == FrameRecording::Kind::BeginMask)
            ++depth;
        else if (step.kind == FrameRecording::Kind::PopMask && depth > 0)
            --depth;
        else if (step.kind == FrameRecording::Kind::Geometry && depth == 0)
            painted += footprints_[i].box.area();
        if (depth == 0 && step.kind != FrameRecording::Kind::EndMask) {
            best = i + 1;
            paintedAtBest = painted;
        }
    }
    if (best == 0 || best >= frame_.steps.size() || paintedAtBest * 2 < area.area() * 3)
        return 0;
    return best;
}

void GlesRenderer::keepPrefix(const PixelRect& area, std::size_t steps, const FrameKey& key) {
    flush();
    allocateKept(frameWide_, frameHigh_);
    const PixelRect source = toFramebuffer(area);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, source.x0, source.y0, source.x0, source.y0, source.x1 - source.x0,
                        source.y1 - source.y0);
    rememberPrefix(steps, key, flipY_);  // copied from rows stored top first when drawing the window's picture
}

// The kept picture now holds the frame after its first `steps` submissions.
void GlesRenderer::rememberPrefix(std::size_t steps, const FrameKey& key, bool flipped) {
    framesSinceKept_ = 0;
    prefix_.flipped = flipped;
    prefix_.valid = true;
    prefix_.steps = steps;
    prefix_.identity = identityOf(footprints_, steps);
    prefix_.key = key;
}

// The kept picture's texture at the frame's size (the area where it is in the frame), bound.
void GlesRenderer::allocateKept(int wide, int high) {
    if (!gl_->kept) {
        glGenTextures(1, &gl_->kept);
        gl_->keptWide = gl_->keptHigh = 0;
    }
    glBindTexture(GL_TEXTURE_2D, gl_->kept);
    gl_->boundTexture = gl_->kept;
    if (gl_->keptWide != wide || gl_->keptHigh != high) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, wide, high, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_->keptWide = wide;
        gl_->keptHigh = high;
        if (gl_->keptStencil) {
            glDeleteRenderbuffers(1, &gl_->keptStencil);
            gl_->keptStencil = 0;
        }
    }
}

// Draws the frame's first `steps` submissions whole into the kept picture through a framebuffer
// object (with a stencil for the masks among them); false, with nothing kept, when the driver
// will not draw into it.
bool GlesRenderer::drawPrefixOffscreen(const PixelRect& area, std::size_t steps, const FrameKey& key) {
    flush();
    const int wide = frameWide_, high = frameHigh_;
    GLint shown = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &shown);
    allocateKept(wide, high);
    if (!gl_->keptFramebuffer)
        glGenFramebuffers(1, &gl_->keptFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->keptFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl_->kept, 0);
    if (!gl_->keptStencil) {
        glGenRenderbuffers(1, &gl_->keptStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, gl_->keptStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, wide, high);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gl_->keptStencil);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A window-system framebuffer stores its rows top first, a framebuffer object bottom first:
    // drawn upside down into the object (as the window's own picture is), with the frame's
    // viewport, the kept picture is rasterised exactly as the frame is.
    const bool flippedBefore = flipY_;
    if (complete) {
        flipY_ = true;
        prepareGl();
        glEnable(GL_SCISSOR_TEST);
        replaySteps(area, toFramebuffer(area), 0, steps, true);
        flipY_ = flippedBefore;
    } else {
        log("GlesRenderer: no offscreen framebuffer for the still part of the frame; it is drawn each time");
        keptUnavailable_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(shown));
    if (!complete)
        return false;
    rememberPrefix(steps, key, true);
    return true;
}

// The kept picture copied back inside `rect` (the scissor is set to it): texel for pixel,
// unblended, the alpha too.
void GlesRenderer::restorePrefix(const PixelRect& rect) {
    flush();
    const PixelRect area = areaPixels();
    const float toX = visible_.width / float(area.x1 - area.x0), toY = visible_.height / float(area.y1 - area.y0);
    const float wide = float(gl_->keptWide), high = float(gl_->keptHigh);
    auto corner = [&](int px, int py) {
        Vertex v;
        v.x = float(px - area.x0) * toX;
        v.y = float(py - area.y0) * toY;
        v.color = {255, 255, 255, 255};
        v.u = float(px) / wide;  // the kept picture is frame-sized
        v.v = float(py) / high;  // its rows start at the bottom, unless flipped
        if (prefix_.flipped)
            v.v = 1 - v.v;
        return v;
    };
    const Vertex quad[4] = {corner(rect.x0, rect.y1), corner(rect.x0, rect.y0), corner(rect.x1, rect.y1),
                            corner(rect.x1, rect.y0)};
    drawPlainQuad(gl_->kept, quad);
}

// One quad of a texture of the renderer's own (tl, bl, tr, br), unblended and untinted.
void GlesRenderer::drawPlainQuad(unsigned texture, const Vertex* quad) {
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    glBindTexture(GL_TEXTURE_2D, texture);
    gl_->boundTexture = texture;
    applyBlend(BlendMode::Opaque);
    if (gl_->currentProgram != gl_->plainProgram) {
        glUseProgram(gl_->plainProgram);
        gl_->currentProgram = gl_->plainProgram;
    }
    drawElements(quad, 4, indices, 6);
    ++drawCalls_;
}

// Steps [from, to) of the frame inside `rect`; `begin`: the rect starts anew first (cleared, or
// the kept start of the frame copied back when `from` is past it).
void GlesRenderer::replayInside(const PixelRect& rect, std::size_t from, std::size_t to, bool begin) {
    replaySteps(rect, toFramebuffer(rect), from, to, begin);
}

// Window coordinates (origin bottom-left) as the bound framebuffer stores them: upside down in
// the frame's own picture (see bindTarget).
PixelRect GlesRenderer::toFramebuffer(const PixelRect& rect) const {
    if (!flipY_)
        return rect;
    return {rect.x0, frameHigh_ - rect.y1, rect.x1, frameHigh_ - rect.y0};
}

// The same with the scissor given apart: `rect` picks the steps (framebuffer pixels), `scissor`
// is where they land (the kept picture's own pixels when drawing into it).
void GlesRenderer::replaySteps(const PixelRect& rect, const PixelRect& scissor, std::size_t from, std::size_t to,
                               bool begin) {
    glScissor(scissor.x0, scissor.y0, scissor.x1 - scissor.x0, scissor.y1 - scissor.y0);  // see replayInside
    if (begin && from == 0) {
        glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        glClear(GL_COLOR_BUFFER_BIT);
    } else if (begin) {
        restorePrefix(rect);
    }
    for (std::size_t i = from; i < to; ++i) {
        const FrameRecording::Step& step = frame_.steps[i];
        switch (step.kind) {
        case FrameRecording::Kind::Geometry:
            if (footprints_[i].box.intersects(rect)) {
                batchGeometry(step.texture, step.blend, step.alphaThreshold, &frame_.vertices[step.firstVertex],
                              step.vertexCount, &frame_.indices[step.firstIndex], step.indexCount);
                if (step.quads)
                    quads_ += step.vertexCount / 4;
            }
            break;
        case FrameRecording::Kind::BeginMask:
            beginStencilMask(step.alphaThreshold >= 0 ? step.alphaThreshold : 1);
            break;
        case FrameRecording::Kind::EndMask:
            endStencilMask(step.inverted);
            break;
        case FrameRecording::Kind::PopMask:
            popStencil();
            break;
        }
    }
    flush();
    if (!stencil_.empty() || writingMask_) {
        stencil_.clear();
        writingMask_ = false;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
    }
}

void GlesRenderer::bindTexture(Texture2D* texture) {
    GLuint name = gl_->white;
    if (texture) {
        if (!texture->getGpuName() && !texture->getPixels().empty()) {
            GLuint created = 0;
            glGenTextures(1, &created);
            glBindTexture(GL_TEXTURE_2D, created);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture->getPixels().data());
            // Not-power-of-two textures need clamping and no mipmaps in ES 2.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            texture->setGpuName(created);
            texture->releasePixels();
            texture->clearSamplingDirty();
            const GLint filter = texture->isAntiAlias() ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            gl_->boundTexture = created;
        }
        if (texture->getGpuName())
            name = texture->getGpuName();
    }
    if (name != gl_->boundTexture) {
        glBindTexture(GL_TEXTURE_2D, name);
        gl_->boundTexture = name;
    }
    if (texture && texture->isSamplingDirty()) {
        const GLint filter = texture->isAntiAlias() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        texture->clearSamplingDirty();
    }
}

void GlesRenderer::applyBlend(BlendMode blend) {
    const int wanted = static_cast<int>(blend);
    if (wanted == gl_->blend)
        return;
    gl_->blend = wanted;
    switch (blend) {
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        break;
    }
}

void GlesRenderer::flush() {
    if (indices_.empty())
        return;
    bindTexture(batchTexture_);
    applyBlend(batchBlend_);
    const GLuint program = batchThreshold_ >= 0 ? gl_->alphaTestProgram
                           : batchTinted_      ? gl_->program
                                               : gl_->plainProgram;
    if (program != gl_->currentProgram) {
        glUseProgram(program);
        gl_->currentProgram = program;
    }
    if (batchThreshold_ >= 0)
        glUniform1f(gl_->alphaThreshold, batchThreshold_);

    drawElements(vertices_.data(), vertices_.size(), indices_.data(), indices_.size());
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
    batchTinted_ = false;
}

void GlesRenderer::noteTint(const Vertex* vertices, std::size_t count) {
    if (batchTinted_)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const Color4B& c = vertices[i].color;
        if ((c.r & c.g & c.b & c.a) != 255) {
            batchTinted_ = true;
            return;
        }
    }
}

// A premultiplied source at zero alpha adds nothing under either blend; an unblended one or a
// mask being written still changes pixels, so those are always drawn.
bool GlesRenderer::showsNothing(BlendMode blend, const Vertex* vertices, std::size_t count) const {
    if (!drawLess_ || writingMask_ || blend == BlendMode::Opaque)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (vertices[i].color.a != 0)
            return false;
    return true;
}

// Blending an opaque texel under an opaque vertex gives the texel: skip reading the frame.
BlendMode GlesRenderer::effectiveBlend(Texture2D* texture, BlendMode blend, const Vertex* vertices,
                                       std::size_t count) const {
    if (!drawLess_ || blend != BlendMode::Alpha || writingMask_ || !texture || !texture->isOpaque())
        return blend;
    for (std::size_t i = 0; i < count; ++i)
        if (vertices[i].color.a != 255)
            return blend;
    return BlendMode::Opaque;
}

// Starts a new batch when the state differs or the vertices would not fit 16-bit indices.
bool GlesRenderer::reserve(Texture2D* texture, BlendMode blend, std::size_t vertexCount, float alphaThreshold) {
    if (!inFrame_)
        return false;
    if (!indices_.empty() &&
        (texture != batchTexture_ || blend != batchBlend_ || alphaThreshold != batchThreshold_ ||
         vertices_.size() + vertexCount > kMaxVertices))
        flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    batchThreshold_ = alphaThreshold;
    return true;
}

// A picture whose pixels could not be decoded (a file broken after its header was read) shows
// nothing: bound as it is, it would sample the plain white texture.
static bool lacksPixels(Texture2D* texture) {
    return texture && !texture->getGpuName() && texture->getPixels().empty();
}

void GlesRenderer::drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    if (!quads || lacksPixels(texture))
        return;
    const float threshold = writingMask_ && maskThreshold_ < 1 ? maskThreshold_ : -1;
    if (drawLess_) {
        // Quad by quad, so a run of invisible ones in a batch (a faded row) costs nothing.
        const BlendMode given = blend;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= count; ++i) {
            const bool hidden = i < count && showsNothing(given, &quads[i].tl, 4);
            if (i < count && !hidden)
                continue;
            for (std::size_t j = start; j < i;) {
                // Runs of one blend after the opaque test, drawn as submitted otherwise.
                const BlendMode b = effectiveBlend(texture, given, &quads[j].tl, 4);
                std::size_t k = j + 1;
                while (k < i && effectiveBlend(texture, given, &quads[k].tl, 4) == b)
                    ++k;
                appendQuads(texture, b, quads + j, k - j, threshold);
                j = k;
            }
            start = i + 1;
        }
        return;
    }
    appendQuads(texture, blend, quads, count, threshold);
}

void GlesRenderer::appendQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count,
                               float threshold) {
    if (recordsOnly()) {
        for (std::size_t start = 0; start < count; start += kMaxVertices / 4) {
            const std::size_t taken = std::min(count - start, kMaxVertices / 4);
            recordGeometry(texture, blend, threshold, &quads[start].tl, taken * 4, nullptr, taken * 6);
        }
        return;
    }
    while (count > 0) {
        const std::size_t chunk = std::min(count, kMaxVertices / 4);
        if (!reserve(texture, blend, chunk * 4, threshold))
            return;
        const std::size_t room = (kMaxVertices - vertices_.size()) / 4;
        const std::size_t taken = std::min(chunk, room);
        auto base = static_cast<std::uint16_t>(vertices_.size());
        const auto* first = reinterpret_cast<const Vertex*>(quads);
        noteTint(first, taken * 4);
        if (into_ && !replaying_)
            recordGeometry(texture, blend, threshold, first, taken * 4, nullptr, taken * 6);
        vertices_.insert(vertices_.end(), first, first + taken * 4);
        for (std::size_t i = 0; i < taken; ++i, base = static_cast<std::uint16_t>(base + 4)) {
            // Quad order is tl, bl, tr, br: two triangles sharing the bl-tr diagonal.
            const std::uint16_t tri[6] = {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                                          static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1),
                                          static_cast<std::uint16_t>(base + 3)};
            indices_.insert(indices_.end(), tri, tri + 6);
        }
        quads_ += taken;
        quads += taken;
        count -= taken;
    }
}

void GlesRenderer::drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, std::size_t vertexCount,
                                 const std::uint16_t* indices, std::size_t indexCount) {
    if (!vertices || !indices || indexCount == 0 || vertexCount == 0 || lacksPixels(texture))
        return;
    if (vertexCount > kMaxVertices) {
        log("GlesRenderer: %zu vertices in one triangle list; at most %zu", vertexCount, kMaxVertices);
        return;
    }
    for (std::size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) {
            log("GlesRenderer: triangle index %u beyond %zu vertices", unsigned(indices[i]), vertexCount);
            return;
        }
    const float threshold = writingMask_ && maskThreshold_ < 1 ? maskThreshold_ : -1;
    if (showsNothing(blend, vertices, vertexCount))
        return;
    blend = effectiveBlend(texture, blend, vertices, vertexCount);
    if (!inFrame_)
        return;
    if (into_ && !replaying_)
        recordGeometry(texture, blend, threshold, vertices, vertexCount, indices, indexCount);
    if (!recordsOnly())
        batchGeometry(texture, blend, threshold, vertices, vertexCount, indices, indexCount);
}

// Into the batch: indices count from the first of these vertices.
void GlesRenderer::batchGeometry(Texture2D* texture, BlendMode blend, float threshold, const Vertex* vertices,
                                 std::size_t vertexCount, const std::uint16_t* indices, std::size_t indexCount) {
    if (!reserve(texture, blend, vertexCount, threshold))
        return;
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    noteTint(vertices, vertexCount);
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (std::size_t i = 0; i < indexCount; ++i)
        indices_.push_back(static_cast<std::uint16_t>(base + indices[i]));
}

// Layer i of the stencil owns bit i. A pixel is drawn when, for every layer, its bit is set
// (or, for an inverted layer, clear).
void GlesRenderer::applyStencilTest() {
    if (stencil_.empty()) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    GLuint mask = 0, reference = 0;
    for (std::size_t i = 0; i < stencil_.size() && i < kStencilBits; ++i) {
        mask |= 1u << i;
        if (!stencil_[i].inverted)
            reference |= 1u << i;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(reference), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GlesRenderer::beginStencilMask(float alphaThreshold) {
    if (!inFrame_)
        return;
    flush();
    if (stencil_.size() >= static_cast<std::size_t>(kStencilBits) && !replaying_)
        log("GlesRenderer: clipping nested deeper than %d; the inner masks are ignored", kStencilBits);
    stencil_.push_back({});
    if (into_ && !replaying_) {
        record(FrameRecording::Kind::BeginMask);
        into_->steps.back().alphaThreshold = alphaThreshold < 1 ? alphaThreshold : -1;
        if (deferring_)
            noteFootprint(into_->steps.back());
    }
    writingMask_ = true;
    maskThreshold_ = alphaThreshold;
    if (!recordsOnly())
        glBeginStencilMask(alphaThreshold);
}

void GlesRenderer::glBeginStencilMask(float /*alphaThreshold*/) {
    const std::size_t layer = stencil_.size() - 1;
    if (layer >= static_cast<std::size_t>(kStencilBits)) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);  // the mask is dropped, not drawn as a picture
        return;
    }
    const GLuint bit = 1u << layer;
    glClearStencil(0);
    if (layer == 0) {
        // Nothing encloses this mask: clear the whole depth-stencil buffer, which software
        // rasterisers do far faster than a masked clear.
        glStencilMask(0xFF);
        glDepthMask(GL_TRUE);
        glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glStencilMask(bit);
        glClear(GL_STENCIL_BUFFER_BIT);  // only this layer's bit, thanks to the write mask
    }
    glStencilMask(bit);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, static_cast<GLint>(bit), bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void GlesRenderer::endStencilMask(bool inverted) {
    if (!inFrame_ || !writingMask_) {
        log("GlesRenderer: endStencilMask without beginStencilMask");
        return;
    }
    flush();
    stencil_.back().inverted = inverted;
    if (into_ && !replaying_) {
        record(FrameRecording::Kind::EndMask, inverted);
        if (deferring_)
            noteFootprint(into_->steps.back());
    }
    writingMask_ = false;
    if (!recordsOnly())
        glEndStencilMask(inverted);
}

void GlesRenderer::glEndStencilMask(bool /*inverted*/) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyStencilTest();
}

void GlesRenderer::popStencil() {
    if (!inFrame_ || stencil_.empty()) {
        log("GlesRenderer: popStencil without a stencil");
        return;
    }
    flush();
    const bool wasWriting = writingMask_;
    writingMask_ = false;
    stencil_.pop_back();
    if (into_ && !replaying_) {
        record(FrameRecording::Kind::PopMask);
        if (deferring_)
            noteFootprint(into_->steps.back());
    }
    if (!recordsOnly()) {
        if (wasWriting)
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glPopStencil();
    }
}

void GlesRenderer::glPopStencil() { applyStencilTest(); }

void GlesRenderer::record(FrameRecording::Kind kind, bool inverted) {
    FrameRecording::Step step;
    step.kind = kind;
    step.inverted = inverted;
    into_->steps.push_back(step);
}

// Quads (indices nullptr) get the renderer's own two triangles each.
void GlesRenderer::recordGeometry(Texture2D* texture, BlendMode blend, float threshold, const Vertex* vertices,
                                  std::size_t vertexCount, const std::uint16_t* indices, std::size_t indexCount) {
    FrameRecording::Step step;
    step.texture = texture;
    step.blend = blend;
    step.alphaThreshold = threshold;
    step.quads = indices == nullptr;
    step.firstVertex = into_->vertices.size();
    step.vertexCount = vertexCount;
    step.firstIndex = into_->indices.size();
    step.indexCount = indexCount;
    into_->vertices.insert(into_->vertices.end(), vertices, vertices + vertexCount);
    if (indices) {
        into_->indices.insert(into_->indices.end(), indices, indices + indexCount);
    } else {
        for (std::size_t base = 0; base < vertexCount; base += 4)
            for (std::size_t corner : {0, 1, 2, 2, 1, 3})
                into_->indices.push_back(static_cast<std::uint16_t>(base + corner));
    }
    into_->steps.push_back(step);
    if (deferring_)
        noteFootprint(into_->steps.back());
}

std::vector<std::uint8_t> GlesRenderer::readPixels() const {
    const int wide = frameWide_, high = frameHigh_;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(wide) * high * 4);
    if (raw.empty())
        return raw;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, wide, high, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's rows start at the bottom.
    std::vector<std::uint8_t> rows(raw.size());
    const std::size_t stride = static_cast<std::size_t>(wide) * 4;
    for (int y = 0; y < high; ++y)
        std::memcpy(&rows[static_cast<std::size_t>(y) * stride], &raw[static_cast<std::size_t>(high - 1 - y) * stride],
                    stride);
    return rows;
}

void GlesRenderer::captureNextFrame(const std::string& path, CaptureCallback callback) {
    captures_.push_back({path, std::move(callback)});
}

void GlesRenderer::finishCaptures() {
    if (captures_.empty())
        return;
    std::vector<Capture> done;
    done.swap(captures_);  // a callback may ask for another capture: that one waits a frame
    const std::vector<std::uint8_t> pixels = readPixels();
    std::vector<bool> results;
    for (const Capture& capture : done)
        results.push_back(!pixels.empty() && writePicture(pixels, frameWide_, frameHigh_, capture.path));
    for (std::size_t i = 0; i < done.size(); ++i)
        if (done[i].callback)
            done[i].callback(results[i], done[i].path);
}

}  // namespace engine
