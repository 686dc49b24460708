// The building wizard as a user meets it: File > New from the office, "Which
// Wizard?" OK, the schematic-design wizard's screens filled (typing, Next),
// Finish: the project saved under Projects/<name>/<name>.zq2.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "pondwick/create_component.h"
#include "shell/dlg_wizard_sd2dd.h"
#include "wizards/gui/dlg_shape_wiz.h"
#include "wizards/gui/dlg_wiz_init.h"
#include "geometry/dlg_polygon_view.h"
#include "screens/data_dialogs.h"
#include "pondwick/wizard_dialog.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "spread/ctrl_spread.h"
#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "util/ini_settings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace road {
namespace {

// The skip-th number after the label on a listing's line.
double ListingNumber(const std::string& listing, const std::string& label, size_t skip);

class WizardRoad : public ProgramRoad {
protected:
    void OpenTheOffice() { StartWithTheExampleOffice(); }
    static void Type(CSolvaneDlg& d, const char* property, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(d.ControlOf(property));
        ASSERT_NE(edit, nullptr) << property;
        // The user clicks into the field, types over it and tabs on.
        QApplication::setActiveWindow(&d);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // A profile control typed over and committed with Enter.
    static void TypeProfileValue(wizards::COrbProfileEditCtrl* edit, const char* text) {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The weather list stepped by the keyboard to the file.
    static void ChooseWeather(CSolvaneDlg& d, const char* file) {
        auto* weather = qobject_cast<QComboBox*>(d.ControlOf("MainWiz:WeatherFile"));
        ASSERT_NE(weather, nullptr);
        weather->setFocus();
        QTest::keyClick(weather, Qt::Key_Home);
        for (int guard = 0; guard < 40 && weather->currentText() != file; ++guard) QTest::keyClick(weather, Qt::Key_Down);
    }
    // File > New from the office, the schematic-design wizard for a
    // two-storey office of 10,000 ft2 a floor (2025, Chicago weather): the
    // name typed, after each Next atScreen for the screen's own steps,
    // Finish; inner scripts the dialogs those steps open. Waits for the
    // project's input under Projects/<name>/.
    void RunTheOfficeWizard(const std::string& name, std::function<void(CSolvaneWizardDlg&)> atScreen,
                            const std::function<void()>& inner) {
        ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
        util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
        OnDialog("shell::CDlgWizardChoice", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1222")), Qt::LeftButton);
        });
        OnDialog("CSolvaneWizardDlg", [name, atScreen](QDialog& dialog) {
            auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
            Type(d, "Project:Name", name.c_str());
            Type(d, "MainWiz:AnalysisYear", "2025");
            ASSERT_NO_FATAL_FAILURE(ChooseWeather(d, "Chicago_IL_TMY3.bin"));
            for (int guard = 0; guard < 30 && d.NextButton()->isEnabled(); ++guard) {
                QTest::mouseClick(d.NextButton(), Qt::LeftButton);
                if (d.ScreenNumber() == 2) {
                    Type(d, "ShellWiz:FloorArea", "10000");
                    Type(d, "ShellWiz:FlrsAboveGrade", "2");
                }
                atScreen(d);
            }
            QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
        });
        inner();
        ExpectBox("Save changes to", platform::IDNO);
        ExpectBox("replaces the building description", platform::IDOK);
        OnDialog("CDlgPostWizFileName", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        ChooseMenu("File", "New");
        const fs::path input = projects_ / name / (name + ".inp");
        ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && fs::exists(input); }, 30000)) << "no wizard project";
        Settle(200);
    }
    // Tools > Perform Simulation on the open project: the run completed (the
    // completion dialog's text), its listing (Projects/<name>/) without errors.
    void SimulateTheProject(const std::string& name, std::string* listing) {
        std::string completed;
        OnDialog("CDlgSimComplete", [&completed](QDialog& d) {
            for (QLabel* l : d.findChildren<QLabel*>()) completed += l->text().toStdString() + "\n";
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        ChooseMenu("Tools", "Perform Simulation");
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 80000)) << "the simulation did not end";
        Settle(200);
        EXPECT_NE(completed.find("1 simulation(s) completed successfully."), std::string::npos) << completed;
        const fs::path sim = projects_ / name / (name + " - Baseline Design.SIM");
        ASSERT_TRUE(fs::exists(sim)) << sim;
        std::ifstream in(sim);
        listing->assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(listing->find("***ERROR***"), std::string::npos);
    }
    // The same; *kwh the lights of its BEPU electricity meter.
    void SimulateAndReadLights(const std::string& name, double* kwh) {
        std::string listing;
        ASSERT_NO_FATAL_FAILURE(SimulateTheProject(name, &listing));
        const size_t bepu = listing.find("REPORT- BEPU");
        ASSERT_NE(bepu, std::string::npos);
        const size_t meter = listing.find("ELECTRICITY", bepu);
        ASSERT_NE(meter, std::string::npos);
        *kwh = ListingNumber(listing.substr(meter), "kWh", 0);
    }
    static int Int(const char* property) {
        int v = -1;
        ZIV_SetDataInteger(ZIV_GetDatabaseID(property), &v, -1, -1, -1);
        return v;
    }
};

