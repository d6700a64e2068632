#pragma once

#include <functional>
#include <string>
#include <vector>

namespace contentgen {

// What one group of outputs may touch while it runs: the sources (read only) and its own
// part of the staging folder. Groups run on worker threads; each has its own context.
class GroupContext {
public:
    GroupContext(std::string sourceDir, std::string outputDir)
        : sourceDir_(std::move(sourceDir)), outputDir_(std::move(outputDir)) {}

    const std::string& getSourceDir() const { return sourceDir_; }
    const std::string& getOutputDir() const { return outputDir_; }

    // Writes `bytes` to `relativePath` under the staging folder and records it as an output
    // of the group. False (and fail() called) when the file cannot be written.
    bool write(const std::string& relativePath, const std::string& bytes);

    // Records the first failure; later ones are dropped so the message names the cause.
    void fail(const std::string& message);
    bool hasFailed() const { return !error_.empty(); }
    const std::string& getError() const { return error_; }
    const std::vector<std::string>& getWritten() const { return written_; }

private:
    std::string sourceDir_;
    std::string outputDir_;
    std::vector<std::string> written_;
    std::string error_;
};

// One independently stamped unit of output (a sheet, an image, the sounds...). `inputs` are
// absolute source paths and `key` any extra text that decides the output; both go into the
// stamp, together with the generator's own sources.
struct Group {
    std::string name;
    std::vector<std::string> inputs;
    std::string key;
    std::function<void(GroupContext&)> run;
};

}  // namespace contentgen
