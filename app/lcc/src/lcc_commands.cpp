// The life-cycle cost commands of the main frame (see lcc/lcc_commands.h).
#include "lcc/lcc_commands.h"

#include <QApplication>

#include "document/zq2_doc.h"
#include "lcc/lcc_dialog.h"
#include "lcc/lcc_dialog_rules.h"
#include "lcc/measure_runs.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "results/results_index.h"
#include "results/results_tree_data.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

namespace lcc {

// Connects the main frame's life-cycle cost commands to the cost workbook. Registration binds two
// command ids to handlers; each handler wraps the active document in a host object and gives it to
// a visible dialog or to a hidden workbook. The measure wizard runs through one shared set of
// service callbacks, where an empty initialiser or dialog callback ends the command and other
// empty ones are skipped. The flag LCCDataChanged links the wizard to the refresh: it is cleared
// before the wizard opens and, if set afterwards, the cost files are rebuilt.
EemWizardServices& EemServices() {
    static EemWizardServices services;
    return services;
}

namespace {

// A string that is not found becomes an empty one, because building a std::string from a null
// pointer is undefined.
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

int Box(const std::string& text, unsigned flags) {
    return platform::MessageBox(text, shell::g_strEditionTitle, flags);
}

// A class without a positive type id counts as 0 and a negative object count is raised to 0, so
// callers can compare the result with 0 or 1 directly.
int Count(const char* cls) {
    const int type = ZIV_GetDBComponentID(cls);
    return type > 0 ? std::max(0, ZIV_GetNumObjects(type)) : 0;
}

// A false return means the value must not be relied on, so callers test the result first or put
// their own default back.
bool ReadInt(const char* property, int& value, int object = 0) {
    const long id = ZIV_GetDatabaseID(property);
    return id > 0 && ZIV_SetDataInteger(id, &value, 0, -1, object) != 0;
}

bool EnforceInterfaceMode() { return util::ReadINIInt("preferences", "EnforceInterfaceMode", 0) != 0; }

// The frame's modal run (the roads answer dialogs through it).
int RunModal(shell::CMainFrame& frame, QDialog& dialog) {
    if (frame.m_services.runModal) return frame.m_services.runModal(dialog);
    return dialog.exec();
}

// Tied to scope so that the cursor comes back on every way out, early returns included. Qt keeps
// override cursors on a stack, so each set needs exactly one restore.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The callbacks hold plain pointers to the frame and the document, so the host must not outlive
// either. The handlers here keep it as a local for the length of one command. Data is fetched when
// a callback runs, not when the host is made.
std::unique_ptr<ProgramLccHost> MakeProgramLccHost(shell::CMainFrame& frame, shell::CZq2Doc& document) {
    shell::CMainFrame* f = &frame;
    shell::CZq2Doc* doc = &document;
    ProgramLccParts parts;
    parts.documentPath = [doc] { return doc->PathName(); };
    parts.summary = [doc]() -> CKvRPSimulationResults& { return doc->m_parametricRuns.m_lccSummaryResults; };
    parts.setSummaryCurrent = [doc](int v) {
        doc->m_parametricRuns.LCCSummaryCurrent = v != 0;
        // In results mode the workbook compares the runs chosen there (at
        // most 11); elsewhere the caller names the runs it calculated.
        doc->m_parametricRuns.LCCSummaryRuns.clear();
        if (v != 0 && shell::g_nProgramMode == 1) doc->m_parametricRuns.LCCSummaryRuns = results::ChosenRunKeys(11);
    };
    parts.setModified = [f] { f->SetDocumentModified(true); };
    // The project's parametric runs, in their order.
    parts.parametricRuns = [doc] {
        std::vector<ParametricRunTitle> runs;
        const parametric::CParametricRunSet& set = doc->m_parametricRuns;
        for (int i = 0; i < set.NumRuns(); ++i)
            if (const parametric::CParametricRun* r = set.Run(i)) runs.push_back({r->ShortLabel, r->Name});
        return runs;
    };
    parts.comparedRuns = [] {
        std::vector<ComparedRun> runs;
        // Null entries are skipped, and a run without an owner is still listed, with an empty
        // index path.
        for (const results::CZqResultsEntry* e : results::SelectedResultRuns()) {
            if (!e) continue;
            runs.push_back({e->m_pOwner ? e->m_pOwner->m_sIndexPath : std::string(), e->m_sFileBaseName,
                            e->m_sRunName});
        }
        return runs;
    };
    parts.messageBox = [](const std::string& text) { Box(text, platform::MB_OK | platform::MB_ICONWARNING); };
    parts.runLog = [](const std::string&) {};
    return std::make_unique<ProgramLccHost>(std::move(parts));
}

void OnLifeCycleCosting(shell::CMainFrame& frame) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc) return;
    const bool resultsMode = shell::g_nProgramMode == 1;
    bool eemMode = false, parametricMode = false;
    if (!resultsMode) {
        int interfaceMode = -1;
        // A failed read counts as -1, which is neither 0 nor 1. With enforcement on, that rules
        // out both measure and parametric mode; with enforcement off, the value does not matter.
        if (!ReadInt("Project:InterfaceMode", interfaceMode)) interfaceMode = -1;
        const bool enforce = EnforceInterfaceMode();
        eemMode = (!enforce || interfaceMode == 0) && Count("Measure") > 0;
        auto host = MakeProgramLccHost(frame, *doc);
        parametricMode = (!enforce || interfaceMode == 1) && !host->ParametricRuns().empty();
        // Both modes can only hold when enforcement is off, since an enforced mode is either 0 or
        // 1. The answer clears one of them, so the dialog never gets both.
        if (eemMode && parametricMode) {
            const int answer = Box("Select 'Yes' to perform Parametric Runs, or\n'No' to perform EEM Runs.",
                                   platform::MB_YESNO | platform::MB_ICONQUESTION);
            if (answer == platform::IDYES) eemMode = false;
            else parametricMode = false;
        }
    }
    auto host = MakeProgramLccHost(frame, *doc);
    {
        // The inner block destroys the dialog, which works on the host by reference, before the
        // views are touched and before the host goes.
        CDlgLCCSpreadWindow dialog(*host, "Building Life-Cycle Costs", resultsMode, eemMode, parametricMode, false,
                                   false, &frame);
        RunModal(frame, dialog);
    }
    if (resultsMode) {
        QWidget* view = frame.m_pRememberedView ? frame.m_pRememberedView.data() : frame.GetMainView();
        if (view) {
            frame.SendToActiveView(util::WM_ZQ_SWITCHPROJECTRUN, 0, 0);
            frame.ReactivateMainView();
        }
    }
}

