/*
 * Turns a JSON layout text into a tree of engine nodes and fits that tree to the visible size. The
 * text is parsed into a document, the sprite sheets it names are loaded, and a Builder then walks
 * the node objects recursively, making each node by its kind, applying the shared fields and
 * attaching the children. A structural fault, such as an unknown kind or excessive nesting, gives
 * up the whole tree, while a bad field costs only that field. Percentages, docking and stretching
 * are only recorded while building; a second walk over the finished tree resolves them against
 * each parent's size. That walk can be repeated through relayout with another size, since it works
 * from the recorded parameters.
 */
#include "engine/loader/LayoutLoader.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace engine {

namespace {

using Json = rapidjson::Value;

// Deeper trees are refused rather than risking the stack on hostile files.
constexpr int kMaxDepth = 64;
// Coordinates and sizes beyond this are nonsense, and would overflow a float conversion.
constexpr double kMaxMagnitude = 1e6;

// A kind is handled in three places that must agree: kKinds maps its name, kindFields lists its
// own fields and makeNode creates it. applyCommon also looks at the kind to choose the default
// anchor and a layer's starting size.
enum class Kind { Node, Layer, Sprite, Panel, Button, ImageView, Text, TextBMFont, TextAtlas, CheckBox, ListView,
                  TextField, EditBox, Particle };

// One row of the table that build searches to turn the "kind" text into an enumerator.
struct KindName {
    const char* name;
    Kind kind;
};

// The match is exact and case-sensitive, so "button" is not Button. A kind without a row here is
// refused by build, and the whole layout with it.
constexpr KindName kKinds[] = {
    {"Node", Kind::Node},           {"Layer", Kind::Layer},         {"Sprite", Kind::Sprite},
    {"Panel", Kind::Panel},         {"Button", Kind::Button},       {"ImageView", Kind::ImageView},
    {"Text", Kind::Text},           {"TextBMFont", Kind::TextBMFont}, {"TextAtlas", Kind::TextAtlas},
    {"CheckBox", Kind::CheckBox},   {"ListView", Kind::ListView},   {"TextField", Kind::TextField},
    {"EditBox", Kind::EditBox},     {"Particle", Kind::Particle},
};

// Fields every kind reads; the kinds add their own below.
const std::unordered_set<std::string> kCommonFields = {
    "kind", "name", "tag", "position", "percentPosition", "dock", "size", "percentSize", "stretch", "anchor",
    "scale", "rotation", "flipX", "flipY", "visible", "opacity", "color", "cascadeOpacity", "zOrder",
    "touchEnabled", "children",
};

// Serves only the unknown-field check at the end of applyCommon; it doesn't decide what is read. A
// field that makeNode reads but that is absent here would take effect and still be logged as
// unknown, so the two must change together. The sets are built once, on the first call, and handed
// out by reference.
const std::unordered_set<std::string>& kindFields(Kind kind) {
    static const std::unordered_set<std::string> none;
    static const std::unordered_set<std::string> image = {"image"};
    static const std::unordered_set<std::string> panel = {"image", "backgroundColor", "backgroundOpacity", "clipping"};
    static const std::unordered_set<std::string> list = {"image", "backgroundColor", "backgroundOpacity", "clipping",
                                                         "itemsMargin"};
    static const std::unordered_set<std::string> button = {"normal", "pressed", "disabled", "text", "font",
                                                           "fontSize", "textColor", "enabled", "bright"};
    static const std::unordered_set<std::string> text = {"text", "font", "fontSize", "textColor", "align",
                                                         "maxWidth"};
    static const std::unordered_set<std::string> bmfont = {"text", "font", "align", "maxWidth"};
    static const std::unordered_set<std::string> atlas = {"text", "atlas"};
    static const std::unordered_set<std::string> check = {"normal", "cross", "selected", "enabled"};
    static const std::unordered_set<std::string> field = {"text", "placeholder", "font", "fontSize", "textColor"};
    static const std::unordered_set<std::string> particle = {"particle"};
    switch (kind) {
    case Kind::Sprite:
    case Kind::ImageView: return image;
    case Kind::Panel: return panel;
    case Kind::ListView: return list;
    case Kind::Button: return button;
    case Kind::Text: return text;
    case Kind::TextBMFont: return bmfont;
    case Kind::TextAtlas: return atlas;
    case Kind::CheckBox: return check;
    case Kind::TextField:
    case Kind::EditBox: return field;
    case Kind::Particle: return particle;
    case Kind::Node:
    case Kind::Layer: return none;
    }
    return none;
}

// Reads one layout text; every value is checked before use, and a bad value is skipped with a
// log line naming the node and the field.
class Builder {
public:
    // Keeps a reference, not a copy, so the source name must outlive the builder. loadFromString
    // meets this by passing its own parameter to a builder that is local to the call.
    explicit Builder(const std::string& source) : source_(source) {}

