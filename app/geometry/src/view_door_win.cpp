// The door and window elevation view (see the header).
#include "geometry/view_door_win.h"

#include "bricolar/wizard_dictionary.h"
#include "geometry/dlg_custom_door_win.h"
#include "orlimo/orlimo.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace view2d {

namespace {
constexpr int kSaveAsCommand = 57604;
const QColor kWall(163, 153, 148);
const QColor kGlass(51, 189, 255);
const QColor kDoor(178, 124, 0);
}  // namespace

// Returns a reference to one shared function object, so assigning to it replaces the cursor mover
// for every view. It must not be left empty, because mouseMoveEvent calls it unchecked.
std::function<void(const QPoint&)>& CViewDoorWinPlacement::SetCursorPos() {
    static std::function<void(const QPoint&)> setPos = [](const QPoint& p) { QCursor::setPos(p); };
    return setPos;
}

CViewDoorWinPlacement::CViewDoorWinPlacement(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("CViewDoorWinPlacement"));
    // Without tracking, Qt sends move events only while a button is down, and the hover zone could
    // not follow the pointer.
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    auto* saveAs = new QAction(this);
    // The platform's Save As keys; where its key scheme names none (the
    // generic and offscreen schemes do not) the usual Ctrl+Shift+S.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    if (keys.isEmpty()) keys.append(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveAs->setShortcuts(keys);
    // Limits the keys to times when the focus is in this view or a child of it.
    saveAs->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(saveAs, &QAction::triggered, this, [this] { OnCommand(kSaveAsCommand); });
    addAction(saveAs);
}

// Passes the command on to the first enabled action whose object name is the id in decimal.
// Returns false for other ids and when no such action is found.
bool CViewDoorWinPlacement::OnCommand(int id) {
    if (id != kSaveAsCommand) return false;
    // The frame's own command, looked up by its id among the actions of the
    // windows that own the view's window (never the view's own window, whose
    // action would only come back here).
    const QString name = QString::number(id);
    // Climbs one owner window per step and ends at a window without a parent.
    for (QWidget* w = window()->parentWidget(); w; w = w->window()->parentWidget()) {
        QWidget* top = w->window();
        for (QAction* a : top->findChildren<QAction*>(name))
            if (a->isEnabled()) {
                a->trigger();
                return true;
            }
    }
    return false;
}

void CViewDoorWinPlacement::OnInitialUpdate() {
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    // Must come before the ids in ShellWiz are read just below.
    bricolar::EnsureWizardDictionary(nullptr);
    const auto& S = bricolar::Wiz().ShellWiz;
    float v = 12.0f;
    // A missing id or a failed read gives 12, whatever the call left in v.
    m_floorToFloor = S.FlrToFlr > 0 && ZIV_SetDataFloat(S.FlrToFlr, &v, 12.0f, 0, -1) ? v : 12.0f;
    v = 8.5f;
    m_floorToCeiling = S.FlrToCeiling > 0 && ZIV_SetDataFloat(S.FlrToCeiling, &v, 8.5f, 0, -1) ? v : 8.5f;
    m_wallHeight = m_floorToFloor;
}

// A facet with its own height overrides the floor-to-floor height. Painting and dragging both ask
// here, so they agree on the wall's top.
float CViewDoorWinPlacement::WallHeight() const {
    return m_facet && m_facet->ownHeight ? m_facet->height : m_floorToFloor;
}

// Gives a null rectangle for an index out of range, including the -1 that means no selection.
QRect CViewDoorWinPlacement::RegionOf(int i) const {
    return i >= 0 && i < static_cast<int>(m_regions.size()) ? m_regions[static_cast<size_t>(i)] : QRect();
}

// Add this to a viewport position to get content coordinates, and subtract it to go back.
QPoint CViewDoorWinPlacement::Scroll() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CViewDoorWinPlacement::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    viewport()->update();
}

