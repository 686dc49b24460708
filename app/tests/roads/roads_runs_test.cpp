// Measure runs as a user makes them: a wizard project with one measure
// opened through File > Open, Tools > Perform Simulation, the run selection
// dialog, both runs made by the real engine, the
// project back as saved; then the results mode with a run chosen.
#include "road_driver.h"

#include "cindrel/model.h"
#include "compliance/compliance_rulesets.h"
#include "document/zq2_doc.h"
#include "document/batch_progress.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/wizard_dialog.h"
#include "results/results_index.h"
#include "results/results_trees.h"
#include "results/results_tree_data.h"
#include "results/results_view.h"
#include "results_roads.h"
#include "reports/page_layout.h"
#include "runs/dlg_run_sim.h"
#include "runs/run_driver.h"
#include "runnagate/runnagate.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "spread/tspread.h"
#include "util/file_edit_ctrl.h"
#include "util/ini_settings.h"
#include "util/text_helpers.h"
#include "util/zq_messages.h"
#include "views/view_main_tab.h"
#include "views/tree_view_project.h"
#include "reports/view_building_report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace road {
namespace {

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// PS-E's "YEAR KWH" line of the electric meters as the listing prints it:
// the lights' electricity of the year (its first value) and the total (its
// last).
struct YearKwh {
    double lights = -1, total = -1;
};
YearKwh ReadYearKwh(const fs::path& listing) {
    std::istringstream in(TextOf(listing));
    bool pse = false;
    YearKwh y;
    for (std::string line; std::getline(in, line);) {
        if (line.find("REPORT- PS-E Energy End-Use Summary for all Electric Meters") != std::string::npos) pse = true;
        if (pse && line.rfind("YEAR KWH", 0) == 0) {
            std::istringstream words(line.substr(8));
            std::vector<double> w;
            for (double x; words >> x;) {
                w.push_back(x);
                if (words.peek() == '.') words.get();
            }
            if (!w.empty()) y = {w.front(), w.back()};
            return y;
        }
    }
    return y;
}

// The rows of a CSV file as Python's csv module reads them.
std::vector<std::vector<std::string>> CsvRows(const fs::path& path) {
    const std::string command = std::string(RUNS_PYTHON) +
                                " -c \"import csv,sys; [print('\\t'.join(r)) for r in csv.reader(open(sys.argv[1], newline=''))]\" '" +
                                path.string() + "'";
    std::vector<std::vector<std::string>> rows;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return rows;
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> row;
        std::string field;
        std::istringstream fields(line);
        while (std::getline(fields, field, '\t')) row.push_back(field);
        if (!line.empty() && line.back() == '\t') row.push_back("");
        rows.push_back(row);
    }
    return rows;
}

// A command's exit status (-1 when it cannot start) and its output.
int Shell(const std::string& command, std::string& output) {
    output.clear();
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
    return ::pclose(p);
}

// Every LIGHTING-W/AREA value of an input file.
std::vector<double> LightingPowers(const fs::path& input) {
    std::vector<double> values;
    std::istringstream in(TextOf(input));
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("LIGHTING-W/AREA");
        if (at == std::string::npos) continue;
        const auto eq = line.find('=', at);
        // "= 1.1" or "= ( 1.1 )".
        const auto digit = eq == std::string::npos ? eq : line.find_first_of("0123456789.", eq);
        if (digit != std::string::npos) values.push_back(std::stod(line.substr(digit)));
    }
    return values;
}

// The schematic-design box of examples/wizard with one measure run,
// "Lights", whose shell measure lowers the office's lighting power from
// 1.1 to 0.825 W/ft2 (a quarter less).
const char* const kMeasure =
    "object Measure \"Lights\" parent MainWiz \"Wizard\"\n"
    "   Name[0] = \"Lights\"\n"
    "   Type[0] = 2\n"
    "   Simulate[0] = 1\n"
    "   ShellEEM[0] = \"Lights EEM\"\n"
    "   ShellToAdjust[0] = \"Shell 1\"\n"
    "end\n"
    "object ShellEEM \"Lights EEM\" parent Measure \"Lights\"\n"
    "   LightIntensity[0] = 0.825\n"
    "end\n";

class MeasureRunRoad : public ProgramRoad {
protected:
    // The program started on the office; the box's project file and input
    // file written beside each other in the projects folder, then opened
    // with File > Open.
    void OpenTheBoxWithAMeasure(bool withMeasure = true, const std::string& moreMeasures = std::string()) {
        ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
        folder_ = projects_ / "box";
        fs::create_directories(folder_);
        std::string text = TextOf(Source() + "/examples/wizard/sd-box.zqt");
        const std::string weather = "   WeatherFile[0] = \"Chicago_IL_TMY3.bin\"\n";
        const auto project = text.find("object Project \"SD Box\"\n");
        ASSERT_NE(project, std::string::npos);
        text.insert(project + std::string("object Project \"SD Box\"\n").size(), weather);
        const std::string wizard = "object MainWiz \"Wizard\"\n";
        const auto main = text.find(wizard);
        ASSERT_NE(main, std::string::npos);
        text.insert(main + wizard.size(), "   SimulateBaseline[0] = 1\n");
        if (withMeasure) text += kMeasure;
        text += moreMeasures;
        const fs::path zqt = folder_ / "box.zqt";
        std::ofstream(zqt, std::ios::binary) << text;
        project_ = (folder_ / "box.zq2").string();
        // The project file from its text; its input file from the wizard
        // data by the program's own command line.
        ASSERT_EQ(ZIV_ReadProjectText(zqt.string().c_str()), 1) << ZIV_GetLastError();
        ASSERT_GT(ZIV_WriteProjectFile(project_.c_str()), 0);
        std::string out;
        ASSERT_EQ(Shell("'" + Bin() + "/termova' --wizard-input '" + zqt.string() + "' '" +
                            (folder_ / "box.inp").string() + "' 2>&1",
                        out),
                  0)
            << out;
        util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
        AnswerFile(project_);
        ChooseMenu("File", "Open...");
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone() && App().m_document->PathName() == project_; }, 20000));
        Settle(100);
    }
    // Tools > Perform Simulation: both runs as the project stores them, the
    // completion dialog read and closed with the button given ("1" the
    // results mode, "2" Close).
    void SimulateTheRuns(const char* closeButton, std::vector<std::string>& items, std::string& summary) {
        OnDialog("CDlgRunSim", [this, &items](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "EEM Run Selection");
            auto* list = d.findChild<QListWidget*>("1028");
            ASSERT_NE(list, nullptr);
            // Both runs come checked as the project stores them; Simulate
            // changes nothing, so no save is asked for.
            for (int i = 0; i < list->count(); ++i)
                items.push_back(list->item(i)->text().toStdString() +
                                (list->item(i)->checkState() == Qt::Checked ? " [x]" : " [ ]"));
            Grab(&d, "measure-run-selection");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        OnDialog("CDlgSimComplete", [this, &summary, closeButton](QDialog& d) {
            for (QLabel* l : d.findChildren<QLabel*>()) summary += l->text().toStdString() + "\n";
            Grab(&d, "measure-runs-complete");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, closeButton)), Qt::LeftButton);
        });
        ChooseMenu("Tools", "Perform Simulation");
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 120000));
        Settle(100);
    }
    // The run's input file run by the command-line runnagate on the same
    // weather gives the listing's year the program's run gave.
    void ExpectTheSameYearOnTheCommandLine(const std::string& run) {
        const fs::path cli = folder_ / "cli";
        std::string log;
        ASSERT_EQ(Shell(Bin() + "/runnagate --quiet --no-progress --engine-dir '" + Bin() + "' --run-dir '" +
                            cli.string() + "' '" + (folder_ / (run + ".inp")).string() + "' '" + Bin() +
                            "/weather/Chicago_IL_TMY3.bin' 2>&1",
                        log),
                  0)
            << log;
        const YearKwh program = ReadYearKwh(folder_ / (run + ".SIM")), commandLine = ReadYearKwh(cli / (run + ".SIM"));
        ASSERT_GT(program.lights, 0);
        EXPECT_DOUBLE_EQ(commandLine.lights, program.lights);
        EXPECT_DOUBLE_EQ(commandLine.total, program.total);
    }
    // A run's ".lcr" file, removed.
    fs::path RemovedCostFile(const std::string& run) const {
        const fs::path file = folder_ / ("box - " + run + ".lcr");
        fs::remove(file);
        return file;
    }
    // The life-cycle cost dialog's tab bar, its tabs' texts appended.
    static QTabBar* LccTabs(QDialog& d, std::vector<std::string>& tabs) {
        auto* bar = d.findChild<QTabBar*>("1205");
        for (int i = 0; bar && i < bar->count(); ++i) tabs.push_back(bar->tabText(i).toStdString());
        return bar;
    }
    static float WizardLightPower() {
        float v = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:LightIntensity"), &v, -1, 0, 0);
        return v;
    }
    fs::path folder_;
    std::string project_;
};

