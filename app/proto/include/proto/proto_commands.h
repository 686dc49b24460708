// The prototype analyses on the main frame: the weather generator of the
// start-up options, and (later) the measure analysis and daylighting
// commands.
#pragma once

#include "proto/sky_weather_generation.h"

namespace shell {
class CMainFrame;
}

namespace proto {

// The services of the weather generator over the running program's frame,
// settings, dialogs and engine support.
SkyWeatherServices FrameSkyWeatherServices(shell::CMainFrame& frame);

// Gives the frame its start-up hooks and commands.
void RegisterPrototypeCommands(shell::CMainFrame& frame);

}  // namespace proto
