/*
 * Formats each message once and hands the same text to stderr and the registered sinks. Both log
 * functions end in write(), which differs only in which stderr switches it obeys. One mutex guards
 * the switches and the sink list.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    int nextId = 1;
    bool toStderr = true;
    bool infoToStderr = true;
};

LogState& state() {
    // Built on first use, so code that runs during static initialization can log too.
    static LogState s;
    return s;
}

}  // namespace

namespace {

void write(bool info, const char* format, va_list args) {
    char buffer[2048];
    // Text beyond 2047 characters is cut off; vsnprintf still ends it with a zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    const std::string line(buffer);

    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // toStderr mutes everything, while infoToStderr mutes only the info lines.
    if (s.toStderr && (!info || s.infoToStderr))
        std::fprintf(stderr, "%s\n", buffer);
    // A sink must not log or add or remove sinks itself: the mutex is held here and is not
    // recursive. Ids only grow, so sinks run in the order they were added.
    for (auto& [id, sink] : s.sinks)
        sink(line);
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(false, format, args);
    va_end(args);
}

void logInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(true, format, args);
    va_end(args);
}

void setInfoToStderr(bool enabled) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.infoToStderr = enabled;
}

int addLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void removeLogSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void setLogToStderr(bool enabled) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

}  // namespace engine