TEST_F(MeasureRunRoad, OneMeasureOfAWizardProjectSimulatedBesideItsBaseline) {
    ASSERT_NO_FATAL_FAILURE(OpenTheBoxWithAMeasure());
    ASSERT_FLOAT_EQ(WizardLightPower(), 1.1f);
    std::vector<std::string> items;
    std::string summary;
    ASSERT_NO_FATAL_FAILURE(SimulateTheRuns("2", items, summary));
    EXPECT_EQ(items, (std::vector<std::string>{"Baseline Design [x]", "Lights [x]"}));
    EXPECT_NE(summary.find("2 simulation(s) completed successfully."), std::string::npos) << summary;

    // Each run's input from the wizard data: the measure's lighting power
    // is 1.1 x (1 - 0.25) = 0.825 W/ft2 in every space, the baseline's 1.1.
    const fs::path base = folder_ / "box - Baseline Design", lights = folder_ / "box - Lights";
    const std::vector<double> basePowers = LightingPowers(base.string() + ".inp"),
                              measurePowers = LightingPowers(lights.string() + ".inp");
    ASSERT_FALSE(basePowers.empty());
    ASSERT_EQ(basePowers.size(), measurePowers.size());
    for (size_t i = 0; i < basePowers.size(); ++i) {
        EXPECT_DOUBLE_EQ(basePowers[i], 1.1);
        EXPECT_DOUBLE_EQ(measurePowers[i], 0.825);
    }
    // The listings: the lights' electricity is proportional to their power
    // (same floor area, same schedules), so the measure's is 0.75 of the
    // baseline's within the listing's whole-kWh rounding.
    for (const char* ext : {".SIM", ".srp", ".erp", ".STD"}) {
        EXPECT_TRUE(fs::exists(base.string() + ext)) << ext;
        EXPECT_TRUE(fs::exists(lights.string() + ext)) << ext;
    }
    const YearKwh baseKwh = ReadYearKwh(base.string() + ".SIM"), measureKwh = ReadYearKwh(lights.string() + ".SIM");
    ASSERT_GT(baseKwh.lights, 0);
    EXPECT_NEAR(measureKwh.lights, 0.75 * baseKwh.lights, 1.0);
    EXPECT_LT(measureKwh.total, baseKwh.total);
    // Each run's input as the program wrote it again from the building
    // model reads back on the command line (the library materials it
    // leaves out come from the library) and prints the same year.
    ASSERT_NO_FATAL_FAILURE(ExpectTheSameYearOnTheCommandLine("box - Lights"));
    ASSERT_NO_FATAL_FAILURE(ExpectTheSameYearOnTheCommandLine("box - Baseline Design"));
    // The series' summary file: its five header lines, then a row per run
    // of 70 fields: the run number, the file, the lights' and the year's
    // electricity as each listing prints them.
    const auto rows = CsvRows(folder_ / "box - Parms.csv");
    ASSERT_EQ(rows.size(), 7u);
    const YearKwh* listing[2] = {&baseKwh, &measureKwh};
    const char* const files[2] = {"box - Baseline Design", "box - Lights"};
    for (int i = 0; i < 2; ++i) {
        const auto& r = rows[static_cast<size_t>(5 + i)];
        ASSERT_EQ(r.size(), 70u) << i;
        EXPECT_EQ(r[2], std::to_string(i));
        EXPECT_EQ(r[8], files[i]);
        EXPECT_NEAR(std::stod(r[11]), listing[i]->lights, 1.0) << i;
        EXPECT_NEAR(std::stod(r[23]), listing[i]->total, 1.0) << i;
    }
    EXPECT_EQ(rows[6][9], "0+Lights");
    // Each run's life-cycle cost results, named after it.
    EXPECT_TRUE(fs::exists(base.string() + ".lcr"));
    EXPECT_TRUE(fs::exists(lights.string() + ".lcr"));
    EXPECT_TRUE(fs::exists(folder_ / "box.prr"));
    // Both runs are in the project's results index.
    EXPECT_EQ(results::CountProjectResultsRuns(project_, "SD Box"), 2);
    // The project as saved is open again: the wizard's own lighting power.
    EXPECT_EQ(App().m_document->PathName(), project_);
    EXPECT_FLOAT_EQ(WizardLightPower(), 1.1f);
    EXPECT_FALSE(App().m_document->IsModified());
}

