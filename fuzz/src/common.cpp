// The target list and the helpers every target shares.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/targets.h"

namespace fuzz {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Declaring an entry point in the header is not enough: only functions listed here are
// reached by code that walks the targets.
const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"vetra_reader", FuzzVetraReader},
        {"vetra_keyfile", FuzzVetraKeyFile},
        {"vetra_keycache", FuzzVetraKeyCache},
        {"formulon_parser", FuzzFormulonParser},
        {"formulon_blob", FuzzFormulonBlob},
        {"yieldset_summary", FuzzYieldsetSummary},
        {"yieldset_hourly", FuzzYieldsetHourly},
        {"yieldset_weather", FuzzYieldsetWeather},
        {"yieldset_filter", FuzzYieldsetFilter},
        {"yieldset_list", FuzzYieldsetList},
        {"yieldset_keys", FuzzYieldsetKeys},
        {"engine_weather", FuzzEngineWeather},
        {"engine_function", FuzzEngineFunction},
        {"function_compiler", FuzzFunctionCompiler},
        {"platform_archive", FuzzPlatformArchive},
        {"platform_ini", FuzzPlatformIni},
        {"zq_text_file", FuzzZqTextFile},
        {"epw_reader", FuzzEpwReader},
        {"packed_reader", FuzzPackedReader},
        {"loads_standard_file", FuzzLoadsStandardFile},
        {"hvac_standard_file", FuzzHvacStandardFile},
        {"orlimo_project", FuzzOrlimoProject},
        {"orlimo_project_text", FuzzOrlimoProjectText},
        {"orlimo_sim_library", FuzzOrlimoSimLibrary},
        {"quorvel_ruleset", FuzzQuorvelRuleset},
        {"image_file", FuzzImageFile},
        {"formvane_dialogs", FuzzFormvaneDialogs},
        {"cell_block", FuzzCellBlock},
        {"seed_sheet", FuzzSeedSheet},
        {"encost_file", FuzzEncostFile},
        {"pondwick_screens", FuzzPondwickScreens},
        {"report_definitions", FuzzReportDefinitions},
        {"zqh_read", FuzzZqhRead},
        {"chart_state", FuzzChartState},
        {"help_config", FuzzHelpConfig},
        {"help_contents", FuzzHelpContents},
        {"help_index", FuzzHelpIndex},
        {"tabulo_listing_index", FuzzTabuloListingIndex},
        {"tabulo_link_message", FuzzTabuloLinkMessage},
        {"vaultry_library", FuzzVaultryLibrary},
        {"ruleset_file", FuzzRulesetFile},
        {"ruleset_variables", FuzzRulesetVariables},
        {"rate_update_file", FuzzRateUpdateFile},
        {"cad_drawing", FuzzCadDrawing},
        {"batch_directives", FuzzBatchDirectives},
        {"batch_mod_table", FuzzBatchModTable},
        {"prd_file", FuzzPrdFile},
        {"glazing_report", FuzzGlazingReport},
        {"wizard_conversion", FuzzWizardConversion},
        {"orlimo_component", FuzzOrlimoComponent},
        {"pdf_definition", FuzzPdfDefinition},
        {"measure_batch_file", FuzzMeasureBatchFile},
        {"prototype_directives", FuzzPrototypeDirectives},
    };
    return targets;
}

std::string DataDir() {
    // A variable that is set but empty counts as not set, so the program's own folder is used.
    if (const char* bin = std::getenv("TERMOVA_BIN_DIR"); bin != nullptr && *bin != 0) return bin;
    std::error_code ec;
    // On Linux this link leads to the running program: /opt/build/fuzz_x gives /opt/build. Where
    // it can't be read, the error code is set instead of an exception thrown, and the current
    // folder is used.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

namespace {

// The scratch folder lies in memory (/dev/shm) where the system has one, so
// the targets whose reader takes only a file name (the dictionary cache, the
// result list and summary files, project and screen files) do not wait on a
// disk for each input; else in the temporary folder.
struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        // Creating files in a folder takes both write and search permission, so both are tested
        // before memory is preferred to the temporary folder.
        if (::access("/dev/shm", W_OK | X_OK) == 0) base = "/dev/shm";
        // The process number keeps fuzzers running in parallel from overwriting each other's
        // files.
        dir = base / ("termova-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~Scratch() {
        // Runs at normal exit and ignores errors, since nothing may be thrown here. A process
        // ended by a crash or signal skips it and leaves its folder behind.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

std::string ScratchPath(const std::string& name) {
    // Made on the first call, so a target that never asks for a path creates no folder. The same
    // name gives the same path each time, so successive inputs reuse one file.
    static Scratch scratch;
    return (scratch.dir / name).string();
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // Truncating removes the previous input, so no tail of a longer one remains. The stream closes
    // on return, and a reader opened afterwards sees all the bytes written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // With size 0 the data pointer is not used and may be null; the result is an empty file.
    if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
