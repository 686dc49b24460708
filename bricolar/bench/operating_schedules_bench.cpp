// Benchmark of the operating-hours and monthly-weighted schedules, one core:
// the occupancy, lighting, equipment, two thermostat and infiltration
// schedules of 200 zones (two areas on the two schedule slots, each slot of
// two seasons, every zone its own mix) with a system's fan schedule, built
// and written; and six monthly-weighted schedules absorbing 20 shells' loads
// each (use by month over three seasons), built and written (argument 0) or
// built only (1).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bricolar/operating_hours.h"
#include "bricolar/period_schedule.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace {

using namespace bricolar;

// Times the building and writing of operating-hours and monthly-weighted schedules for a project
// made up in memory. SetUpWizard fills that project once, ahead of the loop; each pass then loads
// the hours from it and builds everything anew. The order within a pass matters: the fan schedule
// comes first and each zone's occupancy next, because the infiltration schedule takes both. The
// monthly schedules follow and depend on the shell's inputs, not on the zones. In the build-only
// run the same calls are made with a null file.
std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

constexpr int kZones = 200;
constexpr int kShells = 20;

// Creates one project, wizard, shell and air system object before writing their fields. Returns
// false if the definition or the dictionary cannot be loaded, and then no object has been made.
bool SetUpWizard() {
    if (ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1) != 1) return false;
    std::string error;
    if (!EnsureWizardDictionary(&error)) return false;
    const WizardDictionary& d = Wiz();
    ZIV_CreateObject(d.Project.type, "Proj");
    ZIV_CreateObject(d.MainWiz.type, "Wizard");
    ZIV_CreateObject(d.ShellWiz.type, "Shell");
    ZIV_CreateObject(d.HVACWiz.type, "Air");
    // An array element is reached by adding its index to the field's id. The value is handed over
    // by address, with 0 marking an int and 1 a float.
    auto setInt = [](int id, int e, int v) { ZIV_SetBDData(id + e, 0, &v); };
    auto setReal = [](int id, int e, float v, int object = -1) { ZIV_SetBDData(id + e, 1, &v, 0, object); };
    const auto& m = d.MainWiz;
    setInt(m.NumSeasons, 0, 3);
    setInt(m.AnalysisYear, 0, 2026);
    setInt(m.NumDatePeriods, 0, 1);
    setInt(m.NumDatePeriods, 1, 1);
    // The season bounds read as month times 100 plus day, so 615 is June 15. The third season runs
    // from 1215 to 115 and so crosses the end of the year.
    setInt(m.SecSeasStartMoDa, 0, 615);
    setInt(m.SecSeasEndMoDa, 0, 915);
    setInt(m.TerSeasStartMoDa, 0, 1215);
    setInt(m.TerSeasEndMoDa, 0, 115);
    const auto& s = d.ShellWiz;
    setInt(s.HaveAltSched, 0, 1);
    const int flags[2] = {s.SchedDayFlag1, s.SchedDayFlag2}, assign[2] = {s.SchedDayAssign1, s.SchedDayAssign2};
    const int open[2] = {s.SchedOpen1, s.SchedOpen2}, close[2] = {s.SchedClose1, s.SchedClose2};
    const int pct[3][2] = {{s.SchedOccupPct1, s.SchedOccupPct2},
                           {s.SchedLightPct1, s.SchedLightPct2},
                           {s.SchedEquipPct1, s.SchedEquipPct2}};
    // k is the schedule slot. Each field packs both slots into one array with its own stride: 2
    // for the first season's ends, 5 for the second's, 3 for flags, hours and percentages, 10 for
    // day assignments.
    for (int k = 0; k < 2; ++k) {
        setInt(s.SchHaveSecSeas, k, 1);
        // Slot 0 ends its first season's two parts on April 30 and December 31, slot 1 on May 30
        // and December 31. The second season ends on October 15 and September 15, so the slots
        // never share a season change.
        setReal(s.SchSeas1End, 2 * k, static_cast<float>(WizardDateValue(2026, 4 + k, 30)));
        setReal(s.SchSeas1End, 2 * k + 1, static_cast<float>(WizardDateValue(2026, 12, 31)));
        setReal(s.SchSecSeasEnd, 5 * k, static_cast<float>(WizardDateValue(2026, 10 - k, 15)));
        for (int season = 0; season < 2; ++season) {
            setInt(flags[season], 3 * k + 1, 1);
            setInt(flags[season], 3 * k + 2, 1);
            // Day types 6 and 7 get assignments 1 and 2. Type 5 gets 5 - 5 = 0 and so falls in
            // with the remaining days.
            for (int t = 0; t < 10; ++t) setInt(assign[season], 10 * k + t, t >= 5 && t <= 7 ? t - 5 : 0);
            for (int p = 0; p < 3; ++p) {
                // Opening runs from 6 to 10 and closing from 16 to 18, so opening is before
                // closing in all combinations.
                setReal(open[season], 3 * k + p, static_cast<float>(6 + p + season + k));
                setReal(close[season], 3 * k + p, static_cast<float>(18 - p));
                // Percentages fall from 90 to 60 (p = 2, i = 2) and are the same in both seasons
                // and both slots.
                for (int i = 0; i < 3; ++i) setReal(pct[i][season], 3 * k + p, 90.0f - 10 * p - 5 * i);
            }
        }
    }
    const auto& h = d.HVACWiz;
    setInt(h.SystemType, 0, 3);
    setReal(h.CoolOccTemp, 0, 75);
    setReal(h.CoolUnoccTemp, 0, 85);
    setReal(h.HeatOccTemp, 0, 70);
    setReal(h.HeatUnoccTemp, 0, 60);
    // The position in this array is the day type t used below; 5, 6 and 7 are the Saturday, Sunday
    // and holiday fields.
    const int days[10] = {d.ShapeWiz.FinalMon, d.ShapeWiz.FinalTue, d.ShapeWiz.FinalWed, d.ShapeWiz.FinalThu,
                          d.ShapeWiz.FinalFri, d.ShapeWiz.FinalSat, d.ShapeWiz.FinalSun, d.ShapeWiz.FinalHol,
                          d.ShapeWiz.FinalHDD, d.ShapeWiz.FinalCDD};
    for (int k = 0; k < 3; ++k) {
        const std::string name = "Shape " + std::to_string(k);
        ZIV_CreateObject(d.ShapeWiz.type, name.c_str());
        // The remainder keeps values within 0 to 99. For k = 1, t = 5 and hour 20 the sum is 7 + 3
        // + 100 = 110, which is stored as 10.
        for (int t = 0; t < 10; ++t)
            for (int hour = 0; hour < 24; ++hour)
                setReal(days[t], hour, static_cast<float>((k * 7 + (t >= 5 && t <= 7 ? 3 : 0) + hour * 5) % 100), k);
        // The shape is referred to by name, with kind 4, so the text must match the object created
        // just above.
        ZIV_SetBDData(s.DHWShape + k, 4, name.c_str());
    }
    for (int month = 0; month < 12; ++month) setReal(s.DHWElecUseByMonth, month, 100.0f + 7 * month);
    return true;
}

