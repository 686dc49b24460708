// The quality-control report as a user meets it: the office open with the
// demonstration ruleset chosen and its base run made by Tools > Perform
// Simulation (the real launcher and engine); Tools > "Quality Control
// Reporting..." opens the report: the summary's icons and the detail lines
// follow the zones' hours outside the throttling range that the run's SS-F
// pages print (read from the listing as text) by the ruleset's thresholds;
// the filter box refills the details at once; the window keeps its smallest
// size and saves its placement under its title. A copy of the office with a
// plenum holding people and lights is caught by check 3; without a ruleset
// the window names the rule list that stopped the checks; a seed sheet gone
// missing is reported and the rows are still written.
#include "road_driver.h"

#include "../../compliance/tests/listing_hours.h"

#include "compliance/qc_report_dialog.h"
#include "compliance/qc_report_rules.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "spread/tspread.h"
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"
#include "util/zq_messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace road {
namespace {

using compliance::CDlgQCReport;

class QcRoad : public ProgramRoad {
protected:
    // The project's ComplianceRules set to the demonstration code, as its
    // combo box reports a change.
    void ChooseTheDemonstrationRuleset() {
        const long rules = ZIV_GetDatabaseID("Project:ComplianceRules", 0);
        int entry = 1;
        ASSERT_EQ(ZIV_SetBDData(rules, orlimo::kInteger, &entry), 0);
        util::SendZqMessage(Frame(), util::WM_ZQ_DATAMODIFIED, 2, rules);
        Settle();
    }
    // Tools > Quality Control Reporting...: the window it opened.
    CDlgQCReport* OpenTheReport() {
        const auto before = Frame()->findChildren<CDlgQCReport*>();
        Frame()->UpdateCommandUi();
        EXPECT_TRUE(Frame()->Action(33095)->isEnabled());
        ChooseMenu("Tools", "Quality Control Reporting...");
        CDlgQCReport* found = nullptr;
        WaitUntil([&] {
            for (CDlgQCReport* d : Frame()->findChildren<CDlgQCReport*>())
                if (!before.contains(d) && d->isVisible()) found = d;
            return found != nullptr && ScriptsDone();
        });
        if (found) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(found));
        }
        return found;
    }
    static void ClickTab(QTabBar* bar, int tab) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    }
    static std::vector<std::string> Column(spread::TSpread* s, int col) {
        std::vector<std::string> out;
        for (int r = 1; r <= s->GetMaxRows(); ++r)
            if (!s->GetText(col, r).empty()) out.push_back(s->GetText(col, r));
        return out;
    }
    static void ChooseFilter(screens::CZqCtrlComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->Choose(index);
    }
    // Which of the three icon files a summary cell shows (-1 none), by the
    // icon files read with Qt's own reader.
    int IconOf(spread::TSpread* s, int row) {
        const QVariant v = s->item(row - 1, 0) ? s->item(row - 1, 0)->data(Qt::DecorationRole) : QVariant();
        if (!v.isValid()) return -1;
        const QImage shown = v.value<QPixmap>().toImage().convertToFormat(QImage::Format_RGB32);
        const char* files[3] = {"Check 22x22.gif", "Ques 22x22.gif", "X 22x22.gif"};
        for (int i = 0; i < 3; ++i) {
            const QImage file = QImage(QString::fromStdString(CDlgQCReport::SeedFolder() + files[i]))
                                    .convertToFormat(QImage::Format_RGB32);
            if (!file.isNull() && file == shown) return i;
        }
        return -2;
    }
};

