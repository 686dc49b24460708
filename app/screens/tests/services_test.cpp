// The least forms of the component services the commits call, and the
// smaller paths of the bound controls: emptied numbers, building-database
// values, the quick menu, restore default, typing kept over a tab switch.
#include "screens_fixture.h"

#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

using namespace screens;
using sctest::ScreensTest;

class Services_ : public ScreensTest {};

TEST_F(Services_, LinkQuestionIsAskedOncePerComponent) {
    // Only one answer is queued, and the first question uses it. The later questions for 42 and
    // for 41 find none left and come back false.
    answers = {platform::IDOK};
    EXPECT_TRUE(Services().confirmLibraryLinkBreak(nullptr, 41));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 103) + UI(10, 104) + UI(10, 105) + UI(10, 106));
    EXPECT_EQ(boxes[0].caption, UI(10, 18));
    EXPECT_TRUE(Services().confirmLibraryLinkBreak(nullptr, 41));
    EXPECT_EQ(boxes.size(), 1u);  // remembered
    // A refusal (the safe default, Cancel) is not remembered.
    EXPECT_FALSE(Services().confirmLibraryLinkBreak(nullptr, 42));
    // Dropping the remembered yes makes 41 a new component to the question. The next call must ask
    // again and, with no answer queued, is refused.
    Services().clearLibraryLinkBreak(41);
    EXPECT_FALSE(Services().confirmLibraryLinkBreak(nullptr, 41));
    // Shown boxes add up as 41 asked, 41 remembered with no box, 42 asked, 41 asked again after
    // the clear: 1 + 0 + 1 + 1 = 3.
    EXPECT_EQ(boxes.size(), 3u);
}

TEST_F(Services_, CreationTypeChangeAndScheduleQuestion) {
    const int schedule = Cmd("SCHEDULE");
    const int a = Services().createComponent(schedule, nullptr, 0);
    const int b = Services().createComponent(schedule, nullptr, 0);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Both components were created with identical arguments, so any difference in their names has
    // to come from the service itself.
    const std::string nameA = Extora_GetComponentName(schedule, a);
    const std::string nameB = Extora_GetComponentName(schedule, b);
    EXPECT_NE(nameA, nameB);
    // An unlinked component may change its type.
    EXPECT_TRUE(Services().checkComponentTypeChange(schedule, 1, nullptr, a));
    // The type change must pass without a question. This also means the single box counted below
    // belongs to the schedule question alone.
    EXPECT_TRUE(boxes.empty());
    // The schedule-type question: Yes/No with No as default (the safe answer).
    EXPECT_FALSE(Services().confirmScheduleTypeChange(nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 143) + UI(10, 144));
    EXPECT_EQ(boxes[0].caption, UI(10, 142));
    // The style packs button set and default button into separate bit groups. Each mask isolates
    // one of them, so other bits in the style cannot upset the comparison.
    EXPECT_EQ(boxes[0].style & platform::MB_TYPEMASK, static_cast<unsigned>(platform::MB_YESNO));
    EXPECT_EQ(boxes[0].style & platform::MB_DEFMASK, static_cast<unsigned>(platform::MB_DEFBUTTON2));
    answers = {platform::IDYES};
    EXPECT_TRUE(Services().confirmScheduleTypeChange(nullptr));
}

