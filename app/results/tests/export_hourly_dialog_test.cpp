// The hourly results export dialog: its text helpers, then the widget with
// an exporter and an opener that record their calls.
#include "results/dlg_export_hourly_results.h"

#include "platform/msgbox.h"
#include "testsupport/temp_dir.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(ExportHourlyText, RunItemInLocalTimeThenTheRunName) {
    // getenv may hand back storage that a later setenv changes, so the value is copied before TZ
    // is touched. The pointer is used afterwards just to tell an unset variable from one that was
    // set.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "EST5", 1);
    ::tzset();
    // 2026-03-04 17:05 UTC is 12:05 at UTC-5.
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 stand for March 2026.
    t.tm_year = 126, t.tm_mon = 2, t.tm_mday = 4, t.tm_hour = 17, t.tm_min = 5;
    // timegm takes the fields as UTC. mktime would apply the zone set above, and the five-hour
    // shift would no longer be tested.
    const std::time_t when = ::timegm(&t);
    EXPECT_EQ(results::ExportRunItemText(when, "Baseline Design"), " 03/04/26 @ 12:05 - Baseline Design");
    if (old) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
    ::tzset();
}

// 54 characters is the longest path left whole and 55 the first one shortened. A shortened path
// keeps its first 8 characters and its last 48 around three dots: 8 + 3 + 48 = 59.
TEST(ExportHourlyText, LongPathsShortenedTo59Characters) {
    const struct {
        std::size_t length;
        bool shortened;
    } cases[] = {{10, false}, {54, false}, {55, true}, {120, true}};
    for (const auto& c : cases) {
        std::string path;
        // The letters run on through the alphabet, so a piece cut at a slightly wrong offset gives
        // a different text.
        for (std::size_t i = 0; i < c.length; ++i) path += static_cast<char>('a' + i % 26);
        const std::string shown = results::ExportListedPathText(path);
        if (!c.shortened) {
            EXPECT_EQ(shown, path) << c.length;
            continue;
        }
        EXPECT_EQ(shown.size(), 59u) << c.length;
        EXPECT_EQ(shown, path.substr(0, 8) + "..." + path.substr(path.size() - 48)) << c.length;
    }
    // Just the last dot starts the extension, so ".v2" stays. A name without a dot gives an empty
    // text, not the name itself.
    EXPECT_EQ(results::PathWithoutExtension("/p/Office - Run.v2.SIM"), "/p/Office - Run.v2");
    EXPECT_EQ(results::PathWithoutExtension("noextension"), "");
}

class ExportHourlyDialog : public ::testing::Test {
protected:
    // Both services are replaced for the whole process, and the lambdas hold this fixture's
    // address. TearDown therefore has to reset them before the fixture is destroyed.
    void SetUp() override {
        results::ExportHourlyServices s;
        s.exportRun = [this](const std::string& engine, const std::string& run, const std::string& version,
                             std::string& written, std::vector<std::string>& texts, std::string& error) {
            // The call is recorded before the outcome is decided, so a run that fails still counts
            // in exported.
            exported.push_back(run);
            engines.push_back(engine);
            versions.push_back(version);
            texts.clear();
            if (run == failing) {
                error = "No hourly results for this run.\n" + run;
                return 0;
            }
            written = run + " - Hourly Results.csv";
            // For phantom the file name is reported but no file is made. Otherwise the temporary
            // stream closes at the end of the statement, so the file is on disk before the dialog
            // gets the result.
            if (run != phantom) std::ofstream(written) << "x";
            return 1;
        };
        s.openFile = [this](const std::string& file, const std::string& folder) {
            opened.emplace_back(file, folder);
            return true;
        };
        results::SetExportHourlyServices(s);
    }
    void TearDown() override { results::SetExportHourlyServices({}); }
    // Writes one listing file per run, which is what the dialog builds its list from. Office.inp
    // is not created; its path gives the folder and the project name. The listings must exist
    // before the dialog is constructed.
    std::string project(const std::vector<std::string>& runs) {
        for (const std::string& r : runs) std::ofstream(dir.path.string() + "/Office - " + r + ".SIM") << "listing";
        return dir.path.string() + "/Office.inp";
    }
    static std::vector<std::string> texts(QListWidget* list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
        return out;
    }

    testsupport::TempDir dir;
    std::vector<std::string> exported, engines, versions;
    std::vector<std::pair<std::string, std::string>> opened;
    // Compared with the run as the exporter receives it: the full path without extension, not the
    // run name shown in the list.
    std::string failing, phantom;
};

