#pragma once

#include "content/generator/Group.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace contentgen {

constexpr int kSampleRate = 44100;

// Synthesises the sound an entry of content/sounds.json describes ({"file", "kind", ...});
// samples in -1..1, mono, kSampleRate. Empty with `error` set for an unknown kind.
std::vector<float> synthesise(const rapidjson::Value& entry, std::string& error);

// 16-bit PCM mono WAV bytes of `samples`.
std::string encodeWav(const std::vector<float>& samples);

// One group per entry of content/sounds.json.
std::vector<Group> makeSoundGroups(const std::string& sourceDir, std::string& error);

}  // namespace contentgen