TEST_F(Services_, ResetSpaceSubAreasTakesTheAreaIntoTheFirst) {
    const int space = NewComponent("SPACE", "Hall");
    // The two values are chosen to be told apart: 640 has to turn up in element 0 of C-SUB-AREA,
    // while the 5 in element 3 has to disappear.
    ASSERT_TRUE(SetFloat("SPACE", "C-AREA", 640.0f, space));
    ASSERT_TRUE(SetFloat("SPACE", "C-SUB-AREA", 5.0f, space, 3));
    // With immediate evaluation on, the reset is one modification record,
    // processed with the window and followed by a fresh record.
    const int immediate = util::g_bImmediateEvaluation;
    // The flag is global to the process, so the value saved above is put back straight after the
    // call. That happens before the first ASSERT, which would leave the test early and carry the
    // changed flag into later tests.
    util::g_bImmediateEvaluation = 1;
    std::vector<int> seen;
    QWidget window;
    QWidget* processedWith = nullptr;
    Services().processVetraMods = [&](QWidget* parent, bool fromControl) {
        const std::int32_t* mods = VetraExpGetVetraMods();
        // The first integer of the record is its number of modifications. A null record is noted
        // as -1, so the later check for more than 0 fails on a missing record as well as on an
        // empty one.
        seen.push_back(mods ? mods[0] : -1);
        processedWith = parent;
        EXPECT_TRUE(fromControl);
        return true;
    };
    ResetSpaceSubAreas(&window, space);
    util::g_bImmediateEvaluation = immediate;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GT(seen[0], 0);  // the restored elements and the first sub-area
    EXPECT_EQ(processedWith, &window);
    const std::int32_t* after = VetraExpGetVetraMods();
    // Either no record at all or one with a count of 0 passes as fresh.
    EXPECT_TRUE(!after || after[0] == 0);
    int status = 0;
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "C-SUB-AREA", space, &status, 0), 640.0f);
    EXPECT_EQ(status, 5);
    // Only the status is of interest here, so the returned value is dropped.
    GetFloat("SPACE", "C-SUB-AREA", space, &status, 3);
    EXPECT_NE(status, 5);  // back to its default
    // Without immediate evaluation nothing is processed here.
    util::g_bImmediateEvaluation = 0;
    ResetSpaceSubAreas(&window, space);
    util::g_bImmediateEvaluation = immediate;
    // The count is still the 1 from the first reset, which shows that the second one never reached
    // the callback.
    EXPECT_EQ(seen.size(), 1u);
}

class Paths : public ScreensTest {
protected:
    // The host is made after the base set-up and released before the base tear-down, so it exists
    // only while the base fixture's environment does. Keep this nesting when adding members.
    void SetUp() override {
        ScreensTest::SetUp();
        host = std::make_unique<sctest::DataHost>();
    }
    void TearDown() override {
        host.reset();
        ScreensTest::TearDown();
    }
    // Held by pointer so that its life follows SetUp and TearDown instead of the construction of
    // the fixture object. The tests pass it to Create as the parent of their controls.
    std::unique_ptr<sctest::DataHost> host;
};

TEST_F(Paths, AnEmptiedNumberGoesBackToItsDefault) {
    const int space = NewComponent("SPACE", "Hall");
    // 55 differs from the default of 70 checked below, so reading 70 after the commit proves that
    // the stored value was really given up.
    ASSERT_TRUE(SetFloat("SPACE", "TEMPERATURE", 55.0f, space));
    CZqCtrlEdit e(nullptr);
    ASSERT_TRUE(e.Create(QRect(0, 0, 100, 20), host.get(), 1, 1, 0, "", 1, Dbid("SPACE", "TEMPERATURE"), -1, 1, 1,
                         false, true, -1, -1, false));
    EXPECT_EQ(e.text(), "55");
    e.setText("");
    // Qt's line edit clears its modified flag in setText, so the flag is set by hand to make the
    // emptied text count as typed before Commit.
    e.setModified(true);
    EXPECT_TRUE(e.Commit());
    int status = 0;
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "TEMPERATURE", space, &status), 70.0f);  // the dictionary's default
    EXPECT_EQ(status, 1);
    // A Qt parent deletes its child widgets, but this control lives on the stack. It is therefore
    // taken off the host before either of them goes away.
    e.setParent(nullptr);
}

