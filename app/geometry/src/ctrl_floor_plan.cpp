// The footprint facet control (see the header).
#include "geometry/ctrl_floor_plan.h"

#include "bricolar/wizard_dictionary.h"
#include "geometry/kv_polygon.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "pondwick/wizard_dialog.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace view2d {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Yields def both for a non-positive id and for a failed read, so callers cannot tell a missing
// value from a stored one.
float ReadFloat(long id, float def = 0) {
    float v = def;
    if (id <= 0 || !ZIV_SetDataFloat(id, &v, def, 0, -1)) return def;
    return v;
}

// A non-positive id leaves *v untouched, so callers must preset it or test the result.
bool ReadInt(long id, int* v) { return id > 0 && ZIV_SetDataInteger(id, v, 0, -1, -1) != 0; }

}  // namespace

CZqCtrlFloorPlan::CZqCtrlFloorPlan(QWidget* parent) : QWidget(parent) {}

bool CZqCtrlFloorPlan::CreateFromDefinition(QWidget* parent, const FloorPlanDefinition& def, const QColor& background,
                                            int largeFont) {
    setParent(parent);
    setObjectName(QString::number(def.id));
    setGeometry(util::X(def.x), util::Y(def.y), util::X(def.width), util::Y(def.height));
    setWindowTitle(def.text);
    setFocusPolicy(Qt::StrongFocus);
    m_dataId = def.dataId;
    m_label = def.label;
    m_kind = def.kind;
    // Kinds 11, 12 and 13 become levels 0, 1 and 2. Other kinds are clamped, so 5 gives 0 and 20
    // gives 2, which keeps m_level usable as an index.
    m_level = std::clamp(def.kind - 11, 0, 2);
    m_background = background;
    m_largeFont = largeFont;
    // Texts of the control itself: the shared Verdana with the large-font
    // flag, the application's dialog font without it.
    if (const QFont* shared = util::GetSharedFont(1); largeFont && shared) setFont(*shared);
    else setFont(QApplication::font());
    if (m_dataId > 0) {
        m_dataType = ZIV_GetBDDataType(m_dataId);
        m_itemHelpId = ZIV_GetItemHelpID(m_dataId);
        m_topicHelpId = ZIV_GetTopicHelpID(m_dataId);
    }
    // Other kinds succeed as well, but get neither Prev and Next nor level buttons.
    if (m_kind < 11 || m_kind > 13) return true;
    const QFont* font = util::GetSharedFont(1);
    // Prev and Next between 35 and 15 units above the bottom.
    const int F = 40, q = (def.width - 2 * F) / 3;
    const int top = util::Y(def.height - 35), h = util::Y(20);
    m_prev = new QPushButton(QStringLiteral("Prev"), this);
    m_prev->setObjectName(QStringLiteral("1184"));
    m_prev->setGeometry(util::X(q), top, util::X(F), h);
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("1185"));
    m_next->setGeometry(util::X(2 * q + F), top, util::X(F), h);
    connect(m_prev, &QPushButton::clicked, this, &CZqCtrlFloorPlan::OnPrev);
    connect(m_next, &QPushButton::clicked, this, &CZqCtrlFloorPlan::OnNext);
    // The level buttons by the number of storeys.
    bricolar::EnsureWizardDictionary(nullptr);
    const int s = StoreysFromFloors(ReadFloat(bricolar::Wiz().ShellWiz.FlrsAboveGrade, 0));
    const int N = def.width - 40;
    // Centres the row: each missing storey moves the start by N / 6, half a button. For a width of
    // 200, N is 160; two storeys start at 26 + 20 = 46 and the buttons, 53 wide, sit at 46 and 99.
    int x = (3 - s) * (N / 6) + 20;
    const char* texts[3] = {"Ground", "Mid", "Top"};
    // One storey shows Ground alone, two show Ground and Top, and Mid appears only with three.
    const bool shown[3] = {s >= 1, s == 3, s >= 2};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        if (!shown[i]) continue;
        auto* b = new QRadioButton(QString::fromLatin1(texts[i]), this);
        b->setObjectName(QString::number(1186 + i));
        group->addButton(b);
        b->setGeometry(util::X(x), util::Y(5), util::X(N / 3), util::Y(20));
        x += N / 3;
        if (i == 0) b->setChecked(true);
        // Bound to clicked, which setChecked does not emit, so checking a button from code does
        // not run OnLevel.
        connect(b, &QRadioButton::clicked, this, [this, i] { OnLevel(i); });
        m_levels[i] = b;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_prev, m_next, m_levels[0], m_levels[1], m_levels[2]})
        if (w && font) w->setFont(*font);
    return true;
}

