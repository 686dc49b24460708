// The updates dialog and the download dialog, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "ftp_responder.h"
#include "gui_test/grab.h"
#include "local_server.h"
#include "rates/rate_dialogs.h"

namespace fs = std::filesystem;

namespace {

// Drives the two rate dialogs without a person: a test builds a dialog, clicks its buttons through
// QTest, and checks the dialog's result and what it left behind. The updates dialog works on the
// caller's vector of entries, which Entry builds, and its choice comes back in their selected
// field. The download dialog fetches from a local web or FTP server into a temporary folder that
// the DownloadDialog fixture makes afresh for each test. Where a test calls exec(), its timers are
// set up first, because exec() blocks until the dialog closes and they can only fire inside its
// event loop.
rates::RateUpdateEntry Entry(const std::string& name, const std::string& current, const std::string& update,
                             int selected = 1) {
    rates::RateUpdateEntry e;
    e.rateName = name;
    e.currentVersion = current;
    e.fileVersion = update;
    e.selected = selected;
    return e;
}

// Every text a user can see in the dialog.
std::string AllTexts(QWidget& w) {
    // findChildren walks the whole tree of children, hidden ones included, so a text in a nested
    // widget is caught too. Each text ends with a newline, which keeps two neighbours from joining
    // into a false match.
    std::string out = w.windowTitle().toStdString() + "\n";
    for (QLabel* l : w.findChildren<QLabel*>()) out += l->text().toStdString() + "\n";
    for (QPushButton* b : w.findChildren<QPushButton*>()) out += b->text().toStdString() + "\n";
    for (QListWidget* l : w.findChildren<QListWidget*>())
        for (int i = 0; i < l->count(); ++i) out += l->item(i)->text().toStdString() + "\n";
    return out;
}

TEST(RateDialogs, TheUpdatesDialogListsAndChooses) {
    // "Not Here" has selected 0 and so gets no row: four entries give three rows.
    std::vector<rates::RateUpdateEntry> entries{Entry("Elec Rate", "1.0", "2.0"), Entry("Not Here", "", "", 0),
                                                Entry("Gas Rate", "3", "3"), Entry("Bare Rate", "", "")};
    rates::CDlgUtilRateUpdate dialog(&entries, static_cast<int>(entries.size()));
    EXPECT_EQ(dialog.windowTitle(), "Utility Rate Updates");
    EXPECT_EQ(dialog.findChild<QLabel*>("1233")->text(), "Check each rate you wish to update:");
    EXPECT_EQ(dialog.InstallButton()->text(), "&Install Selected Rates");
    QListWidget* list = dialog.List();
    ASSERT_EQ(list->count(), 3);
    const char* texts[] = {" Elec Rate (current: 1.0  update: 2.0)", " Gas Rate (current: 3  update: 3)", " Bare Rate"};
    // Only 1.0 against 2.0 is a change, so only the first row starts checked. Equal versions and
    // two empty ones start unchecked, although their entries came in with selected 1.
    const Qt::CheckState states[] = {Qt::Checked, Qt::Unchecked, Qt::Unchecked};
    // Each row carries the index of its entry in the vector. Row and index part ways after the
    // skipped entry: row 1 is entry 2, row 2 is entry 3.
    const int data[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->item(i)->text().toStdString(), texts[i]);
        EXPECT_EQ(list->item(i)->checkState(), states[i]);
        EXPECT_EQ(list->item(i)->data(Qt::UserRole).toInt(), data[i]);
    }
    dialog.show();
    guitest::SaveGrab(&dialog, "updates-dialog");
    // The user checks the gas rate and unchecks the electric one.
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    // The dialog is only shown, not run with exec(), so the click is handled before this call
    // returns and result() can be read at once.
    QTest::mouseClick(dialog.InstallButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(entries[0].selected, 0);
    EXPECT_EQ(entries[1].selected, 0);
    EXPECT_EQ(entries[2].selected, 1);
    // Selected came in as 1 and the row was left unchecked, so accepting writes 0 here too, not
    // just for the rows the user touched.
    EXPECT_EQ(entries[3].selected, 0);
}

TEST(RateDialogs, CancelChangesNothing) {
    std::vector<rates::RateUpdateEntry> entries{Entry("Elec Rate", "1.0", "2.0"), Entry("Gas Rate", "3", "3")};
    rates::CDlgUtilRateUpdate dialog(&entries, 2);
    dialog.List()->item(0)->setCheckState(Qt::Unchecked);
    dialog.List()->item(1)->setCheckState(Qt::Checked);
    QTimer::singleShot(0, [&] { QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Both check marks were turned round before the cancel, yet the entries keep their incoming 1:
    // marks reach the vector only when the dialog is accepted.
    EXPECT_EQ(entries[0].selected, 1);
    EXPECT_EQ(entries[1].selected, 1);
}

class DownloadDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep runs in parallel, and tests within one run, out
        // of each other's folders.
        base = fs::path(testing::TempDir()) / ("rate-dialog-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base / "site" / "rates");
        fs::create_directories(base / "Updates");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a server reads it.
        std::ofstream(base / "site" / "rates" / "elec.inp") << "$RateVer: 2\n\"Elec Rate\" = UTILITY-RATE ..\n";
    }
    void TearDown() override { fs::remove_all(base); }
    bool Empty() const { return fs::is_empty(base / "Updates"); }
    fs::path base;
};

TEST_F(DownloadDialog, InProgressThenCancelled) {
    runs_test::LocalServer server(base / "site");
    ASSERT_TRUE(server.Started());
    rates::RateFileRequest rq;
    rq.url = server.Address() + "/slow.inp";
    rates::CRateDownloadDlg dialog(rq, (base / "Updates" / "slow.inp").string());
    bool grabbed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Waits until the bar's range ends at 1000 and it has moved, so the click lands in a
        // running transfer. The grabbed flag keeps later ticks from clicking again.
        if (!grabbed && dialog.Bar()->maximum() == 1000 && dialog.Bar()->value() > 0) {
            grabbed = true;
            guitest::SaveGrab(&dialog, "download-in-progress");
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        }
    });
    poll.start(20);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(grabbed);
    EXPECT_NE(dialog.Message().find("cancelled"), std::string::npos) << dialog.Message();
    // The whole folder must be empty, so a leftover partial file would fail this as well as a
    // finished one.
    EXPECT_TRUE(Empty());
}