// Tools > EEM Run Wizard on a wizard project without measure runs: the
// creation dialog makes the first run from the measure picked, named after
// it; the measure wizard shows that run's screen, whose details button
// opens the values the run changes; then Perform Simulation runs it.
TEST_F(MeasureRunRoad, EEMRunWizardCreatesTheFirstMeasureRun) {
    ASSERT_NO_FATAL_FAILURE(OpenTheBoxWithAMeasure(false));
    const int measureType = ZIV_GetDBComponentID("Measure");
    ASSERT_EQ(ZIV_GetNumObjects(measureType), 0);
    std::string derivedName;
    OnDialog("CSolvaneDlg", [this, &derivedName](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Energy Efficiency Measure Creation");
        QRadioButton* lighting = nullptr;
        for (QRadioButton* r : d.findChildren<QRadioButton*>())
            if (r->text().contains("lighting power density")) lighting = r;
        ASSERT_NE(lighting, nullptr);
        // On its round button (the text ends before the control does).
        QTest::mouseClick(lighting, Qt::LeftButton, {}, QPoint(6, lighting->height() / 2));
        QApplication::processEvents();
        // The rule list names the measure as soon as it is picked.
        auto* name = d.findChild<QLineEdit*>("Measure:TypeAbbrev");
        ASSERT_NE(name, nullptr);
        derivedName = name->text().toStdString();
        Grab(&d, "measure-creation");
        QTest::mouseClick(static_cast<CSolvaneDlg&>(d).FinishButton(), Qt::LeftButton);
    });
    std::string runName, shownPower;
    OnDialog("CSolvaneWizardDlg", [this, &runName, &shownPower](QDialog& d) {
        EXPECT_NE(d.windowTitle().toStdString().find(" - Energy Efficiency Measure Wizard"), std::string::npos);
        auto* name = d.findChild<QLineEdit*>("Measure:Name");
        ASSERT_NE(name, nullptr);
        runName = name->text().toStdString();
        Grab(&d, "measure-wizard");
        // The measure's details: the lighting power the run gives the
        // building, a quarter below the wizard's 1.1 W/ft2.
        OnDialog("CSolvaneDlg", [this, &shownPower](QDialog& details) {
            auto* power = details.findChild<QLineEdit*>("ShellWiz:LightIntensity");
            ASSERT_NE(power, nullptr);
            shownPower = power->text().toStdString();
            power->setFocus();
            power->selectAll();
            QTest::keyClicks(power, "0.825");
            QTest::keyClick(power, Qt::Key_Tab);
            Grab(&details, "measure-details");
            QTest::mouseClick(static_cast<CSolvaneDlg&>(details).FinishButton(), Qt::LeftButton);
        });
        QPushButton* detailsButton = nullptr;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "Measure &Details...") detailsButton = b;
        ASSERT_NE(detailsButton, nullptr);
        QTest::mouseClick(detailsButton, Qt::LeftButton);
        // A second run made with New (the roof measure), shown, then
        // deleted again with its measure component: the lighting run is
        // shown again.
        OnDialog("CSolvaneDlg", [](QDialog& creation) {
            for (QRadioButton* r : creation.findChildren<QRadioButton*>())
                if (r->text().contains("roof insulation"))
                    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
            QApplication::processEvents();
            QTest::mouseClick(static_cast<CSolvaneDlg&>(creation).FinishButton(), Qt::LeftButton);
        });
        auto button = [&d](const char* text) {
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text() == text) return b;
            return static_cast<QPushButton*>(nullptr);
        };
        ASSERT_NE(button("&New Measure Run..."), nullptr);
        QTest::mouseClick(button("&New Measure Run..."), Qt::LeftButton);
        QApplication::processEvents();
        auto* shown = d.findChild<QLineEdit*>("Measure:Name");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text().toStdString(), "Roof Insulation");
        EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("ShellEEM")), 2);
        // Every run is listed above the current one's screen; the arrow
        // keys on the list show the other run and back again.
        auto* runs = d.findChild<QComboBox*>("objectList");
        ASSERT_NE(runs, nullptr);
        auto listed = [runs] {
            std::vector<std::string> names;
            for (int i = 0; i < runs->count(); ++i) names.push_back(runs->itemText(i).toStdString());
            return names;
        };
        EXPECT_EQ(listed(), (std::vector<std::string>{"Lighting Power", "Roof Insulation"}));
        EXPECT_EQ(runs->currentIndex(), 1);
        runs->setFocus();
        QTest::keyClick(runs, Qt::Key_Up);
        QApplication::processEvents();
        shown = d.findChild<QLineEdit*>("Measure:Name");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text().toStdString(), "Lighting Power");
        Grab(&d, "measure-wizard-runs");
        QTest::keyClick(runs, Qt::Key_Down);
        QApplication::processEvents();
        shown = d.findChild<QLineEdit*>("Measure:Name");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text().toStdString(), "Roof Insulation");
        ExpectBox("Are you sure you wish to delete EEM run 'Roof Insulation'?", platform::IDYES);
        ASSERT_NE(button("De&lete Measure Run"), nullptr);
        QTest::mouseClick(button("De&lete Measure Run"), Qt::LeftButton);
        QApplication::processEvents();
        shown = d.findChild<QLineEdit*>("Measure:Name");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text().toStdString(), "Lighting Power");
        EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("ShellEEM")), 1);
        EXPECT_EQ(listed(), std::vector<std::string>{"Lighting Power"});
        QTest::mouseClick(static_cast<CSolvaneDlg&>(d).FinishButton(), Qt::LeftButton);
    });
    ChooseMenu("Tools", "EEM Run Wizard");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 20000));
    Settle(100);
    EXPECT_EQ(derivedName, "Lighting Power");
    EXPECT_EQ(runName, "Lighting Power");
    ASSERT_EQ(ZIV_GetNumObjects(measureType), 1);
    std::string stored;
    ZIV_SetDataString(ZIV_GetDatabaseID("Measure:Name"), stored, 1, 0, -1, 0);
    EXPECT_EQ(stored, "Lighting Power");
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Measure:Name"), 0, 0), 7);
    int type = 0, category = -1;
    ZIV_SetDataInteger(ZIV_GetDatabaseID("Measure:Type"), &type, 0, -1, 0);
    ZIV_SetDataInteger(ZIV_GetDatabaseID("Measure:Category"), &category, 0, -1, 0);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(category, 1);
    // The details screen showed the wizard's value; the run keeps the typed
    // one in its measure component, and the wizard's own data is as before
    // the wizard (the run uninstalled).
    EXPECT_EQ(shownPower.substr(0, 3), "1.1") << shownPower;
    int component = -1;
    ASSERT_TRUE(ZIV_SetDataObject(ZIV_GetDatabaseID("Measure:ShellEEM"), &component, 0, 0));
    float measurePower = -1;
    const long power = ZIV_GetDatabaseID("ShellEEM:LightIntensity");
    ZIV_SetDataFloat(power, &measurePower, -1, 0, component);
    EXPECT_FLOAT_EQ(measurePower, 0.825f);
    EXPECT_EQ(ZIV_GetBDDataStatus(power, 0, component), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_FLOAT_EQ(WizardLightPower(), 1.1f);
    EXPECT_TRUE(Frame()->StatusText().isEmpty() || Frame()->StatusText() == "Ready") << Frame()->StatusText().toStdString();

    // Simulated with the baseline: the lights' electricity is proportional
    // to their power (same floor area and schedules), 0.825 / 1.1 = 0.75 of
    // the baseline's within the listing's whole-kWh rounding.
    std::vector<std::string> items;
    std::string summary;
    ExpectBox("Save the changes", platform::IDOK);
    ASSERT_NO_FATAL_FAILURE(SimulateTheRuns("2", items, summary));
    EXPECT_EQ(items, (std::vector<std::string>{"Baseline Design [x]", "Lighting Power [x]"}));
    EXPECT_NE(summary.find("2 simulation(s) completed successfully."), std::string::npos) << summary;
    const YearKwh base = ReadYearKwh(folder_ / "box - Baseline Design.SIM"),
                  lights = ReadYearKwh(folder_ / "box - Lighting Power.SIM");
    ASSERT_GT(base.lights, 0);
    EXPECT_NEAR(lights.lights, 0.75 * base.lights, 1.0);
}