// An index out of range gives an empty polygon instead of failing.
QPolygon CZqCtrlFloorPlan::Region(int i) const {
    return i >= 0 && i < static_cast<int>(m_regions.size()) ? m_regions[static_cast<size_t>(i)] : QPolygon();
}

// Tells the parent that the data behind m_dataId changed; without a parent nothing is sent.
void CZqCtrlFloorPlan::Notify() {
    if (parentWidget())
        util::SendZqMessage(parentWidget(), util::WM_ZQ_DATAMODIFIED, 1, static_cast<util::ZqLParam>(m_dataId));
}

// Does more than draw. While m_rebuild is set it also computes the facets' window lines from the
// zone edges, and while m_regionsBuilt is false it builds the hit regions that mousePressEvent
// tests. The early returns leave both flags as they are, so that work waits for a paint that gets
// past them.
void CZqCtrlFloorPlan::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    if (!bricolar::EnsureWizardDictionary(nullptr)) return;
    const auto& S = bricolar::Wiz().ShellWiz;
    int code = -1;
    if (!ReadInt(S.Footprint, &code) || code < 0) return;
    double X[3] = {0, 0, 0}, Y[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        X[i] = ReadFloat(S.X + i);
        Y[i] = ReadFloat(S.Y + i);
    }
    int nv = 4;
    std::vector<double> vx, vy;
    if (code == 999) {
        if (!ReadInt(S.NumFloorVertices, &nv)) nv = 4;
        // A count outside 3 to 120 leaves both vertex lists empty, though nv itself is still
        // passed on.
        if (nv >= 3 && nv <= 120)
            for (int i = 0; i < nv; ++i) {
                vx.push_back(ReadFloat(S.FloorVertX + i));
                vy.push_back(ReadFloat(S.FloorVertY + i));
            }
    }
    const FootprintExtents ext = ComputeFootprintExtents(code, X, Y, nv, vx, vy);
    m_penWidth = HighlightPenWidth(ext.vertices);
    // Nothing but the background for a footprint of no extent.
    if (!ext.valid || !(ext.width > 0.001) || !(ext.depth > 0.001) || ext.width > 1e7 || ext.depth > 1e7) return;
    const int m = util::Y(10), strip = util::Y(30);
    // A strip is kept free at the top for the level buttons and another at the bottom for Prev and
    // Next.
    const int availW = width() - 2 * m, availH = height() - 2 * m - 2 * strip;
    if (availW <= 0 || availH <= 0) return;
    // One scale for both axes keeps the proportions. A footprint 60 wide and 20 deep in 300 by 200
    // pixels gets min(10, 5) = 5 and fills 300 by 100; the spare 100 is split evenly above and
    // below.
    const double scale = std::min(availH / ext.depth, availW / ext.width);
    const int left = m + static_cast<int>((availW - ext.width * scale) / 2);
    const int bottom = height() - m - strip - static_cast<int>((availH - ext.depth * scale) / 2);
    auto wx = [&](double x) { return PixelOf((x - ext.minX) * scale) + left; };
    // Data y grows upwards and pixel y downwards, so the offset is subtracted from the bottom
    // edge.
    auto wy = [&](double y) { return bottom - PixelOf((y - ext.minY) * scale); };
    const QColor text = util::GetSystemColor(util::SystemColor::ButtonText);
    const QColor window = util::GetSystemColor(util::SystemColor::Window);
    // Zones; while rebuilding, the facets' window lines from the zone edges.
    int zones = 0;
    if (ReadInt(S.NumZones, &zones) && zones >= 1) {
        // A stored count or index past the arrays reads no further than they go.
        zones = std::min(zones, ZIV_GetNumElements(S.FirstVertIdx) - 1);
        const int vertices = std::min(ZIV_GetNumElements(S.ZoneVertX), ZIV_GetNumElements(S.ZoneVertY));
        int s = 0;
        for (int z = 0; z < zones; ++z) {
            int e = 0;
            // The end index is one past the zone's last vertex, and the next zone starts there.
            // Ends of 4 and 8 give vertices 0 to 3 and 4 to 7.
            if (!ReadInt(S.FirstVertIdx + z + 1, &e) || e < 1) continue;
            e = std::min(e, vertices);
            QPolygon poly;
            std::vector<std::pair<float, float>> pts;
            for (int k = s; k < e; ++k) {
                const float x = ReadFloat(S.ZoneVertX + k), y = ReadFloat(S.ZoneVertY + k);
                pts.emplace_back(x, y);
                poly << QPoint(wx(x), wy(y));
            }
            if (m_rebuild && pts.size() >= 2)
                for (size_t k = 1; k <= pts.size(); ++k) {
                    const auto& a = pts[k - 1];
                    const auto& b = pts[k % pts.size()];
                    // The facet is looked up by the edge's end vertex in unscaled data
                    // coordinates, which is why pts keeps the values as read. An edge without a
                    // matching facet is passed over.
                    if (stExteriorFacet* f = FindFacetByEndPoint(m_level, z, b.first, b.second)) {
                        f->wndStartX = wx(a.first);
                        f->wndStartY = wy(a.second);
                        f->wndEndX = wx(b.first);
                        f->wndEndY = wy(b.second);
                        // Length stays in data units, while the four values above are pixels.
                        f->length = static_cast<float>(std::hypot(b.first - a.first, b.second - a.second));
                    }
                }
            p.setPen(QPen(text, 1));
            p.setBrush(window);
            p.drawPolygon(poly);
            s = e;
        }
    }
    // Facet lines and their hit regions.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(text, 2));
    const FacetLevel& level = m_facets[m_level];
    // Sized before the loop because it writes by index. Until a rebuild is asked for, later paints
    // only draw the lines and keep these regions.
    if (!m_regionsBuilt) {
        m_regions.assign(level.size(), QPolygon());
        m_regionFacets.assign(level.size(), 0);
    }
    // Distance from a line's end to a region corner, taken at 45 degrees to the line. With a pen
    // width of 3 the corners lie 3.5 pixels beyond the end and 3.5 to each side, before truncation
    // to whole pixels.
    const double r = std::sqrt(2.0) * (m_penWidth + 0.5);
    for (size_t i = 0; i < level.size(); ++i) {
        const stExteriorFacet& f = *level[i];
        p.drawLine(f.wndStartX, f.wndStartY, f.wndEndX, f.wndEndY);
        if (m_regionsBuilt) continue;
        const double a = ClockwiseSegmentAngle(f.wndStartX, f.wndStartY, f.wndEndX, f.wndEndY);
        auto corner = [&](int x, int y, double angle) {
            // The sine is negated because the angle is counted with y upwards and pixels run
            // downwards.
            return QPoint(x + static_cast<int>(r * std::cos(angle)), y + static_cast<int>(-r * std::sin(angle)));
        };
        QPolygon region;
        region << corner(f.wndStartX, f.wndStartY, a + 3 * kPi / 4) << corner(f.wndEndX, f.wndEndY, a + kPi / 4)
               << corner(f.wndEndX, f.wndEndY, a - kPi / 4) << corner(f.wndStartX, f.wndStartY, a - 3 * kPi / 4);
        m_regions[i] = region;
        m_regionFacets[i] = static_cast<int>(i);
    }
    m_regionsBuilt = true;
    // Interior segments.
    int segs = 0;
    if (ReadInt(S.NumInteriorSegs, &segs) && segs > 0) {
        p.setPen(QPen(text, 1));
        // Each segment takes two consecutive elements, 2k and 2k + 1, so the array holds half as
        // many segments as elements.
        const int maxSegs = S.IntSegX > 0 ? ZIV_GetNumElements(S.IntSegX) / 2 : 0;
        for (int k = 0; k < std::min(segs, maxSegs); ++k) {
            float x0, y0, x1, y1;
            // Read directly instead of through ReadFloat, so a failed read drops the segment
            // rather than drawing it to coordinate 0.
            if (!ZIV_SetDataFloat(S.IntSegX + 2 * k, &x0, 0, 0, -1) || !ZIV_SetDataFloat(S.IntSegY + 2 * k, &y0, 0, 0, -1) ||
                !ZIV_SetDataFloat(S.IntSegX + 2 * k + 1, &x1, 0, 0, -1) ||
                !ZIV_SetDataFloat(S.IntSegY + 2 * k + 1, &y1, 0, 0, -1))
                continue;
            p.drawLine(wx(x0), wy(y0), wx(x1), wy(y1));
        }
    }
    // The current facet in the highlight pen.
    const bool valid = m_current >= 0 && m_current < static_cast<int>(level.size());
    if (valid) {
        const stExteriorFacet& f = *level[static_cast<size_t>(m_current)];
        p.setPen(QPen(QColor(255, 0, 0), m_penWidth));
        p.drawLine(f.wndStartX, f.wndStartY, f.wndEndX, f.wndEndY);
    }
    if (m_rebuild) {
        // Cleared before Notify, so a further paint brought on by the parent's handling does not
        // notify again.
        m_rebuild = 0;
        if (valid) Notify();
    }
}

