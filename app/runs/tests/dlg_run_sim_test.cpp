// The run selection dialog over a building database with a wizard and three
// measures, and over a document's parametric runs.
#include "runs/dlg_run_sim.h"

#include "document/zq2_doc.h"
#include "gui_test/grab.h"
#include "orlimo/orlimo.h"
#include "parametric/parametric_run.h"
#include "shell/global_ids.h"
#include "util/ui_strings.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Without TERMOVA_BIN_DIR the screens and the database definition are looked for in the current
// directory.
std::string Bin() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// Each test gets a fresh database with one project, one wizard and measures at indexes 0 to 3. The
// dialog numbers measures from 1, so list datum #4 is database index 3. Skipped measures keep
// their number, which leaves gaps in the list.
class RunSelection : public ::testing::Test {
protected:
    // The strings are loaded once for the whole suite, while the database is opened again for each
    // test.
    static void SetUpTestSuite() { ASSERT_EQ(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 1); }
    void SetUp() override {
        // Paired with the close in TearDown, so objects and changed flags do not carry over to the
        // next test.
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        std::string missing;
        // The ids are loaded after the database is opened and before any dialog is made.
        shell::LoadOrlimoIDs(missing);
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "P"));
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
        Text("MainWiz:BaselineEEMName", "Base Case", 0);
        Int("MainWiz:SimulateBaseline", 1, 0);
        // Lights (type 2, simulated), Unused (type 0), a run without a name
        // (type 1), Glass (type 1, not simulated).
        Measure("M0", "Lights", 2, 1);
        // Both this measure and the nameless one are flagged to simulate, so only the missing type
        // or name can keep them off the list.
        Measure("M1", "Unused", 0, 1);
        Measure("M2", "", 1, 1);
        Measure("M3", "Glass", 1, 0);
    }
    void TearDown() override { ZIV_CloseOrlimo(); }
    // The last argument of the set call is the status stored with the value, 7 here; a negative
    // result is a failure. A failed ASSERT leaves only this helper, so the calling test is marked
    // failed but runs on.
    static void Int(const char* p, int v, int object) {
        ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID(p), 0, &v, 0, object, 7), 0) << p;
    }
    static void Text(const char* p, const char* v, int object) {
        ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID(p), 3, v, 0, object, 7), 0) << p;
    }
    // Starts from -1, so a value that was not filled in cannot be taken for a stored 0 or 1.
    static int Stored(const char* p, int object) {
        int v = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID(p), &v, -1, -1, object);
        return v;
    }
    // The new object is the last of its kind, so its index is the count minus one. The values must
    // be set in that object, not in the first.
    void Measure(const char* object, const char* name, int type, int simulate) {
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Measure"), object));
        const int i = ZIV_GetNumObjects(ZIV_GetDBComponentID("Measure")) - 1;
        Text("Measure:Name", name, i);
        Int("Measure:Type", type, i);
        Int("Measure:Simulate", simulate, i);
    }
    // Puts each row into one string for comparing: the text, the datum after "#", and the check
    // mark, as in "Glass #4 [ ]". A partly checked row also prints as "[ ]".
    static std::vector<std::string> Items(const runs::CDlgRunSim& d) {
        std::vector<std::string> items;
        for (int i = 0; i < d.List()->count(); ++i) {
            const QListWidgetItem* item = d.List()->item(i);
            items.push_back(item->text().toStdString() + " #" + std::to_string(item->data(Qt::UserRole).toInt()) +
                            (item->checkState() == Qt::Checked ? " [x]" : " [ ]"));
        }
        return items;
    }
};

