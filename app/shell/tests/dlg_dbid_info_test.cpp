// The identifier dialog, offscreen: both directions, the inputs it refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/dlg_dbid_info.h"

namespace {

// Loads the Orlimo database once for the whole suite and closes it at the end, so the tests share
// it and must not change it.
class DbidDialog : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to these for its whole life, so they are static and not
        // locals.
        static int argc = 1;
        static char name[] = "app_shell_dialog_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = new QApplication(argc, argv);
        const char* bin = std::getenv("TERMOVA_BIN_DIR");
        ASSERT_EQ(ZIV_InitOrlimo((std::string(bin ? bin : ".") + "/Orlimo.bin").c_str()), 1);
    }
    static void TearDownTestSuite() { ZIV_CloseOrlimo(); }
    // Returns what the label shows after the click. A refused input leaves the label as it was, so
    // the result can be that of the previous call.
    static QString Translate(CDlgDBIDInfo& dlg, const QString& dbid, const QString& compProp) {
        dlg.dbidEdit()->setText(dbid);
        dlg.compPropEdit()->setText(compProp);
        dlg.translateButton()->click();
        return dlg.resultLabel()->text();
    }
    static QApplication* app_;
};
QApplication* DbidDialog::app_ = nullptr;

TEST_F(DbidDialog, TranslatesBothWays) {
    CDlgDBIDInfo dlg;
    EXPECT_EQ(dlg.windowTitle(), "Orlimo DBID Information");
    EXPECT_EQ(dlg.dbidEdit()->text(), "0");
    const long id = ZIV_GetDatabaseID("ShellWiz:GTC_WindowFile[2]");
    ASSERT_GT(id, 1000000);
    // An identifier above 1,000,000 is translated to its name; the next check shows that it wins
    // over any text in the other field.
    EXPECT_EQ(Translate(dlg, QString::number(id), ""), "ShellWiz:GTC_WindowFile[2]");
    EXPECT_EQ(Translate(dlg, QString::number(ZIV_GetDatabaseID("Project:ProgramVersion")), "ignored"),
              "Project:ProgramVersion");
    // With 0 as the identifier the text field is translated instead, in the opposite direction.
    EXPECT_EQ(Translate(dlg, "0", "DiagData:CADFileComp"), QString::number(ZIV_GetDatabaseID("DiagData:CADFileComp")));
    EXPECT_EQ(Translate(dlg, "0", "Project:Nothing"), "<error translating Comp:Prop>");
    EXPECT_EQ(Translate(dlg, "99000999", ""), "<error translating DBID>");
    // 1,000,000 is no identifier of a property: with no text, invalid input.
    EXPECT_EQ(Translate(dlg, "1000000", ""), "<invalid input>");
    EXPECT_EQ(Translate(dlg, "1000000", "Project:Name"), QString::number(ZIV_GetDatabaseID("Project:Name")));
}

TEST_F(DbidDialog, DataExchangeRefusesBadInput) {
    CDlgDBIDInfo dlg;
    platform::ScopedMessageBoxCapture capture;
    // Sixty characters is the longest accepted text, so this passes the input check and fails in
    // translation. It also sets the label that the refused cases below must leave alone.
    EXPECT_EQ(Translate(dlg, "0", QString(60, 'a')), "<error translating Comp:Prop>");
    EXPECT_TRUE(capture.requests().empty());
    struct Case {
        const char* dbid;
        QString text;
        const char* message;
    };
    // Each row breaks one rule: one character too many, one above the upper limit, one below the
    // lower limit, and text that is no number.
    const Case cases[] = {
        {"0", QString(61, 'a'), "Please enter no more than 60 characters."},
        {"100000001", "", "Please enter an integer between 0 and 100000000."},
        {"-1", "", "Please enter an integer between 0 and 100000000."},
        {"12x", "", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        capture.clear();
        EXPECT_EQ(Translate(dlg, c.dbid, c.text), "<error translating Comp:Prop>") << c.dbid;  // unchanged
        ASSERT_EQ(capture.requests().size(), 1u) << c.dbid;
        EXPECT_EQ(capture.requests()[0].text, c.message);
    }
    // Still the 60 characters of the first call: neither the refused long text nor the empty texts
    // sent with refused identifiers replaced them.
    EXPECT_EQ(dlg.m_strCompProp.size(), 60);
    // The upper limit itself is accepted and gets as far as the translation.
    EXPECT_EQ(Translate(dlg, "100000000", ""), "<error translating DBID>");
}

}  // namespace
