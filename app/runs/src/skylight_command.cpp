// Tools > Perform Skylight Parametric Analysis (33098): the program's side of
// the skylight-to-roof-ratio series as far as this program holds it: the
// building's ratio from the reporting ruleset, the refusals, and the report
// access rule's lists.
#include "runs/run_driver.h"

#include "cindrel/cindrel.h"
#include "orlimo/orlimo.h"
#include "parametric/skylight_series.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"

#include <algorithm>
#include <string>

namespace runs {

namespace {

CKelvoBaseClass* ReportingBase() {
    shell::CZq2App* app = shell::GetZq2App();
    CKelvoBaseClass* base = app ? app->m_pReportKelvoBase : nullptr;
    return base && base->IsRulesetLoaded() ? base : nullptr;
}

std::string ReportingRulesetPath() {
    return util::ReadINIString("files", "ReportingRulesetFile", shell::g_strReportingRuleset.c_str(), true, -1);
}

// The lists the series' rules need.
const char* const kSkylightLists[] = {"rl_CalcBldgSRR", "rl_SRRInit", "rl_SRRSetupRun"};

bool HasSkylightLists(CKelvoBaseClass& base) {
    const std::vector<std::string> names = base.GetRuleListNames();
    for (const char* list : kSkylightLists)
        if (std::find(names.begin(), names.end(), list) == names.end()) return false;
    return true;
}

}  // namespace

bool SkylightAnalysisAvailable() { return shell::g_nProgramMode == 0 && ReportingBase() != nullptr; }

void UpdateSkylightReportAccess(shell::CMainFrame& frame) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc) return;
    auto props = parametric::MakeOrlimoSkylightProperties();
    RuleProcEvalList(parametric::SkylightReportAccess(*props, doc->PathName()) ? "SRRParamRuns_ReportAccess_Enable"
                                                                               : "SRRParamRuns_ReportAccess_Disable");
}

float CalcBuildingSkylightRatio(shell::CMainFrame& frame) {
    CKelvoBaseClass* base = ReportingBase();
    if (!base) return 0;
    std::string message;
    base->EvalRuleList("rl_CalcBldgSRR", 0, message);
    float pct = 0;
    const float fraction = base->GetRulesetVariableFloat(0, 0, "rvSRR_BldgSRRPct", &pct) ? pct * 0.01f : 0.0f;
    if (fraction > 0) {
        auto props = parametric::MakeOrlimoSkylightProperties();
        if (props->Exists("SRR_PR_BldgSRRFrac")) props->SetFloat("SRR_PR_BldgSRRFrac", 0, fraction);
        RuleProcEvalList("SRRParamRuns_SetupDialogLabels");
        UpdateSkylightReportAccess(frame);
    }
    return fraction;
}

void OnSkylightParametricAnalysis(shell::CMainFrame& frame) {
    if (!VetraDataValid()) return;
    CKelvoBaseClass* base = ReportingBase();
    if (!base) {
        platform::MessageBox("The skylight parametric analysis needs the reporting ruleset, which is not loaded "
                             "([files] ReportingRulesetFile):\n   " + ReportingRulesetPath(),
                             shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    if (!HasSkylightLists(*base)) {
        // Without the lists that scale the skylights and compute the ratio,
        // no building could be analysed: said plainly, not as a building
        // without skylights.
        platform::MessageBox("The reporting ruleset holds no skylight analysis rules (rl_CalcBldgSRR, rl_SRRInit, "
                             "rl_SRRSetupRun), so the skylight parametric analysis is not available:\n   " +
                                 ReportingRulesetPath(),
                             shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    if (CalcBuildingSkylightRatio(frame) <= 0) {
        platform::MessageBox("Skylights must be defined in the baseline building description in order to utilize this "
                             "feature.",
                             shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    platform::MessageBox("The skylight parametric runs' options dialog is not available in this program.",
                         shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void RegisterSkylightCommand(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(33098, [f] { OnSkylightParametricAnalysis(*f); });
    frame.SetCommandUpdateRule(33098, [] { return SkylightAnalysisAvailable(); });
}

}  // namespace runs
