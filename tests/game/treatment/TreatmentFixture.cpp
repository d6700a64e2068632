/*
 * Writes a small made-up patient to a scratch directory, so that the treatment scene can be opened
 * on known teeth, props and positions. The helpers build JSON text from the inside out: single
 * nodes and teeth first, then lists of them, then a whole layout around the list. writeFixture
 * puts the results under the file names of the role Boy, together with one sprite sheet that holds
 * the pictures for all of them. The pieces are tied together by plain strings, so a frame used in
 * a layout or a tooth record needs an entry of the same name in the frame table.
 */
#include "tests/game/treatment/TreatmentFixture.h"

#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

namespace treatmenttest {

namespace {

// Every frame cut from one corner of a shipped sheet image: what matters here is that the
// frames exist and their sizes, not how they look.
struct FrameSize {
    // Becomes the frame's key in the sheet as it stands; the slash in a name such as
    // Boy/face_1.png is part of the key and needs no folder on disk.
    const char* name;
    int width;
    int height;
};

// The whole-tooth pictures, from tooth.png to the ya_ ones, share the size 50 by 60, so swapping
// one for another does not change a tooth's extent. Some entries, such as dj_mfp01.png, appear in
// no layout below and are here for the actions alone.
const FrameSize kFrames[] = {
    {"Boy/face_1.png", 120, 100}, {"Boy/face_2.png", 120, 100}, {"Boy/face_3.png", 120, 100},
    {"Boy/face_4.png", 120, 100}, {"Boy/face_5.png", 120, 100}, {"Boy/mouth_0.png", 400, 250},
    {"Boy/mouth_2.png", 400, 250}, {"mouth_1.png", 400, 250},   {"eye.png", 20, 20},
    {"yl_1.png", 10, 20},          {"yl_2.png", 10, 20},        {"ky.png", 20, 20},
    {"pul.png", 20, 20},           {"tooth.png", 50, 60},       {"tooth_skew.png", 50, 60},
    {"tooth_stone.png", 50, 60},   {"hole.png", 20, 20},        {"stain.png", 30, 30},
    {"yg_01.png", 300, 40},        {"light.png", 80, 60},       {"switch.png", 40, 40},
    {"glow.png", 100, 100},        {"help_help.png", 50, 50},   {"jt.png", 30, 30},
    {"bar.png", 640, 100},         {"btn.png", 40, 40},         {"wenhao.png", 20, 30},
    {"lock.png", 30, 30},          {"germ.png", 20, 20},        {"dj_zt01.png", 60, 60},
    {"dj_yksj.png", 60, 60},       {"dj_qz.png", 60, 60},       {"dj_ys.png", 60, 60},
    {"dj_yg.png", 60, 60},         {"dj_xsg.png", 60, 60},      {"help_dj_zt01.png", 200, 60},
    {"help_dj_yksj.png", 200, 60}, {"help_dj_qz.png", 200, 60}, {"help_dj_yg.png", 200, 60},
    {"help_dj_xsg.png", 200, 60},
    // what the tooth actions show
    {"dj_mfp.png", 60, 60},        {"dj_cz.png", 60, 60},       {"dj_tcq.png", 60, 60},
    {"dj_nz01.png", 60, 60},       {"dj_gou.png", 60, 60},      {"dj_mian.png", 60, 60},
    {"dj_mfp01.png", 60, 60},      {"dj_qz01.png", 60, 60},     {"dj_nz03.png", 60, 60},
    {"dj_nz02.png", 60, 60},       {"dj_zt01_01.png", 20, 20},  {"dj_yksj01_01.png", 20, 20},
    {"tooth_duan.png", 50, 60},    {"crack.png", 20, 20},       {"gou.png", 20, 20},
    {"leaf.png", 20, 20},          {"yg_02.png", 300, 40},      {"effect_shandian_1.png", 30, 60},
    {"ya_up_4_2.png", 50, 60},     {"ya_up_4_3.png", 50, 60},   {"ya_down_8_5.png", 50, 60},
    {"ya_down_8_6.png", 50, 60},
};

// Turns the table into a property list with one rect per frame: eye.png with 20 by 20 becomes the
// key eye.png with the rect {{0,0},{20,20}}. Names go in unescaped, so they must not contain XML
// special characters.
std::string sheet() {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (const FrameSize& frame : kFrames)
        out << "<key>" << frame.name << "</key><dict><key>rect</key><string>{{0,0},{" << frame.width << ","
            << frame.height << "}}</string></dict>\n";
    // The texture is named without a folder, because writeFixture puts the image and the sheet
    // side by side in ImgRes.
    out << "</dict><key>texture</key><dict><key>file</key><string>Fixture.png</string></dict></dict></plist>\n";
    return out.str();
}

// Wraps ready-made nodes into a complete document. The argument is the inside of a JSON array:
// objects separated by commas, without the brackets and without a comma at the end. Nothing checks
// it here, so one misplaced comma spoils the whole file.
std::string layout(const std::string& children) {
    return R"({"format": "dentist-layout", "version": 1, "sheets": ["ImgRes/Fixture.plist"],
  "root": {"kind": "Layer", "name": "Root", "children": [)" +
           children + "]}}";
}

// Builds one ImageView object. The extra text lands between the position and the closing brace, so
// it has to be empty or begin with a comma, as in , "opacity": 0 for the glow.
std::string image(const std::string& name, const std::string& frame, float x, float y, const std::string& extra = "") {
    std::ostringstream out;
    out << R"({"kind": "ImageView", "name": ")" << name << R"(", "image": {"frame": ")" << frame
        << R"("}, "position": [)" << x << ", " << y << "]" << extra << "}";
    return out.str();
}

