// The compliance reports of the program (see compliance/compliance_reports.h).
#include "compliance/compliance_reports.h"

#include <QApplication>

#include <cctype>

#include "compliance_common.h"
#include "document/file_dialog.h"
#include "document/zq2_doc.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/versions.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/zq_messages.h"

namespace compliance {

namespace {

using detail::Engine;

// The lengths must match before the letters are compared without regard to case, so "ecw" equals
// "ECW" but "ECW2" does not. The casts keep std::tolower defined for bytes above 127.
bool Is(const std::string& setting, const char* word) {
    const std::string w(word);
    if (setting.size() != w.size()) return false;
    for (size_t i = 0; i < w.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(setting[i])) != std::tolower(static_cast<unsigned char>(w[i])))
            return false;
    return true;
}

// An empty result stands for no active document, and the callers below test for it before they
// build a name or ask for a file.
std::string ActivePath(shell::CMainFrame& frame) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    return doc ? doc->PathName() : std::string();
}

// The engine keeps its earlier version text when FormatProgramVersion fails; the project path is
// set either way.
void PrepareEngine(CKelvoBaseClass& base, const std::string& project) {
    base.SetCurrentProjectPath(project);
    std::string version;
    if (shell::FormatProgramVersion(version, true, false)) base.SetReportProgramVersion(version);
}

// Both writers return false and leave the error text alone when there is no engine, so the user
// then sees a bare "Failed." without a cause.
ReportWriters DefaultWriters() {
    ReportWriters w;
    w.builtIn = [](const std::string& file, int kind, std::string& error) {
        CKelvoBaseClass* base = Engine();
        if (!base) return false;
        const bool ok = base->WriteComplianceReport(file, kind) != 0;
        if (!ok) error = base->GetLastReportError();
        return ok;
    };
    // This writer prepares the engine itself, while the built-in one relies on its caller to have
    // done so. Success comes back through the pointer, so ok starts at 0.
    w.definition = [](const std::string& definition, const std::string& project, std::string& error) {
        CKelvoBaseClass* base = Engine();
        if (!base) return false;
        int ok = 0;
        PrepareEngine(*base, project);
        base->LoadAndGeneratePDFFile(definition, project, &ok);
        if (!ok) error = base->GetLastReportError();
        return ok != 0;
    };
    return w;
}

// "Failed." with the cause on a line of its own (the cause names the file).
std::string Failed(const std::string& error) { return "Failed." + (error.empty() ? std::string() : "\n\n" + error); }

}  // namespace

// The writers are handed out by reference, so an assignment through it replaces what both report
// commands call until ResetComplianceReportWriters puts the defaults back.
ReportWriters& ComplianceReportWriters() {
    static ReportWriters writers = DefaultWriters();
    return writers;
}

void ResetComplianceReportWriters() { ComplianceReportWriters() = DefaultWriters(); }

// An empty name means that no project path is known. The ruleset is asked for with useDefault
// false, so working out a name never changes the project's choice; without a ruleset the name is
// built from an empty ruleset string.
std::string GetComplianceReportFileName(shell::CMainFrame& frame, int incentive, bool noSuffix) {
    const std::string path = ActivePath(frame);
    if (path.empty()) return std::string();
    std::string ruleset;
    if (!GetComplianceRulesetFile(ruleset, false)) ruleset.clear();
    return CKelvoBaseClass::ComplianceReportFileName(path, incentive, noSuffix, shell::g_strPDFDefinition, ruleset);
}

// The PDF definition setting picks the route. If it names a definition file, that file and the
// project path go to the definition writer. Otherwise it is turned into a report kind, together
// with the code version and the incentive state, and the built-in writer gets the computed file
// name.
void OnWriteComplianceReport(shell::CMainFrame& frame) {
    std::string text = "Compliance Report Creation ";
    const std::string& setting = shell::g_strPDFDefinition;
    const bool incentive = Is(setting, "ECW");
    bool ok = false;
    std::string error;
    if (CKelvoBaseClass::IsReportDefinitionFile(setting)) {
        ok = ComplianceReportWriters().definition(setting, ActivePath(frame), error);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const std::string name = GetComplianceReportFileName(frame, incentive ? 1 : 0, false);
        const int kind = CKelvoBaseClass::ComplianceReportKind(setting, CodeVersion(), IncentiveRulesetActive());
        // This has to come before the built-in writer runs, because that writer sets neither the
        // project path nor the program version.
        if (CKelvoBaseClass* base = Engine()) PrepareEngine(*base, ActivePath(frame));
        if (name.empty()) error = "No project is open.";
        else ok = ComplianceReportWriters().builtIn(name, kind, error);
        // The cursor is restored before the message box opens, so the user does not answer the
        // question under a wait cursor.
        QApplication::restoreOverrideCursor();
    }
    if (ok) {
        text += "Successful.\n\nWould you like to view the report now?";
        // On Yes the view request carries the same 1 or 0 incentive flag that went into the file
        // name, so that the viewer can look for the report just written.
        if (platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
            platform::IDYES)
            util::PostZqMessage(&frame, util::WM_ZQ_VIEWCOMPLIANCEREPORT, incentive ? 1 : 0, 0);
    } else {
        platform::MessageBox(text + Failed(error), shell::g_strEditionTitle, platform::MB_OK);
    }
}

// Without a project no file dialog appears. That case and a cancelled dialog both leave the error
// empty, so the message reads "PDF Report Creation Failed." with no cause below it.
void OnWritePDFReport(shell::CMainFrame& frame) {
    std::string text = "PDF Report Creation ";
    const std::string project = ActivePath(frame);
    bool ok = false;
    std::string error;
    if (!project.empty()) {
        shell::FileDialogRequest request;
        request.open = false;
        request.owner = &frame;
        request.title = "Select PDF Report Definition File";
        request.filters = {{"PDF Report Definition Files (*.txt)", "*.txt"}};
        request.startFolder = util::GetProgramFolder();
        request.fileMustExist = true;  // the path must exist
        std::string chosen;
        if (shell::RunFileDialog(request, chosen) && !chosen.empty())
            ok = ComplianceReportWriters().definition(chosen, project, error);
    }
    platform::MessageBox(text + (ok ? std::string("Successful.") : Failed(error)), shell::g_strEditionTitle,
                         platform::MB_OK);
}

void RegisterComplianceReportCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(32896, [f] { OnWriteComplianceReport(*f); });
    // This rule asks for more than ComplianceCommandsEnabled does: the EnablePartialCompAnalysis
    // preference must be nonzero too, with the program's global as the value when the preference
    // is not set.
    frame.SetCommandUpdateRule(32896, [] {
        return shell::g_nProgramMode == 0 && RulesetActive() && shell::g_bEnableComplianceAnalysis != 0 &&
               util::ReadINIInt("preferences", "EnablePartialCompAnalysis", shell::g_bEnablePartialCompAnalysis) != 0;
    });
    frame.RegisterCommandHandler(33093, [f] { OnWritePDFReport(*f); });
    // The frame's variant number becomes the noSuffix flag: 0 keeps the suffix and any other value
    // drops it.
    frame.m_complianceReportFileName = [f](int kind, int variant) {
        return GetComplianceReportFileName(*f, kind, variant != 0);
    };
}

}  // namespace compliance