// The first region that contains the point wins, which matters at corners, where the regions of
// adjoining facets overlap. A click outside them all goes to the base class.
void CZqCtrlFloorPlan::mousePressEvent(QMouseEvent* e) {
    setFocus();
    const int n = NumFacets(m_level);
    for (size_t i = 0; i < m_regions.size(); ++i) {
        if (!m_regions[i].containsPoint(e->pos(), Qt::WindingFill)) continue;
        // A region left from another level's facets is not taken.
        if (m_regionFacets[i] < 0 || m_regionFacets[i] >= n) return;
        m_current = m_regionFacets[i];
        update();
        Notify();
        return;
    }
    QWidget::mousePressEvent(e);
}

void CZqCtrlFloorPlan::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // New window coordinates and regions for the new size.
    m_rebuild = 1;
    m_regionsBuilt = false;
}

// Returns true, after showing the message, when the current facet's openings overlap; callers must
// then leave the selection alone. With no current facet nothing is blocked.
bool CZqCtrlFloorPlan::BlockedByOverlap() {
    const stExteriorFacet* f = Facet(m_level, m_current);
    if (!f || !f->OpeningsOverlap()) return false;
    const char* text = util::GetUIString(51, 5);
    platform::MessageBox(text ? text : "", "", platform::MB_OK);
    return true;
}