// Besides drawing, this fills m_scale, the origin, m_regions and m_selectedIndex, which the mouse
// handlers use. They therefore work with the layout of the last paint.
void CViewDoorWinPlacement::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    const int cw = viewport()->width(), ch = viewport()->height();
    if (!m_facet) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    m_regions.clear();
    const float c = WallHeight();
    m_wallHeight = c;
    // A facet without a stored length falls back to the one from its plan. mouseMoveEvent repeats
    // this choice and has to stay the same.
    const float L = m_facet->length > 0 ? m_facet->length : m_facet->PlanLength();
    const ElevationFit fit = FitElevation(m_fitMode, cw, ch, c, L);
    m_scale = fit.scale;
    m_originX = fit.originX;
    m_originY = fit.originY;
    // From here on drawing is in content coordinates, and so are the rectangles put in m_regions.
    p.translate(-Scroll());
    // The wall, its two-pixel frame and the ceiling line.
    const QRect wall(QPoint(m_originX, m_originY - PixelOf(c * m_scale)),
                     QPoint(m_originX + PixelOf(m_scale * L), m_originY));
    p.fillRect(wall, kWall);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(wall);
    // With a height of its own the wall gets no ceiling line, as that line belongs to the floor's
    // heights.
    if (!m_facet->ownHeight) {
        p.setPen(QPen(Qt::black, 1));
        const int y = m_originY - PixelOf(m_floorToCeiling * m_scale);
        p.drawLine(wall.left(), y, wall.right(), y);
    }
    // The openings in order, the selected one last (on top).
    auto fill = [](const stExteriorDoorWindow& o) {
        // Glass is tested first and wins if both indices are set. An opening with neither type
        // takes the wall's colour and shows by its outline.
        if (o.glassTypeIndex >= 0) return kGlass;
        return o.doorTypeIndex < 0 ? kWall : kDoor;
    };
    auto draw = [&](const stExteriorDoorWindow& o, bool selectedLook) {
        const QRect r = ElevationRect(m_scale, o.position, o.sill, o.width, o.height, m_originX, m_originY);
        p.fillRect(r, fill(o));
        p.setPen(selectedLook ? QPen(QColor(223, 0, 0), 3) : QPen(Qt::black, 1));
        p.drawRect(r);
        return r;
    };
    // Found anew on each paint, and left at -1 when m_selected is not among this facet's openings.
    m_selectedIndex = -1;
    for (size_t i = 0; i < m_facet->openings.size(); ++i) {
        const stExteriorDoorWindow& o = *m_facet->openings[i];
        if (&o == m_selected) {
            m_selectedIndex = static_cast<int>(i);
            // The region is stored although drawing waits until after the loop, because
            // m_regions[i] must match openings[i] for hit tests.
            m_regions.push_back(ElevationRect(m_scale, o.position, o.sill, o.width, o.height, m_originX, m_originY));
            continue;
        }
        m_regions.push_back(draw(o, false));
    }
    if (m_selectedIndex >= 0) draw(*m_selected, true);
    // Content 900 wide in a 600 wide viewport scrolls from 0 to 300. Content that fits gets the
    // range 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, fit.contentWidth - cw));
    verticalScrollBar()->setRange(0, std::max(0, fit.contentHeight - ch));
    horizontalScrollBar()->setPageStep(cw);
    verticalScrollBar()->setPageStep(ch);
}

void CViewDoorWinPlacement::UpdateCursor() {
    static const Qt::CursorShape kShapes[9] = {Qt::ArrowCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                               Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
                                               Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    // Zone 0 is the plain arrow, and the clamp keeps other values inside the table.
    viewport()->setCursor(kShapes[std::clamp(m_hoverZone, 0, 8)]);
}

void CViewDoorWinPlacement::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_facet) return;
    const QPoint at = e->pos() + Scroll();
    // Does not stop at the first hit, so where openings overlap the later one, drawn over the
    // earlier, ends up selected. The second bound covers a list that has shrunk since the last
    // paint.
    for (size_t i = 0; i < m_regions.size() && i < m_facet->openings.size(); ++i) {
        if (!m_regions[i].contains(at)) continue;
        stExteriorDoorWindow* o = m_facet->openings[i].get();
        // The dialog may refuse the change, and then the old selection stays and no drag starts.
        // Without a dialog the opening is taken directly.
        if (!m_dialog || m_dialog->SelectOpening(o)) {
            // Start of the drag in viewport coordinates, from which the first move is measured.
            m_lastX = e->pos().x();
            m_lastY = e->pos().y();
            m_selected = o;
            m_selectedIndex = static_cast<int>(i);
            m_dragging = true;
            viewport()->update();
        }
    }
    UpdateCursor();
}

void CViewDoorWinPlacement::mouseReleaseEvent(QMouseEvent* e) {
    QAbstractScrollArea::mouseReleaseEvent(e);
    m_dragging = false;
}

// Without the left button it works out the hover zone; with it, the opening is dragged. The zone
// is not recomputed while the button is down, so a drag keeps the mode it began with.
void CViewDoorWinPlacement::mouseMoveEvent(QMouseEvent* e) {
    QPoint pt = e->pos();
    if (!(e->buttons() & Qt::LeftButton)) {
        if (!m_skipHover) {
            const QRect r = RegionOf(m_selectedIndex);
            const QPoint at = pt + Scroll();
            // The region is shifted back by the scroll offset because HoverZone gets the pointer
            // in viewport coordinates.
            m_hoverZone = !r.isNull() && r.contains(at) ? HoverZone(r.translated(-Scroll()), pt.x(), pt.y()) : 0;
        }
    } else if (m_dragging && m_facet && m_selected && m_scale > 0) {
        // Turns pixels into wall units, with y reversed so that up is positive. At scale 20,
        // moving from row 300 to 280 gives dy 1.
        const float dx = (pt.x() - m_lastX) / m_scale, dy = (m_lastY - pt.y()) / m_scale;
        const float L = m_facet->length > 0 ? m_facet->length : m_facet->PlanLength();
        const DragClamp clamp = DragOpening(*m_selected, m_hoverZone, dx, dy, L, WallHeight());
        // On a clamped axis the pointer goes to the spot matching the returned distance. From x
        // 100 at scale 20, a dx of 1.5 puts it 30 pixels on, at 130.
        if (clamp.x) pt.setX(m_lastX + PixelOf(clamp.dx * m_scale));
        if (clamp.y) pt.setY(m_lastY - PixelOf(clamp.dy * m_scale));
        m_facet->customised = 1;
        if (m_dialog) m_dialog->SelectOpening(m_selected);
        // Paints at once, not later, so the regions are current before the cursor is moved.
        viewport()->repaint();
        if (clamp.x || clamp.y) SetCursorPos()(viewport()->mapToGlobal(pt));
    }
    // Cleared by each move, so a set flag suppresses one hover update at most.
    m_skipHover = 0;
    UpdateCursor();
    // Stores the corrected position, not the event's, so the next distance starts where the
    // opening really stopped.
    m_lastX = pt.x();
    m_lastY = pt.y();
}

}  // namespace view2d
