// The bot on the mouth props: it hunts the germs, touches the gum close-up, works the
// microscope's three tools in turn and takes one picture of each mouth prop at work.
#include "game/play/AutoplayMouth.h"

#include "game/play/AutoplaySteps.h"

#include "engine/scene/ParticleSystem.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/GameProbe.h"
#include "game/sidescreens/UIXianWeiJing.h"
#include "game/treatment/UITeeth.h"

#include <map>
#include <set>

namespace autoplay {

namespace {

constexpr double kPopIn = 1.0;      // a close-up's frame has popped in
constexpr double kGermTaps = 0.3;   // between two taps in the germ hunt

// What the bot remembers between frames: when each close-up came up, the last germ tap, the
// microscope tool held down, and the pictures taken for the patient on the scene.
struct MouthMemory {
    const UITeeth* scene = nullptr;
    std::map<std::string, double> upSince;
    double lastTap = -1;
    std::string heldTool;
    double heldAt = -1;
    std::set<std::string> pictures;
};

MouthMemory& memory() {
    static MouthMemory state;
    const UITeeth* teeth = treatmentScene();
    if (teeth != state.scene) {
        state = MouthMemory{};
        state.scene = teeth;
    }
    return state;
}

// Seconds the close-up `name` has been up, -1 when it is not.
double upFor(MouthMemory& mind, const std::string& name) {
    if (!GameProbe::isDialogUp(name)) {
        mind.upSince.erase(name);
        return -1;
    }
    return gameTime() - mind.upSince.emplace(name, gameTime()).first->second;
}

std::string roleName() { return TRTeethData::getInstance()->getRoleResPath(); }

void pictureOnce(Autoplay& bot, const std::string& what, const std::string& text) {
    MouthMemory& mind = memory();
    if (mind.pictures.insert(what).second) {
        bot.tell(text, lower(roleName()) + "-" + what);
    }
}

UIXianWeiJing* microscope() {
    for (engine::Node* node : GameProbe::findAll("Sprite_Lens"))
        if (auto* screen = dynamic_cast<UIXianWeiJing*>(node->getParent()))
            return screen;
    return nullptr;
}

// The microscope's next tool: the one whose problem is still there.
std::string nextTool() {
    if (!GameProbe::findAll("Img_BingYa").empty())
        return "dj_dcf";
    if (!GameProbe::findAll("Img_KuiYang_L").empty() || !GameProbe::findAll("Img_KuiYang_R").empty())
        return "dj_yaogao";
    if (!GameProbe::findAll("Panel_XiJun").empty())
        return "dj_pwj";
    return "";
}

void playMicroscope(Autoplay& bot, MouthMemory& mind, double up) {
    UIXianWeiJing* screen = microscope();
    if (!screen || up < kPopIn)
        return;
    if (!mind.heldTool.empty()) {
        // The tool was pressed last frame and the lens glides to its target: let go of it.
        if (gameTime() - mind.heldAt < 0.55)
            return;
        if (mind.heldTool == "dj_dcf")
            pictureOnce(bot, "microscope", "the microscope's lens over the iced tooth");
        const engine::Vec2 at = GameProbe::centreOf(GameProbe::findAll(mind.heldTool).front());
        GameProbe::touchMove(at + engine::Vec2(0, 120));
        GameProbe::touchUp(at + engine::Vec2(0, 120));
        bot.say(mind.heldTool);
        mind.heldTool.clear();
        return;
    }
    if (screen->getToolCopy())
        return;  // a tool at work
    const std::string tool = nextTool();
    if (tool.empty() || !GameProbe::findTapTarget(tool))
        return;
    GameProbe::touchDown(GameProbe::centreOf(GameProbe::findTapTarget(tool)));
    mind.heldTool = tool;
    mind.heldAt = gameTime();
}

}  // namespace

std::string playMouthCloseUp(Autoplay& bot) {
    MouthMemory& mind = memory();
    // The germ hunt first: the microscope's sprayer opens it above the microscope.
    if (const double up = upFor(mind, "UIShaJun"); up >= 0) {
        if (up >= kPopIn && gameTime() - mind.lastTap >= kGermTaps) {
            if (GameProbe::tap("Panel_Jun"))
                mind.lastTap = gameTime();
            if (up >= kPopIn + 3 * kGermTaps)
                pictureOnce(bot, "germ-hunt", "germs tapped, their splats on the tongue");
        }
        return "UIShaJun";
    }
    if (const double up = upFor(mind, "UIPulpitis"); up >= 0) {
        if (up >= kPopIn && !mind.upSince.count("UIPulpitis-touched")) {
            const engine::Vec2 at = GameProbe::centreOf(GameProbe::findAll("Panel_Touch").front());
            GameProbe::touchDown(at);
            GameProbe::touchUp(at);
            mind.upSince["UIPulpitis-touched"] = gameTime();
        } else if (mind.upSince.count("UIPulpitis-touched") && gameTime() - mind.upSince["UIPulpitis-touched"] > 3) {
            pictureOnce(bot, "gum-close-up", "the ointment scrubbing the sore gum");
        }
        return "UIPulpitis";
    }
    mind.upSince.erase("UIPulpitis-touched");
    if (const double up = upFor(mind, "UIXianWeiJing"); up >= 0) {
        playMicroscope(bot, mind, up);
        return "UIXianWeiJing";
    }
    mind.heldTool.clear();
    return "";
}

void pictureMouthAtWork(Autoplay& bot) {
    MouthMemory& mind = memory();
    UITeeth* teeth = mind.scene ? const_cast<UITeeth*>(mind.scene) : nullptr;
    if (!teeth)
        return;
    if (GameProbe::findAll("Clip_Magnifier").empty()) {
        mind.upSince.erase("Clip_Magnifier");
    } else {
        const auto seen = mind.upSince.emplace("Clip_Magnifier", gameTime()).first;
        if (gameTime() - seen->second > 2)
            pictureOnce(bot, "magnifier", "the magnifier's window finds the germs and the ulcers");
    }

    engine::Node* icon = teeth->getDragIcon();
    if (!icon || teeth->isDragging())
        return;
    bool particles = false;
    for (engine::Node* child : icon->getChildren())
        particles = particles || dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
    if (icon->getName() == "dj_ys" && particles && icon->getNumberOfRunningActions() > 0)
        pictureOnce(bot, "brushing", "the toothbrush foaming over the teeth");
    if (!GameProbe::findAll("Sprite_PlungerMark").empty() || !GameProbe::findAll("Particle_ShuaZi").empty())
        pictureOnce(bot, "decoy", "a decoy brush at work, changing nothing");
    if (icon->getName() == "dj_pwj" && particles)
        pictureOnce(bot, "mist", "the spray's mist over the germs");
    if (!GameProbe::findAll("Sprite_LaserBeam").empty())
        pictureOnce(bot, "laser", "the laser beam on the germs");
}

double mouthPropSeconds(const std::string& prop) {
    static const std::map<std::string, double> kSeconds = {
        {"dj_ys", 12},     {"dj_nkj01", 8},  {"dj_yaogao", 6}, {"dj_tz", 14}, {"dj_pwj", 14},
        {"dj_jgq02", 14},  {"dj_xwj", 40},   {"dj_zj_1", 7},   {"dj_xsg", 8},
    };
    const auto found = kSeconds.find(prop);
    return found == kSeconds.end() ? 0 : found->second;
}

}  // namespace autoplay
