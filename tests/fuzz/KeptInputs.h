#pragma once

// Feeds every kept input of a fuzz target (tests/fuzz/regressions/<target>/ and its seeds in
// tests/fuzz/corpus/<target>/) to `run`, the same entry the fuzzer drove, each under a trace
// naming its file. Returns how many were fed. The normal suite's regression tests use it.

#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz {

inline int feedKeptInputs(const std::string& target, void (*run)(const std::uint8_t*, std::size_t)) {
    const std::filesystem::path fuzzDir = std::filesystem::path(DENTIST_SOURCE_DIR) / "tests/fuzz";
    int fed = 0;
    for (const char* kept : {"regressions", "corpus"}) {
        const std::filesystem::path dir = fuzzDir / kept / target;
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename().string().front() == '.')
                continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            engine::AutoreleasePool::current().drain();  // what the input made, as a frame's end would
            ++fed;
        }
    }
    return fed;
}

}  // namespace fuzz
