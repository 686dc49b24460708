// The dialog, diagram, picture and defaults readers: records field by field,
// every error code with its text and place, and the edge cases of the
// formats.
#include "support.h"

namespace {

using namespace fvtest;

// Completes the heading of a window that has no caption keyword. For a key in use, see the
// MODTABDLG record in CaptionKeywordAndTabbedPages.
const char* kNoCaption = "NOTIMP, 0, NOTIMP, 0, NOTIMP, 0, NOTIMP, 0";

// The head ends with the height, the width and the scalable flag, in that order, so a test can
// vary the size alone. The result is one whole line, which the expected line numbers rely on.
std::string Win(const std::string& head = "MODDLG 1000, 10, 11, -1, -1, 300, 400, 0") {
    return head + ", SITE-PARAMETERS, \"Site\", " + kNoCaption + "\n";
}

// The -1 after the size is the number of decimals and the 3 after it the level. Texts that load
// this record successfully start with a FILE_STRUCT_VERSION line of 2 or 3.
const char* kEdit =
    "  EDIT 1001, 20, 21, 0, SITE-PARAMETERS, 0, LATITUDE, 0, STD, 100, 30, 20, 80, -1, 3, \"Latitude\", RIGHT, "
    "-90, 0, 1, LEFT, 85, 0, \"Latitude of the site\"\n";

// The capture lives as long as the test, so the messages of a load can still be checked after the
// helper has returned.
class Reader : public ::testing::Test {
protected:
    void SetUp() override { LoadLanguage(); }

    // Loads a dialog text (no cache); the messages shown are kept.
    bool LoadDialogs(const std::string& text, bool unique = false) {
        // Each load writes the same file name, so the newest text replaces the one before, and the
        // expected messages can name Dialogs.txt.
        const std::string path = scratch_.Write("Dialogs.txt", text);
        // Without this the requests would pile up over several loads, and the checks for exactly
        // one message would fail from the second load on.
        boxes_.clear();
        // The empty string is the cache path. The 1 after it asks for the text to be read, and the
        // last argument switches on the check for repeated IDs.
        return Formvane_ReadDialogDefinitions(nullptr, KeyFile().c_str(), path.c_str(), "", 1, unique ? 1 : 0) != 0;
    }
    bool LoadDiagrams(const std::string& text) {
        // Works like LoadDialogs, but the diagram reader takes no flag for unique IDs.
        const std::string path = scratch_.Write("Diagrams.txt", text);
        boxes_.clear();
        return Formvane_ReadAirSystemDiagramDefinitions(nullptr, KeyFile().c_str(), path.c_str(), "", 1) != 0;
    }
    std::string Messages() const { return Joined(boxes_); }