void CZqCtrlFloorPlan::OnPrev() {
    if (BlockedByOverlap()) return;
    const int n = NumFacets(m_level);
    if (n <= 0) return;
    // Wraps to the last facet from the first, and also from -1 when nothing is selected: with five
    // facets, 0 and -1 both give 4.
    m_current = m_current <= 0 ? n - 1 : m_current - 1;
    update();
    Notify();
}

void CZqCtrlFloorPlan::OnNext() {
    if (BlockedByOverlap()) return;
    const int n = NumFacets(m_level);
    if (n <= 0) return;
    // Wraps from the last facet to the first; -1 moves on to 0.
    m_current = m_current >= n - 1 ? 0 : m_current + 1;
    update();
    Notify();
}

// Switches the level while keeping a separate selection for each one, so returning to a level
// brings back the facet chosen there.
void CZqCtrlFloorPlan::OnLevel(int level) {
    if (level < 0 || level > 2) return;
    if (BlockedByOverlap()) {
        // The click has already moved the mark when this slot runs, so it is put back to the level
        // still in force.
        if (m_levels[level]) m_levels[level]->setChecked(false);
        if (m_levels[m_level]) m_levels[m_level]->setChecked(true);
        return;
    }
    // Must come before m_level changes, or the selection would be stored under the new level.
    m_saved[m_level] = m_current;
    m_kind = 11 + level;
    m_level = level;
    m_current = m_saved[level];
    Rebuild();
    Notify();
}