TEST_F(WizardRoad, SchematicDesignWizardMakesTheProject) {
    ASSERT_NO_FATAL_FAILURE(OpenTheOffice());
    std::vector<int> shown;
    bool seasonDatesShown = false;
    OnDialog("shell::CDlgWizardChoice", [this](QDialog& d) {
        Grab(&d, "which-wizard");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1222")), Qt::LeftButton);
    });
    OnDialog("CSolvaneWizardDlg", [this, &shown, &seasonDatesShown](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        EXPECT_EQ(d.windowTitle().toStdString().find("Schematic Design Wizard") != std::string::npos, true);
        ASSERT_EQ(d.ScreenNumber(), 1);
        Type(d, "Project:Name", "Two Storey Office");
        std::string typed;
        ZIV_SetDataString(ZIV_GetDatabaseID("Project:Name"), typed, 1, 0, -1, -1);
        EXPECT_EQ(typed, "Two Storey Office");
        Grab(&d, "screen-01");
        for (int guard = 0; guard < 30 && d.NextButton()->isEnabled(); ++guard) {
            shown.push_back(d.ScreenNumber());
            QTest::mouseClick(d.NextButton(), Qt::LeftButton);
            if (d.ScreenNumber() == 2) {
                Type(d, "ShellWiz:FloorArea", "10000");
                Type(d, "ShellWiz:FlrsAboveGrade", "2");
                Grab(&d, "screen-02");
            }
            if (d.ScreenNumber() == 12) {
                // Three seasons, the second labelled: the rules make a profile for each.
                Type(d, "MainWiz:NumSeasons", "3");
                Type(d, "MainWiz:SeasonLabels[1]", "Summer");
                // The seasons' date ranges, shown for the seasons in use.
                seasonDatesShown = !d.ControlOf("MainWiz:SecSeasStartMoDa[0]")->isHidden() &&
                                   !d.ControlOf("MainWiz:TerSeasEndMoDa[0]")->isHidden();
                Type(d, "MainWiz:SecSeasStartMoDa[0]", "701");
                Type(d, "MainWiz:SecSeasEndMoDa[0]", "831");
                QTest::mouseClick(static_cast<QPushButton*>(d.ControlOf("Profiles...")), Qt::LeftButton);
            }
        }
        shown.push_back(d.ScreenNumber());
        Grab(&d, "screen-last");
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    // The operating-hours screen's "Profiles..." opens the hourly profiles:
    // the occupancy type always offered.
    std::string profileTypes, seasonNames;
    OnDialog("CDlgShapeWiz", [this, &profileTypes, &seasonNames](QDialog& dialog) {
        auto& d = static_cast<wizards::CDlgShapeWiz&>(dialog);
        EXPECT_EQ(d.windowTitle().toStdString(), "Hourly Profiles");
        for (int i = 0; i < d.TypeCombo()->count(); ++i) profileTypes += d.TypeCombo()->itemText(i).toStdString() + ";";
        // The seasons' occupancy profiles the rules made: the plain names,
        // the labelled season's with its label.
        auto* seasons = d.findChild<QTreeWidget*>("642");
        for (int i = 0; seasons && i < seasons->topLevelItemCount(); ++i)
            seasonNames += seasons->topLevelItem(i)->text(0).toStdString() + ";";
        Grab(&d, "hourly-profiles");
        // Monday's maximum typed down from 90 % to 80 %: the day rescaled.
        TypeProfileValue(d.Edit(644), "80");
        QTest::mouseClick(static_cast<QPushButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ExpectBox("Save changes to", platform::IDNO);
    ExpectBox("replaces the building description", platform::IDOK);
    // The new project's file is not the new name's: the file name dialog
    // asks, the new name (its first choice) taken.
    OnDialog("CDlgPostWizFileName", [this](QDialog& d) {
        Grab(&d, "post-wizard-file-name-new");
        EXPECT_TRUE(static_cast<QAbstractButton*>(Child(&d, "1046"))->isChecked());
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("File", "New");
    const fs::path project = projects_ / "Two Storey Office" / "Two Storey Office.zq2";
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && fs::exists(project); }, 20000)) << "no wizard project";
    Settle(200);
    // The screens of the schematic-design list, 1 to 20 but 9, in order.
    std::vector<int> expected;
    for (int n = 1; n <= 20; ++n)
        if (n != 9) expected.push_back(n);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(profileTypes, "Occupancy Profiles;Ambient Lighting Profiles;");
    // The first season's occupancy and lighting profiles came with the
    // shell, the other seasons' when three seasons were typed.
    EXPECT_EQ(seasonNames, "ShapeWiz 1;ShapeWiz 3 (Summer);ShapeWiz 4;");
    // The project opened from its file keeps the profile the rules made and
    // the user reshaped: Monday rescaled between its minimum (0) and the new
    // maximum, v' = v x 80 / 90 (noon 90 -> 80, the hour before opening
    // 45 -> 40). The edit went to the weekday pattern of the first season's
    // hours (80 % of the people), so Tuesday follows; Saturday stays closed.
    const int shapes = ZIV_GetDBComponentID("ShapeWiz");
    ASSERT_EQ(ZIV_GetNumObjects(shapes), 6);
    auto value = [](const char* property, int object) {
        float v = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID(property), &v, -1, 0, object);
        return v;
    };
    EXPECT_NEAR(value("ShapeWiz:FinalMon[12]", 0), 80.0f, 1e-4);
    EXPECT_NEAR(value("ShapeWiz:FinalMon[7]", 0), 40.0f, 1e-4);
    EXPECT_NEAR(value("ShapeWiz:FinalTue[12]", 0), 80.0f, 1e-4);
    EXPECT_NEAR(value("ShapeWiz:FinalSat[12]", 0), 0.0f, 1e-4);
    EXPECT_NEAR(value("ShellWiz:SchedOccupPct1[0]", 0), 80.0f, 1e-4);
    // The lighting profile of the first season keeps its 80 %.
    EXPECT_NEAR(value("ShapeWiz:FinalMon[12]", 1), 80.0f, 1e-4);
    EXPECT_NEAR(value("ShapeWiz:FinalMon[7]", 1), 40.0f, 1e-4);
    // The second season typed as 1 July to 31 August: the first season's
    // hours end on 30 June, the second's on 31 August, 31 + 31 = 62 days on.
    EXPECT_EQ(Int("ShellWiz:SchHaveSecSeas"), 1);
    EXPECT_NEAR((value("ShellWiz:SchSecSeasEnd", 0) - value("ShellWiz:SchSeas1End", 0)) / 86400, 62, 0.01);
    EXPECT_TRUE(seasonDatesShown);
    EXPECT_EQ(fs::path(App().m_document->PathName()), project);
    std::string name;
    ZIV_SetDataString(ZIV_GetDatabaseID("Project:Name"), name, 1, 0, -1, -1);
    EXPECT_EQ(name, "Two Storey Office");
    EXPECT_FALSE(Frame()->m_bWizardScreenRunning);
    Grab(Frame(), "wizard-project");

    // Tools > Schematic Design Wizard again on the open wizard project: the
    // name changed on screen 1, Finish: the post-wizard file name dialog
    // asks; "Keep Existing Name" saves over the open file.
    ExpectBox("replaces the building description", platform::IDOK);
    OnDialog("CSolvaneWizardDlg", [this](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        // The wizard opens where it was left: the last screen; Back to the first.
        EXPECT_EQ(d.ScreenNumber(), 20);
        for (int guard = 0; guard < 30 && d.BackButton()->isEnabled(); ++guard)
            QTest::mouseClick(d.BackButton(), Qt::LeftButton);
        ASSERT_EQ(d.ScreenNumber(), 1);
        Type(d, "Project:Name", "Renamed Office");
        // The site's own tabbed dialog from the project screen.
        QTest::mouseClick(static_cast<QPushButton*>(d.ControlOf("Site Parameters...")), Qt::LeftButton);
        for (int guard = 0; guard < 30 && d.NextButton()->isEnabled(); ++guard)
            QTest::mouseClick(d.NextButton(), Qt::LeftButton);
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    std::string siteTitle, sitePage;
    OnDialog("screens::CZqTabDialog", [&](QDialog& dialog) {
        auto& t = static_cast<screens::CZqTabDialog&>(dialog);
        siteTitle = t.windowTitle().toStdString();
        if (t.TabCtrl() && t.TabCtrl()->Bar()->currentIndex() >= 0)
            sitePage = t.TabCtrl()->Bar()->tabText(t.TabCtrl()->Bar()->currentIndex()).toStdString();
        Grab(&t, "site-parameters-from-the-wizard");
        QTest::mouseClick(t.CloseButton(), Qt::LeftButton);
    });
    OnDialog("CDlgPostWizFileName", [this](QDialog& d) {
        Grab(&d, "post-wizard-file-name");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1048")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    const auto before = fs::last_write_time(project);
    ChooseMenu("Tools", "Schematic Design Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && fs::last_write_time(project) != before; }, 20000))
        << "the open file was not saved again";
    Settle(200);
    EXPECT_EQ(fs::path(App().m_document->PathName()), project);
    EXPECT_FALSE(fs::exists(projects_ / "Renamed Office"));
    std::string marker;
    ZIV_SetDataString(ZIV_GetDatabaseID("Project:NotProjFile"), marker, 1, 0, -1, -1);
    EXPECT_EQ(marker, "Renamed Office");
    EXPECT_NE(siteTitle.find("Project and Run Control"), std::string::npos) << siteTitle;
    EXPECT_EQ(sitePage, "Site Parameters");
}


// Tools > Design Development Wizard on the office: the project screens
// first ("&Continue to Navigator"), then the navigator: a new shell and a
// new air-side system named by the navigator's rule, a plant screen, and
// Finish saving the two-shell project.
TEST_F(WizardRoad, DesignDevelopmentNavigatorBuildsTheProject) {
    // The start-up options closed: the program waits with a new, empty project.
    OnDialog("CDlgStartLoad", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); })) << "the program did not start";
    Settle();
    std::vector<std::string> captions;
    auto finishPages = [&captions](CSolvaneWizardDlg& d) {
        captions.push_back(d.windowTitle().toStdString() + " | " + d.FinishButton()->text().toStdString());
        for (int guard = 0; guard < 10 && d.NextButton()->isEnabled(); ++guard)
            QTest::mouseClick(d.NextButton(), Qt::LeftButton);
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    };
    // Action 103 on a first run: the project's own screens.
    OnDialog("CSolvaneWizardDlg", [this, finishPages](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        EXPECT_EQ(d.ScreenNumber(), 201);
        Grab(&d, "dd-project-screen");
        finishPages(d);
    });
    int shellsBefore = -1;
    OnDialog("CSolvaneDlg", [this, &shellsBefore](QDialog& dialog) {
        auto& d = static_cast<CSolvaneDlg&>(dialog);
        EXPECT_EQ(d.ScreenNumber(), 9);
        EXPECT_EQ(d.FinishButton()->text().toStdString(), "&Finish");
        shellsBefore = ZIV_GetNumObjects(ZIV_GetDBComponentID("ShellWiz"));
        // New Shell: the name dialog proposes the next shell's name.
        QTest::mouseClick(static_cast<QPushButton*>(d.ControlOf("New Shell...")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QPushButton*>(d.ControlOf("New System...")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QPushButton*>(d.ControlOf("Chilled Water Plant...")), Qt::LeftButton);
        Grab(&d, "dd-navigator-two-shells");
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    std::string proposedShell, proposedSystem;
    OnDialog("CDlgCreateOrlimoComponent", [&proposedShell](QDialog& dialog) {
        auto& d = static_cast<CDlgCreateOrlimoComponent&>(dialog);
        proposedShell = d.NameEdit()->text().toStdString();
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    OnDialog("CSolvaneWizardDlg", [this, finishPages](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        EXPECT_EQ(d.ScreenNumber(), 211);
        Type(d, "ShellWiz:FloorArea", "5000");
        Type(d, "ShellWiz:FlrsAboveGrade", "2");
        Grab(&d, "dd-shell-screen");
        // The zoning screen's "Zone by Activity Area...": no area defined yet.
        QTest::mouseClick(d.NextButton(), Qt::LeftButton);
        EXPECT_EQ(d.ScreenNumber(), 212);
        QTest::mouseClick(static_cast<QPushButton*>(d.ControlOf("Zone by Activity Area...")), Qt::LeftButton);
        finishPages(d);
    });
    OnDialog("CSolvaneDlg", [this](QDialog& dialog) {
        auto& d = static_cast<CSolvaneDlg&>(dialog);
        EXPECT_EQ(d.ScreenNumber(), 119);
        Grab(&d, "zone-by-activity-area");
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    // The new shell has no footprint widths yet: the areas have nowhere to go.
    // The rules gave the new shell its activity area and a rectangle from
    // its floor area; the area has no place in it yet.
    ExpectBox("Activity area 1 has no placement.\n\nReturn to the Zone by Activity Area screen", platform::IDNO);
    ExpectBox("Restore previous zoning pattern and default activity area data?", platform::IDNO);
    OnDialog("CDlgCreateOrlimoComponent", [&proposedSystem](QDialog& dialog) {
        auto& d = static_cast<CDlgCreateOrlimoComponent&>(dialog);
        proposedSystem = d.NameEdit()->text().toStdString();
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    OnDialog("CSolvaneWizardDlg", [finishPages](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        EXPECT_EQ(d.ScreenNumber(), 221);
        QTest::mouseClick(static_cast<QPushButton*>(d.ControlOf("Heat Pump Library...")), Qt::LeftButton);
        finishPages(d);
    });
    std::string heatPumpCaption;
    OnDialog("CSolvaneDlg", [this, &heatPumpCaption](QDialog& dialog) {
        auto& d = static_cast<CSolvaneDlg&>(dialog);
        EXPECT_EQ(d.ScreenNumber(), 135);
        heatPumpCaption = d.windowTitle().toStdString();
        Grab(&d, "heat-pump-library");
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    OnDialog("CSolvaneWizardDlg", [finishPages](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        EXPECT_EQ(d.ScreenNumber(), 16);
        finishPages(d);
    });
    // The two shells share their (empty) name prefix and suffix, so the
    // conversion refuses them; the project is saved all the same.
    ExpectBox("have the same ShellWiz.NamePrefix and NameSuffix", platform::IDOK);
    ExpectBox("No ShellWiz components exist", platform::IDOK);
    ExpectBox("could not be generated from the wizard data", platform::IDOK);
    ChooseMenu("Tools", "Design Development Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && !Frame()->m_bWizardScreenRunning; }, 30000))
        << "the wizard did not finish";
    Settle(200);
    EXPECT_EQ(shellsBefore, 1);
    EXPECT_EQ(proposedShell, "EL2 ");
    EXPECT_EQ(proposedSystem, "S2 ");
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("ShellWiz")), 2);
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("HVACWiz")), 2);
    ASSERT_EQ(captions.size(), 4u);
    EXPECT_NE(captions[0].find(" DD Wizard:  Project and Site Data | &Continue to Navigator"), std::string::npos)
        << captions[0];
    EXPECT_NE(captions[1].find(" DD Wizard:  Shell Component  --  EL2  | &Return to Navigator"), std::string::npos)
        << captions[1];
    EXPECT_NE(captions[2].find(" DD Wizard:  Air-Side System Type  --  S2 "), std::string::npos) << captions[2];
    EXPECT_NE(captions[3].find(" DD Wizard:  CHW Plant Equipment"), std::string::npos) << captions[3];
    EXPECT_NE(heatPumpCaption.find(" Heat Pump Library Selection"), std::string::npos) << heatPumpCaption;
    // The new shell's values as typed on its screen, on the new shell.
    int area = 0;
    float floorArea = 0;
    const int shell = ZIV_GetDBComponentID("ShellWiz");
    ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:FloorArea"), &floorArea, 0, 0, 1);
    ZIV_SetDataInteger(ZIV_GetDatabaseID("ShellWiz:FlrsAboveGrade"), &area, 0, -1, 1);
    EXPECT_FLOAT_EQ(floorArea, 5000.0f);
    EXPECT_EQ(area, 2);
    int error = 0;
    EXPECT_STREQ(ZIV_GetObject(shell, &error, 1), "EL2 ");
    EXPECT_EQ(Int("MainWiz:WizardType"), 1);
    // Finish saved the project under its name in the projects folder.
    const fs::path saved = App().m_document->PathName();
    EXPECT_TRUE(fs::exists(saved)) << saved;
    EXPECT_EQ(saved.parent_path().parent_path(), projects_) << saved;
}

// A schematic-design project and then Tools > Design Development Wizard:
// the question, Yes, the conversion dialog with its choice preset to the DD
// wizard, and the navigator on the converted project.
TEST_F(WizardRoad, SchematicProjectConvertedToDesignDevelopment) {
    ASSERT_NO_FATAL_FAILURE(OpenTheOffice());
    OnDialog("shell::CDlgWizardChoice", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1222")), Qt::LeftButton);
    });
    OnDialog("CSolvaneWizardDlg", [](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        for (int guard = 0; guard < 30 && d.NextButton()->isEnabled(); ++guard)
            QTest::mouseClick(d.NextButton(), Qt::LeftButton);
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    ExpectBox("Save changes to", platform::IDNO);
    ExpectBox("replaces the building description", platform::IDOK);
    OnDialog("CDlgPostWizFileName", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("File", "New");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && !Frame()->m_bWizardScreenRunning; }, 20000));
    Settle(200);
    ASSERT_EQ(Int("MainWiz:WizardType"), 0);

    ExpectBox("made with the Schematic Design (SD) wizard", platform::IDYES);
    ExpectBox("Help information for this topic not yet available.", platform::IDOK);
    int preset = -1;
    OnDialog("CDlgWizardSD2DD", [this, &preset](QDialog& dialog) {
        auto& d = static_cast<shell::CDlgWizardSD2DD&>(dialog);
        EXPECT_EQ(d.windowTitle().toStdString(), "Schematic Design To Design Development Wizard Conversion");
        EXPECT_EQ(static_cast<QLabel*>(Child(&d, "1237"))->text().toStdString(), "Convert SD Wizard to DD Wizard");
        // The follow-up is the command's (the DD wizard): no choice shown.
        preset = d.FollowUp()->isHidden() ? d.m_nFollowUp : -1;
        QTest::mouseClick(d.Button(shell::CDlgWizardSD2DD::kHelp), Qt::LeftButton);
        Grab(&d, "sd-to-dd");
        QTest::mouseClick(d.Button(shell::CDlgWizardSD2DD::kConvert), Qt::LeftButton);
    });
    bool navigator = false;
    OnDialog("CSolvaneDlg", [&navigator](QDialog& dialog) {
        auto& d = static_cast<CSolvaneDlg&>(dialog);
        navigator = d.ScreenNumber() == 9;
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Design Development Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && !Frame()->m_bWizardScreenRunning; }, 20000))
        << "the conversion did not end";
    Settle(200);
    EXPECT_EQ(preset, 0);
    EXPECT_TRUE(navigator);
    EXPECT_EQ(Int("MainWiz:WizardType"), 1);
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// The first number after a label in a listing line.
double ListingNumber(const std::string& listing, const std::string& label, size_t skip = 0) {
    size_t at = listing.find(label);
    if (at == std::string::npos) return -1;
    std::istringstream line(listing.substr(at + label.size(), 200));
    double v = -1;
    for (size_t i = 0; i <= skip; ++i) line >> v;
    return v;
}

// File > New, the building wizard's screens with only the name, the year,
// the floor area and the system (a packaged VAV system) given, Finish: the
// rules' defaults make a whole two-storey office with its boiler that
// converts, and Tools > Perform Simulation runs it on the Chicago year
// through the real engine.
TEST_F(WizardRoad, BuildingWizardProjectSimulates) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
    util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
    // The choice's Help (the wizard help's overview), then the
    // schematic-design wizard's image button.
    OnDialog("shell::CDlgWizardChoice", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1229")), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1222")), Qt::LeftButton);
    });
    std::vector<std::string> opened;
    Frame()->m_services.openDocument = [&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    bool areaEnabled = true, depthEnabled = false, depthEnabledOneZone = true;
    int systemCode = 0;
    std::vector<std::string> weatherFiles;
    OnDialog("CSolvaneWizardDlg", [&](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        Type(d, "Project:Name", "Wizard Office");
        Type(d, "MainWiz:AnalysisYear", "2025");
        // The weather file from the list of the weather folder's files.
        auto* weather = qobject_cast<QComboBox*>(d.ControlOf("MainWiz:WeatherFile"));
        ASSERT_NE(weather, nullptr);
        for (int i = 0; i < weather->count(); ++i) weatherFiles.push_back(weather->itemText(i).toStdString());
        ASSERT_NO_FATAL_FAILURE(ChooseWeather(d, "Chicago_IL_TMY3.bin"));
        // Help on the first screen: its topic of the wizard help.
        QTest::mouseClick(d.HelpButton(), Qt::LeftButton);
        for (int guard = 0; guard < 30 && d.NextButton()->isEnabled(); ++guard) {
            QTest::mouseClick(d.NextButton(), Qt::LeftButton);
            if (d.ScreenNumber() == 2) {
                Type(d, "ShellWiz:FloorArea", "10000");
                Type(d, "ShellWiz:FlrsAboveGrade", "2");
                // The conditioned area is the rules' to work out.
                areaEnabled = d.ControlOf("ShellWiz:CalcArea")->isEnabled();
            }
            if (d.ScreenNumber() == 3) {
                // The perimeter depth only where the zoning has perimeter zones.
                depthEnabled = d.ControlOf("ShellWiz:PerimDepth")->isEnabled();
                Type(d, "ShellWiz:ZoningPattern", "0");
                depthEnabledOneZone = d.ControlOf("ShellWiz:PerimDepth")->isEnabled();
                Type(d, "ShellWiz:ZoningPattern", "1");
            }
            if (d.ScreenNumber() == 13) {
                // The system: a packaged VAV system with hot-water reheat.
                for (QRadioButton* r : d.findChildren<QRadioButton*>())
                    if (r->text().startsWith("Packaged VAV")) r->click();
                systemCode = -1;
                ZIV_SetDataInteger(ZIV_GetDatabaseID("HVACWiz:HVACSysType"), &systemCode, -1, -1, 0);
            }
        }
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    ExpectBox("Save changes to", platform::IDNO);
    ExpectBox("replaces the building description", platform::IDOK);
    OnDialog("CDlgPostWizFileName", [this](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("File", "New");
    const fs::path folder = projects_ / "Wizard Office";
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && fs::exists(folder / "Wizard Office.zq2"); }, 30000))
        << "no wizard project";
    Settle(200);
    // The input generated from the wizard data beside the project: the
    // chosen system, its boiler.
    ASSERT_TRUE(fs::exists(folder / "Wizard Office.inp"));
    EXPECT_EQ(systemCode, 2);
    {
        std::ifstream input(folder / "Wizard Office.inp", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("TYPE             = PVAVS\r\n"), std::string::npos);
        EXPECT_NE(text.find("= BOILER\r\n"), std::string::npos);
        // The water heater's draw: 100 people (20,000 ft2 at 200 ft2 each)
        // x 1 gal a day over 10 open hours at 90 % occupancy:
        // 100 / (60 x 10 x 0.9) = 0.185185 gal/min.
        EXPECT_NE(text.find("= DW-HEATER\r\n"), std::string::npos);
        EXPECT_NE(text.find("PROCESS-FLOW     = 0.185185\r\n"), std::string::npos);
    }
    // Every weather file of the folder offered, in name order; the chosen
    // one is the project's.
    std::vector<std::string> binFiles;
    for (const auto& e : fs::directory_iterator(Bin() + "/weather"))
        if (e.path().extension() == ".bin") binFiles.push_back(e.path().filename().string());
    std::sort(binFiles.begin(), binFiles.end());
    EXPECT_EQ(weatherFiles, binFiles);
    std::string weatherFile;
    ZIV_SetDataString(ZIV_GetDatabaseID("Project:WeatherFile"), weatherFile, 1, 0, -1, -1);
    EXPECT_EQ(weatherFile, "Chicago_IL_TMY3.bin");
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("MainWiz:WeatherFile"), 0, -1), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_FALSE(areaEnabled);
    EXPECT_TRUE(depthEnabled);
    EXPECT_FALSE(depthEnabledOneZone);
    ASSERT_EQ(opened.size(), 2u);
    for (const std::string& topic : opened) {
        EXPECT_EQ(fs::path(topic).filename(), "overview.html") << topic;
        EXPECT_EQ(fs::path(topic).parent_path().filename(), "wizard") << topic;
    }

    // The project was saved by Finish: the run starts without the save prompt.
    std::string listing;
    ASSERT_NO_FATAL_FAILURE(SimulateTheProject("Wizard Office", &listing));
    // BEPS: the electricity meter's lights, space heating (gas) and cooling.
    const size_t beps = listing.find("REPORT- BEPS");
    ASSERT_NE(beps, std::string::npos);
    const std::string bepsText = listing.substr(beps);
    const double lightsMBtu = ListingNumber(bepsText, "ELECTRICITY", 0);
    const double coolingMBtu = ListingNumber(bepsText, "ELECTRICITY", 4);
    const double heatingMBtu = ListingNumber(bepsText, "NATURAL-GAS", 3);
    EXPECT_GT(heatingMBtu, 0);
    EXPECT_GT(coolingMBtu, 0);
    // Two floors of 10,000 ft2: the site energy per square foot of a
    // building (20 to 400 kBtu/ft2 a year).
    const size_t site = bepsText.find("TOTAL SITE ENERGY");
    ASSERT_NE(site, std::string::npos);
    std::istringstream siteLine(bepsText.substr(site + 17, 80));
    double siteMBtu = 0, perArea = 0;
    std::string unit;
    siteLine >> siteMBtu >> unit >> perArea;
    EXPECT_GT(perArea, 20);
    EXPECT_LT(perArea, 400);
    // Lights by hand: 1.0 W/ft2 over 20,000 ft2 is 20 kW; an open day (8 am
    // to 6 pm at 80 %, the hour either side at half that) holds
    // 0.4 + 10 x 0.8 + 0.4 = 8.8 full-load hours, a closed day none. So the
    // year's lights are 20 kW x 8.8 h x the open days: a whole number of
    // days, the 261 weekdays of 2025 less its weekday holidays.
    EXPECT_GT(lightsMBtu, 0);
    const size_t bepu = listing.find("REPORT- BEPU");
    ASSERT_NE(bepu, std::string::npos);
    const size_t meter = listing.find("ELECTRICITY", bepu);
    ASSERT_NE(meter, std::string::npos);
    const double lightsKWh = ListingNumber(listing.substr(meter), "kWh", 0);
    const double days = lightsKWh / (20.0 * 8.8);
    EXPECT_NEAR(days, std::round(days), 0.05) << lightsKWh;
    EXPECT_GE(std::round(days), 250);
    EXPECT_LE(std::round(days), 256);
}

// The building shell's footprint shape set to custom (999) on screen 2: the
// footprint start options, a blank slate, the plan editor on an empty
// outline; the zoning pattern set to custom on screen 3: the zoning start
// options (no custom zones yet: that choice disabled), Cancel drops the
// custom zoning.
TEST_F(WizardRoad, CustomFootprintAndZoningStartOptions) {
    ASSERT_NO_FATAL_FAILURE(OpenTheOffice());
    OnDialog("shell::CDlgWizardChoice", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1222")), Qt::LeftButton);
    });
    int vertices = -1, zoningAfterCancel = -1;
    OnDialog("CSolvaneWizardDlg", [&](QDialog& dialog) {
        auto& d = static_cast<CSolvaneWizardDlg&>(dialog);
        for (int guard = 0; guard < 5 && d.ScreenNumber() != 2; ++guard) QTest::mouseClick(d.NextButton(), Qt::LeftButton);
        ASSERT_EQ(d.ScreenNumber(), 2);
        Type(d, "ShellWiz:Footprint", "999");
        ZIV_SetDataInteger(ZIV_GetDatabaseID("ShellWiz:NumFloorVertices"), &vertices);
        QTest::mouseClick(d.NextButton(), Qt::LeftButton);
        ASSERT_EQ(d.ScreenNumber(), 3);
        Type(d, "ShellWiz:ZoningPattern", "999");
        ZIV_SetDataInteger(ZIV_GetDatabaseID("ShellWiz:CustomZoning"), &zoningAfterCancel);
        d.reject();
    });
    bool blankOffered = false, customZonesOffered = true;
    int editorKind = -1;
    OnDialog("CDlgWizFootprintInit", [&](QDialog& dialog) {
        auto& f = static_cast<wizards::CDlgWizFootprintInit&>(dialog);
        EXPECT_EQ(f.windowTitle().toStdString(), "Custom Footprint Initialization Options");
        blankOffered = f.Mode(1)->isEnabled();
        f.Mode(1)->click();
        Grab(&f, "footprint-start-options");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&f, "1")), Qt::LeftButton);
    });
    OnDialog("CDlgPolygonView", [&](QDialog& editor) {
        editorKind = static_cast<view2d::CDlgPolygonView&>(editor).EditKind();
        editor.reject();
    });
    OnDialog("CDlgWizZoningInit", [&](QDialog& dialog) {
        auto& z = static_cast<wizards::CDlgWizZoningInit&>(dialog);
        customZonesOffered = z.Mode(1)->isEnabled();
        Grab(&z, "zoning-start-options");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&z, "2")), Qt::LeftButton);
    });
    ExpectBox("Save changes to", platform::IDNO);
    ExpectBox("replaces the building description", platform::IDOK);
    ChooseMenu("File", "New");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone(); }, 20000)) << "the wizard did not end";
    Settle(100);
    EXPECT_TRUE(blankOffered);
    EXPECT_EQ(editorKind, 1);
    EXPECT_EQ(vertices, 0);
    EXPECT_FALSE(customZonesOffered);
    EXPECT_EQ(zoningAfterCancel, 0);
}


