// The box building of the whole-plant year: a single-zone reheat system whose
// heating coil is on a hot-water loop (gas boiler, pump) and whose cooling
// coil is on a chilled-water loop of purchased chilled water (a CHW-METER, a
// pump); a domestic hot-water loop with a gas water heater and a hot-water
// use; one electric and one fuel meter. Shared by the whole-plant year tests
// and the plant's hour-sequence benchmark.
#pragma once

#include <string>

#include "inprocess_run.h"
#include "year_inputs.h"

namespace inproc {

// The input; the systems report, the chilled-water loop's ending and the
// cooling coil's keywords can be replaced.
inline std::string wholePlantInput(const std::string& systemsReport = "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\n",
                      const std::string& chwLoop = "PIPE-HEAD = 20 ..\n", const std::string& coolingCoil = "") {
    return inproc::replaced(inproc::boxText(), "END ..",
                    inproc::thermostat("Heat", 68) + inproc::thermostat("Cool", 76) +
                        "\"Elec\" = ELEC-METER TYPE = UTILITY ..\n"
                        "\"Gas\" = FUEL-METER TYPE = NATURAL-GAS ..\n"
                        "MASTER-METERS MSTR-ELEC-METER = \"Elec\" MSTR-FUEL-METER = \"Gas\" ..\n"
                        "\"HwPump\" = PUMP REPORT-PS-H = YES ..\n"
                        "\"Hw\" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = \"HwPump\" ..\n"
                        "\"Boiler\" = BOILER TYPE = HW-BOILER HW-LOOP = \"Hw\" FUEL-METER = \"Gas\" REPORT-PS-H = YES ..\n"
                        "\"ChwPump\" = PUMP REPORT-PS-H = YES ..\n"
                        "\"Chw\" = CIRCULATION-LOOP TYPE = CHW LOOP-PUMP = \"ChwPump\" " + chwLoop +
                        "\"Bought\" = CHW-METER CIRCULATION-LOOP = \"Chw\" ..\n"
                        "\"Service\" = CIRCULATION-LOOP TYPE = DHW ..\n"
                        "\"Sinks\" = PROCESS-LOAD TYPE = DOM-HOT-WATER CIRCULATION-LOOP = \"Service\"\n"
                        "   PROCESS-FLOW = 0.5 PROCESS-SCH = \"Occ\" REPORT-PS-H = YES ..\n"
                        "\"Heater\" = DW-HEATER TYPE = GAS TANK-VOLUME = 50 CAPACITY = 0.05 DHW-LOOP = \"Service\"\n"
                        "   FUEL-METER = \"Gas\" REPORT-PS-H = YES ..\n"
                        "\"Central\" = SYSTEM TYPE = SZRH SUPPLY-FLOW = 800 HEAT-SOURCE = HOT-WATER HW-LOOP = \"Hw\" HW-VALVE-TYPE = TWO-WAY\n"
                        "   CHW-LOOP = \"Chw\" COOLING-CAPACITY = 24000 COOL-SH-CAP = 18000 HEATING-CAPACITY = -24000 " + coolingCoil + "..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n" +
                        systemsReport +
                        "PLANT-REPORT SUMMARY = ( BEPS PS-B PS-E PS-F PS-H ) ..\n"
                        "END ..");
}

}  // namespace inproc