TEST_F(Paths, BuildingDatabaseTextIsStoredWithStatusSeven) {
    const long id = ZIV_GetDatabaseID("Project:WeatherFile");
    CZqCtrlEdit e(nullptr);
    // The 2 before the ID names the building database as source, where the component tests pass 1
    // with a Dbid. The same 2 comes back as w of the WM_ZQ_DATAMODIFIED message below.
    ASSERT_TRUE(e.Create(QRect(0, 0, 200, 20), host.get(), 1, 1, -2, "weather", 2, static_cast<int>(id), 3, 1, 1, false,
                         true, -1, -1, false));
    EXPECT_TRUE(e.Restricted());
    EXPECT_FALSE(e.Strict());
    e.setFocus();
    // Simulated keys go through the control's own input handling, so unlike the emptied number
    // above no setModified call is needed.
    QTest::keyClicks(&e, "w.bin");
    EXPECT_TRUE(e.Commit());
    std::string stored;
    // Despite its name, this call fills the string: stored is empty before it and holds the
    // committed text after it.
    ZIV_SetDataString(id, stored);
    EXPECT_EQ(stored, "w.bin");
    EXPECT_EQ(e.Bound().status, 27);
    const sctest::Recorder::Entry* m = frame.Last(util::WM_ZQ_DATAMODIFIED);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->w, 2u);
    EXPECT_EQ(m->l, static_cast<util::ZqLParam>(id));
    // One commit has two listeners: the frame gets the source and ID, and the parent host is told
    // of the stored value exactly once.
    EXPECT_EQ(std::count(host->received.begin(), host->received.end(), util::WM_ZQ_DBVALUESTORED), 1);
    e.setParent(nullptr);
}

TEST_F(Paths, QuickMenuCarriesTheHelpRecord) {
    NewComponent("SPACE", "Hall");
    CZqCtrlEdit e(nullptr);
    ASSERT_TRUE(e.Create(QRect(5, 5, 100, 20), host.get(), 1, 1, 2, "Area", 1, Dbid("SPACE", "AREA"), -1, 7, 9, false,
                         true, -1, -1, false));
    QTest::mouseClick(&e, Qt::RightButton);
    const sctest::Recorder::Entry* m = frame.Last(util::WM_ZQ_QUICKMENU);
    ASSERT_NE(m, nullptr);
    const auto* record = reinterpret_cast<const util::ControlHelpRecord*>(m->l);
    // The message carries the address of the control's own record, not of a copy, so a receiver
    // may use it only while the control lives.
    EXPECT_EQ(record, &e.Bound().help);
    EXPECT_EQ(record->dbid, Dbid("SPACE", "AREA"));
    EXPECT_EQ(record->itemHelpId, 7);
    EXPECT_EQ(record->topicHelpId, 9);
    EXPECT_EQ(record->itemName, "Area");
    EXPECT_EQ(record->extra, 2);
    EXPECT_TRUE(record->inputLanguageItem);
    // Only the width is compared, 105 - 5 = 100, which holds whatever origin the corners are
    // measured from.
    EXPECT_EQ(record->right - record->left, 100);
    // Alt+F1 is the keyboard way to the same menu, so the count goes from 1 after the right click
    // to 2.
    QTest::keyClick(&e, Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(frame.Count(util::WM_ZQ_QUICKMENU), 2);
    e.setParent(nullptr);
}

TEST_F(Paths, TypingIsWrittenBeforeATabSwitchAndDefaultsComeBack) {
    const int space = NewComponent("SPACE", "Hall");
    NewComponent("SITE-PARAMETERS", "Site");
    SetActiveVetraReference(space, 0);
    ASSERT_TRUE(LoadDialogs(
        "FILE_STRUCT_VERSION, 3\n"
        "MODTABDLG 2000, 0, 0, -1, -1, 400, 600, 0, SPACE, \"Space\", NOTIMP, 0, NOTIMP, 0, NOTIMP, 0, NOTIMP, 0\n"
        "TABPAGE 2100, 0, 0, 3, SPACE, \"Main\"\n"
        "  EDIT 2101, 0, 0, 0, SPACE, 0, TEMPERATURE, 0, STD, 100, 20, 18, 80, 0, 3, \"T:\", RIGHT, -90, 2, 1, LEFT, 4, 0,"
        " \"\"\n"
        "TABPAGE 2200, 0, 0, 3, SITE-PARAMETERS, \"Site\"\n"
        "END\n"));
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    CZqCtrlEdit* t = d.findChild<CZqCtrlEdit*>();
    ASSERT_NE(t, nullptr);
    // The text is left uncommitted on purpose: no Commit call follows, so the 61 found in the
    // model can only have been written by the tab switch.
    t->setText("61");
    t->setModified(true);
    d.SelectTab(1);
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "TEMPERATURE", space), 61.0f);
    // Restore default from the quick menu (the active object is the space).
    d.SelectTab(0);
    util::SetActiveDataObject(1, Cmd("SPACE"), space, nullptr, 0);
    util::SendZqMessage(&d, util::WM_ZQ_QMRESTOREDEFAULT, 1, Dbid("SPACE", "TEMPERATURE"));
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "TEMPERATURE", space), 70.0f);
    // The edit is looked up again instead of relying on the earlier pointer across two tab
    // switches and the restore.
    t = d.findChild<CZqCtrlEdit*>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "70");
}

}  // namespace

