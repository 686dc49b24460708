// The hourly profiles dialog offscreen over the real definition and the
// shipped rules: the profile types and seasons listed, an edit's order of
// steps and its reshaped day (worked out by hand), the bound edit control's
// filter, commits and answers, the drawings' pixels and the placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_test/grab.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "util/ini_settings.h"
#include "util/zq_messages.h"
#include "wizards/gui/dlg_shape_wiz.h"

namespace {

using namespace wizards;

// Drives the hourly profiles dialog, its bound edit control and its day painter, mostly against a
// real database with the rules loaded. The fixture opens the database for each test, fills three
// seasons of ten day profiles with known hourly values, and closes it afterwards. The dialog reads
// that data, and the tests read the same database back to see what an edit stored and what the
// rules made of it. Frame collects the change messages sent by the dialog. The drawing test goes
// round the dialog and paints a day filled by hand. Objects have to be created before values are
// set on them.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// The office day: unoccupied 5, 20 at 8, 90 with 50 at noon, 30 and 10 at 17-18.
std::vector<float> OfficeDay() {
    // The index is the hour itself, from 0 to 23, so the slots not set below stay at the
    // unoccupied 5.
    std::vector<float> v(24, 5);
    v[8] = 20;
    for (int h : {9, 10, 11, 13, 14, 15, 16}) v[static_cast<size_t>(h)] = 90;
    v[12] = 50;
    v[17] = 30;
    v[18] = 10;
    return v;
}

// Records the messages the frame receives.
class Frame : public QObject {
public:
    // One pair per message, wParam first and lParam second; a test compares the second with the
    // database ID of the changed property.
    std::vector<std::pair<unsigned long, long>> modified;
    std::vector<std::string>* log = nullptr;
    // Keeps the two parameters of a data-modified message, answers 0 and returns true, which ends
    // its handling. Other events go on to QObject.
    bool event(QEvent* e) override {
        if (e->type() == util::WM_ZQ_DATAMODIFIED) {
            auto* m = static_cast<util::ZqMessageEvent*>(e);
            modified.push_back({static_cast<unsigned long>(m->wParam()), static_cast<long>(m->lParam())});
            m->setAnswer(0);
            return true;
        }
        return QObject::event(e);
    }
};

class ShapeWizDialog : public testing::Test {
protected:
    // The order matters: the definition supplies the component types and IDs that the later calls
    // look up, and the shapes must exist before their hours are written and before the shell
    // refers to them by name.
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(InitQuorvelDLL(), 1);
        ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
        ASSERT_TRUE(ZIV_CreateObject(1, "P"));
        ASSERT_TRUE(ZIV_CreateObject(Type("MainWiz"), "Office"));
        ASSERT_TRUE(ZIV_CreateObject(Type("ShellWiz"), "EL1 "));
        Int("MainWiz:NumSeasons", 3);
        Text("MainWiz:SeasonLabels[1]", "Summer");
        const char* names[3] = {"Occ Office 1", "Occ Office 2", "Occ Office 3"};
        const std::vector<float> day = OfficeDay();
        for (int s = 0; s < 3; ++s) {
            ASSERT_TRUE(ZIV_CreateObject(Type("ShapeWiz"), names[s]));
            for (int d = 0; d < 10; ++d) {
                // The ID belongs to the first hour; the 24 hours follow as consecutive IDs, so
                // hour h is written at id + h.
                const long id = ZIV_GetDatabaseID(kDays[d]);
                for (int h = 0; h < 24; ++h) {
                    // Each season gets its own numbers, so reading the wrong object shows up. At
                    // hour 12 season 1 holds 50, season 2 holds 50 x 0.5 + 1 = 26 and season 3
                    // holds 27.
                    const float v = s == 0 ? day[static_cast<size_t>(h)] : day[static_cast<size_t>(h)] * 0.5f + s;
                    ZIV_SetBDData(id + h, 1, &v, 0, s, 4);
                }
            }
            // Data type 4 stores a reference by object name. The element offset s gives each
            // season its own shape.
            ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:OccShape") + s, 4, names[s], 0, 0, 7);
            Real("ShapeWiz:FinDayMax", 90, s);
            // This minimum is the fixed end of the rescaling checked later: lowering the maximum
            // from 90 to 80 gives the factor (80 - 5) / (90 - 5).
            Real("ShapeWiz:FinDayMin", 5, s, 2);
            Real("ShapeWiz:FinDayStartHr", 9, s, 2);
            Real("ShapeWiz:FinDayEndHr", 19, s, 2);
        }
        Real("ShellWiz:OpenSeas1", 8);
        Real("ShellWiz:CloseSeas1", 18);
        // Empties the saved placement, so that the one parsed at the end of the edit test has to
        // come from that test's own accept().
        util::WriteINIString("Hourly Profiles", "Window Size", "");
    }
    void TearDown() override { ZIV_CloseOrlimo(); }
    static int Type(const char* n) { return ZIV_GetDBComponentID(n); }
    // A failed ASSERT leaves only this helper, not the test that called it; the property path in
    // the message tells which value was refused.
    static void Int(const char* p, int v, int object = -1) {
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID(p), 0, &v, 0, object, 7), 0) << p;
    }
    // Status 7 marks a value as entered by the user. SetUp passes 2 for the values that are not to
    // count as such.
    static void Real(const char* p, float v, int object = -1, int status = 7) {
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID(p), 1, &v, 0, object, status), 0) << p;
    }
    static void Text(const char* p, const char* v) {
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID(p), 3, v, 0, -1, 7), 0) << p;
    }
    // Reads a whole day back: despite its name, ZIV_SetDataFloatArray fills v from the database.
    // The check is an EXPECT because gtest allows ASSERT only in functions returning void.
    static std::vector<double> Day(const char* p, int object) {
        float v[24];
        EXPECT_EQ(ZIV_SetDataFloatArray(ZIV_GetDatabaseID(p), v, 24, object), 1);
        return std::vector<double>(v, v + 24);
    }
    // The order is that of the dialog's day index: Monday is 0 and Wednesday 2, as the week strip
    // checks assume.
    static constexpr const char* kDays[10] = {"ShapeWiz:FinalMon", "ShapeWiz:FinalTue", "ShapeWiz:FinalWed",
                                               "ShapeWiz:FinalThu", "ShapeWiz:FinalFri", "ShapeWiz:FinalSat",
                                               "ShapeWiz:FinalSun", "ShapeWiz:FinalHol", "ShapeWiz:FinalCDD",
                                               "ShapeWiz:FinalHDD"};
};

