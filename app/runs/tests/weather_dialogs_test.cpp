// "Weather File Missing" and the download dialog, against the tests' own
// web server: the good download, the bad answers, refused names, the free
// space, the copy from the installation medium.
#include "runs/weather_dialogs.h"
#include "runs/weather_file.h"

#include "local_server.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using runs_test::LocalServer;
using runs_test::ReadBytes;

// Fixture that gives each test its own scratch tree, with "root" served by a LocalServer and
// "weather" as the install folder. The real weather file lies under Download/Weather/Sub, and an
// HTML page with the same file name lies under Download/Html, so a complete answer with the wrong
// content can be served too. The tests open the dialog, click its buttons, and then compare three
// things: the message boxes captured, the requests the server saw and the files left in the
// weather folder.
class WeatherDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("runs_wdlg_" + std::to_string(::getpid()));
        // A process id can come round again, and copy_file without options throws when its target
        // exists, so leftovers have to go first.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "root" / "Download" / "Weather" / "Sub");
        fs::create_directories(dir_ / "root" / "Download" / "Html");
        fs::create_directories(dir_ / "weather");
        year_ = ReadBytes(RUNS_WEATHER);
        fs::copy_file(RUNS_WEATHER, dir_ / "root" / "Download" / "Weather" / "Sub" / "Chicago_IL_TMY3.bin");
        std::ofstream(dir_ / "root" / "Download" / "Html" / "Chicago_IL_TMY3.bin")
            << "<!DOCTYPE html><html><body><h1>Weather files</h1><p>Moved.</p></body></html>\n";
        server_ = std::make_unique<LocalServer>(dir_ / "root");
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a server that did not start.
        ASSERT_TRUE(server_->Started());
    }
    void TearDown() override {
        // The free space query and the download limits are not held by any dialog, so a test's
        // settings would carry over into the next one. They are reset here because TearDown also
        // runs after a fatal assertion has cut a test short.
        runs::SetFreeSpaceQuery(nullptr);
        runs::CHttpDownloadDlg::SetLimits({});
        // The server goes before the folder it serves is deleted.
        server_.reset();
        fs::remove_all(dir_);
    }
    // Files left in the weather folder (none after a failure).
    std::vector<std::string> WeatherFolderFiles() const {
        std::vector<std::string> out;
        // The walk goes into subfolders and counts regular files only, so an empty Sub folder is
        // no failure but a partial download under any name is.
        for (const auto& e : fs::recursive_directory_iterator(dir_ / "weather"))
            if (e.is_regular_file()) out.push_back(e.path().string());
        return out;
    }
    // "Install via Internet" with the address and name; the download dialog's
    // Cancel pressed after cancelAfterMs when >= 0. The dialog's result.
    int InstallViaInternet(runs::CDlgWeatherMissing& d, const std::string& base, int cancelAfterMs = -1) {
        d.UrlEdit()->setText(QString::fromStdString(base));
        // The timer is set before the click because the click returns only once the modal download
        // dialog has closed; the event loop running meanwhile is what fires the timer.
        if (cancelAfterMs >= 0)
            QTimer::singleShot(cancelAfterMs, [] {
                // The cast gives null when the active modal widget is not the download dialog, and
                // then nothing is pressed.
                if (auto* dl = qobject_cast<runs::CHttpDownloadDlg*>(QApplication::activeModalWidget()))
                    QTest::mouseClick(dl->CancelButton(), Qt::LeftButton);
            });
        // The controls are found by object names that are numbers: "1054" starts the download and
        // "1052" the copy from the medium.
        QTest::mouseClick(d.findChild<QPushButton*>("1054"), Qt::LeftButton);
        // A QDialog's result starts at 0, the same value as Rejected, so a dialog still open and a
        // rejected one look alike here. Callers that care must also check isVisible().
        return d.result();
    }
    fs::path dir_;
    std::string year_;
    std::unique_ptr<LocalServer> server_;
};