    // Returns null when this node or a descendant can't be built. Depth is 0 for the root and
    // grows by one per level.
    Node* build(const Json& object, int depth);

private:
    // Reports a problem without stopping anything; the callers then go on with a default or leave
    // the node as it was. Structural failures in build are logged directly, because they end the
    // load.
    void warn(const char* node, const char* field, const char* problem) const {
        log("LayoutLoader: %s: node %s: field %s %s", source_.c_str(), node, field, problem);
    }

    // The readers from here to alignment() share one contract: an absent field gives nullopt
    // silently, a wrong one gives nullopt with a log line. Callers can therefore apply a value
    // when there is one and otherwise do nothing.
    std::optional<float> number(const Json& object, const char* node, const char* field) const;
    std::optional<Vec2> pair(const Json& object, const char* node, const char* field) const;
    std::optional<std::string> text(const Json& object, const char* node, const char* field) const;
    std::optional<bool> flag(const Json& object, const char* node, const char* field) const;
    std::optional<int> integer(const Json& object, const char* node, const char* field, int low, int high) const;
    std::optional<Color3B> color(const Json& object, const char* node, const char* field) const;
    std::optional<TextAlignment> alignment(const Json& object, const char* node) const;
    // {"file": path} or {"frame": name}
    bool image(const Json& object, const char* node, const char* field, std::string& name, ImageKind& kind) const;

    // Makes the node and applies the fields that belong to its kind; applyCommon follows with the
    // fields shared by all kinds. The order matters for size, since an explicit "size" has to come
    // after the pictures are loaded.
    Node* makeNode(Kind kind, const Json& object, const char* name);
    void applyCommon(Node* node, Kind kind, const Json& object, const char* name);
    LayoutParameter layoutParameter(const Json& object, const char* name) const;
    void applyText(Text* label, const Json& object, const char* name);
    void applyField(TextField* field, const Json& object, const char* name);

