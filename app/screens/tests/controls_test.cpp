// The bound edit, combo box and buttons offscreen, on the system dictionary
// with a small model. Expectations follow the binding rules by hand.
#include "screens_fixture.h"

#include "screens/screen_rules.h"
#include "shell/nav_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTest>

#include <memory>

namespace {

using namespace screens;
using sctest::ScreensTest;

// A control item as a definition would give it.
std::unique_ptr<CSKControl> Item(int type, int id, int dbid, int keywordType, int decimals, int x = 10, int y = 10,
                                 int w = 100, int h = 18) {
    auto c = std::make_unique<CSKControl>();
    c->m_itemType = type;
    c->m_controlID = id;
    c->m_dbid = dbid;
    // Command and keyword are derived from dbid, so the three cannot disagree. Buttons without
    // data pass a dbid of 0.
    c->m_command = Extora_DBIDToCommand(dbid);
    c->m_keyword = Extora_DBIDToKeyword(dbid);
    c->m_keywordType = keywordType;
    c->m_decimals = decimals;
    c->m_x = x;
    c->m_y = y;
    c->m_width = w;
    c->m_height = h;
    c->m_fontFlags = 1;
    c->m_level = 3;
    c->m_text7 = "described";
    return c;
}

// The host is the parent of the controls made here and so deletes them. It is created after the
// base set-up and released before the base tear-down, so these controls do not outlive what the
// base fixture provides.
class Controls : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        host = std::make_unique<sctest::DataHost>();
        host->resize(600, 400);
    }
    void TearDown() override {
        host.reset();
        ScreensTest::TearDown();
    }
    // The edit belongs to the host, so tests do not delete it. A failed Create() is reported, but
    // the pointer is still returned.
    CZqCtrlEdit* Edit(const CSKControl* item) {
        auto* e = new CZqCtrlEdit(host.get());
        EXPECT_TRUE(e->Create(host.get(), item, 0, 0, 0, false, true));
        return e;
    }
    static void Type(QWidget* w, const QString& text) { QTest::keyClicks(w, text); }
    std::unique_ptr<sctest::DataHost> host;
};

// Follows one value from typing and pasting to a single store. Typing is filtered by character, so
// "12.5" loses just its point and becomes "125"; PasteText() judges the text as a whole.
TEST_F(Controls, EditTypingFollowsTheRules) {
    const int site = NewComponent("SITE-PARAMETERS", "Site");
    ASSERT_GT(site, 0);
    auto item = Item(formvane::kHeadEdit, 20001, Dbid("SITE-PARAMETERS", "ALTITUDE"), 5, 0);
    CZqCtrlEdit* e = Edit(item.get());
    EXPECT_EQ(e->text().toStdString(), "0");
    e->setFocus();
    e->selectAll();
    Type(e, "12.5");
    EXPECT_EQ(e->text(), "125");  // 0 decimals: the point is refused
    EXPECT_EQ(beeps, 1);
    // A pasted text with a point is refused whole.
    EXPECT_FALSE(e->PasteText("1.5"));
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(e->text(), "125");
    // The cursor still stands after "125", so the clipboard's "7" goes to the end and gives 1257.
    QApplication::clipboard()->setText("7");
    e->PasteFiltered();
    EXPECT_EQ(e->text(), "1257");
    // Enter writes once; leaving afterwards writes nothing more.
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_FLOAT_EQ(GetFloat("SITE-PARAMETERS", "ALTITUDE", site), 1257.0f);
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 1);
    EXPECT_EQ(e->Bound().status, 5);
    // Leaving the edit and a further Commit() both find it unmodified, so the count stays at 1. A
    // second message would report the same edit twice.
    e->clearFocus();
    host->setFocus();
    e->Commit();
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 1);
    EXPECT_EQ(util::SendZqMessage(e, util::WM_ZQ_GETDATASTATUS), 5);
}

