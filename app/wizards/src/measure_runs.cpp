// Measure runs: the checks of their error codes and names.
#include "wizards/measure_runs.h"

#include <algorithm>

#include "orlimo/orlimo.h"
#include "wizards/wizard_driving.h"
#include "wizards/wizard_setup.h"

namespace wizards {

namespace {

// The code here treats an id of 0 or less as an unknown component type.
int MeasureType() { return ZIV_GetDBComponentID("Measure"); }

// An unknown type counts as no runs, so range checks against this count refuse every run index.
int MeasureCount() {
    const int type = MeasureType();
    return type > 0 ? ZIV_GetNumObjects(type) : 0;
}

// The run is an object index. If the property cannot be found the name comes back empty.
std::string MeasureName(int run) {
    std::string name;
    const long id = ZIV_GetDatabaseID("Measure:Name");
    if (id > 0) ZIV_SetDataString(id, name, 1, 0, -1, run);
    return name;
}

// Index of the run whose changes the wizard components now hold, or -1 for none.
// ApplyEEMRunChanges sets it; archiving, uninstalling and ClearInstalledEEMRun reset it.
// InstallEEMRun relies on it to decide which runs still have to be applied.
int g_installedRun = -1;

// The types the archive leaves out, ended by 0.
std::vector<int> ExcludedTypes() {
    std::vector<int> types;
    for (const char* name : {"Measure", "ShellEEM", "HVACEEM", "DXCWEEM", "WLHPEEM", "PrimEEM", "DHWEEM"}) {
        const int type = ZIV_GetDBComponentID(name);
        // Unknown names are skipped rather than added, since a 0 within the list would end it
        // early.
        if (type > 0) types.push_back(type);
    }
    types.push_back(0);
    return types;
}

// MainWiz values that survive an uninstall: property, elements, kind (0
// integer, 1 real, 2 symbol, 3 string).
struct KeptProperty {
    const char* name;
    int elements;
    int kind;
};
// An element count above 1 covers consecutive database ids: LCC_BR_InvestCost with 25 elements
// gives 25 saved values, from id to id + 24.
const KeptProperty kKept[] = {
    {"BaselineEEMName", 1, 3},   {"LCC_FiscalYearRng", 2, 0}, {"LCC_FiscalYear", 1, 0},
    {"LCC_FederalIncTax", 1, 1}, {"LCC_StateIncTax", 1, 1},   {"LCC_DiscRateType", 1, 2},
    {"LCC_DiscPrePostTax", 1, 2}, {"LCC_InflationRate", 1, 1}, {"LCC_DiscountRate", 1, 1},
    {"LCC_NumYears", 1, 0},      {"LCC_DOEFPERegion", 1, 2},  {"LCC_AnalSector", 1, 2},
    {"LCC_SecondFuel", 1, 2},    {"LCC_UserDefRates", 2, 0},  {"LCC_UniformRates", 2, 1},
    {"LCC_BR_FirstCost", 1, 1},  {"LCC_BR_AnnMaint", 1, 1},   {"LCC_BR_InvestDesc", 25, 3},
    {"LCC_BR_InvestCost", 25, 1}, {"LCC_BR_OperDesc", 25, 3}, {"LCC_BR_OperCost", 25, 1},
};

// One saved array element. The kind tells which of integer, real and text holds the value; with
// status 0 none of them was read.
struct KeptValue {
    long id = 0;
    int kind = 0;
    int status = 0;
    int integer = 0;
    float real = 0;
    std::string text;
};

// Reads the listed values before the archive call in UninstallEEMRun can replace them. A property
// the database does not know is skipped; a kind above 4 makes the whole save fail, and the caller
// then restores nothing.
bool SaveKeptWizardValues(std::vector<KeptValue>& kept) {
    kept.clear();
    for (const KeptProperty& p : kKept) {
        if (p.kind > 4) return false;
        const long id = ZIV_GetDatabaseID((std::string("MainWiz:") + p.name).c_str());
        if (id <= 0) continue;
        for (int i = 0; i < p.elements; ++i) {
            KeptValue v;
            v.id = id + i;
            v.kind = p.kind;
            v.status = ZIV_GetBDDataStatus(v.id, 0, 0);
            // An element with status 0 is still recorded, without a value, so that restoring can
            // set it back to its default.
            if (v.status != 0) {
                if (p.kind == 1) ZIV_SetDataFloat(v.id, &v.real, 0, 0, 0);
                else if (p.kind == 3) ZIV_SetDataString(v.id, v.text, 1, 0, -1, 0);
                else ZIV_SetDataInteger(v.id, &v.integer, 0, -1, 0);
            }
            kept.push_back(v);
        }
    }
    return true;
}

void RestoreKeptWizardValues(const std::vector<KeptValue>& kept) {
    for (const KeptValue& v : kept) {
        // An element that had no value is defaulted rather than written, so it does not come back
        // as a stored zero or empty text.
        if (v.status == 0) {
            int status = 0;
            ZIV_DefaultProperty(v.id, &status, 0, 0);
        } else if (v.kind == 1) {
            ZIV_SetBDData(v.id, 1, &v.real, 0, 0, v.status);
        } else if (v.kind == 3 || v.kind == 4) {
            ZIV_SetBDData(v.id, 3, v.text.c_str(), 0, 0, v.status);
        } else {
            // Symbols are held as integers, and the type argument of 2 or 0 keeps them apart from
            // plain integers.
            ZIV_SetBDData(v.id, v.kind == 2 ? 2 : 0, &v.integer, 0, 0, v.status);
        }
    }
}

// The six kinds: the run's measure component, the wizard component it
// adjusts, the scratch copy, and the two component types.
struct Kind {
    const char* eem;
    const char* adjust;
    const char* display;
    const char* eemType;
    const char* wizardType;
};
// The first and fourth columns hold equal text but are used differently: the first is a property
// of Measure, the fourth a component type.
const Kind kKinds[6] = {
    {"ShellEEM", "ShellToAdjust", "ShellDisplay", "ShellEEM", "ShellWiz"},
    {"HVACEEM", "HVACToAdjust", "HVACDisplay", "HVACEEM", "HVACWiz"},
    {"DXCWEEM", "DXCWToAdjust", "DXCWDisplay", "DXCWEEM", "DXCWWiz"},
    {"WLHPEEM", "WLHPToAdjust", "WLHPDisplay", "WLHPEEM", "WLHPWiz"},
    {"PrimEEM", "PrimToAdjust", "PrimDisplay", "PrimEEM", "PrimWiz"},
    {"DHWEEM", "DHWToAdjust", "DHWDisplay", "DHWEEM", "DHWWiz"},
};

// The object a reference of run r names (its index) or -1.
int Referred(const std::string& property, int run) {
    int index = -1;
    const long id = ZIV_GetDatabaseID(("Measure:" + property).c_str());
    // Despite its name, ZIV_SetDataObject is used to read: it fills index. An unknown property or
    // a failed read gives -1, which callers take as "this run has no such component".
    return id > 0 && ZIV_SetDataObject(id, &index, 0, run) ? index : -1;
}

// Copies, position by position, the properties of the component each
// source reference of run r names into the one the parallel target
// reference names; only properties whose status is filter (-1: all).
bool CopyMeasureComponentProperties(int run, bool fromEEM, int filter) {
    // With fromEEM the copy goes from the run's measure component to the wizard component; without
    // it, from the wizard component to the scratch copy. A false return can leave earlier
    // properties already copied, so InstallEEMRun uninstalls after a failure.
    for (const Kind& k : kKinds) {
        const int source = Referred(fromEEM ? k.eem : k.adjust, run);
        const int target = Referred(fromEEM ? k.adjust : k.display, run);
        // A run need not change every kind; one with either reference unset is passed over and is
        // no error.
        if (source < 0 || target < 0) continue;
        const int sourceType = ZIV_GetDBComponentID(fromEEM ? k.eemType : k.wizardType);
        const int targetType = ZIV_GetDBComponentID(fromEEM ? k.wizardType : k.eemType);
        // Properties are matched by position, so the shorter type sets the limit.
        const int n = std::min(ZIV_GetNumPropertyTypes(sourceType), ZIV_GetNumPropertyTypes(targetType));
        for (int p = 0; p < n; ++p) {
            CBDProperty from(sourceType, source, p), to(targetType, target, p);
            if (!from.Exists() || !to.Exists()) return false;
            // The status of the first element decides for the whole property, arrays included.
            const int status = ZIV_GetBDDataStatus(from.Id(), 0, source);
            if (filter != -1 && status != filter) continue;
            if (from.DataType() == to.DataType()) {
                if (!to.CopyProperty(from)) return false;
            } else if (from.DataType() == 3 || to.DataType() == 3) {
                // When just one side is a string, the value is carried over as text, element by
                // element, each with its own status. Any other mismatch of types ends the copy
                // with false.
                const int elements = std::min(from.NumElements(), to.NumElements());
                for (int i = 0; i < elements; ++i) {
                    std::string text;
                    // An element that cannot be read leaves the target's element unchanged.
                    if (!ZIV_SetDataString(from.Id() + i, text, 1, 0, -1, source)) continue;
                    const int elementStatus = ZIV_GetBDDataStatus(from.Id(), i, source);
                    if (ZIV_SetBDData(to.Id() + i, 3, text.c_str(), 0, target, elementStatus) < 0) return false;
                }
            } else {
                return false;
            }
        }
    }
    return true;
}

// Run r's changes applied to the wizard components; r becomes the installed
// run and "WizardInput" derives what follows from them. With activate each
// adjusted wizard component becomes the active object of its type.
bool ApplyEEMRunChanges(int run, bool activate = false) {
    const bool copied = CopyMeasureComponentProperties(run, true, ORLIMO_STATUS_USER_DEFINED);
    // Set even when the copy failed, because some properties may already have been changed. The
    // rules below run only after a complete copy.
    g_installedRun = run;
    if (copied) {
        int flag = 1;
        EvalWizardInputRulelist(&flag);
    }
    if (copied && activate) {
        for (const Kind& k : kKinds) {
            const int adjusted = Referred(k.adjust, run);
            if (adjusted >= 0) ZIV_SetActiveObjectIndex(ZIV_GetDBComponentID(k.wizardType), adjusted);
        }
    }
    return copied;
}

long MeasureId(const char* property) { return ZIV_GetDatabaseID((std::string("Measure:") + property).c_str()); }

// A scratch measure component per kind the run changes, named in its
// display reference: it keeps the wizard components as they were before
// the run's own changes while the details screen is open.
bool CreateEEMDisplayComponents(int run) {
    // Kinds without a measure component get no copy; their display reference stays unset and later
    // steps skip them. On failure the copies already made remain, and InstallEEMRun deletes them.
    const int measureType = MeasureType();
    for (const Kind& k : kKinds) {
        if (Referred(k.eem, run) < 0) continue;
        ZIV_SetActiveObjectIndex(measureType, run);  // the new component's parent
        const char* name = ZIV_CreateObject(ZIV_GetDBComponentID(k.eemType));
        // The new object is recorded by name in the run's display reference, which is how Referred
        // finds it later.
        if (!name || ZIV_SetBDData(MeasureId(k.display), 4, name, 0, run, ORLIMO_STATUS_USER_DEFINED) < 0) return false;
    }
    return true;
}

void DeleteEEMDisplayComponents(int run) {
    for (const Kind& k : kKinds) {
        const long id = MeasureId(k.display);
        if (id <= 0 || ZIV_GetBDDataStatus(id, 0, run) <= 0) continue;
        // The index must be read before the reference is defaulted, since afterwards nothing leads
        // to the object. The reference is cleared before the object it names is deleted.
        const int display = Referred(k.display, run);
        int status = 0;
        ZIV_DefaultProperty(id, &status, 0, run);
        if (display >= 0) ZIV_DeleteObject(ZIV_GetDBComponentID(k.eemType), display);
    }
}

}  // namespace

// Brings the wizard components to the state of the given run by applying its chain of bases,
// oldest first. A negative run means the active one. With display, the run's scratch copies are
// made between applying the bases and applying the run itself, so they hold the values from before
// its own changes.
bool InstallEEMRun(int run, bool display) {
    const int type = MeasureType();
    const int count = MeasureCount();
    if (run < 0) run = type > 0 ? ZIV_GetActiveObjectIndex(type) : -1;
    if (run < 0 || run >= count) return false;
    // The chain: r, its base, the base's base ... (the oldest last). For the
    // details screen the chain holds the bases only: r's own changes are
    // applied after its display copies are made.
    std::vector<int> chain = {run};
    for (int current = run;;) {
        const int base = Referred("OperateOn", current);
        if (base < 0 || base >= count) break;
        // The repeated base is added before the message so the names show the loop: if run 2
        // operates on 4 and 4 on 2, the chain listed is 2, 4, 2. Without this test the walk would
        // not end.
        if (std::find(chain.begin(), chain.end(), base) != chain.end()) {
            chain.push_back(base);
            DrivingHooks().messageBox("EEM runs form a cycle: " + FormatEEMRunNameList(chain));
            return false;
        }
        chain.push_back(base);
        current = base;
    }
    // If the run itself is already installed, it is now missing from the chain, so the code below
    // uninstalls it before its bases are applied again.
    if (display) chain.erase(chain.begin());
    const auto at = std::find(chain.begin(), chain.end(), g_installedRun);
    const int installedAt = at == chain.end() ? -1 : static_cast<int>(at - chain.begin());
    if (installedAt == 0 && !display) return true;
    int from = static_cast<int>(chain.size()) - 1;
    if (installedAt >= 0) {
        // An installed base already includes everything older, so only newer runs are applied.
        // With the chain 5, 3, 1 and run 3 installed, installedAt is 1 and from is 0: only run 5
        // is applied. If an unrelated run is installed, it is uninstalled first and 1, 3, 5 are
        // applied in that order.
        from = installedAt - 1;
    } else if (g_installedRun >= 0 && !UninstallEEMRun(true, false)) {
        return false;
    }
    for (int i = from; i >= 0; --i) {
        if (!ApplyEEMRunChanges(chain[static_cast<size_t>(i)])) {
            // Never leave the wizard components half changed.
            UninstallEEMRun(true, true);
            return false;
        }
    }
    if (!display) return true;
    // The order matters: the copies are created, filled from the wizard components with no status
    // filter, and only then are the run's changes applied. Applied earlier, those changes would
    // end up in the copies and StoreEEMRunChanges could not tell them from the base values.
    if (!CreateEEMDisplayComponents(run) || !CopyMeasureComponentProperties(run, false, -1) ||
        !ApplyEEMRunChanges(run, true)) {
        DeleteEEMDisplayComponents(run);
        UninstallEEMRun(true, true);
        return false;
    }
    return true;
}

// Compares each wizard component with its scratch copy and writes the differences to the run's
// measure component. It depends on the copies made by InstallEEMRun with display set; a kind
// lacking any of the three components is skipped.
bool StoreEEMRunChanges(int run) {
    const int type = MeasureType();
    if (run < 0) run = type > 0 ? ZIV_GetActiveObjectIndex(type) : -1;
    if (run < 0 || run >= MeasureCount()) return false;
    bool ok = true;
    for (const Kind& k : kKinds) {
        const int eem = Referred(k.eem, run), wizard = Referred(k.adjust, run), display = Referred(k.display, run);
        if (eem < 0 || wizard < 0 || display < 0) continue;
        const int wizardType = ZIV_GetDBComponentID(k.wizardType), eemType = ZIV_GetDBComponentID(k.eemType);
        const int n = std::min(ZIV_GetNumPropertyTypes(wizardType), ZIV_GetNumPropertyTypes(eemType));
        for (int p = 0; p < n && ok; ++p) {
            CBDProperty w(wizardType, wizard, p), d(eemType, display, p), e(eemType, eem, p);
            if (!w.Exists() || !e.Exists()) {
                ok = false;
                break;
            }
            // What the details screen changed: a user value on one side
            // only, or user values on both that differ.
            const int ws = ZIV_GetBDDataStatus(w.Id(), 0, wizard);
            // A property missing from the scratch copy counts as having no value, so a user value
            // in the wizard component is then a change.
            const int ds = d.Exists() ? ZIV_GetBDDataStatus(d.Id(), 0, display) : 0;
            const bool user = ws == ORLIMO_STATUS_USER_DEFINED, displayUser = ds == ORLIMO_STATUS_USER_DEFINED;
            // User values of 5 and 7 differ and are copied; a user value now defaulted is copied
            // as well. Where neither side is a user value, nothing is copied even if the values
            // differ, as they were not entered by the user.
            const bool changed = user != displayUser || (user && displayUser && !w.Identical(d));
            // Same classes by position: the value goes over with its status
            // (symbols and references as the text they name).
            if (changed && !e.CopyProperty(w)) ok = false;
        }
        if (!ok) break;
    }
    // The scratch copies are removed after a failure too. Values already written to the measure
    // components stay there.
    DeleteEEMDisplayComponents(run);
    return ok;
}

// Rebuilds the symbol list of Measure:Type from the symbols kept on SaveTypeSymbols. The
// dependency list has to be added before the symbols that go into it.
bool RestoreMeasureTypeSymbols() {
    const long typeId = MeasureId("Type"), saved = MeasureId("SaveTypeSymbols");
    if (typeId <= 0 || saved <= 0) return false;
    if (!ZIV_OverwriteSymbolList(typeId, 1) || !ZIV_AddSymbolDepList(typeId, 0, -1.0, -1.0)) return false;
    int count = 0;
    const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, saved);
    // A null list adds nothing and still returns true; symbols with empty text are skipped.
    for (int i = 0; list && i < count; ++i) {
        int value = 0;
        const char* text = ZIV_GetSymbolData(&value, list, i);
        if (text && *text && !ZIV_AddSymbol(typeId, value, text)) return false;
    }
    return true;
}