// Builds the patient's own layout: face, mouth, lamp, hit panels, bar background and page buttons.
// The lamp switch and the hint arrows are left out entirely, not merely hidden, when their option
// is off.
std::string roleLayout(const RoleLayoutOptions& options) {
    std::string teeth;
    // Teeth 1 to 4 get x 50, 150, 250 and 350 inside the 400 wide panel; at a width of 50 this
    // leaves gaps of 50, so the nearest tooth to a drop is easy to tell. The comma goes before
    // every tooth but the first.
    for (int id = 1; id <= 4; ++id)
        teeth += (id > 1 ? ", " : "") + image("Img_Teeth_" + std::to_string(id), "tooth.png", 50.0f + 100.0f * (id - 1), 100);
    std::string arrows;
    // All ten arrows share one point, since only their names differ. The list is used only when
    // the arrows option is set.
    for (const char* name : {"jt_1", "jt_2", "jt_3", "jt_4", "jt_0_1", "jt_1_1", "jt_1_2", "jt_2_1", "jt_2_2", "jt_16"})
        arrows += (arrows.empty() ? "" : ", ") + image(name, "jt.png", 320, 600);
    // Raw text and image calls alternate, so each piece must supply the commas and brackets its
    // neighbours leave open. The tears use the x of the eyes, 40 and 104, to sit below them. The
    // hit panels set a centre anchor: Panel_Hit_0 therefore spans x 220 to 420 and y 430 to 530,
    // around the mouth's position. The text ends without a comma.
    std::string nodes = R"(
    {"kind": "Sprite", "name": "Sprite_Face", "image": {"frame": "Boy/face_1.png"}, "position": [320, 780], "children": [
      )" + image("Img_Eye_0", "eye.png", 40, 60) + ", " + image("Img_Eye_1", "eye.png", 104, 60) + R"(,
      {"kind": "Sprite", "name": "Sprite_Tears_0", "image": {"frame": "yl_1.png"}, "position": [40, 40]},
      {"kind": "Sprite", "name": "Sprite_Tears_1", "image": {"frame": "yl_1.png"}, "position": [104, 40]}]},
    {"kind": "Node", "name": "Node_Mouth", "children": [
      {"kind": "Sprite", "name": "Sprite_Mouth_0", "image": {"frame": "Boy/mouth_0.png"}, "position": [320, 480], "children": [
        )" + image("Img_Ky_0", "ky.png", 100, 200) + ", " + image("Img_Ky_1", "ky.png", 380, 200) + R"(]},
      {"kind": "Sprite", "name": "Sprite_Mouth_1", "image": {"frame": "Boy/mouth_0.png"}, "position": [320, 480], "children": [
        )" + image("Img_Pul_0", "pul.png", 100, 60) + ", " + image("Img_Pul_1", "pul.png", 380, 60) + R"(]},
      {"kind": "Panel", "name": "Panel_Teeth", "position": [120, 380], "size": [400, 200], "children": [)" + teeth + R"(]},
      {"kind": "Panel", "name": "Panel_KouShui", "position": [150, 560], "size": [50, 50]},
      {"kind": "Panel", "name": "Panel_Shui", "position": [440, 560], "size": [50, 50]},
      {"kind": "Sprite", "name": "Sprite_Yagu_0", "image": {"frame": "yg_01.png"}, "position": [320, 480]},
      {"kind": "Sprite", "name": "Sprite_Yagu_1", "image": {"frame": "yg_01.png"}, "position": [320, 420]}]},
    {"kind": "Node", "name": "Node_Lamp", "children": [
      {"kind": "Sprite", "name": "Sprite_Light", "image": {"frame": "light.png"}, "position": [560, 900]}]},
    )" + image("Img_ColorLight", "glow.png", 560, 880, R"(, "opacity": 0)") + R"(,
    {"kind": "Sprite", "name": "Sprite_Help", "image": {"frame": "help_help.png"}, "position": [320, 300]},
    {"kind": "Panel", "name": "Panel_Hit_0", "anchor": [0.5, 0.5], "position": [320, 480], "size": [200, 100]},
    {"kind": "Panel", "name": "Panel_Hit_1", "anchor": [0.5, 0.5], "position": [320, 300], "size": [100, 60]},
    {"kind": "Sprite", "name": "Sprite_Prop_Bar", "image": {"frame": "bar.png"}, "position": [320, 150]},
    {"kind": "Button", "name": "Button_ChangeLeft", "normal": {"frame": "btn.png"}, "position": [24, 60]},
    {"kind": "Button", "name": "Button_ChangeRight", "normal": {"frame": "btn.png"}, "position": [616, 60]})";
    // Each optional part brings its own leading comma, so the list stays valid with either, both
    // or neither of them.
    if (options.lamp)
        nodes += ",\n    " + image("Img_Light", "switch.png", 560, 780, R"(, "touchEnabled": true)");
    if (options.arrows)
        nodes += R"(,
    {"kind": "Panel", "name": "Panel_Tishi", "size": [640, 960], "children": [)" + arrows + "]}";
    return layout(nodes);
}