TEST_F(Controls, EditTextLimitsAndRestrictedCharacters) {
    NewComponent("TITLE", "Title");
    auto item = Item(formvane::kHeadEdit, 20001, Dbid("TITLE", "LINE-1"), 4, 6);
    CZqCtrlEdit* e = Edit(item.get());
    e->setFocus();
    Type(e, "ab*\"cdefgh");
    EXPECT_EQ(e->text(), "abcdef");  // '*' and '"' refused, then the limit of 6
    // Two beeps for the refused characters and two for "g" and "h", which come after the limit
    // given as the item's decimals.
    EXPECT_EQ(beeps, 4);
    // Restricted and strict characters of an explicit source-2 file name.
    CZqCtrlEdit db(nullptr);
    const long weather = ZIV_GetDatabaseID("Project:WeatherFile");
    ASSERT_GT(weather, 0);
    ASSERT_TRUE(db.Create(QRect(0, 0, 100, 20), host.get(), 20002, 1, -1, "file", 2, static_cast<int>(weather), 3, 1, 1,
                          false, true, -1, -1, false));
    EXPECT_TRUE(db.Restricted());
    EXPECT_TRUE(db.Strict());
    db.setFocus();
    db.setText("");
    beeps = 0;
    Type(&db, "a\\b.c:d");
    EXPECT_EQ(db.text(), "abcd");
    EXPECT_EQ(beeps, 3);
    // setText() sends no keys, so it can fill the edit up to 259 characters, the most this file
    // name takes. The key typed next must add nothing.
    db.setText(QString(259, 'n'));
    Type(&db, "x");
    EXPECT_EQ(db.text().size(), 259);
    // The edit is a local object under the host. It is detached because a parent deletes its
    // children, and a local object must not be deleted that way.
    db.setParent(nullptr);
}

// With the marker stored, the edit shows a fixed text in its own colour and refuses typing with a
// beep. The state belongs to the value and not to the control, so storing a normal value brings
// the edit back.
TEST_F(Controls, NotApplicableTextColourAndBeep) {
    const int site = NewComponent("SITE-PARAMETERS", "Site");
    // The data model's "not in use" marker for this component.
    ASSERT_TRUE(SetFloat("SITE-PARAMETERS", "C-REGION", -100000.0f, site));
    auto item = Item(formvane::kHeadEdit, 20001, Dbid("SITE-PARAMETERS", "C-REGION"), 5, 2);
    CZqCtrlEdit* e = Edit(item.get());
    EXPECT_EQ(e->text().toStdString(), UI(15, 4));
    EXPECT_TRUE(e->Bound().notApplicable);
    EXPECT_EQ(util::SendZqMessage(e, util::WM_ZQ_GETNOTAPPLICABLE), 1);
    EXPECT_EQ(e->palette().color(QPalette::Text), util::ToQColor(util::GetDataStatusTextColor(true, 0)));
    e->setFocus();
    Type(e, "5");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(e->text().toStdString(), UI(15, 4));
    // Once the value applies again the mark goes.
    ASSERT_TRUE(SetFloat("SITE-PARAMETERS", "C-REGION", 3.0f, site));
    e->ShowValue();
    EXPECT_FALSE(e->Bound().notApplicable);
    EXPECT_EQ(e->text().toStdString(), "3.00");
}

// Both edits hold 2005 with 0 decimals. A year must not be grouped, since "2,005" does not read as
// one, while an area of the same size is.
TEST_F(Controls, BeginYearShowsWithoutGrouping) {
    const int run = NewComponent("RUN-PERIOD-PD", "Run");
    const int c = Cmd("RUN-PERIOD-PD");
    (void)c;
    ASSERT_TRUE(SetFloat("RUN-PERIOD-PD", "BEGIN-YEAR", 2005.0f, run));
    auto begin = Item(formvane::kHeadEdit, 20001, Dbid("RUN-PERIOD-PD", "BEGIN-YEAR"), 1, 0);
    EXPECT_EQ(Edit(begin.get())->text(), "2005");
    // Another numeric value with grouping shows the separator.
    NewComponent("SPACE", "Hall");
    ASSERT_TRUE(SetFloat("SPACE", "AREA", 2005.0f, GetActiveVetraReference(Cmd("SPACE"))));
    auto area = Item(formvane::kHeadEdit, 20002, Dbid("SPACE", "AREA"), 5, 0);
    EXPECT_EQ(Edit(area.get())->text(), "2,005");
}

