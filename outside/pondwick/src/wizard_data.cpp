/*
 * Keeps what the program tells the wizard library about its files and database ids, and writes CSV
 * reports from the building database. The setters copy most of their arguments into two records
 * that live as long as the program, one for screen data and one for wizard ids; the getters hand
 * these out by const reference, so later calls show through them. The report reads a definition
 * file of "Class:Property" lines, groups them by class and writes a table per class with a line
 * per object. It parses the whole definition before it writes anything.
 */
#include "pondwick/wizard_data.h"

#include "orlimo/orlimo.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Made at the first call, so it can be used during start-up whatever the order in which other
// statics are built.
BDWXScreenDataRecord& Record() {
    static BDWXScreenDataRecord record;
    return record;
}

// Lets the callers pass null for an empty string, which std::string itself doesn't accept.
std::string Text(const char* s) { return s ? s : ""; }

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        // A quote inside the field is doubled: 5" pipe becomes "5"" pipe".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

void BDWX_InitializeComboboxDBIDs(std::string& error) {
    error.clear();
    Record().comboboxDBIDsInitialised = true;
}

void BDWX_ScreenData(const char* screensFile, const char* toolTipsFile, const char* graphicsFolder,
                     const char* screensFolder) {
    BDWXScreenDataRecord& r = Record();
    r.screensFile = Text(screensFile);
    r.toolTipsFile = Text(toolTipsFile);
    r.graphicsFolder = Text(graphicsFolder);
    r.screensFolder = Text(screensFolder);
}

void BDWX_SetFloorPlanDatabaseIDs(int footprint, int x, int y, int orientation) {
    int* ids = Record().floorPlanIds;
    ids[0] = footprint;
    ids[1] = x;
    ids[2] = y;
    ids[3] = orientation;
}

const BDWXScreenDataRecord& BDWX_GetScreenDataRecord() { return Record(); }

// Offers no help topics: both lists come back empty and the count is 0.
int BDWX_GetHelpGroupItemInfo(int, std::vector<long>& ids, std::vector<std::string>& titles) {
    ids.clear();
    titles.clear();
    return 0;
}