TEST_F(ShapeWizDialog, TypesAndSeasonsAreListed) {
    Frame frame;
    {
        CDlgShapeWiz d("Hourly Profiles", 140, nullptr, &frame);
        // Task lighting is not modelled: occupancy alone, selected although 140 was asked.
        ASSERT_EQ(d.TypeCombo()->count(), 1);
        EXPECT_EQ(d.TypeCombo()->currentText().toStdString(), "Occupancy Profiles");
        ASSERT_EQ(d.SeasonList()->topLevelItemCount(), 3);
        EXPECT_EQ(d.SeasonList()->topLevelItem(0)->text(0).toStdString(), "Occ Office 1");
        // The label set at index 1 lands on the second row. The first season has no label, so its
        // row shows the bare shape name.
        EXPECT_EQ(d.SeasonList()->topLevelItem(1)->text(0).toStdString(), "Occ Office 2 (Summer)");
        EXPECT_EQ(d.SelectedWeek(), 0);
        EXPECT_EQ(d.SelectedDay(), 0);
        EXPECT_EQ(d.CurrentDay().openHour, 8);
        EXPECT_EQ(d.CurrentDay().closeHour, 18);
        EXPECT_DOUBLE_EQ(d.CurrentDay().values[12], 50);
    }
    // Turning this end use on makes the second profile type available. A new dialog is built
    // afterwards, and this time the requested 140 can be selected.
    Int("ShellWiz:ModelEnduse[12]", 1);
    CDlgShapeWiz d("Hourly Profiles", 140, nullptr, &frame);
    ASSERT_EQ(d.TypeCombo()->count(), 2);
    EXPECT_EQ(d.TypeCombo()->currentText().toStdString(), "Task Lighting Profiles");
    // The fixture creates occupancy shapes only, so the task lighting type has no season to list
    // and nothing to select.
    EXPECT_EQ(d.SeasonList()->topLevelItemCount(), 0);
    EXPECT_FALSE(d.HasSelection());
}

