// Compliance analyses as a user meets them: the office opened with the
// Ecowend incentive ruleset chosen, Tools > Perform Ecowend Analysis runs the
// code pass and the incentive pass (eight runs through the real launcher and
// engine); the completion dialog and the incentive report show the amounts,
// which are worked out here by hand from the incentive runs' PS-E pages read
// as text. And the developer menu's ruleset tools with a ruleset's range
// check refusing a typed value; a ruleset chosen on the project's dialog.
#include "road_driver.h"

#include "screens/bound_controls.h"
#include "views/tree_view_project.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "compliance/compliance_rulesets.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "parametric/parametric_run.h"
#include "platform/msgbox.h"
#include "pondwick/orb_dialog.h"
#include "results/results_index.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/nav_bar.h"
#include "shell/zq2_app.h"
#include "tesmar/sim_results.h"
#include "util/ini_settings.h"
#include "util/zq_messages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <algorithm>
#include <cctype>

namespace road {
namespace {

std::string Text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
    return out;
}

// The dollar amount after a label in the report's text ("label  $ 12.34").
double Dollars(const std::string& text, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(label + " +\\$ ([0-9.]+)"))) return -1;
    return std::atof(m[1].str().c_str());
}

class ComplianceRoad : public ProgramRoad {
protected:
    views::CTreeViewProject* Tree() const {
        return qobject_cast<views::CTreeViewProject*>(Frame()->ProjectTreeView());
    }
    // The space's properties dialog from the tree's menu ("Properties...").
    void OpenSpaceProperties(const std::string& space) {
        QTest::mouseClick(Frame()->ModuleButton(1), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([this] { return Tree()->CurrentModule() == 1 && Tree()->IsBuilt(); }));
        Settle();
        OpenTreeItemProperties(space);
    }
    // The dialog's visible edit of the DBID, its tabs clicked in turn until
    // one shows it.
    static screens::CZqCtrlEdit* FindEdit(QDialog& d, int dbid) {
        auto visible = [&]() -> screens::CZqCtrlEdit* {
            for (screens::CZqCtrlEdit* e : d.findChildren<screens::CZqCtrlEdit*>())
                if (e->Bound().dbid == dbid && e->isVisible()) return e;
            return nullptr;
        };
        if (screens::CZqCtrlEdit* e = visible()) return e;
        for (QTabBar* bar : d.findChildren<QTabBar*>())
            for (int t = 0; t < bar->count(); ++t) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(t).center());
                QApplication::processEvents();
                if (screens::CZqCtrlEdit* e = visible()) return e;
            }
        return nullptr;
    }
    // The office opened, its weather year in the build's folder, the
    // ruleset entry of that label chosen as the project's compliance
    // ruleset, the inputs a compliance-only analysis needs given.
    void OfficeWithTheRuleset(const char* label) {
        UserSetting("preferences", "EnablePartialCompAnalysis", "0");
        UserSetting("preferences", "DeleteT24SizingRuns", "0");
        StartWithTheExampleOffice();
        util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
        ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "WeatherFile"), 3, "Chicago_IL_TMY3.bin", 0, -1, 7),
                  0);
        office_ = App().m_document->PathName();
        folder_ = fs::path(office_).parent_path();
        const int entry = compliance::FindComplianceRulesetEntry(label, true) + 1;
        ASSERT_GT(entry, 0) << label;
        const long rules = ZIV_GetDatabaseID("Project:ComplianceRules", 0);
        ASSERT_EQ(ZIV_SetBDData(rules, orlimo::kInteger, &entry), 0);
        util::SendZqMessage(Frame(), util::WM_ZQ_DATAMODIFIED, 2, rules);
        Settle();
        ASSERT_TRUE(compliance::RulesetActive());
        ASSERT_NO_FATAL_FAILURE(GiveComplianceOnlyInputs());
        Frame()->SetDocumentModified(true);
    }
    // Tools > Perform Ecowend Analysis over the project's runs: the run
    // selection (its caption kept, the selection's own script, Simulate),
    // the save asked for, the dialogs the runs show (scripted by `during`),
    // the completion dialog's texts, Close.
    void AnalyseTheRuns(const std::function<void(QDialog&)>& select, const std::function<void()>& during,
                        std::string& caption, std::string& summary) {
        OnDialog("CDlgRunSim", [select, &caption](QDialog& d) {
            caption = d.windowTitle().toStdString();
            if (select) select(d);
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        ExpectBox("before going on?", platform::IDOK);
        if (during) during();
        OnDialog("CDlgSimComplete", [&summary](QDialog& d) {
            for (QLabel* l : d.findChildren<QLabel*>()) summary += l->text().toStdString() + "\n";
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
        });
        ChooseMenu("Tools", "Perform Ecowend Analysis");
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 200000));
        Settle(200);
    }
    // A run's incentive pass (files "<run>ECW Proposed" and "<run>ECW
    // Standard"): every space of its proposed input at the run's lighting
    // power and of its baseline at the programme's 1.3 W/ft2; the amounts
    // of its report by hand from the two runs' PS-E pages: $0.10 a kWh and
    // $1.00 a therm saved, a fifth of the owner's total for the team.
    static void ExpectTheIncentivePassOfTheRun(const std::string& run, const std::string& power,
                                               const fs::path& report) {
        const std::regex lighting("LIGHTING-W/AREA += +\\(? *([0-9.]+)");
        for (const auto& [name, value] :
             std::vector<std::pair<std::string, std::string>>{{"ECW Proposed", power}, {"ECW Standard", "1.3"}}) {
            const std::string input = Text(run + name + ".inp");
            int spaces = 0;
            for (auto it = std::sregex_iterator(input.begin(), input.end(), lighting); it != std::sregex_iterator();
                 ++it, ++spaces)
                EXPECT_EQ((*it)[1].str(), value) << name;
            EXPECT_GT(spaces, 0) << name;
        }
        const std::string proposed = Text(run + "ECW Proposed.SIM"), baseline = Text(run + "ECW Standard.SIM");
        const double kwh = YearTotal(baseline, true) - YearTotal(proposed, true);
        const double therms = 10 * (YearTotal(baseline, false) - YearTotal(proposed, false));
        ASSERT_GT(kwh, 0);
        const double owner = 0.10 * kwh + std::max(therms, 0.0);
        ASSERT_TRUE(fs::exists(report)) << report;
        const std::string pdf = Output("pdftotext -layout '" + report.string() + "' -");
        EXPECT_NEAR(Dollars(pdf, "Owner incentive, electricity"), 0.10 * kwh, 0.06) << pdf;
        EXPECT_NEAR(Dollars(pdf, "Owner incentive, total"), owner, 0.11) << pdf;
        EXPECT_NEAR(Dollars(pdf, "Design team incentive, total"), 0.2 * owner, 0.03) << pdf;
    }
    // An incentive series of one run (the base design left out): its
    // results. " - ECW - Parms.csv": the run's four rows, each naming its
    // analysis run's files; the incentive pass's proposed building's
    // electricity is that of its PS-E page. The ".prr": the base design's
    // two buildings in columns 0 and 1, the run in column 2 with the
    // amounts worked from the PS-E pages.
    static void ExpectTheSeriesResults(const std::string& run, const std::string& project,
                                       const std::string& description) {
        const std::string proposed = Text(run + "ECW Proposed.SIM"), baseline = Text(run + "ECW Standard.SIM");
        const double kwh = YearTotal(baseline, true) - YearTotal(proposed, true);
        const double owner = 0.10 * kwh + std::max(10 * (YearTotal(baseline, false) - YearTotal(proposed, false)), 0.0);
        EXPECT_FALSE(fs::exists(fs::path(project).replace_extension("").string() + " - Parms.csv"));
        const std::string csv = Text(fs::path(project).replace_extension("").string() + " - ECW - Parms.csv");
        std::vector<std::vector<std::string>> rows;
        {
            std::istringstream in(csv);
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                std::vector<std::string> fields;
                std::istringstream f(line);
                std::string field;
                while (std::getline(f, field, ',')) fields.push_back(field);
                rows.push_back(fields);
            }
        }
        ASSERT_EQ(rows.size(), 9u) << csv;
        const std::vector<std::string> kinds = {"Ref T24 T24 Standard", "Alt T24 T24 Proposed", "Ref ECW ECW Standard",
                                                "Alt ECW ECW Proposed"};
        for (size_t k = 0; k < 4; ++k) {
            const std::vector<std::string>& r = rows[5 + k];
            ASSERT_GT(r.size(), 24u) << csv;
            const std::string file = fs::path(run).filename().string();
            EXPECT_EQ(r[0] + " " + r[1] + " " + r[8].substr(std::min(r[8].size(), file.size())), kinds[k]);
            EXPECT_EQ(r[2] + r[3] + r[4] + r[5] + r[6], "110$0$0");
            EXPECT_EQ(r[9], description);
        }
        const double elec = YearTotal(proposed, true);
        EXPECT_NEAR(std::atof(rows[8][23].c_str()), elec, std::max(1.0, elec * 0.0005)) << csv;
        CKvRPSimulationResults prr;
        ASSERT_NE(prr.ReadRulesetVariables(fs::path(project).replace_extension(".prr").string()), 0);
        auto text = [&prr](const char* entry, int column) {
            const CKvRPSimResult* r = prr.GetRulesetVariableData("ParametricRunData", entry);
            return r ? r->GetString(column) : std::string("(none)");
        };
        auto amount = [&text](const char* entry) {
            std::string digits;
            for (char c : text(entry, 2))
                if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
            return digits.empty() ? -1.0 : std::atof(digits.c_str());
        };
        EXPECT_EQ(text("ParamRunName", 0), "Base Design (Min T24)");
        EXPECT_EQ(text("ParamRunName", 1), "Base Design (Proposed)");
        EXPECT_EQ(text("ParamRunName", 2), description);
        EXPECT_EQ(text("TotalIncentiveCumSavings", 1), "--");  // the base design was not analysed
        EXPECT_NEAR(amount("OwnElecIncenSubtotCumSavings"), 0.10 * kwh, 0.6);
        EXPECT_NEAR(amount("OwnTotalIncentiveCumSavings"), owner, 0.6);
        EXPECT_NEAR(amount("TotalIncentiveCumSavings"), 1.2 * owner, 0.6);
        EXPECT_EQ(text("TotalIncentive", 2), "--");
        // The life-cycle costs of the series in the incentive mode: the run's
        // proposed building's workbook file and its total in the results.
        EXPECT_TRUE(fs::exists(run + "ECW Proposed Building.lcr")) << run;
        EXPECT_EQ(text("TotalLCC", 2).substr(0, 2), "$ ") << text("TotalLCC", 2);
        const CKvRPSimResult* site = prr.GetRulesetVariableData("ParametricRunData", "AnnSiteElecKWH");
        ASSERT_NE(site, nullptr);
        EXPECT_NEAR(site->GetFloat(2), elec, std::max(1.0, elec * 0.0005));
        const CKvRPSimResult* reference = prr.GetRulesetVariableData("ParametricRunData", "ECWRef_AnnSiteElecKWH");
        ASSERT_NE(reference, nullptr);
        EXPECT_NEAR(reference->GetFloat(2), YearTotal(baseline, true), std::max(1.0, elec * 0.0005));
    }
    std::string office_;
    fs::path folder_;
};

