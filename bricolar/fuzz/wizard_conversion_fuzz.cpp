// A wizard project text converted whole: the bytes are read as a project
// text and, when they read, converted into a private folder with the
// messages collected. Nothing may crash or hang, nothing may be written
// outside that folder, and a conversion that answers 1 leaves a whole file.
#include "fuzz/targets.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "bricolar/conversion.h"
#include "bricolar/hvac_section.h"
#include "bricolar/shells.h"
#include "bricolar/system_types.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

namespace fuzz {
namespace {

// Space names of the test form: base label, floor-group code and zone number.
std::string SpaceName(int shell, int group, int zone, const char* label) {
    const bricolar::CVetraShellInfo* s = bricolar::ConversionShells().GetShell(shell);
    if (!s || group < 0 || group >= s->floorGroups.Count()) return std::string();
    const bricolar::CWizFloorGroup& g = s->floorGroups.groups[static_cast<size_t>(group)];
    if (std::string(label) == "Sys") return " (" + g.code + "." + std::to_string(zone + 1);
    std::string name;
    bricolar::FormatZoneName(&s->affixes, &name, nullptr, 0, g.code.c_str(), zone + 1, label, true, false, 0);
    return name;
}

}  // namespace

int FuzzWizardConversion(const std::uint8_t* data, std::size_t size) {
    static const bool ready = ZIV_InitOrlimo((DataDir() + "/Orlimo.bin").c_str(), 1) == 1 &&
                              bricolar::EnsureDataModel(DataDir() + "/VetraKey.bin", nullptr);
    if (!ready) return 0;
    platform::ScopedMessageBoxCapture boxes;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (orlimo::ReadProjectTextFrom("fuzz.zqt", text) != 1) return 0;
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("wizard-conversion-fuzz-" + std::to_string(static_cast<long>(getpid())));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path output = folder / "fuzz.inp";
    bricolar::SetSpaceNameProvider(SpaceName);
    std::string messages;
    bricolar::ConversionState state;
    state.outputPath = output.string();
    state.ratesFolder = folder.string();
    state.windowReports = folder.string();
    state.messages = &messages;
    state.collect = true;
    const int result = bricolar::WizardToVetraFile(state);
    bricolar::SetSpaceNameProvider(nullptr);
    // Everything written lies in the folder, and a whole file ends with its closing line.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.path().parent_path() != folder) __builtin_trap();
    if (result == 1) {
        std::string written;
        if (FILE* f = std::fopen(output.string().c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) written.append(buffer, n);
            std::fclose(f);
        }
        if (written.size() < 9 || written.compare(written.size() - 9, 9, "STOP ..\r\n") != 0) __builtin_trap();
    }
    std::filesystem::remove_all(folder, ec);
    return 0;
}

}  // namespace fuzz