TEST_F(ShapeWizDialog, AnEditStoresRunsTheRuleAndReloads) {
    Frame frame;
    CDlgShapeWiz d("Hourly Profiles", 132, nullptr, &frame);
    d.resize(1400, 1000);
    d.show();
    // The visibility and focus checks below need a window that is really shown, also on the
    // offscreen platform.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    COrbProfileEditCtrl* max = d.Edit(644);
    ASSERT_TRUE(max->isVisible());
    EXPECT_EQ(max->text().toStdString(), "90.0");
    max->setFocus();
    // Selecting the old "90.0" first makes the typed digits replace it rather than join it.
    max->selectAll();
    QTest::keyClicks(max, "80");
    QTest::keyClick(max, Qt::Key_Return);
    const long id = ZIV_GetDatabaseID("ShapeWiz:FinDayMax");
    EXPECT_EQ(ZIV_GetBDDataStatus(id, 0, 0), 7);
    // The order is part of the contract: the value is stored before the rule computes from it, the
    // dialog reloads and refreshes after the rule, and the frame hears of the change last.
    EXPECT_EQ(d.m_log, (std::vector<std::string>{"edit", "rule", "reload", "refresh", "frame"}));
    ASSERT_EQ(frame.modified.size(), 1u);
    EXPECT_EQ(frame.modified[0], (std::pair<unsigned long, long>{2, id}));
    // 5 + (v - 5) x 75 / 85 for Monday of season 1; the dialog shows it.
    const std::vector<double> monday = Day("ShapeWiz:FinalMon", 0);
    EXPECT_NEAR(monday[10], 80, 1e-4);
    // Hour 12 held 50, which is 45 above the minimum: 45 x 75 / 85 = 39.70588, plus 5.
    EXPECT_NEAR(monday[12], 44.70588, 1e-4);
    EXPECT_NEAR(d.CurrentDay().values[12], 44.70588, 1e-4);
    // An edit reshapes the selected day only, so Tuesday keeps its 50.
    EXPECT_NEAR(Day("ShapeWiz:FinalTue", 0)[12], 50, 1e-6);
    guitest::SaveGrab(&d, "hourly-profiles-season1-monday");
    // A start shift of +2 on Monday: the rise moves from 8 to 10.
    COrbProfileEditCtrl* start = d.Edit(646);
    start->setFocus();
    start->selectAll();
    QTest::keyClicks(start, "2");
    QTest::keyClick(start, Qt::Key_Return);
    const std::vector<double> shifted = Day("ShapeWiz:FinalMon", 0);
    // Before the shift hour 8 held 5 + 15 x 75 / 85, about 18.2, and hour 9 held 80. Both must now
    // be down at the unoccupied 5.
    EXPECT_NEAR(shifted[8], 5, 1e-6);
    EXPECT_NEAR(shifted[9], 5, 1e-6);
    EXPECT_NEAR(shifted[10], 80, 1e-4);
    // Restore default from the quick menu: the maximum goes back, the same steps run.
    d.m_log.clear();
    util::SendZqMessage(&d, util::WM_ZQ_QMRESTOREDEFAULT, 1, id);
    EXPECT_NE(ZIV_GetBDDataStatus(id, 0, 0), 7);
    // No "edit" step this time, since the request reaches the dialog directly and not through the
    // edit control. The log was cleared because it keeps growing from one change to the next.
    EXPECT_EQ(d.m_log, (std::vector<std::string>{"rule", "reload", "refresh", "frame"}));
    // The week strip: a click selects Wednesday, the right arrow Thursday.
    const WeekStrip s = d.WeekView()->Strip();
    // Cells count from 0, so cell 2 is Wednesday; the 3 extra pixels put the click inside the cell
    // and not on its edge.
    QTest::mouseClick(d.WeekView(), Qt::LeftButton, {}, QPoint(s.CellLeft(2, d.WeekView()->Gap()) + 3, 20));
    EXPECT_EQ(d.SelectedDay(), 2);
    QTest::keyClick(d.WeekView(), Qt::Key_Right);
    EXPECT_EQ(d.SelectedDay(), 3);
    QTest::keyClick(d.WeekView(), Qt::Key_Up);
    EXPECT_EQ(d.SelectedDay(), 2);
    d.accept();
    // The placement was written as six numbers under the title.
    WindowPlacement p;
    EXPECT_TRUE(ParseWindowPlacement(util::ReadINIString("Hourly Profiles", "Window Size", "", false, -1), p));
}

