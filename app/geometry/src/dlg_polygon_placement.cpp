// Kind 3 of the polygon editor: windows and doors of the wizard's schedules
// placed on the footprint's exterior facets in plan (see the header).
#include "geometry/ctrl_floor_plan.h"
#include "geometry/dlg_polygon_view.h"
#include "geometry/view_2d_geometry.h"
#include "geometry/view_2d_state.h"
#include "geometry/wiz_facets.h"
#include "geometry/wizard_zones.h"

#include "bricolar/facets.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/main_frame.h"
#include "spread/grid_ctrl.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <cstdio>

namespace view2d {

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

const char* Ui(int group, int index) {
    const char* t = util::GetUIString(group, index);
    return t ? t : "";
}

// Reads one numeric field. ZIV_SetDataFloat, despite its name, serves here as a read that fills v.
// A missing field (id of 0 or less) or a failed read gives def, so callers get a usable number
// either way.
float ReadFloat(long id, float def) {
    float v = def;
    if (id <= 0 || !ZIV_SetDataFloat(id, &v, def, 0, -1)) return def;
    return v;
}

// Text counterpart of ReadFloat; an id of 0 or less gives an empty string, with no way for the
// caller to tell a missing field from a blank one.
std::string ReadText(long id) {
    std::string s;
    if (id > 0) ZIV_SetDataString(id, s, 1, 0, -1, -1);
    return s;
}

long Id(const char* name) { return ZIV_GetDatabaseID(name); }

// True when the text's conversions are exactly two floating-point ones
// ("%f", "%.2f", "%g", ...; "%%" aside).
bool FormatTakesTwoNumbers(const char* text) {
    // Guards the snprintf in PlaceOpening, whose format comes from a text table. Only digits and
    // dots may stand between the percent sign and f, g or e, so "%5.2f" passes while "%-5f", "%lf"
    // and "%s" are refused. "%.1f of %.1f (100%%)" counts 2 and passes.
    int n = 0;
    for (const char* c = text; *c; ++c) {
        if (*c != '%') continue;
        if (c[1] == '%') {
            ++c;
            continue;
        }
        // A lone percent sign at the end of the text lands on the terminator here, which is none
        // of the accepted letters, so the function returns before the loop could step past the
        // end.
        ++c;
        while (*c == '.' || (*c >= '0' && *c <= '9')) ++c;
        if (*c != 'f' && *c != 'g' && *c != 'e') return false;
        ++n;
    }
    return n == 2;
}

// The objects of a schedule class by name, in order.
void FillSchedule(QComboBox* list, const char* cls) {
    list->clear();
    const int type = ZIV_GetDBComponentID(cls);
    const int n = type > 0 ? ZIV_GetNumObjects(type) : 0;
    for (int i = 0; i < n; ++i) {
        int error = 0;
        // The object's schedule index travels as item data because unnamed objects are skipped: if
        // object 1 of 3 has no name, rows 0 and 1 carry indices 0 and 2. Use currentData() to
        // address the schedule and currentIndex() only for the row.
        if (const char* name = ZIV_GetObject(type, &error, i)) list->addItem(QString::fromLatin1(name), i);
    }
    if (list->count() > 0) list->setCurrentIndex(0);
}

// The facet's direction in degrees and the outward normal.
void FacetAngles(const stExteriorFacet& f, double* theta, double* phi) {
    *theta = FacetAngleDegrees(f.endX, f.endY, f.startX, f.startY);
    *phi = *theta - 90;
    // Keeps phi from going negative: a facet running along +x has theta 0, so phi is -90 and
    // becomes 270, pointing to -y. That is the right-hand side when walking from start to end,
    // which is outside for a counterclockwise outline.
    if (*phi < 0) *phi += 360;
}

}  // namespace

