// The simulation launcher: loads the engine library, hands it one run's
// files through the engine's host block, passes the progress callback and
// returns the engine's result: 0 finished, 1 stopped on errors, 2 cancelled.
//
// One run at a time per process: the engine library keeps one run state.
//
// The header is valid C: the C++ interface stands behind __cplusplus.
#pragma once

#ifdef __cplusplus
#include <cstdint>
#include <functional>
#include <string>

namespace runnagate {

enum Result : int { kFinished = 0, kErrors = 1, kCancelled = 2 };

struct RunRequest {
    std::string projectFolder;  // folder of the run's files (a "/" is added when missing)
    std::string engineFolder;   // engine data folder (HDRFIL.BIN ...), likewise
    std::string runFile;        // run file name; the name less its last extension is the run name
    std::string weatherPath;    // packed weather file
    bool quiet = false;         // no message boxes from the engine
};

// Called once per simulated day (and before the report steps) with the
// program (1 LOADS, 2 HVAC, 4 ECONOMICS, 5 report generator, 6 hourly
// reports), the day type (0 on design days), month, day and year. A non-zero
// answer cancels the run.
using ProgressFn = std::function<int(int program, int dayType, int month, int day, int year)>;
// Shows one of the engine's message boxes; returns the button answer.
using MessageFn = std::function<int(const std::string& text, const std::string& caption, unsigned style)>;

// Loads the engine library: a name ("Kelvosolve" is looked up as
// libkelvosolve.so beside the launcher, then on the loader's search path) or
// a path. Loading again with another name replaces the engine. False, with
// the reason in *error, when the library or its entry points are missing.
bool InitByName(const std::string& nameOrPath, std::string* error = nullptr);
// True once an engine is loaded.
bool Initialised();

// Runs the simulation (loads "Kelvosolve" first when no engine is loaded).
// A launcher failure (no engine, a text longer than the host block holds)
// returns kErrors with the reason in *error.
int RunSimulation(const RunRequest& request, const ProgressFn& progress = {}, const MessageFn& messages = {},
                  std::string* error = nullptr);

}  // namespace runnagate

extern "C" {
#endif
// The C names the application calls. The edition flag does not change the run.
__attribute__((visibility("default"))) int Runnagate_InitByName(const char* name);
__attribute__((visibility("default"))) int Runnagate_RunSimulation(const char* projectFolder, const char* engineFolder,
                                                                   const char* runFile, const char* weatherPath,
                                                                   int edition,
                                                                   int (*callback)(int, int, int, int, int));
#ifdef __cplusplus
}
#endif