// A dialog sends this refresh to its children when data changes elsewhere. An edit with
// uncommitted typing must ignore it and stay modified, or the input would be lost before Commit()
// could store it.
TEST_F(Controls, RefreshWhileTypingKeepsTheText) {
    NewComponent("SPACE", "Hall");
    auto area = Item(formvane::kHeadEdit, 20002, Dbid("SPACE", "AREA"), 5, 0);
    CZqCtrlEdit* e = Edit(area.get());
    e->setFocus();
    e->selectAll();
    Type(e, "42");
    util::SendZqMessage(e, util::WM_ZQ_REFRESHCTRL);
    EXPECT_EQ(e->text(), "42");
    EXPECT_TRUE(e->isModified());
}

// The callback answers no to breaking the link. Commit() must then fail with nothing stored, the
// link intact and no message to the frame, and the edit must drop "55" and show the stored 100
// again.
TEST_F(Controls, DeclinedLinkQuestionKeepsValueAndLink) {
    const int space = NewComponent("SPACE", "Hall");
    ASSERT_TRUE(SetFloat("SPACE", "AREA", 100.0f, space));
    int asked = 0;
    Services().confirmLibraryLinkBreak = [&](QWidget*, int component) {
        ++asked;
        EXPECT_EQ(component, space);
        return false;
    };
    // A component holding a library value (status 3) counts as linked.
    const int c = Cmd("SPACE");
    float v = 7;
    ASSERT_TRUE(VetraSetData(c, Key(c, "HEIGHT"), &v, space, 0, 1, 0, 3, 0, 1, 0, 0, 1, 1, 1));
    // The link must exist before the edit, or no question would be asked and the test would prove
    // nothing.
    ASSERT_TRUE(Extora_CheckForOrBreakLibLink(c, space, 1));
    auto area = Item(formvane::kHeadEdit, 20002, Dbid("SPACE", "AREA"), 5, 0);
    CZqCtrlEdit* e = Edit(area.get());
    e->setFocus();
    e->selectAll();
    Type(e, "55");
    EXPECT_FALSE(e->Commit());
    EXPECT_EQ(asked, 1);
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "AREA", space), 100.0f);
    EXPECT_TRUE(Extora_CheckForOrBreakLibLink(c, space, 1));
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 0);
    EXPECT_EQ(e->text(), "100");
}

// 999 lies outside the range accepted for AZIMUTH. The refusal must show a message box, leave the
// stored value at 0 and tell the frame nothing.
TEST_F(Controls, RangeCheckRefusesWithItsMessage) {
    const int space = NewComponent("SPACE", "Hall");
    auto item = Item(formvane::kHeadEdit, 20002, Dbid("SPACE", "AZIMUTH"), 5, 0);
    CZqCtrlEdit* e = Edit(item.get());
    e->setFocus();
    e->selectAll();
    Type(e, "999");
    EXPECT_FALSE(e->Commit());
    EXPECT_FALSE(boxes.empty());
    int status = 0;
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "AZIMUTH", space, &status), 0.0f);
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 0);
}

// ---- combo boxes ---------------------------------------------------------------

class Combos : public Controls {
protected:
    // inTab makes the combo box behave as part of a tab page, where choosing a component is queued
    // and not done at once.
    CZqCtrlComboBox* Combo(const CSKControl* item, bool inTab = false) {
        auto* c = new CZqCtrlComboBox(host.get());
        EXPECT_TRUE(c->Create(host.get(), item, 0, 0, 0, inTab, true));
        return c;
    }
    // Reads the numbers kept behind the entries. The tests recognise special entries, such as
    // undefined or create-new, by these and not by their text.
    static std::vector<int> Data(QComboBox* c) {
        std::vector<int> v;
        for (int i = 0; i < c->count(); ++i) v.push_back(c->itemData(i).toInt());
        return v;
    }
};