bool CDlgPolygonView::CreatePlacementControls(int left, int top, int right) {
    setWindowTitle(windowTitle().isEmpty() ? QStringLiteral("Custom Window/Door Placement") : windowTitle());
    setWhatsThis(QStringLiteral("100009"));
    // Kept as a hidden child: the dialog uses it for its facets and openings, not for display.
    // Placing, drawing, hit testing and deleting all go through it.
    m_store = new CZqCtrlFloorPlan(this);
    m_store->hide();
    m_store->BuildFacets();
    const QFont* font = util::GetSharedFont(1);
    m_windowList = new QComboBox(this);
    m_windowList->setObjectName(QStringLiteral("1329"));
    m_doorList = new QComboBox(this);
    m_doorList->setObjectName(QStringLiteral("1330"));
    FillSchedule(m_windowList, "WinSchItem");
    FillSchedule(m_doorList, "DoorSchItem");
    m_listCaptions[0] = new QLabel(QString::fromLatin1(Ui(50, 2)), this);
    m_listCaptions[1] = new QLabel(QString::fromLatin1(Ui(50, 3)), this);
    const char* texts[4] = {"Assign", "Assign", "Properties", "Properties"};
    // Buttons 0 and 1 assign a window and a door, 2 and 3 open the properties of the same pair;
    // PlaceControls and the connections below rely on this order.
    for (int i = 0; i < 4; ++i) {
        m_placeButtons[i] = new QPushButton(QString::fromLatin1(texts[i]), this);
        m_placeButtons[i]->setObjectName(QString::number(1325 + i));
    }
    connect(m_placeButtons[0], &QPushButton::clicked, this, &CDlgPolygonView::OnAssignWindow);
    connect(m_placeButtons[1], &QPushButton::clicked, this, &CDlgPolygonView::OnAssignDoor);
    // Properties: the wizard's schedule actions 166 (windows), 167 (doors).
    for (int i = 2; i < 4; ++i) {
        const int action = i == 2 ? 166 : 167;
        connect(m_placeButtons[i], &QPushButton::clicked, this, [this, action] {
            // The action goes to the top-level window that owns the dialog, with the dialog itself
            // as the second parameter. Without a parent window the click does nothing.
            if (QWidget* top = window()->parentWidget() ? window()->parentWidget()->window() : nullptr)
                util::SendZqMessage(top, util::WM_ZQ_BUTTONACTION, static_cast<util::ZqWParam>(action),
                                    reinterpret_cast<util::ZqLParam>(this));
        });
    }
    // Must come before the Wiz() read below, which takes a field id from that dictionary.
    bricolar::EnsureWizardDictionary(nullptr);
    const int s = StoreysFromFloors(ReadFloat(bricolar::Wiz().ShellWiz.FlrsAboveGrade, 0));
    const char* levels[3] = {"Grnd", "Mid", "Top"};
    // One storey shows Grnd, two show Grnd and Top, three show all of them. The index stays tied
    // to the level, so Top is level 2 even when Mid is absent. Entries for levels not shown stay
    // null, which PlaceControls uses to work out the storey count.
    const bool shown[3] = {s >= 1, s == 3, s >= 2};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        if (!shown[i]) continue;
        m_levelButtons[i] = new QRadioButton(QString::fromLatin1(levels[i]), this);
        group->addButton(m_levelButtons[i]);
        m_levelButtons[i]->setObjectName(QString::number(1331 + i));
        m_levelButtons[i]->setChecked(i == 0);
        connect(m_levelButtons[i], &QRadioButton::clicked, this, [this, i] { SetLevel(i); });
    }
    if (font)
        for (QWidget* w : std::initializer_list<QWidget*>{m_windowList, m_doorList, m_listCaptions[0], m_listCaptions[1],
                                                          m_placeButtons[0], m_placeButtons[1], m_placeButtons[2],
                                                          m_placeButtons[3], m_levelButtons[0], m_levelButtons[1],
                                                          m_levelButtons[2]})
            if (w) w->setFont(*font);
    // Matches the Grnd button checked above; setChecked does not emit clicked, so SetLevel has not
    // run at this point.
    m_level = 0;
    (void)left;
    (void)top;
    (void)right;
    return true;
}

