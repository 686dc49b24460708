// The 2-D view's auto-plot mode: the control centre's start and end, the
// clicks of each stage and the plot's overlay (see view_2d_geometry.h).
#include "geometry/view_2d_geometry.h"

#include "geometry/dlg_polygon_view.h"

#include "cadmesh/cadmesh.h"
#include "document/zq2_doc.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "util/ui_strings.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>

#include <cmath>

namespace view2d {

namespace {
// Runs the auto-plot mode, in which an outline is traced from the segments of a loaded drawing.
// The mode is on while the dialog pointer is set, and the plot is reached through that dialog.
// Starting makes sure something is being edited, creates the dialog and enters stage 1; clicks
// then find start candidates (1), choose one (2) and add segments (3), while stage 99 picks which
// colinear vertices to keep. Clicks and menu commands convert the pointer position to drawing
// units first, and the plot's state is saved before the trace or its segments are changed. The
// last functions pass vertices and zone requests on to the edited polygon and the host.
void Refuse(int ui) {
    const char* text = util::GetUIString(49, ui);
    platform::MessageBox(text ? text : "", shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}
}  // namespace

// The lambdas capture nothing, not even this view, so the conversions depend on the view state in
// force when they are called. The click and menu handlers therefore open a ViewStateScope before
// converting.
void CView2DGeometry::SetCadMappings() {
    if (!m_cad) return;
    m_cad->SetDiagXToWndFunction([](double x) { return DiagXToWnd(static_cast<float>(x)); });
    m_cad->SetDiagYToWndFunction([](double y) { return DiagYToWnd(static_cast<float>(y)); });
    m_cad->SetWndXToDiagFunction([](double x) { return WndXToDiag(static_cast<int>(x)); });
    m_cad->SetWndYToDiagFunction([](double y) { return WndYToDiag(static_cast<int>(y)); });
}

void CView2DGeometry::DrawAutoPlotLayer(QPainter& p) {
    C2DAutoPlot* plot = AutoPlot();
    if (!plot) return;
    SetCadMappings();
    DrawAutoPlot(p, *plot, m_autoPlotDlg);
}

// Null means that the mode is off, so callers test this instead of the stage, which keeps its last
// value after the end.
C2DAutoPlot* CView2DGeometry::AutoPlot() const { return m_autoPlotDlg ? m_autoPlotDlg->Plot() : nullptr; }

// Returns true if the mode is running afterwards, including when it already was and the dialog is
// merely brought forward. A missing or empty drawing, or a failed dialog creation, gives a message
// and false.
bool CView2DGeometry::StartAutoPlot() {
    ViewStateScope scope(m_state);
    if (m_autoPlotDlg) {
        m_autoPlotDlg->raise();
        m_autoPlotDlg->activateWindow();
        return true;
    }
    if (!m_cad || m_cad->GetNumLayers() == 0) {
        Refuse(18);
        return false;
    }
    // Ordinary editing is started only if nothing is being edited and the host is not on kind 1 or
    // 2, which get their polygon in the next block.
    if (m_editState == 0 && !(m_host && (m_host->EditKind() == 1 || m_host->EditKind() == 2))) StartEditing();
    if (!m_edit && m_host && (m_host->EditKind() == 1 || m_host->EditKind() == 2)) {
        // The wizard's footprint or zone: the traced outline goes into a
        // polygon of its own, which the editor takes on OK.
        // Kind 1 starts from the stored footprint (saved to ShellWiz on OK).
        m_base = std::make_unique<CKvPolygon>(this);
        // Only kind 1 tries Load, because the test short-circuits for kind 2. A polygon whose Load
        // failed is replaced by a fresh one, so nothing it may have half read is kept.
        if (m_host->EditKind() != 1 || !m_base->Load(0, false, true)) {
            m_base = std::make_unique<CKvPolygon>(this);
            m_base->m_bWizard = m_host->EditKind() == 1 ? 1 : 0;
        }
        m_base->SetEditing(true);
        // m_edit only points at the polygon that m_base owns, so replacing m_base must go with
        // resetting m_edit.
        m_edit = m_base.get();
        m_editState = 2;
    }
    SetCadMappings();
    const bool zoning = m_host && m_host->EditKind() == 2;
    QWidget* parent = m_host ? static_cast<QWidget*>(m_host) : this;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stage 0 matches no case in the click handler, so clicks do nothing until the dialog is
    // ready.
    m_autoPlotStage = 0;
    m_autoPlotDlg = new CDlgAutoPlot(parent, this, zoning);
    const bool made = m_autoPlotDlg->Create(m_cad);
    // The cursor is restored before the result is tested, so the failure message does not appear
    // under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!made) {
        delete m_autoPlotDlg;
        // Clearing the pointer turns the mode off again; otherwise the next start would raise a
        // deleted dialog.
        m_autoPlotDlg = nullptr;
        Refuse(19);
        return false;
    }
    // The flag is set before show() because Qt hides a visible widget when its window flags
    // change.
    m_autoPlotDlg->setWindowFlag(Qt::Tool, true);
    // Below the editor's toolbar, at its left edge.
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (m_host && m_host->MainToolBar()) {
        QToolBar* bar = m_host->MainToolBar();
        at = bar->mapToGlobal(QPoint(0, bar->height() + 2));
    }
    m_autoPlotDlg->move(at);
    m_autoPlotDlg->show();
    m_autoPlotDlg->setEnabled(true);
    m_autoPlotStage = 1;
    // The editor's mode buttons: select on, Autoplot Mode pressed and
    // disabled, the drawing's buttons off until the plot ends.
    if (m_mouseMode != 1) SetMouseMode(1);
    if (m_host) {
        // The action is looked up by object name, so renaming it would silently skip this step
        // here and in EndAutoPlot.
        if (QAction* mode = m_host->findChild<QAction*>(QStringLiteral("33087"))) {
            mode->setChecked(true);
            mode->setEnabled(false);
        }
    }
    UpdateCommandStates();
    viewport()->update();
    return true;
}

void CView2DGeometry::EndAutoPlot() {
    if (!m_autoPlotDlg) return;
    CDlgAutoPlot* d = m_autoPlotDlg;
    // The member is cleared first, so the command update and the repaint below already see the
    // mode as off. deleteLater then puts the destruction off to the event loop, which keeps the
    // dialog valid if one of its own handlers led here.
    m_autoPlotDlg = nullptr;
    d->deleteLater();
    if (m_host)
        if (QAction* mode = m_host->findChild<QAction*>(QStringLiteral("33087"))) {
            mode->setChecked(false);
            mode->setEnabled(true);
        }
    UpdateCommandStates();
    viewport()->update();
}

// Converts a window position to drawing coordinates and gives the search radius with it. On false
// the outputs are untouched; a true result also means that AutoPlot() is not null, which the
// callers rely on when they use the plot.
bool CView2DGeometry::AutoPlotPoint(QPoint at, double& x, double& y, double& radius) {
    if (!AutoPlot() || !m_cad) return false;
    SetCadMappings();
    x = m_cad->WndXToAcad(at.x());
    y = m_cad->WndYToAcad(at.y());
    radius = AutoPlotClickRadius();
    return true;
}

double CView2DGeometry::AutoPlotClickRadius() const {
    // 20 pixels: plan units through the view's scale, then drawing units.
    const double scale = m_state.scale > 0 ? m_state.scale : 1.0;
    const double drawingPerPlan = m_cad && m_cad->GetScaleFactor() > 0 ? m_cad->GetScaleFactor() : 1.0;
    // At a scale of 2 and a factor of 12, 20 pixels are 10 plan units and 120 drawing units. A
    // scale or factor that is not positive counts as 1, which also avoids dividing by zero.
    return 20.0 / scale * drawingPerPlan;
}

void CView2DGeometry::AutoPlotClick(QPoint at) {
    ViewStateScope scope(m_state);
    C2DAutoPlot* plot = AutoPlot();
    double x = 0, y = 0, radius = 0;
    if (!AutoPlotPoint(at, x, y, radius)) return;
    switch (m_autoPlotStage) {
    case 1:
        // A miss leaves the stage at 1, so the user can simply click again.
        if (plot->FindStartCandidates(x, y, radius) >= 1) {
            plot->FlashStartCandidates(true);
            m_autoPlotStage = 2;
            m_autoPlotDlg->SetMessage(3);
        } else {
            Refuse(12);
        }
        break;
    case 2: {
        // The nearest free segment must itself be a candidate. If another segment lies closer to
        // the click, the choice is refused even with a candidate within the radius.
        const int s = plot->FindNearestSegmentByFlags(x, y, radius, false, false);
        std::size_t i = 0;
        while (i < plot->m_startCandidates.size() && plot->m_startCandidates[i] != s) ++i;
        if (s < 0 || i == plot->m_startCandidates.size()) {
            Refuse(13);
            break;
        }
        plot->FlashStartCandidates(false);
        plot->SaveState();
        // The index found in the candidate list also selects the matching entry in
        // m_startCandidateFlags, so the two lists must stay parallel.
        plot->StartFromSegment(s, plot->m_startCandidateFlags[i]);
        m_autoPlotStage = 3;
        const bool all[10] = {true, true, true, true, true, true, true, false, false, false};
        m_autoPlotDlg->EnableControls(all);
        m_autoPlotDlg->SetOKMode(2);
        m_autoPlotDlg->SetMessage(8);
        break;
    }
    case 3: {
        int entry = 0;
        const int s = plot->FindNearestFreeSegmentToPoint(x, y, radius, entry);
        if (s < 0) {
            Refuse(14);
            break;
        }
        const SegmentDataStruct& g = plot->m_segments[static_cast<std::size_t>(s)];
        // A nonzero entry makes the segment's start the new end of the trace, zero its end. The
        // point is copied, so it stays valid whatever the following calls do to the segment list.
        const AutoPoint p = entry ? g.start : g.end;
        plot->SaveState();
        plot->AddManualSegment(p.x, p.y);
        // The outline counts as closed when both coordinates are within 0.005 of the start: from
        // (100, 50), the point (100.004, 49.997) closes it and (100.006, 50) does not. The stage
        // stays 3 either way; only the buttons and the message change.
        if (std::fabs(p.x - plot->m_start.x) < 0.005 && std::fabs(p.y - plot->m_start.y) < 0.005) {
            const bool f[10] = {false, true, true, false, true, true, true, false, false, false};
            m_autoPlotDlg->EnableControls(f);
            m_autoPlotDlg->SetMessage(m_autoPlotDlg->Zoning() ? 21 : 2);
        } else {
            plot->FlashNextCandidate(p.x, p.y, plot->m_currentSegment);
        }
        break;
    }
    // The colinear vertices are already selected here, and a click takes one out of the selection
    // so that the later deletion spares it.
    case 99: {
        const int k = plot->FindNearestPlotted(x, y, radius);
        if (k < 0) Refuse(15);
        else plot->UnselectPlotted(k);
        break;
    }
    default: break;
    }
    viewport()->update();
}

// Adds every item disabled and then enables those that fit the plot, the stage and what lies under
// the pointer. The ids stored as action data are the ones AutoPlotMenuCommand switches on.
void CView2DGeometry::BuildAutoPlotMenu(QMenu& menu, QPoint at) const {
    const C2DAutoPlot* plot = AutoPlot();
    auto item = [&menu](int id, int ui) {
        const char* t = util::GetUIString(49, ui);
        QAction* a = menu.addAction(QString::fromUtf8(t ? t : ""));
        a->setData(id);
        a->setEnabled(false);
        return a;
    };
    const bool colinear = m_autoPlotStage == 99;
    QAction* removeLast = item(12, 82);
    QAction* stepBack = item(13, 83);
    QAction* remove = item(14, 84);
    // Item 15 serves both steps of the colinear clean-up: its text changes at stage 99, where
    // choosing it again carries out the deletion.
    item(15, colinear ? 88 : 85)->setEnabled(plot != nullptr);
    QAction* ignore = item(17, 87);
    ignore->setCheckable(true);
    QAction* restore = item(16, 86);
    QAction* dead = item(18, 80);
    dead->setCheckable(true);
    dead->setChecked(plot && plot->m_markDeadEnd);
    dead->setEnabled(plot != nullptr);
    double x = 0, y = 0, radius = 0;
    // The cast is needed because State() and AutoPlotPoint() are called on a non-const view; the
    // latter renews the drawing's coordinate mappings.
    CView2DGeometry* self = const_cast<CView2DGeometry*>(this);
    ViewStateScope scope(self->State());
    // At stage 99 the function stops here, leaving only items 15 and 18 enabled.
    if (!plot || colinear || !self->AutoPlotPoint(at, x, y, radius)) return;
    removeLast->setEnabled(!plot->m_plotted.empty());
    // What lies under the pointer decides the rest.
    if (plot->FindNearestPlotted(x, y, radius) >= 0) {
        stepBack->setEnabled(true);
        remove->setEnabled(true);
        return;
    }
    int s = plot->FindNearestSegmentByFlags(x, y, radius, true, false);
    // A radius of 1e300 is in effect no limit, so a dead-end segment far from the pointer also
    // enables the restore item. Case 16 of the command repeats the same two searches and must stay
    // in step.
    if (s < 0) s = plot->FindNearestSegmentByFlags(x, y, 1e300, true, false);
    if (s >= 0) {
        restore->setEnabled(true);
        return;
    }
    if (plot->FindNearestSegmentByFlags(x, y, radius, false, false) >= 0) {
        ignore->setEnabled(true);
    } else if (plot->FindNearestSegmentByFlags(x, y, radius, false, true) >= 0) {
        ignore->setEnabled(true);
        // The check mark shows that the segment is already ignored, so choosing the item clears
        // the mark.
        ignore->setChecked(true);
    }
}

// Only the item id and the position arrive, so the target is searched for again. The position must
// be the one the menu was built for, or another segment may be hit.
void CView2DGeometry::AutoPlotMenuCommand(int item, QPoint at) {
    ViewStateScope scope(m_state);
    C2DAutoPlot* plot = AutoPlot();
    double x = 0, y = 0, radius = 0;
    if (!AutoPlotPoint(at, x, y, radius)) return;
    // After a removal the trace goes on from the last record's segment.
    auto flashNext = [plot] {
        // With no records left there is no end point to go on from, so m_current is left as it is.
        if (plot->m_plotted.empty()) return;
        const PlottedSegmentsDataStruct& r = plot->m_plotted.back();
        plot->m_current = r.end;
        plot->FlashNextCandidate(r.end.x, r.end.y, r.segment);
    };
    switch (item) {
    case 12:
        if (plot->m_plotted.empty()) break;
        plot->SaveState();
        plot->RemovePlotted(static_cast<int>(plot->m_plotted.size()) - 1, plot->m_markDeadEnd);
        flashNext();
        break;
    case 13:
    case 14: {
        const int k = plot->FindNearestPlotted(x, y, radius);
        if (k < 0) {
            Refuse(15);
            break;
        }
        // The state is saved only after the search has succeeded, so a refused command leaves no
        // saved step behind.
        plot->SaveState();
        // Both commands act on the record nearest the pointer; only the removal takes the dead-end
        // setting into account.
        if (item == 13) plot->StepBackTo(k);
        else plot->RemovePlotted(k, plot->m_markDeadEnd);
        flashNext();
        break;
    }
    case 15:
        if (m_autoPlotStage == 99) {
            // The selected colinear vertices go; tracing goes on.
            plot->SaveState();
            plot->DeleteSelectedVertices();
            plot->ClearPlottedSelection();
            m_autoPlotStage = 3;
            // The buttons of a closed outline, or of tracing.
            const bool closed = !plot->m_plotted.empty() &&
                                std::fabs(plot->m_plotted.back().end.x - plot->m_plotted.front().start.x) < 0.005 &&
                                std::fabs(plot->m_plotted.back().end.y - plot->m_plotted.front().start.y) < 0.005;
            // The first and fourth buttons are available only while the outline is open. The
            // closed state is worked out anew from the first start and the last end, since the
            // deletion has just changed the records.
            const bool f[10] = {!closed, true, true, !closed, true, true, true, false, false, false};
            m_autoPlotDlg->EnableControls(f);
            m_autoPlotDlg->SetMessage(closed ? (m_host && m_host->EditKind() == 2 ? 21 : 2) : 1);
            break;
        }
        // Old selections are cleared first, so that afterwards only colinear vertices are selected
        // and the deletion takes nothing else.
        plot->ClearPlottedSelection();
        plot->SelectColinearVertices();
        {
            bool any = false;
            for (const PlottedSegmentsDataStruct& r : plot->m_plotted) any = any || r.selected;
            // With nothing selected the stage is left alone, so the user does not enter a choice
            // that has no vertices.
            if (!any) {
                Refuse(23);
                break;
            }
        }
        // Clicks keep vertices (unselect them) until the second choice; the
        // stepping buttons wait.
        m_autoPlotStage = 99;
        {
            const bool f[10] = {false, false, false, false, true, true, true, false, false, false};
            m_autoPlotDlg->EnableControls(f);
        }
        m_autoPlotDlg->SetMessage(16);
        break;
    case 16: {
        int s = plot->FindNearestSegmentByFlags(x, y, radius, true, false);
        if (s < 0) s = plot->FindNearestSegmentByFlags(x, y, 1e300, true, false);
        if (s < 0) {
            Refuse(14);
            break;
        }
        plot->SaveState();
        plot->m_segments[static_cast<std::size_t>(s)].deadEnd = 0;
        break;
    }
    case 17: {
        // A free, unmarked segment is marked ignored; an ignored one is
        // cleared.
        int s = plot->FindNearestSegmentByFlags(x, y, radius, false, false);
        // The first search finds free segments and gives mark 1; only if it misses does the second
        // look for ignored ones, with mark 0. One command thus toggles the segment.
        const int mark = s >= 0 ? 1 : 0;
        if (s < 0) s = plot->FindNearestSegmentByFlags(x, y, radius, false, true);
        if (s < 0) {
            Refuse(14);
            break;
        }
        plot->SaveState();
        plot->m_segments[static_cast<std::size_t>(s)].ignored = mark;
        break;
    }
    case 18:
        // The setting is kept where it is read back at the next start.
        plot->SaveState();
        plot->m_markDeadEnd = plot->m_markDeadEnd ? 0 : 1;
        WriteMarkDeadEndSetting(plot->m_markDeadEnd);
        break;
    default: break;
    }
    viewport()->update();
}

// Removes vertices from the end, selecting the last one each time. The number of passes is fixed
// beforehand, so the loop ends even if a deletion does not lower the count.
void CView2DGeometry::ClearEditPolygon() {
    if (!m_edit) return;
    for (int n = m_edit->m_nNumVertices; n > 0; --n) {
        m_edit->m_nSelectedVertex = m_edit->m_nNumVertices - 1;
        m_edit->DeleteSelectedVertex();
    }
}

// Appends by selecting the last vertex and inserting in insert mode; on an empty polygon the
// selection is -1. The pending vertex must be set before InsertVertex and is cleared afterwards so
// that it does not linger. Coordinates are narrowed to float here.
void CView2DGeometry::AddEditVertex(double x, double y) {
    if (!m_edit) return;
    m_edit->m_nSelectedVertex = m_edit->m_nNumVertices - 1;
    m_edit->m_bInsertMode = 1;
    m_edit->SetPendingVertex(static_cast<float>(x), static_cast<float>(y), 0, 0);
    m_edit->InsertVertex();
    m_edit->ClearPendingVertex();
}

// Zones belong to the host, so without one the request does nothing, as in DeleteActiveZone.
void CView2DGeometry::CreateNewZone() {
    if (m_host) m_host->CreateNewZone();
}

void CView2DGeometry::DeleteActiveZone() {
    if (m_host) m_host->DeleteActiveZone();
}

// An empty string means that the view has no document.
std::string CView2DGeometry::AutoPlotProjectPath() const { return m_document ? m_document->PathName() : std::string(); }

}  // namespace view2d
