// The main frame's tool and diagnostic commands.
#include "cindrel/reader.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "shell/app_context.h"
#include "shell/dlg_dbid_info.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "shell/versions.h"
#include "shell/zq2_app.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QThread>

#include <cstdio>

namespace shell {

namespace {

// Returned by reference, so each WriteInputDetails call hands the same 150 entries to the service.
// They start at zero.
std::vector<int>& WriteInputSelection() {
    static std::vector<int> selection(150, 0);  // the user's choices, kept between runs
    return selection;
}

std::string Lower(std::string s) {
    // The cast matters: where char is signed, bytes above 127 are negative, and std::tolower is
    // undefined for negative values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The length is tested first, as the subtraction would otherwise wrap around for a string shorter
// than the tail.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == Lower(tail);
}

// Qt stacks override cursors, so each one set must be taken off once. Doing that in the destructor
// covers every way out of a scope, early returns included.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Turns "Job/House.ZQ2" into "Job/House - ExpDump.txt". The result is empty for another extension
// or a path of 250 characters or more, and OnExpDebugFile then passes a null name.
std::string ExpDebugFileName(const std::string& projectPath) {
    if (!EndsWithNoCase(projectPath, ".zq2") || projectPath.size() >= 250) return {};
    return projectPath.substr(0, projectPath.size() - 4) + " - ExpDump.txt";
}

// Replaces the extension by ".csv", or appends it if there is none. "w/city.bin" gives
// "w/city.csv", while "a.b/city" gives "a.b/city.csv" because that dot belongs to the folder. An
// empty result tells the caller not to export.
std::string WeatherCsvPath(const std::string& weatherPath) {
    const size_t slash = weatherPath.find_last_of("/\\");
    const size_t dot = weatherPath.find_last_of('.');
    // Behind a slash, the dot must follow at least one character of the file name, so "w/.city"
    // counts as having no extension and becomes "w/.city.csv".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string csv = (hasExtension ? weatherPath.substr(0, dot) : weatherPath) + ".csv";
    // A weather file that is itself a CSV file would be overwritten by its own export.
    if (Lower(csv) == Lower(weatherPath)) return {};
    return csv;
}

void CMainFrame::ReevaluateAllDependencies(bool ask) {
    if (ask && Message(UIText(10, 260) + UIText(10, 261), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
                   platform::IDYES)
        return;
    // Created after the question, so the user does not answer it under a wait cursor.
    WaitCursor wait;
    SetStatusText(UIText(10, 265).c_str());
    m_services.reevaluateAll();
    SetStatusText(nullptr);
}

void CMainFrame::OnExpDependencyList() {
    WaitCursor wait;
    VetraExpDumpExpDepList();
}

// Each call flips the debug output, and the second flag follows the first. The name stays empty
// when switching off, without a document, or when ExpDebugFileName refuses the path; the flags are
// passed on in all cases.
void CMainFrame::OnExpDebugFile() {
    g_bExpDebugFile1 = g_bExpDebugFile1 ? 0 : 1;
    g_bExpDebugFile2 = g_bExpDebugFile1;
    std::string name;
    if (g_bExpDebugFile1 && m_document) name = ExpDebugFileName(m_document->PathName());
    m_expDebugFileName = name;
    m_services.setErrFileFlags(g_bExpDebugFile1, g_bExpDebugFile2, 1, name.empty() ? nullptr : name.c_str());
}

// A negative flag lets the view decide: it becomes 1 if the main tab view currently shows the
// building report page, otherwise 0. A flag of zero or more is passed on unchanged.
void CMainFrame::WriteInputDetails(int flag) {
    if (flag < 0) {
        flag = 0;
        QWidget* v = m_pMainView ? m_pMainView.data() : centralWidget();
        if (v && v->property("viewClass").toString() == "CViewMainTab")
            if (auto* tabs = v->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
                tabs && tabs->count() > 0 && tabs->currentWidget() &&
                tabs->currentWidget()->property("viewClass").toString() == "CViewBuildingReport")
                flag = 1;
    }
    const std::string path = m_document ? m_document->PathName() : std::string();
    if (path.empty() || !util::FileExists(path)) {
        Message(UIText(10, 123), platform::MB_OK);
        return;
    }
    // Cuts the four characters of an extension such as ".zq2", so "House.zq2" leaves "House"
    // before the text is added.
    const std::string base = (path.size() > 4 ? path.substr(0, path.size() - 4) : std::string()) + UIText(10, 124);
    if (m_services.debugWriteInput) m_services.debugWriteInput(base, WriteInputSelection(), m_bWriteInputFirstUse, flag);
    // The first run that gets this far passes true to the service, later ones pass false.
    m_bWriteInputFirstUse = false;
}

void CMainFrame::OnDuplicateProperties() {
    const std::string raw = util::ReadINIString("files", "OrlimoFile", "", false, -1);
    // An empty entry is kept empty rather than made absolute, so the check below still recognises
    // it as missing.
    const std::string name = raw.empty() ? raw : util::MakeAbsoluteToProgramFolder(raw);
    if (name.empty()) {
        Message("No Orlimo filename specified.", platform::MB_OK);
        return;
    }
    if (!EndsWithNoCase(name, ".bin")) {
        Message("Invalid Orlimo filename:\n   " + name, platform::MB_OK);
        return;
    }
    // The ".bin" check above guarantees the four characters cut here: "rules.bin" becomes "rules -
    // DupProps.txt".
    const std::string out = name.substr(0, name.size() - 4) + " - DupProps.txt";
    // Zero means no duplicates, a negative result a failed write, and a positive one that the list
    // was written.
    const int r = m_services.writeDuplicatePropertyNames(out);
    if (r == 0)
        Message("No duplicate Orlimo properties found.", platform::MB_OK);
    else if (r < 0)
        Message("Error writing duplicate Orlimo property information to file:\n   " + out, platform::MB_OK);
    else
        Message("Duplicate Orlimo property information successfully written to file:\n   " + out, platform::MB_OK);
}

void CMainFrame::OnViewSimulationOutput() {
    // The report viewer is the program "tabulo" beside this one.
    const std::string viewer = util::GetProgramFolder() + "tabulo";
    if (!util::FileExists(viewer)) {
        Message("Tabulo Application not found:\n   " + viewer, platform::MB_OK);
        return;
    }
    if (m_services.openSimulationFiles) m_services.openSimulationFiles();
}

// The suffix goes behind the whole path, extension included: "House.zq2" with ".txt" gives
// "House.zq2.txt". A null suffix counts as empty.
void CMainFrame::WriteDatabaseDetails(const char* suffix) {
    if (!m_document) {
        Message("Invalid document pointer.", platform::MB_OK);
        return;
    }
    const std::string path = m_document->PathName();
    if (path.empty() || !util::FileExists(path)) {
        Message("Project file not found:\n   " + path, platform::MB_OK);
        return;
    }
    WaitCursor wait;
    const std::string out = path + (suffix ? suffix : "");
    // Comes before the write, so that the stored version can be part of the written file.
    StoreProgramVersion();
    ZIV_WriteProjectFile(out.c_str(), 0);
}

void CMainFrame::OnDBIDInfo() {
    CDlgDBIDInfo dialog(this);
    m_services.runModal(dialog);
}

// Each condition is checked and reported before the engine is called, and an existing CSV file is
// replaced only after a Yes.
void CMainFrame::ExportWeatherToCSV() {
    if (!m_services.engineSupportExists()) {
        Message("Error retrieving CKelvoBaseClass.", platform::MB_OK);
        return;
    }
    const std::string folder = util::ReadINIString("paths", "WeatherPath", "Weather\\", true, -1);
    std::string file;
    const int id = OrlimoPropertyID("Project", "WeatherFile");
    // Like ZIV_SetDataInteger above, this call is used to fetch: it fills file from the project.
    if (id <= 0 || !ZIV_SetDataString(id, file)) {
        Message("Error retrieving 'WeatherFile' from Project data.", platform::MB_OK);
        return;
    }
    // The parts are joined as they stand, so the folder has to end with a separator, as the
    // default does.
    const std::string weather = folder + file;
    if (file.empty() || !util::FileExists(weather)) {
        Message("Weather file not found.", platform::MB_OK);
        return;
    }
    const std::string csv = WeatherCsvPath(weather);
    if (csv.empty()) {
        Message("The weather file is a CSV file itself and would be overwritten:\n   " + weather, platform::MB_OK);
        return;
    }
    if (util::FileExists(csv)) {
        char buf[1200];
        std::snprintf(buf, sizeof buf, "OK to overwrite file:\n   %s", csv.c_str());
        if (Message(buf, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) return;
    }
    std::string engine =
        util::ReadINIString("paths", "KelvoPath", g_strKelvoFolder[g_nEditionVariant == 1 ? 1 : 0].c_str(), true, -1);
    // The service gets the engine folder with a closing separator, whichever way the INI entry was
    // written: "D:\Kelvo" becomes "D:\Kelvo\".
    if (engine.empty() || (engine.back() != '\\' && engine.back() != '/')) engine += '\\';
    WaitCursor wait;
    m_services.weatherDataToCSV(engine, weather, csv);
}

void CMainFrame::OnRangeCheck() {
    WaitCursor wait;
    ZIV_PerformErrorCheck(1);
}

void CMainFrame::OnEliminateLikes() {
    WaitCursor wait;
    m_services.eliminateAllVetraLikes();
}

// Needs an active component of type 48, the number also given to testSpeed. Mode 0 is worded as
// the Cindrel test, any other mode as the KelvoVetra test.
void CMainFrame::OnSpeedTest(int mode) {
    const int reference = m_services.activeVetraReference(48);
    if (reference <= 0) {
        Message(mode == 0 ? "At least one HVAC System component must exist before testing Cindrel speed."
                          : "At least one HVAC System component must exist before testing KelvoVetra speed.",
                platform::MB_OK);
        return;
    }
    QElapsedTimer clock;
    // Giving up the time slice just before measuring makes an interruption inside the measured
    // stretch less likely.
    QThread::yieldCurrentThread();
    clock.start();
    const qint64 cost = clock.nsecsElapsed();  // one read of the counter
    QThread::yieldCurrentThread();
    clock.restart();
    const int result = m_services.testSpeed(48, reference, mode);
    const qint64 elapsed = clock.nsecsElapsed();
    // The cost of reading the clock is taken off: 2,500,000,300 ns less 300 ns shows as 2.50
    // seconds. The lower bound of 0 covers a test shorter than that cost.
    const double seconds = static_cast<double>(std::max<qint64>(0, elapsed - cost)) / 1e9;
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  mode == 0 ? "%.2f seconds elapsed performing Cindrel speed test - return %ld."
                            : "%.2f seconds elapsed performing KelvoVetra speed test - return %ld.",
                  seconds, static_cast<long>(result));
    if (mode == 0)
        platform::MessageBox(buf, "", platform::MB_OK);
    else
        Message(buf, platform::MB_OK);
}

// Any command other than ID_HOMEPAGE opens the edition's site. An empty address or a failed
// opening is answered with a beep.
void CMainFrame::OnWebLink(int command) {
    const std::string& address = command == ID_HOMEPAGE ? g_strProductHomePage : g_strEditionWebSite;
    if (address.empty() || !m_services.openDocument(address)) m_services.beep();
}

// Ends without a message if the document, the project file or the definition file is missing. The
// report's base name is the project path without its extension, so "House.zq2" gives "House".
void CMainFrame::OnOrlimoCSVSummary() {
    const std::string definition =
        util::ReadINIString("files", "OrlimoCSVRptDefFile", "DEER\\Ruleset\\DEER OrlimoRptDef.csv", true, -1);
    if (!m_document) return;
    const std::string path = m_document->PathName();
    if (path.empty() || !util::FileExists(path)) return;
    const size_t dot = path.find_last_of('.');
    const std::string base = dot == std::string::npos ? path : path.substr(0, dot);
    if (definition.empty() || !util::FileExists(definition)) return;
    std::string error;
    m_services.generateOrlimoCSVReport(definition, base, error);
}

}  // namespace shell
