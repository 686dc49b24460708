// A host and database of the tests' own for the life-cycle cost workbook:
// properties in a map, every write and rule-list evaluation recorded, a
// temporary project folder and the seeds of data/wizard.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "lcc/lcc_host.h"
#include "tesmar/sim_results.h"

namespace lcc_test {

// Stands in for the host and database that the life-cycle cost code calls, so a test can run a
// workbook without the application. A test seeds the maps and fields, passes the host to the code,
// then checks what was recorded. FakeHost owns one FakeDatabase and hands it out by reference, so
// seeds placed in it must be there before the code reads them, and values written by the code can
// be read back. Recording lists grow in call order until a test clears them. TempFolder supplies a
// real directory for result files and must outlive their use.
struct FakeDatabase : lcc::LccDatabase {
    using Key = std::tuple<std::string, int, int>;  // property, element, object
    bool mainWizard = true;
    int measures = 0;
    std::map<Key, int> ints;
    std::map<Key, double> floats;
    std::map<Key, std::string> texts;
    std::vector<std::string> writes;     // "property[element]@object=value/status"
    std::vector<std::string> ruleLists;  // "name:type:index"
    std::vector<std::string> defaults;

    // A negative object index shares the key of object 0, so a value seeded at 0 is also found by
    // a call with -1, and both are recorded as "@0".
    static int Obj(int object) { return object < 0 ? 0 : object; }
    bool HasMainWizard() override { return mainWizard; }
    int NumMeasures() override { return measures; }
    // When the key is absent, v is left untouched and false is returned, so a default the caller
    // already put in v survives. The float and text getters work the same way on their own maps.
    bool GetInt(const std::string& p, int e, int o, int& v) override {
        auto it = ints.find({p, e, Obj(o)});
        if (it == ints.end()) return false;
        v = it->second;
        return true;
    }
    bool GetFloat(const std::string& p, int e, int o, double& v) override {
        auto it = floats.find({p, e, Obj(o)});
        if (it == floats.end()) return false;
        v = it->second;
        return true;
    }
    bool GetText(const std::string& p, int e, int o, std::string& v) override {
        auto it = texts.find({p, e, Obj(o)});
        if (it == texts.end()) return false;
        v = it->second;
        return true;
    }
    std::string Name(const std::string& p, int e, int o) {
        return p + "[" + std::to_string(e) + "]@" + std::to_string(Obj(o));
    }
    void SetInt(const std::string& p, int e, int o, int v, int status) override {
        ints[{p, e, Obj(o)}] = v;
        writes.push_back(Name(p, e, o) + "=" + std::to_string(v) + "/" + std::to_string(status));
    }
    // std::to_string prints a double with six decimals, so 700 with status 1 is recorded as
    // "=700.000000/1". Expected strings in tests must be spelled that way.
    void SetFloat(const std::string& p, int e, int o, double v, int status) override {
        floats[{p, e, Obj(o)}] = v;
        writes.push_back(Name(p, e, o) + "=" + std::to_string(v) + "/" + std::to_string(status));
    }
    void SetText(const std::string& p, int e, int o, const std::string& v, int status) override {
        texts[{p, e, Obj(o)}] = v;
        writes.push_back(Name(p, e, o) + "=" + v + "/" + std::to_string(status));
    }
    // Erasing the key, rather than storing zero, makes a later GetInt or GetFloat report the
    // property as absent.
    void DefaultProperty(const std::string& p, int e, int o) override {
        ints.erase({p, e, Obj(o)});
        floats.erase({p, e, Obj(o)});
        defaults.push_back(Name(p, e, o));
    }
    // Runs no rules: it reports 1 and changes no property, so tests can check only which lists
    // were asked for and in what order.
    int EvalRuleList(const std::string& name, const std::string& type, int index) override {
        ruleLists.push_back(name + ":" + type + ":" + std::to_string(index));
        return 1;
    }
};

struct FakeHost : lcc::LccHost {
    FakeDatabase db;
    std::string documentPath;
    std::string wizardFolder = TERMOVA_WIZARD_DATA_DIR;
    std::string fuelSetting;
    int lccDebug = 0;
    std::vector<std::string> messages, logs;
    // Filled in step with messages, so entry i tells whether messages[i] was sent as hidden.
    std::vector<bool> messageHidden;
    std::vector<lcc::ParametricRunTitle> parametricRuns;
    std::vector<lcc::ComparedRun> comparedRuns;
    CKvRPSimulationResults summary;
    int summaryCurrent = 0;
    int modified = 0;
    std::map<std::pair<std::string, int>, double> firstYearCosts;  // (result path, subtype)
    std::vector<std::pair<std::string, int>> costQueries;

    lcc::LccDatabase& Database() override { return db; }
    std::string DocumentPath() override { return documentPath; }
    std::string WizardFolder() override { return wizardFolder; }
    // An empty fuelSetting means "not set" and gives back the caller's own default.
    std::string FuelEscRatesSetting(const std::string& d) override { return fuelSetting.empty() ? d : fuelSetting; }
    int LCCDebug() override { return lccDebug; }
    std::string KelvoPath() override { return "/nonexistent/"; }
    void Message(const std::string& text, bool hidden) override {
        messages.push_back(text);
        messageHidden.push_back(hidden);
    }
    void Log(const std::string& text) override { logs.push_back(text); }
    std::vector<lcc::ParametricRunTitle> ParametricRuns() override { return parametricRuns; }
    std::vector<lcc::ComparedRun> ComparedRuns() override { return comparedRuns; }
    CKvRPSimulationResults& LCCSummaryResults() override { return summary; }
    void SetLCCSummaryCurrent(int v) override { summaryCurrent = v; }
    void SetDocumentModified() override { ++modified; }
    // The query is recorded before the lookup, so a path or subtype without a seeded cost still
    // shows in costQueries, with 0.0 as its cost.
    double FirstYearUtilityCost(const std::string& path, int subtype) override {
        costQueries.emplace_back(path, subtype);
        auto it = firstYearCosts.find({path, subtype});
        return it == firstYearCosts.end() ? 0.0 : it->second;
    }
};

// A temporary folder of the test's own (removed at the end).
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string templ = (std::filesystem::temp_directory_path() / "lcc_test_XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer.
        char* made = mkdtemp(templ.data());
        path = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Returns a string rather than a path, so callers can append an extension with +.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace lcc_test