TEST_F(QcRoad, QualityControlReportOfTheOfficeAfterItsRun) {
    StartWithTheInput(Source() + "/examples/office.inp");
    ChooseTheDemonstrationRuleset();
    util::WriteINIString("paths", "WeatherPath", (Bin() + "/weather/").c_str());
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "WeatherFile"), 3, "Chicago_IL_TMY3.bin", 0, -1, 7), 0);
    Frame()->SetDocumentModified(true);
    const std::string office = App().m_document->PathName();
    const std::string base = (fs::path(office).parent_path() / "office - Baseline Design").string();

    // Tools > Perform Simulation; the completion dialog's Cancel keeps the
    // input mode.
    ExpectBox("before going on?", platform::IDOK);
    OnDialog("CDlgSimComplete", [](QDialog& d) {
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "2")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Perform Simulation");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 60000));
    ASSERT_EQ(shell::g_nProgramMode, 0);
    const auto hours = qctest::ZoneHoursFromListing(base + ".SIM");
    ASSERT_EQ(hours.size(), 5u) << base;

    // The command waits for the project-input mode.
    shell::g_nProgramMode = 1;
    Frame()->UpdateCommandUi();
    EXPECT_FALSE(Frame()->Action(33095)->isEnabled());
    shell::g_nProgramMode = 0;
    CDlgQCReport* d = OpenTheReport();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Quality Control Report");
    // No placement stored: 700 x 450 at the desktop's bottom right.
    const util::PlacementRect desk = util::GetDesktopClientRect();
    const auto first = compliance::PlaceQCReport("", {desk.left, desk.top, desk.right, desk.bottom});
    EXPECT_EQ(d->geometry(), QRect(first->normal.left, first->normal.top, 700, 450));
    EXPECT_TRUE(d->ErrorLine()->isHidden()) << d->ErrorLine()->text().toStdString();

    // Tab 1: the ten categories; icons where the counts are above 0.
    auto* bar = d->Tabs();
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(0), "Summary");
    EXPECT_EQ(bar->tabText(1), "Details");
    spread::TSpread* summary = d->Sheet(0);
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_FALSE(d->Filter()->isVisible());
    ASSERT_EQ(summary->GetMaxRows(), 10);
    EXPECT_EQ(Column(summary, 3),
              (std::vector<std::string>{"Site Location", "Building Geometry & Envelope", "Internal and Process Loads",
                                        "Hours of Operation", "HVAC Equipment Descriptions",
                                        "Zone Control and Equipment Sizing", "HVAC Load & Performance Results",
                                        "DHW Load & Performance Results", "Energy Results", "Utility Cost Results"}));
    EXPECT_EQ(summary->GetText(2, 4), "4)");
    // The zones' worst level of check 1 and 2 from the listing.
    int sizing = 0;
    for (const auto& [zone, h] : hours) sizing = std::max({sizing, qctest::HoursLevel(h.first), qctest::HoursLevel(h.second)});
    const int sizingIcon = sizing >= 8 ? 2 : sizing >= 5 ? 1 : 0;
    // Loads: check 11, the office's 109.3 MBtu of domestic hot water on
    // 6,000 ft2 (18.2 kBtu/ft2, above 10) is a question; hours and HVAC
    // results pass; the categories without numbered checks have no icon.
    const std::vector<int> icons = {-1, -1, 1, 0, -1, sizingIcon, 0, -1, -1, -1};
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(IconOf(summary, row), icons[static_cast<size_t>(row - 1)]) << "row " << row;
        const bool grey = icons[static_cast<size_t>(row - 1)] < 0;
        EXPECT_EQ(summary->GetTextColor(3, row) == QColor(128, 128, 128), grey) << "row " << row;
    }
    Grab(d, "summary");

    // Tab 2 by a click: the filter box shows; the detail under the project's
    // filter (failures and questions by default).
    ClickTab(bar, 1);
    ASSERT_TRUE(WaitUntil([&] { return d->Sheet(1)->isVisible(); }));
    EXPECT_TRUE(d->Filter()->isVisible());
    EXPECT_FALSE(summary->isVisible());
    spread::TSpread* detail = d->Sheet(1);
    EXPECT_EQ(d->Filter()->currentText(), "Failures and questions");
    std::vector<std::string> expectedLines = {"Fuel for domestic hot water: 18.2 kBtu/ft2 a year"};
    for (const auto& [zone, h] : hours)
        if (qctest::HoursLevel(h.second) >= 5)
            expectedLines.push_back(zone + ": " + std::to_string(h.second) + " hours above the cooling throttling range");
    for (const auto& [zone, h] : hours)
        if (qctest::HoursLevel(h.first) >= 5)
            expectedLines.push_back(zone + ": " + std::to_string(h.first) + " hours below the heating throttling range");
    std::vector<std::string> shown = Column(detail, 6);
    std::sort(shown.begin(), shown.end());
    std::sort(expectedLines.begin(), expectedLines.end());
    EXPECT_EQ(shown, expectedLines);
    EXPECT_EQ(Column(detail, 3).size(), 10u);

    // "All results" in the filter box: tab 2 refilled at once with every
    // check's lines: 5 spaces x checks 3, 4; 5 zones x checks 1, 2; the
    // building's checks 5-11 and 15-18; the system's 12-14.
    ChooseFilter(d->Filter(), "All results");
    ASSERT_TRUE(WaitUntil([&] { return Column(detail, 6).size() == 34u; })) << Column(detail, 6).size();
    const std::vector<std::string> all = Column(detail, 6);
    for (const auto& [zone, h] : hours) {
        const std::string cool = zone + ": " + std::to_string(h.second) + " hours above the cooling throttling range";
        const std::string heat = zone + ": " + std::to_string(h.first) + " hours below the heating throttling range";
        EXPECT_NE(std::find(all.begin(), all.end(), cool), all.end()) << cool;
        EXPECT_NE(std::find(all.begin(), all.end(), heat), all.end()) << heat;
    }
    EXPECT_NE(std::find(all.begin(), all.end(), "Core: not a plenum"), all.end());
    EXPECT_EQ(Column(detail, 5).size(), 86u);  // every check of the tree
    int filter = 0;
    ZIV_SetDataInteger(shell::OrlimoPropertyID("Project", "QCDetDisplayOption"), &filter);
    EXPECT_EQ(filter, 7);
    Grab(d, "details-all-results");

    // The smallest size.
    d->resize(300, 100);
    Settle();
    EXPECT_GE(d->width(), 600);
    EXPECT_GE(d->height(), 300);
    d->setGeometry(120, 90, 800, 500);
    Settle();
    const QRect g = d->geometry();
    // Close: the placement under the title's section.
    QPointer<CDlgQCReport> guard(d);
    QTest::mouseClick(d->CloseButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); })) << "the window deletes itself when closed";
    compliance::QCPlacement p;
    p.normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    EXPECT_EQ(util::ReadINIString("Quality Control Report", "Window Size", "", false, -1), compliance::FormatQCPlacement(p));
    EXPECT_TRUE(boxLog_.size() == 1) << boxLog_.back();  // the save prompt only
}