TEST_F(ComplianceRoad, EcowendAnalysisOfTheOfficePaysForItsSavings) {
    UserSetting("preferences", "ComplianceEvalTimeCSVOutput", "1");
    ASSERT_NO_FATAL_FAILURE(OfficeWithTheRuleset("Ecowend"));
    ASSERT_TRUE(compliance::IncentiveRulesetActive());
    // The user's own report definition (the code pass writes through it).
    const std::string definition = Bin() + "/Compliance/DemoCode Report.txt";
    shell::g_strPDFDefinition = definition;
    Frame()->UpdateCommandUi();
    ASSERT_TRUE(Frame()->Action(33037)->isEnabled());

    OnDialog("CSolvaneDlg", [](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "&Continue") QTest::mouseClick(b, Qt::LeftButton);
    });
    ExpectBox("before going on?", platform::IDOK);
    std::string lines;
    OnDialog("CDlgComplianceResult", [this, &lines](QDialog& d) {
        lines = static_cast<QPlainTextEdit*>(Child(&d, "1130"))->toPlainText().toStdString();
        Grab(&d, "ecowend-completed");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Perform Ecowend Analysis");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 150000));
    Settle(200);

    // The code pass's runs and the incentive pass's beside them, all
    // registered in the project's results index.
    for (const char* n : {"T24 Proposed DD", "T24 Proposed", "T24 Standard DD", "T24 Standard", "ECW Proposed DD",
                          "ECW Proposed", "ECW Standard DD", "ECW Standard"})
        EXPECT_TRUE(fs::exists(folder_ / (std::string("office - ") + n + ".SIM"))) << n;
    EXPECT_EQ(results::CountProjectResultsRuns(office_, "office"), 8) << Text(results::ResultsIndexPath(office_));
    // The incentive pass's baseline: 1.3 W/ft2 (LV-B is not printed; the
    // run's input shows it), the code pass's standard 0.8.
    const std::regex lighting("\n   LIGHTING-W/AREA +=  *\\( ([0-9.]+) \\)");
    std::smatch m;
    const std::string ecw = Text(folder_ / "office - ECW Standard.inp");
    ASSERT_TRUE(std::regex_search(ecw, m, lighting));
    EXPECT_EQ(m[1].str(), "1.3");
    const std::string t24 = Text(folder_ / "office - T24 Standard.inp");
    ASSERT_TRUE(std::regex_search(t24, m, lighting));
    EXPECT_EQ(m[1].str(), "0.8");

    // The amounts by hand: $0.10 a kWh and $1.00 a therm the design saves
    // against the baseline, a fifth of the owner's total for the team.
    const std::string proposed = Text(folder_ / "office - ECW Proposed.SIM");
    const std::string baseline = Text(folder_ / "office - ECW Standard.SIM");
    const double kwh = YearTotal(baseline, true) - YearTotal(proposed, true);
    const double therms = 10 * (YearTotal(baseline, false) - YearTotal(proposed, false));
    ASSERT_GT(kwh, 0);
    ASSERT_GT(therms, 0);
    const double owner = 0.10 * kwh + therms;
    // The completion dialog's fifth line; kWh printed whole and MBtu to
    // 0.01 leave 10 cents either way.
    ASSERT_TRUE(std::regex_search(lines, m, std::regex("Owner incentive: \\$([0-9.]+)"))) << lines;
    EXPECT_NEAR(std::atof(m[1].str().c_str()), owner, 0.11) << lines;
    EXPECT_NE(lines.find("Proposed: "), std::string::npos) << lines;

    // The incentive report beside the project, and the code pass's report
    // through the user's definition.
    const fs::path report = folder_ / "office ECW Rpt.pdf";
    ASSERT_TRUE(fs::exists(report));
    EXPECT_TRUE(fs::exists(folder_ / "Demonstration Code Summary.pdf"));
    const std::string text = Output("pdftotext -layout '" + report.string() + "' -");
    EXPECT_NE(text.find("Compliance Report - Incentive Program"), std::string::npos) << text;
    EXPECT_EQ(text.find("calculated no incentive amounts"), std::string::npos) << text;
    EXPECT_NEAR(Dollars(text, "Owner incentive, electricity"), 0.10 * kwh, 0.06) << text;
    EXPECT_NEAR(Dollars(text, "Owner incentive, gas"), therms, 0.06) << text;
    EXPECT_NEAR(Dollars(text, "Owner incentive, total"), owner, 0.11) << text;
    EXPECT_NEAR(Dollars(text, "Design team incentive, total"), 0.2 * owner, 0.03) << text;

    // The run option of the preferences: the rule lists' times of the last
    // pass, the incentive amounts' list among them.
    EXPECT_NE(Text(folder_ / "office - Rule Times.csv").find("23,\"FinalCompliance\","), std::string::npos);
    // The user's report definition is back; the project re-opened as saved.
    EXPECT_EQ(shell::g_strPDFDefinition, definition);
    cindrel::Model* model = cindrel::CurrentModel();
    const int space = model->CommandIndex("SPACE");
    EXPECT_FLOAT_EQ(model->Get(model->NameToReference("Core"), model->KeywordIndex(space, "LIGHTING-W/AREA"), 0).number,
                    1.0f);
    Frame()->UpdateCommandUi();
    EXPECT_TRUE(Frame()->Action(33037)->isEnabled());
}

// The developer menu (edition 1) with the demonstration code chosen: Tools
// > Evaluate Compliance Rulelist evaluates a chosen list, Tools > Install
// Compliance Ruleset Defaults gives a space without its compliance area the
// ruleset's; and a space's lighting typed above what the ruleset's range
// check accepts is refused with the check's message, the value kept.
TEST_F(ComplianceRoad, DeveloperMenuRulesetToolsAndARangeCheck) {
    OnDialog("CDlgStartLoad", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1007")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    AnswerFile(Source() + "/examples/office.inp");
    OnDialog("CDlgVetraToProject", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ASSERT_TRUE(Start({"--edition", "1"}));
    ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }));
    Settle();
    const int entry = compliance::FindComplianceRulesetEntry("Demonstration Code 2026", true) + 1;
    ASSERT_GT(entry, 0);
    const long rules = ZIV_GetDatabaseID("Project:ComplianceRules", 0);
    ASSERT_EQ(ZIV_SetBDData(rules, orlimo::kInteger, &entry), 0);
    util::SendZqMessage(Frame(), util::WM_ZQ_DATAMODIFIED, 2, rules);
    Settle();
    ASSERT_TRUE(compliance::RulesetActive());

    // Tools > Evaluate Compliance Rulelist: "Space Areas" evaluated.
    bool listed = false;
    OnDialog("CDlgEvaluateRulelist", [&](QDialog& d) {
        auto* names = static_cast<QListWidget*>(Child(&d, "1071"));
        const auto found = names->findItems("Space Areas", Qt::MatchExactly);
        listed = found.size() == 1;
        if (!listed) return d.reject();
        names->setCurrentItem(found.front());
        ExpectBox("Rulelist Evaluated Successfully.", platform::IDOK);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1072")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Evaluate Compliance Rulelist");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_TRUE(listed);
    // Tools > Install Compliance Ruleset Defaults: East's area from its box.
    cindrel::Model* model = cindrel::CurrentModel();
    const int space = model->CommandIndex("SPACE");
    const int area = model->KeywordIndex(space, "C-AREA");
    model->SetNumber(model->NameToReference("East"), area, 0, 0.0f, 1);
    ChooseMenu("Tools", "Install Compliance Ruleset Defaults");
    Settle();
    EXPECT_FLOAT_EQ(model->Get(model->NameToReference("East"), area, 0).number, 450.0f);  // 15 x 30 ft

    // South's lighting typed as 3.5 W/ft2: refused by the ruleset's check.
    const int lighting = model->KeywordIndex(space, "LIGHTING-W/AREA");
    bool found = false;
    OnDialog("screens::CZqTabDialog", [&](QDialog& d) {
        screens::CZqCtrlEdit* edit = FindEdit(d, Extora_ComKeyArrToDBID(space, lighting, 0));
        found = edit != nullptr;
        if (edit) {
            ExpectBox("The demonstration code accepts lighting power densities up to 3 W/ft2.", platform::IDOK);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, "3.5");
            QTest::keyClick(edit, Qt::Key_Tab);
            WaitUntil([this] { return ScriptsDone(); });
            Grab(&d, "lighting-refused");
        }
        d.reject();
    });
    OpenSpaceProperties("South");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(model->Get(model->NameToReference("South"), lighting, 0).number, 1.0f);
}