TEST_F(WeatherDialog, InstallViaInternetSavesTheServedFileAndCloses) {
    platform::ScopedMessageBoxCapture boxes;
    // SetUp does not create weather/Sub, so a successful install has to make the target's folder
    // as well.
    const fs::path target = dir_ / "weather" / "Sub" / "Chicago_IL_TMY3.bin";
    runs::CDlgWeatherMissing d(target.string(), "Sub\\Chicago_IL_TMY3.bin");
    d.show();
    EXPECT_EQ(d.windowTitle(), "Weather File Missing");
    EXPECT_EQ(d.UrlEdit()->text(), "");  // no default address
    EXPECT_EQ(d.CdromEdit()->text(), "D:\\");
    // The address without its trailing slash.
    EXPECT_EQ(InstallViaInternet(d, server_->Address() + "/Download/Weather"), QDialog::Accepted);
    // The streamed front() is evaluated only when the expectation fails, that is when the list is
    // not empty.
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;
    // Comparing the whole list proves there was exactly one request, with one slash put after the
    // base and the name's backslash turned into a slash.
    ASSERT_EQ(server_->Requests(), std::vector<std::string>{"/Download/Weather/Sub/Chicago_IL_TMY3.bin"});
    EXPECT_EQ(ReadBytes(target), year_);
    EXPECT_EQ(WeatherFolderFiles().size(), 1u);
}

TEST_F(WeatherDialog, BadAnswersLeaveNothingAndTheDialogOpen) {
    runs::DownloadLimits limits;
    // 64 * 1024 * 1024 = 67,108,864 bytes. The limit holds for every row, and the two "larger
    // than" rows depend on it.
    limits.maxBytes = 64LL * 1024 * 1024;
    runs::CHttpDownloadDlg::SetLimits(limits);
    const struct {
        const char* base;
        const char* name;
        // A fragment that the message box text must contain, next to the full address.
        const char* cause;
        // -1 leaves Cancel alone; only the last row presses it, after 400 ms.
        int cancelAfterMs;
    } rows[] = {
        {"/Download/Weather", "Sub\\None.bin", "status 404", -1},
        {"/cut/Download/Weather", "Sub\\Chicago_IL_TMY3.bin", "transfer closed", -1},
        {"/Download/Html", "Chicago_IL_TMY3.bin", "not a usable packed weather file", -1},
        {"/redirect-file", "x.bin", "Protocol \"file\" not supported", -1},
        {"/big", "x.bin", "larger than", -1},
        {"/big-unannounced", "x.bin", "larger than", -1},
        {"/slow", "x.bin", "cancelled", 400},
    };
    for (const auto& row : rows) {
        // A new capture for each row keeps the count of one box below from adding up over the
        // rows.
        platform::ScopedMessageBoxCapture boxes;
        // A backslash is an ordinary file name character on this platform, so the name's
        // separators are converted before the path is built.
        const fs::path target = dir_ / "weather" / runs::JoinWeatherPath("", row.name);
        runs::CDlgWeatherMissing d(target.string(), row.name);
        d.show();
        const std::string url = runs::WeatherDownloadUrl(server_->Address() + row.base, row.name);
        EXPECT_NE(InstallViaInternet(d, server_->Address() + row.base, row.cancelAfterMs), QDialog::Accepted) << row.base;
        EXPECT_TRUE(d.isVisible()) << row.base;
        // Fatal on purpose, since the next line reads element 0.
        ASSERT_EQ(boxes.requests().size(), 1u) << row.base;
        const std::string& text = boxes.requests()[0].text;
        EXPECT_NE(text.find(url), std::string::npos) << text;
        EXPECT_NE(text.find(row.cause), std::string::npos) << row.base << ": " << text;
        // The folder is shared by all rows, so checking it after each one pins a leftover file on
        // the row that made it.
        EXPECT_TRUE(WeatherFolderFiles().empty()) << row.base << ": " << WeatherFolderFiles().front();
    }
}

TEST_F(WeatherDialog, RefusedNamesAskNothingOfTheServer) {
    // "Sub\\..\\..\\x.bin" goes down one folder and up two, ending one above the weather folder.
    // In the last name "\n" is a real line feed, not a backslash followed by n.
    for (const char* name : {"..\\x.bin", "\\x.bin", "C:\\x.bin", "Sub\\..\\..\\x.bin", "Sub\nx.bin"}) {
        platform::ScopedMessageBoxCapture boxes;
        // The target itself is a plain path inside the weather folder, so only the name can be the
        // reason for the refusal.
        runs::CDlgWeatherMissing d((dir_ / "weather" / "x.bin").string(), name);
        d.show();
        EXPECT_NE(InstallViaInternet(d, server_->Address() + "/Download/Weather"), QDialog::Accepted);
        ASSERT_EQ(boxes.requests().size(), 1u) << name;
        EXPECT_NE(boxes.requests()[0].text.find("The weather file name"), std::string::npos);
        // The medium's button refuses it too.
        QTest::mouseClick(d.findChild<QPushButton*>("1052"), Qt::LeftButton);
        // The capture still holds the first button's box, so two means one box from each button.
        EXPECT_EQ(boxes.requests().size(), 2u) << name;
    }
    EXPECT_TRUE(server_->Requests().empty());
    EXPECT_TRUE(WeatherFolderFiles().empty());
}

