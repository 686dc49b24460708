// The parametric runs grid: one column per run, one row per distinct keyword
// change, the run's own values, the values inherited from its base runs and
// the project's current values told apart by text colour. Read-only; a
// double click on a run's cell closes it and hands back the run (and the
// parameter when the cell shows the run's own change). Resizable; its
// placement is kept under [Parametric Runs Grid Dialog] "Window Size".
#pragma once

#include "parametric/parametric_run.h"
#include "spread/grid_ctrl.h"

#include <QColor>
#include <QDialog>

class QPushButton;

namespace parametric {

inline const QColor kOwnValueColour{255, 0, 255};
inline const QColor kInheritedColour{200, 150, 255};
inline const QColor kCurrentValueColour{153, 153, 153};
inline constexpr int kRunsGridFixedColumns = 5;

// The row key texts of a keyword change and its value text.
std::string RunsGridComponentText(const CParametricComponent& c);
std::string RunsGridIndexText(const CParametricKeyword& k);
std::string RunsGridValueText(const CParametricKeyword& k);
// The project's current value of the keyword change for the last component
// of the command the change applies to; empty when it cannot be retrieved.
std::string RunsGridCurrentValue(const CParametricComponent& c, const CParametricKeyword& k, bool* numeric);

// Fills the grid from the runs (rows = keyword changes + 1, columns = runs +
// 5, one fixed row, five fixed columns); records each change's GridRow. The
// number of rows used, the header row included.
int FillRunsGrid(spread::CZqGridCtrl& grid, const CParametricRunSet& runs);

// What a double click on (row, col) returns: run -1 for a fixed column (the
// dialog stays open); else the run and the first parameter with a keyword
// change placed in that row (-1 for none).
struct RunsGridPick {
    int run = -1, parameter = -1, keyword = -1;
};
RunsGridPick PickInRunsGrid(const CParametricRunSet& runs, int row, int col);

class CDlgParamRunsSpread : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 558;
    static constexpr int kGridId = 555;
    static constexpr const char* kIniSection = "Parametric Runs Grid Dialog";

    CDlgParamRunsSpread(CParametricRunSet& runs, QWidget* parent = nullptr);
    ~CDlgParamRunsSpread() override;

    spread::CZqGridCtrl* Grid() const { return m_grid; }
    QPushButton* DoneButton() const { return m_done; }
    int m_resultRun = -1, m_resultParameter = -1, m_resultKeyword = -1;

    void OnDoubleClick(int row, int col);
    void SavePlacement();

    // The placement is saved whenever the dialog closes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Initialize();
    void PlaceChildren();
    CParametricRunSet& m_runs;
    spread::CZqGridCtrl* m_grid = nullptr;
    QPushButton* m_done = nullptr;
    bool m_initialised = false;
    QSize m_designSize;
    QRect m_gridRect, m_doneRect;
};

}  // namespace parametric