// A series of three runs whose launches answer finished, cancelled and
// failed: the cancel asks whether to cancel the runs still to come, naming
// how many of the chosen runs remain; Yes counts them cancelled and stops,
// No goes on. Without the baseline only the two measure runs count.
TEST_F(MeasureRunRoad, ACancelledRunOfASeriesAsksAboutTheRemainingRuns) {
    ASSERT_NO_FATAL_FAILURE(OpenTheBoxWithAMeasure(true,
                                                   "object Measure \"Dimmer\" parent MainWiz \"Wizard\"\n"
                                                   "   Name[0] = \"Dimmer\"\n"
                                                   "   Type[0] = 2\n"
                                                   "   Simulate[0] = 1\n"
                                                   "   OperateOn[0] = \"Lights\"\n"
                                                   "end\n"));
    struct Row {
        const char* what;
        bool baseline;      // the baseline left checked
        int answer;         // to the question after the cancel
        const char* asked;  // the question's count
        std::vector<std::string> launched;
        std::vector<const char*> summary;
    };
    const Row rows[] = {
        {"No goes on", true, platform::IDNO, "Cancel the 1 remaining run(s) as well?",
         {"box - Baseline Design.inp", "box - Lights.inp", "box - Dimmer.inp"},
         {"1 simulation(s) completed successfully.", "1 simulation(s) failed.", "1 simulation(s) cancelled."}},
        {"Yes stops", true, platform::IDYES, "Cancel the 1 remaining run(s) as well?",
         {"box - Baseline Design.inp", "box - Lights.inp"},
         {"1 simulation(s) completed successfully.", "2 simulation(s) cancelled."}},
        {"without the baseline", false, platform::IDNO, "Cancel the 1 remaining run(s) as well?",
         {"box - Lights.inp", "box - Dimmer.inp"},
         {"1 simulation(s) failed.", "1 simulation(s) cancelled."}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> launched;
        // The baseline runs for real; the first measure run is cancelled
        // and the second stops on errors.
        runs::SetLauncherForTesting([&launched](const runs::LaunchRequest& q, int (*callback)(int, int, int, int, int)) {
            launched.push_back(q.runFile);
            if (q.runFile == "box - Baseline Design.inp")
                return Runnagate_RunSimulation(q.projectFolder.c_str(), q.engineFolder.c_str(), q.runFile.c_str(),
                                               q.weatherPath.c_str(), q.edition, callback);
            return q.runFile == "box - Lights.inp" ? 2 : 1;
        });
        const bool baseline = r.baseline;
        OnDialog("CDlgRunSim", [this, baseline](QDialog& d) {
            auto* list = d.findChild<QListWidget*>("1028");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 3);
            list->item(0)->setCheckState(baseline ? Qt::Checked : Qt::Unchecked);
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        // A changed check is stored, so the project asks to be saved.
        if (!baseline) ExpectBox("Save the changes", platform::IDOK);
        ExpectBox(r.asked, r.answer);
        std::string summary;
        OnDialog("CDlgSimComplete", [this, &summary](QDialog& d) {
            for (QLabel* l : d.findChildren<QLabel*>()) summary += l->text().toStdString() + "\n";
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
        });
        ChooseMenu("Tools", "Perform Simulation");
        const bool done = WaitUntil([this] { return ScriptsDone(); }, 120000);
        runs::SetLauncherForTesting(nullptr);
        ASSERT_TRUE(done);
        Settle(100);
        EXPECT_EQ(launched, r.launched);
        for (const char* line : r.summary) EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
        // The next row starts with the baseline checked again.
        if (!baseline) {
            const long id = ZIV_GetDatabaseID("MainWiz:SimulateBaseline");
            const int on = 1;
            ASSERT_GE(ZIV_SetBDData(id, 0, &on, 0, 0, 7), 0);
        }
    }
}

// The results mode with another run chosen in the runs tree: Tools >
// Life-Cycle Costing costs that run, and Done writes its results beside the
// run's files.
TEST_F(MeasureRunRoad, LifeCycleCostsOfTheRunChosenInTheResultsMode) {
    ASSERT_NO_FATAL_FAILURE(OpenTheBoxWithAMeasure());
    // The runs' inputs stay as generated from the wizard data.
    util::WriteINIString("preferences", "StoreEEMRunVetra", "0");
    std::vector<std::string> items;
    std::string summary;
    ASSERT_NO_FATAL_FAILURE(SimulateTheRuns("1", items, summary));
    // The measure run's input as generated, run by the command-line
    // runnagate on the same weather, prints the year the program's run
    // printed.
    ASSERT_NO_FATAL_FAILURE(ExpectTheSameYearOnTheCommandLine("box - Lights"));
    EXPECT_EQ(LightingPowers(folder_ / "box - Lights.inp").front(), 0.825);
    ASSERT_TRUE(WaitUntil([] { return shell::g_nProgramMode == 1; }));
    Settle(100);
    auto* runsTree = qobject_cast<results::CTreeViewRuns*>(Frame()->RunsTreeView());
    ASSERT_NE(runsTree, nullptr);
    // The building report shows one run: the measure run, the latest made.
    // The user ticks the baseline's box instead.
    ASSERT_EQ(results::SelectedResultRuns().size(), 1u);
    ASSERT_NE(results::SelectedResultRuns()[0], nullptr);
    EXPECT_EQ(results::SelectedResultRuns()[0]->m_sRunName, "Lights");
    QTreeWidgetItem* baseline = nullptr;
    for (int i = 0; i < runsTree->topLevelItemCount(); ++i)
        for (int j = 0; j < runsTree->topLevelItem(i)->childCount(); ++j)
            if (runsTree->topLevelItem(i)->child(j)->text(0) == "Baseline Design") baseline = runsTree->topLevelItem(i)->child(j);
    ASSERT_NE(baseline, nullptr);
    Frame()->ResultsTrees()->setCurrentWidget(runsTree);
    Settle();
    runsTree->scrollToItem(baseline);
    QTest::mouseClick(runsTree->viewport(), Qt::LeftButton, {},
                      results::CRunStateDelegate::StateRect(runsTree->visualItemRect(baseline)).center());
    ASSERT_TRUE(WaitUntil([] {
        return results::SelectedResultRuns().size() == 1 && results::SelectedResultRuns()[0] &&
               results::SelectedResultRuns()[0]->m_sRunName == "Baseline Design";
    }));
    // The series wrote both runs' costs; only the chosen run's file is
    // written again.
    const fs::path lights = RemovedCostFile("Lights"), base = RemovedCostFile("Baseline Design");
    std::vector<std::string> tabs;
    OnDialog("558", [this, &tabs](QDialog& d) {
        QTabBar* bar = LccTabs(d, tabs);
        ASSERT_NE(bar, nullptr);
        bar->setCurrentIndex(1);
        auto* sheet = d.findChild<spread::TSpread*>("1208");
        ASSERT_NE(sheet, nullptr);
        // A first cost of $12,000 on the chosen run (year 0, column 3).
        sheet->SetActiveCell(3, 15);
        sheet->TypeIntoCell(3, 15, "12000");
        sheet->SetActiveCell(3, 16);
        Grab(&d, "chosen-run-sheet");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Life-Cycle Costing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(tabs, (std::vector<std::string>{"General LCC Data", "LCC0", "DOE Fuel Esc Rates",
                                              "User Defined Fuel Esc Rates"}));
    EXPECT_TRUE(fs::exists(base));
    EXPECT_FALSE(fs::exists(lights));
    EXPECT_NE(TextOf(base).find("12000"), std::string::npos);
}

// Input mode after the measure series: Tools > Life-Cycle Costing opens in
// measure mode (a sheet per run, named by its number); a first cost typed on
// each run's sheet; Done writes the baseline's and the measure's ".lcr" and
// posts the costs to the wizard data, where the posting rule lists carry them
// into the values the measure wizard and the next load read.
TEST_F(MeasureRunRoad, LifeCycleCostsOfTheMeasureRunsPostedToTheWizardData) {
    ASSERT_NO_FATAL_FAILURE(OpenTheBoxWithAMeasure());
    std::vector<std::string> items;
    std::string summary;
    ASSERT_NO_FATAL_FAILURE(SimulateTheRuns("2", items, summary));
    ASSERT_EQ(shell::g_nProgramMode, 0);
    const fs::path lights = RemovedCostFile("Lights"), base = RemovedCostFile("Baseline Design");
    std::vector<std::string> tabs;
    OnDialog("558", [this, &tabs](QDialog& d) {
        QTabBar* bar = LccTabs(d, tabs);
        ASSERT_NE(bar, nullptr);
        // Year 0's first cost (column 3, row 15) on each run's sheet.
        const char* const costs[2] = {"5000", "12000"};
        for (int sheetTab = 1; sheetTab <= 2; ++sheetTab) {
            bar->setCurrentIndex(sheetTab);
            QApplication::processEvents();
            spread::TSpread* sheet = nullptr;
            for (spread::TSpread* t : d.findChildren<spread::TSpread*>())
                if (t->isVisible()) sheet = t;
            ASSERT_NE(sheet, nullptr);
            sheet->SetActiveCell(3, 15);
            sheet->TypeIntoCell(3, 15, costs[sheetTab - 1]);
            sheet->SetActiveCell(3, 16);
        }
        Grab(&d, "measure-run-sheet");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Life-Cycle Costing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(tabs, (std::vector<std::string>{"General LCC Data", "LCC0", "LCC1", "DOE Fuel Esc Rates",
                                              "User Defined Fuel Esc Rates"}));
    ASSERT_TRUE(fs::exists(base));
    ASSERT_TRUE(fs::exists(lights));
    EXPECT_NE(TextOf(base).find("5000"), std::string::npos);
    EXPECT_NE(TextOf(lights).find("12000"), std::string::npos);
    auto value = [](const char* property) {
        float v = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID(property), &v, -1, 0, 0);
        return v;
    };
    EXPECT_FLOAT_EQ(value("Measure:LCC_UI_FirstCost"), 12000.0f);
    EXPECT_FLOAT_EQ(value("Measure:LCC_CFirstCost"), 12000.0f);
    EXPECT_FLOAT_EQ(value("MainWiz:LCC_BR_UI_FirstCost"), 5000.0f);
    EXPECT_FLOAT_EQ(value("MainWiz:LCC_BR_FirstCost"), 5000.0f);
}

// Tools > Check Building Description with the demonstration code chosen:
// its review of the proposed building lists each space whose lighting is
// above the code's allowance, and the check ends there.
TEST_F(MeasureRunRoad, CheckBuildingDescriptionListsTheCodesReview) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheInput(Source() + "/examples/office.inp", {"--edition", "1"}));
    const long rules = ZIV_GetDatabaseID("Project:ComplianceRules", 0);
    int entry = 1;
    ASSERT_EQ(ZIV_SetBDData(rules, orlimo::kInteger, &entry), 0);
    util::SendZqMessage(Frame(), util::WM_ZQ_DATAMODIFIED, 2, rules);
    Settle();
    ASSERT_TRUE(compliance::RulesetActive());
    // The core's lighting raised to 1.5 W/ft2; the other four spaces keep
    // the office's 1.0. The allowance: 0.9 W/ft2 from the 2026 edition on,
    // 1.1 before, so the spaces above it are all five or the core alone.
    cindrel::Model* model = cindrel::CurrentModel();
    ASSERT_NE(model, nullptr);
    const int core = model->NameToReference("Core");
    ASSERT_GT(core, 0);
    model->SetNumber(core, model->KeywordIndex(model->CommandIndex("SPACE"), "LIGHTING-W/AREA"), 0, 1.5f,
                     cindrel::kStatusUser);
    const int expected = compliance::CodeVersion() >= 3 ? 5 : 1;
    int rows = -1;
    std::string first;
    OnDialog("CErrorListDlg", [this, &rows, &first](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>("1029");
        ASSERT_NE(list, nullptr);
        rows = list->topLevelItemCount();
        for (int c = 0; rows > 0 && c < list->columnCount(); ++c)
            first += list->topLevelItem(0)->text(c).toStdString() + "|";
        Grab(&d, "review-proposed-input");
        d.reject();
    });
    ChooseMenu("Tools", "Check Building Description");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle(100);
    EXPECT_EQ(rows, expected) << first;
    EXPECT_NE(first.find("lighting of"), std::string::npos) << first;
}

// The life-cycle cost summary a measure series leaves names the runs it was
// made over: the results index's keys of the baseline and the measure run,
// in the series' order, kept across the project's re-opening. In results
// mode the runs tree picks both runs in that order, so the "Life-Cycle Costs
// Summary" chosen from the reports tree shows the series' summary as it
// stands; a run unticked, it is calculated again for the run left.
TEST_F(MeasureRunRoad, LifeCycleSummaryOfAMeasureSeriesNamesItsRuns) {
    ASSERT_NO_FATAL_FAILURE(OpenTheBoxWithAMeasure());
    std::vector<std::string> items;
    std::string summary;
    ASSERT_NO_FATAL_FAILURE(SimulateTheRuns("1", items, summary));
    EXPECT_NE(summary.find("2 simulation(s) completed successfully."), std::string::npos) << summary;
    results::CZqResultsArray index(results::ResultsIndexPath(project_), "SD Box");
    ASSERT_TRUE(index.Read());
    std::map<std::string, std::string> keyOf;
    for (int i = 0; i < index.GetSize(); ++i)
        keyOf[index.GetAt(i)->m_sFileBaseName] =
            results::RunKey(index.GetAt(i)->m_sFileBaseName, static_cast<std::int32_t>(index.GetAt(i)->m_lRunTime));
    ASSERT_EQ(keyOf.size(), 2u);
    shell::CZq2Doc* doc = App().m_document.get();
    EXPECT_TRUE(doc->m_parametricRuns.LCCSummaryCurrent);
    EXPECT_EQ(doc->m_parametricRuns.LCCSummaryRuns,
              (std::vector<std::string>{keyOf["box - Baseline Design"], keyOf["box - Lights"]}));

    const auto baseTime = fs::last_write_time(folder_ / "box - Baseline Design.lcr");
    const auto lightsTime = fs::last_write_time(folder_ / "box - Lights.lcr");
    ASSERT_TRUE(WaitUntil([] { return shell::g_nProgramMode == 1; }));
    auto* view = qobject_cast<results::CResultsView*>(Frame()->GetMainView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([view] { return view->Layout() != nullptr && view->FilledRunSlots() >= 1; }));
    auto* reportsTree = qobject_cast<results::CTreeViewReports*>(Frame()->ResultsTrees()->widget(0));
    ASSERT_NE(reportsTree, nullptr);
    Frame()->ResultsTrees()->setCurrentWidget(reportsTree);
    Settle();
    ASSERT_TRUE(ClickReportItem(*reportsTree, 16));
    ASSERT_TRUE(WaitUntil([view] { return view->ShownReportIndex() == 15 && view->Layout(); }));
    Settle(100);
    const std::vector<std::string> series = doc->m_parametricRuns.LCCSummaryRuns;
    ASSERT_EQ(results::SelectedResultRuns().size(), 2u);
    EXPECT_EQ(results::ChosenRunKeys(11), series);
    // The series' summary as it stands: no second calculation.
    EXPECT_EQ(fs::last_write_time(folder_ / "box - Baseline Design.lcr"), baseTime);
    EXPECT_EQ(fs::last_write_time(folder_ / "box - Lights.lcr"), lightsTime);
    EXPECT_EQ(doc->m_parametricRuns.LCCSummaryRuns, series);
    reports::CReportTableGrid* table = view->TableAt(0);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->GetItemText(8, 1), "");
    EXPECT_NE(table->GetItemText(8, 2), "");
    Grab(view, "life-cycle-costs-of-a-measure-series");

    // The measure run unticked: calculated again, over the baseline alone.
    auto* runsTree = qobject_cast<results::CTreeViewRuns*>(Frame()->RunsTreeView());
    ASSERT_NE(runsTree, nullptr);
    Frame()->ResultsTrees()->setCurrentWidget(runsTree);
    Settle();
    ASSERT_TRUE(UntickLastChosenRun(*runsTree));
    ASSERT_TRUE(WaitUntil([&] {
        return results::SelectedResultRuns().size() == 1 && doc->m_parametricRuns.LCCSummaryCurrent &&
               view->TableAt(0) != nullptr;
    }));
    Settle(100);
    EXPECT_EQ(doc->m_parametricRuns.LCCSummaryRuns, (std::vector<std::string>{keyOf["box - Baseline Design"]}));
    table = view->TableAt(0);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->GetItemText(8, 1), "");
    EXPECT_EQ(table->GetItemText(8, 2), "");
    Grab(view, "life-cycle-costs-of-the-baseline-alone");
}

// A batch handed to the cluster (the stand-in sbatch and scancel of the
// runs' tests first on PATH, one task at a time, each task's launcher a
// stand-in that works 3 s and fails): the batch window follows the runs;
// Abort, pressed while the first runs, cancels the array job by its id, and
// the collecting job (the real program's --collect-batch) finishes the run
// that ended and counts the one never started aborted.
class ClusterRoad : public ProgramRoad {
protected:
    // The office saved with its weather; the Slurm runner with submission,
    // one task at a time, the runs' stand-ins first on PATH (sbatch, scancel,
    // squeue; a launcher that works `sleep` seconds and fails) and the real
    // program as the collecting job; a directives file of two records
    // answered in "Initiate Batch Processing". The log file's path.
    void ClusterBatchOfTwoRecords(const char* sleep, std::string& logShown) {
        UserSetting("preferences", "EnableBatchProcessing", "1");
        const fs::path projects = dir_ / "Projects";
        fs::create_directories(projects);
        UserSetting("paths", "ProjectPath", projects.string() + "/");
        ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
        const std::string slurm = std::string(RUNS_TESTS_DIR) + "/slurm";
        for (const auto& [key, value] :
             std::vector<std::pair<const char*, std::string>>{{"BatchRunner", "slurm"},
                                                              {"SlurmSubmit", "1"},
                                                              {"SlurmMaxRunning", "1"},
                                                              {"SlurmRunnagatePath", slurm + "/fake_runnagate"},
                                                              {"SlurmTermovaPath", Bin() + "/termova"}})
            util::WriteINIString("preferences", key, value.c_str());
        const std::string office = SaveTheProjectWithItsWeather();
        const std::string path = slurm + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        ::setenv("PATH", path.c_str(), 1);
        ::setenv("FAKE_SBATCH_STATE", (dir_ / "sbatch-state").c_str(), 1);
        ::setenv("FAKE_RUNNAGATE_LOG", (dir_ / "launches.txt").c_str(), 1);
        ::setenv("FAKE_RUNNAGATE_SLEEP", sleep, 1);
        ::setenv("FAKE_RUNNAGATE_STATUS", "1", 1);
        const fs::path batch = dir_ / "cluster";
        fs::create_directories(batch);
        const std::string directives = (batch / "Set3.csv").string();
        std::ofstream(directives, std::ios::binary)
            << "2, Simulation\n0\n0\n1, " << office << ", Offices/Small, unchanged, 0, Simulate, CumCSV\n"
            << "1, " << office << ", Offices/Small2, unchanged, 0, Simulate, CumCSV\n-1\n";
        OnDialog("531", [&logShown, directives](QDialog& d) {
            logShown = TypeBatchDirectives(d, directives);
            EXPECT_EQ(static_cast<QComboBox*>(Child(&d, "1136"))->currentText(), "Slurm cluster");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
    }
};

TEST_F(ClusterRoad, AbortCancelsTheRunsHandedToTheCluster) {
    std::string logShown;
    ASSERT_NO_FATAL_FAILURE(ClusterBatchOfTwoRecords("3", logShown));
    const fs::path state = dir_ / "sbatch-state";
    // Abort, clicked once the window follows the cluster's runs.
    bool clicked = false;
    QTimer abort;
    QObject::connect(&abort, &QTimer::timeout, [this, &clicked] {
        shell::CBatchProgressWnd* w = shell::g_pActiveBatchProgressWnd;
        if (clicked || !w) return;
        for (const std::string& line : w->LoggedLines())
            if (line.find("Following the cluster's runs") != std::string::npos) {
                clicked = true;
                Grab(w, "batch-following-the-cluster");
                QTest::mouseClick(w->AbortButton(), Qt::LeftButton);
                return;
            }
    });
    abort.start(50);
    ExpectBox("Would you like to reopen the project", platform::IDNO);
    ChooseMenu("Tools", "Batch Processing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 120000));
    abort.stop();
    EXPECT_TRUE(clicked);
    const std::string folder = logShown.substr(0, logShown.rfind('.')) + " - slurm/";
    EXPECT_TRUE(fs::exists(folder + "aborted"));
    // The array job (the stand-in's first id) alone was cancelled.
    EXPECT_EQ(TextOf((state / "scancel.args").string()), "1001\n");
    std::string log = TextOf(logShown);
    EXPECT_NE(log.find("Following the cluster's runs of array job 1001 (Abort cancels them)...\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Abort: the array job 1001 was cancelled; the collecting job 1002 finishes the runs that "
                       "ended and counts the others aborted.\r\n"),
              std::string::npos)
        << log;
    // The collecting job, after the array's one started task ended.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(state / "1002.done"); }, 60000)) << TextOf(logShown);
    log = TextOf(logShown);
    EXPECT_NE(log.find("task 0 (Small - Baseline Design) failed with status 1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("task 1 cancelled by the batch's Abort\r\n"), std::string::npos) << log;
    // One launch only: the second task never started.
    const std::string launches = TextOf((dir_ / "launches.txt").string());
    EXPECT_EQ(std::count(launches.begin(), launches.end(), '\n'), 1) << launches;
    util::WriteINIString("preferences", "BatchRunner", "local");
    for (const char* v : {"FAKE_SBATCH_STATE", "FAKE_RUNNAGATE_LOG", "FAKE_RUNNAGATE_SLEEP", "FAKE_RUNNAGATE_STATUS"})
        ::unsetenv(v);
}

// The same batch with its second task lost (the stand-in never runs it):
// the window follows until the cluster no longer knows the array job, says
// how many runs wrote no status and the batch ends; the collecting job
// counts the lost run failed ("no status file").
TEST_F(ClusterRoad, AFollowedClusterBatchWithALostTaskEnds) {
    ::setenv("FAKE_SBATCH_SKIP", "1", 1);
    std::string logShown;
    ASSERT_NO_FATAL_FAILURE(ClusterBatchOfTwoRecords("0.2", logShown));
    const fs::path state = dir_ / "sbatch-state";
    ExpectBox("Would you like to reopen the project", platform::IDNO);
    ChooseMenu("Tools", "Batch Processing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 60000));
    const std::string folder = logShown.substr(0, logShown.rfind('.')) + " - slurm/";
    EXPECT_FALSE(fs::exists(folder + "aborted"));
    EXPECT_FALSE(fs::exists(state / "scancel.args"));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(state / "1002.done"); }, 60000)) << TextOf(logShown);
    const std::string log = TextOf(logShown);
    EXPECT_NE(log.find("   1 of 2 cluster run(s) ended\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("   the array job 1001 has ended; 1 run(s) wrote no status\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("no status file for task 1\r\n"), std::string::npos) << log;
    util::WriteINIString("preferences", "BatchRunner", "local");
    for (const char* v : {"FAKE_SBATCH_SKIP", "FAKE_SBATCH_STATE", "FAKE_RUNNAGATE_LOG", "FAKE_RUNNAGATE_SLEEP",
                          "FAKE_RUNNAGATE_STATUS"})
        ::unsetenv(v);
}


// Tools > Perform Simulation on the office with the air side's Report tab
// on show: the single run, then the completion dialog closed with Close:
// the report on show is made again from the building (its page written
// anew); closed with OK instead, the program goes to the results mode.
class RunsReportRoad : public ProgramRoad {};

TEST_F(RunsReportRoad, ACompletionDialogClosedWithCloseMakesTheReportOnShowAgain) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
    util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "WeatherFile"), 3, "Chicago_IL_TMY3.bin", 0, -1, 7), 0);
    Frame()->SetDocumentModified(true);
    OpenModule(4);
    auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
    ASSERT_NE(tab, nullptr);
    const int index = tab->PageClasses().indexOf("CViewBuildingReport");
    ASSERT_GE(index, 0);
    QTabBar* bar = tab->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    Settle(100);
    auto* report = qobject_cast<reports::CViewBuildingReport*>(tab->Tabs()->currentWidget());
    ASSERT_NE(report, nullptr);
    ASSERT_GT(Tree()->topLevelItemCount(), 0);
    QTreeWidgetItem* project = Tree()->topLevelItem(0);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(project).center());
    Settle(100);
    const std::string page = report->HtmlPath();
    ASSERT_FALSE(page.empty());
    ASSERT_TRUE(fs::exists(page));
    // The page removed: only a report made again writes it.
    fs::remove(page);
    auto simulate = [this](const char* button) {
        ExpectBox("Save the changes", platform::IDOK);
        OnDialog("CDlgSimComplete", [this, button](QDialog& d) {
            Grab(&d, std::string("office-run-complete-") + button);
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, button)), Qt::LeftButton);
        });
        ChooseMenu("Tools", "Perform Simulation");
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 120000));
        Settle(100);
    };
    ASSERT_NO_FATAL_FAILURE(simulate("2"));
    const fs::path folder = fs::path(App().m_document->PathName()).parent_path();
    EXPECT_TRUE(fs::exists(folder / "office - Baseline Design.SIM"));
    EXPECT_TRUE(WaitUntil([&page] { return fs::exists(page); }, 5000)) << "the report on show was not made again";
    EXPECT_EQ(shell::g_nProgramMode, 0);
    // With OK: the results mode; the report is not made again.
    fs::remove(page);
    Frame()->SetDocumentModified(true);
    ASSERT_NO_FATAL_FAILURE(simulate("1"));
    EXPECT_EQ(shell::g_nProgramMode, 1);
}