// The name serves as node name and, with .png added, as frame name: dj_cz shows dj_cz.png. A new
// prop therefore needs its frame in the table as well.
std::string prop(const std::string& name, float x, const std::string& children = "") {
    std::string extra = R"(, "scale": 0.8, "touchEnabled": true)";
    // Children are written only when there are some, so a plain prop has no such key at all.
    if (!children.empty())
        extra += R"(, "children": [)" + children + "]";
    return image(name, name + ".png", x, 60, extra);
}

// Seven props stand 160 apart, from x 80 to 1040; those from 720 on lie in the right half of the
// 1280 wide panel, so tests that use them have to turn the page. Only dj_mfp starts with a
// Sprite_WenHao child.
std::string toothToolsLayout() {
    return layout(R"({"kind": "Panel", "name": "Panel_PropBar", "size": [1280, 120], "children": [)" +
                  prop("dj_mfp", 80, R"({"kind": "Sprite", "name": "Sprite_WenHao", "image": {"frame": "wenhao.png"}, "position": [36, 36]})") +
                  ", " + prop("dj_cz", 240) + ", " + prop("dj_tcq", 400) + ", " + prop("dj_nz01", 560) + ", " +
                  prop("dj_yg", 720) + ", " + prop("dj_gou", 880) + ", " + prop("dj_mian", 1040) + "]}");
}

// The standard bar has one prop with a Sprite_WenHao child, dj_yksj, and one with a Panel_Lock
// child, dj_qz. A test that drags dj_qz stores its key, QianZi, before it opens the scene.
std::string propLayout() {
    return layout(R"({"kind": "Panel", "name": "Panel_PropBar", "size": [1280, 120], "children": [)" +
                  prop("dj_zt01", 80) + ", " +
                  prop("dj_yksj", 240, R"({"kind": "Sprite", "name": "Sprite_WenHao", "image": {"frame": "wenhao.png"}, "position": [36, 36]})") +
                  ", " +
                  prop("dj_qz", 400, R"({"kind": "Panel", "name": "Panel_Lock", "size": [30, 30], "children": [)" +
                                         image("Img_Lock", "lock.png", 15, 15) + "]}") +
                  ", " + prop("dj_ys", 560) + ", " + prop("dj_yg", 720) + ", " + prop("dj_xsg", 880) + "]}");
}