TEST_F(RunSelection, MeasureModeListsNamedTypedRunsAndWritesBackOnlyChanges) {
    shell::CZq2Doc doc;
    runs::CDlgRunSim d(&doc, runs::CDlgRunSim::kMeasure);
    EXPECT_EQ(d.windowTitle().toStdString(), "EEM Run Selection");
    EXPECT_EQ(d.Text(1157)->text().toStdString(), "Check the measure runs to simulate:");
    // The baseline (datum 0), then each measure with a type above 0 and a
    // name, by its position from 1.
    EXPECT_EQ(Items(d), (std::vector<std::string>{"Base Case #0 [x]", "Lights #1 [x]", "Glass #4 [ ]"}));
    // isVisibleTo answers whether the control would show if the dialog were shown, so it works
    // although the dialog is never opened here.
    EXPECT_FALSE(d.AnalysisType()->isVisibleTo(&d));
    EXPECT_FALSE(d.Text(1159)->isVisibleTo(&d));
    guitest::SaveGrab(&d, "run-selection-measures");
    // Untouched: nothing written, both checked runs counted.
    {
        // A second dialog over the same data, accepted before the first one is edited. It must
        // leave the database as the first dialog read it.
        runs::CDlgRunSim same(&doc, runs::CDlgRunSim::kMeasure);
        same.accept();
        EXPECT_EQ(same.SelectedCount(), 2);
        EXPECT_FALSE(same.DataModified());
    }
    // The baseline unchecked, Glass checked: those two written.
    d.List()->item(0)->setCheckState(Qt::Unchecked);
    // These are row numbers, not data: row 2 is Glass, whose datum is 4.
    d.List()->item(2)->setCheckState(Qt::Checked);
    const int one = 1;  // Lights' value again with status 5: a write would give it 7
    // The value is unchanged, so a comparison of values finds nothing to write. The differing
    // status is the only thing that would give away a needless write.
    ZIV_SetBDData(ZIV_GetDatabaseID("Measure:Simulate"), 0, &one, 0, 0, 5);
    d.accept();
    // Lights and Glass now count, and the baseline has dropped out.
    EXPECT_EQ(d.SelectedCount(), 2);
    EXPECT_TRUE(d.DataModified());
    EXPECT_EQ(Stored("MainWiz:SimulateBaseline", 0), 0);
    // Glass is the fourth measure, so its index is 3.
    EXPECT_EQ(Stored("Measure:Simulate", 3), 1);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Measure:Simulate"), 0, 0), 5) << "Lights was not written";
}

TEST_F(RunSelection, AThirdCheckStateCountsNothingAndStoresSimulate) {
    shell::CZq2Doc doc;
    runs::CDlgRunSim d(&doc, runs::CDlgRunSim::kMeasure);
    d.List()->item(1)->setCheckState(Qt::PartiallyChecked);  // Lights, stored 1
    d.List()->item(2)->setCheckState(Qt::PartiallyChecked);  // Glass, stored 0
    d.accept();
    EXPECT_EQ(d.SelectedCount(), 1);  // the baseline alone
    EXPECT_TRUE(d.DataModified());
    // Lights keeps its 1 and Glass goes from 0 to 1: a partial check is stored as 1 even though
    // the count leaves it out.
    EXPECT_EQ(Stored("Measure:Simulate", 0), 1);
    EXPECT_EQ(Stored("Measure:Simulate", 3), 1);
}

TEST_F(RunSelection, AnUnsetSimulateIsStoredWhenChecked) {
    // A measure whose Simulate was never given reads as nothing: the
    // user's check is what the driver then reads.
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Measure"), "M4"));
    // The values are set one by one, because the Measure helper would also give Simulate a value.
    // This is the fifth measure, hence index 4.
    Text("Measure:Name", "Walls", 4);
    Int("Measure:Type", 1, 4);
    shell::CZq2Doc doc;
    runs::CDlgRunSim d(&doc, runs::CDlgRunSim::kMeasure);
    // An ASSERT, because row 3 is used next and would be null in a shorter list. The rows are the
    // baseline, Lights, Glass and Walls.
    ASSERT_EQ(d.List()->count(), 4);
    EXPECT_EQ(d.List()->item(3)->checkState(), Qt::Unchecked);
    d.List()->item(3)->setCheckState(Qt::Checked);
    d.accept();
    // The baseline, Lights and Walls; Glass stays unchecked.
    EXPECT_EQ(d.SelectedCount(), 3);
    EXPECT_EQ(Stored("Measure:Simulate", 4), 1);
}