// The office's parametric series (run 1 the lighting power 0.8 W/ft2, run 2
// on run 1 the glass conductance 0.3) through Tools > Perform Simulation,
// first on the local runner, then with BatchRunner "slurm": one array job of
// three tasks (the stand-in sbatch running each task's real launcher here),
// which the program follows to the end. Both series give the same CSV rows
// (the run times aside) and the same ".prr"; each row's electricity is its
// run's PS-E total.
class SeriesOnClusterRoad : public ProgramRoad {
protected:
    std::string Series(const std::string& project) {
        Frame()->SetDocumentModified(true);
        OnDialog("CDlgRunSim", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        ExpectBox("before going on?", platform::IDOK);
        std::string texts;
        OnDialog("CDlgSimComplete", [&texts](QDialog& d) {
            for (QLabel* l : d.findChildren<QLabel*>()) texts += l->text().toStdString() + "\n";
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
        });
        ChooseMenu("Tools", "Perform Simulation");
        EXPECT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 120000));
        Settle(100);
        return texts;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The CSV's lines with each row's run time (field 8) left out.
    static std::vector<std::string> RowsWithoutTimes(const std::string& csv) {
        std::vector<std::string> out;
        std::istringstream in(csv);
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::istringstream f(line);
            for (std::string field; std::getline(f, field, ',');) fields.push_back(field);
            if (fields.size() > 8 && fields[7].find('@') != std::string::npos) fields[7] = "(time)";
            std::string joined;
            for (const std::string& x : fields) joined += x + ",";
            out.push_back(joined);
        }
        return out;
    }
};

