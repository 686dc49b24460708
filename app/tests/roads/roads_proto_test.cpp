// The prototype analyses as a user meets them. The weather generator: the
// start-up option "Generate a weather file with sky calculations", the
// generator dialog filled (site, source year) and accepted, the generated
// file read back by an independent reader and run by the real launcher, the
// closing question's No closing the program.
#include "road_driver.h"

#include "runs/progress_wnd.h"

#include "extora/extora.h"
#include "cindrel/model.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/wizard_dialog.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/nav_bar.h"
#include "shell/zq2_app.h"
#include "views/tree_view_project.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTreeWidgetItem>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace road {
namespace {

int Shell(const std::string& command, std::string& output) {
    output.clear();
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Type(CSolvaneDlg& d, const char* property, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(d.ControlOf(property));
    ASSERT_NE(edit, nullptr) << property;
    QApplication::setActiveWindow(&d);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

class ProtoRoad : public ProgramRoad {
protected:
    // A prototype batch ready on the office: the processing folder
    // (<dir>/Processing), the report definition and the workbook template
    // named in [files], the directives file beside them; then the program on
    // the office and DEER Processing's inputs (881) answered with the batch.
    void StartABatchOnTheOffice(const std::string& name, const std::string& directives, const std::string& definitionText) {
        const fs::path processing = dir_ / "Processing";
        fs::create_directories(processing);
        UserSetting("paths", "DEERProcessingPath", processing.string() + "/");
        const fs::path definition = dir_ / "Proto Report.txt", workbook = dir_ / "Proto Template.xls";
        std::ofstream(definition) << definitionText;
        std::ofstream(workbook) << "TEMPLATE";
        UserSetting("files", "DEEROrlimoCSVRptDefFile", definition.string());
        UserSetting("files", "DEEROrlimoCSVRptXLSFile", workbook.string());
        const fs::path batch = dir_ / name;
        std::ofstream(batch) << directives;
        ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
        OnDialog("CSolvaneDlg", [batch](QDialog& dialog) {
            auto& d = static_cast<CSolvaneDlg&>(dialog);
            EXPECT_EQ(d.ScreenNumber(), 881);
            Type(d, "DEERProto:BatchProcess", "1");
            Type(d, "DEERProto:BatchProcessFile", batch.string().c_str());
            QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
        });
    }
    views::CTreeViewProject* Tree() const { return qobject_cast<views::CTreeViewProject*>(Frame()->ProjectTreeView()); }
    QTreeWidgetItem* TreeItem(const std::string& text) const {
        const QList<QTreeWidgetItem*> items =
            Tree()->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.front();
    }
    // A click on the item, then the context menu's event at its label.
    void RightClickItem(QTreeWidgetItem* item) {
        Tree()->scrollToItem(item);
        const QPoint at = Tree()->visualItemRect(item).center();
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, at);
        Settle();
        QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Tree()->viewport(), &menu);
        Settle();
    }
    // Tools > DEER Analysis > item, as a user clicks through them.
    void DeerMenu(const std::string& item) {
        OnMenu("DEER Analysis");
        OnMenu(item);
        QMenuBar* bar = Frame()->menuBar();
        for (QAction* a : bar->actions())
            if (a->text().remove('&') == "Tools") {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no Tools menu";
    }
};

TEST_F(ProtoRoad, WeatherFileGeneratedFromTheStartupOptions) {
    const fs::path generated = dir_ / "Generated", processing = dir_ / "Processing";
    fs::create_directories(generated);
    fs::create_directories(processing);
    UserSetting("paths", "SkyWthrGenWeatherPath", generated.string() + "/");
    UserSetting("paths", "SkyWthrGenProcessingPath", processing.string() + "/");
    const fs::path target = generated / "SkyCalc Wthr 1.wea3";
    OnDialog("CDlgStartLoad", [this](QDialog& d) {
        auto* option = static_cast<QAbstractButton*>(Child(&d, "1344"));
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(option->isVisible() && option->isEnabled()) << "the weather option is not offered";
        EXPECT_EQ(option->text().remove('&').toStdString(), "Generate a weather file with sky calculations");
        QTest::mouseClick(option, Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    OnDialog("CSolvaneDlg", [this, &target](QDialog& dialog) {
        auto& d = static_cast<CSolvaneDlg&>(dialog);
        EXPECT_EQ(d.windowTitle().toStdString(), "SkyCalc Weather File Generator");
        EXPECT_EQ(d.ScreenNumber(), 872);
        auto* name = qobject_cast<QLineEdit*>(d.ControlOf("MainWiz:SWG_GenWeatherFile"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(fs::path(name->text().toStdString()), target);
        Type(d, "MainWiz:SWG_Latitude", "41.5");
        Type(d, "MainWiz:SWG_Longitude", "88.25");
        Type(d, "Project:WeatherFile", "Chicago_IL_TMY3.bin");
        Grab(&d, "weather-generator");
        ASSERT_NE(d.FinishButton(), nullptr);
        EXPECT_EQ(d.FinishButton()->text().toStdString(), "&Generate Weather File");
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    // The weather file typed on the screen: the wizard's reaction to a new
    // weather file asks about the design days first (No keeps them).
    ExpectBox("The project's weather file has changed.", platform::IDNO);
    ExpectBox("Generate Another SkyCalc Weather File?\n(choosing 'No' will exit", platform::IDNO);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 60000)) << "the generator did not finish";
    // No closes the program.
    EXPECT_TRUE(WaitUntil([this] { return !Frame() || !Frame()->isVisible(); }, 10000)) << "the program stayed open";
    ASSERT_TRUE(fs::exists(target));
    std::string out;
    EXPECT_EQ(Shell(std::string(RUNS_PYTHON) + " '" + Source() + "/outside/tesmar/tests/check_sky_weather.py' '" +
                        target.string() + "' '" + Bin() + "/weather/Chicago_IL_TMY3.bin' 41.5 88.25",
                    out),
              0)
        << out;
    // The engine support ran the prototype on it; the box runs on it too.
    std::ifstream log(processing / "SkyCalc Weather Generation.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Prototype run finished"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("Error"), std::string::npos) << text.str();
    fs::copy_file(Source() + "/examples/box-sum.inp", dir_ / "box-sum.inp");
    EXPECT_EQ(Shell(Bin() + "/runnagate --quiet --no-progress --engine-dir '" + Bin() + "' '" +
                        (dir_ / "box-sum.inp").string() + "' '" + target.string() + "'",
                    out),
              0)
        << out;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The input with LS-G and LS-H ordered beside its LS-A and LS-D.
std::string WithDaylightingSummaries(std::string text) {
    for (const char* from : {"LS-A, LS-D )", "LS-A LS-D )"}) {
        const auto at = text.find(from);
        if (at != std::string::npos) return text.replace(at, std::strlen(from), "LS-A LS-D LS-G LS-H )");
    }
    ADD_FAILURE() << "no LOADS-REPORT summary to extend";
    return text;
}

std::string PageTitle(const std::string& title, const std::string& space) {
    std::string t = "REPORT- " + title;
    t.resize(44, ' ');
    return t + space;
}

// The numbers of the last "YR" line of a space's last LS-H page.
std::vector<int> LastYearLine(const std::string& sim, const std::string& space) {
    const std::size_t page = sim.rfind(PageTitle("LS-H Energy Reduction By Daylight", space));
    if (page == std::string::npos) return {};
    const std::size_t yr = sim.find("\nYR ", page);
    if (yr == std::string::npos) return {};
    std::istringstream line(sim.substr(yr + 4, sim.find('\n', yr + 1) - yr - 4));
    std::vector<int> out;
    int v = 0;
    while (line >> v) out.push_back(v);
    return out;
}

// The year's lighting electricity (MBtu) of the BEPS page.
double BepsLights(const std::string& sim) {
    const std::size_t page = sim.find("REPORT- BEPS");
    const std::size_t elec = page == std::string::npos ? page : sim.find("Elec ELECTRICITY", page);
    if (elec == std::string::npos) return -1;
    std::istringstream line(sim.substr(elec + 16, sim.find('\n', elec) - elec - 16));
    double v = -1;
    line >> v;
    return v;
}

// A SPACE value of the current model: the number, or for a symbol its code.
float SpaceValue(const char* space, const char* keyword, int element = 0, int* status = nullptr) {
    cindrel::Model* m = cindrel::CurrentModel();
    const int ref = m ? m->NameToReference(space) : 0;
    if (ref <= 0) return -1;
    const cindrel::Value v = m->Get(ref, m->KeywordIndex(m->CommandOfReference(ref), keyword, m->ComponentSet(ref)), element);
    if (status) *status = v.status;
    const auto& t = m->tables();
    if (v.word > 0 && v.word <= t.symbolCounts()[0] && t.symbol(v.word).symbolType > 99) return static_cast<float>(t.symbol(v.word).value);
    return v.number;
}

// Tools > DEER Analysis > Install Side Daylighting on the office: refused
// in wizard data edit mode; in detailed mode the parameters dialog (882)
// answered, every perimeter space daylit from its windows (the areas of the
// daylit-area rule by hand: a 90 ft window 3 ft up, 5 ft high lights 94 x
// 8 ft of the 100 x 15 ft South and North spaces, a 20 ft one 24 x 8 ft of
// the 15 x 30 ft East and West spaces), the dialog's values read back; the
// core, without windows, left alone.
TEST_F(ProtoRoad, SideDaylightingInstalledFromTheToolsMenu) {
    // The main edition offers the daylighting defaults when the user asks.
    UserSetting("preferences", "EnableDaylightDefaulting", "1");
    ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
    // The SPACE's menu in the project tree: "Default Daylighting..." (33041)
    // on the West space: its 20 ft window lights 24 x 8 ft = 192 ft2.
    QTest::mouseClick(Frame()->ModuleButton(1), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return Tree() && Tree()->CurrentModule() == 1 && Tree()->IsBuilt(); }));
    QTreeWidgetItem* west = TreeItem("West");
    ASSERT_NE(west, nullptr);
    OnMenu("Default Daylighting...");
    ExpectBox("Daylighting area = 192", platform::IDOK);
    RightClickItem(west);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); })) << "no daylighting defaults";
    Settle(50);
    EXPECT_EQ(SpaceValue("West", "DAYLIGHTING"), 1.0f);
    EXPECT_NEAR(SpaceValue("West", "ZONE-FRACTION1"), 192.0 / 450, 1e-5);
    EXPECT_NE(SpaceValue("South", "DAYLIGHTING"), 1.0f);
    EXPECT_TRUE(App().m_document->IsModified());
    // In wizard data edit mode the command only says why it cannot run.
    if (Frame()->CurrentCommandState().interfaceMode == 1) Frame()->SwitchToWizardEditMode(false);
    ASSERT_EQ(Frame()->CurrentCommandState().interfaceMode, 0);
    {
        ExpectBox("wizard data edit mode", platform::IDOK);
        DeerMenu("Install Side Daylighting");
        ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); })) << "no refusal";
        EXPECT_NE(SpaceValue("South", "DAYLIGHTING"), 1.0f);
        Frame()->SwitchToDetailedEditMode(false);
        ASSERT_EQ(Frame()->CurrentCommandState().interfaceMode, 1);
    }
    OnDialog("CSolvaneDlg", [this](QDialog& dialog) {
        auto& d = static_cast<CSolvaneDlg&>(dialog);
        EXPECT_EQ(d.windowTitle().toStdString(), "DEER Daylighting Parameters");
        EXPECT_EQ(d.ScreenNumber(), 882);
        // The rule list's defaults are shown.
        auto* steps = qobject_cast<QLineEdit*>(d.ControlOf("DEERProto:DL_LightSetPoint"));
        ASSERT_NE(steps, nullptr);
        EXPECT_EQ(steps->text().toStdString(), "50.0");
        Type(d, "DEERProto:DL_LtCtrlType", "2");
        Type(d, "DEERProto:DL_LtCtrlSteps", "2");
        Type(d, "DEERProto:DL_LightSetPoint", "40");
        Type(d, "DEERProto:DL_MinPowerFrac", "0.25");
        Type(d, "DEERProto:DL_MinLightFrac", "0.15");
        Grab(&d, "daylighting-parameters");
        EXPECT_EQ(d.FinishButton()->text().toStdString(), "&Daylight Spaces");
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    DeerMenu("Install Side Daylighting");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); })) << "the installation did not finish";
    Settle(100);
    const struct {
        const char* space;
        double area, floor;
    } spaces[] = {{"South", 94 * 8, 1500}, {"North", 94 * 8, 1500}, {"East", 24 * 8, 450}, {"West", 24 * 8, 450}};
    for (const auto& c : spaces) {
        EXPECT_EQ(SpaceValue(c.space, "DAYLIGHTING"), 1.0f) << c.space;
        EXPECT_NEAR(SpaceValue(c.space, "ZONE-FRACTION1"), c.area / c.floor, 1e-5) << c.space;
        EXPECT_EQ(SpaceValue(c.space, "LTG-CTRL-TYPE1"), 2.0f) << c.space;    // STEPPED
        EXPECT_EQ(SpaceValue(c.space, "LTG-CTRL-METHOD1"), 3.0f) << c.space;  // Switch:2Level+Off
        EXPECT_FLOAT_EQ(SpaceValue(c.space, "LIGHT-SET-POINT1"), 40) << c.space;
        EXPECT_FLOAT_EQ(SpaceValue(c.space, "LIGHT-CTRL-STEPS"), 2) << c.space;
        EXPECT_FLOAT_EQ(SpaceValue(c.space, "MIN-POWER-FRAC"), 0.25f) << c.space;
        EXPECT_FLOAT_EQ(SpaceValue(c.space, "MIN-LIGHT-FRAC"), 0.15f) << c.space;
    }
    int status = -1;
    SpaceValue("Core", "DAYLIGHTING", 0, &status);
    EXPECT_LT(status, 5) << "the core has no windows";
    EXPECT_TRUE(App().m_document->IsModified());
    Grab(Frame(), "office-daylit");
    // File > Save writes the project's input file with the daylighting.
    Frame()->Action(shell::ID_FILE_SAVE)->trigger();
    Settle(100);
    fs::path input = App().m_document->PathName();
    input.replace_extension(".inp");
    ASSERT_TRUE(fs::exists(input)) << input;
    // Tools > DEER Analysis > Install Top Daylighting, its dialog cancelled:
    // no space changes (the office has no skylights either), the
    // parameters' object stays.
    const float southFraction = SpaceValue("South", "ZONE-FRACTION1");
    OnDialog("CSolvaneDlg", [](QDialog& dialog) {
        EXPECT_EQ(static_cast<CSolvaneDlg&>(dialog).ScreenNumber(), 882);
        QTest::mouseClick(static_cast<CSolvaneDlg&>(dialog).CancelButton(), Qt::LeftButton);
    });
    DeerMenu("Install Top Daylighting");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); })) << "no parameters dialog";
    EXPECT_EQ(SpaceValue("South", "ZONE-FRACTION1"), southFraction);
    EXPECT_FLOAT_EQ(SpaceValue("South", "LIGHT-SET-POINT1"), 40);
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("DEERProto")), 1);
    // End to end: the saved office and the office without daylighting, both
    // with the daylighting summaries ordered, through the real launcher.
    const std::string saved = Slurp(input), original = Slurp(Source() + "/examples/office.inp");
    const fs::path daylit = dir_ / "daylit.inp", base = dir_ / "base.inp";
    std::ofstream(daylit) << WithDaylightingSummaries(saved);
    std::ofstream(base) << WithDaylightingSummaries(original);
    std::string out;
    for (const fs::path& run : {daylit, base})
        ASSERT_EQ(Shell(Bin() + "/runnagate --quiet --no-progress --engine-dir '" + Bin() + "' '" + run.string() + "' '" + Bin() +
                            "/weather/Chicago_IL_TMY3.bin'",
                        out),
                  0)
            << run << out;
    const std::string daylitSim = Slurp(dir_ / "daylit.SIM"), baseSim = Slurp(dir_ / "base.SIM");
    // LS-G and LS-H pages for the four daylit spaces, none for the core nor
    // in the run without daylighting.
    for (const auto& c : spaces) {
        EXPECT_NE(daylitSim.find(PageTitle("LS-G Space Daylighting Summary", c.space)), std::string::npos) << c.space;
        EXPECT_NE(daylitSim.find(PageTitle("LS-H Energy Reduction By Daylight", c.space)), std::string::npos) << c.space;
    }
    EXPECT_EQ(daylitSim.find(PageTitle("LS-H Energy Reduction By Daylight", "Core")), std::string::npos);
    EXPECT_EQ(baseSim.find("REPORT- LS-H"), std::string::npos);
    // The year's percent reduction of each space's lighting energy (column
    // 13 of its last LS-H year line); a control over the daylit fraction f
    // of a space can save at most f of its lighting in any hour.
    double savedArea = 0;
    for (const auto& c : spaces) {
        const std::vector<int> year = LastYearLine(daylitSim, c.space);
        ASSERT_EQ(year.size(), 25u) << c.space;
        for (int v : year) EXPECT_LE(v, std::lround(100 * c.area / c.floor)) << c.space;
        EXPECT_GT(year[12], 0) << c.space;
        savedArea += c.floor * year[12] / 100.0;
    }
    // Every space has 1 W/ft2 on one schedule, so each space's share of the
    // building's lighting is its share of the 6,000 ft2: the daylit
    // building's lighting is the base's less the spaces' reductions (the
    // percentages are printed whole, 0.5 % of 3,900 ft2 at most: 0.2 MBtu).
    const double baseLights = BepsLights(baseSim), daylitLights = BepsLights(daylitSim);
    ASSERT_GT(baseLights, 0);
    EXPECT_LT(daylitLights, baseLights);
    EXPECT_NEAR(daylitLights, baseLights * (1 - savedArea / 6000), 0.25)
        << "base " << baseLights << ", daylit " << daylitLights << ", saved " << savedArea << " ft2";
}