int InstalledEEMRun() { return g_installedRun; }

// Only the record is dropped; the wizard components keep their present values.
void ClearInstalledEEMRun() { g_installedRun = -1; }

bool ArchiveEEMComponents() {
    const std::vector<int> excluded = ExcludedTypes();
    // ExcludedTypes is used here and in UninstallEEMRun, so both archive calls leave out the same
    // types. The two differ in the second argument, 0 here and 1 there.
    const int result = ZIV_ArchiveComponents(excluded.data(), 0, 0);
    g_installedRun = -1;
    return result == 0;
}

// With no run installed this does nothing, unless force is set, as InstallEEMRun does after a
// failed step. The kept values must be read before the archive call and written back after it;
// they are written back even if that call reports an error.
bool UninstallEEMRun(bool keepValues, bool force) {
    if (g_installedRun < 0 && !force) return true;
    std::vector<KeptValue> kept;
    const bool saved = keepValues && SaveKeptWizardValues(kept);
    const std::vector<int> excluded = ExcludedTypes();
    const int result = ZIV_ArchiveComponents(excluded.data(), 1, 0);
    if (saved) RestoreKeptWizardValues(kept);
    g_installedRun = -1;
    return result == 0;
}

// The steps depend on each other: the components must exist before the product code is written,
// and the code is written before the rulelists are evaluated. Failure of either checked step
// returns before the ids and refresh lists are registered with the hooks.
bool InitEEMWizard() {
    WizardDrivingHooks& h = DrivingHooks();
    if (!EnsureWizardComponents()) return false;
    const long product = ZIV_GetDatabaseID("MainWiz:ProductCode");
    const int edition = h.editionCode();
    if (product > 0) ZIV_SetBDData(product, 0, &edition, 0, -1, ORLIMO_STATUS_USER_DEFINED);
    if (!EvalPostWizardRulelists(false)) return false;
    auto id = [](const char* p) { return ZIV_GetDatabaseID(p); };
    h.setEEMDatabaseIDs(id("Measure:Name"), id("Measure:Type"), id("MainWiz:BaselineEEMName"));
    h.addAutoSymbolListRefresh(id("Measure:Category"), id("Measure:NumCategs"), id("Measure:CategNames"),
                               id("Measure:AllowCateg"), 0);
    // The Type list also passes an id for its symbol values; the Category list above passes 0 in
    // that place.
    h.addAutoSymbolListRefresh(id("Measure:Type"), id("Measure:NumEEMs"), id("Measure:EEMNames"),
                               id("Measure:AllowEEM"), id("Measure:EEMValue"));
    h.setWizardTextColors();
    return true;
}