TEST_F(ShapeWizDialog, TheEditControlFiltersCommitsAndAnswers) {
    QWidget parent;
    COrbProfileEditCtrl e(&parent);
    std::vector<std::string> errors;
    int beeps = 0;
    // Replacing the two hooks lets the test collect the name errors as text.
    e.m_beep = [&] { ++beeps; };
    e.m_error = [&](const std::string& t) { errors.push_back(t); };
    struct Key {
        const char* property;
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        bool accepted;
    };
    // The bound property decides what may be typed. The whole number takes digits and a minus but
    // no period, while the real number also takes a period and an exponent's e. Editing keys and
    // Ctrl+C pass, although Ctrl+C carries a control character as its text.
    const Key keys[] = {
        {"ShellWiz:FlrsAboveGrade", Qt::Key_5, {}, "5", true},  {"ShellWiz:FlrsAboveGrade", Qt::Key_Period, {}, ".", false},
        {"ShellWiz:FlrsAboveGrade", Qt::Key_A, {}, "a", false},  {"ShellWiz:FlrsAboveGrade", Qt::Key_Minus, {}, "-", true},
        {"ShapeWiz:FinDayMax", Qt::Key_Period, {}, ".", true},   {"ShapeWiz:FinDayMax", Qt::Key_E, {}, "e", true},
        {"ShapeWiz:FinDayMax", Qt::Key_NumberSign, {}, "#", false},
        {"ShapeWiz:FinDayMax", Qt::Key_Percent, {}, "%", false},
        {"ShapeWiz:FinDayMax", Qt::Key_Left, {}, "", true},      {"ShapeWiz:FinDayMax", Qt::Key_Delete, {}, "", true},
        {"ShapeWiz:FinDayMax", Qt::Key_C, Qt::ControlModifier, "\x03", true},
        {"ShapeWiz:FinDayMax", Qt::Key_Tab, {}, "\t", true},     {"ShapeWiz:FinDayMax", Qt::Key_Escape, {}, "", true},
        {"ShellWiz:OccShape", Qt::Key_A, {}, "a", false},        // a reference takes no typing
        {"ShellWiz:Footprint", Qt::Key_1, {}, "1", true},
    };
    for (const Key& k : keys) {
        e.Bind(ZIV_GetDatabaseID(k.property), 0);
        EXPECT_EQ(e.AcceptsKey(k.key, k.mods, QString::fromLatin1(k.text)), k.accepted) << k.property << " " << k.text;
    }
    // A name: the double quote refused; a file-name field refuses the path characters.
    const long name = Type("ShapeWiz") * 1000000L + 2;
    // The name has no property path to look up, so its ID is built from the class number times
    // 1,000,000. Object 0 is "Occ Office 1", the name that refused commits fall back to.
    e.Bind(name, 0);
    EXPECT_FALSE(e.AcceptsKey(Qt::Key_QuoteDbl, {}, "\""));
    EXPECT_TRUE(e.AcceptsKey(Qt::Key_A, {}, "a"));
    e.SetFileNameField(true);
    // The key code is 0 here, so the refusal has to come from the text alone.
    for (const char* c : {"*", ".", "/", ":", "<", ">", "?", "\\", "|"}) EXPECT_FALSE(e.AcceptsKey(0, {}, c)) << c;
    e.SetFileNameField(false);
    // Commits of the name: another object's name refused, its own accepted, none refused.
    e.setText("Occ Office 2");
    // setText clears the modified flag of a Qt line edit, so it is set again before each Commit to
    // make the text count as typed.
    e.setModified(true);
    e.Commit();
    EXPECT_EQ(e.text().toStdString(), "Occ Office 1");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "This name is already in use, enter a unique name for this component.");
    e.setText("Occ Office 1");
    e.setModified(true);
    e.Commit();
    // Still one error: the search for duplicates must leave out the bound object itself, or
    // confirming an unchanged name would fail.
    EXPECT_EQ(errors.size(), 1u);
    e.setText("");
    e.setModified(true);
    e.Commit();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Component names must contain at least one character.");
    EXPECT_EQ(e.text().toStdString(), "Occ Office 1");
    // Out of range: the old value returns.
    platform::ScopedMessageBoxCapture boxes;
    e.Bind(ZIV_GetDatabaseID("ShellWiz:FlrsAboveGrade"), 0);
    Int("ShellWiz:FlrsAboveGrade", 3, 0);
    // The 3 was written straight to the database, so the control has to be refreshed to show it,
    // and it is then the value that the refused 900 gives way to.
    e.Refresh();
    e.setText("900");
    e.setModified(true);
    e.Commit();
    EXPECT_EQ(e.text().toStdString(), "3");
    // Emptied: the default again (mended: not what an empty text converts to).
    e.setText("");
    e.setModified(true);
    e.Commit();
    // Any status but 7 will do: the value no longer counts as entered by the user.
    EXPECT_NE(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("ShellWiz:FlrsAboveGrade"), 0, 0), 7);
    // A refresh while modified changes nothing; the answers.
    Int("ShellWiz:FlrsAboveGrade", 4, 0);
    e.Refresh();
    EXPECT_EQ(e.DataStatus(), 27);
    e.setText("12");
    e.setModified(true);
    util::SendZqMessage(&e, util::WM_ZQ_REFRESHCTRL, 0, 0);
    // The database holds 4 at this point; showing it would throw away the 12 still being typed.
    EXPECT_EQ(e.text().toStdString(), "12");
    EXPECT_EQ(util::SendZqMessage(&e, util::WM_ZQ_GETDATASTATUS, 0, 0), 27);
    EXPECT_EQ(util::SendZqMessage(&e, util::WM_ZQ_PROFILEQUERY1, 0, 0), ZIV_GetDatabaseID("ShellWiz:FlrsAboveGrade"));
    EXPECT_EQ(util::SendZqMessage(&e, util::WM_ZQ_PROFILEQUERY2, 0, 0), 0);
}

