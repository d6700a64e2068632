#include "tests/fuzz/GameFuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct Target {
    const char* name;
    void (*run)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {
    {"text_tables", gamefuzz::textTables},     {"treatment_data", gamefuzz::treatmentData},
    {"app_config", gamefuzz::appConfig},       {"promote_data", gamefuzz::promoteData},
    {"version_file", gamefuzz::versionFile},   {"host_settings", gamefuzz::hostSettings},
    {"script", gamefuzz::script},
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

class GameFuzzInputs : public testing::TestWithParam<Target> {};

// Every kept finding and every seed goes through the reader the fuzzer drove; under the
// sanitizer build a fault in any of them fails the suite.
TEST_P(GameFuzzInputs, ReadWithoutFault) {
    const std::filesystem::path fuzzDir = std::filesystem::path(DENTIST_TEST_DATA_DIR) / "../../fuzz";
    int fed = 0;
    for (const char* kept : {"regressions", "corpus"}) {
        const std::filesystem::path dir = fuzzDir / kept / GetParam().name;
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (!entry.is_regular_file())
                continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++fed;
        }
    }
    EXPECT_GT(fed, 0) << "no inputs kept for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Game, GameFuzzInputs, testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
