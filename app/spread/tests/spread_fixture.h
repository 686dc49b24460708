// The bound spreadsheet's tests: the data screens' fixture (dictionary, a
// fresh model per test, UI strings, captured message boxes) plus fixture
// spreadsheet definitions over DAY-SCHEDULE, SITE-PARAMETERS and
// WEEK-SCHEDULE.
#pragma once

#include "screens_fixture.h"

#include "spread/cell_block.h"
#include "spread/ctrl_spread.h"

#include "shell/app_context.h"

#include "formvane/formvane.h"
#include "formvane/screen_data.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QMimeData>

namespace sptest {

// Columns: header, width, length, show units, editable, set, keyword, array
// index, help topics, second binding, text.
inline const char* kDefinitions =
    "SPREAD Days, 501, ALL, NONE, 2,\n"
    "  DAY-SCHEDULE, 1, NORMAL, NONE, STD, 40, 140, 0, 5,\n"
    "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"Name\",\n"
    "  \"Type\", 90, 0, 0, 1, 0, TYPE, 0, 0, 0, 0, \"Type\",\n"
    "  \"Values\", 60, 2, 0, 1, 0, VALUES, -1, 0, 0, 0, \"Hourly values\",\n"
    "  \"Hour 4\", 60, 2, 0, 0, 0, VALUES, 3, 0, 0, 0, \"Hour 4\",\n"
    "  \"Supply HI\", 90, 1, 1, 1, 0, SUPPLY-HI, 0, 71, 72, 0, \"Supply high\",\n"
    "  DAY-SCHEDULE, 0, TRANSPOSE, NONE, STD, 40, 140, 0, 2,\n"
    "  \"Name\", 100, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n"
    "  \"Supply HI\", 100, 1, 0, 1, 0, SUPPLY-HI, 0, 0, 0, 0, \"\"\n"
    "SPREAD Site, 502, ACTIVE, NONE, 1,\n"
    "  SITE-PARAMETERS, 0, NORMAL, NONE, STD, 40, 140, 0, 4,\n"
    "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n"
    "  \"Time Zone\", 90, 0, 0, 1, 0, TIME-ZONE, 0, 0, 0, 0, \"\",\n"
    "  \"DST\", 90, 0, 0, 1, 0, DAYLIGHT-SAVINGS, 0, 0, 0, 0, \"\",\n"
    "  \"Altitude\", 90, 0, 0, 1, 0, ALTITUDE, 0, 0, 0, 0, \"\"\n"
    "SPREAD Weeks, 503, ALL, NONE, 1,\n"
    "  WEEK-SCHEDULE, 0, NORMAL, NONE, STD, 40, 140, 0, 2,\n"
    "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n"
    "  \"Monday\", 120, 0, 0, 1, 0, DAY-SCHEDULES, 0, 0, 0, 0, \"\"\n"
    "SPREAD DaysPair, 504, ALL, PAIR, 1,\n"
    "  DAY-SCHEDULE, 0, NORMAL, NONE, STD, 40, 140, 0, 2,\n"
    "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n"
    "  \"Supply HI\", 90, 1, 0, 1, 0, SUPPLY-HI, 0, 0, 0, 0, \"\"\n"
    "SPREADHEADER HOURLY, 24, \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\", \"8\", \"9\", \"10\", \"11\", \"12\","
    " \"13\", \"14\", \"15\", \"16\", \"17\", \"18\", \"19\", \"20\", \"21\", \"22\", \"23\", \"24\"\n"
    "SPREAD DaysHourly, 505, ALL, NONE, 1,\n"
    "  DAY-SCHEDULE, 0, NORMAL, HOURLY, STD, 40, 60, 0, 1,\n"
    "  \"Values\", 60, 2, 0, 1, 0, VALUES, -1, 0, 0, 0, \"\"\n"
    "SPREAD DaysNumbered, 506, ALL, NONE, 1,\n"
    "  DAY-SCHEDULE, 0, NORMAL, NUMBERS, STD, 40, 60, 0, 1,\n"
    "  \"Supply HI\", 90, 1, 0, 1, 0, SUPPLY-HI, 0, 0, 0, 0, \"\"\n"
    "SPREAD Schedules, 507, ALL, NONE, 1,\n"
    "  SCHEDULE, 0, NORMAL, NONE, STD, 40, 140, 0, 3,\n"
    "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n"
    "  \"Type\", 90, 0, 0, 1, 0, TYPE, 0, 0, 0, 0, \"\",\n"
    "  \"Group\", 90, 0, 0, 1, 0, GROUP, 0, 0, 0, 0, \"\"\n"
    "SPREAD Spaces, 508, ALL, NONE, 1,\n"
    "  SPACE, 0, NORMAL, NONE, STD, 40, 140, 0, 2,\n"
    "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n"
    "  \"X\", 90, 2, 0, 1, 0, X, 0, 0, 0, 0, \"\"\n"
    "SPREAD DaysList, 509, ALL, NONE, 1,\n"
    "  DAY-SCHEDULE, 0, NORMAL, NONE, STD, 40, 140, 0, 3,\n"
    "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n"
    "  \"Supply HI\", 90, 1, 0, 1, 0, SUPPLY-HI, 0, 0, 0, 0, \"Supply high\",\n"
    "  \"\", 90, 1, 0, 1, 0, SUPPLY-LO, 0, 0, 0, 0, \"\"\n"
    "SPREAD Loops, 511, ALL, NONE, 1,\n"
    "  CIRCULATION-LOOP, 0, NORMAL, NONE, STD, 40, 140, 0, 2,\n"
    "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n"
    "  \"Type\", 90, 0, 0, 1, 0, TYPE, 0, 0, 0, 0, \"\"\n"
    "SPREAD Systems, 512, ALL, NONE, 1,\n"
    "  SYSTEM, 0, NORMAL, NONE, STD, 40, 140, 0, 2,\n"
    "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n"
    "  \"Control zone\", 120, 0, 0, 1, 0, CONTROL-ZONE, 0, 0, 0, 0, \"\"\n"
    "END\n";

// Column definition i (0-based) of configuration n of a loaded spreadsheet,
// for tests that give a column a setting the fixture text cannot express.
inline CSKZqSpreadCol* Column(int key, int n, int i) {
    CSKZqSpreadConfig* config = nullptr;
    // The tests run left to right, so config is read only after the lookup has succeeded. An index
    // out of range gives nullptr instead of reaching GetAt: for spreadsheet 503, configuration 0
    // has two columns, so i = 1 is "Monday" and i = 2 is refused.
    if (!Formvane_GetSpreadConfig(&config, key, n) || !config || i < 0 || i >= config->m_cols.GetSize()) return nullptr;
    // The pointer leads into the loaded definition, not to a copy: a field written through it,
    // such as m_editable, takes effect in controls made afterwards. Set it before calling Make.
    return config->m_cols.GetAt(i);
}

// Holds one control on one host per test. The usual order is to put components into the model,
// call Make, then read cells through T, because the cells are filled while the control is created.
class SpreadTest : public sctest::ScreensTest {
public:
    void SetUp() override {
        // Must run first: LoadDialogs and Cmd below rely on the dictionary and model that the base
        // fixture prepares.
        sctest::ScreensTest::SetUp();
        // A failed ASSERT leaves just this function. A derived SetUp that calls it carries on with
        // its own steps, though gtest then skips the test body.
        ASSERT_TRUE(LoadDialogs(kDefinitions));
        // These globals outlive a test. Setting them here gives each test float cells to start
        // with, so a test that switches numbers to text need not switch back.
        shell::g_bSpreadNumsAsText = 0;
        shell::g_bShowToolTips = 1;
        shell::g_strEditionTitle = "Termova";
        // The message about a list cut short appears once per run of the program. Resetting it
        // lets a test count that message whatever tests ran before.
        spread::CZqCtrlSpread::ResetLongListMessage();
        host.resize(900, 700);
        day = Cmd("DAY-SCHEDULE");
    }
    void TearDown() override {
        // The control has to go while the model still stands and before host, a member that is
        // destroyed later with the fixture. It may be null here if a test made no control.
        delete control;
        control = nullptr;
        sctest::ScreensTest::TearDown();
    }
    // Two day schedules: values[h] = h (D1) and 10 h (D2), SUPPLY-HI 55 and 65.
    void TwoDays() {
        d1 = NewComponent("DAY-SCHEDULE", "D1");
        d2 = NewComponent("DAY-SCHEDULE", "D2");
        for (int h = 0; h < 24; ++h) {
            ASSERT_TRUE(SetFloat("DAY-SCHEDULE", "VALUES", static_cast<float>(h), d1, h));
            ASSERT_TRUE(SetFloat("DAY-SCHEDULE", "VALUES", static_cast<float>(10 * h), d2, h));
        }
        ASSERT_TRUE(SetFloat("DAY-SCHEDULE", "SUPPLY-HI", 55, d1));
        ASSERT_TRUE(SetFloat("DAY-SCHEDULE", "SUPPLY-HI", 65, d2));
    }
    // Replaces the fixture's control, so a pointer from an earlier call is dangling afterwards.
    // The 0 after 1200 names no configuration combo, and spreadsheet 501 then comes up in its
    // first, normal configuration; the transposed test passes 1124 there to choose the second.
    spread::CZqCtrlSpread* Make(int key, int height = 400, int width = 800) {
        delete control;
        control = new spread::CZqCtrlSpread;
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns a pointer. After a failed Create the caller still receives the control.
        EXPECT_TRUE(control->Create(QRect(0, 0, width, height), &host, 1200, 0, key, 1, 20, 0, 0, false, false));
        return control;
    }
    // Column before row, both counted from 1. Reads the current control, even if the test still
    // holds an older pointer.
    std::string T(int c, int r) const { return control->GetText(c, r); }

    sctest::DataHost host;
    // Owned by the fixture: Make and TearDown delete it. A test that deletes it by hand must store
    // a new control or nullptr here, or it is deleted twice.
    spread::CZqCtrlSpread* control = nullptr;
    // day is a command index, d1 and d2 are component references; the latter stay 0 until TwoDays
    // runs.
    int day = 0, d1 = 0, d2 = 0;
};

}  // namespace sptest