// Checks how identifier, symbol type and evaluation mode together decide the kind of list and its
// extra entries. The expected kinds are 1 for parents, 0 for a command's own components, 2 for
// references to components and 3 for symbols.
TEST_F(Combos, ListSettingsTable) {
    NewComponent("SPACE", "Hall");
    NewComponent("SCHEDULE", "Sched");
    struct Row {
        const char* what;
        int source;
        int dbid;
        int symbolType;
        bool fixed;
        int flags;
        bool immediate;
        int listKind;
        bool undefined;
        bool create;
    };
    const int schedule = Cmd("SCHEDULE");
    const int scheduleSymbols = VetraExpGetSymbolTypeOfCommand(schedule);
    const int yesNo = VetraExpGetKeywordSymbolType(Key(Cmd("SPACE"), "SUNSPACE"));
    // In these rows the create entry needs kind 0 or 2 and immediate evaluation. The undefined
    // entry needs kind 2 or 3 and is dropped for a fixed keyword or a required default.
    const Row rows[] = {
        {"PARENT", 1, Dbid("SPACE", nullptr) + 9998 * 1000 - 0, 0, false, 0, true, 1, false, false},
        {"keyword 0", 1, Dbid("SCHEDULE", nullptr), 0, false, 0, true, 0, false, true},
        {"keyword 0, deferred", 1, Dbid("SCHEDULE", nullptr), 0, false, 0, false, 0, false, false},
        {"symbols", 1, Dbid("SPACE", "SUNSPACE"), yesNo, false, 0, true, 3, true, false},
        {"symbols, fixed keyword", 1, Dbid("SPACE", "SUNSPACE"), yesNo, true, 0, true, 3, false, false},
        {"required default", 1, Dbid("SCHEDULE", "TYPE"), VetraExpGetKeywordSymbolType(Key(schedule, "TYPE")), false, 0,
         true, 3, false, false},
        {"components", 1, Dbid("SPACE", "PEOPLE-SCHEDULE"), scheduleSymbols, false, 0, true, 2, true, true},
        {"components, deferred", 1, Dbid("SPACE", "PEOPLE-SCHEDULE"), scheduleSymbols, false, 0, false, 2, true, false},
    };
    for (const Row& r : rows) {
        // Set before Create(), because the entries are chosen when the list is built. The flag is
        // global and is put back to 1 after the loop.
        util::g_bImmediateEvaluation = r.immediate ? 1 : 0;
        CZqCtrlComboBox c(nullptr);
        ASSERT_TRUE(c.Create(QRect(0, 0, 120, 200), host.get(), 1, 1, 24, "", r.source, r.dbid, -1, 1, 1, true, -1, -1,
                             r.symbolType, 0, 0, r.fixed, r.flags))
            << r.what;
        EXPECT_EQ(c.ListKind(), r.listKind) << r.what;
        EXPECT_EQ(c.OffersUndefined(), r.undefined) << r.what;
        EXPECT_EQ(c.CreateCommand() != 0, r.create) << r.what;
        const std::vector<int> data = Data(&c);
        EXPECT_EQ(std::count(data.begin(), data.end(), kEntryUndefined), r.undefined ? 1 : 0) << r.what;
        EXPECT_EQ(std::count(data.begin(), data.end(), kEntryCreateNew), r.create ? 1 : 0) << r.what;
        c.setParent(nullptr);
    }
    util::g_bImmediateEvaluation = 1;
    // Source 2: a class-level identifier ending in 3 lists parents with the
    // undefined entry; flag 1 withdraws it.
    const int project = static_cast<int>(ZIV_GetDatabaseID("Project"));
    if (project > 0) {
        CZqCtrlComboBox c(nullptr);
        // The identifier keeps its thousands and gets 3 as its last digits: 5012 would become 5012
        // - 12 + 3 = 5003.
        ASSERT_TRUE(c.Create(QRect(0, 0, 120, 200), host.get(), 1, 1, 24, "", 2, project - project % 1000 + 3, 4, 1, 1,
                             true, -1, -1, 0, 0, 0, false, 1));
        EXPECT_EQ(c.ListKind(), 1);
        EXPECT_FALSE(c.OffersUndefined());
        c.setParent(nullptr);
    }
}

