// The measure analysis procedure (proto/deer_processing.h).
#include "proto/deer_processing.h"

#include <cstdio>
#include <cstring>

#include "cindrel/cindrel.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "quorvel/quorvel.h"
#include "tesmar/tesmar.h"
#include "util/ui_strings.h"

namespace proto {

namespace {

// Runs the measure analysis as a loop of selection dialog, analysis and closing question. It works
// on the DEERProto component of the open database and reaches the windows, the ruleset and the
// engine object through the DeerServices functions. The first pass opens the database and loads
// the ruleset. Later steps check the component and property IDs, show the dialog, read the choices
// back from the database and hand them to the engine support, singly or as a batch. Small helpers
// turn properties, file names and debug settings into plain values. Once the loop is entered, the
// procedure ends through closeProgram.
const char* const kDeerProperties[28] = {
    "DebugID",       "Prototype",     "Measure",       "MeasuresCompat",     "MsrErrCode",    "ProtoErrMsg",
    "BatchProcess",  "BatchProcessFile", "Region",     "BldgType",           "Vintage",       "AllowHVACResize",
    "SizingRunReqd", "HVACSizesSpecified", "ResizeAllHVAC", "WeatherFile",  "RunAcronym",    "ResultErrMsg",
    "FinalResult",   "FinalResultMsg", "AbvCodeResultMsg", "HourlyResults",    "BaseChars",     "CodeBaseChars",
    "MeasureChars",  "CodeBaselineFlag", "RptCodeBaseline", "SimulateMeasure"};

// The ID is looked up by name at each call, so none is kept from before the database is reopened.
// Callers take a result of 0 or below as "not found".
long Id(const std::string& property) { return ZIV_GetDatabaseID(("DEERProto:" + property).c_str()); }

// Despite its name, ZIV_SetDataInteger fills v from the database here. An unknown property reads
// as 0, the same as a stored 0.
int Int(const char* property) {
    int v = 0;
    const long id = Id(property);
    if (id > 0) ZIV_SetDataInteger(id, &v, 0, -1, -1);
    return v;
}

// Returns false when the property is unknown or cannot be read, with out left empty by the clear
// in the unknown case. The element is added to the property's ID, so element 1 reads the entry
// directly after the first.
bool Text(const char* property, std::string& out, int element = 0) {
    out.clear();
    const long id = Id(property);
    return id > 0 && ZIV_SetDataString(id + element, out, 1, 0, -1, -1) != 0;
}

// A missing string becomes empty text, because building a std::string from a null pointer is
// undefined.
std::string UI(int group, int index) {
    const char* t = util::GetUIString(group, index);
    return t ? t : "";
}

}  // namespace

// An empty name stays empty, so that the caller can tell "nothing specified" from "not found".
std::string ResolveBatchFileName(const std::string& name, const std::string& processingFolder) {
    if (name.empty()) return name;
    if (name.rfind("\\\\", 0) == 0 || name[0] == '/') return name;
    const std::size_t colon = name.find(':'), backslash = name.find('\\');
    // A drive path needs a backslash somewhere after the colon: "C:\runs\a.csv" is returned as it
    // is, while "runs\a.csv" and "C:a.csv" are put behind the processing folder. That folder must
    // end in a separator, since none is added.
    if (colon != std::string::npos && backslash != std::string::npos && backslash > colon) return name;
    return processingFolder + name;
}

DeerOutputFiles DeerOutputNames(bool batch, const std::string& batchFile, bool batchFileExists,
                                const std::string& processingFolder) {
    DeerOutputFiles f;
    // The last four characters are cut off unseen, as a dot and a three-letter extension.
    // "/b/Run1.csv" gives "/b/Run1 - Log.txt" and "/b/Run1 - Results.csv". The length test keeps
    // the subtraction from wrapping round and the base from being empty.
    if (batch && batchFileExists && batchFile.size() > 4) {
        const std::string base = batchFile.substr(0, batchFile.size() - 4);
        f.log = base + " - Log.txt";
        f.results = base + " - Results.csv";
    } else {
        f.log = processingFolder + "DEER Processing Log.txt";
        f.results = processingFolder + "DEER Processing.csv";
    }
    // The hourly file has this one name in the processing folder for batch and single runs alike.
    f.hourly = processingFolder + "DEER Processing - Hourly.csv";
    return f;
}

DeerDebugSettings ReadDeerDebugSettings(int debugId, bool storageSet, int storageOption) {
    DeerDebugSettings d;
    d.debugId = debugId;
    d.debugFlag = debugId > 0 ? 1 : 0;
    // An explicit storage option wins, even when it is 0. Without one, debug ID 3 gives flag 1 and
    // option 6, while 0 or a negative ID gives flag 0 and option 0.
    d.storageOption = storageSet ? storageOption : (debugId > 0 ? 6 : 0);
    return d;
}

std::string DeerClosingQuestion(const std::string& base, const std::string& codeBase, const std::string& measure,
                                const std::string& result, const std::string& aboveCodeResult) {
    // Without a result there is nothing to show, so only the question is asked.
    if (result.empty()) return "Perform more DEER Measure Analysis?";
    // An above-code result shorter than five characters counts as absent, and the code baseline
    // line is then left out as well.
    if (aboveCodeResult.size() < 5)
        return "Baseline:  " + base + "\nMeasure:  " + measure + "\n\nDEER Measure Analysis Result:\n   " + result +
               "\n\nPerform more DEER Measure Analysis?";
    return "Baseline:  " + base + "\nCode Baseline:  " + codeBase + "\nMeasure:  " + measure +
           "\n\nDEER Measure Analysis Result:\n   " + result + "\n   " + aboveCodeResult +
           "\n\nPerform more DEER Measure Analysis?";
}

// Returns false only before the loop, for a cancelled save prompt or a missing folder, and the
// program then stays open. After that point every way out, including the set-up failures that
// break the loop, runs closeProgram and returns true. The folders in s must end in a separator
// because file names are appended directly.
bool PerformDEERProcessing(DeerServices& s) {
    using namespace platform;
    auto report = [&](const std::string& text) { s.box(text, MB_OK); };
    if (s.enableActionButton) s.enableActionButton(1119, false);
    // A cancelled save prompt returns to the project as it was.
    if (s.saveModified && !s.saveModified()) return false;
    if (!util::DirectoryExists(s.prototypeFolder)) {
        s.box("The measure analysis's prototype folder was not found:\n   " + s.prototypeFolder, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!util::DirectoryExists(s.processingFolder)) {
        s.box("The measure analysis's processing folder was not found:\n   " + s.processingFolder, MB_OK | MB_ICONWARNING);
        return false;
    }
    const DeerDebugSettings debug = ReadDeerDebugSettings(s.debugId, s.storageSet, s.storageOption);
    bool repeat = true, first = true;
    while (repeat) {
        // Cleared at the start of each pass and set again only when the IDs and components are
        // ready.
        repeat = false;
        std::string question = "Perform more DEER Measure Analysis?";
        if (s.waitCursor) s.waitCursor(true);
        if (s.status) s.status("Initializing DEER database and ruleset...");
        // The database, file lists and ruleset are set up once, and later passes reuse them. A
        // failed database or defaults file is only reported here; the ID checks further down
        // decide whether the loop can go on.
        if (first) {
            first = false;
            if (!util::FileExists(s.orlimoFile)) {
                s.box(UI(4, 9), MB_OK | MB_ICONWARNING);
            } else if (!ZIV_ReInitOrlimo(s.orlimoFile.c_str(), 1, 0, 0)) {
                s.box(UI(4, 10) + "\n" + ZIV_GetLastError(), MB_OK | MB_ICONWARNING);
            } else {
                if (s.loadWizardSimLibraries) s.loadWizardSimLibraries();
                const std::string error = s.initializeComboboxDBIDs ? s.initializeComboboxDBIDs() : std::string();
                if (!error.empty()) s.box(error, MB_OK | MB_ICONERROR);
            }
            if (!s.userDefaultsFile.empty()) {
                if (!util::FileExists(s.userDefaultsFile))
                    s.box(UI(4, 11), MB_OK | MB_ICONWARNING);
                else if (!ZIV_ReadUserDefaults(s.userDefaultsFile.c_str()))
                    s.box(UI(4, 12) + "\n" + ZIV_GetLastError(), MB_OK | MB_ICONWARNING);
            }
            // The lists are emptied first so that entries made earlier do not remain beside the
            // new ones. This comes after the database is opened, because the IDs below are looked
            // up in it.
            ZIV_ClearFileListDBIDEntries();
            const long elecUtility = ZIV_GetDatabaseID("MainWiz:ElecUtility"), elecRate = ZIV_GetDatabaseID("MainWiz:ElecRate");
            const long gasUtility = ZIV_GetDatabaseID("MainWiz:GasUtility"), gasRate = ZIV_GetDatabaseID("MainWiz:GasRate");
            // Either all four IDs are known or no rate list is registered. Each rate property gets
            // two file patterns: one list starts with "- none -", the other has no such entry.
            if (elecUtility > 0 && elecRate > 0 && gasUtility > 0 && gasRate > 0) {
                ZIV_AddFileListDBIDEntry(elecUtility, 0, elecRate, 0, s.ratesFolder.c_str(), "*.ewr", "- none -");
                ZIV_AddFileListDBIDEntry(gasUtility, 0, gasRate, 0, s.ratesFolder.c_str(), "*.gwr", "- none -");
                ZIV_AddFileListDBIDEntry(elecUtility, 0, elecRate, 1001, s.ratesFolder.c_str(), "*.ert", nullptr);
                ZIV_AddFileListDBIDEntry(gasUtility, 0, gasRate, 1001, s.ratesFolder.c_str(), "*.grt", nullptr);
            }
            const long category = ZIV_GetDatabaseID("ShellWiz:GlazingCategory"), glazing = ZIV_GetDatabaseID("ShellWiz:GlazingType");
            const long dgtc = ZIV_GetDatabaseID("ShellWiz:DGTC_WindowFile"), gtc = ZIV_GetDatabaseID("ShellWiz:GTC_WindowFile");
            if (category > 0 && glazing > 0 && dgtc > 0 && gtc > 0) {
                const char* prompt = "- select Paneview/5 Report file -";
                ZIV_AddFileListDBIDEntry(category, 98, glazing, 98, s.windowFolder.c_str(), "*.txt", prompt);
                if (s.loadFileSymbolList) {
                    s.loadFileSymbolList(dgtc, 98, 98, s.windowFolder, "*.txt", prompt);
                    s.loadFileSymbolList(gtc, 98, 98, s.windowFolder, "*.txt", prompt);
                }
            }
            // A missing loadRuleset function counts as a failure. The status text and the wait
            // cursor are put back before the message box, since the break skips the lines that do
            // so after the set-up.
            if (!s.loadRuleset || !s.loadRuleset()) {
                if (s.status) s.status("");
                if (s.waitCursor) s.waitCursor(false);
                report("Error initializing DEER analysis ruleset.");
                break;
            }
        }
        if (s.status) s.status("");
        // Matches the waitCursor(true) at the top of the pass. The frame stacks its cursors, so
        // each true needs one false.
        if (s.waitCursor) s.waitCursor(false);
        // This and the following checks run on every pass, not just the first, because a single
        // analysis deletes all objects and the components may have to be created again.
        const int type = ZIV_GetDBComponentID("DEERProto");
        if (type <= 0) {
            report("Error loading DEER analysis Orlimo IDs.");
            break;
        }
        bool missing = false;
        // Each property that is read or written below is in kDeerProperties, so those calls can
        // rely on a valid ID. A newly used property belongs in that list too, and the array size
        // must match the number of names, or a null entry would reach Id.
        for (const char* p : kDeerProperties) missing = missing || Id(p) <= 0;
        const int project = ZIV_GetDBComponentID("Project");
        // The order of the conditions matters: objects are counted or created only once the type
        // IDs are known to be valid. One is created only where none exists, so existing inputs are
        // kept.
        if (missing || project <= 0 || (ZIV_GetNumObjects(project) == 0 && !ZIV_CreateObject(project, nullptr, 0, 0, 1, 1)) ||
            (ZIV_GetNumObjects(type) == 0 && !ZIV_CreateObject(type, nullptr, 0, 0, 1, 1))) {
            report("Error loading DEER analysis Orlimo IDs or creating DEERProto component.");
            break;
        }
        repeat = true;
        if (s.setWizardTextColors) s.setWizardTextColors();
        {
            const int value = debug.debugId;
            // Written before the rule list is evaluated, so that the rules can see the debug ID.
            // It is repeated on each pass because the object may be a new one.
            ZIV_SetBDData(Id("DebugID"), 0, &value, 0, -1, 7, 0, 1);
        }
        RuleProcEvalList("DEER_ProtoSelectionInput", 0, 0, -1, nullptr, nullptr);
        if (s.wizardActive) s.wizardActive(true);
        if (s.selectionDialog() == IDOK) {
            // The choices are read from the database, where the dialog stored them, and not from
            // the dialog itself.
            const bool batch = Int("BatchProcess") != 0;
            std::string prototype, protoError;
            bool go = true;
            // Only a single analysis has its prototype checked here. In a batch the name stays
            // empty, as the records are handled by the batch run.
            if (!batch) {
                Text("Prototype", prototype);
                // Two failures share this branch: an unreadable message property gives the general
                // text, and a non-empty one is shown as it stands. Only a message that was read
                // and is empty lets the analysis go on.
                if (!Text("ProtoErrMsg", protoError) || !protoError.empty()) {
                    report(protoError.empty() ? std::string("The prototype selection could not be read.") : protoError);
                    go = false;
                } else if (!util::FileExists(s.prototypeFolder + prototype)) {
                    // snprintf cuts an overlong path to fit the buffer, so a long folder name
                    // shortens the message and cannot overrun it.
                    char text[1200];
                    std::snprintf(text, sizeof text, "%s DEER Prototype file not found:\n   %s", s.title.c_str(),
                                  (s.prototypeFolder + prototype).c_str());
                    report(text);
                    go = false;
                }
            }
            // Stays null when a check failed or no factory was given. The pass then skips the
            // analysis and goes on to the closing question.
            CKelvoBaseClass* kelvo = go && s.makeEngineSupport ? s.makeEngineSupport() : nullptr;
            if (go && kelvo) {
                std::string setupError;
                // Replaces the language that makeEngineSupport may have set on the object.
                kelvo->PutLanguage(0);
                kelvo->InitializeWizardZoningStructs(setupError);
                const std::string engine = Cindrel_GetKelvoVersion() == 1 ? s.refrigerationEngineFolder : s.engineFolder;
                kelvo->SetKelvoPath(engine);
                if (!setupError.empty()) {
                    report("Error loading the following ruleset processing Orlimo ID(s):  " + setupError);
                    // Unlike a bad prototype, this cannot be cured by other inputs, so the loop
                    // ends without a question and the program closes.
                    repeat = false;
                } else {
                    std::string batchFile;
                    if (batch) {
                        Text("BatchProcessFile", batchFile);
                        batchFile = ResolveBatchFileName(batchFile, s.processingFolder);
                    }
                    // Decides both the output names and the message below, so that a batch file
                    // that was not found does not lend its name to the log.
                    const bool batchExists = batch && !batchFile.empty() && util::FileExists(batchFile);
                    DeerOutputFiles out = DeerOutputNames(batch, batchFile, batchExists, s.processingFolder);
                    kelvo->InitializeMeasureAnalysisDBIDs(0);
                    if (s.initLauncher) s.initLauncher();
                    int errors = 0;
                    // Stays false when no analysis was started, which keeps the error count and
                    // the results out of the closing question.
                    bool ran = false;
                    if (batch) {
                        if (batchFile.empty()) {
                            report("No batch processing file specified.");
                        } else if (!batchExists) {
                            report("Batch processing file not found:\n   " + batchFile);
                        } else {
                            if (s.status) s.status("Performing Batch DEER Measure Analysis...");
                            // The prototype batch needs its function and both report files, named
                            // and present. If one of these is missing, the engine support's own
                            // batch run is used.
                            const bool prototypeBatch = !s.csvReportDefinition.empty() && !s.csvReportWorkbook.empty() &&
                                                        util::FileExists(s.csvReportDefinition) &&
                                                        util::FileExists(s.csvReportWorkbook) && s.runPrototypeBatch;
                            if (prototypeBatch)
                                s.runPrototypeBatch(*kelvo, batchFile, s.prototypeFolder, s.engineFolder,
                                                    s.refrigerationEngineFolder, s.weatherFolder, s.ratesFolder,
                                                    s.processingFolder, out.log, out.results, out.hourly,
                                                    debug.storageOption, s.versionText, debug.debugFlag, errors,
                                                    s.csvReportDefinition, s.csvReportWorkbook);
                            else
                                kelvo->BatchProcessMeasureAnalysis(0, batchFile, s.prototypeFolder, s.engineFolder,
                                                                   s.refrigerationEngineFolder, s.weatherFolder,
                                                                   s.ratesFolder, s.processingFolder, out.log,
                                                                   out.results, out.hourly, debug.storageOption,
                                                                   s.versionText, debug.debugFlag, errors);
                            ran = true;
                        }
                    } else {
                        // Everything the analysis needs is copied into local variables first,
                        // because the objects holding it are deleted before the run.
                        std::string measure, weather, acronym, region, buildingType, vintage;
                        Text("Measure", measure);
                        Text("WeatherFile", weather);
                        Text("RunAcronym", acronym);
                        Text("Region", region);
                        Text("BldgType", buildingType);
                        Text("Vintage", vintage);
                        const int allowResize = Int("AllowHVACResize"), sizingRun = Int("SizingRunReqd");
                        const int sizesGiven = Int("HVACSizesSpecified"), resizeAll = Int("ResizeAllHVAC");
                        const int codeBaseline = Int("CodeBaselineFlag"), reportCode = Int("RptCodeBaseline");
                        const int simulate = Int("SimulateMeasure");
                        // An empty hourly name is passed on when hourly results were not asked
                        // for. A batch keeps the name.
                        if (Int("HourlyResults") == 0) out.hourly.clear();
                        // Stays 0 when the property is unknown. It must also be read before the
                        // deletion, as it lives in the Project component.
                        int kelvoVersion = 0;
                        const long versionId = ZIV_GetDatabaseID("Project:KelvoVersion");
                        if (versionId > 0) ZIV_SetDataInteger(versionId, &kelvoVersion, 0, -1, -1);
                        ZIV_DeleteAllObjects(-1, 1);
                        if (s.status) s.status("Performing DEER Measure Analysis...");
                        kelvo->PerformMeasureAnalysis(0, region, buildingType, vintage, allowResize, measure, prototype,
                                                      sizingRun, sizesGiven, resizeAll, codeBaseline, reportCode,
                                                      simulate, weather, acronym, s.prototypeFolder, kelvoVersion,
                                                      s.engineFolder, s.refrigerationEngineFolder, s.weatherFolder,
                                                      s.ratesFolder, s.processingFolder, out.log, out.results,
                                                      out.hourly, "", debug.storageOption, s.versionText, -1, -1, "",
                                                      debug.debugFlag, errors);
                        ran = true;
                    }
                    if (s.status) s.status("");
                    if (ran && errors > 0) {
                        char text[128];
                        std::snprintf(text, sizeof text, "%d Errors Encountered Performing DEER Measure Analysis.", errors);
                        report(text);
                    } else if (ran && !batch) {
                        std::string base, codeBase, measure, result, aboveCode;
                        Text("BaseChars", base);
                        Text("CodeBaseChars", codeBase);
                        Text("MeasureChars", measure);
                        // Element 1 of the two result messages is read here, the entry after the
                        // first.
                        Text("FinalResultMsg", result, 1);
                        Text("AbvCodeResultMsg", aboveCode, 1);
                        question = DeerClosingQuestion(base, codeBase, measure, result, aboveCode);
                    }
                }
            }
            // Reached after success, a set-up error and a batch that did not start alike, so the
            // object made in this pass is freed in the same pass.
            if (kelvo && s.freeEngineSupport) s.freeEngineSupport(kelvo);
        }
        question += "\n(choosing 'No' will exit " + s.title + ")";
        if (s.wizardActive) s.wizardActive(false);
        // No is the default button, so pressing Enter leaves the program. With repeat already
        // false no question is asked.
        if (repeat && !question.empty())
            repeat = s.box(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
    if (s.closeProgram) s.closeProgram();
    return true;
}

}  // namespace proto