// The project's properties from the tree (the project item's
// "Properties..."): the compliance ruleset chosen in its list with the keys
// is loaded at once; its input rules give Core its compliance area (70 x 30
// ft) and the ruleset's commands are enabled.
TEST_F(ComplianceRoad, RulesetChosenOnTheProjectDialog) {
    StartWithTheExampleOffice();
    ASSERT_FALSE(compliance::RulesetActive());
    Frame()->UpdateCommandUi();
    EXPECT_FALSE(Frame()->Action(33053)->isEnabled());
    QTest::mouseClick(Frame()->ModuleButton(1), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return Tree()->CurrentModule() == 1 && Tree()->IsBuilt(); }));
    Settle();
    const QList<QTreeWidgetItem*> projects =
        Tree()->findItems("Project  '*", Qt::MatchWildcard | Qt::MatchRecursive);
    ASSERT_FALSE(projects.isEmpty());
    const std::string wanted = "Demonstration Code 2026 (DemoCode.bin)";
    std::string chosen;
    OnDialog("CSolvaneOrbDialog", [&](QDialog& dialog) {
        auto& d = static_cast<CSolvaneOrbDialog&>(dialog);
        const CSolvaneOrbDialog::Row* row = d.RowOf(ZIV_GetDatabaseID("Project:ComplianceRules", 0));
        ASSERT_NE(row, nullptr);
        auto* list = qobject_cast<QComboBox*>(row->editor);
        ASSERT_NE(list, nullptr);
        d.Tabs()->setCurrentIndex(row->tab);
        list->setFocus();
        for (int guard = 0; guard < list->count() && list->currentText().toStdString() != wanted; ++guard)
            QTest::keyClick(list, Qt::Key_Down);
        chosen = list->currentText().toStdString();
        Settle();
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "Done") QTest::mouseClick(b, Qt::LeftButton);
    });
    OpenTreeItemProperties(projects.front()->text(0).toStdString());
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle();
    EXPECT_EQ(chosen, wanted);
    ASSERT_TRUE(compliance::RulesetActive());
    EXPECT_EQ(compliance::CodeVersion(), 3);
    cindrel::Model* model = cindrel::CurrentModel();
    const int space = model->CommandIndex("SPACE");
    EXPECT_FLOAT_EQ(model->Get(model->NameToReference("Core"), model->KeywordIndex(space, "C-AREA"), 0).number,
                    2100.0f);
    Frame()->UpdateCommandUi();
    for (int id : {33053, 33052}) EXPECT_TRUE(Frame()->Action(id)->isEnabled()) << id;
}