TEST_F(SeriesOnClusterRoad, ParametricSeriesOnTheClusterEqualsTheLocalOne) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
    const std::string project = SaveTheProjectWithItsWeather();
    auto& runs = App().m_document->m_parametricRuns;
    auto* r1 = AddParametricRun(runs, "1", "Lights -20%", "SPACE", "LIGHTING-W/AREA", 0.8f, nullptr);
    AddParametricRun(runs, "2", "Glass U 0.3", "GLASS-TYPE", "GLASS-CONDUCT", 0.3f, r1);
    const std::string stem = fs::path(project).replace_extension("").string();

    UserSetting("preferences", "BatchRunner", "local");
    EXPECT_NE(Series(project).find("3 simulation(s) completed successfully."), std::string::npos);
    const std::string localCsv = Read(stem + " - Parms.csv"), localPrr = Read(stem + ".prr");
    ASSERT_FALSE(localCsv.empty());
    fs::remove(stem + " - Parms.csv");
    fs::remove(stem + ".prr");
    for (const char* run : {" - Baseline Design", " - 1", " - 2"}) fs::remove(stem + run + ".SIM");

    const std::string slurm = std::string(RUNS_TESTS_DIR) + "/slurm";
    UserSetting("preferences", "BatchRunner", "slurm");
    UserSetting("preferences", "SlurmSubmit", "1");
    const std::string path = slurm + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    ::setenv("PATH", path.c_str(), 1);
    ::setenv("FAKE_SBATCH_STATE", (dir_ / "sbatch-state").c_str(), 1);
    ASSERT_EQ(App().m_document->m_parametricRuns.NumRuns(), 2);  // read again with the project
    EXPECT_NE(Series(project).find("3 simulation(s) completed successfully."), std::string::npos);
    // One array job of three tasks in the project's cluster folder.
    const std::string array = Read(stem + " - slurm/array.sh");
    EXPECT_NE(array.find("--array=0-2"), std::string::npos) << array;
    EXPECT_TRUE(fs::exists(stem + " - slurm/runs.tsv"));
    for (const char* run : {" - Baseline Design", " - 1", " - 2"}) {
        EXPECT_TRUE(fs::exists(stem + run + ".SIM")) << run;
        EXPECT_EQ(Read(stem + run + ".status"), "0\n") << run;
    }
    const std::string clusterCsv = Read(stem + " - Parms.csv");
    EXPECT_EQ(RowsWithoutTimes(clusterCsv), RowsWithoutTimes(localCsv)) << clusterCsv;
    EXPECT_EQ(Read(stem + ".prr"), localPrr);
    // Each row's annual electricity is its run's PS-E year total.
    const std::vector<std::string> rows = RowsWithoutTimes(clusterCsv);
    ASSERT_EQ(rows.size(), 8u);
    const char* files[3] = {" - Baseline Design", " - 1", " - 2"};
    for (int i = 0; i < 3; ++i) {
        const std::string listing = Read(stem + files[i] + ".SIM");
        const double year = YearTotal(listing, true);
        ASSERT_GT(year, 0) << files[i];
        std::vector<std::string> fields;
        std::istringstream f(rows[static_cast<size_t>(5 + i)]);
        for (std::string field; std::getline(f, field, ',');) fields.push_back(field);
        ASSERT_GT(fields.size(), 23u);
        EXPECT_NEAR(std::atof(fields[23].c_str()), year, 1.0) << files[i];
    }
}


