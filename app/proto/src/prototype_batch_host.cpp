/*
 * Runs one simulation of a prototype batch from numeric selections. The numbers become names
 * through fixed lists, the names are stored in the building database, and two rule lists evaluated
 * in turn supply first the compatible measures and then the prototype, weather file and run
 * acronym handed to the engine. The database is shared state, so the order of writes, evaluations
 * and reads matters. The prototype's name is also kept in the host, so that it can be stored again
 * after the run for the report.
 */
#include "proto/prototype_batch_host.h"

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "tesmar/tesmar.h"

#include <fstream>
#include <sstream>

namespace proto {

// The order is part of the batch's numbering: Choice counts from 1, so region 3 is SanFrancisco.
// Inserting or reordering entries changes what existing numbers select.
const std::vector<std::string>& DeerRegions() {
    static const std::vector<std::string> v{"Chicago", "Boston", "SanFrancisco", "Denver"};
    return v;
}
const std::vector<std::string>& DeerBuildingTypes() {
    static const std::vector<std::string> v{"Office", "Box"};
    return v;
}
const std::vector<std::string>& DeerVintages() {
    static const std::vector<std::string> v{"v1", "v2"};
    return v;
}

namespace {

// An unknown property and a failed read both give empty text, so callers cannot tell them from a
// blank value.
std::string DeerText(const char* property) {
    std::string s;
    const long id = ZIV_GetDatabaseID((std::string("DEERProto:") + property).c_str());
    if (id <= 0 || !ZIV_SetDataString(id, s, 1, 0, -1)) s.clear();
    return s;
}

void PutDeerText(const char* property, const std::string& value) {
    const long id = ZIV_GetDatabaseID((std::string("DEERProto:") + property).c_str());
    if (id > 0) ZIV_SetBDData(id, 3, value.c_str(), 0, -1, ORLIMO_STATUS_USER_DEFINED);
}

// Choice n (from 1) of a list; empty when out of range.
std::string Choice(const std::vector<std::string>& list, int n) {
    return n >= 1 && n <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(n - 1)] : std::string();
}

// Empty text gives no items, so Choice then rejects every number. Spaces are kept: "a, b" yields
// "a" and " b".
std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(item);
    return out;
}

// Creates an object only where the type has none, so calling it before and after a run adds no
// duplicates.
void EnsureObjects() {
    for (const char* t : {"Project", "DEERProto"}) {
        const int type = ZIV_GetDBComponentID(t);
        if (type > 0 && ZIV_GetNumObjects(type) == 0) ZIV_CreateObject(type, nullptr, 0, 0, 1, 1);
    }
}

}  // namespace

int KelvoPrototypeBatchHost::PerformMeasureAnalysis(const runs::MeasureAnalysisCall& c) {
    EnsureObjects();
    const std::string region = Choice(DeerRegions(), c.a2), type = Choice(DeerBuildingTypes(), c.a3),
                      vintage = Choice(DeerVintages(), c.a4);
    std::ofstream log(logFile_, std::ios::app);
    // Region 5 of four ends here, before the database is touched; the stored prototype name is
    // cleared so that no earlier run's name lingers.
    if (region.empty() || type.empty() || vintage.empty()) {
        log << c.a26 << ": no region, building type or vintage numbered " << c.a2 << ", " << c.a3 << ", " << c.a4
            << "\n";
        prototype_.clear();
        return 1;
    }
    PutDeerText("Region", region);
    PutDeerText("BldgType", type);
    PutDeerText("Vintage", vintage);
    RuleProcEvalList("DEER_ProtoSelectionInput", 0, 0, -1, nullptr, nullptr);
    // The list depends on the three values just stored, so it can be read only after the rule list
    // has run.
    const std::string measure = Choice(SplitCommas(DeerText("MeasuresCompat")), c.a6);
    const std::string error = DeerText("ProtoErrMsg");
    // A message from the rule list takes precedence over the complaint about the measure number.
    if (measure.empty() || !error.empty()) {
        log << c.a26 << ": " << (error.empty() ? "no measure numbered " + std::to_string(c.a6) : error) << "\n";
        prototype_.clear();
        return 1;
    }
    PutDeerText("Measure", measure);
    RuleProcEvalList("DEER_ProtoSelectionPostInput", 0, 0, -1, nullptr, nullptr);
    prototype_ = DeerText("Prototype");
    const std::string weather = DeerText("WeatherFile"), acronym = DeerText("RunAcronym");
    // Closed before the engine is called, because the engine is given the same log file name.
    log.close();
    // -99 (argument 11) leaves the code baseline to the ruleset, which holds
    // none: no code baseline run.
    int errors = 0;
    kelvo_->PerformMeasureAnalysis(c.a1, region, type, vintage, c.a5, measure, prototype_, c.a8, c.a9, c.a10,
                                   c.a11 == -99 ? 0 : c.a11, c.a12, c.a13, weather, acronym, c.a16, -1, c.a18,
                                   c.a19, c.a20, c.a21, c.a22, logFile_, c.a24, c.a25, c.a26, c.a27, c.a28, c.a29,
                                   c.a30, c.a31, c.a32, errors);
    // The analysis may have emptied the database: the prototype's name back
    // for the report.
    EnsureObjects();
    PutDeerText("Prototype", prototype_);
    return errors;
}

// Without an engine the analysis counts as not cancelled.
bool KelvoPrototypeBatchHost::AnalysisCancelled() const { return kelvo_ && kelvo_->MeasureAnalysisCancelled(); }

long KelvoPrototypeBatchHost::PrototypePropertyId() { return ZIV_GetDatabaseID("DEERProto:Prototype"); }

std::string KelvoPrototypeBatchHost::PrototypeText() { return DeerText("Prototype"); }

bool KelvoPrototypeBatchHost::GenerateReport(const std::string& definitionFile, const std::string& folder,
                                             const std::string& report, std::string& message,
                                             std::vector<unsigned long>& rowCounts,
                                             std::vector<std::string>& tabNames) {
    // Folder and report are joined without a separator, so "/docs/" needs its closing slash to
    // give "/docs/Office-v1". An unset report callback returns false.
    return report_ && report_(definitionFile, folder + report, message, rowCounts, tabNames);
}

}  // namespace proto
