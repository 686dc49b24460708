// Benchmark of the building part, one core: the envelopes of 500 spaces (the
// box of examples/wizard/sd-box.zqt, five zones, 100 storeys kept as 100
// floor groups), and the floors and spaces of a 10-shell building of 500
// occupied spaces (the box copied, ten storeys each) with their envelopes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bricolar/conversion.h"
#include "bricolar/envelope.h"
#include "bricolar/facets.h"
#include "bricolar/shells.h"
#include "bricolar/space_numbers.h"
#include "bricolar/spaces.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace {

using namespace bricolar;

// Times the building part at two levels: the envelope of single spaces, and whole floors with
// their spaces. LoadBox prepares the project and the shell list behind ConversionShells(), which
// both benchmarks then use without passing it around. Because that list outlives a benchmark, each
// one empties it at the end and closes the definition after that. Only the writing is timed,
// including the opening and closing of the output file.
std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// Prepares the sample box with the given number of storeys, as one shell or several, and carries
// it through to shell records, facets and zone groups. Returns false as soon as a step fails or
// the number of records differs from the shells asked for.
bool LoadBox(int floors, int shells) {
    bricolar::test::ResetWizardDictionary();
    if (ZIV_InitOrlimo((Env("TERMOVA_BIN_DIR", ".") + "/Orlimo.bin").c_str(), 1) != 1) return false;
    if (ZIV_ReadProjectText((Env("TERMOVA_SOURCE_DIR", "..") + "/examples/wizard/sd-box.zqt").c_str()) != 1)
        return false;
    std::string error;
    if (EnsureWizardDictionary(&error) != 1) return false;
    const auto& S = Wiz().ShellWiz;
    ZIV_SetActiveObjectIndex(S.type, 0);
    // Written before the copies are made, so that all shells get the same number of storeys.
    ZIV_SetBDData(S.FlrsAboveGrade, 0, &floors);
    ZIV_SetBDData(S.NamePrefix, 3, "S0");
    // With shells = 1 this loop does nothing and the box stays alone. Otherwise the copies get
    // their own names and prefixes after the copying, so that these are not overwritten.
    for (int k = 1; k < shells; ++k) {
        const std::string name = "Shell " + std::to_string(k + 1);
        ZIV_CreateObject(S.type, name.c_str());
        ZIV_CopyComponent(S.type, k, 0);
        ZIV_SetActiveObjectIndex(S.type, k);
        ZIV_SetBDData(S.Name, 3, name.c_str());
        ZIV_SetBDData(S.NamePrefix, 3, ("S" + std::to_string(k)).c_str());
    }
    // The list is shared, so records from an earlier run are dropped before new ones are made.
    ConversionShells().DeleteContents();
    std::string messages;
    if (ConversionShells().InitShellInfoArray(1, messages, 1) != shells) return false;
    // This state is given no output file; it serves only this one call and ends with LoadBox.
    ConversionState state;
    WriteShellFacets(state);
    for (int k = 0; k < shells; ++k) ConversionShells().GetShell(k)->SetUpZoneGroups(1);
    return true;
}

void EnvelopesOfFiveHundredSpaces(benchmark::State& state) {
    if (!LoadBox(100, 1)) {
        state.SkipWithError("no definition or fixture");
        return;
    }
    CVetraShellInfo& shell = *ConversionShells().GetShell(0);
    const std::string path = Env("TMPDIR", "/tmp") + "/bricolar-envelope-bench.inp";
    for (auto _ : state) {
        CZqTextFile file;
        file.Open(path, CZqTextFile::modeWrite);
        int spaces = 0;
        // 100 floor groups of 5 zones give the 500 spaces that are checked after the file is
        // closed.
        for (int g = 0; g < shell.floorGroups.Count(); ++g)
            for (int k = 0; k < shell.zoning.NumZones(); ++k) {
                // A new input for each space, so that no field set for one space remains for the
                // next.
                SpaceEnvelopeInput in;
                in.file = &file;
                in.zone = shell.zoning.Zone(k);
                // Zone numbers count from 1, while Zone(k) and SpaceName take the index from 0.
                in.zoneNumber = k + 1;
                // Points into the shell's own records, so the floor groups must not be changed
                // while the loop runs.
                in.floorGroup = &shell.floorGroups.groups[static_cast<size_t>(g)];
                in.floorGroupIndex = g;
                // One call supplies two fields: the name as its result and the suffix through the
                // pointer.
                in.ownName = SpaceName(shell, g, k, kLabelSpace, &in.suffix);
                in.topFloor = shell.IsTopFloorGroup(g);
                in.facets = ShellFacetList(0);
                in.spaceHeight = 9;
                in.shell = &shell;
                in.collect = true;
                // The counters start over for each space instead of running on through the
                // building.
                SurfaceCounters counters;
                WriteSpaceEnvelope(in, counters);
                ++spaces;
            }
        file.Close();
        if (spaces != 500) state.SkipWithError("not 500 spaces");
    }
    ConversionShells().DeleteContents();
    ZIV_CloseOrlimo();
}
BENCHMARK(EnvelopesOfFiveHundredSpaces)->Unit(benchmark::kMillisecond);

void FloorsAndSpacesOfTenShells(benchmark::State& state) {
    if (!LoadBox(10, 10)) {
        state.SkipWithError("no definition or fixture");
        return;
    }
    const std::string path = Env("TMPDIR", "/tmp") + "/bricolar-spaces-bench.inp";
    std::string messages;
    for (auto _ : state) {
        CZqTextFile file;
        file.Open(path, CZqTextFile::modeWrite);
        // The conversion state is new in each pass, but its messages go to a string declared
        // outside the loop, which is why that string is cleared before the writing starts.
        ConversionState conversion;
        conversion.file = &file;
        conversion.collect = true;
        conversion.messages = &messages;
        messages.clear();
        WriteFloorsAndSpaces(conversion);
        file.Close();
    }
    ConversionShells().DeleteContents();
    ZIV_CloseOrlimo();
}
BENCHMARK(FloorsAndSpacesOfTenShells)->Unit(benchmark::kMillisecond);

}  // namespace
