/*
 * Lays out the parametric runs as a grid, one column per run and one row per distinct keyword
 * change, and shows it in a dialog that reports which cell was double-clicked. FillRunsGrid writes
 * each row number back into its keyword as GridRow, and PickInRunsGrid uses that number to turn a
 * cell into run, parameter and keyword indices, so a pick needs a filled grid. The dialog makes
 * its controls at the first show, moves them from stored design rectangles on every resize, and
 * saves its window placement when it closes.
 */
#include "parametric/dlg_param_runs_spread.h"

#include "dialog_helpers.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <cmath>
#include <map>
#include <tuple>

namespace parametric {

// The first name stands for the whole list and a suffix tells how many there are: three names
// without AllComponents give the first name and a note with "3". The text is also part of
// FillRunsGrid's row key, so its wording affects which changes share a row.
std::string RunsGridComponentText(const CParametricComponent& c) {
    std::string text = c.ComponentNames.empty() ? UI(40, 7) : c.ComponentNames.front();
    if (c.AllComponents) text += UI(40, 8);
    else if (c.ComponentNames.size() > 1) text += FillOne(UI(40, 9), std::to_string(c.ComponentNames.size()));
    return text;
}

std::string RunsGridIndexText(const CParametricKeyword& k) {
    if (k.ArrayIndex == -1) return UI(40, 10);
    std::string s;
    Extora_FloatToString(&s, static_cast<float>(k.ArrayIndex), 0, 0);
    return s;
}

std::string RunsGridValueText(const CParametricKeyword& k) {
    if (k.ValueKind == kValueNumber) {
        std::string s;
        Extora_FloatToString(&s, k.NumericValue, 3, 1);
        return s;
    }
    if (k.ValueKind == kValueSymbol) return k.SymbolName;
    return k.TextValue;
}

// Gives an empty text, with numeric false, when the change has no command or database id, when no
// component fits, or when the data model returns no value.
std::string RunsGridCurrentValue(const CParametricComponent& c, const CParametricKeyword& k, bool* numeric) {
    if (numeric) *numeric = false;
    if (c.Command < 1 || k.ValueDBID < 0) return {};
    const std::vector<CommandComponent> components = CommandComponents(c.Command);
    int component = -1;
    // The loop does not stop at a match, so with several fitting components the last one listed
    // supplies the value.
    for (const CommandComponent& cc : components)
        if (c.AppliesTo(cc.name)) component = cc.index;
    if (component < 0) return {};
    int type = 0, target = 0;
    if (c.Command == kParameterCommand) {
        type = kParamTypeKeyword;
        // Component indices count from 0 and parameter references from 1, so index 0 is read as
        // reference 1.
        target = component + 1;
        // Starts at -1 so that a read that stores nothing does not pass for a numeric parameter.
        std::int32_t kind = -1;
        VetraRetrieveData(kParameterCommand, kParamTypeKeyword, &kind, target, 0, 0, -1, -1, -1, 0, 0);
        if (numeric) *numeric = kind == 1;
    } else {
        type = VetraExpGetKeywordType(Extora_DBIDToKeyword(k.ValueDBID));
        target = VetraExpGetFirstCommandReference(c.Command) + component;
        if (numeric) *numeric = util::IsNumericDataType(type, true);
    }
    std::string out;
    int status = 0, reserved = 0;
    // Symbols by their names, as the runs' own values show them.
    if (!Extora_RetrieveStringAndStatus(k.ValueDBID, &out, &status, &reserved, type, 1, 3, 0, target, 1, "")) {
        if (numeric) *numeric = false;
        return {};
    }
    return out;
}

// Returns the first unused row, which is the number of rows in use with the header counted: three
// distinct changes give 4.
int FillRunsGrid(spread::CZqGridCtrl& grid, const CParametricRunSet& runs) {
    const int columns = runs.NumRuns() + kRunsGridFixedColumns;
    // The fixed counts and the columns first, the rows last: the fixed
    // cells are made once.
    grid.setRowCount(0);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(kRunsGridFixedColumns);
    grid.SetColumnCount(columns);
    grid.SetRowCount(runs.CountParametricKeywords() + 1);
    const int headerFormat = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    for (int c = 0; c < kRunsGridFixedColumns; ++c) {
        grid.SetItemText(0, c, UI(40, 2 + c));
        grid.SetItemFormat(0, c, headerFormat);
    }
    for (int k = 0; k < runs.NumRuns(); ++k) {
        grid.SetItemText(0, kRunsGridFixedColumns + k, runs.Run(k)->Name);
        grid.SetItemFormat(0, kRunsGridFixedColumns + k, headerFormat);
    }
    // The cells are set with the model's signals held back (one repaint at
    // the end instead of one notification per cell).
    const bool blocked = grid.model()->blockSignals(true);
    // The chain of bases of every run, for the inherited values.
    auto basedOn = [&](int later, const CParametricRun* base) {
        // The walk ends at a run without a base, so the chain of bases must hold no cycle.
        for (const CParametricRun* b = runs.Run(later)->BaseRun; b; b = b->BaseRun)
            if (b == base) return true;
        return false;
    };
    // Maps command type, component text, keyword name and index text to a row. Changes from
    // different runs that agree in all four share that row.
    std::map<std::tuple<std::string, std::string, std::string, std::string>, int> rows;
    std::vector<bool> numericRow(static_cast<size_t>(grid.GetRowCount()), false);
    int nextRow = 1;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    for (int k = 0; k < runs.NumRuns(); ++k) {
        const CParametricRun& run = *runs.Run(k);
        for (const auto& c : run.m_components)
            for (const auto& kw : c->m_keywords) {
                auto key = std::make_tuple(c->CommandTypeName, RunsGridComponentText(*c), kw->Name,
                                           RunsGridIndexText(*kw));
                auto found = rows.find(key);
                int row = 0;
                const bool isNew = found == rows.end();
                if (isNew) {
                    row = nextRow++;
                    rows.emplace(key, row);
                    grid.SetItemText(row, 0, std::get<0>(key));
                    grid.SetItemText(row, 1, std::get<1>(key));
                    grid.SetItemText(row, 2, std::get<2>(key));
                    grid.SetItemText(row, 3, std::get<3>(key));
                } else {
                    row = found->second;
                }
                // Stored in the keyword itself, even though the run set is const here;
                // PickInRunsGrid finds the keyword again by this number.
                kw->GridRow = row;
                const std::string value = RunsGridValueText(*kw);
                const bool numeric = kw->ValueKind == kValueNumber;
                auto put = [&](int column, const QColor& colour) {
                    grid.SetItemText(row, column, value);
                    grid.SetItemFgColour(row, column, colour);
                    if (numeric) grid.SetItemFormat(row, column, right);
                };
                put(kRunsGridFixedColumns + k, kOwnValueColour);
                // A base must stand before the runs built on it. With run 1 based on run 0 and run
                // 2 on run 1, run 0's value first fills all three columns; run 1's own value then
                // replaces it in columns 1 and 2.
                for (int i = k + 1; i < runs.NumRuns(); ++i)
                    if (basedOn(i, &run)) put(kRunsGridFixedColumns + i, kInheritedColour);
                if (isNew) {
                    bool currentNumeric = false;
                    const std::string current = RunsGridCurrentValue(*c, *kw, &currentNumeric);
                    grid.SetItemText(row, 4, current);
                    if (currentNumeric) grid.SetItemFormat(row, 4, right);
                    numericRow[static_cast<size_t>(row)] = currentNumeric;
                }
            }
    }
    // The project's value in every run that leaves the row alone.
    for (int row = 1; row < nextRow; ++row) {
        // Column 4 holds the project's value, stored when the row was made. Cells still empty at
        // this point take it.
        const std::string current = grid.GetItemText(row, 4);
        for (int k = 0; k < runs.NumRuns(); ++k) {
            const int column = kRunsGridFixedColumns + k;
            if (!grid.GetItemText(row, column).empty()) continue;
            grid.SetItemText(row, column, current);
            grid.SetItemFgColour(row, column, kCurrentValueColour);
            if (numericRow[static_cast<size_t>(row)]) grid.SetItemFormat(row, column, right);
        }
    }
    grid.model()->blockSignals(blocked);
    grid.viewport()->update();
    for (int c = 0; c < kRunsGridFixedColumns; ++c) grid.AutoSizeColumn(c);
    grid.resizeRowToContents(0);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    return nextRow;
}

// A column outside the runs gives an untouched pick. A header cell, or one showing an inherited or
// project value, gives the run alone, because no keyword of that run has this GridRow.
RunsGridPick PickInRunsGrid(const CParametricRunSet& runs, int row, int col) {
    RunsGridPick pick;
    if (col < kRunsGridFixedColumns || col - kRunsGridFixedColumns >= runs.NumRuns()) return pick;
    pick.run = col - kRunsGridFixedColumns;
    const CParametricRun& run = *runs.Run(pick.run);
    for (int p = 0; p < run.NumComponents() && pick.parameter < 0; ++p)
        for (int k = 0; k < run.Component(p)->NumKeywords(); ++k)
            if (row >= 1 && run.Component(p)->Keyword(k)->GridRow == row) {
                pick.parameter = p;
                pick.keyword = k;
                break;
            }
    return pick;
}

CDlgParamRunsSpread::CDlgParamRunsSpread(CParametricRunSet& runs, QWidget* parent) : QDialog(parent), m_runs(runs) {
    setObjectName("CDlgParamRunsSpread");
    setSizeGripEnabled(true);
}

CDlgParamRunsSpread::~CDlgParamRunsSpread() = default;

void CDlgParamRunsSpread::showEvent(QShowEvent* e) {
    if (!m_initialised) Initialize();
    QDialog::showEvent(e);
}

// Fills the screen less 20 by 40 pixels: on 1920 by 1080 the dialog is 1900 by 1040 with its left
// edge at 10. The child rectangles below are worked out for this size, which m_designSize keeps
// for PlaceChildren.
void CDlgParamRunsSpread::Initialize() {
    m_initialised = true;
    const util::PlacementRect desktop = util::GetDesktopClientRect();
    const QSize screen = util::GetScreenClientSize();
    const int width = screen.width() - 20, height = screen.height() - 40;
    const int left = (screen.width() - width) / 2;
    const int top = screen.height() / 2 + util::Y(20) - height / 2;
    setGeometry(left, top, width, height);
    m_designSize = QSize(width, height);
    setWindowTitle(Latin(UI(40, 0)));
    if (!QApplication::windowIcon().isNull()) setWindowIcon(QApplication::windowIcon());
    const int a = CaptionAllowance(this);
    m_done = new QPushButton(Latin(UI(14, 0)), this);
    m_done->setObjectName("1");
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    m_doneRect = Corners(width - util::X(95), height - util::Y(56) - a, width - util::X(24), height - util::Y(33) - a);
    m_grid = new spread::CZqGridCtrl(this);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->setFrameShape(QFrame::StyledPanel);
    if (const QFont* f = util::GetSharedFont(util::kFontNormal)) m_grid->setFont(*f);
    m_gridRect = Corners(util::X(15), util::Y(32), width - util::X(30), height - util::Y(79) - a);
    FillRunsGrid(*m_grid, m_runs);
    connect(m_grid, &spread::CGridCtrl::cellDoubleClick, this, &CDlgParamRunsSpread::OnDoubleClick);
    setMaximumSize(desktop.width() - 15, desktop.height() - 15);
    PlaceChildren();
    // Made while the dialog is being shown: shown explicitly.
    m_grid->show();
    m_done->show();
    // The saved placement, fitted to the desktop.
    const auto saved = util::ParseWindowPlacement(util::ReadINIString(kIniSection, "Window Size", "", false, -1));
    // Applied after the controls exist, so the resize moves them too. The normal rectangle is set
    // before maximizing, which leaves a size to restore to.
    if (saved) {
        const util::PlacementRect r = util::FitPlacementToDesktop(saved->normal, desktop);
        setGeometry(r.left, r.top, r.width(), r.height());
        if (saved->showCommand == 3) setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// A resize can arrive before Initialize has made the grid, hence the test; the button is made
// before the grid, so it exists whenever the grid does. With the dialog 100 wider and 50 lower
// than designed, Done moves by (100, -50) and the grid changes its size by the same amounts.
void CDlgParamRunsSpread::PlaceChildren() {
    if (!m_grid) return;
    const int dx = width() - m_designSize.width(), dy = height() - m_designSize.height();
    m_done->setGeometry(m_doneRect.translated(dx, dy));    // with the bottom-right corner
    m_grid->setGeometry(m_gridRect.adjusted(0, 0, dx, dy));  // stretched with it
}

void CDlgParamRunsSpread::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    PlaceChildren();
}

void CDlgParamRunsSpread::OnDoubleClick(int row, int col) {
    const RunsGridPick pick = PickInRunsGrid(m_runs, row, col);
    if (pick.run < 0) return;
    m_resultRun = pick.run;
    m_resultParameter = pick.parameter;
    m_resultKeyword = pick.keyword;
    accept();
}

// Accepting and rejecting both end here, so the placement is saved either way, but not for a
// dialog that was never shown.
void CDlgParamRunsSpread::done(int result) {
    if (m_initialised) SavePlacement();
    QDialog::done(result);
}

// A maximized or minimized window saves its normal rectangle, to be restored later. Right and
// bottom are exclusive: left 10 and width 100 give 110. Show command 3 is the value Initialize
// tests for.
void CDlgParamRunsSpread::SavePlacement() {
    util::WindowPlacementRecord p;
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    p.showCommand = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    p.flags = 0;
    util::WriteINIString(kIniSection, "Window Size", util::FormatWindowPlacement(p).c_str(), -1);
}

}  // namespace parametric