    Scratch scratch_;
    platform::ScopedMessageBoxCapture boxes_;
};

TEST_F(Reader, DialogWindowWithLabelAndEdit) {
    ASSERT_TRUE(LoadDialogs("FILE_STRUCT_VERSION, 3\n" + Win() +
                            "  LABEL \"Location\", BOLD, CENTER, 10, 12, 1, 2, 3, 100, 1001, 1\n" + kEdit + "END\n"))
        << Messages();
    CSKDlgWin* w = nullptr;
    ASSERT_TRUE(Formvane_GetDialogWindow(&w, 1000));
    EXPECT_EQ(w->m_modal, 1);
    // The record gives the height before the width: 300 is the height and 400 the width.
    EXPECT_EQ(w->m_height, 300);
    EXPECT_EQ(w->m_width, 400);
    EXPECT_EQ(w->m_x, -1);
    EXPECT_EQ(w->m_command, KLOOMGetVetraCommandIndex("SITE-PARAMETERS", 0));
    EXPECT_EQ(w->m_caption, "Site");
    // A NOTIMP field is stored as index 10000, for a command as well as for a keyword.
    EXPECT_EQ(w->m_captionKey[0].m_command, 10000);
    EXPECT_EQ(w->m_captionKey[1].m_keyword, 10000);
    EXPECT_EQ(w->m_root.m_root, 1);
    ASSERT_EQ(w->m_root.m_labels.GetSize(), 1);
    const CSKLabel* l = w->m_root.m_labels.GetAt(0);
    EXPECT_EQ(l->m_text, "Location");
    EXPECT_EQ(l->m_fontFlags, 2);
    // CENTER is stored as 6 and, further down, RIGHT as 2. These are the values of the Windows
    // text flags TA_CENTER and TA_RIGHT.
    EXPECT_EQ(l->m_alignment, 6);
    EXPECT_EQ(l->m_values[2], 3);
    EXPECT_EQ(l->m_controlID, 1001);
    // The last number of the LABEL record, present because the file declares version 3.
    EXPECT_EQ(l->m_level, 1);
    ASSERT_EQ(w->m_root.m_controls.GetSize(), 1);
    const CSKControl* c = w->m_root.m_controls.GetAt(0);
    // The expected indexes come from the language tables and not from constants, so the test holds
    // when commands or keywords are renumbered.
    VetraInfo info{};
    info.commandName = "SITE-PARAMETERS";
    info.keywordName = "LATITUDE";
    ASSERT_TRUE(GetVetraInfo(&info, 1));
    EXPECT_EQ(c->m_controlID, 1001);
    EXPECT_EQ(c->m_itemType, formvane::kHeadEdit);
    EXPECT_EQ(c->m_command, info.commandIndex);
    EXPECT_EQ(c->m_keyword, info.keywordIndex);
    EXPECT_EQ(c->m_unitsCode, info.unitsIndex);
    EXPECT_EQ(c->m_keywordType, 5);
    // The -1 is kept as it was read and is not replaced by a number of decimals at this point.
    EXPECT_EQ(c->m_decimals, -1);
    EXPECT_EQ(c->m_text[0], "Latitude");
    EXPECT_EQ(c->m_labelAlignment, 2);
    EXPECT_EQ(c->m_labelXOffset, -90);
    EXPECT_EQ(c->m_unitsXOffset, 85);
    EXPECT_EQ(c->m_text7, "Latitude of the site");
    // The value ID is built from command, keyword and array element. The DBID look-ups search for
    // it, so it must agree with Extora_ComKeyArrToDBID.
    EXPECT_EQ(c->m_dbid, Extora_ComKeyArrToDBID(info.commandIndex, info.keywordIndex, 0));
    // Lines count from 1: version line, window, label, edit.
    EXPECT_EQ(c->m_lineNumber, 4);
    EXPECT_EQ(c->m_level, 3);
}

// One case per error code: the text, the code's message and whether the
// message names line and column (lexical, word-table and heading errors) or
// the file name alone (record checks).
struct ErrorCase {
    // Not compared with anything the reader returns. It labels the failure trace, and code 1 makes
    // the test switch on the unique-ID check.
    int code;
    bool diagram;
    std::string text;
    // Looked for inside the text shown when the place is given by line, but compared as its exact
    // end when only the file name is given.
    std::string message;
    bool withLine;
};

std::vector<ErrorCase> ErrorCases() {
    const std::string e = kEdit;
    const std::string tab = "MODTABDLG 2000, 0, 0, -1, -1, ";
    // Takes height, width and scalable flag as one string. The tabbed limits are 510 and 760, so
    // "511, 400, 0" breaks the height alone and "510, 761, 0" the width alone.
    auto tabWin = [&](const std::string& size) {
        return tab + size + ", SITE-PARAMETERS, \"T\", " + kNoCaption + "\n";
    };
    const std::string spread = "SPREAD Sites, 5, ALL, NONE, 1, SITE-PARAMETERS, 0, NORMAL, NONE, STD, 20, 40, 0, 1,"
                               " \"Lat\", 60, 0, 0, 1, 0, LATITUDE, 0, 0, 0, 0, \"\"\n";
    // Stops just before the number of conditions. The rows add 0 and 6 to go below and above the
    // permitted count, or 1 to reach the condition itself.
    const std::string install = "ICONINSTALL 1, 0, NONE, 0, 1, ";
    // A window with key -1. Rows that test a control put it in front, because a control needs an
    // open window.
    const std::string diag = "DIAGWIN -1, -1, -1, -1\n";
    // Where two limits are broken, the height is reported first: 581 by 781 gives the height
    // message, and the width rows keep the height within its limit. The last row opens a CASE and
    // then starts a new window, which counts as a missing ENDCASE because a window heading cannot
    // leave a block open.
    return {
        {0, false, Win() + "  FOO 1, 2\nEND\n", "Invalid Control Heading: 'FOO'", true},
        {1, false, Win() + "  EDIT 1000, 20, 21, 0, SITE-PARAMETERS, 0, LATITUDE, 0, STD, 100, 30, 20, 80, 2, 3, \"L\","
                           " RIGHT, -90, 0, 1, LEFT, 85, 0, \"\"\nEND\n",
         "Non-Unique Control ID: '1000'", false},
        {2, false, Win("MODDLG 1000, 0, 0, -1, -1, 581, 400, 0") + "END\n", "Window Height must be <= 580. Control ID: '1000'", false},
        {3, false, Win("MODDLG 1000, 0, 0, -1, -1, 580, 781, 0") + "END\n", "Window Width must be <= 780. Control ID: '1000'", false},
        {4, false, Win("MODDLG 1000, 0, 0, -1, -1, 581, 781, 1") + "END\n",
         "Window Height must be <= 580 for scalable windows. Control ID: '1000'", false},
        {5, false, Win("MODDLG 1000, 0, 0, -1, -1, 300, 781, 1") + "END\n",
         "Window Width must be <= 780 for scalable windows. Control ID: '1000'", false},
        {6, false, tabWin("511, 400, 0") + "END\n", "Window Height must be <= 510. Control ID: '2000'", false},
        {7, false, tabWin("510, 761, 0") + "END\n", "Window Width must be <= 760. Control ID: '2000'", false},
        {8, false, tabWin("511, 400, 1") + "END\n", "Window Height must be <= 510 for scalable windows. Control ID: '2000'", false},
        {9, false, tabWin("300, 761, 1") + "END\n", "Window Width must be <= 760 for scalable windows. Control ID: '2000'", false},
        {10, false, "MODDLG 1000, 0, 0, -1, -1, 300, 400, 0, SITE-PARAMETERS, Site\", NOTIMP\nEND\n",
         "Invalid Parameter: 'Site' Missing starting quote.", true},
        {11, false, "MODDLG 1000, 0, 0, -1, -1, 300, 400, 0, SITE-PARAMETERS, \"Site, NOTIMP\nEND\n",
         "Invalid Parameter: 'Site, NOTIMP' Missing ending quote.", true},
        {12, false, "MODDLG 1000, 0, x0, -1\nEND\n", "Invalid Parameter: 'x0' Expecting integer.", true},
        {13, false, Win() + "  CASE SITE-PARAMETERS, 0, LATITUDE, 0, =, 1, high\n  ENDCASE\nEND\n",
         "Invalid Parameter: 'high' Expecting float.", true},
        {14, false, "MAINSPREAD 1SITE, -1, \"All\", 0\nEND\n", "Invalid Parameter: '1' Expecting character.", true},
        {15, false, Win() + "  LABEL \"L\", STD, MIDDLE, 1, 1, 0, 0, 0, 0, 0\nEND\n", "Invalid Justification: 'MIDDLE'", true},
        {16, false, Win() + "  LABEL \"L\", HUGE, LEFT, 1, 1, 0, 0, 0, 0, 0\nEND\n", "Invalid Font Type: 'HUGE'", true},
        {17, false, Win() + "  LINE 1, 2, 3, 4, 5, SOLID, 0, 0, 0, FAT, 0, 0, 0\nEND\n", "Invalid Arrow Type: 'FAT'", true},
        {18, true, diag + "  ICONBUTTON 5, 0, 0, 1, 0, DEFAULT, 0, -, NOTIMP, 0, STD, 1, 1, 10, 10, UPWARD, 0, \"a\", \"b\", "
                          "\"c\", \"d\", \"e\", \"f\", \"BS_SFAN\", TOPLEFT, 0, 0, \"Fan\"\nEND\n",
         "Invalid Placement Parameter: 'UPWARD'", true},
        {19, false, "TABPAGE 2100, 0, 0, SITE-PARAMETERS, \"Page\"\nEND\n", "No Tab-Dialog Defined: '2100'", false},
        {20, false, "SPREAD S, 5, ALL, NONE, 1, SITE-PARAMETERS, 0, SIDEWAYS, NONE\nEND\n", "Invalid Spreadsheet Mode: 'SIDEWAYS'", true},
        {21, false, "SPREADHEADER DECADES, 0\nEND\n", "Invalid Spreadsheet Header Type: 'DECADES'", true},
        {22, false, "SPREAD S, 5, ALL, QUAD, 0\nEND\n", "Invalid Spreadsheet Key Type: 'QUAD'", true},
        {23, false, Win() + "  EDIT 1001, 0, 0, 0, SITE-PARAMETERS, 0, LATITUDE, 2, STD, 1, 1, 1, 1, 0, \"L\", LEFT, 0, 0, 0,"
                           " LEFT, 0, 0, \"\"\nEND\n",
         "Array Index Exceeds Defined Array Size. Control ID: '1001'", false},
        {23, false, Win() + "  CASE SITE-PARAMETERS, 0, GROUND-T, 13, =, 1, 0\n  ENDCASE\nEND\n",
         "Array Index Exceeds Defined Array Size. Control ID: 'CASE Statement'", false},
        {23, false, Win() + "  STATIC 0, SITE-PARAMETERS, 0, ALTITUDE, 4, 0, 1, 10, 20, 50, STD, LEFT, \"\", \"\", 1\nEND\n",
         "Array Index Exceeds Defined Array Size. Control ID: 'line 2'", false},
        {24, false, Win() + "  ENDCASE\nEND\n", "ENDCASE Must Have A Corresponding CASE", false},
        {25, false, Win() + std::string(6, ' ') + [] {
             std::string c;
             // Six CASE lines without an ENDCASE. The sixth would open a level beyond the five
             // permitted, and it is refused there, before END could report the open blocks.
             for (int k = 0; k < 6; ++k) c += "  CASE SITE-PARAMETERS, 0, LATITUDE, 0, >, 1, 0\n";
             return c;
         }() + "END\n",
         "Only 5 Levels of CASE Statements Are Permitted", false},
        {27, false, "MODDLG 1000, 0, 0, -1, -1, 300, 400, 0, NO-SUCH-COMMAND, \"S\", " + std::string(kNoCaption) + "\nEND\n",
         "Invalid Command/Keyword. Control ID: 'NO-SUCH-COMMAND'", false},
        {28, false, Win() + "  EDIT 1001, 0, 0, 0, SITE-PARAMETERS, 0, LATTITUDE, 0, STD, 1, 1, 1, 1, 0, \"L\", LEFT, 0, 0, 0,"
                           " LEFT, 0, 0, \"\"\nEND\n",
         "Invalid Command/Keyword: SITE-PARAMETERS / LATTITUDE", false},
        {30, false, "SPREAD S, 5, SOME, NONE, 0\nEND\n", "Invalid Spreadsheet Display Parameter: 'SOME'", true},
        {39, true, install + "0, AND\n" + diag + "END\n", "Too few or many Install/Uninstall conditions listed in file.", false},
        {39, true, install + "6, AND\n" + diag + "END\n", "Too few or many Install/Uninstall conditions listed in file.", false},
        {40, true, install + "1, AND, SYSTEM, 1, TYPE, 0, =, MAYBE\n" + diag + "END\n", "Invalid condition type: MAYBE", true},
        {40, true, diag + "  ICONBUTTON 5, 0, 0, 1, 0, Project:Name[2, 0, -, NOTIMP\nEND\n", "Invalid condition type: Project:Name[2, 0, -, NOTIMP", true},
        {42, true, "ICONINSTALL 1, 0, Project:NoSuchProperty, 0, 0, 1, 1, AND, SYSTEM, 1, TYPE, 0, =, DEFAULT\n" + diag + "END\n",
         "Invalid key: 'Project:NoSuchProperty'", false},
        {0, true, diag + e + "END\n", "Invalid Control Heading: 'EDIT'", true},
        {0, false, Win() + "  RECT 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\nEND\n", "Invalid Control Heading: 'RECT'", true},
        {0, false, Win() + "  MAINSPREAD SITE-PARAMETERS, -1, \"All\", 0\nEND\n", "Invalid Control Heading: 'MAINSPREAD'", true},
        {28, false, "MAINSPREAD NO-SUCH-COMMAND, -1, \"All\", 0\nEND\n", "Invalid Command/Keyword: NO-SUCH-COMMAND", false},
        // Only commands 1 to 120 have main-spreadsheet lists.
        {28, false, "MAINSPREAD NOTIMP, -1, \"All\", 0\nEND\n", "Invalid Command/Keyword: NOTIMP", false},
        {24, false, Win() + "  CASE SITE-PARAMETERS, 0, LATITUDE, 0, >, 1, 0\n" + Win("MODDLG 1002, 0, 0, -1, -1, 300, 400, 0") + "END\n",
         "ENDCASE Must Have A Corresponding CASE", false},
    };
}

TEST_F(Reader, EveryErrorCodeShowsItsMessageAndPlace) {
    for (const ErrorCase& c : ErrorCases()) {
        SCOPED_TRACE("code " + std::to_string(c.code) + ": " + c.text);
        // Code 1 can arise only with the unique-ID check on. The other rows keep it off, so that a
        // repeated ID cannot hide the error they are after.
        const bool ok = c.diagram ? LoadDiagrams(c.text) : LoadDialogs(c.text, c.code == 1);
        EXPECT_FALSE(ok);
        // One message per load means that reading stops at the first error. The ASSERT also guards
        // the access to the first request below.
        ASSERT_EQ(boxes_.requests().size(), 1u) << Messages();
        const platform::MessageBoxRequest& r = boxes_.requests()[0];
        EXPECT_EQ(r.caption, "File Exception");
        EXPECT_NE(r.text.find(c.message), std::string::npos) << r.text;
        const std::string name = c.diagram ? "Diagrams.txt" : "Dialogs.txt";
        if (c.withLine) {
            // Errors found while reading words show the full path, followed by the line number.
            EXPECT_NE(r.text.find(scratch_.Path(name) + "\r\n"), std::string::npos) << r.text;
            EXPECT_NE(r.text.find("Line Number: "), std::string::npos) << r.text;
        } else {
            // Record checks give the bare file name and no line, so the complete text is known and
            // can be compared exactly.
            EXPECT_EQ(r.text, "Error Reading File:\r\n" + name + "\r\n" + c.message);
        }
    }
}

TEST_F(Reader, SizeLimitsAreInclusive) {
    // The counterpart of the rows with 581 and 781: the largest permitted size must load without a
    // message.
    EXPECT_TRUE(LoadDialogs(Win("MODDLG 1000, 0, 0, -1, -1, 580, 780, 0") + "END\n")) << Messages();
    EXPECT_TRUE(LoadDialogs("MODTABDLG 2000, 0, 0, -1, -1, 510, 760, 0, SITE-PARAMETERS, \"T\", " + std::string(kNoCaption) +
                            "\nEND\n"))
        << Messages();
}

TEST_F(Reader, FirstRecordEndIsReported) {
    // A file whose first record is END holds no data and counts as an error, not as an empty
    // store.
    EXPECT_FALSE(LoadDialogs("END\n"));
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_EQ(boxes_.requests()[0].text, "Unexpected 'END' in reading Screen Data");
    // The version line does not count as a record, so END is still the first one here.
    EXPECT_FALSE(LoadDiagrams("FILE_STRUCT_VERSION, 2\nEND\n"));
    EXPECT_EQ(boxes_.requests()[0].text, "Unexpected 'END' in reading Screen Data");
}

TEST_F(Reader, FiveCaseLevelsAreAccepted) {
    std::string t = "FILE_STRUCT_VERSION, 3\n" + Win();
    // After the operator comes the number of values and then the values: "2, 0, 1" means two
    // values, 0 and 1. The operator > is stored as 2.
    for (int k = 0; k < 5; ++k) t += "  CASE SITE-PARAMETERS, 0, LATITUDE, 0, >, 2, 0, 1\n";
    t += kEdit;
    for (int k = 0; k < 5; ++k) t += "  ENDCASE\n";
    ASSERT_TRUE(LoadDialogs(t + "END\n")) << Messages();
    CSKDlgWin* w = nullptr;
    ASSERT_TRUE(Formvane_GetDialogWindow(&w, 1000));
    // The pointer goes down one block per turn. After five turns it stands on the innermost block,
    // where the edit control must be.
    const CSKCase* b = &w->m_root;
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(b->m_nested, 1);
        // Checked before GetAt(0), so a missing block ends the test instead of reading past the
        // array.
        ASSERT_EQ(b->m_cases->GetSize(), 1);
        b = b->m_cases->GetAt(0);
        EXPECT_EQ(b->m_condition.m_operator, 2);
        EXPECT_EQ(b->m_condition.m_values, (std::vector<float>{0.0f, 1.0f}));
    }
    EXPECT_EQ(b->m_controls.GetSize(), 1);
    // The control inside the deepest block is found by its value.
    int tab = 0, sub = 0;
    // The value look-up has to go down through the nested blocks, whatever their conditions say,
    // to find the window.
    EXPECT_EQ(Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &sub, b->m_controls.GetAt(0)->m_dbid), 1000);
}

