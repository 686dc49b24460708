// The life-cycle cost workbook's program side. See program_lcc.h.
#include "lcc/program_lcc.h"

#include <cctype>

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "util/ini_settings.h"
#include "yieldset/yieldset.h"

namespace lcc {

namespace {

// Connects the cost workbook to the running program: a database adapter over the ZIV calls, the
// utility cost sum from a simulation's results, and a host that forwards to callbacks and
// settings. The adapter turns a "Class:Property" name and an element into one id by adding the
// element to the property's id, with 0 for an unknown property, so its methods test for an id
// above 0 before using it. Despite their names, the ZIV_SetData calls fill the caller's variable,
// while ZIV_SetBDData stores a value.
long Id(const std::string& property, int element) {
    const long id = ZIV_GetDatabaseID(property.c_str());
    return id > 0 ? id + element : 0;
}

// The object index the database takes: the main wizard is object 0.
int Object(const std::string& property, int object) {
    // A negative index becomes 0 for "MainWiz:" properties and -1 for those of other classes.
    if (object >= 0) return object;
    return property.rfind("MainWiz:", 0) == 0 ? 0 : -1;
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// An unknown class counts as having no objects, and a negative count is raised to 0.
int ClassCount(const char* cls) {
    const int type = ZIV_GetDBComponentID(cls);
    return type > 0 ? std::max(0, ZIV_GetNumObjects(type)) : 0;
}

}  // namespace

bool OrlimoLccDatabase::HasMainWizard() { return ClassCount("MainWiz") > 0; }
int OrlimoLccDatabase::NumMeasures() { return ClassCount("Measure"); }

bool OrlimoLccDatabase::GetInt(const std::string& p, int e, int o, int& v) {
    const long id = Id(p, e);
    return id > 0 && ZIV_SetDataInteger(id, &v, 0, -1, Object(p, o)) != 0;
}

bool OrlimoLccDatabase::GetFloat(const std::string& p, int e, int o, double& v) {
    const long id = Id(p, e);
    // The value is read into a float and widened on success, so v keeps its content when the read
    // fails.
    float f = 0;
    if (id <= 0 || ZIV_SetDataFloat(id, &f, 0, 0, Object(p, o)) == 0) return false;
    v = f;
    return true;
}

bool OrlimoLccDatabase::GetText(const std::string& p, int e, int o, std::string& v) {
    const long id = Id(p, e);
    if (id <= 0) return false;
    // A symbol property holds a number, so its text is looked up in the property's symbol list. A
    // number that the list does not contain makes the read fail.
    if (ZIV_GetBDDataType(id) == orlimo::kSymbol) {
        int value = 0;
        if (ZIV_SetDataInteger(id, &value, 0, -1, Object(p, o)) == 0) return false;
        int count = 0;
        const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, id);
        for (int i = 0; list && i < count; ++i) {
            int symbol = 0;
            const char* text = ZIV_GetSymbolData(&symbol, list, i);
            if (text && symbol == value) {
                v = text;
                return true;
            }
        }
        return false;
    }
    if (ZIV_SetDataString(id, v, 1, 0, -1, Object(p, o)) != 0) return true;
    // A "Name" the wizard has not filled: the object's own name.
    const size_t colon = p.find(':');
    // The part after the colon must be exactly "Name", so "Measure:Name" qualifies and
    // "MainWiz:BaselineEEMName" does not. A definite object index is needed as well.
    if (colon != std::string::npos && p.compare(colon + 1, std::string::npos, "Name") == 0 && o >= 0) {
        int error = 0;
        const int type = ZIV_GetDBComponentID(p.substr(0, colon).c_str());
        const char* name = type > 0 ? ZIV_GetObject(type, &error, o) : nullptr;
        if (name && !error) {
            v = name;
            return true;
        }
    }
    return false;
}

void OrlimoLccDatabase::SetInt(const std::string& p, int e, int o, int v, int status) {
    const long id = Id(p, e);
    if (id > 0) ZIV_SetBDData(id, orlimo::kInteger, &v, 0, Object(p, o), status);
}

void OrlimoLccDatabase::SetFloat(const std::string& p, int e, int o, double v, int status) {
    const long id = Id(p, e);
    const float f = static_cast<float>(v);
    if (id > 0) ZIV_SetBDData(id, orlimo::kReal, &f, 0, Object(p, o), status);
}

// For a symbol property the text is matched against the symbol list without regard to case and the
// number is stored. Text that matches no symbol leaves the property unchanged.
void OrlimoLccDatabase::SetText(const std::string& p, int e, int o, const std::string& v, int status) {
    const long id = Id(p, e);
    if (id <= 0) return;
    if (ZIV_GetBDDataType(id) == orlimo::kSymbol) {
        int count = 0;
        const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, id);
        for (int i = 0; list && i < count; ++i) {
            int symbol = 0;
            const char* text = ZIV_GetSymbolData(&symbol, list, i);
            if (text && SameText(text, v)) {
                ZIV_SetBDData(id, orlimo::kSymbol, &symbol, 0, Object(p, o), status);
                return;
            }
        }
        return;
    }
    ZIV_SetBDData(id, orlimo::kText, v.c_str(), 0, Object(p, o), status);
}