    // Used only in log lines, to say which layout a message is about.
    const std::string& source_;
};

std::optional<float> Builder::number(const Json& object, const char* node, const char* field) const {
    auto member = object.FindMember(field);
    if (member == object.MemberEnd())
        return std::nullopt;
    // The type is tested first because GetDouble requires a number. Finiteness needs its own test,
    // as a NaN compares false with the limit and would slip through the magnitude check.
    if (!member->value.IsNumber() || !std::isfinite(member->value.GetDouble()) ||
        std::abs(member->value.GetDouble()) > kMaxMagnitude) {
        warn(node, field, "is not a usable number; ignored");
        return std::nullopt;
    }
    return static_cast<float>(member->value.GetDouble());
}

std::optional<Vec2> Builder::pair(const Json& object, const char* node, const char* field) const {
    auto member = object.FindMember(field);
    if (member == object.MemberEnd())
        return std::nullopt;
    const Json& value = member->value;
    auto usable = [](const Json& v) {
        return v.IsNumber() && std::isfinite(v.GetDouble()) && std::abs(v.GetDouble()) <= kMaxMagnitude;
    };
    // The order of the tests matters: Size and indexing are valid only on an array, and the
    // elements may be read only once the length is known to be 2. One bad element discards the
    // pair, so a half-valid position never moves a node along one axis.
    if (!value.IsArray() || value.Size() != 2 || !usable(value[0]) || !usable(value[1])) {
        warn(node, field, "is not a pair of numbers; ignored");
        return std::nullopt;
    }
    return Vec2{static_cast<float>(value[0].GetDouble()), static_cast<float>(value[1].GetDouble())};
}

std::optional<std::string> Builder::text(const Json& object, const char* node, const char* field) const {
    auto member = object.FindMember(field);
    if (member == object.MemberEnd())
        return std::nullopt;
    if (!member->value.IsString()) {
        warn(node, field, "is not a text; ignored");
        return std::nullopt;
    }
    // Built from pointer and length, so a text containing an escaped NUL character keeps
    // everything after it.
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

std::optional<bool> Builder::flag(const Json& object, const char* node, const char* field) const {
    auto member = object.FindMember(field);
    if (member == object.MemberEnd())
        return std::nullopt;
    if (!member->value.IsBool()) {
        warn(node, field, "is not true or false; ignored");
        return std::nullopt;
    }
    return member->value.GetBool();
}

std::optional<int> Builder::integer(const Json& object, const char* node, const char* field, int low,
                                    int high) const {
    auto member = object.FindMember(field);
    if (member == object.MemberEnd())
        return std::nullopt;
    // IsInt is true only for a number written as an integer that fits 32 bits, so 5.0 is refused
    // just like 5.5. Both bounds are inclusive: with 0 to 255, the value 255 passes and 256 is
    // ignored.
    if (!member->value.IsInt() || member->value.GetInt() < low || member->value.GetInt() > high) {
        warn(node, field, "is not an integer in range; ignored");
        return std::nullopt;
    }
    return member->value.GetInt();
}

// Reads "#RRGGBB" with digits in either case; "#FF8000" gives 255, 128, 0. There is no short form
// and no alpha; opacity has fields of its own. A value that isn't a text is already logged by
// text(), so nullopt is passed on here without a second message.
std::optional<Color3B> Builder::color(const Json& object, const char* node, const char* field) const {
    const std::optional<std::string> value = text(object, node, field);
    if (!value)
        return std::nullopt;
    // Gives the digit's value from 0 to 15, or -1 for any other character, which the loop below
    // uses to refuse the colour.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Seven characters are the hash and six digits. Checking the length first also keeps the
    // indexing below within the text.
    if (value->size() != 7 || (*value)[0] != '#') {
        warn(node, field, "is not #RRGGBB; ignored");
        return std::nullopt;
    }
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        // The +1 steps over the hash, so digit 0 is character 1.
        digits[i] = hex((*value)[static_cast<std::size_t>(i) + 1]);
        if (digits[i] < 0) {
            warn(node, field, "is not #RRGGBB; ignored");
            return std::nullopt;
        }
    }
    // Each channel is a high and a low digit: 8 and 0 give 8 * 16 + 0 = 128. The largest result is
    // 15 * 16 + 15 = 255, so the narrowing loses nothing.
    return Color3B{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                   static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
                   static_cast<std::uint8_t>(digits[4] * 16 + digits[5])};
}

std::optional<TextAlignment> Builder::alignment(const Json& object, const char* node) const {
    const std::optional<std::string> align = text(object, node, "align");
    if (!align)
        return std::nullopt;
    if (*align == "left")
        return TextAlignment::Left;
    if (*align == "center")
        return TextAlignment::Center;
    if (*align == "right")
        return TextAlignment::Right;
    warn(node, "align", "is not left, center or right; ignored");
    return std::nullopt;
}

// Writes name and kind only when it returns true, which lets makeNode reuse one pair of variables
// for several pictures. If both members are present, "file" wins; a "file" that isn't a text is
// logged and "frame" is tried next. An absent field returns false without a log line.
bool Builder::image(const Json& object, const char* node, const char* field, std::string& name,
                    ImageKind& kind) const {
    auto member = object.FindMember(field);
    if (member == object.MemberEnd())
        return false;
    const Json& value = member->value;
    if (value.IsObject()) {
        if (std::optional<std::string> file = text(value, node, "file")) {
            name = *file;
            kind = ImageKind::File;
            return true;
        }
        if (std::optional<std::string> frame = text(value, node, "frame")) {
            name = *frame;
            kind = ImageKind::Frame;
            return true;
        }
    }
    warn(node, field, "is not {\"file\": ...} or {\"frame\": ...}; ignored");
    return false;
}

// Only gathers the values; nothing is moved or resized until layoutChildren runs. applyCommon
// calls this for widgets, which store the result themselves, and build calls it for other
// children, whose result is stored on the parent widget.
LayoutParameter Builder::layoutParameter(const Json& object, const char* name) const {
    LayoutParameter parameter;
    parameter.percentPosition = pair(object, name, "percentPosition");
    if (std::optional<Vec2> percentSize = pair(object, name, "percentSize"))
        parameter.percentSize = Size{percentSize->x, percentSize->y};
    if (auto dock = object.FindMember("dock"); dock != object.MemberEnd()) {
        if (!dock->value.IsObject()) {
            warn(name, "dock", "is not an object; ignored");
        } else {
            for (auto edge = dock->value.MemberBegin(); edge != dock->value.MemberEnd(); ++edge) {
                const char* key = edge->name.GetString();
                // Read before the edge name is checked, and through number(), so a bad distance is
                // logged under the edge's name and leaves that edge unset.
                const std::optional<float> distance = number(dock->value, name, key);
                if (std::strcmp(key, "left") == 0)
                    parameter.dockLeft = distance;
                else if (std::strcmp(key, "right") == 0)
                    parameter.dockRight = distance;
                else if (std::strcmp(key, "top") == 0)
                    parameter.dockTop = distance;
                else if (std::strcmp(key, "bottom") == 0)
                    parameter.dockBottom = distance;
                else
                    warn(name, "dock", "has an unknown edge; ignored");
            }
            // Two opposite edges contradict each other, no edge at all says nothing: the node
            // keeps its design position on that axis.
            if (parameter.dockLeft && parameter.dockRight) {
                // Both are dropped rather than one preferred, so layoutChildren finds at most one
                // edge per axis. The other axis is unaffected: left, right and top together still
                // dock to the top.
                warn(name, "dock", "names both left and right; keeps its design position across");
                parameter.dockLeft.reset();
                parameter.dockRight.reset();
            }
            if (parameter.dockTop && parameter.dockBottom) {
                warn(name, "dock", "names both top and bottom; keeps its design position up and down");
                parameter.dockTop.reset();
                parameter.dockBottom.reset();
            }
            if (dock->value.MemberCount() == 0)
                warn(name, "dock", "names no edge; keeps its design position");
        }
    }
    // The two flags are independent and "both" sets the pair. Any other text leaves both false,
    // which is how the bad value is recognised.
    if (std::optional<std::string> stretch = text(object, name, "stretch")) {
        parameter.stretchWidth = *stretch == "width" || *stretch == "both";
        parameter.stretchHeight = *stretch == "height" || *stretch == "both";
        if (!parameter.stretchWidth && !parameter.stretchHeight)
            warn(name, "stretch", "is not width, height or both; ignored");
    }
    return parameter;
}

// Starts from an empty object of the right class and sets only the fields that are present and
// usable, so the class's own defaults stand for the rest. The picture variables are shared by the
// cases and hold a meaningful value only right after image() returned true.
Node* Builder::makeNode(Kind kind, const Json& object, const char* name) {
    std::string picture;
    ImageKind pictureKind = ImageKind::File;
    switch (kind) {
    // Plain nodes and layers are widgets too, so they can keep layout parameters for children that
    // aren't widgets. The two differ only in applyCommon, where a layer gets a starting size.
    case Kind::Node:
    case Kind::Layer:
        return Widget::create();
    case Kind::Sprite: {
        Sprite* sprite = nullptr;
        if (image(object, name, "image", picture, pictureKind))
            sprite = pictureKind == ImageKind::Frame ? Sprite::createWithSpriteFrameName(picture)
                                                     : Sprite::create(picture);
        // Covers both an absent or unusable "image" field and a create call that returned null.
        // The node, its place and its children survive either way.
        return sprite ? sprite : Sprite::create();  // a missing picture costs the picture only
    }
    case Kind::Panel:
    case Kind::ListView: {
        // A list view is handled as the layout it derives from, so both kinds share the background
        // and clipping fields. The cast further down is valid because it runs only when the kind
        // is ListView.
        Layout* panel = kind == Kind::Panel ? Layout::create() : ListView::create();
        if (image(object, name, "image", picture, pictureKind))
            panel->setBackgroundImage(picture, pictureKind);
        if (std::optional<Color3B> background = color(object, name, "backgroundColor"))
            panel->setBackgroundColor(*background);
        // The range given here is what makes the cast to eight bits lossless.
        if (std::optional<int> opacity = integer(object, name, "backgroundOpacity", 0, 255))
            panel->setBackgroundColorOpacity(static_cast<std::uint8_t>(*opacity));
        if (std::optional<bool> clipping = flag(object, name, "clipping"))
            panel->setClippingEnabled(*clipping);
        if (kind == Kind::ListView)
            if (std::optional<float> margin = number(object, name, "itemsMargin"))
                static_cast<ListView*>(panel)->setItemsMargin(*margin);
        return panel;
    }
    case Kind::Button: {
        Button* button = Button::create();
        if (image(object, name, "normal", picture, pictureKind))
            button->loadTextureNormal(picture, pictureKind);
        if (image(object, name, "pressed", picture, pictureKind))
            button->loadTexturePressed(picture, pictureKind);
        if (image(object, name, "disabled", picture, pictureKind))
            button->loadTextureDisabled(picture, pictureKind);
        if (std::optional<std::string> title = text(object, name, "text"))
            button->setTitleText(*title);
        if (std::optional<std::string> font = text(object, name, "font"))
            button->setTitleFontName(*font);
        if (std::optional<float> size = number(object, name, "fontSize"))
            button->setTitleFontSize(*size);
        if (std::optional<Color3B> textColor = color(object, name, "textColor"))
            button->setTitleColor(*textColor);
        if (std::optional<bool> enabled = flag(object, name, "enabled"))
            button->setEnabled(*enabled);
        // Applied after "enabled", so when a file gives both, its own "bright" value is the last
        // one set.
        if (std::optional<bool> bright = flag(object, name, "bright"))
            button->setBright(*bright);
        return button;
    }
    case Kind::ImageView: {
        ImageView* view = ImageView::create();
        if (image(object, name, "image", picture, pictureKind))
            view->loadTexture(picture, pictureKind);
        return view;
    }
    case Kind::Text: {
        Text* label = Text::create();
        applyText(label, object, name);
        return label;
    }
    case Kind::TextBMFont: {
        TextBMFont* label = TextBMFont::create();
        // A width of 0 is passed on, while a negative one leaves the label's own setting. The text
        // is set last, once width, alignment and font are in place.
        if (std::optional<float> width = number(object, name, "maxWidth"); width && *width >= 0)
            label->setMaxLineWidth(*width);
        if (std::optional<TextAlignment> align = alignment(object, name))
            label->setAlignment(*align);
        if (std::optional<std::string> font = text(object, name, "font"))
            label->setFntFile(*font);
        if (std::optional<std::string> value = text(object, name, "text"))
            label->setString(*value);
        return label;
    }
    case Kind::TextAtlas: {
        TextAtlas* label = TextAtlas::create();
        // The label gets a string even when the field is absent, because setProperty takes the
        // text and the atlas data in one call.
        const std::string value = text(object, name, "text").value_or("");
        auto atlas = object.FindMember("atlas");
        if (atlas == object.MemberEnd() || !atlas->value.IsObject()) {
            warn(name, "atlas", "is missing or not an object; the label shows nothing");
            label->setString(value);
            return label;
        }
        // A missing or refused value becomes an empty file name or a cell size of 0, and these are
        // passed to setProperty as they are. Accepted cell sizes run from 1 to 4096.
        const std::string file = text(atlas->value, name, "file").value_or("");
        const int width = integer(atlas->value, name, "cellWidth", 1, 4096).value_or(0);
        const int height = integer(atlas->value, name, "cellHeight", 1, 4096).value_or(0);
        const std::string start = text(atlas->value, name, "startChar").value_or("0");
        // The size counts bytes, so a character that takes several bytes in UTF-8 is refused as
        // well. The start text itself isn't replaced, which is why the call below tests its size
        // again.
        if (start.size() != 1)
            warn(name, "atlas.startChar", "is not one character; \"0\" used");
        label->setProperty(value, file, width, height, start.size() == 1 ? start[0] : '0');
        return label;
    }
    case Kind::CheckBox: {
        CheckBox* box = CheckBox::create();
        if (image(object, name, "normal", picture, pictureKind))
            box->loadTextureBackground(picture, pictureKind);
        if (image(object, name, "cross", picture, pictureKind))
            box->loadTextureFrontCross(picture, pictureKind);
        // "selected" is the state; an image object there is read as the tick picture.
        if (auto selected = object.FindMember("selected"); selected != object.MemberEnd()) {
            // The type is examined first so that each form goes to the reader that fits it.
            // Anything that is neither an object nor a boolean reaches flag(), which logs and
            // ignores it.
            if (selected->value.IsObject()) {
                if (image(object, name, "selected", picture, pictureKind))
                    box->loadTextureFrontCross(picture, pictureKind);
            } else if (std::optional<bool> state = flag(object, name, "selected")) {
                box->setSelected(*state);
            }
        }
        if (std::optional<bool> enabled = flag(object, name, "enabled"))
            box->setEnabled(*enabled);
        return box;
    }
    case Kind::Particle: {
        ParticleSystem* particles = nullptr;
        if (std::optional<std::string> file = text(object, name, "particle"))
            particles = ParticleSystem::create(*file);
        else
            warn(name, "particle", "is missing; the emitter is left out");
        return particles ? static_cast<Node*>(particles) : Node::create();  // the effect only is lost
    }
    case Kind::TextField:
    case Kind::EditBox: {
        // An edit box derives from the text field, so one set of fields serves both kinds.
        TextField* field = kind == Kind::TextField ? TextField::create() : EditBox::create();
        applyField(field, object, name);
        return field;
    }
    }
    // Reached only if a kind has no case above; build treats the null as a failure of the whole
    // layout.
    return nullptr;
}

// The style is set before the string. A font size must be above 0 and a maximum width at least 0;
// other values leave the label's own setting in place.
void Builder::applyText(Text* label, const Json& object, const char* name) {
    if (std::optional<std::string> font = text(object, name, "font"))
        label->setFontName(*font);
    if (std::optional<float> size = number(object, name, "fontSize"); size && *size > 0)
        label->setFontSize(*size);
    if (std::optional<Color3B> textColor = color(object, name, "textColor"))
        label->setTextColor(*textColor);
    if (std::optional<TextAlignment> align = alignment(object, name))
        label->setTextHorizontalAlignment(*align);
    if (std::optional<float> width = number(object, name, "maxWidth"); width && *width >= 0)
        label->setMaxLineWidth(*width);
    if (std::optional<std::string> value = text(object, name, "text"))
        label->setString(*value);
}

// The counterpart of applyText for input fields: no alignment or maximum width, but a placeholder,
// which is set before the text.
void Builder::applyField(TextField* field, const Json& object, const char* name) {
    if (std::optional<std::string> font = text(object, name, "font"))
        field->setFontName(*font);
    if (std::optional<float> size = number(object, name, "fontSize"); size && *size > 0)
        field->setFontSize(*size);
    if (std::optional<Color3B> textColor = color(object, name, "textColor"))
        field->setTextColor(*textColor);
    if (std::optional<std::string> placeholder = text(object, name, "placeholder"))
        field->setPlaceHolder(*placeholder);
    if (std::optional<std::string> value = text(object, name, "text"))
        field->setString(*value);
}

// Runs after makeNode and before the children are attached. Most fields are applied only if
// present, but the anchor and the flips are written every time, so their defaults here replace
// whatever the class started with.
void Builder::applyCommon(Node* node, Kind kind, const Json& object, const char* name) {
    auto* widget = dynamic_cast<Widget*>(node);
    const bool cornerAnchored = kind == Kind::Node || kind == Kind::Layer || kind == Kind::Panel ||
                                kind == Kind::ListView;
    // Containers hang from their bottom-left corner, the other kinds from their centre. With no
    // "anchor" given, a panel at 100, 50 starts there, while a button at 100, 50 is centred on
    // that point.
    node->setAnchorPoint(pair(object, name, "anchor").value_or(cornerAnchored ? Vec2{0, 0} : Vec2{0.5f, 0.5f}));
    // Set before "size" is read, so an explicit size still replaces it. The value is taken once,
    // at load time; below the root, a layer follows a later relayout only through "percentSize" or
    // "stretch".
    if (kind == Kind::Layer)
        node->setContentSize(Director::getInstance()->getVisibleSize());
    if (std::optional<Vec2> size = pair(object, name, "size")) {
        // A size with one negative side is dropped whole, and the node keeps the size it has so
        // far. Zero is accepted.
        if (size->x < 0 || size->y < 0) {
            warn(name, "size", "is negative; ignored");
        } else {
            // An explicit size wins over the picture's.
            if (auto* view = dynamic_cast<ImageView*>(node))
                view->ignoreContentAdaptWithSize(false);
            if (auto* button = dynamic_cast<Button*>(node))
                button->ignoreContentAdaptWithSize(false);
            node->setContentSize({size->x, size->y});
        }
    }
    if (std::optional<Vec2> position = pair(object, name, "position"))
        node->setPosition(*position);
    if (auto scale = object.FindMember("scale"); scale != object.MemberEnd()) {
        // The field is either one number for both axes or a pair. Testing for a number first sends
        // each form to its own reader, so a valid pair isn't logged as a bad number.
        if (scale->value.IsNumber()) {
            if (std::optional<float> both = number(object, name, "scale"))
                node->setScale(*both);
        } else if (std::optional<Vec2> xy = pair(object, name, "scale")) {
            node->setScale(xy->x, xy->y);
        }
    }
    if (std::optional<float> rotation = number(object, name, "rotation"))
        node->setRotation(*rotation);
    const std::optional<bool> flipX = flag(object, name, "flipX");
    const std::optional<bool> flipY = flag(object, name, "flipY");
    // Flipping is offered by sprites and by widgets through separate setters. Other nodes have
    // none here, and the two fields are then read and checked without effect.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setFlippedX(flipX.value_or(false));
        sprite->setFlippedY(flipY.value_or(false));
    } else if (widget) {
        widget->setFlippedX(flipX.value_or(false));
        widget->setFlippedY(flipY.value_or(false));
    }
    // The bounds span the whole int range, so the only real test is that the value is an integer
    // of 32 bits.
    if (std::optional<int> tag = integer(object, name, "tag", INT32_MIN, INT32_MAX))
        node->setTag(*tag);
    if (std::optional<bool> visible = flag(object, name, "visible"))
        node->setVisible(*visible);
    if (std::optional<int> opacity = integer(object, name, "opacity", 0, 255))
        node->setOpacity(static_cast<std::uint8_t>(*opacity));
    if (std::optional<Color3B> tint = color(object, name, "color"))
        node->setColor(*tint);
    if (std::optional<bool> cascade = flag(object, name, "cascadeOpacity"))
        node->setCascadeOpacityEnabled(*cascade);
    if (std::optional<int> z = integer(object, name, "zOrder", INT32_MIN, INT32_MAX))
        node->setLocalZOrder(*z);
    if (std::optional<bool> touch = flag(object, name, "touchEnabled")) {
        if (widget)
            widget->setTouchEnabled(*touch);
        else
            warn(name, "touchEnabled", "applies to widgets only; ignored");
    }
    // A widget carries its own parameters. For other nodes the parent has to hold them, and build
    // sees to that once the child is attached.
    if (widget)
        widget->setLayoutParameter(layoutParameter(object, name));