TEST_F(Combos, AsteriskSymbolsAreNeverListed) {
    ASSERT_TRUE(Extora_LoadSymbolData(0, (sctest::Bin() + "/").c_str()));
    CVetraSymTypeArray* table = nullptr;
    ASSERT_TRUE(Extora_GetSymbolTypeArray(&table, 220));
    ASSERT_NE(table, nullptr);
    int starred = 0;
    for (int i = 0; i < table->GetSize(); ++i) starred += (*table)[i].m_text[0] == '*';
    // The table must hold at least one such symbol, or the equal counts below would prove nothing.
    ASSERT_GT(starred, 0);
    QComboBox combo;
    CZqCtrlComboBox::FillSymbolCombo(&combo, Dbid("SPACE", "SUNSPACE"), false, 0, 0, 220, false);
    EXPECT_EQ(combo.count(), table->GetSize() - starred);
    for (int i = 0; i < combo.count(); ++i) EXPECT_NE(combo.itemText(i).at(0), '*');
}

// A normal choice must store the value behind the entry and notify the frame once. Then the marker
// is put into the model and taken out again, to see the extra entry appear and vanish.
TEST_F(Combos, ChoosingStoresTheSymbolAndTheNotApplicableEntryComesAndGoes) {
    const int space = NewComponent("SPACE", "Hall");
    const int c = Cmd("SPACE");
    const int keyword = Key(c, "SUNSPACE");
    auto item = Item(formvane::kHeadCombo, 20003, Dbid("SPACE", "SUNSPACE"), 2, 18, 10, 10, 100, 120);
    item->m_symbolType = VetraExpGetKeywordSymbolType(keyword);
    CZqCtrlComboBox* combo = Combo(item.get());
    ASSERT_GT(combo->count(), 2);
    const QString before = combo->currentText();
    // Picks an entry other than the current one, so the choice is a real change: index 1 leads to
    // 2, another index leads to 1. This is why the list needs more than two entries.
    const int other = combo->currentIndex() == 1 ? 2 : 1;
    const int value = combo->itemData(other).toInt();
    EXPECT_TRUE(combo->Choose(other));
    long stored = 0;
    int reserved = 0;
    EXPECT_EQ(Extora_RetrieveLong(Dbid("SPACE", "SUNSPACE"), &stored, &reserved, space, 2, 0), 5);
    EXPECT_EQ(stored, value);
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 1);
    Pump();
    (void)before;
    // Not in use: the entry is added and selected, then removed again.
    float notInUse = -100000.0f;
    std::int32_t marker = 0;
    // Store() is given the 32 bits of the slot, so the float's bit pattern is copied into an
    // integer. A cast would convert the number instead.
    std::memcpy(&marker, &notInUse, 4);
    model_->Store(space, keyword, 0, &marker, 5);
    combo->ShowValue();
    if (combo->ShowsNotApplicable()) {
        EXPECT_EQ(combo->currentText().toStdString(), UI(15, 4));
        beeps = 0;
        EXPECT_FALSE(combo->Commit());
        EXPECT_EQ(beeps, 1);
        // The entries carry symbol values but the model keeps symbol indexes, so the value is
        // translated before it is stored directly.
        std::int32_t yes = VetraExpSymbolValueAndTypeToIndex(value, item->m_symbolType);
        model_->Store(space, keyword, 0, &yes, 5);
        combo->ShowValue();
        EXPECT_FALSE(combo->ShowsNotApplicable());
        const std::vector<int> data = Data(combo);
        EXPECT_EQ(std::count(data.begin(), data.end(), kEntryNotApplicable), 0);
    } else {
        ADD_FAILURE() << "the model did not keep the not-in-use marker of a symbol keyword";
    }
}

// On a tab page the choice only queues a request and posts a message to the frame. Choose()
// therefore returns false, and the active component is still the old one afterwards.
TEST_F(Combos, ComponentListOnATabPageWaitsForTheFrame) {
    const int first = NewComponent("SCHEDULE", "First");
    const int second = NewComponent("SCHEDULE", "Second");
    // First is made active so that choosing Second is a change.
    SetActiveVetraReference(first, 0);
    auto item = Item(formvane::kHeadCombo, 20004, Dbid("SCHEDULE", nullptr), 0, 18, 10, 10, 100, 120);
    CZqCtrlComboBox* combo = Combo(item.get(), true);
    int queued = 0, queuedIndex = 0;
    Services().queueActiveObject = [&](int kind, int cls, int index, QObject*, int code) {
        ++queued;
        queuedIndex = index;
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(cls, Cmd("SCHEDULE"));
        EXPECT_EQ(code, 4);
    };
    const int at = combo->findText("Second");
    ASSERT_GE(at, 0);
    EXPECT_FALSE(combo->Choose(at));
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(queuedIndex, second);
    EXPECT_EQ(GetActiveVetraReference(Cmd("SCHEDULE")), first);  // not yet
    Pump();
    EXPECT_EQ(frame.Count(util::WM_ZQ_APPLYACTIVEOBJECT), 1);
}

