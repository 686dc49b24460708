// Glazing reports of the window program: the fixed-column report reader, its
// checks, and the writer of the Vetra glass-type entry made from a report
// (a one-entry include file, or one entry of a glass-type library file).
#pragma once

#include <string>
#include <vector>

namespace bricolar {

inline constexpr float kNotFound = -999.0f;

// One glazing system as a report describes it; every real is kNotFound
// until the report gives it.
struct CZqGlazingSystem {
    CZqGlazingSystem();
    std::string name;         // the glass-type name made from the description
    std::string description;  // at most 64 characters
    int layers = -999;        // 1..5
    // Gas gaps (layers - 1 of them).
    float gapThick[4], gapCond[4], gapDCond[4], gapVisc[4], gapDVisc[4], gapDens[4], gapDDens[4], gapPr[4],
        gapDPr[4];
    std::string gapFill[4];
    // Angular data: ten angles and the hemispherical value.
    float tsol[11], tvis[11], abs[5][11];
    float rbsol = kNotFound, rbvis = kNotFound, sc = kNotFound;
    // Per pane.
    float paneTir[5], paneEmisF[5], paneEmisB[5], paneThick[5], paneCond[5], paneId[5];
    float films[3];
    float uCenter = kNotFound;
    bool laterVersion = false;  // the report's version writes film coefficients
};

// The lines of one report file, read once; consecutive reads take
// consecutive reports of the file.
class CGlazingReportReader {
public:
    // False when the file cannot be read.
    bool Open(const std::string& path);
    // Reads the file's text as held in memory (tests, fuzzing).
    void OpenText(const std::string& text);
    bool AtEnd() const { return next_ >= lines_.size(); }
    // The next report: its lines go to *lines, problems to *messages.
    // number and unique: the numbered name (see glazing_report.cpp); named:
    // false leaves the name as the description made it. False when the
    // report cannot be used.
    bool ReadGlazingReport(CZqGlazingSystem* system, std::vector<std::string>* lines,
                           std::vector<std::string>* messages, int number, bool unique, bool named = true);

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

// The report's values against the table of valid ranges; false with the
// problems added to *messages.
bool ValidateGlazingSystem(const CZqGlazingSystem& system, std::vector<std::string>* messages);

// The entry's text: include form ("name" = GLASS-TYPE-CODE ...) or, with
// library set, the library form with the entry name, code and comments.
std::string GlassTypeEntryText(const CZqGlazingSystem& system, bool library, const std::string& code = "",
                               const std::string& entry = "", const std::string& comment1 = "",
                               const std::string& comment2 = "");

// The number of the text read with the C locale (0 for no number).
double ReportNumber(const std::string& text);

}  // namespace bricolar

namespace bricolar {

// Progress and error lines of the library generation: code 10 progress, 0 errors.
using GlazingCallback = void (*)(const char* text, int code);

// One report turned into a one-entry include file (the body of
// Dmil_ParseWindowReportFile, whose header comment tells the arguments).
int ParseWindowReportFile(void* parent, std::string* path, std::vector<std::string>* messages, int number,
                          bool unique, std::string* glassTypeName, bool askOverwrite, const char* outputPath);
// A file of reports turned into a glass-type library (the body of
// Dmil_GenerateWindowLibrary).
int GenerateWindowLibrary(const std::string& reportFile, const std::string& libraryFile,
                          const std::string& libraryName, const std::string& units,
                          const std::vector<std::string>& codes, const std::vector<std::string>& entries,
                          const std::vector<std::string>& comments1, const std::vector<std::string>& comments2,
                          GlazingCallback callback);

}  // namespace bricolar