// A wizard project's measure run analysed for the incentive programme: the
// schematic-design box with one measure ("Lights", 0.825 W/ft2 against the
// wizard's 1.1) and its baseline left out, the Ecowend ruleset chosen.
// Tools > Perform Ecowend Analysis hands the measure run to Perform
// Simulation, whose run is the code pass and the incentive pass on the
// measure's building (eight runs through the real launcher); the amounts
// of the run's incentive report are worked out by hand from the incentive
// runs' PS-E pages.
TEST_F(ComplianceRoad, EcowendAnalysisOfAMeasureRun) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
    const fs::path folder = projects_ / "box";
    fs::create_directories(folder);
    std::string text = Text(fs::path(Source()) / "examples" / "wizard" / "sd-box.zqt");
    for (const auto& [after, line] :
         std::vector<std::pair<std::string, std::string>>{{"object Project \"SD Box\"\n", "   WeatherFile[0] = \"Chicago_IL_TMY3.bin\"\n"},
                                                          {"object MainWiz \"Wizard\"\n", "   SimulateBaseline[0] = 0\n"}}) {
        const size_t at = text.find(after);
        ASSERT_NE(at, std::string::npos) << after;
        text.insert(at + after.size(), line);
    }
    text += "object Measure \"Lights\" parent MainWiz \"Wizard\"\n   Name[0] = \"Lights\"\n   Type[0] = 2\n"
            "   Simulate[0] = 1\n   ShellEEM[0] = \"Lights EEM\"\n   ShellToAdjust[0] = \"Shell 1\"\nend\n"
            "object ShellEEM \"Lights EEM\" parent Measure \"Lights\"\n   LightIntensity[0] = 0.825\nend\n";
    const fs::path zqt = folder / "box.zqt";
    std::ofstream(zqt, std::ios::binary) << text;
    const std::string project = (folder / "box.zq2").string();
    ASSERT_EQ(ZIV_ReadProjectText(zqt.string().c_str()), 1) << ZIV_GetLastError();
    ASSERT_GT(ZIV_WriteProjectFile(project.c_str()), 0);
    const std::string convert = "'" + Bin() + "/termova' --wizard-input '" + zqt.string() + "' '" +
                                (folder / "box.inp").string() + "' 2>&1; echo status $?";
    const std::string converted = Output(convert);
    ASSERT_NE(converted.find("status 0"), std::string::npos) << converted;
    util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
    AnswerFile(project);
    ChooseMenu("File", "Open...");
    ASSERT_TRUE(WaitUntil([this, &project] { return ScriptsDone() && App().m_document->PathName() == project; }, 20000));
    Settle(100);
    // The Ecowend ruleset chosen for the project, its analysis for
    // compliance only.
    const int entry = compliance::FindComplianceRulesetEntry("Ecowend", true) + 1;
    ASSERT_GT(entry, 0);
    const long rules = ZIV_GetDatabaseID("Project:ComplianceRules", 0);
    ASSERT_EQ(ZIV_SetBDData(rules, orlimo::kInteger, &entry), 0);
    util::SendZqMessage(Frame(), util::WM_ZQ_DATAMODIFIED, 2, rules);
    Settle();
    ASSERT_TRUE(compliance::IncentiveRulesetActive());
    int only = 1;
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "CompAnalysisType"), orlimo::kInteger, &only), 0);
    Frame()->SetDocumentModified(true);
    Frame()->UpdateCommandUi();
    ASSERT_TRUE(Frame()->Action(33037)->isEnabled());

    // Each pass's check: the climate region and location the wizard's
    // input does not give, their defaults installed, the project saved
    // where it is.
    AnswerFile(project);
    AnswerFile(project);
    int checks = 0;
    const std::function<void(QDialog&)> missing = [&checks](QDialog& d) {
        ++checks;
        if (auto* install = qobject_cast<QCheckBox*>(Child(&d, "1030")); install && install->isVisible() &&
                                                                          !install->isChecked())
            install->click();
        QPushButton* go = nullptr;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isVisible() && b->text().startsWith("Continue")) go = b;
        ASSERT_NE(go, nullptr);
        QTest::mouseClick(go, Qt::LeftButton);
    };
    std::string caption, summary;
    ASSERT_NO_FATAL_FAILURE(AnalyseTheRuns(
        nullptr,
        [this, &missing] {
            OnDialog("CDlgComplianceRequiredKeywords", missing);
            OnDialog("CDlgComplianceRequiredKeywords", missing);
        },
        caption, summary));
    EXPECT_EQ(caption, "Ecowend Run Selection");
    EXPECT_EQ(checks, 2);
    EXPECT_NE(summary.find("1 simulation(s) completed successfully."), std::string::npos) << summary;

    // Both passes' annual runs kept and registered under the run's name;
    // the design-day runs deleted (DeleteECWSizingRuns is on by default).
    const std::string run = (folder / "box - Lights - ").string();
    for (const char* n : {"T24 Proposed", "T24 Standard", "ECW Proposed", "ECW Standard"})
        EXPECT_TRUE(fs::exists(run + n + ".SIM")) << n;
    for (const char* n : {"T24 Proposed DD", "ECW Standard DD"}) EXPECT_FALSE(fs::exists(run + n + ".SIM")) << n;
    const std::string index = Text(results::ResultsIndexPath(project));
    EXPECT_EQ(results::CountProjectResultsRuns(project, "SD Box"), 4) << index;
    EXPECT_NE(index.find("Lights - ECW Proposed"), std::string::npos) << index;
    // The incentive pass analysed the measure's building (0.825 W/ft2 in
    // every space) against the programme's baseline.
    ExpectTheIncentivePassOfTheRun(run, "0.825", folder / "box - Lights ECW Rpt.pdf");
    ExpectTheSeriesResults(run, project, "0+Lights");
    // The project as saved is open again (the saves of the checks kept the
    // wizard's own lighting, not the measure's), the flag cleared.
    EXPECT_EQ(App().m_document->PathName(), project);
    float power = -1;
    ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:LightIntensity"), &power, -1, 0, 0);
    EXPECT_FLOAT_EQ(power, 1.1f);
    EXPECT_EQ(App().m_document->m_parametricRuns.m_incentiveAnalysisInProgress, 0);
}