TEST_F(WeatherDialog, TooLittleFreeSpaceStopsAFailedQueryGoesOn) {
    platform::ScopedMessageBoxCapture boxes;
    const fs::path target = dir_ / "weather" / "Sub" / "Chicago_IL_TMY3.bin";
    runs::SetFreeSpaceQuery([](const std::string&, std::uint64_t& b) {
        // One byte below the 150000 at which the check passes. Returning true says that the query
        // has an answer.
        b = 149999;
        return true;
    });
    {
        runs::CDlgWeatherMissing d(target.string(), "Sub\\Chicago_IL_TMY3.bin");
        d.show();
        EXPECT_NE(InstallViaInternet(d, server_->Address() + "/Download/Weather"), QDialog::Accepted);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, "Cannot install weather file due to insufficient memory on hard drive.");
        // The space is checked before anything is asked of the server.
        EXPECT_TRUE(server_->Requests().empty());
    }
    // False means the free space is unknown, which must not block the install: the same download
    // now succeeds.
    runs::SetFreeSpaceQuery([](const std::string&, std::uint64_t&) { return false; });
    runs::CDlgWeatherMissing d(target.string(), "Sub\\Chicago_IL_TMY3.bin");
    d.show();
    EXPECT_EQ(InstallViaInternet(d, server_->Address() + "/Download/Weather"), QDialog::Accepted);
    EXPECT_EQ(ReadBytes(target), year_);
}

TEST_F(WeatherDialog, AnEmptyAddressNamesTheSetting) {
    platform::ScopedMessageBoxCapture boxes;
    runs::CDlgWeatherMissing d((dir_ / "weather" / "x.bin").string(), "x.bin");
    d.show();
    EXPECT_NE(InstallViaInternet(d, ""), QDialog::Accepted);
    ASSERT_EQ(boxes.requests().size(), 1u);
    // With no address to quote, the message has to name the setting that supplies it.
    EXPECT_NE(boxes.requests()[0].text.find("[paths] WeatherURL"), std::string::npos);
}