    // Catches misspelt names: "postion" would otherwise just leave the node where it is, with
    // nothing to explain why. The check only logs, so a file with extra fields still loads.
    const auto& own = kindFields(kind);
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const std::string field(member->name.GetString(), member->name.GetStringLength());
        if (!kCommonFields.contains(field) && !own.contains(field))
            warn(name, field.c_str(), "is unknown; ignored");
    }
}

// Creates the node, names it, applies its fields, then builds and attaches its children in file
// order. Any null from a child is passed straight up, so the caller gets either a complete tree or
// nothing.
Node* Builder::build(const Json& object, int depth) {
    // The root is at depth 0, so 65 levels are accepted and a node at depth 65 fails the load. The
    // parser doesn't recurse, so this is where nesting is bounded, for this function and for
    // layoutChildren, which later recurses over the same tree.
    if (depth > kMaxDepth) {
        log("LayoutLoader: %s: nodes nested deeper than %d", source_.c_str(), kMaxDepth);
        return nullptr;
    }
    if (!object.IsObject()) {
        log("LayoutLoader: %s: a node is not an object", source_.c_str());
        return nullptr;
    }
    auto kindMember = object.FindMember("kind");
    if (kindMember == object.MemberEnd() || !kindMember->value.IsString()) {
        log("LayoutLoader: %s: a node has no kind", source_.c_str());
        return nullptr;
    }
    // The question mark stands in for the name in the log line should "name" itself be of the
    // wrong type. A node without a usable name gets an empty one.
    const std::string nodeName = text(object, "?", "name").value_or("");
    // Points into nodeName, which therefore has to stay alive and unchanged until this call
    // returns.
    const char* name = nodeName.c_str();
    const char* kindName = kindMember->value.GetString();
    std::optional<Kind> kind;
    for (const KindName& known : kKinds)
        if (std::strcmp(known.name, kindName) == 0)
            kind = known.kind;
    if (!kind) {
        log("LayoutLoader: %s: node %s has the unknown kind %s", source_.c_str(), name, kindName);
        return nullptr;
    }

    Node* node = makeNode(*kind, object, name);
    if (!node)
        return nullptr;
    node->setName(nodeName);
    // Must come after makeNode has loaded the pictures, so that an explicit size is the last one
    // applied, and before the children, whose layout parameters are resolved only once the tree is
    // complete.
    applyCommon(node, *kind, object, name);

    auto children = object.FindMember("children");
    if (children == object.MemberEnd())
        return node;
    if (!children->value.IsArray()) {
        warn(name, "children", "is not an array; ignored");
        return node;
    }
    auto* list = dynamic_cast<ListView*>(node);
    auto* container = dynamic_cast<Widget*>(node);
    for (const Json& childObject : children->value.GetArray()) {
        Node* child = build(childObject, depth + 1);
        if (!child)
            return nullptr;  // the failure was logged; the partial tree goes with the pool
        auto* childWidget = dynamic_cast<Widget*>(child);
        // Widgets in a list become items through the list's own call instead of addChild. Other
        // nodes can't be items and are added as ordinary children below.
        if (list && childWidget) {
            list->pushBackCustomItem(childWidget);
            continue;
        }
        node->addChild(child);
        // Its parameters were already stored on the widget by applyCommon when the child was
        // built.
        if (childWidget)
            continue;
        // Read from the child's JSON a second time, because only here is the parent known that
        // must hold them. The test for empty keeps children without any such field from being
        // logged under a parent that isn't a widget.
        const LayoutParameter parameter = layoutParameter(childObject, child->getName().c_str());
        if (parameter.empty())
            continue;
        if (container)
            container->setChildLayoutParameter(child, parameter);
        else
            log("LayoutLoader: %s: node %s: percentages and docking need a widget parent; ignored",
                source_.c_str(), child->getName().c_str());
    }
    return node;
}