// Each defect becomes one more field after the healthy picture: tooth 4 with a stain reads {"ID":
// 4, "Normal_Teeth": "tooth.png", "Stain_Teeth": "stain.png"}. The kinds must match the record's
// field names letter for letter, Crcaks_Teeth included.
std::string tooth(int id, const std::vector<std::pair<const char*, const char*>>& defects) {
    std::string text = R"({"ID": )" + std::to_string(id) + R"(, "Normal_Teeth": "tooth.png")";
    for (const auto& [kind, frame] : defects)
        text += std::string(R"(, ")") + kind + R"(": ")" + frame + R"(")";
    return text + "}";
}

}  // namespace

// Only writes files. The caller still has to add the directory to the search path, and purge
// cached lookups, before it opens the scene.
void writeFixture(const gametest::ScratchDir& dir, const RoleLayoutOptions& role, FixtureBar bar) {
    const std::filesystem::path texture = dir / "ImgRes/Fixture.png";
    // copy_file does not create missing folders, so ImgRes has to exist first.
    std::filesystem::create_directories(texture.parent_path());
    // A test may write the fixture twice into the same directory, as the braces test does; without
    // the overwrite option the second copy would throw.
    std::filesystem::copy_file(DENTIST_RESOURCES_DIR "/ImgRes/UICommon.png", texture,
                               std::filesystem::copy_options::overwrite_existing);
    dir.write("ImgRes/Fixture.plist", sheet());
    dir.write("UIRole_Boy.csb", roleLayout(role));
    // The tests count on this spread. The standard set has holes in teeth 1 and 3, so drilling
    // takes two goes. The other set has skewed neighbours 3 and 4 for the braces, broken teeth 1
    // and 3 for the bottle, and a single crack on tooth 1. Neither set has a leaf or cotton, so
    // those tools find no tooth unless a test adds one.
    const std::string teeth =
        bar == FixtureBar::Standard
            ? "[" + tooth(1, {{"Hole_Teeth", "hole.png"}}) + ", " +
                  tooth(2, {{"Stone_Teeth", "tooth_stone.png"}, {"Skew_Teeth", "tooth_skew.png"}}) + ", " +
                  tooth(3, {{"Hole_Teeth", "hole.png"}}) + ", " + tooth(4, {{"Stain_Teeth", "stain.png"}}) + "]"
            : "[" + tooth(1, {{"Duan_Teeth", "tooth_duan.png"}, {"Crcaks_Teeth", "crack.png"}}) + ", " +
                  tooth(2, {{"Stone_Teeth", "tooth_stone.png"}}) + ", " +
                  tooth(3, {{"Duan_Teeth", "tooth_duan.png"}, {"Skew_Teeth", "tooth_skew.png"}}) + ", " +
                  tooth(4, {{"Skew_Teeth", "tooth_skew.png"}, {"Gou_Teeth", "gou.png"}}) + "]";
    // All four variants get the same content, so the patient is the same whichever one is loaded.
    for (int v = 0; v < 4; ++v) {
        dir.write("UIProp_Boy_" + std::to_string(v) + ".csb", bar == FixtureBar::Standard ? propLayout() : toothToolsLayout());
        dir.write("Config/Data_Boy_" + std::to_string(v) + ".json", teeth);
        dir.write("Config/Data_Mouth_" + std::to_string(v) + ".json",
                  R"([{"Name": "Boy", "XiJun": 1, "KuiYang": 1, "YaYin": 0, "KouShui": 0, "Shui": 1}])");
    }
    dir.write("UIGameMenu.csb",
              layout(R"({"kind": "Button", "name": "Button_Home", "normal": {"frame": "btn.png"}, "position": [40, 920]},
                        {"kind": "Button", "name": "Button_HuLi", "normal": {"frame": "btn.png"}, "position": [600, 920]})"));
    // The two germs are 20 wide and stand 40 apart, so they do not overlap.
    dir.write("UIXijun.csb", layout(R"({"kind": "Panel", "name": "Panel_Xijun", "children": [)" +
                                    image("Img_Germ_0", "germ.png", 0, 0) + ", " + image("Img_Germ_1", "germ.png", 40, 0) +
                                    "]}"));
}

}  // namespace treatmenttest