// An hourly profile edited in the schematic-design wizard reaches the year
// the engine runs: on the operating-hours screen "Profiles...", the ambient
// lighting profiles, Monday's maximum typed down from 80 % to 60 %; Finish
// saves the project and its input, Tools > Perform Simulation runs it.
// Lights by hand: 1.0 W/ft2 over 2 x 10,000 ft2 is 20 kW; an open day (8 am
// to 6 pm at 60 %, the hour either side at half that) holds
// 0.3 + 10 x 0.6 + 0.3 = 6.6 full-load hours (8.8 before the edit), a
// closed day none; 2025 has 252 open days (261 weekdays less 9 weekday
// holidays): 20 x 6.6 x 252 = 33,264 kWh.
TEST_F(WizardRoad, EditedLightingProfileReachesTheSimulatedYear) {
    std::string chosenType;
    auto profiles = [](CSolvaneWizardDlg& d) {
        if (d.ScreenNumber() == 12)
            QTest::mouseClick(static_cast<QPushButton*>(d.ControlOf("Profiles...")), Qt::LeftButton);
    };
    ASSERT_NO_FATAL_FAILURE(RunTheOfficeWizard("Profile Office", profiles, [&] {
        OnDialog("CDlgShapeWiz", [&chosenType](QDialog& dialog) {
            auto& d = static_cast<wizards::CDlgShapeWiz&>(dialog);
            // The profile type chosen from the list by the keyboard.
            d.TypeCombo()->setFocus();
            for (int guard = 0; guard < 5 && d.TypeCombo()->currentText() != "Ambient Lighting Profiles"; ++guard)
                QTest::keyClick(d.TypeCombo(), Qt::Key_Down);
            chosenType = d.TypeCombo()->currentText().toStdString();
            TypeProfileValue(d.Edit(644), "60");
            QTest::mouseClick(static_cast<QPushButton*>(Child(&d, "1")), Qt::LeftButton);
        });
    }));
    EXPECT_EQ(chosenType, "Ambient Lighting Profiles");
    // The edit went to the weekday hours' lighting percentage.
    float percent = -1;
    ZIV_SetDataFloat(ZIV_GetDatabaseID("ShellWiz:SchedLightPct1[0]"), &percent, -1, 0, 0);
    EXPECT_EQ(percent, 60.0f);
    double lightsKWh = 0;
    ASSERT_NO_FATAL_FAILURE(SimulateAndReadLights("Profile Office", &lightsKWh));
    EXPECT_NEAR(lightsKWh, 20.0 * 6.6 * 252, 20.0 * 6.6 * 252 * 0.001);
}


