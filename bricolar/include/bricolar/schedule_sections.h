// Step 16 of the conversion: the space, zone, end-use and system schedules
// (schedule_sections.cpp), with the rules the section applies itself.
#pragma once

#include <string>

#include "bricolar/conversion.h"
#include "bricolar/shells.h"

namespace bricolar {

// The process schedule a zone group uses: how many of the three loads are
// non-zero, their weights (each over the sum of the non-zero ones) and,
// for two or three, the label of the blended schedule.
struct ProcessBlend {
    int count = 0;
    float weights[3] = {};
    const char* label = "";
};
// Gas: misc M, cooking C and process P; weights in the order C, M, P.
ProcessBlend ChooseGasBlend(float misc, float cooking, float process);
// Electric: air compressors A, motors T and process P; weights A, T, P.
ProcessBlend ChooseElectricBlend(float compressors, float motors, float process);

// The number the detailed-mode system schedules carry: the position + 1
// when there are several systems, else the system's own index + 1.
int SystemScheduleNumber(int position, int systemCount, const CWizHVACSystem& system);
// Whether the (residential) hot-water pump runs on this system's clock: not
// given to an earlier system, its time-clock switch 1, its clock system this
// one, hot water used and a fuel set, and the system serving zones.
bool PumpCoupledToSystem(bool residential, const CWizHVACSystem& system, bool alreadyGiven);
// The system schedules of every record; pumpSchedules[0] and [1] receive the
// non-residential and residential pump schedule names.
void WriteSystemSchedules(ConversionState& state, CWizHVACSystemArray& systems, std::string* pumpSchedules);
// The six monthly-weighted end-use schedules of the detailed mode: exterior
// lighting, remote refrigeration, hot-water electric, hot-water gas,
// non-residential and residential hot-water equipment.
inline constexpr int kEndUseSchedules = 6;
// Each shell adds its loads; those with a total above 0 are written, their
// names into names[0..5] ("" for the others).
void WriteEndUseSchedules(ConversionState& state, CVetraShellInfoArray& shells, std::string* names);
// The end-use schedule names of the last conversion (for the meters and the
// hot-water writer).
std::string& ConversionEndUseSchedule(int which);
// The size (peak) of each end-use schedule the last conversion wrote: its
// hours' values times it give the load (0 for those not written).
double& ConversionEndUseTotal(int which);
// The hot-water pump schedule names the last conversion's systems took.
std::string& ConversionPumpSchedule(bool residential);

}  // namespace bricolar