bool RefreshLCCFiles(shell::CMainFrame& frame) {
    frame.SetStatusText("Refreshing LCC files...");
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc) {
        Box("Error encountered storing LCC data. (#1)", platform::MB_OK);
        frame.SetStatusText("");
        return false;
    }
    // Declared ahead of the workbook so that it is destroyed after it; the workbook is built on a
    // reference to this host.
    auto host = MakeProgramLccHost(frame, *doc);
    bool ok = false;
    {
        // The hidden workbook: no window, no placement.
        CDlgLCCSpread workbook(*host, "caption", false, true, false, true, false);
        if (workbook.CreateSpreadsheets(false)) {
            workbook.PostLCCData();
            // Cleared after the post, so the summary ends up marked as not current whatever the
            // post did to the flag.
            doc->m_parametricRuns.LCCSummaryCurrent = false;
            ok = true;
        } else {
            Box("Error encountered storing LCC data. (#2)", platform::MB_OK);
        }
    }
    frame.SetStatusText("");
    return ok;
}

bool EEMRunWizardEnabled() {
    return shell::g_bEnableWizards != 0 && shell::g_nProgramMode == 0 && Count("Project") > 0 && Count("MainWiz") > 0;
}

void OnEEMRunWizard(shell::CMainFrame& frame) {
    // 1. The action button is enabled again on every way out.
    frame.EnableActionButton(1118, false);
    // A destructor does the enabling because the function has many early returns; a new return
    // added below is covered without further code.
    struct Reenable {
        shell::CMainFrame& f;
        ~Reenable() { f.EnableActionButton(1118, true); }
    } reenable{frame};
    // 2-3. The project's permissions.
    if (Count("Project") > 0) {
        int allow = 1, mode = 0;
        if (ReadInt("Project:AllowWizard", allow) && allow == 0) {
            Box(UI(10, 94) + UI(10, 95), platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
        // The mode is only looked at when enforcement is on, and only mode 1 turns the wizard
        // away; an unreadable mode lets it go on.
        if (EnforceInterfaceMode() && ReadInt("Project:InterfaceMode", mode) && mode == 1) {
            Box(UI(10, 96), platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
    }
    if (Count("Project") < 1 || Count("MainWiz") < 1) {
        Box(UI(10, 24), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // 4. The wizard machinery.
    EemWizardServices& s = EemServices();
    if (!s.initEEMWizard || !s.initEEMWizard()) return;
    // 5. The base-year range.
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (doc) {
        auto host = MakeProgramLccHost(frame, *doc);
        const int y = ReadFuelEscalationFileYear(*host, true);
        const long id = ZIV_GetDatabaseID("MainWiz:LCC_FiscalYear");
        // The year range is settled before the wizard dialog opens. A fiscal year already stored
        // can only be kept if it has a data status, so that is looked up here and passed along.
        SetFuelBaseYearRange(host->Database(), y, id > 0 && ZIV_GetBDDataStatus(id, 0, 0) != 0);
    }
    // 6. A first measure run.
    if (Count("Measure") < 1 && !CreateEEMRun()) return;
    // 7-11 need the measure wizard's dialog.
    if (!s.runWizardDialog) return;
    {
        WaitCursor wait;
        frame.SetStatusText(UI(46, 0).c_str());
        if (s.archiveEEMComponents) s.archiveEEMComponents();
        frame.SetStatusText("");
    }
    std::string message;
    if (s.validateEEMRuns && !s.validateEEMRuns(message)) Box(message, platform::MB_OK);
    // Reset just before the dialog, so that only changes made during this wizard run lead to a
    // refresh below.
    LCCDataChanged = false;
    s.runWizardDialog(frame);
    message.clear();
    if (s.validateEEMRuns && !s.validateEEMRuns(message)) Box(message, platform::MB_OK);
    {
        WaitCursor wait;
        frame.SetStatusText(UI(46, 1).c_str());
        if (s.restoreMeasureTypeSymbols) s.restoreMeasureTypeSymbols();
        if (s.uninstallEEMRun) s.uninstallEEMRun(true, false);
        if (LCCDataChanged) {
            OrlimoLccDatabase db;
            db.SetInt("MainWiz:HaveEEMLCCData", 0, 0, 1, 7);
            RefreshLCCFiles(frame);
        }
        frame.SetStatusText("");
    }
}

void RegisterLifeCycleCostCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    MeasureServices().title = shell::g_strEditionTitle;
    frame.RegisterCommandHandler(32979, [f] { OnLifeCycleCosting(*f); });
    frame.SetCommandUpdateRule(32979, [f] { return f->GetActiveDocument() != nullptr; });
    frame.RegisterCommandHandler(33051, [f] { OnEEMRunWizard(*f); });
    frame.SetCommandUpdateRule(33051, [] { return EEMRunWizardEnabled(); });
    // Save As under another name rewrites the measure runs' files.
    if (shell::CZq2Doc* doc = frame.GetActiveDocument()) {
        // A project whose flag cannot be read or is not positive has nothing to rewrite, and that
        // counts as success.
        doc->m_services.refreshLCCFiles = [f] {
            int have = 0;
            if (!ReadInt("MainWiz:HaveEEMLCCData", have) || have <= 0) return true;
            return RefreshLCCFiles(*f);
        };
    }
}

}  // namespace lcc
