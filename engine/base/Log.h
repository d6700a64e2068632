#pragma once

#include <functional>
#include <string>

namespace engine {

// The debug log. Every line goes to stderr (unless muted) and to every registered sink.
// Safe to call from any thread; sinks run on the calling thread under the log's lock.
// log(): what a developer at the terminal should see (warnings, errors, notable events).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// logInfo(): routine notes (a setting read, a plug-in's callback, a part not built yet): to
// every sink as well, but to stderr only while setInfoToStderr is on (the default).
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setInfoToStderr(bool enabled);

using LogSink = std::function<void(const std::string& line)>;
int addLogSink(LogSink sink);  // returns an id for removeLogSink
void removeLogSink(int id);
void setLogToStderr(bool enabled);

}  // namespace engine