void OperatingAndMonthlySchedules(benchmark::State& state) {
    if (!SetUpWizard()) {
        state.SkipWithError("Orlimo.bin not found (set TERMOVA_BIN_DIR)");
        return;
    }
    const std::string path = "/tmp/bricolar_operating_schedules_bench.inp";
    // Argument 1: built only (the writes get no file).
    const bool write = state.range(0) == 0;
    for (auto _ : state) {
        // The file is opened in both runs, so its cost does not separate the two timings.
        util::CZqTextFile text(path, util::CZqTextFile::modeWrite);
        util::CZqTextFile* file = write ? &text : nullptr;
        CWizOperatingHours hours;
        hours.Load(CWizOperatingHours::kShell);
        std::vector<CWizActivityArea> areas(2);
        // Puts the second area on the other schedule slot, so that a zone's mix has to combine two
        // sets of hours.
        areas[1].m_schedule = 1;
        for (auto& a : areas) a.m_unoccOccup = a.m_unoccLights = a.m_unoccPlugLoads = 0.05f;
        CWizOperAnnualSchedule fans;
        fans.BuildEquipment(nullptr, &hours, 0, "PSZ", CWizOperAnnualSchedule::kFans, 1, 0, 0);
        fans.Write(file, true, nullptr);
        std::vector<CZqWizAASpace> zones(kZones);
        for (int z = 0; z < kZones; ++z) {
            CZqWizAASpace& zone = zones[static_cast<size_t>(z)];
            zone.m_name = "Zone " + std::to_string(z);
            // The first area's share grows from 0.2 to 0.797 over the 200 zones and the second
            // takes the rest, so shares add up to 1 and no two zones are alike. The zones keep
            // pointers into areas, which must not be resized while they are in use.
            const float f = 0.2f + 0.003f * static_cast<float>(z);
            zone.m_areas = {{&areas[0], f, f}, {&areas[1], 1 - f, 1 - f}};
            for (int kind = 0; kind < 3; ++kind) {
                ZoneOperatingSchedules(&zone, kind)->BuildAreaMix(nullptr, &zone, &hours, kind);
                zone.m_operating[kind]->Write(file, true, nullptr);
            }
            FillZoneThermostats(&zone, nullptr, &hours, 0);
            // Takes the zone's own occupancy schedule and the shared fan schedule, so both must be
            // built by now.
            ZoneOperatingSchedules(&zone, kZoneInfiltration)
                ->BuildInfiltration(nullptr, &zone, &hours, 0, zone.m_operating[kZoneOccupancy].get(), &fans, 0);
            WriteZoneOperatingSchedules(&zone, file, true, nullptr);
        }
        const char* groups[6] = {"Remote Refrig", "DHW Gas", "DHW Elec", "DHW Eqp NRes", "DHW Eqp Res", "Ext Lts"};
        for (const char* group : groups) {
            CWizPeriodSchedule schedule;
            // All 20 loads use the same shape and monthly use; only the factor differs, from 1 to
            // 2.9. They are added before the single write, which covers them together.
            for (int shell = 0; shell < kShells; ++shell)
                schedule.AddLoad(false, group, 0, Wiz().ShellWiz.DHWShape, 1 + 0.1 * shell,
                                 Wiz().ShellWiz.DHWElecUseByMonth, 0);
            schedule.Write(file, nullptr, true, nullptr);
        }
        benchmark::DoNotOptimize(zones.back().m_operating[kZoneInfiltration]->PeriodCount());
    }
    ZIV_CloseOrlimo();
}
BENCHMARK(OperatingAndMonthlySchedules)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