// The skylight series as a user makes it, on a copy of the office with two
// skylights (4 x 5 ft on the South roof, 6 x 10 ft on the Core roof: 80 ft2
// over the 6,000 ft2 of the spaces' tops, 1.33 %): Tools > Perform Skylight
// Parametric Analysis, the runs at 0, 100 and 300 % ticked on the options
// dialog, Perform Runs (the save question answered OK), the three runs made
// by the real launcher on the run queue, View Report and View Run Output,
// Done. Each run's input holds its skylights scaled by the square root of
// its fraction (300 %: 60 and 180 ft2), its ratio is skylight area over roof
// area (0, 80/6000, 240/6000), the 0 % run's electricity equals the office's
// without skylights (run here by the launcher), the report's site energy of
// each run is its listing's electricity (kWh x 3412.14 Btu) plus its fuel,
// and the building is as saved afterwards.
class SkylightRoad : public ProgramRoad {
protected:
    // The office with two skylights opened and saved with its weather, the
    // listings kept or removed after each run, the report's opening noted.
    void StartWithTheSkylitOffice(bool deleteListings) {
        ASSERT_NO_FATAL_FAILURE(StartWithTheInput(WriteSkylitOffice(dir_ / "input")));
        project_ = SaveTheProjectWithItsWeather();
        stem_ = fs::path(project_).replace_extension("").string();
        shell::g_bDeleteSIMOutput = deleteListings ? 1 : 0;
        RecordTheOpenedReport();
    }
    std::string project_, stem_;
    // The report opens in the desktop's browser: here a script noting the
    // file it was given in opened_.
    void RecordTheOpenedReport() {
        opened_ = dir_ / "opened.txt";
        const fs::path opener = dir_ / "opener.sh";
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > '" << opened_.string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        util::SetHtmlOpenerForTesting(opener.string());
    }
    void TearDown() override {
        util::SetHtmlOpenerForTesting("");
        shell::g_bDeleteSIMOutput = 0;
        ProgramRoad::TearDown();
    }
    fs::path opened_;
};

// The rows of "srr.htm": the cells of each <tr> with <td> cells.
std::vector<std::vector<std::string>> ReportRows(const std::string& html) {
    std::vector<std::vector<std::string>> rows;
    for (size_t at = html.find("<tr"); at != std::string::npos; at = html.find("<tr", at + 1)) {
        const size_t end = html.find("</tr>", at);
        if (end == std::string::npos) break;
        std::vector<std::string> cells;
        for (size_t c = html.find("<td>", at); c != std::string::npos && c < end; c = html.find("<td>", c + 1)) {
            const size_t close = html.find("</td>", c);
            cells.push_back(html.substr(c + 4, close - c - 4));
        }
        if (!cells.empty()) rows.push_back(cells);
    }
    return rows;
}

// HEIGHT x WIDTH of a window line of an input file (-1 when not found).
double WindowArea(const std::string& input, const std::string& name) {
    const size_t at = input.find("\"" + name + "\" = WINDOW");
    if (at == std::string::npos) return -1;
    const size_t end = input.find("..", at);
    const std::string text = input.substr(at, end - at);
    auto value = [&text](const std::string& keyword) {
        const size_t k = text.find(keyword + " ");
        if (k == std::string::npos) return -1.0;
        const size_t digit = text.find_first_of("0123456789.", text.find('=', k));
        return std::atof(text.c_str() + digit);
    };
    return value("HEIGHT") * value("WIDTH");
}