// A parametric run of the office analysed for the incentive programme: run
// "1" lowers every space's lighting to 0.8 W/ft2, the base design is
// unchecked in the run selection. Tools > Perform Ecowend Analysis hands the
// run to Perform Simulation, whose run is the code pass and the incentive
// pass on the run's building (eight runs through the real launcher); the
// incentive report's amounts are worked out by hand from the incentive
// runs' PS-E pages.
TEST_F(ComplianceRoad, EcowendAnalysisOfAParametricRun) {
    ASSERT_NO_FATAL_FAILURE(OfficeWithTheRuleset("Ecowend"));
    parametric::CParametricRunSet& runs = App().m_document->m_parametricRuns;
    AddParametricRun(runs, "1", "Lights 0.8", "SPACE", "LIGHTING-W/AREA", 0.8f, nullptr);
    Frame()->UpdateCommandUi();
    ASSERT_TRUE(Frame()->Action(33037)->isEnabled());
    std::string caption, summary;
    ASSERT_NO_FATAL_FAILURE(AnalyseTheRuns(
        [](QDialog& d) {
            // The base design unchecked: the run alone.
            auto* list = d.findChild<QListWidget*>("1028");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 2);
            list->item(0)->setCheckState(Qt::Unchecked);
        },
        nullptr, caption, summary));
    EXPECT_EQ(caption, "Ecowend Run Selection");
    EXPECT_NE(summary.find("1 simulation(s) completed successfully."), std::string::npos) << summary;

    // Both passes' annual runs under the run's file tag, registered; the
    // design-day runs deleted.
    const std::string run = (folder_ / "office - 1 - ").string();
    for (const char* n : {"T24 Proposed", "T24 Standard", "ECW Proposed", "ECW Standard"})
        EXPECT_TRUE(fs::exists(run + n + ".SIM")) << n;
    EXPECT_FALSE(fs::exists(run + "ECW Proposed DD.SIM"));
    const std::string index = Text(results::ResultsIndexPath(office_));
    EXPECT_EQ(results::CountProjectResultsRuns(office_, "office"), 4) << index;
    EXPECT_NE(index.find("1 - ECW Standard"), std::string::npos) << index;
    // The incentive pass's proposed building is the run's (0.8 W/ft2).
    ExpectTheIncentivePassOfTheRun(run, "0.8", folder_ / "office - 1 ECW Rpt.pdf");

    ExpectTheSeriesResults(run, office_, "0+Lights 0.8");
    // The project as saved is open again: the office's own lighting.
    cindrel::Model* model = cindrel::CurrentModel();
    const int space = model->CommandIndex("SPACE");
    EXPECT_FLOAT_EQ(model->Get(model->NameToReference("Core"), model->KeywordIndex(space, "LIGHTING-W/AREA"), 0).number,
                    1.0f);
    EXPECT_EQ(App().m_document->m_parametricRuns.m_incentiveAnalysisInProgress, 0);
}

}  // namespace
}  // namespace road