void CDlgPolygonView::PlaceControls() {
    // The placement controls exist only after CreatePlacementControls, so a layout pass without
    // them has nothing to do here.
    if (!m_windowList) return;
    // The panel from x 8 to the view's left edge, above the grid's top b.
    const int a = 8, c = util::X(221), mid = (a + c) / 2, b = m_grid->geometry().top();
    using util::Y;
    // Recovers the storey count from the buttons that exist: a Mid button means three, a Top
    // button without Mid means two.
    const int s = (m_levelButtons[1] ? 3 : m_levelButtons[2] ? 2 : m_levelButtons[0] ? 1 : 0);
    // Centres the row of buttons, each a third of the panel wide, then shifts it right by 20. For
    // a panel 180 wide with two storeys, the side margin is 30, so the first button starts at a +
    // 50 and the second at a + 110.
    int x = a + (3 - s) * ((c - a) / 6) + 20;
    for (QRadioButton* r : m_levelButtons) {
        if (!r) continue;
        // The storey levels in a row above the lists.
        r->setGeometry(x, b - Y(185), (c - a) / 3, Y(20));
        x += (c - a) / 3;
    }
    // Each list under its caption, its two buttons under it.
    m_listCaptions[0]->setGeometry(a, b - Y(160), c - a, Y(16));
    m_windowList->setGeometry(a, b - Y(143), c - a, Y(22));
    m_placeButtons[2]->setGeometry(a, b - Y(118), mid - a, Y(23));
    m_placeButtons[0]->setGeometry(mid, b - Y(118), c - mid, Y(23));
    m_listCaptions[1]->setGeometry(a, b - Y(88), c - a, Y(16));
    m_doorList->setGeometry(a, b - Y(71), c - a, Y(22));
    m_placeButtons[3]->setGeometry(a, b - Y(46), mid - a, Y(23));
    m_placeButtons[1]->setGeometry(mid, b - Y(46), c - mid, Y(23));
}

// Switches the storey that drawing, hit testing, placing and deleting work on; values outside 0 to
// 2 are ignored.
void CDlgPolygonView::SetLevel(int level) {
    if (level < 0 || level > 2) return;
    m_level = level;
    // Runs after m_level changes, so it clears the level being entered. A selection left on the
    // previous level is dropped when that level is entered again.
    ClearOpeningSelection();
    m_view->viewport()->repaint();
}

std::vector<QPointF> CDlgPolygonView::FootprintOutline() const { return WizardFootprintOutline(); }

