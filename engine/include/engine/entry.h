// The engine's entry points and main program: INIT_SIM hands the host its
// argument block, RUN_SIM opens the run's files (SETUP), runs the main
// program (Kelvosim) and closes the files, returning 0 finished, 1 stopped on
// errors, 2 cancelled. DISPC is the once-a-day progress step that calls the
// host's callback and lets it cancel.
//
// The C exports (for a host that loads the library by name):
//   int32_t* INIT_SIM(void)              the 262-word host block (ZqARGS)
//   int32_t  RUN_SIM(void)               runs the files the block names
//   int32_t  KELVO_REGISTER_CALLBACK(cb, user)
//            registers int32_t cb(void* user, program, daytype, month, day,
//            year) and returns the index to store in word 262 of the block
//   void     KELVO_SET_MESSAGE_BOX(fn, user)
//            routes the engine's message boxes to
//            int32_t fn(void* user, const char* text, const char* caption,
//            uint32_t style); a null fn restores the headless default
// One run at a time per loaded library; each RUN_SIM starts from a clean run
// state (only the host block and the registered callbacks carry over).
//
// The header is valid C: the C++ interface stands behind __cplusplus.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {

// Names of the run files, built from ZqFILE by SETUP.
std::string projectFolder(const RunState& rs);
std::string engineFolder(const RunState& rs);
std::string runName(const RunState& rs);
std::string weatherPath(const RunState& rs);

// Fills the host block as a host does (tests and in-process hosts).
void setHostText(RunState& rs, int which /* 'A'...'D' */, const std::string& text);

// INIT_SIM on a run state: clears REPORT word 149 and block words 1-5.
void initSim(RunState& rs);
// RUN_SIM on a run state.
std::int32_t runSim(RunState& rs);
// Opens the run's files; on the first failure writes the listing lines, the
// box, sets status 1 and returns.
void SETUP(RunState& rs);
// The main program.
void Kelvosim(RunState& rs);
// Progress step.
void DISPC(RunState& rs);
// The report step and the hourly-report step after a program (false when the
// run stops).
bool reportStep(RunState& rs, std::int32_t rememberedTop);
bool hourlyReportStep(RunState& rs, std::int32_t program);
// End of RUN_SIM: closes the units and gives the result files their names.
void finishRun(RunState& rs);

// The run state the C exports work on (created by INIT_SIM).
RunState& exportedRunState();

}  // namespace engine

extern "C" {
#endif
typedef int32_t (*KelvoProgressFn)(void* user, int32_t program, int32_t dayType, int32_t month,
                                    int32_t day, int32_t year);
typedef int32_t (*KelvoMessageBoxFn)(void* user, const char* text, const char* caption, uint32_t style);
__attribute__((visibility("default"))) int32_t* INIT_SIM(void);
__attribute__((visibility("default"))) int32_t RUN_SIM(void);
__attribute__((visibility("default"))) int32_t KELVO_REGISTER_CALLBACK(KelvoProgressFn fn, void* user);
__attribute__((visibility("default"))) void KELVO_SET_MESSAGE_BOX(KelvoMessageBoxFn fn, void* user);
#ifdef __cplusplus
}
#endif