TEST_F(RunSelection, IncentiveModeOffersTheAnalysisTypeAndCancelStillStoresIt) {
    const long type = ZIV_GetDatabaseID("Project:CompAnalysisType");
    const int values[] = {1, 2};
    const char* const texts[] = {"Compliance only", "Compliance and incentives"};
    // The names tied to the values 1 and 2 are what the combo box offers, so they must be in place
    // before the dialog is built.
    ASSERT_NE(ZIV_SetSymbolList(type, 2, values, texts), 0);
    Int("Project:CompAnalysisType", 2, 0);
    shell::CZq2Doc doc;
    // This flag turns the measure dialog into its incentive form, with another title and the
    // analysis type shown. It is set before the construction.
    doc.m_parametricRuns.m_incentiveAnalysisInProgress = 1;
    runs::CDlgRunSim d(&doc, runs::CDlgRunSim::kMeasure);
    EXPECT_EQ(d.windowTitle().toStdString(), "Ecowend Run Selection");
    EXPECT_TRUE(d.AnalysisType()->isVisibleTo(&d));
    EXPECT_TRUE(d.Text(1159)->isVisibleTo(&d));
    ASSERT_EQ(d.AnalysisType()->count(), 2);
    EXPECT_EQ(d.AnalysisType()->currentText().toStdString(), "Compliance and incentives");
    guitest::SaveGrab(&d, "run-selection-incentive");
    // The first entry stands for the value 1, while 2 is stored.
    d.AnalysisType()->setCurrentIndex(0);
    // Cancelling still stores the analysis type, so a caller has to look at DataModified after a
    // cancel as well.
    d.reject();
    EXPECT_TRUE(d.DataModified());
    EXPECT_EQ(Stored("Project:CompAnalysisType", 0), 1);
    // The same type again changes nothing.
    runs::CDlgRunSim again(&doc, runs::CDlgRunSim::kMeasure);
    // This dialog opens on the stored 1 and nobody changes it, so the cancel has nothing to store.
    again.reject();
    EXPECT_FALSE(again.DataModified());
}

TEST_F(RunSelection, ParametricModeSetsTheFlagsAndCountsTheRunsOnly) {
    shell::CZq2Doc doc;
    auto& set = doc.m_parametricRuns;
    // The set takes ownership of each run through the unique_ptr. The last argument is the run's
    // simulate flag, which the check boxes below start from: 1, 0, 1.
    set.AddRun(std::make_unique<parametric::CParametricRun>(&set, "Lights -20%", "1", 1));
    set.AddRun(std::make_unique<parametric::CParametricRun>(&set, "Glass U 0.3", "2", 0));
    set.AddRun(std::make_unique<parametric::CParametricRun>(&set, "Walls R-19", "3", 1));
    runs::CDlgRunSim d(&doc, runs::CDlgRunSim::kParametric);
    EXPECT_EQ(d.windowTitle().toStdString(), "Parametric Run Selection");
    // In this mode the datum is the run's index from 0, and the number in the text is one higher.
    // The baseline also carries 0, so the datum alone does not tell it from the first run; the row
    // does.
    EXPECT_EQ(Items(d), (std::vector<std::string>{"Baseline #0 [x]", "1 - Lights -20% #0 [x]", "2 - Glass U 0.3 #1 [ ]",
                                                  "3 - Walls R-19 #2 [x]"}));
    guitest::SaveGrab(&d, "run-selection-parametric");
    d.List()->item(0)->setCheckState(Qt::Unchecked);
    d.List()->item(2)->setCheckState(Qt::Checked);
    d.List()->item(3)->setCheckState(Qt::Unchecked);
    d.accept();
    // The first two runs. The third was unchecked, and so was the baseline.
    EXPECT_EQ(d.SelectedCount(), 2);
    EXPECT_EQ(set.m_simulateBaseDesign, 0);
    EXPECT_EQ(set.Run(0)->SimulateFlag, 1);
    EXPECT_EQ(set.Run(1)->SimulateFlag, 1);
    EXPECT_EQ(set.Run(2)->SimulateFlag, 0);
}

}  // namespace