// Lays out the children of `parent` for its current size, depth first.
void layoutChildren(Node* parent) {
    // Already final at this point: relayout sizes the root first, and each child gets its new size
    // below before the recursion reaches it.
    const Size area = parent->getContentSize();
    const auto* parentWidget = dynamic_cast<const Widget*>(parent);
    for (Node* child : parent->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        // A widget brings its own parameters, another node relies on its parent widget, and under
        // any other parent there are none. Without parameters the child keeps its size and
        // position, but its own children are still laid out.
        const LayoutParameter* parameter = widget ? &widget->getLayoutParameter()
                                          : parentWidget ? parentWidget->getChildLayoutParameter(child)
                                                         : nullptr;
        if (parameter) {
            Size size = child->getContentSize();
            // The values are fractions, not hundredths: 0.5 by 0.25 in an area of 640 by 960 gives
            // 320 by 240. Stretching is applied afterwards and wins on its axis, so with "width"
            // the result is 640 by 240.
            if (parameter->percentSize) {
                size.width = parameter->percentSize->width * area.width;
                size.height = parameter->percentSize->height * area.height;
            }
            if (parameter->stretchWidth)
                size.width = area.width;
            if (parameter->stretchHeight)
                size.height = area.height;
            // Nothing is set when the size is unchanged, so an image view that wasn't resized by
            // its parameters keeps its current way of sizing itself. One that is resized must
            // first stop adapting to its picture.
            if (!(size == child->getContentSize())) {
                if (auto* view = dynamic_cast<ImageView*>(child))
                    view->ignoreContentAdaptWithSize(false);
                child->setContentSize(size);
            }
            // Starts from the present position, so an axis with neither a percentage nor an edge
            // stays put. An edge overrides the percentage on its axis: 0.5, 0.5 with right 20 in
            // 640 by 960 gives x = 640 - 20 = 620 and y = 480. The distance runs to the child's
            // position, with no allowance for its size.
            Vec2 position = child->getPosition();
            if (parameter->percentPosition)
                position = {parameter->percentPosition->x * area.width, parameter->percentPosition->y * area.height};
            if (parameter->dockLeft)
                position.x = *parameter->dockLeft;
            else if (parameter->dockRight)
                position.x = area.width - *parameter->dockRight;
            if (parameter->dockBottom)
                position.y = *parameter->dockBottom;
            else if (parameter->dockTop)
                position.y = area.height - *parameter->dockTop;
            child->setPosition(position);
        }
        // Comes after the child's own size is set, because the grandchildren are measured against
        // it. The widget is told about its size last, when everything beneath it has been placed;
        // relayout keeps the same order for the root.
        layoutChildren(child);
        if (widget)
            widget->onSizeChanged();
    }
}

}  // namespace

