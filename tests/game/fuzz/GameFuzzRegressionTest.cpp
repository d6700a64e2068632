/*
 * Replays the stored fuzzing inputs through the game's and the network code's readers as ordinary
 * tests, one test per target. The table pairs a name with a reader function, and the shared
 * feeding helper runs the inputs kept under that name through it.
 */
#include "tests/fuzz/GameFuzzTargets.h"
#include "tests/fuzz/NetFuzzTargets.h"

#include "tests/fuzz/KeptInputs.h"

#include <gtest/gtest.h>


namespace {

// The name both selects the kept inputs and labels the test, so renaming an entry means renaming
// its inputs too.
struct Target {
    const char* name;
    void (*run)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {
    {"text_tables", gamefuzz::textTables},     {"treatment_data", gamefuzz::treatmentData},
    {"app_config", gamefuzz::appConfig},       {"promote_data", gamefuzz::promoteData},
    {"version_file", gamefuzz::versionFile},   {"host_settings", gamefuzz::hostSettings},
    {"script", gamefuzz::script},             {"mini_game_data", gamefuzz::miniGameData},
    {"ad_settings", gamefuzz::adSettings},     {"ad_cache", gamefuzz::adCache},
    {"promote_icon", gamefuzz::promoteIcon},   {"ad_answer", gamefuzz::adAnswer},
    {"http_reply", gamefuzz::httpReply},       {"package_unpack", gamefuzz::packageUnpack},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

class GameFuzzInputs : public testing::TestWithParam<Target> {};

// Every kept finding and every seed goes through the reader the fuzzer drove; under the
// sanitizer build a fault in any of them fails the suite.
TEST_P(GameFuzzInputs, ReadWithoutFault) {
    const int fed = fuzz::feedKeptInputs(GetParam().name, GetParam().run);
    // Without this check, a target whose inputs were not found would pass having read nothing.
    EXPECT_GT(fed, 0) << "no inputs kept for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Game, GameFuzzInputs, testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
