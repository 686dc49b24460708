// The prototype analyses on the main frame: the weather generator of the
// start-up options, and (later) the measure analysis and daylighting
// commands.
#pragma once

#include "proto/deer_processing.h"
#include "proto/sky_weather_generation.h"

namespace shell {
class CMainFrame;
}

namespace proto {

// The services of the weather generator over the running program's frame,
// settings, dialogs and engine support.
SkyWeatherServices FrameSkyWeatherServices(shell::CMainFrame& frame);

// Command 33041: the active space's daylighting defaults, with the message
// "Daylighting area = %g" (or "Daylighting defaulting failed (%.0f)").
void OnDefaultDaylighting(shell::CMainFrame& frame);
// Measure-analysis daylighting in every space of the document's plan (mode
// 2 side, 3 top): the DEERProto parameters (rule list
// "DEER_DefaultDaylightingParameters", dialog 882), then each floor's spaces
// in order until one refuses (its message). The number of spaces done.
int InstallDEERDaylighting(shell::CMainFrame& frame, int mode);
// Commands 33068 (mode 2) and 33069 (mode 3): refused with UI string
// (10, 158) while EnforceInterfaceMode is on and the project is in wizard
// data edit mode.
void OnInstallDaylighting(shell::CMainFrame& frame, int mode);

// The measure analysis's services over the running program.
DeerServices FrameDeerServices(shell::CMainFrame& frame);

// Gives the frame its start-up hooks and commands.
void RegisterPrototypeCommands(shell::CMainFrame& frame);

}  // namespace proto