// The seasons of a schedule edited through its spreadsheet: the office's
// "Occ" (one season to December 31, week schedule "OccWk"), Properties...,
// the "Seasons" page. Insert After on the only season: the new last season
// copies it and ends on December 31, the old one on December 30. Insert
// Before on that last season is refused (the new season would end on
// December 31 like it) and every list stays as it was. Insert After on the
// first: it now ends a day earlier (December 29), the new one on its old end
// (December 30). Delete on the last: the season before now ends on
// December 31. OK: two seasons, to December 29 and December 31.
TEST_F(WizardRoad, ScheduleSeasonsInsertedAndDeletedThroughTheSpreadsheet) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
    ASSERT_NO_FATAL_FAILURE(OpenModule(2));
    std::vector<std::string> seen;
    std::vector<int> activeRows;
    bool refusalShown = false;
    OnDialog("screens::CZqTabDialog", [&](QDialog& d) {
        auto& t = static_cast<screens::CZqTabDialog&>(d);
        ASSERT_NE(t.SubTabCtrl(), nullptr);
        QTabBar* bar = t.SubTabCtrl()->Bar();
        int page = -1;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == "Seasons") page = i;
        ASSERT_GE(page, 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        Settle(100);
        spread::CZqCtrlSpread* sheet = nullptr;
        for (auto* s : d.findChildren<spread::CZqCtrlSpread*>())
            if (s->ControlId() == 29001 && s->isVisible()) sheet = s;
        ASSERT_NE(sheet, nullptr);
        // The first three lines as "week month/day" texts.
        auto lines = [&] {
            std::string text;
            for (int r = 1; r <= 3; ++r)
                text += sheet->GetText(1, r) + " " + sheet->GetText(2, r) + "/" + sheet->GetText(3, r) + ";";
            return text;
        };
        auto press = [&](int row, int button) {
            const QPoint at = sheet->viewport()->mapFrom(sheet, sheet->GetCellRect(2, row).center());
            QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, at);
            QPushButton* b = ButtonOf(d, button);
            ASSERT_NE(b, nullptr) << button;
            QTest::mouseClick(b, Qt::LeftButton);
            Settle(150);
            seen.push_back(lines());
            int c = 0, r = 0;
            sheet->GetActiveCell(c, r);
            activeRows.push_back(r);
        };
        seen.push_back(lines());
        press(1, 29002);
        ExpectBox("cannot be inserted before this one", platform::IDOK);
        press(2, 29003);
        refusalShown = ScriptsDone();
        press(1, 29002);
        press(3, 29004);
        Grab(&d, "schedule-seasons");
        QTest::mouseClick(ButtonOf(d, 1), Qt::LeftButton);
    });
    OpenTreeItemProperties("Occ");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 20000));
    Settle(100);
    // Lines past the seasons show the undefined week schedule and no date.
    const std::string none = "- undefined - /;";
    const std::vector<std::string> expected = {
        "OccWk 12/31;" + none + none,
        "OccWk 12/30;OccWk 12/31;" + none,
        "OccWk 12/30;OccWk 12/31;" + none,
        "OccWk 12/29;OccWk 12/30;OccWk 12/31;",
        "OccWk 12/29;OccWk 12/31;" + none,
    };
    EXPECT_EQ(seen, expected);
    // The active row after each: down to the new season (1 -> 2), kept on a
    // refusal, down again, up from the deleted last (3 -> 2).
    EXPECT_EQ(activeRows, (std::vector<int>{2, 2, 2, 2}));
    EXPECT_TRUE(refusalShown);
    // The model holds the two seasons.
    cindrel::Model* m = cindrel::CurrentModel();
    ASSERT_NE(m, nullptr);
    const int occ = m->NameToReference("Occ");
    ASSERT_GT(occ, 0);
    const int command = KLOOMGetVetraCommandIndex("SCHEDULE", 0);
    auto end = [&](int element) {
        float month = 0, day = 0;
        Extora_RetrieveFloat(Extora_ComKeyArrToDBID(command, KLOOMGetVetraKeywordIndex("MONTH", command, 0), element),
                             &month, nullptr, occ, -1);
        Extora_RetrieveFloat(Extora_ComKeyArrToDBID(command, KLOOMGetVetraKeywordIndex("DAY", command, 0), element),
                             &day, nullptr, occ, -1);
        return std::to_string(static_cast<int>(month)) + "/" + std::to_string(static_cast<int>(day));
    };
    EXPECT_EQ(end(0), "12/29");
    EXPECT_EQ(end(1), "12/31");
    EXPECT_EQ(Extora_ArrayOrListMaxOrNumDefined(command, KLOOMGetVetraKeywordIndex("MONTH", command, 0), 0, 0, 0, occ,
                                                0),
              2);
}