TEST_F(QcRoad, APlantedFaultAMissingRulesetAndAMissingSeed) {
    // The office with its core made a plenum that keeps its people and lights.
    std::ifstream in(Source() + "/examples/office.inp");
    std::stringstream text;
    text << in.rdbuf();
    std::string office = text.str();
    const std::string core = "\"Core\" = SPACE SHAPE = BOX X = 15 Y = 15 WIDTH = 70 DEPTH = 30 HEIGHT = 10\n   ZONE-TYPE = CONDITIONED";
    const auto at = office.find(core);
    ASSERT_NE(at, std::string::npos);
    office.replace(at, core.size(), "\"Core\" = SPACE SHAPE = BOX X = 15 Y = 15 WIDTH = 70 DEPTH = 30 HEIGHT = 10\n   ZONE-TYPE = PLENUM");
    const fs::path input = dir_ / "plenum-office.inp";
    std::ofstream(input) << office;
    // The report's seeds and icons from a folder of the road's own.
    const fs::path screens = dir_ / "Screens";
    fs::create_directories(screens / "QC");
    for (const auto& e : fs::directory_iterator(fs::path(Bin()) / "Screens" / "QC")) fs::copy_file(e.path(), screens / "QC" / e.path().filename());
    StartWithTheInput(input.string());
    util::WriteINIString("paths", "ScreensPath", (screens.string() + "/").c_str());

    // No ruleset: the window names the list that stopped the checks, every
    // category grey and without an icon.
    CDlgQCReport* d = OpenTheReport();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->ErrorLine()->isHidden());
    EXPECT_EQ(d->ErrorLine()->text().toStdString(),
              "The checks stopped at rule list 'QC_Initialize': The ruleset holds no rule list 'QC_Initialize'.");
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(IconOf(d->Sheet(0), row), -1) << row;
        EXPECT_EQ(d->Sheet(0)->GetTextColor(3, row), QColor(128, 128, 128)) << row;
    }
    Grab(d, "no-ruleset");
    QTest::mouseClick(d->CloseButton(), Qt::LeftButton);
    Settle();

    // With the demonstration ruleset: check 3 fails the core (a cross on
    // the loads); there is no run, so the result checks count nothing.
    ChooseTheDemonstrationRuleset();
    d = OpenTheReport();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->ErrorLine()->isHidden()) << d->ErrorLine()->text().toStdString();
    const std::vector<int> icons = {-1, -1, 2, -1, -1, -1, -1, -1, -1, -1};
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(IconOf(d->Sheet(0), row), icons[static_cast<size_t>(row - 1)]) << row;
    ClickTab(d->Tabs(), 1);
    ASSERT_TRUE(WaitUntil([&] { return d->Sheet(1)->isVisible(); }));
    ChooseFilter(d->Filter(), "Failures");
    ASSERT_TRUE(WaitUntil([&] { return Column(d->Sheet(1), 6).size() == 1u; }));
    EXPECT_EQ(Column(d->Sheet(1), 6),
              (std::vector<std::string>{"Core: a plenum with 10.5 people and 1.00 W/ft2 of lighting"}));
    EXPECT_EQ(Column(d->Sheet(1), 5), (std::vector<std::string>{"Lighting and/or People in Plenums"}));
    Grab(d, "plenum-failure");

    // The detail seed gone: the refill says so and still writes the rows.
    fs::remove(screens / "QC" / "QC2.ss7");
    ExpectBox("Unable to load seed spreadsheet.", platform::IDOK);
    ChooseFilter(d->Filter(), "All results");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && Column(d->Sheet(1), 5).size() == 86u; }));
    EXPECT_EQ(Column(d->Sheet(1), 3).size(), 10u);
    // A second window beside the first: each evaluates and fills its own.
    CDlgQCReport* second = OpenTheReport();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, d);
    EXPECT_EQ(Frame()->findChildren<CDlgQCReport*>().size(), 2);
    EXPECT_EQ(IconOf(second->Sheet(0), 3), 2);
    QPointer<CDlgQCReport> one(d), two(second);
    QTest::mouseClick(second->CloseButton(), Qt::LeftButton);
    QTest::mouseClick(d->CloseButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return one.isNull() && two.isNull(); }));
}

}  // namespace
}  // namespace road