TEST_F(Reader, SpreadAfterTheFirstWindowIsAControl) {
    // SPREAD has two meanings that depend on its place: before the first window it defines a
    // spreadsheet, and inside a window it places a control that names a definition, here Sites.
    const std::string def = "SPREAD Sites, 5, ALL, NONE, 1, SITE-PARAMETERS, 1, NORMAL, MONTHSHORT, STD, 20, 40, 0, 1,"
                            " \"Lat\", 60, 0, 0, 1, 0, LATITUDE, 0, 3, 4, 0, \"Latitude\"\n";
    ASSERT_TRUE(LoadDialogs(def + Win() +
                            "  SPREAD 1005, 0, 0, 0, 0, Ardent, 0, Sites, 0, STD, 10, 10, 100, 300, 0, \"\", LEFT, 0, 0, 0, "
                            "LEFT, 0, 0, \"\"\nEND\n"))
        << Messages();
    CScrnKeyData* d = nullptr;
    Formvane_GetScrnkeyData(&d);
    ASSERT_EQ(d->m_spreads.GetSize(), 1);
    const CSKZqSpread* s = d->m_spreads.GetAt(0);
    // The definition's own number 5 becomes its key. The control and the look-ups use this key,
    // not the name.
    EXPECT_EQ(s->m_key, 5);
    EXPECT_EQ(s->m_keyCopy, 5);
    EXPECT_EQ(s->m_listMode, 1);
    ASSERT_EQ(s->m_configs.GetSize(), 1);
    EXPECT_EQ(s->m_configs.GetAt(0)->m_headerType, 3);
    EXPECT_EQ(s->m_configs.GetAt(0)->m_frozen, 1);
    ASSERT_EQ(s->m_configs.GetAt(0)->m_cols.GetSize(), 1);
    EXPECT_EQ(s->m_configs.GetAt(0)->m_cols.GetAt(0)->m_helpTopic1, 3);
    // The definition is the first line of the file, and each column remembers the line it was read
    // from.
    EXPECT_EQ(s->m_configs.GetAt(0)->m_cols.GetAt(0)->m_lineNumber, 1);
    const CSKControl* c = d->m_dlgWins.GetAt(0)->m_root.m_controls.GetAt(0);
    EXPECT_EQ(c->m_itemType, formvane::kHeadSpread);
    EXPECT_EQ(c->m_command, 0);
    // A spreadsheet control has no command or value of its own. Its command and value ID are 0,
    // and the keyword field holds the key of the definition, found through the name Sites.
    EXPECT_EQ(c->m_keyword, 5);
    EXPECT_EQ(c->m_keywordType, 5);
    EXPECT_EQ(c->m_dbid, 0);
    // The window shows the column's value through its spreadsheet control.
    VetraInfo info{};
    info.commandName = "SITE-PARAMETERS";
    info.keywordName = "LATITUDE";
    GetVetraInfo(&info, 1);
    int tab = 0, sub = 0;
    // The control's value ID is 0, so it cannot match by itself. The window is found because the
    // search follows key 5 to the definition and its LATITUDE column.
    EXPECT_EQ(Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &sub, Extora_ComKeyArrToDBID(info.commandIndex, info.keywordIndex, 0)),
              1000);
}