// Returns 1 on success, or 0 with the reason in error. With both rowCounts and tabNames given it
// writes one file per class; if either is null, a single file holds all the classes.
int GenerateOrlimoCSVReport(const char* definitionFile, const char* outputBase, std::string& error,
                            std::vector<unsigned long>* rowCounts, std::vector<std::string>* tabNames) {
    error.clear();
    std::ifstream in(Text(definitionFile));
    if (!in) {
        error = "Cannot read the report definition " + Text(definitionFile);
        return 0;
    }
    // The columns per type, in the order the definition first names each type.
    std::vector<std::string> types;
    std::map<std::string, std::vector<std::pair<std::string, long>>> columns;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A semicolon starts a comment. "Bldg:Name ; shown first" is cut to "Bldg:Name" once
        // trimmed, and a line with only a comment becomes empty and is skipped.
        if (const size_t c = line.find(';'); c != std::string::npos) line.erase(c);
        line = Trim(line);
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        // A line without a colon gets id 0 and so ends in the error below, without the database
        // being asked.
        const long id = colon == std::string::npos ? 0 : ZIV_GetDatabaseID(line.c_str());
        if (id <= 0) {
            error = Text(definitionFile) + ", line " + std::to_string(lineNo) + ": \"" + line +
                    "\" names no building-database property";
            return 0;
        }
        const std::string type = line.substr(0, colon);
        // The map sorts its keys by name, so types keeps the order of first mention. A property
        // listed twice gives two columns.
        if (!columns.count(type)) types.push_back(type);
        columns[type].push_back({line, id});
    }
    // The lines of one type: the header and one line per object.
    auto typeLines = [&](const std::string& type, std::string& text) {
        const auto& cols = columns[type];
        std::string header = "Object";
        for (const auto& col : cols) header += "," + CsvField(col.first);
        text += header + "\r\n";
        // The header counts as a line, so a class with 3 objects reports 4.
        unsigned long lines = 1;
        const int typeId = ZIV_GetDBComponentID(type.c_str());
        const int n = typeId > 0 ? ZIV_GetNumObjects(typeId) : 0;
        for (int i = 0; i < n; ++i) {
            int err = 0;
            const char* name = ZIV_GetObject(typeId, &err, i);
            std::string row = CsvField(name && !err ? name : "");
            for (const auto& col : cols) {
                std::string value;
                // A value that can't be read leaves its field empty but keeps the comma, so the
                // columns after it stay under their headings.
                if (!ZIV_SetDataString(col.second, value, 1, 0, -1, i)) value.clear();
                row += "," + CsvField(value);
            }
            text += row + "\r\n";
            ++lines;
        }
        return lines;
    };
    auto writeWhole = [&](const std::string& outPath, const std::string& text) {
        // The text goes to a ".part" file first and takes the final name only when complete, so a
        // failed write doesn't leave half a report under that name.
        const std::string part = outPath + ".part";
        bool ok = false;
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            if (out) {
                out << text;
                // Closed before the test because closing flushes the buffer, and a full disk may
                // show only then.
                out.close();
                ok = static_cast<bool>(out);
            }
        }
        if (ok) ok = std::rename(part.c_str(), outPath.c_str()) == 0;
        if (!ok) {
            std::remove(part.c_str());
            error = "Cannot write " + outPath;
        }
        return ok;
    };
    if (rowCounts && tabNames) {
        rowCounts->clear();
        tabNames->clear();
        for (const std::string& type : types) {
            std::string text;
            const unsigned long lines = typeLines(type, text);
            if (!writeWhole(Text(outputBase) + " - CSVRpt - " + type + ".csv", text)) return 0;
            // Added after the file is written: if a later class fails, the two lists name just the
            // files that were finished.
            rowCounts->push_back(lines);
            tabNames->push_back(type);
        }
        return 1;
    }
    std::string text;
    // The classes follow one another without a blank line, each starting with its own header.
    for (const std::string& type : types) typeLines(type, text);
    if (!writeWhole(Text(outputBase) + ".csv", text)) return 0;
    return 1;
}

namespace {
BDWXWizardIdsRecord& WizardIds() {
    static BDWXWizardIdsRecord record;
    return record;
}
}  // namespace

void BDWX_SetZoningDatabaseIDs(const Orb_WizardZoningData& zoning, const Orb_WizardSkylightData& skylight,
                               const Orb_WizardWindowDoorData& windowDoor,
                               const Orb_WizardDaylightingData& daylighting) {
    BDWXWizardIdsRecord& r = WizardIds();
    // Only the addresses are kept, so the four structures must outlive the use of this record.
    r.zoning = &zoning;
    r.skylight = &skylight;
    r.windowDoor = &windowDoor;
    r.daylighting = &daylighting;
    ++r.zoningCalls;
}

void BDWX_SetEEMDatabaseIDs(long nameId, long typeId, long baselineNameId) {
    BDWXWizardIdsRecord& r = WizardIds();
    r.eemIds[0] = nameId;
    r.eemIds[1] = typeId;
    r.eemIds[2] = baselineNameId;
}

void BDWX_AddAutoSymbolListRefreshDBIDs(long refreshed, long feed1, long feed2, long feed3, long feed4) {
    std::vector<long> entry = {refreshed, feed1, feed2, feed3, feed4};
    // There is one entry per refreshed id, kept at index 0: a second call for the same id replaces
    // its feeds instead of adding an entry.
    for (auto& e : WizardIds().autoRefresh)
        if (e[0] == refreshed) {
            e = std::move(entry);
            return;
        }
    WizardIds().autoRefresh.push_back(std::move(entry));
}

const BDWXWizardIdsRecord& BDWX_GetWizardIdsRecord() { return WizardIds(); }

// Puts the ids, pointers, refresh entries and call count back to their initial state; the screen
// data record is not touched.
void BDWX_ResetWizardIdsRecord() { WizardIds() = BDWXWizardIdsRecord(); }
