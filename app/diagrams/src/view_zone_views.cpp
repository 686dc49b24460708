// The zone bars' views: the active zone's features (diagram window key 2
// with its icon buttons) and the zones' location on the floors.
#include "diagrams/view_zone_views.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "geometry/geo_data.h"
#include "keyloom/keyloom.h"
#include "screens/icon_button.h"
#include "shell/main_frame.h"
#include "util/active_object.h"
#include "util/zq_messages.h"

namespace diagrams {

namespace {

constexpr int kSystemCommand = 48;
constexpr int kZoneCommand = 55;
// Used both for building the buttons and for painting the window, so that the two belong to the
// same diagram.
constexpr int kFeaturesKey = 2;

// Looks the keyword up by name within ZONE; -1 means it was not found, and callers must test for
// that before using it as an index.
int ZoneKeyword(const char* keyword) {
    VetraInfo info{};
    info.commandName = "ZONE";
    info.keywordName = keyword;
    return GetVetraInfo(&info, 1) ? info.keywordIndex : -1;
}

// The zones the shown system serves (its child references that are zones).
std::vector<int> SystemZoneRefs() {
    std::vector<int> zones;
    // The count comes first because the second call writes into an array that must already have
    // that size.
    const int n = VetraGetNumChildrenAndOrAssignments(kSystemCommand, -1, 0, 1, 0, 0, 1);
    if (n <= 0) return zones;
    std::vector<int> refs(static_cast<size_t>(n), 0);
    VetraGetChildRefs(kSystemCommand, n, refs.data(), -1, 0, 1);
    // The system may have children of other kinds, so references of 0 or less and those that are
    // not zones are left out.
    for (const int ref : refs)
        if (ref > 0 && VetraExpGetCommandFromReference(ref) == kZoneCommand) zones.push_back(ref);
    return zones;
}

// The view's viewport painted (its paint event, then its children) into an
// image of its size: one paint.
QImage RenderWidget(QAbstractScrollArea* area) {
    QImage image(area->viewport()->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before the widget paints over it.
    image.fill(Qt::white);
    area->viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}  // namespace

// The two arrays are parallel: the same index in both makes one pair. Adding (55, 3) twice keeps
// one pair, while (55, 4) is a new one, so both arrays must always grow together.
void AddWatchedComKey(platform::CLongArray& commands, platform::CLongArray& keywords, int command, int keyword) {
    for (int i = 0; i < commands.GetSize() && i < keywords.GetSize(); ++i)
        if (commands[i] == command && keywords[i] == keyword) return;
    commands.Add(command);
    keywords.Add(keyword);
}

// Goes from the zone to its SPACE keyword, from there to the symbol stored in it, and from the
// symbol to the space's reference. A step that fails gives 0, so callers can treat 0 as "no
// space".
int GetZoneSpace(int zoneReference) {
    const int keyword = ZoneKeyword("SPACE");
    cindrel::Model* model = cindrel::CurrentModel();
    if (zoneReference <= 0 || keyword < 0 || !model) return 0;
    // The reference may belong to another kind of object, for which the ZONE keyword index would
    // mean something else.
    if (VetraExpGetCommandFromReference(zoneReference) != kZoneCommand) return 0;
    // The keyword holds the space's name symbol.
    const cindrel::Value v = model->Get(zoneReference, keyword, 0);
    if (v.status <= 0 || v.word <= 0) return 0;
    const int spaceCommand = model->CommandIndex("SPACE");
    if (spaceCommand <= 0) return 0;
    const int space = VetraExpGetRefFromComAndSym(spaceCommand, v.word);
    return space > 0 ? space : 0;
}

// ---- the zone features ----------------------------------------------------------

CViewZoneFeatures::CViewZoneFeatures(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("CViewZoneFeatures");
    setFrameShape(QFrame::NoFrame);
    viewport()->setProperty("watchedComKeys", QVariantList());
}

CViewZoneFeatures::~CViewZoneFeatures() { Destroy(); }

// Returns the view to its unbuilt state. The buttons are deleted before the list holding them is
// reset, and the watched pairs go too, since Rebuild collects them again.
void CViewZoneFeatures::Destroy() {
    for (screens::CZqCtrlIconBtn* b : m_controls.buttons) delete b;
    m_controls = DiagramControls();
    m_watchCommands.RemoveAll();
    m_watchKeywords.RemoveAll();
    m_built = false;
}

void CViewZoneFeatures::Rebuild() {
    Destroy();
    // Remembered so that PaintAll can tell when another zone has become active.
    m_shownZone = GetActiveVetraReference(kZoneCommand);
    if (m_shownZone > 0)
        BuildDiagramControls(viewport(), kFeaturesKey, LayoutScaleX(), LayoutScaleY(), false, m_controls,
                             m_watchCommands, m_watchKeywords);
    // Set even when there is no active zone; otherwise PaintAll would rebuild on every paint while
    // none is chosen.
    m_built = true;
    viewport()->update();
}

// Paper is white whatever the colour mode. On the screen, mode 1 is white, mode 0 is black and
// other modes follow the application's window colour.
QColor CViewZoneFeatures::Background(bool printing) const {
    const int mode = screens::CZqCtrlIconBtn::DiagramColourMode();
    if (printing || mode == 1) return Qt::white;
    if (mode == 0) return Qt::black;
    return QApplication::palette().color(QPalette::Window);
}

void CViewZoneFeatures::PaintAll(QPainter& painter, bool printing, const QSize& size) {
    painter.fillRect(QRect(QPoint(0, 0), size), Background(printing));
    // Comparing the zone here catches a change even if no message announced it. Printing skips the
    // rebuild and uses the controls as they stand, which is why Print builds them first when
    // needed.
    if (!printing && (!m_built || GetActiveVetraReference(kZoneCommand) != m_shownZone)) Rebuild();
    // Cleared before the early return, so no statics of a former zone remain listed when none is
    // active.
    m_drawnStatics.clear();
    if (m_shownZone <= 0) return;
    const screens::PrimitiveContext context =
        DiagramContext(screens::CZqCtrlIconBtn::DiagramColourMode(), printing);
    PaintDiagramWindow(painter, context, kFeaturesKey, size, printing, m_drawnStatics);
    // On the screen the buttons are child widgets that paint themselves, so only their labels are
    // added here. A printer gets no child widgets, so each button is drawn into its own rectangle.
    for (screens::CZqCtrlIconBtn* b : m_controls.buttons) {
        if (printing) b->DrawInRect(painter, b->geometry());
        else b->DrawLabels(painter, b->geometry(), false);
    }
}

void CViewZoneFeatures::paintEvent(QPaintEvent*) {
    if (shell::ViewDrawingSuspended(this)) return;
    QPainter painter(viewport());
    PaintAll(painter, false, viewport()->size());
}

QImage CViewZoneFeatures::Render() {
    return RenderWidget(this);
}

bool CViewZoneFeatures::Print() {
    if (!m_built) Rebuild();
    // The page is laid out at the viewport's size, as the button rectangles are in viewport
    // coordinates.
    const QSize extent = viewport()->size();
    return PrintDiagramPage("Zone Features", extent, [&](QPainter& p) { PaintAll(p, true, extent); });
}

bool CViewZoneFeatures::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (m->type() == util::WM_ZQ_PRINT || m->type() == util::WM_ZQ_PRINT2) {
            m->setAnswer(Print() ? 1 : 0);
            return true;
        }
        // Either message can change which controls belong in the window, so they are rebuilt and
        // not merely repainted.
        if (m->type() == util::WM_ZQ_ACTIVEOBJECTCHANGED || m->type() == util::WM_ZQ_DATACHANGED) {
            Rebuild();
            m->setAnswer(1);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

// ---- the zone location ----------------------------------------------------------

LocationLayout LayOutFloors(const std::vector<QRectF>& extents, int windowHeight, int scrollBarHeight) {
    LocationLayout layout;
    double hmax = 0;
    for (const QRectF& e : extents) hmax = std::max(hmax, e.height());
    // The result then has no origins, so the caller draws no floors.
    if (extents.empty() || hmax <= 0 || windowHeight <= 0) return layout;
    // Room for the horizontal scroll bar and a small gap, taken from the height before the scale
    // is worked out.
    const double g = scrollBarHeight + 2;
    layout.scale = (0.9 * windowHeight - g) / hmax;
    // In a very low window the bar takes more than the available height. The scale must stay above
    // zero because the margin is divided by it.
    if (layout.scale <= 0) layout.scale = 1e-3;
    // The margin is 5% of the window height, converted to model units because x and y are summed
    // in those units and scaled at the end.
    layout.margin = 0.05 * windowHeight / layout.scale;
    double x = layout.margin;
    for (const QRectF& e : extents) {
        const double y = layout.margin + (hmax - e.height()) / 2;
        layout.origins.emplace_back(x * layout.scale, y * layout.scale);
        // A margin follows each floor, the last one included, so the total width ends with a right
        // border.
        x += e.width() + layout.margin;
    }
    layout.width = static_cast<int>(std::ceil(x * layout.scale));
    return layout;
}

CViewZoneLocation::CViewZoneLocation(shell::CZq2Doc* document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setObjectName("CViewZoneLocation");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scale is derived from the window height, so there is nothing to scroll vertically.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Reads the floor and space outlines again and keeps them in model coordinates. The pixel polygons
// are made from them by Layout, so a resize or a new active zone needs no second reading.
void CViewZoneLocation::Reload() {
    m_floors.clear();
    for (const auto& floor : shell::BuildFloorObjects(0)) {
        Floor f;
        bool any = false;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        auto extend = [&](const shell::Zq2DPoint& p) {
            // The first point starts the box. Growing it from (0, 0) would pull the origin into
            // floors that lie far from it.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min<double>(x0, p.x);
            x1 = std::max<double>(x1, p.x);
            y0 = std::min<double>(y0, p.y);
            y1 = std::max<double>(y1, p.y);
        };
        for (const shell::Zq2DPoint& p : floor->outline) extend(p);
        for (const auto& space : floor->children) {
            std::vector<QPointF> outline;
            for (const shell::Zq2DPoint& p : space->outline) {
                extend(p);
                outline.emplace_back(p.x, p.y);
            }
            // Fewer than three points enclose no area. The space is not drawn, though its points
            // have already counted towards the floor's extent.
            if (outline.size() < 3) continue;
            // outlines, spaces and names share one index, so the three are always filled together.
            f.outlines.push_back(std::move(outline));
            f.spaces.push_back(space->reference);
            f.names.push_back(space->name);
        }
        if (!any) continue;
        // A floor whose points lie on one line still gets a tiny extent, so the height that the
        // scale is divided by cannot be zero here.
        f.extent = QRectF(x0, y0, std::max(x1 - x0, 1e-6), std::max(y1 - y0, 1e-6));
        m_floors.push_back(std::move(f));
    }
    m_loaded = true;
    Layout();
    viewport()->update();
}

// Turns the stored floors into pixel polygons and decides their colours. It depends on the
// viewport height, the active zone and the shown system, so it runs again on each paint and
// resize.
void CViewZoneLocation::Layout() {
    std::vector<QRectF> extents;
    for (const Floor& f : m_floors) extents.push_back(f.extent);
    const int g = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const LocationLayout layout = LayOutFloors(extents, viewport()->height(), g);
    // Which zone each space belongs to, and the shown system's zones.
    std::unordered_map<int, int> zoneOfSpace;  // space, zone
    const int zones = VetraExpGetCommandNumOccurences(kZoneCommand);
    const int first = VetraExpGetFirstCommandReference(kZoneCommand);
    // Zone references are taken to run on from the first one; each is still checked to be a zone.
    // If two zones name the same space, the later one is kept.
    for (int i = 0; first > 0 && i < zones; ++i) {
        const int zone = first + i;
        if (VetraExpGetCommandFromReference(zone) != kZoneCommand) continue;
        if (const int space = GetZoneSpace(zone)) zoneOfSpace[space] = zone;
    }
    const std::vector<int> refs = SystemZoneRefs();
    const std::unordered_set<int> systemZones(refs.begin(), refs.end());
    const int activeSpace = GetZoneSpace(GetActiveVetraReference(kZoneCommand));
    m_spaces.clear();
    for (size_t k = 0; k < m_floors.size() && k < layout.origins.size(); ++k) {
        const Floor& f = m_floors[k];
        for (size_t i = 0; i < f.spaces.size(); ++i) {
            DrawnSpace d;
            d.space = f.spaces[i];
            d.name = f.names[i];
            const auto found = zoneOfSpace.find(d.space);
            if (found != zoneOfSpace.end()) d.zone = found->second;
            // Model y grows upwards and screen y downwards, so y is measured from the floor's
            // upper edge. With that edge at 10, a scale of 34 and an origin at 20, a point at y =
            // 4 lands on 20 + 6 * 34 = 224.
            for (const QPointF& p : f.outlines[i])
                d.polygon << QPoint(static_cast<int>(layout.origins[k].x() + (p.x() - f.extent.left()) * layout.scale),
                                    static_cast<int>(layout.origins[k].y() + (f.extent.bottom() - p.y()) * layout.scale));
            // The second test matters when there is no active space: activeSpace is then 0 and
            // must not match anything.
            d.red = d.space == activeSpace && activeSpace > 0;
            // Red goes before grey, so the active zone's space stands out among the other spaces
            // of its system.
            d.grey = !d.red && d.zone > 0 && systemZones.count(d.zone) > 0;
            m_spaces.push_back(std::move(d));
        }
    }
    // A layout 740 wide in a 500 pixel viewport scrolls from 0 to 240.
    horizontalScrollBar()->setRange(0, std::max(0, layout.width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

// Only mode 0 gives black here; the other modes are white.
QColor CViewZoneLocation::Background(bool printing) const {
    const int mode = screens::CZqCtrlIconBtn::DiagramColourMode();
    return printing || mode != 0 ? QColor(Qt::white) : QColor(Qt::black);
}

void CViewZoneLocation::PaintAll(QPainter& painter, bool printing, const QSize& size) {
    // Reload ends with a Layout of its own, so either branch leaves m_spaces up to date before it
    // is drawn.
    if (!m_loaded) Reload();
    else Layout();  // the active zone or the system may have changed
    painter.fillRect(QRect(QPoint(0, 0), size), Background(printing));
    const QColor line = Background(printing) == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    painter.save();
    // The scroll position applies to the screen only; a printed page starts at the left edge of
    // the first floor.
    if (!printing) painter.translate(-horizontalScrollBar()->value(), 0);
    for (const DrawnSpace& s : m_spaces) {
        // The selected space is marked by a thicker outline, which leaves its fill free to show
        // the zone's state.
        painter.setPen(QPen(line, s.space == m_selectedSpace ? 2 : 1));
        painter.setBrush(s.red ? QBrush(QColor(200, 12, 12)) : s.grey ? QBrush(QColor(128, 128, 128)) : Qt::NoBrush);
        painter.drawPolygon(s.polygon);
    }
    painter.restore();
}

void CViewZoneLocation::paintEvent(QPaintEvent*) {
    if (shell::ViewDrawingSuspended(this)) return;
    QPainter painter(viewport());
    PaintAll(painter, false, viewport()->size());
}

void CViewZoneLocation::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scale follows the window height, so the polygons must be made again. Before the first
    // load there are none, and PaintAll will do it.
    if (m_loaded) Layout();
}

QImage CViewZoneLocation::Render() {
    return RenderWidget(this);
}

bool CViewZoneLocation::Print() {
    const QSize extent = viewport()->size();
    return PrintDiagramPage("2-D Geometry", extent, [&](QPainter& p) { PaintAll(p, true, extent); });
}

// Shows the choice between overlapping spaces; a null action means the user dismissed it. It can
// be replaced through the returned reference.
std::function<QAction*(QMenu&, const QPoint&)>& CViewZoneLocation::ShowPickMenu() {
    static std::function<QAction*(QMenu&, const QPoint&)> show = [](QMenu& menu, const QPoint& at) {
        return menu.exec(at);
    };
    return show;
}

// A space without a zone is still marked as selected, but the active object stays as it was.
void CViewZoneLocation::ChooseSpace(const DrawnSpace& s) {
    m_selectedSpace = s.space;
    if (s.zone > 0) {
        // The zone becomes the active data object; the frame hears of it.
        QObject* frame = shell::GetMainFrame();
        util::SetActiveDataObject(1, kZoneCommand, s.zone, frame, 1);
    }
    viewport()->update();
}

// Selects the space under the point and returns its reference, or 0 when nothing was hit or the
// choice was dismissed; the selection then stays unchanged.
int CViewZoneLocation::Pick(const QPoint& at) {
    if (!m_loaded) Reload();
    // Polygons are stored without scrolling, so the offset is added back: a click at x = 100 with
    // the bar at 240 tests x = 340.
    const QPoint p = at + QPoint(horizontalScrollBar()->value(), 0);
    std::vector<const DrawnSpace*> hits;
    for (const DrawnSpace& s : m_spaces)
        if (s.polygon.containsPoint(p, Qt::WindingFill)) hits.push_back(&s);
    if (hits.empty()) return 0;
    const DrawnSpace* chosen = hits.front();
    // Spaces can overlap in plan, so the user is asked by name which one is meant. The action
    // stores the index into hits, which works even when two names are equal.
    if (hits.size() > 1) {
        QMenu menu(this);
        for (size_t i = 0; i < hits.size(); ++i)
            menu.addAction(QString::fromStdString(hits[i]->name))->setData(static_cast<int>(i));
        QAction* a = ShowPickMenu() ? ShowPickMenu()(menu, viewport()->mapToGlobal(at)) : nullptr;
        if (!a) return 0;
        chosen = hits[static_cast<size_t>(a->data().toInt())];
    }
    // Read out first: chosen points into m_spaces, which Layout refills, and ChooseSpace may
    // announce a new active object.
    const int space = chosen->space;
    ChooseSpace(*chosen);
    return space;
}

void CViewZoneLocation::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Pick(event->pos());
    QAbstractScrollArea::mousePressEvent(event);
}

bool CViewZoneLocation::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (m->type() == util::WM_ZQ_PRINT || m->type() == util::WM_ZQ_PRINT2) {
            m->setAnswer(Print() ? 1 : 0);
            return true;
        }
        if (m->type() == util::WM_ZQ_DATACHANGED) {
            Reload();
            m->setAnswer(1);
            return true;
        }
        // A repaint is enough, because PaintAll runs Layout and so works out the colours again.
        // Changed data needs a full Reload, as the outlines themselves may differ.
        if (m->type() == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
            viewport()->update();
            m->setAnswer(1);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

}  // namespace diagrams