// Zoning by activity area in the schematic-design wizard: the zoning
// pattern typed 998 on the zoning screen opens "Zone by Activity Area"; the
// office's one activity area placed over the west half of the 100 ft
// square (X 0, Y 0, 50 % wide, 100 % deep). The shell's zones: the area's
// 50 x 100 ft and the rest of the floor, the other 50 x 100 ft. Finish
// writes the input, Tools > Perform Simulation runs it: the lights of the
// whole floor area, 20 kW x 8.8 h x 252 open days = 44,352 kWh, as with
// the rules' own zoning.
TEST_F(WizardRoad, ZoneByActivityAreaProjectSimulates) {
    int screen = 0;
    auto byArea = [](CSolvaneWizardDlg& d) {
        if (d.ScreenNumber() == 3) Type(d, "ShellWiz:ZoningPattern", "998");
    };
    ASSERT_NO_FATAL_FAILURE(RunTheOfficeWizard("Area Office", byArea, [&] {
        OnDialog("CSolvaneDlg", [&screen](QDialog& dialog) {
            auto& d = static_cast<CSolvaneDlg&>(dialog);
            screen = d.ScreenNumber();
            Type(d, "ShellWiz:ActAreaX[0]", "0");
            Type(d, "ShellWiz:ActAreaY[0]", "0");
            Type(d, "ShellWiz:ActAreaWidth[0]", "50");
            Type(d, "ShellWiz:ActAreaDepth[0]", "100");
            QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
        });
    }));
    EXPECT_EQ(screen, 119);
    // The shell's custom zones: the area and the rest, 5,000 ft2 each.
    const int zones = ZIV_GetDBComponentID("CustomZone");
    ASSERT_EQ(ZIV_GetNumObjects(zones), 2);
    for (int z = 0; z < 2; ++z) {
        int n = 0;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("CustomZone:NumVerts"), &n, 0, -1, z);
        double twice = 0;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            float xi = 0, yi = 0, xj = 0, yj = 0;
            ZIV_SetDataFloat(ZIV_GetDatabaseID("CustomZone:X") + i, &xi, 0, 0, z);
            ZIV_SetDataFloat(ZIV_GetDatabaseID("CustomZone:Y") + i, &yi, 0, 0, z);
            ZIV_SetDataFloat(ZIV_GetDatabaseID("CustomZone:X") + j, &xj, 0, 0, z);
            ZIV_SetDataFloat(ZIV_GetDatabaseID("CustomZone:Y") + j, &yj, 0, 0, z);
            twice += double(xj) * yi - double(xi) * yj;
        }
        EXPECT_NEAR(twice / 2, 5000, 0.5) << z;
    }
    {
        std::ifstream input(projects_ / "Area Office" / "Area Office.inp", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        // A floor of two spaces, the west half and the east half (not the
        // rules' perimeter and core).
        EXPECT_NE(text.find("\"West Perim Spc (G.W1)\" = SPACE"), std::string::npos);
        EXPECT_NE(text.find("\"East Perim Spc (G.E2)\" = SPACE"), std::string::npos);
        EXPECT_EQ(text.find("Core Spc"), std::string::npos);
    }
    double lightsKWh = 0;
    ASSERT_NO_FATAL_FAILURE(SimulateAndReadLights("Area Office", &lightsKWh));
    EXPECT_NEAR(lightsKWh, 20.0 * 8.8 * 252, 20.0 * 8.8 * 252 * 0.001);
}

}  // namespace
}  // namespace road