// Tools > DEER Analysis > DEER Processing... with the office open: the
// selection dialog (881) answered with the office prototype and the
// lighting measure, two runs through the real launcher, the results CSV's
// lighting savings equal to the difference of the two listings' BEPS
// lighting read here (20 % of the baseline's by hand: every space's power
// 20 % lower over the same hours), the closing question with the result,
// and No closing the program.
TEST_F(ProtoRoad, MeasureAnalysisOfTheOfficeFromTheToolsMenu) {
    const fs::path processing = dir_ / "Processing";
    fs::create_directories(processing);
    UserSetting("paths", "DEERProcessingPath", processing.string() + "/");
    ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
    OnDialog("CSolvaneDlg", [this](QDialog& dialog) {
        auto& d = static_cast<CSolvaneDlg&>(dialog);
        EXPECT_EQ(d.windowTitle().toStdString(), "DEER Measure Analysis Inputs");
        EXPECT_EQ(d.ScreenNumber(), 881);
        Type(d, "DEERProto:Region", "Chicago");
        Type(d, "DEERProto:BldgType", "Office");
        Type(d, "DEERProto:Vintage", "v1");
        Type(d, "DEERProto:Measure", "Lighting-20");
        // The rule list named the prototype from the selection.
        auto* prototype = qobject_cast<QLineEdit*>(d.ControlOf("DEERProto:Prototype"));
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(prototype->text().toStdString(), "Office-v1.inp");
        Grab(&d, "measure-analysis-inputs");
        EXPECT_EQ(d.FinishButton()->text().toStdString(), "&Process");
        QTest::mouseClick(d.FinishButton(), Qt::LeftButton);
    });
    std::string question;
    ExpectBox("Baseline:  Office v1, Chicago\nMeasure:  Lighting-20\n\nDEER Measure Analysis Result:\n   Site savings:",
              platform::IDNO);
    DeerMenu("DEER Processing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 60000)) << "the analysis did not finish";
    EXPECT_TRUE(WaitUntil([this] { return !Frame() || !Frame()->isVisible(); }, 10000)) << "the program stayed open";
    for (const std::string& b : boxLog_)
        if (b.find("Baseline:") != std::string::npos) question = b;
    EXPECT_NE(question.find("\n\nPerform more DEER Measure Analysis?\n(choosing 'No' will exit "), std::string::npos)
        << question;
    const double base = BepsLights(Slurp(processing / "Chicago-Office-v1 - Baseline.SIM"));
    const double measure = BepsLights(Slurp(processing / "Chicago-Office-v1 - Lighting-20.SIM"));
    ASSERT_GT(base, 0);
    EXPECT_NEAR(base - measure, 0.2 * base, 0.1);
    // The results line: the savings column against the two listings.
    std::istringstream csv(Slurp(processing / "DEER Processing.csv"));
    std::string header, row;
    std::getline(csv, header);
    std::getline(csv, row);
    std::vector<std::string> names, values;
    for (auto [line, out] : {std::pair<std::string*, std::vector<std::string>*>{&header, &names}, {&row, &values}}) {
        std::istringstream fields(*line);
        std::string f;
        while (std::getline(fields, f, ',')) out->push_back(f.back() == '\r' ? f.substr(0, f.size() - 1) : f);
    }
    ASSERT_EQ(names.size(), values.size());
    const auto at = std::find(names.begin(), names.end(), "Savings Electricity Lights (MBtu)");
    ASSERT_NE(at, names.end());
    EXPECT_NEAR(std::stod(values[static_cast<std::size_t>(at - names.begin())]), base - measure, 1e-6);
    EXPECT_EQ(values[0], "Chicago");
    EXPECT_NE(Slurp(processing / "DEER Processing Log.txt").find("Site savings"), std::string::npos);
}

// A space without an outline stops the installation with its message; the
// spaces before it keep their daylighting, those after it get none.
TEST_F(ProtoRoad, SideDaylightingStopsAtASpaceWithoutShape) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheExampleOffice());
    if (Frame()->CurrentCommandState().interfaceMode == 0) Frame()->SwitchToDetailedEditMode(false);
    // North (the third space of the floor) loses its shape.
    {
        cindrel::Model* m = cindrel::CurrentModel();
        const int north = m->NameToReference("North");
        const int command = m->CommandOfReference(north);
        const int shape = m->KeywordIndex(command, "SHAPE", m->ComponentSet(north));
        const std::int32_t none = m->EnumSymbol(m->tables().keyword(shape).symbolType, "NO-SHAPE");
        ASSERT_GT(none, 0);
        ASSERT_NE(VetraSetData(command, shape, &none, north, 0, 1, 0, 5, 0, 0, 0, 0, 1, 1, 1), 0);
    }
    OnDialog("CSolvaneDlg", [](QDialog& dialog) {
        QTest::mouseClick(static_cast<CSolvaneDlg&>(dialog).FinishButton(), Qt::LeftButton);
    });
    ExpectBox("This Space's 'Shape' must be set to either 'Box' or 'Use a POLYGON'", platform::IDOK);
    DeerMenu("Install Side Daylighting");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); })) << "the installation did not stop";
    EXPECT_EQ(SpaceValue("South", "DAYLIGHTING"), 1.0f);
    EXPECT_EQ(SpaceValue("East", "DAYLIGHTING"), 1.0f);
    // The rule list's defaults: continuous dimming, 50 fc.
    EXPECT_EQ(SpaceValue("South", "LTG-CTRL-TYPE1"), 1.0f);
    EXPECT_FLOAT_EQ(SpaceValue("South", "LIGHT-SET-POINT1"), 50);
    for (const char* after : {"North", "West"}) EXPECT_NE(SpaceValue(after, "DAYLIGHTING"), 1.0f) << after;
}

