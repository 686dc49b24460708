// The prototype batch: every active record of a prototype directives CSV
// run through the engine support's measure analysis, each run's title with
// the estimated time left, a question after a cancelled run, a CSV report per
// successful run in a dated documentation folder, the workbook script that
// gathers those reports, and the results message. Qt-free: the analysis,
// the building database, the report writer and the message boxes come in
// through PrototypeBatchHost; the time comes from platform/clock.h.
#pragma once

#include <string>
#include <vector>

namespace util {
class CZqFileException;
}

namespace runs {

// The 33 values one measure analysis of the batch is called with, named by
// position (the fields of the interactive call they stand in for follow in
// brackets). The batch fills them from a directives record: f1..f9 are the
// record's integers.
struct MeasureAnalysisCall {
    int a1 = 0;                       // 1: the caller's first integer
    int a2 = 0, a3 = 0, a4 = 0;       // 2-4: F2, F1, F3 [region, building type, vintage]
    int a5 = 0, a6 = 0;               // 5-6: F4, F5 [HVAC resize, measure]
    std::string a7;                   // 7: empty [prototype]
    int a8 = -1, a9 = -1, a10 = 0;    // 8-10
    int a11 = -99, a12 = -1;          // 11; 12: F6
    int a13 = -1;                     // 13
    std::string a14, a15;             // 14-15: empty [weather file, run acronym]
    std::string a16;                  // 16: the prototype folder
    long a17 = -1;                    // 17
    std::string a18, a19, a20, a21;   // 18-21: the engine, weather and rates folders
    std::string a22;                  // 22: the processing folder
    std::string a23;                  // 23: empty [log file]
    std::string a24;                  // 24: the results CSV
    std::string a25;                  // 25: the hourly CSV when F7 is non-zero
    std::string a26;                  // 26: the run title
    int a27 = 0;                      // 27: F8
    std::string a28;                  // 28: the file version text
    int a29 = 1, a30 = -1;            // 29-30
    std::string a31;                  // 31: empty
    int a32 = 0;                      // 32: 1 when F9 is non-zero
};

// What one report left: its name, row count and name per tab.
struct OrlimoCSVReportInfo {
    std::string name;
    std::vector<unsigned long> rowCounts;
    std::vector<std::string> tabNames;
};

class PrototypeBatchHost {
public:
    virtual ~PrototypeBatchHost() = default;
    // Whether a measure-analysis object is there at all.
    virtual bool HasAnalysis() const = 0;
    // One analysis; answers its result (0 or below success, above 0 errors).
    virtual int PerformMeasureAnalysis(const MeasureAnalysisCall& call) = 0;
    // The analysis object's cancel flag (set when the user cancelled the run).
    virtual bool AnalysisCancelled() const = 0;
    // The building-database identifier of DEERProto:Prototype (0 when none)
    // and its text.
    virtual long PrototypePropertyId() = 0;
    virtual std::string PrototypeText() = 0;
    // Writes the CSV report of the definition as one file per tab,
    // "<folder><report> - CSVRpt - <tab>.csv"; true on success.
    virtual bool GenerateReport(const std::string& definitionFile, const std::string& folder,
                                const std::string& report, std::string& message, std::vector<unsigned long>& rowCounts,
                                std::vector<std::string>& tabNames) = 0;
    // Copies a file (overwriting); true on success.
    virtual bool CopyFile(const std::string& from, const std::string& to);
    // Creates a folder (one level); true when it exists afterwards.
    virtual bool CreateFolder(const std::string& path);
    // Message boxes (platform/msgbox.h styles and answers).
    virtual int Message(const std::string& text, unsigned style) = 0;
    virtual void ReportFileException(const util::CZqFileException& e, const char* title) = 0;
};

// The 18 arguments (the analysis object is the host).
struct PrototypeBatchArgs {
    int a = 0;                          // passed as the analyses' first integer
    std::string directivesFile;
    // When set, the directives are read from this text instead of the file
    // (directivesFile then only names it in messages).
    const std::string* directivesText = nullptr;
    std::string prototypeFolder;        // analysis argument 16
    std::string engineFolder, refrigerationEngineFolder, weatherFolder, ratesFolder;  // 18-21
    std::string processingFolder;       // 22, ends with a separator
    std::string logFile;                // not used
    std::string resultsFile;            // 24
    std::string hourlyFile;             // 25 for records asking for hourly results
    int fileStorageOption = 0;          // not used
    std::string versionText;            // 28
    int debugFlag = 0;                  // not used
    std::string reportDefinition;       // [files] DEEROrlimoCSVRptDefFile
    std::string workbookTemplate;       // [files] DEEROrlimoCSVRptXLSFile
};

// The whole batch; errors receives the error count. Answers the
// documentation folder (empty when setup failed).
std::string RunPrototypeBatch(PrototypeBatchHost& host, const PrototypeBatchArgs& args, int* errors);

// The remaining-time text of a run ("" when not shown).
std::string RemainingTimeText(int successes, int activeRuns, int runNumber, int hours, int minutes);

// The first free documentation folder of the processing folder for the date
// text (" %Y-%m-%d"): "<processing>Prototype Docu<date>/", then
// "... - n/" for n = 1..9999. found is false when all are taken; the answer
// is then the last name tried.
std::string PrototypeDocuFolder(const std::string& processingFolder, const std::string& dateText, bool& found);

// The workbook script "Orlimo CSVs to XLSs.vbs" as text (LF line ends; the
// file has CR LF). Names holding a line end cannot stand in a VBScript
// literal: such a report is left out and named in refused.
std::string WorkbookScriptText(const std::string& docFolder, const std::string& templatePath,
                               const std::vector<OrlimoCSVReportInfo>& reports, std::vector<std::string>* refused);
// Writes the script into the folder through "<name>.part", renamed when
// whole; false (the part removed, message set) on a file error.
bool WriteWorkbookScript(const std::string& docFolder, const std::string& templatePath,
                         const std::vector<OrlimoCSVReportInfo>& reports, std::vector<std::string>& refused,
                         std::string& message);

}  // namespace runs
