// The actions of the props that work on the mouth as a whole or on its soft parts. One file per
// family: UITeethBrushing.cpp (the toothbrush and its two decoys), UITeethMagnifier.cpp (the
// magnifier, the ointment and the probe), UITeethGerms.cpp (spray, laser and the microscope) and
// UITeethWiping.cpp (tissue and suction tube). The order of treatment they enforce: ointment,
// spray and laser wait for the magnifier; spray and laser also need the germs.
#include "game/treatment/UITeeth.h"

#include "game/data/TRTeethData.h"
#include "game/treatment/TreatmentNodes.h"

bool UITeeth::startMouthAction(const std::string& propName, const engine::Vec2& position) {
    if (propName == "dj_ys")
        selYaShuaProp();
    else if (propName == "dj_nkj01")
        createTanshiJingAnimate();
    else if (propName == "dj_yaogao")
        createYaogaoAnimate(position);
    else if (propName == "dj_tz")
        createPulpitisAnimate(position);
    else if (propName == "dj_pwj")
        createPengwuAnimate();
    else if (propName == "dj_jgq02")
        createJiGuangQiangAnimate();
    else if (propName == "dj_xwj")
        createXianweijingAnimate();
    else if (propName == "dj_zj_1")
        createZhiJinAnimate();
    else if (propName == "dj_xsg")
        createShuiGuanAnimate();
    else
        return false;
    return true;
}

engine::Vec2 UITeeth::teethPanelPosition() { return worldPositionOf(findRole("Panel_Teeth")); }

bool UITeeth::magnifierDone() { return TRTeethData::getInstance()->getHuliItemStutas("dj_nkj01"); }
