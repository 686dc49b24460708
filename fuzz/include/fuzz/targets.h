// Entry points of the fuzz targets: one function per reader of outside input.
// Each takes one input as bytes, feeds it to its reader the way a damaged or
// hostile file would reach it, and returns 0. A reader that crashes, hangs or
// trips a sanitizer on some input is a fault; a reader that refuses the input
// with an error is working as meant.
//
// The same functions serve the libFuzzer programs (built with clang, see
// scripts/fuzz.sh) and the replay test run on every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

int FuzzVetraReader(const std::uint8_t* data, std::size_t size);     // input-language text -> ReadModel
int FuzzVetraKeyFile(const std::uint8_t* data, std::size_t size);    // keyword file -> dictionary and model
int FuzzVetraKeyCache(const std::uint8_t* data, std::size_t size);   // dictionary cache body
int FuzzFormulonParser(const std::uint8_t* data, std::size_t size);  // expression text
int FuzzFormulonBlob(const std::uint8_t* data, std::size_t size);    // stored expression blob
int FuzzYieldsetSummary(const std::uint8_t* data, std::size_t size); // summary report file
int FuzzYieldsetHourly(const std::uint8_t* data, std::size_t size);  // hourly report file
int FuzzYieldsetWeather(const std::uint8_t* data, std::size_t size); // packed weather file, result side
int FuzzYieldsetFilter(const std::uint8_t* data, std::size_t size);  // hourly filter file
int FuzzYieldsetList(const std::uint8_t* data, std::size_t size);    // result list NHRList.txt
int FuzzYieldsetKeys(const std::uint8_t* data, std::size_t size);    // hourly-report key file .NHK
int FuzzEngineWeather(const std::uint8_t* data, std::size_t size);   // packed weather file, engine side
int FuzzEngineFunction(const std::uint8_t* data, std::size_t size);  // FUNCTION records: FREAD and the interpreter
int FuzzFunctionCompiler(const std::uint8_t* data, std::size_t size);// FUNCTION source text
int FuzzPlatformArchive(const std::uint8_t* data, std::size_t size); // binary archive of objects
int FuzzPlatformIni(const std::uint8_t* data, std::size_t size);     // INI file
int FuzzVaultryLibrary(const std::uint8_t* data, std::size_t size);  // component library text file
int FuzzZqTextFile(const std::uint8_t* data, std::size_t size);      // token text file
int FuzzEpwReader(const std::uint8_t* data, std::size_t size);       // EPW weather file and its conversion
int FuzzPackedReader(const std::uint8_t* data, std::size_t size);    // packed weather file, tools side
int FuzzLoadsStandardFile(const std::uint8_t* data, std::size_t size); // standard file -> the LOADS reader READSF
int FuzzHvacStandardFile(const std::uint8_t* data, std::size_t size);  // air-side part of the standard file -> READSS
int FuzzOrlimoProject(const std::uint8_t* data, std::size_t size);   // building-database project file .zq2
int FuzzOrlimoProjectText(const std::uint8_t* data, std::size_t size);  // its readable text form .zqt
int FuzzOrlimoSimLibrary(const std::uint8_t* data, std::size_t size);  // simulation libraries, text form
int FuzzOrlimoComponent(const std::uint8_t* data, std::size_t size);   // one component's file (wizard rate files)
int FuzzQuorvelRuleset(const std::uint8_t* data, std::size_t size);
int FuzzRulesetFile(const std::uint8_t* data, std::size_t size);       // a compiled ruleset .bin
int FuzzRulesetVariables(const std::uint8_t* data, std::size_t size);  // a result-set file (.prr, .lcr, .ear)     // a ruleset .rul, its lists evaluated
int FuzzRateUpdateFile(const std::uint8_t* data, std::size_t size);  // a published utility-rate update file
int FuzzImageFile(const std::uint8_t* data, std::size_t size);       // BMP, JPEG, GIF and PNG image files
int FuzzFormvaneDialogs(const std::uint8_t* data, std::size_t size); // dialog and air-system diagram definition files
int FuzzCellBlock(const std::uint8_t* data, std::size_t size);       // the clipboard's private block of spreadsheet cells
int FuzzSeedSheet(const std::uint8_t* data, std::size_t size);       // a seed sheet file (.ss3, .ss7)
int FuzzEncostFile(const std::uint8_t* data, std::size_t size);      // a fuel escalation rate file ENCOSTnn.txt
int FuzzPondwickScreens(const std::uint8_t* data, std::size_t size); // a wizard screens or tool-tips file
int FuzzMeasureBatchFile(const std::uint8_t* data, std::size_t size); // a measure-analysis batch file
int FuzzPdfDefinition(const std::uint8_t* data, std::size_t size);    // a PDF report definition file, laid out
int FuzzReportDefinitions(const std::uint8_t* data, std::size_t size); // report definitions file Report.txt
int FuzzZqhRead(const std::uint8_t* data, std::size_t size);         // a project's results index .zqh
int FuzzChartState(const std::uint8_t* data, std::size_t size);      // a report chart's saved state
int FuzzHelpConfig(const std::uint8_t* data, std::size_t size);     // the help section configuration
int FuzzHelpContents(const std::uint8_t* data, std::size_t size);   // the engine help contents (.hhc)
int FuzzHelpIndex(const std::uint8_t* data, std::size_t size);      // the help index cache
int FuzzTabuloListingIndex(const std::uint8_t* data, std::size_t size);  // a listing through the report viewer's index
int FuzzTabuloLinkMessage(const std::uint8_t* data, std::size_t size);   // bytes as requests on a viewer's socket
int FuzzCadDrawing(const std::uint8_t* data, std::size_t size);          // a DXF drawing: the pair scan, dxflib, the layers walked
int FuzzBatchDirectives(const std::uint8_t* data, std::size_t size);  // a batch directives file, both passes
int FuzzBatchModTable(const std::uint8_t* data, std::size_t size);    // a batch modification table
int FuzzPrdFile(const std::uint8_t* data, std::size_t size);         // a parametric run file .prd
int FuzzGlazingReport(const std::uint8_t* data, std::size_t size);   // a glazing report of the window program
int FuzzWizardConversion(const std::uint8_t* data, std::size_t size);  // a wizard project text converted to input
int FuzzPrototypeDirectives(const std::uint8_t* data, std::size_t size);  // a prototype directives file, both passes

struct Target {
    const char* name;  // folder name under fuzz/corpus and fuzz/repro, program name fuzz_<name>
    Entry entry;
};

// Every target, in a fixed order.
const std::vector<Target>& Targets();

// The folder of the compiled data (VetraKey.bin, weather files): the
// environment's TERMOVA_BIN_DIR, else the running program's own folder.
std::string DataDir();

// A file of this process's scratch folder (made on first use, removed at exit).
std::string ScratchPath(const std::string& name);

// Writes bytes to a file, replacing it.
void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