// While evaluation is deferred the list offers no create entry, and its create command is 0. The
// second half picks the library entry and cancels: nothing may be stored, and the value's status
// must stay the same.
TEST_F(Combos, NoCreateEntryWhileEvaluationIsDeferredAndACancelledLibraryEntryStoresNothing) {
    NewComponent("SCHEDULE", "First");
    util::g_bImmediateEvaluation = 0;
    auto item = Item(formvane::kHeadCombo, 20004, Dbid("SCHEDULE", nullptr), 0, 18, 10, 10, 100, 120);
    CZqCtrlComboBox* list = Combo(item.get());
    EXPECT_EQ(list->CreateCommand(), 0);
    EXPECT_EQ(list->findData(kEntryCreateNew), -1);
    util::g_bImmediateEvaluation = 1;

    const int space = NewComponent("SPACE", "Hall");
    auto people = Item(formvane::kHeadCombo, 20005, Dbid("SPACE", "PEOPLE-SCHEDULE"), 2, 18, 10, 40, 100, 120);
    people->m_symbolType = VetraExpGetSymbolTypeOfCommand(Cmd("SCHEDULE"));
    CZqCtrlComboBox* combo = Combo(people.get());
    int asked = 0;
    Services().createComponentFromLibrary = [&](int, QWidget*, int) {
        ++asked;
        return 0;  // the user cancelled the library dialog
    };
    // Added by hand at the end of the list, so count() - 1 selects it.
    combo->addItem("from library", kEntryFromLibrary);
    int status = -1;
    GetFloat("SPACE", "PEOPLE-SCHEDULE", space, &status);
    EXPECT_FALSE(combo->Choose(combo->count() - 1));
    EXPECT_EQ(asked, 1);
    int after = -1;
    GetFloat("SPACE", "PEOPLE-SCHEDULE", space, &after);
    EXPECT_EQ(after, status);
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 0);
    EXPECT_EQ(combo->findData(kEntryFromLibrary), -1);  // the list shows the value again
}

// ---- buttons ---------------------------------------------------------------------

class Buttons : public Controls {
protected:
    // The id sets the row: 2 gives y = 10 + 20 * 2 = 50. This keeps buttons with different ids
    // apart, so a mouse click reaches the right one.
    QAbstractButton* Make(int type, const char* keyword, int value, int id) {
        auto item = Item(type, id, keyword ? Dbid("SPACE", keyword) : 0, 5, value, 10, 10 + 20 * (id % 10), 100, 18);
        item->m_itemValue = value;
        item->m_text[0] = "button";
        // The items are members of the fixture, which live until after TearDown() has deleted the
        // host, so an item outlasts the button made from it. Being on the heap, they stay in place
        // when the vector grows.
        items.push_back(std::move(item));
        return CreateBoundButton(host.get(), items.back().get(), 0, 0, 0, true);
    }
    std::vector<std::unique_ptr<CSKControl>> items;
};