#include "quorvel/quorvel.h"
#include "runs/run_driver.h"
#include "wizards/measure_runs.h"
#include "wizards/wizard_driving.h"

#include <filesystem>
#include <fstream>

namespace {

// A project saved while a measure run is installed: the file gets the base
// building, and the run is installed again afterwards.
TEST_F(RunSelection, AProjectSavedWithARunInstalledHoldsTheBaseBuilding) {
    // The order matters here: build a base height and a measure height, archive, install the run,
    // and only then save. The save is watched through a replaced write service.
    ASSERT_EQ(InitQuorvelDLL(), 1);
    const std::string rules = testing::TempDir() + "/save_installed.rul";
    // The stream is a temporary that closes at the end of this statement, so the rule file is
    // complete before it is read.
    std::ofstream(rules) << "RuleList \"WizardInput\"\nEndList\n";
    ASSERT_EQ(RuleProcRead(rules.c_str(), 1), 1) << RuleProcGetLastError();
    // Hooks left by another test would otherwise act here; they are reset again at the end for the
    // same reason.
    wizards::ResetWizardDrivingHooks();
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "S"));
    // Two different heights, so one read tells which building is in place: 10 for the base, 12 for
    // the measure.
    const float base = 10.0f, measure = 12.0f;
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:FlrToFlr"), 1, &base, 0, 0, 7), 0);
    // Measure 0 is made the active one before its shell component is created.
    ZIV_SetActiveObjectIndex(ZIV_GetDBComponentID("Measure"), 0);
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellEEM"), "EA"));
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("ShellEEM:FlrToFlr"), 1, &measure, 0, 0, 7), 0);
    // The measure refers to both sides by name: EA holds the new values and S is the shell they
    // are applied to.
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("Measure:ShellEEM"), 4, "EA", 0, 0, 7), 0);
    ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("Measure:ShellToAdjust"), 4, "S", 0, 0, 7), 0);
    // The archive has to come before the install, which puts the measure's 12 over the base value
    // of 10.
    ASSERT_TRUE(wizards::ArchiveEEMComponents());
    ASSERT_TRUE(wizards::InstallEEMRun(0));
    // Reads the height from the database at the moment of the call, so it follows each install and
    // removal.
    auto height = [] {
        float v = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:FlrToFlr"), &v, -1, 0, 0);
        return v;
    };
    ASSERT_FLOAT_EQ(height(), 12.0f);

    shell::CZq2Doc doc;
    // Called before the two write services are replaced below, so that it cannot put its own over
    // them.
    runs::InstallMeasureRunDocumentServices(doc);
    float written = -1;
    doc.m_services.writeProjectFile = [&](const std::string&) {
        written = height();
        return 1;
    };
    doc.m_services.writeLogFile = [](const std::string&, const std::string&, int) { return 1; };
    const std::string folder = testing::TempDir() + "/save_installed";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(doc.SaveProject(folder + "/p.zq2", false));
    EXPECT_FLOAT_EQ(written, 10.0f) << "the file holds the base building";
    // The save must put back the same run, index 0, and not just its values.
    EXPECT_EQ(wizards::InstalledEEMRun(), 0);
    EXPECT_FLOAT_EQ(height(), 12.0f) << "the run is installed again";
    // A project opened or made new forgets the run.
    doc.m_services.clearInstalledMeasureRun();
    // -1 means that no run is installed.
    EXPECT_EQ(wizards::InstalledEEMRun(), -1);
    wizards::ResetWizardDrivingHooks();
}

}  // namespace
