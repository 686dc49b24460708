// The HVAC summary file (" - HVAC Summary.csv"): building totals of cooling and
// heating capacity, fans and pumps, then one section per kind of component
// (air-side systems with their fans, circulation loops, chillers, boilers,
// heat-rejection equipment, pumps). Numbers come from the run's system-level
// summary results; the components from the current building model.
#pragma once

#include "exports/csv_output.h"
#include "exports/result_source.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace exports {

// What a record's read operation needs: the results and where messages go.
struct HVACReadContext {
    ResultSource& source;
    bool logFlag;
    std::string& log;
};

// Command indexes of the components summarised.
enum HVACCommands : int {
    kSystemCommand = 48,
    kZoneCommand = 55,
    kPumpCommand = 63,
    kLoopCommand = 64,
    kChillerCommand = 65,
    kBoilerCommand = 66,
    kDWHeaterCommand = 67,
    kHeatRejectionCommand = 68,
    kSteamMeterCommand = 77,
    kChwMeterCommand = 78,
    kGroundLoopHxCommand = 82,
};

struct HVACFan {
    bool present = false;
    float flow = 0, power = 0, deltaT = 0, staticPressure = 0, totalEff = 0, mechEff = 0;
};

class CHVACSystemSummary {
public:
    bool Read(HVACReadContext& ctx, int reference);
    void WriteRow(CsvOutput& out, int row) const;
    static void WriteHeader(CsvOutput& out);

    std::string name, typeText;
    long type = 0;
    bool zonal = false;
    float floorArea = 0, coolCap = 0, coolEIR = 0, heatCap = 0, heatEIR = 0, suppHeat = 0, oaRatio = 0;
    float zoneReheat = 0, baseboard = 0, dxCool = 0, furnace = 0, heatPump = 0, hpSupp = 0, otherHeat = 0;
    HVACFan supply, ret, hotDeck;
};

class CHVACLoopSummary {
public:
    bool Read(HVACReadContext& ctx, int reference);
    void WriteRow(CsvOutput& out, int row) const;
    static void WriteHeader(CsvOutput& out);

    std::string name, typeText, primaryText;
    long type = 0;
    float heatCap = 0, coolCap = 0, flow = 0, head = 0, volume = 0, fluidCp = 0;
};

class CHVACChillerSummary {
public:
    bool Read(HVACReadContext& ctx, int reference);
    void WriteRow(CsvOutput& out, int row) const;
    static void WriteHeader(CsvOutput& out);

    std::string name, typeText, loopText;
    long type = 0;
    float capacity = 0, flow = 0, eir = 0, aux = 0;
};

class CHVACBoilerSummary {
public:
    bool Read(HVACReadContext& ctx, int reference);
    void WriteRow(CsvOutput& out, int row) const;
    static void WriteHeader(CsvOutput& out);

    std::string name, typeText, loopText;
    float capacity = 0, flow = 0, eir = 0, hir = 0, aux = 0;
};

class CHVACTowerSummary {
public:
    bool Read(HVACReadContext& ctx, int reference);
    void WriteRow(CsvOutput& out, int row) const;
    static void WriteHeader(CsvOutput& out);

    std::string name, typeText, loopText;
    float capacity = 0, flow = 0, cells = 0, fanPerCell = 0, sprayPerCell = 0, aux = 0;
};

class CHVACPumpSummary {
public:
    bool Read(HVACReadContext& ctx, int reference);
    void WriteRow(CsvOutput& out, int row) const;
    static void WriteHeader(CsvOutput& out);

    std::string name, attachedTo, parentName;
    int category = -1;  // -1 none, else 0-13
    float count = 0, flow = 0, head = 0, headSetpoint = 0, power = 0, mechEff = 0, motorEff = 0;
};

struct HVACSummaryLists {
    std::vector<std::unique_ptr<CHVACSystemSummary>> systems;
    std::vector<std::unique_ptr<CHVACLoopSummary>> loops;
    std::vector<std::unique_ptr<CHVACChillerSummary>> chillers;
    std::vector<std::unique_ptr<CHVACBoilerSummary>> boilers;
    std::vector<std::unique_ptr<CHVACTowerSummary>> towers;
    std::vector<std::unique_ptr<CHVACPumpSummary>> pumps;
};

class CHVACBuildingTotals {
public:
    void Reset();
    void Compute(const HVACSummaryLists& lists, ResultSource& source);
    void Write(CsvOutput& out) const;

    double dx = 0, chillers = 0, towers = 0, purchasedChw = 0;
    double furnaces = 0, heatPumps = 0, hpSupp = 0, baseboards = 0, zoneReheat = 0, airOther = 0, boilers = 0,
           purchasedSteam = 0;
    double supplyPower = 0, supplyFlow = 0, returnPower = 0, returnFlow = 0, hotDeckPower = 0, hotDeckFlow = 0;
    std::array<double, 14> pumpPower{}, pumpFlow{};
};

// Builds the six lists from the building model (components in input order,
// each kept when its read operation gives true).
HVACSummaryLists ReadHVACSummaryLists(HVACReadContext& ctx);

void WriteHVACSummaryCSV(ResultSource& source, const std::string& runBasePath, std::int64_t runTime, bool logFlag,
                         std::string& log);
void WriteHVACSummaryCSV(const std::string& engineFolder, const std::string& runBasePath, std::int64_t runTime,
                         bool logFlag, std::string& log);

}  // namespace exports