// Index of the current level's facet closest to the plan point, or -1 when none lies within
// radius.
int CDlgPolygonView::FindNearestFacet(float x, float y, float radius) const {
    if (!m_store) return -1;
    int best = -1;
    // The small margin lets a facet at exactly the radius count despite the strict comparison
    // below. On a tie, as at a shared corner, the lower index wins.
    double bestD = radius + 0.000001;
    for (int i = 0; i < m_store->NumFacets(m_level); ++i) {
        const stExteriorFacet& f = *m_store->Facet(m_level, i);
        const double d = PointToSegmentDistance(x, y, f.startX, f.startY, f.endX, f.endY);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// Puts the opening described by m_tool on facet k of the current level, near the plan point (px,
// py), and writes the facets to the wizard data. Returns true only when that write succeeded; a
// missing facet, an opening that is too wide, lack of height or an overlap gives false.
bool CDlgPolygonView::PlaceOpening(int k, float px, float py) {
    // Undoes the disabling done by StartPlacing. It stands before the early returns so that zoom
    // and pan come back even when the placement is refused.
    m_view->Action(kZoomMode)->setEnabled(true);
    m_view->Action(kPanMode)->setEnabled(true);
    // Ends the preview, so the repaints below no longer draw the pending opening.
    m_pendingFacet = -1;
    stExteriorFacet* f = m_store ? m_store->Facet(m_level, k) : nullptr;
    if (!f) {
        m_view->viewport()->repaint();
        return false;
    }
    const float L = f->PlanLength();
    if (m_tool.width > L) {
        // The table's text formats the two lengths only when it asks for
        // exactly two numbers; any other conversion would read past them.
        const char* format = Ui(51, 7);
        if (!FormatTakesTwoNumbers(format)) format = "The opening is %.2f ft wide; the facet is %.2f ft long.";
        char text[512];
        std::snprintf(text, sizeof text, format, static_cast<double>(m_tool.width), static_cast<double>(L));
        platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        m_view->viewport()->repaint();
        return false;
    }
    // The span kept on the facet.
    const float d = static_cast<float>(std::hypot(px - f->startX, py - f->startY));
    const float start = PlacementStart(d, m_tool.width, L), end = start + m_tool.width;
    // A door starts at floor level; a window starts at its schedule sill height.
    float bottom = m_tool.door ? 0 : m_tool.sill;
    for (const auto& o : f->openings) {
        // Openings that merely touch count as sharing the span: with one at 10 to 15, a new one at
        // 15 to 20 is also stacked above it.
        if (!(start <= o->position + o->width && o->position <= end)) continue;
        const float top = o->sill + o->height + o->frameWidth;
        // Since bottom only rises, it ends at the highest top among the openings sharing the span,
        // whatever their order: starting at 0 with tops at 9 and 7, it ends at 9 either way. A gap
        // between two stacked openings is therefore not used.
        if (bottom < top) {
            bottom = top;
            if (bottom + m_tool.height > f->height) {
                platform::MessageBox(Ui(51, 4), "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
                m_view->viewport()->repaint();
                return false;
            }
        }
    }
    auto o = std::make_unique<stExteriorDoorWindow>();
    o->position = start;
    o->sill = bottom;
    o->height = m_tool.height;
    o->width = m_tool.width;
    o->frameWidth = m_tool.frameWidth;
    o->door = m_tool.door ? 1 : 0;
    o->opaque = m_tool.door && m_tool.opaque ? 1 : 0;
    // This is the row in the list, whereas doorTypeIndex below takes the schedule index from the
    // item data; the two differ when unnamed objects were skipped.
    o->typeListIndex = m_tool.door ? m_doorList->currentIndex() : m_windowList->currentIndex();
    // An opaque door refers to the door schedule, while windows and glazed doors refer to the
    // glass schedule; the index that does not apply is -1.
    if (o->opaque) {
        o->doorTypeIndex = m_doorList->currentIndex() >= 0 ? m_doorList->currentData().toInt() : -1;
        o->glassTypeIndex = -1;
    } else {
        o->glassTypeIndex = m_tool.glassIndex;
        o->doorTypeIndex = -1;
    }
    o->SetKindColors();
    // Ownership passes to the facet, and o is empty from here on.
    f->openings.push_back(std::move(o));
    f->customised = 1;
    bool written = false;
    // Tested after the push because the check works on the facet's own list, which must already
    // hold the new opening. An overlap skips the write.
    if (f->OpeningsOverlap()) {
        platform::MessageBox(Ui(51, 5), "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } else {
        std::string failed;
        written = m_store->WriteCustomFacets(&failed);
        if (!written)
            platform::MessageBox("The openings of " + failed + " could not be written to the wizard data.", "",
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    m_view->viewport()->repaint();
    return written;
}

// Counts the openings lower on the facet whose span meets that of opening i, touching ends
// included. Plan view would draw such openings on top of each other, so the count tells
// GetOpeningLine how far to move this one out. The index i must be valid.
int CDlgPolygonView::StackOffset(const stExteriorFacet& f, int i) const {
    const stExteriorDoorWindow& o = *f.openings[static_cast<size_t>(i)];
    int n = 0;
    for (size_t j = 0; j < f.openings.size(); ++j) {
        if (static_cast<int>(j) == i) continue;
        const stExteriorDoorWindow& p = *f.openings[j];
        if (p.position == o.position && p.sill == o.sill && p.width == o.width) continue;
        const bool horizontal = (p.position >= o.position && p.position <= o.position + o.width) ||
                                (o.position >= p.position && o.position <= p.position + p.width);
        if (horizontal && p.sill < o.sill) ++n;
    }
    return n;
}

// The plan line that stands for opening i. Drawing and hit testing share it, so a click is tested
// against the line as it appears.
QLineF CDlgPolygonView::GetOpeningLine(const stExteriorFacet& f, int i) const {
    const stExteriorDoorWindow& o = *f.openings[static_cast<size_t>(i)];
    double theta, phi;
    FacetAngles(f, &theta, &phi);
    const double c = std::cos(theta * kDeg), s = std::sin(theta * kDeg);
    const double out = 3.0 * StackOffset(f, i);
    const double x0 = f.startX + o.position * c + out * std::cos(phi * kDeg);
    const double y0 = f.startY + o.position * s + out * std::sin(phi * kDeg);
    return QLineF(x0, y0, x0 + o.width * c, y0 + o.width * s);
}

// Finds the nearest facet first, then the nearest opening line on that facet alone. Returns the
// opening's index within the facet, or -1. With select set, a hit also changes the selection: add
// toggles just that opening, otherwise it becomes the sole selection or, if already selected, is
// deselected.
int CDlgPolygonView::HitOpening(float x, float y, float radius, int select, int add) {
    int hit = -1;
    const int k = FindNearestFacet(x, y, radius);
    stExteriorFacet* f = m_store ? m_store->Facet(m_level, k) : nullptr;
    if (f) {
        double best = radius + 0.000001;
        for (int i = 0; i < static_cast<int>(f->openings.size()); ++i) {
            const QLineF l = GetOpeningLine(*f, i);
            const double d = PointToSegmentDistance(x, y, l.x1(), l.y1(), l.x2(), l.y2());
            if (d < best) {
                best = d;
                hit = i;
            }
        }
    }
    if (hit >= 0 && select) {
        stExteriorDoorWindow& o = *f->openings[static_cast<size_t>(hit)];
        if (add) {
            o.selected = o.selected ? 0 : 1;
        } else {
            // Read before the clear, which resets this opening's flag too; without the saved value
            // a second click could never deselect it.
            const int was = o.selected;
            ClearOpeningSelection();
            o.selected = was ? 0 : 1;
        }
    } else if (hit < 0) {
        // A miss drops the selection whatever select and add say.
        ClearOpeningSelection();
    }
    m_view->viewport()->repaint();
    return hit;
}

// Touches the current level only, as do drawing and deletion.
void CDlgPolygonView::ClearOpeningSelection() {
    if (!m_store) return;
    for (int i = 0; i < m_store->NumFacets(m_level); ++i)
        for (auto& o : m_store->Facet(m_level, i)->openings) o->selected = 0;
}

// Draws in layers: dashed facets first, then the placed openings over them, and last the preview
// of the one being placed.
void CDlgPolygonView::DrawPlacedOpenings(QPainter& p) {
    if (!m_store) return;
    auto wnd = [](double x, double y) {
        return QPoint(DiagXToWnd(static_cast<float>(x)), DiagYToWnd(static_cast<float>(y)));
    };
    // The level's facets, so the places to put openings show.
    p.setPen(QPen(QColor(96, 96, 96), 1, Qt::DashLine));
    for (int i = 0; i < m_store->NumFacets(m_level); ++i) {
        const stExteriorFacet& f = *m_store->Facet(m_level, i);
        p.drawLine(wnd(f.startX, f.startY), wnd(f.endX, f.endY));
    }
    auto ticks = [&](const QLineF& l, double phi) {
        const double cx = std::cos(phi * kDeg), cy = std::sin(phi * kDeg);
        // The end ticks reach 1 plan unit to each side along the normal and are converted point by
        // point, unlike those of the preview, which are measured in window pixels.
        for (const QPointF& e : {l.p1(), l.p2()}) p.drawLine(wnd(e.x() + cx, e.y() + cy), wnd(e.x() - cx, e.y() - cy));
    };
    for (int k = 0; k < m_store->NumFacets(m_level); ++k) {
        const stExteriorFacet& f = *m_store->Facet(m_level, k);
        double theta, phi;
        FacetAngles(f, &theta, &phi);
        for (int i = 0; i < static_cast<int>(f.openings.size()); ++i) {
            const stExteriorDoorWindow& o = *f.openings[static_cast<size_t>(i)];
            p.setPen(o.selected ? QPen(o.selectedColor, 2) : QPen(o.normalColor, 1));
            const QLineF l = GetOpeningLine(f, i);
            p.drawLine(wnd(l.x1(), l.y1()), wnd(l.x2(), l.y2()));
            ticks(l, phi);
        }
    }
    // The opening being placed, while it fits on the facet.
    const stExteriorFacet* f = m_pendingFacet >= 0 ? m_store->Facet(m_level, m_pendingFacet) : nullptr;
    // A preview needs both a facet under the pointer and an armed tool; StartPlacing sets placing
    // only after its message is closed.
    if (!f || !m_tool.placing) return;
    const double d = std::hypot(m_pendingPoint.x() - f->startX, m_pendingPoint.y() - f->startY);
    const double h = m_tool.width / 2.0, L = f->PlanLength();
    if (!PendingShown(d, m_tool.width, L)) return;
    double theta, phi;
    FacetAngles(*f, &theta, &phi);
    const double c = std::cos(theta * kDeg), s = std::sin(theta * kDeg);
    // The preview is centred on the pointer: at d = 10 with a width of 4 it runs from 8 to 12
    // along the facet.
    const QLineF l(f->startX + (d - h) * c, f->startY + (d - h) * s, f->startX + (d + h) * c, f->startY + (d + h) * s);
    p.setPen(QPen(QColor(0, 0, 255), 1));
    p.drawLine(wnd(l.x1(), l.y1()), wnd(l.x2(), l.y2()));
    const double cx = std::cos(phi * kDeg), cy = std::sin(phi * kDeg);
    for (const QPointF& e : {l.p1(), l.p2()}) {
        const QPoint a = wnd(e.x(), e.y());
        // The y part is negated because window y grows downwards while plan y grows upwards. The
        // cast truncates, so at 45 degrees 4 * 0.707 gives 2 pixels.
        p.drawLine(a + QPoint(static_cast<int>(4 * cx), static_cast<int>(-4 * cy)),
                   a - QPoint(static_cast<int>(4 * cx), static_cast<int>(-4 * cy)));
    }
}

// After confirmation, removes the selected openings of the current level and writes the facets
// once at the end, not once per opening. If nothing was selected, nothing is written.
void CDlgPolygonView::DeleteSelectedOpenings() {
    if (platform::MessageBox(Ui(51, 6), "", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) return;
    if (!m_store) return;
    bool deleted = false;
    for (int k = 0; k < m_store->NumFacets(m_level); ++k) {
        stExteriorFacet& f = *m_store->Facet(m_level, k);
        // Runs backwards so that an erase shifts only entries already visited; going forwards
        // would skip the one after each erased opening.
        for (int i = static_cast<int>(f.openings.size()) - 1; i >= 0; --i)
            if (f.openings[static_cast<size_t>(i)]->selected) {
                f.openings.erase(f.openings.begin() + i);
                // Set here and in PlaceOpening, before WriteCustomFacets, to mark the facet's
                // openings as changed by hand.
                f.customised = 1;
                deleted = true;
            }
    }
    if (!deleted) return;
    std::string failed;
    if (!m_store->WriteCustomFacets(&failed))
        platform::MessageBox("The openings of " + failed + " could not be written to the wizard data.", "",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    m_view->viewport()->repaint();
}

namespace {
// The glass schedule item the tool names: its index, category and code.
void ReadGlassItem(PlacementTool& tool) {
    // Expects tool.glassItem to be filled in. If the class, the name or the object is missing, the
    // tool's glass fields keep their initial values.
    const int glass = ZIV_GetDBComponentID("GlsSchItem");
    if (glass <= 0 || tool.glassItem.empty() || !ZIV_GetObjectByName(glass, tool.glassItem.c_str())) return;
    tool.glassIndex = ZIV_GetObjectIndex(glass, tool.glassItem.c_str());
    // The reads below name only a class and a field, so the glass item has to be made active first
    // for them to return its values.
    ZIV_SetActiveObjectIndex(glass, tool.glassIndex);
    tool.glassCategory = ReadText(Id("GlsSchItem:GTCCategory"));
    tool.glassTypeCode = ReadText(Id("GlsSchItem:GlassTypeCode"));
}
}  // namespace

// Common last step of both assign handlers; m_tool must be complete by now, since the preview and
// PlaceOpening take their sizes from it.
void CDlgPolygonView::StartPlacing() {
    // Select mode, zoom and pan off until the opening is placed.
    m_view->OnCommand(kSelectMode);
    m_view->Action(kZoomMode)->setEnabled(false);
    m_view->Action(kPanMode)->setEnabled(false);
    platform::MessageBox(Ui(51, 3), "", platform::MB_OK | platform::MB_ICONINFORMATION);
    // Set after the message box returns, so no preview is drawn while the prompt is open.
    m_tool.placing = true;
}

void CDlgPolygonView::OnAssignWindow() {
    // Starts from a fresh tool so that nothing from an earlier assignment, such as the door flag
    // or a glass index, carries over.
    m_tool = PlacementTool();
    const int type = ZIV_GetDBComponentID("WinSchItem");
    if (type > 0 && m_windowList->currentIndex() >= 0)
        ZIV_SetActiveObjectIndex(type, m_windowList->currentData().toInt());
    // These reads take the values of the object made active above. The defaults stand in for
    // fields that cannot be read, so a failed width becomes 5.
    m_tool.width = ReadFloat(Id("WinSchItem:Width"), 5.0f);
    m_tool.height = ReadFloat(Id("WinSchItem:Height"), 6.0f);
    m_tool.sill = ReadFloat(Id("WinSchItem:SillHeight"), 2.5f);
    m_tool.frameWidth = ReadFloat(Id("WinSchItem:FrameWidth"), 1.11f);
    m_tool.frameType = ReadText(Id("WinSchItem:FrameType"));
    m_tool.glassItem = ReadText(Id("WinSchItem:GlassSchedItem"));
    ReadGlassItem(m_tool);
    StartPlacing();
}

void CDlgPolygonView::OnAssignDoor() {
    m_tool = PlacementTool();
    m_tool.sill = 0;
    const int type = ZIV_GetDBComponentID("DoorSchItem");
    // The active object is set from the item data, as the row number may differ from the schedule
    // index.
    if (type > 0 && m_doorList->currentIndex() >= 0) ZIV_SetActiveObjectIndex(type, m_doorList->currentData().toInt());
    m_tool.doorType = ReadText(Id("DoorSchItem:DoorType"));
    m_tool.width = ReadFloat(Id("DoorSchItem:Width"), 3.0f);
    m_tool.height = ReadFloat(Id("DoorSchItem:Height"), 6.5f);
    m_tool.frameWidth = ReadFloat(Id("DoorSchItem:FrameWidth"), 1.11f);
    m_tool.frameType = ReadText(Id("DoorSchItem:FrameType"));
    m_tool.glassItem = ReadText(Id("DoorSchItem:GlassSchedItem"));
    m_tool.opaqueDoorType = ReadText(Id("DoorSchItem:OpaqueDoorType"));
    m_tool.door = true;
    // "Opaque" and "Overhead" are opaque; a door kind number is opaque
    // unless it is one of the glass kinds.
    int kind = 0;
    // DoorType is read a second time as a number because the field may hold either a name or a
    // kind number; kind means something only when this read succeeds.
    const bool number = ZIV_SetDataInteger(Id("DoorSchItem:DoorType"), &kind, 0, -1, -1) != 0;
    // A text other than the two opaque names that also cannot be read as a number leaves the door
    // non-opaque, and it is then treated as glazed.
    m_tool.opaque = m_tool.doorType == "Opaque" || m_tool.doorType == "Overhead" || (number && !Dmil_DoorTypeIsGlass(kind));
    // Skipped for opaque doors, whose opening stores a door index in place of a glass index.
    if (!m_tool.opaque) ReadGlassItem(m_tool);
    StartPlacing();
}

void RunWindowDoorPlacementEditor(shell::CMainFrame& frame) {
    CDlgPolygonView dialog(frame.GetActiveDocument(), QStringLiteral("Custom Window/Door Placement"), &frame, 3);
    // Uses the frame's own modal runner when one is installed, otherwise Qt's. The dialog is a
    // local object, so either call must not return until it is closed.
    if (frame.m_services.runModal) frame.m_services.runModal(dialog);
    else dialog.exec();
}

}  // namespace view2d