TEST_F(Reader, StaticWithoutSecondBindingAndVersionOneLevels) {
    // Without a version line the LABEL record has seven numbers after its alignment instead of
    // eight: the level is missing and 3 is filled in. The number after the array element of a
    // STATIC tells whether a second binding follows, 0 for none and 1 for one.
    ASSERT_TRUE(LoadDialogs(Win() + "  LABEL \"L\", STD, LEFT, 1, 1, 0, 0, 0, 0, 0\n"
                                    "  STATIC 0, SITE-PARAMETERS, 0, ALTITUDE, 0, 0, 1, 10, 20, 50, STD, LEFT, \"Alt \", \" ft\", 1\n"
                                    "  STATIC 0, SITE-PARAMETERS, 0, ALTITUDE, 0, 1, SITE-PARAMETERS, 0, TIME-ZONE, 0, 1, 10,"
                                    " 20, STD, LEFT, \"\", \"\", 0\n"
                                    "END\n"))
        << Messages();
    CSKDlgWin* w = nullptr;
    ASSERT_TRUE(Formvane_GetDialogWindow(&w, 1000));
    EXPECT_EQ(w->m_root.m_labels.GetAt(0)->m_level, 3);
    const CSKControl* s = w->m_root.m_controls.GetAt(0);
    // A STATIC keeps its second binding in the label offset fields, the command in x and the
    // keyword in y. A value of -1 in both means there is none, so these fields are not positions
    // for this kind of control.
    EXPECT_EQ(s->m_labelXOffset, -1);
    EXPECT_EQ(s->m_labelYOffset, -1);
    EXPECT_EQ(s->m_text[0], "Alt ");
    EXPECT_EQ(s->m_text[1], " ft");
    // Comes from the last field of the record, 1 here and 0 in the second STATIC.
    EXPECT_EQ(s->m_showUnits, 1);
    const CSKControl* s2 = w->m_root.m_controls.GetAt(1);
    EXPECT_EQ(s2->m_labelXOffset, KLOOMGetVetraCommandIndex("SITE-PARAMETERS", 0));
    // The keyword index depends on the command, so the command index just checked is passed in to
    // look it up.
    EXPECT_EQ(s2->m_labelYOffset, KLOOMGetVetraKeywordIndex("TIME-ZONE", s2->m_labelXOffset, 1));
    EXPECT_EQ(s2->m_keywordType, 1);
}