// The expected states follow from rounding the stored value to a whole number: 0.4 becomes 0 and
// leaves the box clear, -0.6 becomes -1 and checks it, and 2.2 selects the radio button with item
// value 2.
TEST_F(Buttons, CheckBoxAndRadioStates) {
    const int space = NewComponent("SPACE", "Hall");
    struct Row {
        float value;
        bool checked;
    };
    for (const Row& r : {Row{0.4f, false}, Row{-0.6f, true}, Row{1.0f, true}, Row{0.0f, false}}) {
        ASSERT_TRUE(SetFloat("SPACE", "FRAC-VENT-AREA", r.value, space) || SetFloat("SPACE", "AZIMUTH", r.value, space));
        QAbstractButton* box = Make(formvane::kHeadCheckBox, "AZIMUTH", 0, 1);
        SetFloat("SPACE", "AZIMUTH", r.value, space);
        ButtonBindingOf(box)->ShowValue();
        EXPECT_EQ(box->isChecked(), r.checked) << r.value;
        delete box;
    }
    ASSERT_TRUE(SetFloat("SPACE", "AZIMUTH", 2.2f, space));
    QAbstractButton* radios[3];
    for (int v = 1; v <= 3; ++v) {
        radios[v - 1] = Make(v == 1 ? formvane::kHeadRadioFirst : formvane::kHeadRadioNext, "AZIMUTH", v, v + 1);
        ButtonBindingOf(radios[v - 1])->ShowValue();
    }
    EXPECT_FALSE(radios[0]->isChecked());
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_FALSE(radios[2]->isChecked());
    // Clicking the third writes 3 before it shows checked.
    QTest::mouseClick(radios[2], Qt::LeftButton);
    // The click reaches the model and not just the screen: item value 3 replaces 2.2, and the
    // frame hears of it once.
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "AZIMUTH", space), 3.0f);
    EXPECT_TRUE(radios[2]->isChecked());
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 1);
}

// A store's review lists only the errors the store raised: those an
// earlier edit left (reviewed and refused then) are not shown again.
TEST_F(Buttons, AReviewListsOnlyItsOwnStoresErrors) {
    // The replaced review service records how many errors are pending at each review. An error is
    // planted before each of two stores, one through an edit and one through a radio button. Both
    // must clear it before the review, hence the expected counts 0 and 0.
    const int space = NewComponent("SPACE", "Hall");
    std::vector<int> reviewed;
    Services().processVetraMods = [&](QWidget*, bool) {
        reviewed.push_back(VetraExpGetNumVetraErrors());
        return true;
    };
    auto plant = [&] {
        model_->AddError(1, 201, Cmd("SPACE"), 0, 0, space, "an earlier edit's error");
        // Shows that the planted error counts, so a 0 recorded later means that the store cleared
        // it.
        EXPECT_GE(VetraExpGetNumVetraErrors(), 1);
    };
    plant();
    auto item = Item(formvane::kHeadEdit, 20002, Dbid("SPACE", "AZIMUTH"), 5, 0);
    CZqCtrlEdit* e = Edit(item.get());
    e->setFocus();
    e->selectAll();
    Type(e, "90");
    EXPECT_TRUE(e->Commit());
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "AZIMUTH", space), 90.0f);
    plant();
    QAbstractButton* first = Make(formvane::kHeadRadioFirst, "AZIMUTH", 1, 2);
    QAbstractButton* second = Make(formvane::kHeadRadioNext, "AZIMUTH", 2, 3);
    (void)first;
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "AZIMUTH", space), 2.0f);
    EXPECT_EQ(reviewed, (std::vector<int>{0, 0}));
}

// With the marker stored the box has no state to toggle. A click must give one beep, leave the box
// unchecked and send the frame no change.
TEST_F(Buttons, NotApplicableCheckBoxBeepsAndKeepsItsState) {
    const int space = NewComponent("SPACE", "Hall");
    const int c = Cmd("SPACE");
    const float notInUse = -100000.0f;
    std::int32_t marker = 0;
    std::memcpy(&marker, &notInUse, 4);
    model_->Store(space, Key(c, "AZIMUTH"), 0, &marker, 5);
    QAbstractButton* box = Make(formvane::kHeadCheckBox, "AZIMUTH", 0, 1);
    ButtonBindingOf(box)->ShowValue();
    ASSERT_TRUE(ButtonBindingOf(box)->b.notApplicable);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 0);
}

