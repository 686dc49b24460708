// Benchmark of the zone load mixes, one core: the activity areas and zone
// records of 100 zone groups over 8 area types, the area-type profiles of
// 3 seasons and every zone's six end-use mixes built and written, each zone
// a mix of its own. Day shapes as the wizard gives them (weekdays alike,
// weekend and holiday alike: two day schedules a season), and the case of
// ten different day types (ten a season, five times the text).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bricolar/activity_areas.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace {

using namespace bricolar;

// Times the making of zone load mixes from area-type profiles. SetUpWizard fills the project with
// shapes, seasons and zone groups ahead of the loop. Each pass then creates the area list, loads
// one profile set from it, and takes the zones one by one through loading, weighting and writing.
// The profile set serves all zones of a pass and is dropped at its end, so no pass profits from an
// earlier one's mixes.
std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

constexpr int kZones = 100;

// The flag changes only the hourly values of the day shapes; seasons, areas and zones are the same
// in both cases, so the two timings differ by the day types alone.
bool SetUpWizard(bool allDaysApart) {
    if (ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1) != 1) return false;
    std::string error;
    if (!EnsureWizardDictionary(&error)) return false;
    const WizardDictionary& d = Wiz();
    ZIV_CreateObject(d.Project.type, "Proj");
    ZIV_CreateObject(d.MainWiz.type, "Wizard");
    ZIV_CreateObject(d.ShellWiz.type, "Shell");
    auto setInt = [](int id, int e, int v) { ZIV_SetBDData(id + e, 0, &v); };
    auto setReal = [](int id, int e, float v, int object = -1) { ZIV_SetBDData(id + e, 1, &v, 0, object); };
    setInt(d.MainWiz.NumSeasons, 0, 3);
    setInt(d.MainWiz.NumDatePeriods, 0, 1);
    setInt(d.MainWiz.NumDatePeriods, 1, 1);
    // Bounds are month times 100 plus day: 601 to 831 is June to August, and 1201 to 228 runs over
    // the end of the year.
    setInt(d.MainWiz.SecSeasStartMoDa, 0, 601);
    setInt(d.MainWiz.SecSeasEndMoDa, 0, 831);
    setInt(d.MainWiz.TerSeasStartMoDa, 0, 1201);
    setInt(d.MainWiz.TerSeasEndMoDa, 0, 228);
    const int days[10] = {d.ShapeWiz.FinalMon, d.ShapeWiz.FinalTue, d.ShapeWiz.FinalWed, d.ShapeWiz.FinalThu,
                          d.ShapeWiz.FinalFri, d.ShapeWiz.FinalSat, d.ShapeWiz.FinalSun, d.ShapeWiz.FinalHol,
                          d.ShapeWiz.FinalHDD, d.ShapeWiz.FinalCDD};
    for (int k = 0; k < 24; ++k) {
        ZIV_CreateObject(d.ShapeWiz.type, ("Shape " + std::to_string(k)).c_str());
        for (int t = 0; t < 10; ++t)
            for (int h = 0; h < 24; ++h) {
                // With the flag set, the ten day types get offsets 0, 3, up to 27 and all differ;
                // otherwise there are only 0 and 3. For k = 2, t = 6 and h = 20 the stored value
                // is 132 % 100 = 32 with the flag and 117 % 100 = 17 without it.
                const int kind = allDaysApart ? t * 3 : (t >= 5 && t <= 7 ? 3 : 0);
                setReal(days[t], h, static_cast<float>((k * 7 + kind + h * 5) % 100), k);
            }
    }
    const auto& s = d.ShellWiz;
    for (int e : {0, 3, 5, 7, 10}) setInt(s.ModelEnduse, e, 1);
    for (int gate : {s.OccModelInputs, s.ILtModelInputs, s.MscModelInputs, s.CkgModelInputs, s.PrcModelInputs,
                     s.InfilSchedOption})
        setInt(gate, 0, 7);
    const int shapes[6] = {s.AAOccShape, s.AAILShape, s.AAMiscShape, s.AACEShape, s.AAPrcShape, s.AAInfShape};
    // The numbers stored run from 1 to 24, matching the 24 shapes created above, so a change to
    // one count needs the other. For i = 5, season 2 and g = 7 the sum 24 wraps to 0 and gives 1.
    // Seasons start 10 elements apart.
    for (int i = 0; i < 6; ++i)
        for (int season = 0; season < 3; ++season)
            for (int g = 0; g < kAreaTypes; ++g) setInt(shapes[i], 10 * season + g, 1 + (i * 3 + season + g) % 24);
    for (int g = 0; g < kAreaTypes; ++g) setReal(s.OccupDensity, g, 100.0f + 25 * g);
    for (int z = 0; z < kZones; ++z) {
        ZIV_CreateObject(d.ZnGrpWiz.type, ("Zone " + std::to_string(z)).c_str());
        // The first type takes 30 % plus a quarter point per zone and the others split the
        // remainder by 7, so the total is 100 and each zone differs. Zone 99 has 54.75 % in the
        // first and 45.25 / 7 in each other. The 7 holds only while there are eight area types.
        for (int g = 0; g < kAreaTypes; ++g)
            setReal(d.ZnGrpWiz.ActAreaPct, g, g == 0 ? 30.0f + z * 0.25f : (70.0f - z * 0.25f) / 7, z);
    }
    return true;
}

void ZoneMixes(benchmark::State& state) {
    if (!SetUpWizard(state.range(0) != 0)) {
        state.SkipWithError("Orlimo.bin not found (set TERMOVA_BIN_DIR)");
        return;
    }
    const std::string path = "/tmp/bricolar_schedules_bench.inp";
    for (auto _ : state) {
        util::CZqTextFile file(path, util::CZqTextFile::modeWrite);
        CWizAreaList list;
        // The areas must exist before the set is loaded and before the zones are, since both are
        // given this list.
        for (int g = 0; g < kAreaTypes; ++g) list.CreateArea(g, 0, 12.5f, 100000, 2);
        CWizAreaProfileSet set;
        set.Load(nullptr, &list, nullptr);
        std::vector<CZqWizAASpace> zones(kZones);
        for (int z = 0; z < kZones; ++z) {
            zones[static_cast<size_t>(z)].LoadZoneGroup(z, 1000, list);
            // Runs between loading and writing: it works on the zone's areas and prepares the zone
            // that WriteZoneMixes is given.
            zones[static_cast<size_t>(z)].ComputeOccupancyWeights();
            set.WriteZoneMixes(&zones[static_cast<size_t>(z)], nullptr, 0, z, &file, nullptr, true, nullptr);
        }
        benchmark::DoNotOptimize(set.m_mixes[0].size());
    }
    ZIV_CloseOrlimo();
}
BENCHMARK(ZoneMixes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