TEST_F(DownloadDialog, AGoodFileIsAccepted) {
    runs_test::LocalServer server(base / "site");
    ASSERT_TRUE(server.Started());
    rates::RateFileRequest rq;
    rq.url = server.Address() + "/rates/elec.inp";
    rates::CRateDownloadDlg dialog(rq, (base / "Updates" / "elec.inp").string());
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(fs::exists(base / "Updates" / "elec.inp"));
    rq.url = server.Address() + "/rates/none.inp";
    rates::CRateDownloadDlg missing(rq, (base / "Updates" / "none.inp").string());
    // No one clicks here: the dialog has to close itself on the failure, or exec() would not
    // return.
    EXPECT_EQ(missing.exec(), QDialog::Rejected);
    EXPECT_NE(missing.Message().find("404"), std::string::npos);
    EXPECT_FALSE(fs::exists(base / "Updates" / "none.inp"));
}

TEST_F(DownloadDialog, TheFtpPasswordIsShownNowhere) {
    rates_test::FtpResponder ftp(base / "site", "rates", "Hidden-Pw-42");
    ASSERT_TRUE(ftp.Started());
    rates::RateFileRequest rq;
    rq.protocol = 1;
    rq.host = ftp.Host();
    rq.user = "rates";
    rq.password = "Hidden-Pw-42";
    rq.remotePath = "/rates/elec.inp";
    rates::CRateDownloadDlg dialog(rq, (base / "Updates" / "elec.inp").string());
    std::string seen;
    // Fires once exec() runs the event loop, so the texts are read from the open dialog rather
    // than before or after its run.
    QTimer::singleShot(0, [&] { seen = AllTexts(dialog); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << dialog.Message();
    // Shows that the texts were really collected. With an empty string the password check that
    // follows would pass without proving anything.
    EXPECT_NE(seen.find("ftp://" + ftp.Host() + "/rates/elec.inp"), std::string::npos) << seen;
    EXPECT_EQ((seen + AllTexts(dialog) + dialog.Message()).find("Hidden-Pw-42"), std::string::npos);
    EXPECT_TRUE(fs::exists(base / "Updates" / "elec.inp"));
}

}  // namespace