TEST_F(WeatherDialog, InstallFromTheMediumCopiesAndChecks) {
    platform::ScopedMessageBoxCapture boxes;
    fs::create_directories(dir_ / "cdrom" / "Sub");
    fs::copy_file(RUNS_WEATHER, dir_ / "cdrom" / "Sub" / "Chicago_IL_TMY3.bin");
    const fs::path target = dir_ / "weather" / "Sub" / "Chicago_IL_TMY3.bin";
    {
        // The target belongs to another name than the one asked for. The source path is built from
        // the medium's folder and the name, and the box below must show exactly that path.
        runs::CDlgWeatherMissing d(target.string(), "Sub\\Missing.bin");
        d.show();
        d.CdromEdit()->setText(QString::fromStdString((dir_ / "cdrom").string()));
        QTest::mouseClick(d.findChild<QPushButton*>("1052"), Qt::LeftButton);
        EXPECT_NE(d.result(), QDialog::Accepted);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_NE(boxes.requests()[0].text.find((dir_ / "cdrom" / "Sub" / "Missing.bin").string()), std::string::npos)
            << boxes.requests()[0].text;
    }
    runs::CDlgWeatherMissing d(target.string(), "Sub\\Chicago_IL_TMY3.bin");
    d.show();
    // The first dialog was given the folder without a trailing slash and this one gets it with
    // one; both forms must work.
    d.CdromEdit()->setText(QString::fromStdString((dir_ / "cdrom").string() + "/"));
    QTest::mouseClick(d.findChild<QPushButton*>("1052"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ReadBytes(target), year_);
    EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(WeatherDialog, TheRunsWeatherStepNamesAMissingOrDamagedFile) {
    platform::ScopedMessageBoxCapture boxes;
    const std::string folder = (dir_ / "weather").string();
    // Both strings are outputs, reused by all the calls below. The reason for a failure comes back
    // in why instead of in a message box, which the last check of this test confirms.
    std::string path, why;
    // Present and whole: no dialog.
    fs::copy_file(RUNS_WEATHER, dir_ / "weather" / "Good.bin");
    EXPECT_TRUE(runs::EnsureWeatherFileIn(nullptr, false, folder, "Good.bin", path, why)) << why;
    EXPECT_EQ(path, (dir_ / "weather" / "Good.bin").string());
    // Cut short: named with what is wrong, no dialog.
    std::ofstream(dir_ / "weather" / "Cut.bin", std::ios::binary) << year_.substr(0, year_.size() / 3);
    EXPECT_FALSE(runs::EnsureWeatherFileIn(nullptr, false, folder, "Cut.bin", path, why));
    EXPECT_NE(why.find((dir_ / "weather" / "Cut.bin").string()), std::string::npos) << why;
    // Missing while logging: named, no dialog.
    EXPECT_FALSE(runs::EnsureWeatherFileIn(nullptr, true, folder, "Sub\\None.bin", path, why));
    EXPECT_EQ(why, "Weather file not found:\n   " + (dir_ / "weather" / "Sub" / "None.bin").string());
    // A name leaving the folder: refused before anything is looked at.
    EXPECT_FALSE(runs::EnsureWeatherFileIn(nullptr, false, folder, "..\\x.bin", path, why));
    EXPECT_NE(why.find("\"..\\x.bin\""), std::string::npos) << why;
    // Missing, not logging: the dialog; its close box fails the step.
    QTimer::singleShot(50, [] {
        // Queued before the call because the call does not return until its modal dialog closes;
        // reject() has the same effect as the close box.
        if (auto* d = qobject_cast<runs::CDlgWeatherMissing*>(QApplication::activeModalWidget())) d->reject();
    });
    EXPECT_FALSE(runs::EnsureWeatherFileIn(nullptr, false, folder, "None.bin", path, why));
    EXPECT_NE(why.find("None.bin"), std::string::npos);
    EXPECT_TRUE(boxes.requests().empty());
}

TEST(WeatherDialogTexts, AbortTextsReplaceTheDefaultsAndLongPathsShorten) {
    runs::CDlgWeatherMissing plain("/w/x.bin", "x.bin");
    EXPECT_EQ(plain.findChild<QPushButton*>("2")->text(), "&Abort Simulation");
    EXPECT_EQ(plain.findChild<QLabel*>("1096")->text(), "Do not perform the simulation.");
    EXPECT_EQ(plain.DisplayedName(), "/w/x.bin");
    std::string s = "name: ";
    // The name is added to the end of the string and the text already there is kept.
    plain.GetWeatherFileName(s);
    EXPECT_EQ(s, "name: x.bin");
    runs::CDlgWeatherMissing other("/w/x.bin", "x.bin", nullptr, "&Abort Analysis", "Do not perform the analysis.");
    EXPECT_EQ(other.findChild<QPushButton*>("2")->text(), "&Abort Analysis");
    EXPECT_EQ(other.findChild<QLabel*>("1096")->text(), "Do not perform the analysis.");
    // A long path in a fixed-width font: the shortened text fits and is the
    // one the counts give for that font's character width.
    std::string longPath = "/home/designer/Projects/Weather";
    // Ten names of 8 characters and two of 9 make 98. With the 31 before them and the 20 of the
    // file name the path has 149 characters.
    for (int i = 0; i < 12; ++i) longPath += "/folder" + std::to_string(i);
    longPath += "/Chicago_IL_TMY3.bin";
    runs::CDlgWeatherMissing d(longPath, "x.bin");
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The font is set before OnInitDialog because that call does the shortening.
    d.NameLabel()->setFont(mono);
    d.OnInitDialog();
    // OnInitDialog gives the controls the shared font when there is one; the
    // shortening measured with the label's font either way.
    const QFontMetrics fm(d.NameLabel()->font());
    const int width = d.NameLabel()->contentsRect().width();
    const std::string shown = d.DisplayedName();
    EXPECT_LT(shown.size(), longPath.size());
    EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(shown)), width);
    EXPECT_EQ(shown, runs::ShortenPathToFit(longPath, width, [&fm](const std::string& t) {
                  return fm.horizontalAdvance(QString::fromStdString(t));
              }));
    // "Chicago_IL_TMY3.bin" has 19 characters. The cut is made in the middle, so the file name and
    // the start of the path both survive.
    EXPECT_EQ(shown.substr(shown.size() - 19), "Chicago_IL_TMY3.bin");
    EXPECT_EQ(shown.substr(0, 5), "/home");
}

}  // namespace