// One run gives 'A', two give 'A' & 'B', three give 'A', 'B' & 'C'; an empty list gives an empty
// text.
std::string FormatEEMRunNameList(const std::vector<int>& runs) {
    std::string text;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string quoted = "'" + MeasureName(runs[i]) + "'";
        if (i == 0) text = quoted;
        else if (i + 1 == runs.size()) text += " & " + quoted;
        else text += ", " + quoted;
    }
    return text;
}

bool ValidateEEMRuns(std::string& text) {
    // Indexed in step with lists below: entry 0 is for a code that cannot be read, entries 1 to 3
    // for the error codes of the same number.
    static const char* const kHeadings[4] = {
        "\n   Invalid ErrorCode for EEM run(s) ", "\n   Invalid Measure Type selection for EEM run(s) ",
        "\n   Measure Type undefined for EEM run(s) ", "\n   Measure Type not allowed for EEM run(s) "};
    std::vector<int> lists[4];
    const long id = ZIV_GetDatabaseID("Measure:ErrorCode");
    const int runs = MeasureCount();
    for (int i = 0; i < runs; ++i) {
        int code = 0;
        // Any other code, 0 included, counts as no error. With codes 0, 2, 2 for runs 0 to 2, only
        // lists[2] is filled, with runs 1 and 2, and the text gets the "undefined" heading with
        // their two names.
        if (id <= 0 || ZIV_SetDataInteger(id, &code, 0, -1, i) == 0) lists[0].push_back(i);
        else if (code >= 1 && code <= 3) lists[code].push_back(i);
    }
    text.clear();
    bool any = false;
    for (const auto& list : lists) any = any || !list.empty();
    if (!any) return true;
    text = "Errors in EEM run(s):";
    for (int k = 0; k < 4; ++k)
        if (!lists[k].empty()) text += kHeadings[k] + FormatEEMRunNameList(lists[k]);
    return false;
}

// Returns an empty text when no name is at fault. Runs are listed by their zero-based index, not
// by name, so bad names in runs 1 and 3 give "1, 3"; an empty name is passed over.
std::string CheckEEMRunNames() {
    std::string listed;
    const int runs = MeasureCount();
    for (int i = 0; i < runs; ++i) {
        const std::string name = MeasureName(i);
        if (name.empty() || name.find_first_of("*?|/\\:<>\".") == std::string::npos) continue;
        listed += (listed.empty() ? "" : ", ") + std::to_string(i);
    }
    if (listed.empty()) return std::string();
    return "The following EEM Run(s) have invalid names:  " + listed +
           "\n\nEEM Run names cannot contain the following characters:\n   ?  \"  /  \\  <  >  *  |  :  .";
}

}  // namespace wizards
