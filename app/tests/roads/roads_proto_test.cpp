// The prototype analyses as a user meets them. The weather generator: the
// start-up option "Generate a weather file with sky calculations", the
// generator dialog filled (site, source year) and accepted, the generated
// file read back by an independent reader and run by the real launcher, the
// closing question's No closing the program.
#include "road_driver.h"

#include "platform/msgbox.h"
#include "pondwick/wizard_dialog.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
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

class ProtoRoad : public ProgramRoad {};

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

}  // namespace
}  // namespace road