// A nonzero item value makes the button post a message and swallow its click. With 0 it is an
// ordinary button whose clicked signal goes out, and the message count stays at 1.
TEST_F(Buttons, PushButtonPostsItsActionAndAPlainOneDoesNot) {
    auto item = Item(formvane::kHeadButton, 30001, 0, 0, 0);
    item->m_itemValue = 12;
    item->m_radioValue = 3;
    item->m_text[0] = "Act";
    QAbstractButton* act = CreateBoundButton(host.get(), item.get(), 0, 0, 0, true);
    ASSERT_NE(qobject_cast<CZqCtrlButton*>(act), nullptr);
    int clicked = 0;
    QObject::connect(act, &QAbstractButton::clicked, [&] { ++clicked; });
    QTest::mouseClick(act, Qt::LeftButton);
    Pump();
    const sctest::Recorder::Entry* e = frame.Last(util::WM_ZQ_BUTTONACTION);
    ASSERT_NE(e, nullptr);
    // The radio value goes in the upper 16 bits and the item value in the lower: 3 * 65536 + 12 =
    // 196620. The host's pointer travels as the second parameter.
    EXPECT_EQ(e->w, 3u * 65536u + 12u);
    EXPECT_EQ(e->l, reinterpret_cast<util::ZqLParam>(host.get()));
    EXPECT_EQ(clicked, 0);  // the click is swallowed

    auto plainItem = Item(formvane::kHeadButton, 30002, 0, 0, 0, 10, 60);
    plainItem->m_itemValue = 0;
    QAbstractButton* plain = CreateBoundButton(host.get(), plainItem.get(), 0, 0, 0, true);
    QObject::connect(plain, &QAbstractButton::clicked, [&] { ++clicked; });
    QTest::mouseClick(plain, Qt::LeftButton);
    Pump();
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(frame.Count(util::WM_ZQ_BUTTONACTION), 1);
}

}  // namespace

namespace {

// The navigation bar's bound data edit: once the data screens install their
// maker, the edit takes the button's place, bound to the data it is given.
TEST_F(Controls, NavigationBarHostsABoundDataEdit) {
    // The button is found by the number in its action data, which must equal the control number
    // passed in. The maker is a shared registration: the test clears it first, to see that nothing
    // is made without one, and again at the end, so that later tests do not inherit it.
    const int site = NewComponent("SITE-PARAMETERS", "Site");
    ASSERT_TRUE(SetFloat("SITE-PARAMETERS", "ALTITUDE", 250.0f, site));
    shell::CZqNavBar bar("Edit bar");
    QAction* button = bar.addAction("X");
    button->setData(32931);
    shell::CZqNavBar::DataEditBinding b;
    b.controlId = 32931;
    b.dbid = Dbid("SITE-PARAMETERS", "ALTITUDE");
    b.reference = site;
    QRect rect(0, 0, 80, 20);
    shell::CZqNavBar::RegisterDataEditMaker(nullptr);
    EXPECT_EQ(bar.InsertDataEditControl(rect, 32931, b), nullptr);  // no maker: nothing
    InstallNavBarDataEdits();
    EXPECT_EQ(bar.InsertDataEditControl(rect, 40000, b), nullptr);  // no such button
    QWidget* made = bar.InsertDataEditControl(rect, 32931, b);
    auto* edit = qobject_cast<CZqCtrlEdit*>(made);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), &bar);
    EXPECT_EQ(edit->size(), QSize(80, 20));
    EXPECT_EQ(rect.size(), QSize(80, 20));
    EXPECT_EQ(edit->Bound().dbid, b.dbid);
    edit->ShowValue();
    EXPECT_EQ(edit->text().toStdString(), "250");
    EXPECT_FALSE(bar.actions().contains(button));
    ASSERT_EQ(bar.Controls().size(), 1);
    EXPECT_EQ(bar.Controls().front(), edit);
    // The button is gone: a second edit over it is refused.
    EXPECT_EQ(bar.InsertDataEditControl(rect, 32931, b), nullptr);
    shell::CZqNavBar::RegisterDataEditMaker(nullptr);
}

// Measuring and painting a navigation button shows no message box.
TEST_F(Controls, NavigationButtonShowsNoDiagnosticBoxes) {
    shell::CNavButton button("Building Shell");
    button.resize(120, 24);
    // Measures and draws the button several times, so that a box raised only on a later pass is
    // caught as well.
    for (int i = 0; i < 6; ++i) {
        (void)button.sizeHint();
        (void)button.grab();
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