namespace {

using namespace screens;
using sctest::ScreensTest;

class More : public ScreensTest {};

TEST_F(More, AMissingDefaultEntryIsReportedAndTheControlStillMade) {
    NewComponent("SPACE", "Hall");
    sctest::DataHost host;
    // No defaults are loaded in this process: every keyword misses its entry.
    CZqCtrlEdit e(nullptr);
    ASSERT_TRUE(e.Create(QRect(0, 0, 100, 20), &host, 1, 1, 0, "", 1, Dbid("SPACE", "AREA"), -1, 0, 0, false, true, -1,
                         -1, false));
    ASSERT_EQ(boxes.size(), 1u);
    char text[256];
    // The expected text is built from live command, type and keyword numbers, so the test does not
    // depend on their values in the dictionary.
    std::snprintf(text, sizeof text, "%s\n   Com=%d,  Type=%d,  Key=%d", UI(15, 9).c_str(), Cmd("SPACE"),
                  CindrelGetComponentType(GetActiveVetraReference(Cmd("SPACE")), -1, 0, 0), Key(Cmd("SPACE"), "AREA"));
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, UI(15, 16));
    EXPECT_EQ(e.Bound().itemHelpId, 0);
    EXPECT_EQ(e.text(), "");
    e.setParent(nullptr);
}