// The start-up option "Perform a measure analysis": the selection dialog
// shows over the measure-analysis database; Cancel, then No at the closing
// question, closes the program.
TEST_F(ProtoRoad, MeasureAnalysisFromTheStartupOptionsCancelled) {
    OnDialog("CDlgStartLoad", [](QDialog& d) {
        auto* option = static_cast<QAbstractButton*>(Child(&d, "1010"));
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(option->isVisible() && option->isEnabled());
        EXPECT_EQ(option->text().remove('&').toStdString(), "Perform a measure analysis");
        QTest::mouseClick(option, Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    OnDialog("CSolvaneDlg", [](QDialog& dialog) {
        auto& d = static_cast<CSolvaneDlg&>(dialog);
        EXPECT_EQ(d.ScreenNumber(), 881);
        // The database is the measure analysis's: no shell wizard glazing
        // generator items, the analysis's own DEERProto.
        EXPECT_LE(ZIV_GetDatabaseID("MainWiz:SWG_Latitude"), 0);
        EXPECT_GT(ZIV_GetDatabaseID("DEERProto:RunAcronym"), 0);
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    ExpectBox("Perform more DEER Measure Analysis?\n(choosing 'No' will exit ", platform::IDNO);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 20000));
    EXPECT_TRUE(WaitUntil([this] { return !Frame() || !Frame()->isVisible(); }, 10000)) << "the program stayed open";
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// Tools > DEER Analysis > DEER Processing... with a prototype directives file
// of one active record (Chicago, Office, v1, Lighting-20) and one skipped:
// one analysis through the real launcher, the dated documentation folder
// with the template's copy, the prototype's CSV report per type, the
// workbook script read by an independent tokenizer, the results message.
TEST_F(ProtoRoad, PrototypeBatchFromTheToolsMenu) {
    const fs::path processing = dir_ / "Processing", workbook = dir_ / "Proto Template.xls";
    ASSERT_NO_FATAL_FAILURE(StartABatchOnTheOffice("Office Batch.csv",
                                                   "3 ; version\n1, 1,1,1,0,1, 0,0,0,0\n0, 2,2,2,0,2, 0,0,0,0\n-1\n",
                                                   "; the report's columns\nDEERProto:Prototype\nDEERProto:RunAcronym\n"
                                                   "Project:Name\n"));
    ExpectBox("Batch Processing Results:\n   1 Record(s) Processed Successfully\n", platform::IDOK);
    ExpectBox("(choosing 'No' will exit ", platform::IDNO);
    DeerMenu("DEER Processing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 90000)) << "the batch did not finish";
    EXPECT_TRUE(WaitUntil([this] { return !Frame() || !Frame()->isVisible(); }, 10000)) << "the program stayed open";
    // The one documentation folder of today.
    std::vector<fs::path> docs;
    for (const auto& e : fs::directory_iterator(processing))
        if (e.is_directory() && e.path().filename().string().rfind("Prototype Docu ", 0) == 0) docs.push_back(e.path());
    ASSERT_EQ(docs.size(), 1u);
    const fs::path doc = docs[0];
    EXPECT_EQ(doc.filename().string().size(), std::string("Prototype Docu 2026-12-20").size());
    EXPECT_EQ(Slurp(doc / "Proto Template.xls"), "TEMPLATE");
    // "Office-v1.inp" less its extension names the report; one file per type.
    const std::string deer = Slurp(doc / "Office-v1 - CSVRpt - DEERProto.csv");
    EXPECT_EQ(deer.rfind("Object,DEERProto:Prototype,DEERProto:RunAcronym\r\n", 0), 0u) << deer;
    EXPECT_NE(deer.find(",Office-v1.inp,Chicago-Office-v1\r\n"), std::string::npos) << deer;
    EXPECT_TRUE(fs::exists(doc / "Office-v1 - CSVRpt - Project.csv"));
    const std::string script = Slurp(doc / "Orlimo CSVs to XLSs.vbs");
    EXPECT_NE(script.find("  ' Proto # 1\r\n"), std::string::npos);
    EXPECT_NE(script.find("strPathToFiles & \"Office-v1 - CSVRpt - DEERProto.csv\"\r\n"
                          "    oExcel.Workbooks(2).Worksheets(1).Range(\"A1:F2\").Copy\r\n"),
              std::string::npos);
    EXPECT_NE(script.find("  ' Blast unused 28 tabs\r\n"), std::string::npos);
    EXPECT_NE(script.find("    oExcel.Workbooks.Open \"" + workbook.string() + "\"\r\n"), std::string::npos);
    std::string out;
    EXPECT_EQ(Shell(std::string(RUNS_PYTHON) + " '" + RUNS_TESTS_DIR + "/vbs_statements.py' '" +
                        (doc / "Orlimo CSVs to XLSs.vbs").string() + "'",
                    out),
              0);
    EXPECT_EQ(out, "ok\n");
    // The analysis itself: its two listings, 20 % less lighting in the measure's.
    const double base = BepsLights(Slurp(processing / "Chicago-Office-v1 - Baseline.SIM"));
    const double measure = BepsLights(Slurp(processing / "Chicago-Office-v1 - Lighting-20.SIM"));
    ASSERT_GT(base, 0);
    EXPECT_NEAR(base - measure, 0.2 * base, 0.1);
    EXPECT_TRUE(fs::exists(dir_ / "Office Batch - Results.csv"));
}


// The same batch with two active records, Abort pressed in the runs' window
// while the first analysis runs: every launcher child ends, the analysis
// comes back cancelled (no error, no results line, no finished results
// under their names), the question offers the one run left, Cancel stops the
// batch and the message says so.
TEST_F(ProtoRoad, PrototypeBatchCancelledDuringItsFirstRun) {
    const fs::path processing = dir_ / "Processing";
    ASSERT_NO_FATAL_FAILURE(StartABatchOnTheOffice(
        "Two Runs.csv", "3\n1, 1,1,1,0,1, 0,0,0,0\n1, 1,1,1,0,1, 0,0,0,0\n-1\n", "DEERProto:Prototype\n"));
    // Abort in the runs' window as soon as it shows.
    std::string windowTitle;
    QTimer abort;
    QObject::connect(&abort, &QTimer::timeout, [this, &windowTitle] {
        if (!windowTitle.empty()) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<runs::CProgressWnd*>(w); p && p->isVisible() && !p->Cancelled()) {
                windowTitle = p->Title();
                Grab(p, "prototype-runs-window");
                QTest::mouseClick(p->AbortButton(), Qt::LeftButton);
                return;
            }
    });
    abort.start(20);
    ExpectBox("Press 'OK' to continue processing the remaining 1 of 2 runs, or\npress 'Cancel' to abort all further "
              "batch processing.",
              platform::IDCANCEL);
    ExpectBox("Batch Processing Aborted on or following run 1.\n\nBatch Processing Results:\n   1 Record(s) Aborted By "
              "User\n",
              platform::IDOK);
    ExpectBox("(choosing 'No' will exit ", platform::IDNO);
    DeerMenu("DEER Processing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }, 90000)) << "the batch did not finish";
    abort.stop();
    EXPECT_TRUE(WaitUntil([this] { return !Frame() || !Frame()->isVisible(); }, 10000)) << "the program stayed open";
    EXPECT_EQ(windowTitle, "DEER  -  Run 1 of 2");
    // Neither run's results under their names; no results line.
    for (const char* run : {"Chicago-Office-v1 - Baseline", "Chicago-Office-v1 - Lighting-20"})
        EXPECT_FALSE(fs::exists(processing / (std::string(run) + ".srp"))) << run;
    EXPECT_FALSE(fs::exists(processing / "DEER Processing.csv"));
    EXPECT_FALSE(fs::exists(dir_ / "Two Runs - Results.csv"));
    std::string log;
    for (const auto& e : fs::directory_iterator(processing))
        if (e.path().extension() == ".txt") log += Slurp(e.path());
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().extension() == ".txt" || e.path().extension() == ".log") log += Slurp(e.path());
    EXPECT_NE(log.find("Cancelled: Chicago-Office-v1 (Lighting-20)"), std::string::npos) << log;
}

}  // namespace
}  // namespace road