TEST_F(Reader, UniqueIDsCompareWindowsNotControls) {
    // Both edits have ID 1001 and load even with the check on, because a control's ID is compared
    // with those of windows. The row for code 1 shows the refused case, a control with its
    // window's ID 1000.
    const std::string twoEdits = "FILE_STRUCT_VERSION, 3\n" + Win() + kEdit + kEdit + "END\n";
    EXPECT_TRUE(LoadDialogs(twoEdits, true)) << Messages();
    // Without the flag, a control may repeat a window's ID.
    EXPECT_TRUE(LoadDialogs("FILE_STRUCT_VERSION, 3\n" + Win() +
                                "  EDIT 1000, 20, 21, 0, SITE-PARAMETERS, 0, LATITUDE, 0, STD, 100, 30, 20, 80, 2, 3, \"L\","
                                " RIGHT, -90, 0, 1, LEFT, 85, 0, \"\"\nEND\n",
                            false))
        << Messages();
}

TEST_F(Reader, CaptionKeywordAndTabbedPages) {
    // Records belong to whatever was opened last. The edit and the combo go to page 2100, the
    // check box to sub-tab 2111, and the second TABPAGE closes the first page with its sub-tabs.
    // The sheet's caption has one key in use, with its decimals, a flag and a label, and one that
    // is unset.
    const std::string text =
        "FILE_STRUCT_VERSION, 2\n"
        "MODTABDLG 2000, 0, 0, -1, -1, 400, 600, 1, SITE-PARAMETERS, \"Site\", SITE-PARAMETERS, 0, LATITUDE, 0, 2, 1,"
        " \"Lat\", NOTIMP, 0, NOTIMP, 0\n"
        "TABPAGE 2100, 5, 6, 2, SITE-PARAMETERS, \"Main\"\n" +
        std::string(kEdit) +
        "  COMBO 2102, 0, 0, 0, SITE-PARAMETERS, 0, DAYLIGHT-SAVINGS, 0, STD, 100, 10, 120, 80, 12, 3, \"DST\", RIGHT,"
        " -90, 0, 0, LEFT, 0, 0, \"\"\n"
        "SUBTABPAGE 2110, 0, 0, 3, \"First\"\n"
        "SUBTABPAGE 2111, 0, 0, 3, \"Second\"\n"
        "  CHECKBOX 2112, 0, 0, 0, SITE-PARAMETERS, 0, CLEARNESS, 11, STD, 10, 200, 10, 100, 3, \"Dec\", LEFT, \"\"\n"
        "TABPAGE 2200, 0, 0, 1, DESIGN-DAY, \"Design days\"\n"
        "END\n";
    ASSERT_TRUE(LoadDialogs(text)) << Messages();
    CSKTabDlgSheet* s = nullptr;
    ASSERT_TRUE(Formvane_GetTabbedDialog(&s, 2000));
    // The 2 after the array element of the caption key. The label "Lat" follows one field later.
    EXPECT_EQ(s->m_captionKey[0].m_decimals, 2);
    EXPECT_EQ(s->m_captionKey[0].m_text, "Lat");
    EXPECT_EQ(s->m_captionKey[1].m_command, 10000);
    // Sub-tab pages are kept in their page and are not counted here.
    ASSERT_EQ(s->m_pages.GetSize(), 2);
    const CSKTabDlgPage* p = s->m_pages.GetAt(0);
    // The page gives its level as the number after its two help IDs, 5 and 6.
    EXPECT_EQ(p->m_level, 2);
    EXPECT_EQ(p->m_itemHelpID, 5);
    // Combo at y 10 with its list 120 high reaches 130.
    EXPECT_GE(p->m_bottomCtrlY, 130);
    ASSERT_EQ(p->m_subTabs.GetSize(), 2);
    // Look-ups: a page and its first sub-tab give sub-tab 0; the second 1.
    int tab = 9, sub = 9;
    // Both outputs start at 9, so the zeros checked below must have been written by the look-up.
    EXPECT_EQ(Formvane_TabIDToDlgTabAndSubTabIDs(&tab, &sub, 2100), 2000);
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(Formvane_TabIDToDlgTabAndSubTabIDs(&tab, &sub, 2110), 2000);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(Formvane_TabIDToDlgTabAndSubTabIDs(&tab, &sub, 2111), 2000);
    // Sub-tabs are numbered from 0 within their page, so 2111 is number 1.
    EXPECT_EQ(sub, 1);
    EXPECT_EQ(Formvane_TabIDToDlgTabAndSubTabIDs(&tab, &sub, 2000), 2000);
    // The sheet's own ID names no page, which the tab value -1 expresses.
    EXPECT_EQ(tab, -1);
    // An unknown ID returns 0, which the look-ups use for "not found".
    EXPECT_EQ(Formvane_TabIDToDlgTabAndSubTabIDs(&tab, &sub, 7777), 0);
    // The tab page of a command.
    EXPECT_EQ(Formvane_GetPropertiesDialogID(&tab, KLOOMGetVetraCommandIndex("DESIGN-DAY", 0)), 2000);
    // The sheet itself belongs to SITE-PARAMETERS, so DESIGN-DAY has to be found on its second
    // page.
    EXPECT_EQ(tab, 1);
    EXPECT_EQ(Formvane_GetPropertiesDialogID(&tab, KLOOMGetVetraCommandIndex("SITE-PARAMETERS", 0)), 2000);
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(Formvane_GetPropertiesDialogID(&tab, KLOOMGetVetraCommandIndex("TITLE", 0)), 0);
    // A value on the second sub-tab page.
    const CSKControl* check = p->m_subTabs.GetAt(1)->m_root.m_controls.GetAt(0);
    // Element 11 of CLEARNESS stands just on the second sub-tab, so the search must go through the
    // sub-tabs of a page and not stop at the page's own controls.
    EXPECT_EQ(Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &sub, check->m_dbid), 2000);
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(sub, 1);
}