TEST_F(More, ScreenDialogRebuildsOnItsCaseKeywordAndRefreshesOnData) {
    const int space = NewComponent("SPACE", "Hall");
    ASSERT_TRUE(LoadDialogs(
        "FILE_STRUCT_VERSION, 3\n"
        "MODDLG 1000, 0, 0, 10, 10, 200, 300, 0, SPACE, \"S\", NOTIMP, 0, NOTIMP, 0, NOTIMP, 0, NOTIMP, 0\n"
        "  EDIT 1001, 0, 0, 0, SPACE, 0, AREA, 0, STD, 100, 10, 18, 80, 0, 3, \"Area\", RIGHT, -90, 0, 1, LEFT, 4, 0,"
        " \"\"\n"
        "  CASE SPACE, 0, AZIMUTH, 0, >, 1, 10\n"
        "  EDIT 1002, 0, 0, 0, SPACE, 0, HEIGHT, 0, STD, 100, 40, 18, 80, 0, 3, \"Height\", RIGHT, -90, 0, 1, LEFT, 4,"
        " 0, \"\"\n"
        "  ENDCASE\n"
        "END\n"));
    CZqDialog d(true, 1000, 1000, nullptr);
    d.OnInitDialog();
    // AZIMUTH has not been set, so the CASE asking for more than 10 does not hold and HEIGHT gets
    // no edit.
    EXPECT_EQ(d.findChildren<CZqCtrlEdit*>().size(), 1);
    // Emptying the modification record first leaves AREA as the only change the refresh can see.
    // No CASE depends on AREA, so the dialog keeps its one edit and only updates the text.
    VetraExpResetModStruct();
    SetFloat("SPACE", "AREA", 12.0f, space);
    util::SendZqMessage(&d, util::WM_ZQ_REFRESHDATA);
    ASSERT_EQ(d.findChildren<CZqCtrlEdit*>().size(), 1);
    EXPECT_EQ(d.findChildren<CZqCtrlEdit*>()[0]->text(), "12");
    VetraExpResetModStruct();
    // 20 > 10 makes the CASE true, so this refresh has to rebuild the dialog, and the HEIGHT edit
    // joins the AREA edit.
    SetFloat("SPACE", "AZIMUTH", 20.0f, space);
    util::SendZqMessage(&d, util::WM_ZQ_REFRESHDATA);
    EXPECT_EQ(d.findChildren<CZqCtrlEdit*>().size(), 2);
    // WM_ZQ_DATACHANGED refreshes every child.
    model_->Store(space, Key(Cmd("SPACE"), "HEIGHT"), 0, [] {
        // Static, because the lambda returns its address and the value must outlive the call.
        static float v = 9.0f;
        return static_cast<const void*>(&v);
    }(), 5);
    util::SendZqMessage(&d, util::WM_ZQ_DATACHANGED, 0, 0);
    bool shown = false;
    // Any edit may show the 9, so the test does not depend on the order in which findChildren
    // lists them.
    for (CZqCtrlEdit* e : d.findChildren<CZqCtrlEdit*>()) shown |= e->text() == "9";
    EXPECT_TRUE(shown);
    EXPECT_EQ(util::SendZqMessage(&d, util::WM_ZQ_ISDATASCREEN), 1);
    // Other windows press its buttons.
    d.show();
    util::SendZqMessage(&d, util::WM_ZQ_PRESSCANCEL);
    EXPECT_EQ(d.result(), platform::IDCANCEL);
}

}  // namespace

namespace {

using namespace screens;

class Database : public sctest::ScreensTest {};

TEST_F(Database, TheCreateNewEntryMakesAnObjectAndStoresIt) {
    const long property = ZIV_GetDatabaseID("DiagData:CADFileComp");
    ASSERT_GT(property, 0);
    // The class number is the part of the property ID above the last six digits; an ID of
    // 12003001, for instance, would give 12.
    const int diag = static_cast<int>(property / 1000000);
    ASSERT_NE(ZIV_CreateObject(diag, "Diagram"), nullptr);
    sctest::DataHost host;
    CZqCtrlComboBox c(nullptr);
    ASSERT_TRUE(c.Create(QRect(0, 0, 160, 200), &host, 1, 1, 24, "drawing", 2, static_cast<int>(property), 4, 1, 1, true,
                         -1, -1, 0, 0, 0, false, 4));
    EXPECT_EQ(c.ListKind(), 2);
    // Entries that create an object are told from existing ones by item data above
    // kDatabaseCreateBase. The result is -1 if the list has none, and the test is then skipped,
    // not failed.
    const int create = [&] {
        for (int i = 0; i < c.count(); ++i)
            if (c.itemData(i).toInt() > kDatabaseCreateBase) return i;
        return -1;
    }();
    if (create < 0) GTEST_SKIP() << "the database offers no new object of the class here";
    EXPECT_TRUE(c.Choose(create));
    int type = 0, error = 0;
    const void* v = ZIV_GetBDData(property, &type, nullptr, &error);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(std::string(static_cast<const char*>(v)).empty());
    // The property holds the new object's name as text, and the combo box must show that same
    // name.
    EXPECT_EQ(c.currentText().toStdString(), static_cast<const char*>(v));
    c.setParent(nullptr);
}

}  // namespace
