// The runs grid: shared rows, own, inherited and current colours, the double
// click's result and the saved placement.
#include "dialog_fixture.h"

#include "extora/extora.h"

namespace {

using namespace parametric;
using ptest::DialogTest;
using ptest::UIText;

class RunsGridTest : public DialogTest {
public:
    CParametricRun* AddRun(const std::string& name, CParametricRun* base = nullptr) {
        auto& runs = document->m_parametricRuns;
        auto r = std::make_unique<CParametricRun>(&runs, name, std::to_string(runs.NumRuns() + 1), 1);
        r->BaseRun = base;
        CParametricRun* raw = r.get();
        runs.AddRun(std::move(r));
        return raw;
    }
    // A change of LIGHTING-W/AREA[1] of South and East (or all spaces).
    static void AddLighting(CParametricRun& run, float value, bool all = false, int index = 1) {
        const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
        auto c = std::make_unique<CParametricComponent>();
        c->Name = "Lights";
        c->m_kind = 1;
        c->Command = space;
        c->CommandTypeName = "Space";
        c->AllComponents = all ? 1 : 0;
        c->ComponentNames = all ? std::vector<std::string>{"South", "East", "North", "West", "Core"}
                                : std::vector<std::string>{"South", "East"};
        auto k = std::make_unique<CParametricKeyword>();
        k->Name = "LIGHTING-W/AREA";
        k->ArrayIndex = index;
        k->ValueKind = kValueNumber;
        k->NumericValue = value;
        k->ValueDBID = Extora_ComKeyArrToDBID(space, KLOOMGetVetraKeywordIndex("LIGHTING-W/AREA", space, -1),
                                              index < 1 ? 0 : index - 1);
        c->AddKeyword(std::move(k));
        run.AddComponent(std::move(c));
    }
};

TEST_F(RunsGridTest, SharedRowsAndColours) {
    CParametricRun* a = AddRun("A");
    AddLighting(*a, 0.8f);
    CParametricRun* b = AddRun("B");
    AddLighting(*b, 0.6f);
    AddRun("C", a);
    AddRun("D");
    // E based on F based on A, both changing the keyword: E shows F's.
    CParametricRun* f = AddRun("F", a);
    AddLighting(*f, 0.7f);
    AddRun("E", f);
    spread::CZqGridCtrl grid;
    const int used = FillRunsGrid(grid, document->m_parametricRuns);
    EXPECT_EQ(used, 2);  // the header and one shared row
    EXPECT_EQ(grid.GetRowCount(), 3 + 1);
    EXPECT_EQ(grid.GetColumnCount(), 6 + 5);
    EXPECT_EQ(grid.GetFixedColumnCount(), 5);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.GetItemText(0, c), UIText(40, 2 + c));
    EXPECT_EQ(grid.GetItemText(0, 5), "A");
    EXPECT_EQ(grid.GetItemText(1, 0), "Space");
    EXPECT_EQ(grid.GetItemText(1, 1), "South" + FillOne(UIText(40, 9), "2"));
    EXPECT_EQ(grid.GetItemText(1, 2), "LIGHTING-W/AREA");
    EXPECT_EQ(grid.GetItemText(1, 3), "1");
    // The office's lighting of East (the last space listed): 1.0.
    EXPECT_EQ(grid.GetItemText(1, 4), "1.000");
    struct Cell {
        int col;
        const char* text;
        QColor colour;
    };
    const Cell cells[] = {{5, "0.800", kOwnValueColour},       {6, "0.600", kOwnValueColour},
                          {7, "0.800", kInheritedColour},      {8, "1.000", kCurrentValueColour},
                          {9, "0.700", kOwnValueColour},       {10, "0.700", kInheritedColour}};
    for (const Cell& c : cells) {
        EXPECT_EQ(grid.GetItemText(1, c.col), c.text) << c.col;
        EXPECT_EQ(grid.GetItemFgColour(1, c.col), c.colour) << c.col;
        EXPECT_EQ(grid.GetItemFormat(1, c.col) & Qt::AlignRight, Qt::AlignRight) << c.col;
    }
    EXPECT_EQ(kInheritedColour, QColor(200, 150, 255));
    EXPECT_EQ(kCurrentValueColour, QColor(153, 153, 153));
    // The double click: fixed columns nothing; an inherited cell the run only;
    // a run's own value the run and its parameter.
    EXPECT_EQ(PickInRunsGrid(document->m_parametricRuns, 1, 3).run, -1);
    const RunsGridPick inherited = PickInRunsGrid(document->m_parametricRuns, 1, 7);
    EXPECT_EQ(inherited.run, 2);
    EXPECT_EQ(inherited.parameter, -1);
    const RunsGridPick own = PickInRunsGrid(document->m_parametricRuns, 1, 6);
    EXPECT_EQ(own.run, 1);
    EXPECT_EQ(own.parameter, 0);
    EXPECT_EQ(own.keyword, 0);
    EXPECT_EQ(PickInRunsGrid(document->m_parametricRuns, 0, 5).parameter, -1);  // the header
}