TEST_F(SkylightRoad, SkylightSeriesOfTheOfficeThroughTheOptionsDialog) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheSkylitOffice(false));
    const std::string& project = project_;
    const std::string& stem = stem_;

    bool reportOpenBefore = true, reportOpenAfter = false;
    std::vector<std::string> listed;
    OnDialog("CSolvaneDlg", [&](QDialog& d) {
        auto* dialog = static_cast<CSolvaneDlg*>(&d);
        EXPECT_EQ(dialog->ScreenNumber(), 873);
        for (int j : {1, 5, 10}) {
            auto* check = qobject_cast<QAbstractButton*>(Child(&d, "Project:SRR_PR_PerformRun[" + std::to_string(j) + "]"));
            ASSERT_NE(check, nullptr) << j;
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->height() / 2, check->height() / 2));
        }
        auto* report = qobject_cast<QPushButton*>(dialog->ControlOf("View Report"));
        ASSERT_NE(report, nullptr);
        reportOpenBefore = report->isEnabled();
        Grab(&d, "skylight-options");
        ExpectBox("before going on?", platform::IDOK);
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->ControlOf("Perform Runs")), Qt::LeftButton);
        reportOpenAfter = report->isEnabled();
        Grab(&d, "skylight-results");
        QTest::mouseClick(report, Qt::LeftButton);
        OnDialog("CDlgOpenSimFiles", [&listed](QDialog& files) {
            auto* list = qobject_cast<QListWidget*>(Child(&files, "1266"));
            if (list)
                for (int i = 0; i < list->count(); ++i)
                    listed.push_back(list->item(i)->text().toStdString() +
                                     (list->item(i)->checkState() == Qt::Checked ? " [x]" : ""));
            files.reject();
        });
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->ControlOf("View Run Output")), Qt::LeftButton);
        QTest::mouseClick(dialog->FinishButton(), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Perform Skylight Parametric Analysis");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 120000));
    Settle(100);
    EXPECT_FALSE(reportOpenBefore);
    EXPECT_TRUE(reportOpenAfter);

    // The results kept in the project.
    auto value = [](const std::string& property) {
        float v = -1;
        const long id = ZIV_GetDatabaseID(("Project:" + property).c_str(), 0);
        if (id <= 0 || ZIV_SetDataFloat(id, &v, 0) == 0) return -1.0f;
        return v;
    };
    EXPECT_EQ(value("SRR_PR_NumRuns"), 3.0f);
    EXPECT_EQ(value("SRR_PR_DesRunIdx"), 2.0f);
    EXPECT_NEAR(value("SRR_PR_SRRDesPct"), 100.0 * 80 / 6000, 1e-4);
    const double areas[3] = {0, 100, 300};
    const double ratios[3] = {0, 100.0 * 80 / 6000, 100.0 * 240 / 6000};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(value("SRR_PR_RunPctDes[" + std::to_string(k) + "]"), areas[k - 1]) << k;
        EXPECT_NEAR(value("SRR_PR_RunPctSRR[" + std::to_string(k) + "]"), ratios[k - 1], 1e-4) << k;
    }
    // Each run's input: the skylights scaled, the wall windows as they were.
    const char* names[3] = {" - 0pct Skylt Area", " - 100pct Skylt Area", " - 300pct Skylt Area"};
    const double scale[3] = {0, 1, 3};
    const std::string saved = TextOf(stem + ".inp");
    for (int i = 0; i < 3; ++i) {
        const std::string run = TextOf(stem + names[i] + ".inp");
        ASSERT_FALSE(run.empty()) << names[i];
        EXPECT_NEAR(WindowArea(run, "South-Sky"), 20 * scale[i], 0.05) << names[i];
        EXPECT_NEAR(WindowArea(run, "Core-Sky"), 60 * scale[i], 0.05) << names[i];
        for (const char* ext : {".erp", ".srp", ".SIM"}) EXPECT_TRUE(fs::exists(stem + names[i] + ext)) << names[i] << ext;
    }
    // The runs in the project's results index, by their names.
    results::CZqResultsArray index(results::ResultsIndexPath(project));
    ASSERT_TRUE(index.Read());
    for (int i = 0; i < 3; ++i) {
        const results::CZqResultsEntry* e = index.FindEntryByFile(fs::path(stem + names[i]).filename().string());
        ASSERT_NE(e, nullptr) << names[i];
        EXPECT_EQ(e->m_sRunName, std::string(names[i]).substr(3)) << names[i];
    }
    // The building as saved, in the project and in memory.
    EXPECT_NEAR(WindowArea(TextOf(stem + ".inp"), "South-Sky"), 20, 1e-6);
    EXPECT_FALSE(App().m_document->IsModified());
    EXPECT_NEAR(value("SRR_PR_BldgSRRFrac"), 80.0 / 6000, 1e-6);

    // The 0 % run is the office without skylights.
    const fs::path plain = dir_ / "plain";
    fs::create_directories(plain);
    fs::copy_file(Source() + "/examples/office.inp", plain / "office.inp");
    std::string output;
    ASSERT_EQ(Shell("'" + Bin() + "/runnagate' --quiet --no-progress --engine-dir '" + Bin() + "' '" +
                        (plain / "office.inp").string() + "' '" + Bin() + "/weather/Chicago_IL_TMY3.bin' 2>&1",
                    output),
              0)
        << output;
    const std::string plainListing = TextOf(plain / "office.SIM");
    EXPECT_GT(YearTotal(plainListing, true), 0);
    EXPECT_EQ(YearTotal(TextOf(stem + names[0] + ".SIM"), true), YearTotal(plainListing, true));

    // The report: its three rows, the design run marked, each run's site
    // energy from its listing.
    ASSERT_TRUE(fs::exists(opened_));
    const std::string reportPath = fs::path(stem).parent_path().string() + "/srr.htm";
    EXPECT_EQ(TextOf(opened_), reportPath + "\n");
    const std::string html = TextOf(reportPath);
    const auto rows = ReportRows(html);
    ASSERT_EQ(rows.size(), 3u) << html;
    const char* labels[3] = {"0", "100 (design)", "300"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(rows[static_cast<size_t>(i)].size(), 4u);
        EXPECT_EQ(rows[static_cast<size_t>(i)][0], labels[i]);
        EXPECT_NEAR(std::atof(rows[static_cast<size_t>(i)][1].c_str()), ratios[i], 0.006);
        const std::string listing = TextOf(stem + names[i] + ".SIM");
        const double fuel = YearTotal(listing, false);
        const double site = YearTotal(listing, true) * 3412.14 / 1e6 + (fuel > 0 ? fuel : 0);
        EXPECT_NEAR(std::atof(rows[static_cast<size_t>(i)][2].c_str()), site, 0.2) << names[i];
        EXPECT_GT(std::atof(rows[static_cast<size_t>(i)][3].c_str()), site) << names[i];
    }
    QTextBrowser browser;
    browser.resize(700, 300);
    browser.setHtml(QString::fromStdString(html));
    browser.show();
    Grab(&browser, "skylight-report");
    // The runs' listings offered for the viewer, the design run ticked.
    ASSERT_GE(listed.size(), 3u);
    int ticked = 0;
    for (const std::string& l : listed) {
        if (l.find("[x]") != std::string::npos) {
            ++ticked;
            EXPECT_NE(l.find("100pct Skylt Area"), std::string::npos) << l;
        }
    }
    EXPECT_EQ(ticked, 1);
}


// The same series where the program removes each run's listing after the
// run ([preferences] DeleteSIMOutput): the runs at 100 and 200 % still count
// (their ".erp" and ".srp" are there) and the report opens; unticking the
// 200 % run afterwards closes the report again (the stored count no longer
// matches the runs selected), and ticking it again reopens it. A report
// that cannot be put in place (a folder named "srr.htm" stands there) is
// said with its path, leaves no part file and opens nothing.
TEST_F(SkylightRoad, ListingsRemovedAndARunDeselected) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheSkylitOffice(true));
    const std::string& project = project_;
    const std::string& stem = stem_;
    const std::string blocked = fs::path(project).parent_path().string() + "/srr.htm";
    fs::create_directories(blocked + "/x");
    std::vector<bool> open;
    OnDialog("CSolvaneDlg", [&](QDialog& d) {
        auto* dialog = static_cast<CSolvaneDlg*>(&d);
        auto tick = [&d](int j) {
            auto* check = qobject_cast<QAbstractButton*>(Child(&d, "Project:SRR_PR_PerformRun[" + std::to_string(j) + "]"));
            ASSERT_NE(check, nullptr) << j;
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->height() / 2, check->height() / 2));
        };
        auto* report = qobject_cast<QPushButton*>(dialog->ControlOf("View Report"));
        ASSERT_NE(report, nullptr);
        tick(5);
        tick(8);
        ExpectBox("before going on?", platform::IDOK);
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->ControlOf("Perform Runs")), Qt::LeftButton);
        open.push_back(report->isEnabled());
        tick(8);
        open.push_back(report->isEnabled());
        tick(8);
        open.push_back(report->isEnabled());
        ExpectBox("The skylight report could not be written:\n   " + blocked, platform::IDOK);
        QTest::mouseClick(report, Qt::LeftButton);
        QTest::mouseClick(dialog->FinishButton(), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Perform Skylight Parametric Analysis");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 120000));
    EXPECT_EQ(open, (std::vector<bool>{true, false, true}));
    int runs = 0;
    const long id = ZIV_GetDatabaseID("Project:SRR_PR_NumRuns", 0);
    ASSERT_NE(ZIV_SetDataInteger(id, &runs, 0), 0);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(fs::exists(blocked + ".part"));
    EXPECT_FALSE(fs::exists(opened_));
    for (const char* name : {" - 100pct Skylt Area", " - 200pct Skylt Area"}) {
        EXPECT_FALSE(fs::exists(stem + name + ".SIM")) << name;
        EXPECT_TRUE(fs::exists(stem + name + ".erp")) << name;
    }
}

}  // namespace
}  // namespace road