// Finds the file through the search of FileUtils and hands its text on, with the path as the
// caller gave it serving as the name in log lines. An empty text isn't caught here; it fails as
// invalid JSON in loadFromString.
Node* LayoutLoader::load(const std::string& path) {
    FileUtils& files = FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(path);
    if (fullPath.empty()) {
        log("LayoutLoader: %s not found", path.c_str());
        return nullptr;
    }
    const std::string json = files.getStringFromFile(fullPath);
    return loadFromString(json, path);
}

// Checks the outer frame of the layout, loads its sheets, builds the tree and lays it out once. It
// returns null after logging the reason. The nodes are read from values inside the local document,
// so building has to finish before this function returns.
Node* LayoutLoader::loadFromString(std::string_view json, const std::string& source) {
    rapidjson::Document document;
    // Iterative parsing: a deeply nested file cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError()) {
        log("LayoutLoader: %s is not valid JSON (%s at byte %zu)", source.c_str(),
            rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return nullptr;
    }
    if (!document.IsObject()) {
        log("LayoutLoader: %s is not a layout (no top-level object)", source.c_str());
        return nullptr;
    }
    const Json& top = document;  // const iterators compare cleanly under C++20
    // A layout may leave "format" out; only one that is present and wrong is refused. The type is
    // tested before the text is compared, since GetString requires a string.
    if (auto format = top.FindMember("format");
        format != top.MemberEnd() && (!format->value.IsString() ||
                                           std::strcmp(format->value.GetString(), "dentist-layout") != 0)) {
        log("LayoutLoader: %s is not a layout (format is not dentist-layout)", source.c_str());
        return nullptr;
    }
    // A mismatch is only logged, unlike a wrong format, and an absent version passes without a
    // message.
    if (auto version = top.FindMember("version");
        version != top.MemberEnd() && (!version->value.IsInt() || version->value.GetInt() != 1))
        log("LayoutLoader: %s: version is not 1; read as version 1", source.c_str());
    auto root = top.FindMember("root");
    if (root == top.MemberEnd()) {
        log("LayoutLoader: %s has no root node", source.c_str());
        return nullptr;
    }
    // The sheets whose frames the nodes name, loaded first (each once per process).
    if (auto sheets = top.FindMember("sheets"); sheets != top.MemberEnd()) {
        if (!sheets->value.IsArray()) {
            log("LayoutLoader: %s: sheets is not an array; ignored", source.c_str());
        } else {
            // The usable names are collected first and passed to the cache in one call; an entry
            // that isn't a text costs only itself.
            std::vector<std::string> names;
            for (const Json& sheet : sheets->value.GetArray()) {
                if (sheet.IsString())
                    names.emplace_back(sheet.GetString());
                else
                    log("LayoutLoader: %s: a sheet is not a text; ignored", source.c_str());
            }
            SpriteFrameCache::getInstance().addSpriteFramesWithFiles(names);
        }
    }
    Builder builder(source);
    Node* tree = builder.build(root->value, 0);
    if (!tree)
        return nullptr;
    // The root takes the visible size whatever "size" its own object gave. This is also the first
    // moment at which percentages and docking take effect.
    relayout(tree, Director::getInstance()->getVisibleSize());
    return tree;
}

// Can be called again whenever the available size changes: fractions and edges are worked out
// afresh from the new size, so results don't build up from call to call. The root's own parameters
// aren't consulted and its position stays as it is. A null root is ignored.
void LayoutLoader::relayout(Node* root, const Size& size) {
    if (!root)
        return;
    root->setContentSize(size);
    layoutChildren(root);
    // layoutChildren notifies only the widgets below the node it is given, so the root gets its
    // call here, after its children are in place.
    if (auto* widget = dynamic_cast<Widget*>(root))
        widget->onSizeChanged();
}

}  // namespace engine