TEST_F(Reader, TruncatedAndDamagedFilesGiveAMessageNotACrash) {
    // A complete file with a window, a label, an edit and a CASE block, so the cuts below fall in
    // many kinds of fields.
    std::string full = "FILE_STRUCT_VERSION, 3\n" + Win() + "  LABEL \"Location\", BOLD, CENTER, 10, 12, 1, 2, 3, 100, 1001, 1\n" +
                       kEdit + "  CASE SITE-PARAMETERS, 0, LATITUDE, 0, =, 1, 0\n" + kEdit + "  ENDCASE\nEND\n";
    // The bound leaves out the cut that removes just the last line break, because the closing word
    // would still be whole there. The longest cut tried ends in "EN". The first one, n = 0, gives
    // an empty file, which must also bring up one message.
    for (size_t n = 0; n + 1 < full.size(); n += 3) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        EXPECT_FALSE(LoadDialogs(full.substr(0, n)));
        EXPECT_EQ(boxes_.requests().size(), 1u) << Messages();
    }
    // A cut file names its path and line.
    LoadDialogs(full.substr(0, full.size() - 20));
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_NE(boxes_.requests()[0].text.find(scratch_.Path("Dialogs.txt")), std::string::npos);
    EXPECT_NE(boxes_.requests()[0].text.find("Line Number: "), std::string::npos);
    // Bytes of every kind in place of the text.
    std::string junk;
    // 37 is odd, so the values run through all 256 bytes before they repeat. The 2000 bytes
    // therefore include zero bytes, control characters, quotes and commas.
    for (int k = 0; k < 2000; ++k) junk.push_back(static_cast<char>((k * 37 + 11) % 256));
    EXPECT_FALSE(LoadDialogs(junk));
    EXPECT_FALSE(LoadDiagrams(junk));
}

// --- the diagram file --------------------------------------------------------

const char* kDiagram =
    "FILE_STRUCT_VERSION, 2\n"
    "SPREAD Zones, 7, ALL, SINGLE_FILL, 1, ZONE, 0, NORMAL, NONE, STD, 20, 80, 0, 1,"
    " \"Zone\", 80, 0, 0, 1, 0, NAME, 0, 0, 0, 0, \"\", TEXT\n"
    "ICONINSTALL 1, 0, NONE, 0, 1, 2, AND, SYSTEM, 1, TYPE, 0, =, SYMIDX, \"PSZ\", SYSTEM, 1, SIZING-RATIO, 0, >, required\n"
    "ICONINSTALL 2, 4, DEFAULT, 7, 1005, 1, 1, OR, SYSTEM, 1, SIZING-RATIO, 0, >=, VALUE, 1.5\n"
    "ICONCASE 1, 3, SYSTEM, 1, TYPE, 0, 2, 1, \"Packaged\", \"single\", \"zone\", \"BS_HPDX\", 2, \"\", \"\", \"\", \"BS_DXCA\"\n"
    "DIAGWIN -1, -1, -1, -1\n"
    "  RECT 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\n"
    "  ICONBUTTON 5, 6, 7, 1, 2, DEFAULT, 0, 12, NOTIMP, 3, STD, 10, 20, 54, 54, BOTTOMCENTER, 1, 3, \"Supply\", \"fan\","
    " \"\", \"Add\", \"supply\", \"fan\", \"BS_SFAN\", TOPCENTER, 0, -4, \"The supply fan\"\n"
    "  SPREAD 30, 0, 0, 0, 0, AirSystem, 0, Zones, 0, STD, 10, 100, 100, 300, 0, 3, \"\", LEFT, 0, 0, 0, LEFT, 0, 0, \"\"\n"
    "DIAGWIN 2, 0, 0, 5\n"
    "END\n";