TEST_F(ShapeWizDialog, TheDayDrawingPixels) {
    stShapeWizDay day;
    const std::vector<float> v = OfficeDay();
    for (int h = 0; h < 24; ++h) day.values[h] = v[static_cast<size_t>(h)];
    day.maximum = 90;
    day.minimum = 5;
    day.startHour = 9;
    day.endHour = 19;
    day.openHour = 8;
    day.closeHour = 18;
    // A new QImage has undefined contents, so the white found before the opening hour must have
    // been painted.
    QImage image(1000, 600, QImage::Format_RGB32);
    QPainter p(&image);
    // Character 8 x 16: r 34, x0 82, y1 480, f 4.2, bars 20 wide from x0 + i r + 8.
    PaintShapeWizDay(p, 1000, 600, 8, 16, &day, {});
    // The painter has to finish before the image is saved and its pixels are read.
    p.end();
    // QImage::save does not create missing folders.
    std::filesystem::create_directories(guitest::GrabFolder());
    image.save(QString::fromStdString(guitest::GrabFolder() + "day-drawing.png"));
    const QColor blue(0, 153, 255), shade(255, 255, 204), red(255, 0, 0);
    // Hour 10's bar (90 %): x 82 + 340 + 8 = 430 .. 449, y 480 - 378 = 102 .. 479.
    EXPECT_EQ(QColor(image.pixel(440, 300)), blue);
    // This point is 8 pixels below the bar's top at 102. A bar would need at least (480 - 110) /
    // 4.2, about 88 %, to reach it, so a height scale that is clearly too small fails here.
    EXPECT_EQ(QColor(image.pixel(440, 110)), blue);
    // Between two bars in the occupied hours (8-18): the shading.
    EXPECT_EQ(QColor(image.pixel(82 + 10 * 34 + 2, 300)), shade);
    // Before 8 the background is white.
    EXPECT_EQ(QColor(image.pixel(82 + 5 * 34 + 2, 300)), QColor(Qt::white));
    // The start line at hour 9: x 82 + 8 x 34 + 17 + 1 = 372.
    EXPECT_EQ(QColor(image.pixel(372, 200)), red);
    // The maximum line at 480 - (378 + 0.49) = 102, inside the plot left of the bars.
    EXPECT_EQ(QColor(image.pixel(82 + 10, 102)), red);
}

}  // namespace