TEST_F(RunsGridTest, RowKeyTexts) {
    CParametricRun* a = AddRun("A");
    AddLighting(*a, 0.8f, true, -1);
    const CParametricComponent& c = *a->Component(0);
    EXPECT_EQ(RunsGridComponentText(c), "South" + UIText(40, 8));
    EXPECT_EQ(RunsGridIndexText(*c.Keyword(0)), UIText(40, 10));
    CParametricComponent none;
    none.AllComponents = 0;
    EXPECT_EQ(RunsGridComponentText(none), UIText(40, 7));
    none.ComponentNames = {"Core"};
    EXPECT_EQ(RunsGridComponentText(none), "Core");
}

TEST_F(RunsGridTest, DoubleClickAndPlacement) {
    CParametricRun* a = AddRun("A");
    AddLighting(*a, 0.8f);
    AddRun("B", a);
    util::WriteINIString(CDlgParamRunsSpread::kIniSection, "Window Size", "0,0,800,600,1,0", -1);
    {
        CDlgParamRunsSpread d(document->m_parametricRuns);
        d.show();
        QApplication::processEvents();
        // 0,0,800,600 lies on the desktop's edge: centred on 1280 x 1000.
        EXPECT_EQ(d.geometry(), QRect(240, 200, 800, 600));
        ASSERT_EQ(d.Grid()->objectName().toStdString(), "555");
        // A fixed column: still open.
        emit d.Grid()->cellDoubleClick(1, 2);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.m_resultRun, -1);
        // An inherited cell: the run only, and closed.
        emit d.Grid()->cellDoubleClick(1, 6);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.m_resultRun, 1);
        EXPECT_EQ(d.m_resultParameter, -1);
    }
    // The placement was written on closing and is restored.
    EXPECT_EQ(util::ReadINIString(CDlgParamRunsSpread::kIniSection, "Window Size", "", false, -1),
              "240,200,1040,800,1,0");
    CDlgParamRunsSpread again(document->m_parametricRuns);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.geometry(), QRect(240, 200, 800, 600));
    emit again.Grid()->cellDoubleClick(1, 5);
    EXPECT_EQ(again.m_resultRun, 0);
    EXPECT_EQ(again.m_resultParameter, 0);
}

// The runs dialog's Runs Grid button: a double click on a run's own cell
// selects that run's parameter in the tree.
TEST_F(RunsGridTest, RunsGridButtonSelectsTheParameter) {
    CParametricRun* a = AddRun("A");
    AddLighting(*a, 0.8f);
    AddRun("B", a);
    AddLighting(*document->m_parametricRuns.Run(1), 0.5f);
    auto d = Open();
    d->m_runModal = [](QDialog& dialog) {
        auto& grid = static_cast<CDlgParamRunsSpread&>(dialog);
        grid.show();
        QApplication::processEvents();
        emit grid.Grid()->cellDoubleClick(1, 6);
        return grid.result();
    };
    Click(d->Button(kIdRunsGrid));
    EXPECT_EQ(d->SelectedRun(), 1);
    EXPECT_EQ(d->SelectedParameter(), 0);
    EXPECT_EQ(d->NameEdit()->text().toStdString(), "Lights");
}

}  // namespace