TEST_F(Reader, DiagramFileRecords) {
    // Loads one file with each kind of diagram record tested here. The checks below follow the
    // order of the records.
    ASSERT_TRUE(LoadDiagrams(kDiagram)) << Messages();
    CBtnInstallInfo* b = nullptr;
    ASSERT_TRUE(Formvane_GetBtnInstallInfo(&b, 1));
    EXPECT_EQ(b->m_keyDBID, 0);
    // The number after the key is present only when there is a key. Rule 1 has NONE, so the field
    // stays 0 and the next numbers are the target control and the installed flag. Rule 2 has
    // DEFAULT followed by 7.
    EXPECT_EQ(b->m_intAfterKey, 0);
    EXPECT_EQ(b->m_targetControl, 0);
    EXPECT_EQ(b->m_installedWhen, 1);
    EXPECT_EQ(b->m_numConditions, 2);
    // AND is stored as 1. Rule 2 has OR, which is stored as 0.
    EXPECT_EQ(b->m_and, 1);
    EXPECT_EQ(b->m_statuses[0], formvane::kStatusSymIdx);
    // The symbol PSZ is turned into its index while reading, so a positive index shows that the
    // symbol was found for this keyword.
    EXPECT_GT(b->m_symbolIndexes[0], 0);
    // "required" carries no number of its own. The stored -99999 marks it and must not be taken
    // for a limit to compare with.
    EXPECT_EQ(b->m_values[1], -99999.0f);
    EXPECT_EQ(b->m_operators[1], 2);
    ASSERT_TRUE(Formvane_GetBtnInstallInfo(&b, 2));
    EXPECT_EQ(b->m_intAfterID, 4);
    EXPECT_EQ(b->m_keyDBID, ORLIMO_DEFAULT_KEY_ID);
    EXPECT_EQ(b->m_intAfterKey, 7);
    EXPECT_EQ(b->m_targetControl, 1005);
    EXPECT_EQ(b->m_and, 0);
    EXPECT_EQ(b->m_values[0], 1.5f);
    // A failed look-up also clears the pointer, so the rule found before cannot be used by
    // mistake.
    EXPECT_FALSE(Formvane_GetBtnInstallInfo(&b, 0));
    EXPECT_EQ(b, nullptr);
    CIconCaseArray* ic = nullptr;
    ASSERT_TRUE(Formvane_GetIconCase(&ic, 3));
    // The record gives the number of cases and then, for each case, its value and four texts. The
    // fourth, at index 3, is the picture name.
    ASSERT_EQ(ic->GetSize(), 2);
    EXPECT_EQ(ic->GetAt(1)->m_texts[3], "BS_DXCA");
    EXPECT_EQ(ic->m_keywordSet, 1);
    CSKDiagWin* w = nullptr;
    ASSERT_TRUE(Formvane_GetDiagWindow(&w, 5));
    EXPECT_EQ(w->m_key, -1);  // the key -1 window comes first and answers every key
    ASSERT_EQ(w->m_root.m_rects.GetSize(), 1);
    // The sixteen numbers are kept in the order of the record, so the last one read is at index
    // 15.
    EXPECT_EQ(w->m_root.m_rects.GetAt(0)->m_ints[15], 16);
    ASSERT_EQ(w->m_root.m_controls.GetSize(), 2);
    const CSKControl* c = w->m_root.m_controls.GetAt(0);
    // For a button this field does not hold a count: it holds the ID of the key, here that of
    // DEFAULT.
    EXPECT_EQ(c->m_numValues, ORLIMO_DEFAULT_KEY_ID);
    EXPECT_EQ(c->m_decimals, 12);
    EXPECT_EQ(c->m_secondKey, 0);
    // The placement words become numbers: BOTTOMCENTER is 7, and TOPCENTER, the second placement
    // further down, is 1.
    EXPECT_EQ(c->m_placement, 7);
    EXPECT_EQ(c->m_command, 1);
    EXPECT_EQ(c->m_level, 3);
    // The six label texts are stored in sequence. The picture name that follows them goes to a
    // field of its own.
    EXPECT_EQ(c->m_text[5], "fan");
    EXPECT_EQ(c->m_text8, "BS_SFAN");
    EXPECT_EQ(c->m_secondPlacement, 1);
    EXPECT_EQ(c->m_twoInts[1], -4);
    EXPECT_EQ(c->m_text7, "The supply fan");
    // As in the dialog file, the control names the definition Zones and stores its key 7.
    EXPECT_EQ(w->m_root.m_controls.GetAt(1)->m_keyword, 7);
    CSKZqSpread* s = nullptr;
    ASSERT_TRUE(Formvane_GetSpread(&s, 7));
    // The column record ends with a cell type after the help text, a field the dialog texts above
    // do not have.
    EXPECT_EQ(s->m_configs.GetAt(0)->m_cols.GetAt(0)->m_cellType, "TEXT");
    CSKZqSpreadConfig* g = nullptr;
    EXPECT_TRUE(Formvane_GetSpreadConfig(&g, 7, 0));
    // Zones has a single configuration, number 0, so number 1 does not exist.
    EXPECT_FALSE(Formvane_GetSpreadConfig(&g, 7, 1));
}

// --- pictures ---------------------------------------------------------------

TEST_F(Reader, PictureFile) {
    // The line that starts with a semicolon is a comment and is skipped, so two pictures are read.
    const std::string good = scratch_.Write("PictureIDs.txt", "; pictures\n1, \"Pictures/a.bmp\"\n2, \"Pictures/b.png\"\nEND\n");
    boxes_.clear();
    ASSERT_TRUE(Formvane_ReadPictureIDDefinitions(nullptr, KeyFile().c_str(), good.c_str(), "", 1)) << Messages();
    CPictureData* p = nullptr;
    ASSERT_TRUE(Formvane_GetPictureData(&p, 2));
    EXPECT_EQ(p->m_fileName, "Pictures/b.png");
    EXPECT_FALSE(Formvane_GetPictureData(&p, 3));
    // Without the closing word the file has no end: a message, and the
    // pictures read so far stay.
    const std::string noEnd = scratch_.Write("PictureIDs.txt", "1, \"Pictures/a.bmp\"\n2, \"Pictures/b.png\"\n");
    // The picture reader is called directly here and not through a helper, so each call needs its
    // own clear before the messages are counted.
    boxes_.clear();
    EXPECT_FALSE(Formvane_ReadPictureIDDefinitions(nullptr, KeyFile().c_str(), noEnd.c_str(), "", 1));
    EXPECT_EQ(boxes_.requests().size(), 1u);
    // A failed read does not empty the picture store, so code that runs after a failure can still
    // find these pictures.
    EXPECT_EQ(formvane::PictureStore().GetSize(), 2);
    const std::string open = scratch_.Write("PictureIDs.txt", "1, \"Pictures/a.bmp\nEND\n");
    boxes_.clear();
    EXPECT_FALSE(Formvane_ReadPictureIDDefinitions(nullptr, KeyFile().c_str(), open.c_str(), "", 1));
    ASSERT_EQ(boxes_.requests().size(), 1u);
    // The missing quote is what gets reported, although the text also has an END line after it.
    EXPECT_NE(boxes_.requests()[0].text.find("Missing ending quote."), std::string::npos);
}

// --- defaults ---------------------------------------------------------------