TEST_F(ExportHourlyDialog, NoListingFilesShowsAnEmptyListAndExportCloses) {
    results::CDlgExportHourlyResults dialog(project({}));
    EXPECT_EQ(dialog.CheckList()->count(), 0);
    EXPECT_EQ(dialog.RunsLabel()->text(), "Runs:");
    EXPECT_EQ(dialog.OkButton()->text(), "&Export");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(exported.empty());
}

TEST_F(ExportHourlyDialog, UncheckingEveryRunClosesWithoutExporting) {
    results::CDlgExportHourlyResults dialog(project({"A", "B"}));
    ASSERT_EQ(dialog.CheckList()->count(), 2);
    for (int i = 0; i < 2; ++i) {
        // Runs start out checked, so pressing Export straight away takes them all.
        EXPECT_EQ(dialog.CheckList()->item(i)->checkState(), Qt::Checked);
        dialog.CheckList()->item(i)->setCheckState(Qt::Unchecked);
    }
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(exported.empty());
}

TEST_F(ExportHourlyDialog, ExportListsTheFilesThenOpenHandsTheCheckedOnesToTheOpener) {
    results::CDlgExportHourlyResults dialog(project({"Alpha", "Beta", "Gamma With A Rather Long Run Name"}));
    const auto runs = texts(dialog.CheckList());
    ASSERT_EQ(runs.size(), 3u);
    // The name is searched for rather than the whole text compared, because the item also carries
    // a date and time.
    EXPECT_NE(runs[0].find(" - Alpha"), std::string::npos) << runs[0];
    EXPECT_EQ(runs[0].substr(0, 1), " ");
    dialog.CheckList()->item(1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported[0], dir.path.string() + "/Office - Alpha");
    EXPECT_EQ(engines[0].back(), '/');
    // The same dialog goes on to its second step: list, labels and buttons are reused, and the
    // list now holds files instead of runs.
    EXPECT_EQ(dialog.Step(), 1);
    EXPECT_EQ(dialog.RunsLabel()->text(), "Hourly Results CSV File(s):");
    EXPECT_EQ(dialog.HintLabel()->text().toStdString(),
              "Place a check next to each file you would like to view/edit, then press 'Open'.");
    EXPECT_EQ(dialog.OkButton()->text(), "&Open");
    EXPECT_EQ(dialog.CancelButton()->text(), "&Close");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    const auto files = texts(dialog.CheckList());
    ASSERT_EQ(files.size(), 2u);
    // Row i of the list belongs to ExportedFiles()[i]. The row may show a shortened path, so the
    // full one has to come from that vector.
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i], results::ExportListedPathText(dialog.ExportedFiles()[i]));
    // Row 0 is now Alpha's file, since Beta was left out of the export. Unchecking it leaves
    // Gamma's file alone to be opened.
    dialog.CheckList()->item(0)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(opened.size(), 1u);
    // The file name alone has 63 characters, so its row shows a shortened path. The opener must
    // still get the full one.
    EXPECT_EQ(opened[0].first, dir.path.string() + "/Office - Gamma With A Rather Long Run Name - Hourly Results.csv");
    EXPECT_EQ(opened[0].second, dir.path.string());
}

TEST_F(ExportHourlyDialog, CloseInTheSecondStepOpensNothing) {
    results::CDlgExportHourlyResults dialog(project({"Alpha"}));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.Step(), 1);
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ExportHourlyDialog, AFailedExportIsShownAndStopsTheRemainingRuns) {
    // The capture has to be in place before the click, as the failure is reported from inside the
    // click handler.
    platform::ScopedMessageBoxCapture boxes;
    const std::string path = project({"A", "B", "C"});
    failing = dir.path.string() + "/Office - B";
    phantom = dir.path.string() + "/Office - A";  // named, but not written
    results::CDlgExportHourlyResults dialog(path);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    // The count is of attempts: A, which reported success, and B, which failed.
    EXPECT_EQ(exported.size(), 2u) << "C is not exported after B failed";
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find("\"B\""), std::string::npos) << boxes.requests()[0].text;
    EXPECT_NE(boxes.requests()[0].text.find("No hourly results for this run."), std::string::npos);
    // A's file does not exist, so nothing was written: the dialog closes.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A was reported as written, yet it is not listed: a file has to exist on disk to be offered
    // for opening.
    EXPECT_TRUE(dialog.ExportedFiles().empty());
}

}  // namespace
