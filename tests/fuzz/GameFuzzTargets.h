#pragma once

// One input of each fuzz target of the game's own files: text tables, treatment data, app
// configuration, promoted apps and their icons, mini-game levels, house ad settings, cache and
// answers, the update's version file, the desktop host's settings and
// scripts. The libFuzzer programs and the regression test of the normal suite
// (tests/game/fuzz/GameFuzzRegressionTest.cpp) both call these, so a kept input is fed to exactly
// the code that failed. Each reader is the game's own, fed the bytes as the file it reads;
// nothing needs a window, GL or a running game, and every write is held inside a scratch folder.

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/net/AssetsManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "game/data/PublicData.h"
#include "game/data/TRTeethData.h"
#include "game/minigames/miniGameDatas.h"
#include "game/play/ScriptRunner.h"
#include "game/services/PromoteIcon.h"
#include "game/services/VyAdsAnswer.h"
#include "game/services/VyAdsControl.h"
#include "game/services/VyBaseManagement.h"
#include "game/text/LocaLanguage.h"
#include "host/desktop/DesktopHost.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace gamefuzz {

// A folder for the files the readers read, made once per process and removed at exit. The
// file utilities abort on any write outside it.
inline const std::string& scratchDir() {
    static const std::string* dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-gamefuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        pattern += '/';
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*dir, ignored);
        });
        engine::setLogToStderr(false);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setWriteSandbox(pattern);
        files.setWritablePath(pattern);
        files.setResourceRoot(pattern);
        files.setSearchPaths({});
        return new std::string(pattern);
    }();
    return *dir;
}

// Writes the input as `name` in the scratch folder; returns its full path.
inline std::string asFile(const std::uint8_t* data, std::size_t size, const std::string& name) {
    const std::string path = scratchDir() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    engine::FileUtils::getInstance().purgeCachedEntries();
    return path;
}