void OrlimoLccDatabase::DefaultProperty(const std::string& p, int e, int o) {
    const long id = Id(p, e);
    int status = 0;
    if (id > 0) ZIV_DefaultProperty(id, &status, 0, Object(p, o));
}

int OrlimoLccDatabase::EvalRuleList(const std::string& name, const std::string& type, int index) {
    const int cls = type.empty() ? 0 : ZIV_GetDBComponentID(type.c_str());
    // Without a type the list runs with class 0 and index -1, whatever index was passed in.
    return RuleProcEvalList(name.c_str(), cls > 0 ? cls : 0, type.empty() ? -1 : index);
}

// Fills names and, if wanted, subtypes in parallel, so equal positions describe the same
// component. A max of 0 or less means no limit, and a component whose name cannot be read is
// skipped without using up the limit.
int CollectResultComponents(int keyType, int subtype, int max, std::vector<std::string>& names,
                            std::vector<int>* subtypesOut) {
    names.clear();
    if (subtypesOut) subtypesOut->clear();
    const int n = KvR_GetNumComponents(keyType, subtype);
    for (int i = 0; i < n && (max <= 0 || static_cast<int>(names.size()) < max); ++i) {
        char name[64] = {};
        int sub = 0;
        if (KvR_GetComponentNameAndType(keyType, subtype, i, name, sizeof name, &sub) < 0) continue;
        names.emplace_back(name);
        if (subtypesOut) subtypesOut->push_back(sub);
    }
    return static_cast<int>(names.size());
}

double SumComponentResults(int resultId, const std::vector<std::string>& names, const std::string& listDir,
                           const std::string& resultPath) {
    double sum = 0;
    for (const std::string& name : names) {
        float value = 0;
        // A component with no value for this result adds nothing, so the sum covers those that
        // have one.
        if (KvR_GetSingleResult(listDir.c_str(), resultPath.c_str(), resultId, &value, 1, name.c_str(), "") > 0)
            sum += value;
    }
    return sum;
}

// The results file is loaded first, because the component queries that follow work on the loaded
// data. A file that cannot be loaded and a run without matching components both give 0, which a
// caller cannot tell from a true zero cost.
double RunUtilityCost(const std::string& listDir, const std::string& resultPath, int subtype) {
    if (KvR_LoadNHKData(resultPath.c_str()) < 0) return 0;
    KvR_GetNumComponents(2005, -1);  // the rates of every subtype (the count is not used)
    std::vector<std::string> names;
    if (CollectResultComponents(2005, subtype, 0, names) <= 0) return 0;
    return SumComponentResults(3005013, names, listDir, resultPath);
}

std::string ProgramLccHost::DocumentPath() { return parts_.documentPath ? parts_.documentPath() : std::string(); }

std::string ProgramLccHost::WizardFolder() {
    std::string folder = util::ReadINIString("paths", "WizardPath", "Wizard\\", true);
    // Backslashes become forward slashes and a final one is added, so "Wizard\" gives "Wizard/"
    // and file names can be appended. An empty setting stays empty rather than turning into the
    // root folder.
    for (char& c : folder)
        if (c == '\\') c = '/';
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string ProgramLccHost::FuelEscRatesSetting(const std::string& defaultValue) {
    return util::ReadINIString("files", "DOEFuelEscRates", defaultValue.c_str(), false);
}

int ProgramLccHost::LCCDebug() { return static_cast<int>(util::ReadINIInt("preferences", "LCCDebug", 0)); }

std::string ProgramLccHost::KelvoPath() {
    std::string folder = util::ReadINIString("paths", "KelvoPath", "", true);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void ProgramLccHost::Message(const std::string& text, bool hidden) {
    // Hidden messages go to the run log if there is one. Without a log they are shown in the box
    // like the others.
    if (hidden && parts_.runLog) parts_.runLog(text);
    else if (parts_.messageBox) parts_.messageBox(text);
}

void ProgramLccHost::Log(const std::string& text) {
    if (parts_.runLog) parts_.runLog(text);
}

std::vector<ParametricRunTitle> ProgramLccHost::ParametricRuns() {
    // The callbacks are optional. With none set the list is empty, and GetLCCResultsFileName then
    // finds no label for a parametric run.
    return parts_.parametricRuns ? parts_.parametricRuns() : std::vector<ParametricRunTitle>();
}

std::vector<ComparedRun> ProgramLccHost::ComparedRuns() {
    return parts_.comparedRuns ? parts_.comparedRuns() : std::vector<ComparedRun>();
}

void ProgramLccHost::SetLCCSummaryCurrent(int value) {
    if (parts_.setSummaryCurrent) parts_.setSummaryCurrent(value);
}

void ProgramLccHost::SetDocumentModified() {
    if (parts_.setModified) parts_.setModified();
}

double ProgramLccHost::FirstYearUtilityCost(const std::string& resultPath, int subtype) {
    // The Kelvo folder serves as the list directory for reading the results, so this cost depends
    // on the KelvoPath setting as well as on the results file.
    return RunUtilityCost(KelvoPath(), resultPath, subtype);
}

}  // namespace lcc