void CZqCtrlFloorPlan::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1 && m_dataId >= 0) {
        // The record lives on this handler's stack and is passed by address, so the receiver may
        // not keep the pointer after the handler returns.
        util::ControlHelpRecord record;
        const QPoint tl = mapToGlobal(QPoint(0, 0));
        record.left = tl.x();
        record.top = tl.y();
        record.right = tl.x() + width();
        record.dbid = static_cast<int>(m_dataId);
        record.itemHelpId = m_itemHelpId;
        record.topicHelpId = m_topicHelpId;
        record.itemName = m_label.toStdString();
        if (parentWidget())
            util::SendZqMessage(parentWidget(), util::WM_ZQ_SETHELPCONTEXT, reinterpret_cast<util::ZqWParam>(&record), 0);
        return;
    }
    QWidget::keyPressEvent(e);
}

bool CZqCtrlFloorPlan::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (e->type() == util::WM_ZQ_REFRESHCTRL) {
            update();
            // update() only schedules a paint, whereas repaint() paints a visible widget at once,
            // so the answer is set after the drawing is done.
            repaint();
            m->setAnswer(1);
            return true;
        }
    }
    return QWidget::event(e);
}

// Registers two callbacks for each of kinds 11 to 13: one creates the control from the screen's
// description, the other refreshes an existing one.
void RegisterFloorPlanControlKinds() {
    for (int kind = 11; kind <= 13; ++kind)
        BDWX_RegisterControlKind(kind, [](const BDWXControl& c, QWidget* parent) -> QWidget* {
            // The screen places its controls in units of its own font; the
            // control lays out its buttons in the program's layout units, so
            // the screen's size is given in those.
            const QFontMetrics metrics(parent->font());
            // Four horizontal units make one average character width and eight vertical units one
            // font height. A width of 100 with 6-pixel characters is 150 pixels.
            const double pxX = c.width * metrics.averageCharWidth() / 4.0;
            const double pxY = c.height * metrics.height() / 8.0;
            FloorPlanDefinition def;
            def.x = 0;
            def.y = 0;
            // Inverts util::X by measuring what 1000 units come to. If they give 1500 pixels, 300
            // pixels become 200 units. The lower bound of 1 prevents a division by zero.
            def.width = static_cast<int>(std::lround(pxX * 1000.0 / std::max(1, util::X(1000))));
            def.height = static_cast<int>(std::lround(pxY * 1000.0 / std::max(1, util::Y(1000))));
            def.kind = c.value;
            def.text = QString::fromStdString(c.text);
            // Without a property the id is -1, so CreateFromDefinition looks up no type or help
            // ids and keyPressEvent leaves F1 to the base class.
            def.dataId = c.property.empty() ? -1 : ZIV_GetDatabaseID(c.property.c_str());
            auto* plan = new CZqCtrlFloorPlan(parent);
            plan->CreateFromDefinition(parent, def, util::GetSystemColor(util::SystemColor::ButtonFace), 0);
            plan->BuildFacets();
            return plan;
        },
        // A change on the screen (zoning pattern, depth, ...): the facets
        // built again from the data as it now stands.
        [](QWidget* w) {
            // The cast gives null for a widget of another class, which is then left alone.
            if (auto* plan = qobject_cast<CZqCtrlFloorPlan*>(w)) plan->BuildFacets();
        });
}

}  // namespace view2d