TEST_F(Reader, DefaultsTree) {
    // After the label come four numbers and the item text. The second number, 12, is the topic
    // help ID, and the fourth, 14, is kept as m_value4.
    const std::string path =
        scratch_.Write("Defaults.txt", "SITE-PARAMETERS, 0, LATITUDE, \"Latitude\", 11, 12, 13, 14, \"deg north\"\nEND\n");
    boxes_.clear();
    // The tree is built for the whole language, and the file's records then replace the generated
    // entries, so one record is enough to test both.
    ASSERT_TRUE(Formvane_ReadDefaultsFile(nullptr, KeyFile().c_str(), path.c_str(), "", 1)) << Messages();
    const int site = KLOOMGetVetraCommandIndex("SITE-PARAMETERS", 0);
    const int lat = KLOOMGetVetraKeywordIndex("LATITUDE", site, 1);
    const int lon = KLOOMGetVetraKeywordIndex("LONGITUDE", site, 1);
    CVetraDefaultData* d = nullptr;
    ASSERT_TRUE(Formvane_GetDefaultData(&d, site, 0, lat));
    EXPECT_EQ(d->m_label, "Latitude");
    EXPECT_EQ(d->m_topicHelpID, 12);
    EXPECT_EQ(d->m_value4, 14);
    EXPECT_EQ(d->m_itemText, "deg north");
    // Not in the file: the generated label and zero help ids. One set: any
    // set number finds it.
    ASSERT_TRUE(Formvane_GetDefaultData(&d, site, 5, lon));
    EXPECT_EQ(d->m_label, "SITE-PARAMETERS:LONGITUDE");
    EXPECT_EQ(d->m_itemHelpID, 0);
    // A typed command: set labels and the set limits.
    const int tes = KLOOMGetVetraCommandIndex("THERMAL-STORAGE", 0);
    ASSERT_EQ(GetVetraNumKeywordSets(tes), 3);
    // This call counts commands from 0, hence tes - 1, while the set is counted from 1.
    const int set3first = KLOOMGetFirstKeywordIdx(tes - 1, 3);
    ASSERT_TRUE(Formvane_GetDefaultData(&d, tes, 3, set3first));
    // For a command with several sets the generated label includes the set number.
    EXPECT_EQ(d->m_label, "THERMAL-STORAGE(type=3):TYPE");
    // The command has three sets, so set 4 is refused, unlike the single-set command above, where
    // 5 was accepted.
    EXPECT_FALSE(Formvane_GetDefaultData(&d, tes, 4, set3first));
    // Set 0 is accepted for a typed command when it is asked with a keyword of the first set.
    EXPECT_TRUE(Formvane_GetDefaultData(&d, tes, 0, KLOOMGetFirstKeywordIdx(tes - 1, 1)));
    // Commands count from 1, so 0 finds nothing.
    EXPECT_FALSE(Formvane_GetDefaultData(&d, 0, 0, 1));
    // Element n of the tree is command n + 1, for every command.
    const CVetraDefaultCommandArray& tree = formvane::DefaultsStore();
    ASSERT_EQ(tree.GetSize(), KLOOMGetNumCommands());
    for (int k = 0; k < tree.GetSize(); ++k) EXPECT_EQ(tree.GetAt(k)->m_command, k + 1);
}

TEST_F(Reader, DefaultsErrors) {
    struct Case {
        std::string record;
        std::string detail;
    };
    // The reader is stricter about sets than the look-up: SITE-PARAMETERS has one set, and a
    // record with set 2 or -1 is refused. An unknown command and an unknown keyword give the same
    // message with both names.
    const std::vector<Case> cases = {
        {"SITE-PARAMETERS, 2, LATITUDE", "SITE-PARAMETERS / LATITUDE"},
        {"SITE-PARAMETERS, -1, LATITUDE", "SITE-PARAMETERS / LATITUDE"},
        {"SITE-PARAMETERS, 0, NO-SUCH", "SITE-PARAMETERS / NO-SUCH"},
        {"NO-SUCH, 0, LATITUDE", "NO-SUCH / LATITUDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The rest of the record is valid, so an error can come only from the command, the set or
        // the keyword.
        const std::string path = scratch_.Write("Defaults.txt", c.record + ", \"L\", 0, 0, 0, 0, \"\"\nEND\n");
        boxes_.clear();
        EXPECT_FALSE(Formvane_ReadDefaultsFile(nullptr, KeyFile().c_str(), path.c_str(), "", 1));
        ASSERT_EQ(boxes_.requests().size(), 1u);
        EXPECT_EQ(boxes_.requests()[0].text,
                  "Error Reading File:\r\nDefaults.txt\r\nInvalid Command/Keyword: " + c.detail);
    }
}

}  // namespace

namespace {

// The fuzz seed holds one record of nearly every kind: it reads, and its
// cache gives the same store.
TEST(ReaderSeed, FuzzSeedReadsAndRoundTrips) {
    fvtest::LoadLanguage();
    const char* src = std::getenv("TERMOVA_SOURCE_DIR");
    // getenv gives a null pointer when the variable is not set, and a std::string must not be
    // built from that, so the test stops here.
    ASSERT_NE(src, nullptr);
    const std::string seed = std::string(src) + "/fuzz/corpus/formvane_dialogs/dialog.txt";
    fvtest::Scratch scratch;
    platform::ScopedMessageBoxCapture boxes;
    const std::string cache = scratch.Path("seed.bin");
    // The first load reads the text and, since a cache path is given, writes the cache that the
    // second load needs. Unique IDs are checked in both.
    ASSERT_EQ(Formvane_ReadDialogDefinitions(nullptr, fvtest::KeyFile().c_str(), seed.c_str(), cache.c_str(), 1, 1), 1)
        << fvtest::Joined(boxes);
    // The dump is taken now because the next load fills the same store again.
    const std::string fromText = fvtest::DumpDialogs();
    // The 0 allows the cache to be used instead of the text. The path and the flag for unique IDs
    // stay the same, so a difference in the dump must come from the cache.
    ASSERT_EQ(Formvane_ReadDialogDefinitions(nullptr, fvtest::KeyFile().c_str(), seed.c_str(), cache.c_str(), 0, 1), 1);
    EXPECT_EQ(fvtest::DumpDialogs(), fromText);
    EXPECT_TRUE(boxes.requests().empty());
}

}  // namespace