inline std::string asString(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void textTables(const std::uint8_t* data, std::size_t size) {
    const std::string path = asFile(data, size, "Config/Text.json");
    LocaLanguage* language = LocaLanguage::getInstance();
    language->LoadLocalanguage(path);
    language->LoadLocaText(path);
    (void)language->getLocaText("Boy");
    (void)language->getLocaLanguage("Boy");
}

// The three treatment readers read the same bytes, then the lookups the scene makes run over
// what they kept.
inline void treatmentData(const std::uint8_t* data, std::size_t size) {
    const std::string path = asFile(data, size, "Config/Data.json");
    TRTeethData* teeth = TRTeethData::getInstance();
    teeth->readTeethJsonData(path);
    teeth->readMouthData(path);
    teeth->readPropBaseData(path);
    std::vector<T_TeethData> eligible;
    for (const std::string& kind : TRTeethData::defectKindNames()) {
        teeth->findEligibleTeeth(kind, eligible);
        for (const T_TeethData& tooth : eligible)
            teeth->clearTeethStutas(kind, tooth.ID);
    }
    for (const T_MouthStutas& mouth : std::vector<T_MouthStutas>(teeth->getMouthStutas()))
        (void)teeth->getMouthStutas(mouth.Name);
    for (const std::string& prop : TRTeethData::propNames())
        (void)teeth->getPropBaseData(prop);
}

inline void appConfig(const std::uint8_t* data, std::size_t size) {
    asFile(data, size, "AppConfig.xml");
    VyBaseManagement* management = VyBaseManagement::getInstance();
    management->initialize(false);
    (void)management->getAdSettingsKey();
}

inline void promoteData(const std::uint8_t* data, std::size_t size) {
    asFile(data, size, "Promote_Data.json");
    PublicData* apps = PublicData::getInstance();
    apps->initData();
    for (const GamePublicData& app : std::vector<GamePublicData>(apps->getData())) {
        (void)apps->getOpenStoreString(app.name_en);
        (void)apps->getTargetOlatformOrder(app.name_en);
    }
}

inline void versionFile(const std::uint8_t* data, std::size_t size) {
    engine::AssetsVersionOffer offer;
    (void)engine::parseVersionFile(asString(data, size), offer);
}

inline void hostSettings(const std::uint8_t* data, std::size_t size) {
    asFile(data, size, "desktop-host.txt");
    host::DesktopHost desktopHost;
    for (const char* key : {"OnLine_FreeGems", "OnLine_Activity", "OnLine_Video", "OnLine_RateUs", "OnLine_Sign"})
        (void)desktopHost.getOnlineConfig(key);
}

inline void script(const std::uint8_t* data, std::size_t size) {
    const std::string text = asString(data, size);
    (void)ScriptRunner::readSeed(text);
    ScriptRunner runner;
    std::string error;
    (void)runner.load(text, &error);
}

// The level data through each of its three readers, over the same bytes.
inline void miniGameData(const std::uint8_t* data, std::size_t size) {
    asFile(data, size, kMiniGameDataFile);
    engine::RetainVector<miniObjPosGroupInfo> airJump;
    engine::RetainVector<miniObjDiffGroupInfo> findDiff;
    engine::RetainVector<miniObjFishingInfo> fishing;
    getAirJumpPosDatas(airJump);
    getFindDiffGameDatas(findDiff);
    getFishingGameDatas(fishing);
}

// The house ad settings, then a draw in every culture and the request of every size.
inline void adSettings(const std::uint8_t* data, std::size_t size) {
    (void)scratchDir();
    VyAdsControl* ads = VyAdsControl::getInstance();
    ads->resetForTests();
    if (!ads->parseSettings(asString(data, size), VyAdsControl::kSettingsFile))
        return;
    for (const VyAdsCulture* culture : ads->getCultures())
        for (double u : {0.0, 0.5, 0.999999})
            (void)VyAdsControl::drawEntry(*culture, u);
    for (const AdTypeDesc* type : ads->getAdTypes())
        for (const VyAdsSize* adSize : type->sizes) {
            (void)ads->bannerRequestURL(type->server, *adSize);
            (void)ads->fullScreenRequestURL(type->server, *adSize);
        }
    for (const VyAdsSize* adSize : ads->getFullScreenSizes())
        (void)ads->fullScreenRequestURL("", *adSize);
}

// Aborts with a line naming what broke: a harness check failed, which is a finding.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// A cache file name stays one plain name in the writable folder: 32 hex digits and a picture
// extension, or "" for a link that names no kept picture kind.
inline void checkCacheName(const std::string& name) {
    if (name.empty())
        return;
    bool plain = name.size() > 33 && name[32] == '.';
    for (std::size_t i = 0; plain && i < 32; ++i)
        plain = std::isxdigit(static_cast<unsigned char>(name[i])) && !std::isupper(static_cast<unsigned char>(name[i]));
    const std::string extension = plain ? name.substr(32) : "";
    if (extension != ".png" && extension != ".jpg" && extension != ".tif" && extension != ".webp")
        fail("an image link made a cache file name that is not a plain picture name");
}

// The image cache index as a launch finds it: loaded and pruned, with no network; then saved as
// a new picture saves it and loaded again, which must give back every record that was kept;
// then the cache file name made from the bytes taken as an image link.
inline void adCache(const std::uint8_t* data, std::size_t size) {
    asFile(data, size, VyAdsControl::kCacheFile);
    VyAdsControl* ads = VyAdsControl::getInstance();
    ads->setSettingsURL("");
    ads->setNetworkEnabled(false);
    ads->initAdControl(nullptr, false);
    std::vector<std::pair<std::string, std::string>> kept;
    for (const VyAdsAdStorageInfo* info : ads->getCache()) {
        checkCacheName(VyAdsControl::imageFileName(info->imageUrl));
        kept.emplace_back(info->imageUrl, info->imageFile);
    }
    ads->storeCache();
    ads->reloadCache();
    std::vector<std::pair<std::string, std::string>> reread;
    for (const VyAdsAdStorageInfo* info : ads->getCache())
        reread.emplace_back(info->imageUrl, info->imageFile);
    if (reread != kept)
        fail("the saved image cache index reads back different records");
    checkCacheName(VyAdsControl::imageFileName(asString(data, size)));
    ads->resetForTests();
}

// The house ad server's answer, then the cache file name made from its image link.
inline void adAnswer(const std::uint8_t* data, std::size_t size) {
    (void)scratchDir();  // quiet log
    VyAdsAnswer answer;
    if (!parseAdAnswer(asString(data, size), answer, "banner"))
        return;
    if (answer.imageURL.empty())
        fail("an answer without an image link was taken");
    checkCacheName(VyAdsControl::imageFileName(answer.imageURL));
}

// One promoted-app icon: Base64, inflated, decoded as a picture (no texture: no GL here).
inline void promoteIcon(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> compressed, picture;
    if (!promoteicon::decodeBase64(asString(data, size), compressed))
        return;
    if (!promoteicon::inflateBounded(compressed, promoteicon::kMaxIconBytes, picture))
        return;
    (void)engine::Texture2D::decodeImageData("icon", picture.data(), picture.size());
}

}  // namespace gamefuzz
