// The post-wizard file name dialog: the three choices, the save dialog's
// Cancel keeping the dialog, and the names fitted to their labels.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>

#include "shell/dlg_post_wiz_file_name.h"

namespace {

// Each row builds a fresh dialog, clicks its radio buttons, presses OK once and compares the
// outcome. In the fourth row 1050 is picked and the prompt answers "", so the dialog stays open
// with choice 2 and an empty path.
TEST(PostWizFileName, TheChoicesAndTheSaveDialog) {
    struct Case {
        std::vector<int> clicks;
        std::vector<std::string> answers;  // the save dialog's answers, "" cancels
        bool closes;
        int choice;
        std::string path;
    };
    const Case cases[] = {
        {{}, {}, true, 0, ""},
        {{1048}, {}, true, 1, ""},
        {{1048, 1046}, {}, true, 0, ""},
        {{1050}, {""}, false, 2, ""},
        {{1050}, {"/p/New.zq2"}, true, 2, "/p/New.zq2"},
    };
    for (const Case& c : cases) {
        shell::CDlgPostWizFileName d(nullptr, "/p/Office/Office.zq2", "/p/Old/Old.zq2");
        std::vector<std::string> answers = c.answers;
        // Stands in for the save dialog: answers are used up from the front, and both an exhausted
        // list and an empty answer report false, which is a cancel.
        d.m_promptForFile = [&answers](std::string& path) {
            if (answers.empty()) return false;
            path = answers.front();
            answers.erase(answers.begin());
            return !path.empty();
        };
        // 1046 is checked before any click, which is why the row without clicks expects choice 0.
        EXPECT_TRUE(d.Radio(1046)->isChecked());
        for (int id : c.clicks) d.Radio(id)->click();
        d.OnOK();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.closes);
        EXPECT_EQ(d.m_nChoice, c.choice);
        EXPECT_EQ(d.m_strChosenPath, c.path);
    }
    // 1050 cancelled keeps the dialog; then 1048 and OK closes with 1.
    shell::CDlgPostWizFileName d(nullptr, "a.zq2", "b.zq2");
    d.m_promptForFile = [](std::string&) { return false; };
    d.Radio(1050)->click();
    d.OnOK();
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.Radio(1048)->click();
    d.OnOK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_nChoice, 1);
}

TEST(PostWizFileName, NamesAreFittedInTheirMiddle) {
    const std::string shortName = "Office.zq2";
    // The 120 x's make the name too wide for its label, so it has to be shortened.
    const std::string longName = "/home/user/Termova/Projects/A Very Long Project Folder Name/" + std::string(120, 'x') + ".zq2";
    shell::CDlgPostWizFileName d(nullptr, shortName, longName);
    EXPECT_EQ(d.NameLabel(1047)->text().toStdString(), shortName);
    const std::string shown = d.NameLabel(1049)->text().toStdString();
    ASSERT_NE(shown.find("..."), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so 0 means the text left of
    // the dots is a true prefix.
    EXPECT_EQ(longName.rfind(shown.substr(0, shown.find("...")), 0), 0u);
    const std::string right = shown.substr(shown.find("...") + 3);
    EXPECT_EQ(longName.substr(longName.size() - right.size()), right);
    // Measured with the label's own font, since a width in another font would prove nothing.
    EXPECT_LE(QFontMetrics(d.NameLabel(1049)->font()).horizontalAdvance(d.NameLabel(1049)->text()),
              d.NameLabel(1049)->width());
}

}  // namespace
