// "Polygon View Properties" (see the header).
#include "geometry/dlg_polygon_view_prop.h"

#include "geometry/dlg_polygon_view.h"
#include "geometry/view_2d_geometry.h"

#include "cadmesh/autocad_data.h"

#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "util/shared_gdi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <string>

namespace view2d {

// Ranks are 0 for no snap or 1 to 3 for first to third, indexed drawing, polygon, grid. The list
// the user changed keeps its rank; a list holding the same rank is pushed one place down, and the
// recursion then settles that list's own clash. Example: {1,1,2} with changed 0 moves polygon to
// 2, which pushes grid to 3, giving {1,2,3}.
void KeepSnapRanksDistinct(int ranks[3], int changed) {
    // Which lists each list looks at, in order: drawing checks grid then
    // polygon, grid checks drawing then polygon, polygon checks grid then
    // drawing. At most three moves can follow one change.
    static const int kOthers[3][2] = {{2, 1}, {2, 0}, {0, 1}};
    const int r = ranks[changed];
    // Several lists may be set to no snap together, so rank 0 never counts as a clash. This also
    // ends the recursion when a list has dropped out.
    if (r <= 0) return;
    for (int other : kOthers[changed])
        if (ranks[other] == r) {
            // Rank 3 wraps to 0, so a list pushed past the last place stops snapping: {3,3,1} with
            // changed 0 becomes {3,0,1}.
            ranks[other] = (r + 1) % 4;
            KeepSnapRanksDistinct(ranks, other);
            // One clash is enough to handle here, because the ranks were distinct before the
            // change and so at most one other list can share the new one.
            return;
        }
}

// Turns "rank of each list" into "list in each place", with lists numbered from 1 and 0 for an
// empty place. Ranks {2,0,1} give order {3,1,0}: grid first, then drawing. Gaps are kept, so a
// lone rank 2 leaves the first place empty. If two lists shared a rank, the later one would
// overwrite the earlier.
void SnapOrderFromRanks(const int ranks[3], int order[3]) {
    order[0] = order[1] = order[2] = 0;
    for (int list = 0; list < 3; ++list)
        if (ranks[list] >= 1 && ranks[list] <= 3) order[ranks[list] - 1] = list + 1;
}

// The inverse of SnapOrderFromRanks: {3,1,0} gives {2,0,1}. Entries outside 1 to 3 are skipped,
// and a list that no place names gets 0, which is also the index of "No Snap" in the combo boxes.
void RanksFromSnapOrder(const int order[3], int ranks[3]) {
    ranks[0] = ranks[1] = ranks[2] = 0;
    for (int slot = 0; slot < 3; ++slot)
        if (order[slot] >= 1 && order[slot] <= 3) ranks[order[slot] - 1] = slot + 1;
}

// Returns the control id of the first field that fails, so that the caller can set the focus
// there, or 0 when all four extents pass. The totals are tested before the viewable sizes because
// they are the upper limits of those. The message may be null.
int CheckViewProperties(const PolygonViewProperties& p, std::string* message) {
    auto say = [message](const std::string& text) {
        if (message) *message = text;
    };
    char text[160];
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused as well.
    if (!(p.totalX > 0)) {
        say("Please enter a number larger than 0.000000.");
        return CDlgPolygonViewProp::kTotalX;
    }
    if (!(p.totalY > 0)) {
        say("Please enter a number larger than 0.000000.");
        return CDlgPolygonViewProp::kTotalY;
    }
    if (!(p.viewX >= 1 && p.viewX <= p.totalX)) {
        std::snprintf(text, sizeof text, "Please enter a number between 1.000000 and %f.", p.totalX);
        say(text);
        return CDlgPolygonViewProp::kViewX;
    }
    if (!(p.viewY >= 1 && p.viewY <= p.totalY)) {
        std::snprintf(text, sizeof text, "Please enter a number between 1.000000 and %f.", p.totalY);
        say(text);
        return CDlgPolygonViewProp::kViewY;
    }
    return 0;
}

CDlgPolygonViewProp::CDlgPolygonViewProp(const PolygonViewProperties& values, QWidget* parent, CView2DGeometry* view)
    : QDialog(parent), m_values(values), m_view(view) {
    setObjectName(QStringLiteral("CDlgPolygonViewProp"));
    setWindowTitle(QStringLiteral("Polygon View Properties"));
    const QFont* font = util::GetSharedFont(1);
    auto* grid = new QGridLayout(this);
    auto edit = [&](int id, double v) {
        // Seven significant digits are shown, and accept() reads the text back, so a field left
        // alone returns the rounded number: 1234.56789 comes back as 1234.568.
        auto* e = new QLineEdit(QString::number(v, 'g', 7), this);
        // The control id as object name is what Edit() searches for later; no pointers to the line
        // edits are kept.
        e->setObjectName(QString::number(id));
        if (font) e->setFont(*font);
        return e;
    };
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        if (font) l->setFont(*font);
        return l;
    };
    int row = 0;
    grid->addWidget(label(QStringLiteral("Origin of lower-left of view")), row++, 0, 1, 4);
    grid->addWidget(label(QStringLiteral("X:")), row, 0);
    grid->addWidget(edit(kOriginX, values.originX), row, 1);
    grid->addWidget(label(QStringLiteral("Y:")), row, 2);
    grid->addWidget(edit(kOriginY, values.originY), row++, 3);
    grid->addWidget(label(QStringLiteral("View extents")), row++, 0, 1, 4);
    grid->addWidget(label(QStringLiteral("Total X:")), row, 0);
    grid->addWidget(edit(kTotalX, values.totalX), row, 1);
    grid->addWidget(label(QStringLiteral("Y:")), row, 2);
    grid->addWidget(edit(kTotalY, values.totalY), row++, 3);
    grid->addWidget(label(QStringLiteral("Viewable X:")), row, 0);
    grid->addWidget(edit(kViewX, values.viewX), row, 1);
    grid->addWidget(label(QStringLiteral("Y:")), row, 2);
    grid->addWidget(edit(kViewY, values.viewY), row++, 3);
    m_grid = new QCheckBox(QStringLiteral("Show Grid:"), this);
    m_grid->setObjectName(QString::number(kShowGrid));
    m_grid->setChecked(values.gridShown);
    if (font) m_grid->setFont(*font);
    grid->addWidget(m_grid, row, 0);
    grid->addWidget(label(QStringLiteral("Grid resolution:")), row, 1);
    grid->addWidget(edit(kGridResolution, values.gridResolution), row, 2);
    grid->addWidget(label(QStringLiteral("feet")), row++, 3);
    grid->addWidget(label(QStringLiteral("Snap Ranges")), row++, 0, 1, 4);
    grid->addWidget(label(QStringLiteral("CAD Vertices:")), row, 0);
    QLineEdit* cadRange = edit(kDrawingSnap, values.drawingSnap);
    grid->addWidget(cadRange, row, 1);
    grid->addWidget(label(QStringLiteral("feet")), row++, 2);
    grid->addWidget(label(QStringLiteral("Polygon Vertices:")), row, 0);
    grid->addWidget(edit(kPolygonSnap, values.polygonSnap), row, 1);
    grid->addWidget(label(QStringLiteral("feet")), row++, 2);
    grid->addWidget(label(QStringLiteral("Snap Priority")), row++, 0, 1, 4);
    // The position here is the list index used by the rank functions and, plus one, the number
    // stored in the snap order. Reordering these entries would change what a saved order means.
    const char* names[3] = {"CAD:", "Polygon:", "Grid:"};
    const int ids[3] = {kCadRank, kPolygonRank, kGridRank};
    int ranks[3];
    RanksFromSnapOrder(values.snapOrder, ranks);
    for (int i = 0; i < 3; ++i) {
        m_ranks[i] = new QComboBox(this);
        m_ranks[i]->setObjectName(QString::number(ids[i]));
        m_ranks[i]->addItems({QStringLiteral("No Snap"), QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd")});
        m_ranks[i]->setCurrentIndex(ranks[i]);
        if (font) m_ranks[i]->setFont(*font);
        grid->addWidget(label(QString::fromLatin1(names[i])), row, 0);
        grid->addWidget(m_ranks[i], row++, 1);
        // Connected only after the items and the index are set. Both emit currentIndexChanged, and
        // RankChanged reads all three combo boxes, of which the later ones do not exist yet.
        connect(m_ranks[i], QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, i] { RankChanged(i); });
    }
    // Without a drawing that has layers there is nothing to snap to on it.
    m_ranks[0]->setEnabled(values.drawingHasLayers);
    // Disabling only stops input: accept() still reads this field and the CAD rank, so their
    // values pass through unchanged.
    cadRange->setEnabled(values.drawingHasLayers);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("1"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(done, row, 3);
}

// Gives null for an id without a line edit. The callers do not test for that, so each id in
// accept()'s table or returned by CheckViewProperties needs a field built in the constructor.
QLineEdit* CDlgPolygonViewProp::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

void CDlgPolygonViewProp::RankChanged(int list) {
    // setCurrentIndex below emits the same signal at once; without this flag the nested call would
    // work on ranks that are only partly written.
    if (m_settingRanks) return;
    int ranks[3];
    for (int i = 0; i < 3; ++i) ranks[i] = m_ranks[i]->currentIndex();
    KeepSnapRanksDistinct(ranks, list);
    m_settingRanks = true;
    for (int i = 0; i < 3; ++i) m_ranks[i]->setCurrentIndex(ranks[i]);
    m_settingRanks = false;
}

// Parses into a copy and replaces m_values only when every field has passed, so a refused entry
// leaves the dialog open with the earlier numbers still in m_values.
void CDlgPolygonViewProp::accept() {
    // The snap order goes to the view first, also when a value is refused.
    int ranks[3], order[3];
    for (int i = 0; i < 3; ++i) ranks[i] = m_ranks[i]->currentIndex();
    SnapOrderFromRanks(ranks, order);
    for (int i = 0; i < 3; ++i) m_values.snapOrder[i] = order[i];
    // ApplyViewProperties does not read the order from the values but from the view's own
    // m_snapOrder, so the order has to reach the view by this call.
    if (m_view) m_view->SetSnapOrder(order[0], order[1], order[2]);
    PolygonViewProperties v = m_values;
    struct Field {
        int id;
        double* value;
    } fields[] = {{kOriginX, &v.originX},       {kOriginY, &v.originY},     {kTotalX, &v.totalX},
                  {kTotalY, &v.totalY},         {kViewX, &v.viewX},         {kViewY, &v.viewY},
                  {kGridResolution, &v.gridResolution}, {kDrawingSnap, &v.drawingSnap}, {kPolygonSnap, &v.polygonSnap}};
    // Stops at the first text that is not a number, an empty one included, and puts the focus
    // there.
    for (const Field& f : fields) {
        bool ok = false;
        const double d = Edit(f.id)->text().trimmed().toDouble(&ok);
        if (!ok) {
            platform::MessageBox("Please enter a number.", shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            Edit(f.id)->setFocus();
            return;
        }
        *f.value = d;
    }
    v.gridShown = m_grid->isChecked();
    std::string message;
    if (const int bad = CheckViewProperties(v, &message)) {
        platform::MessageBox(message, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        Edit(bad)->setFocus();
        return;
    }
    m_values = v;
    QDialog::accept();
}

}  // namespace view2d

// ---- the view's command 32908 ----------------------------------------------------------------

#include "orlimo/orlimo.h"

#include <cmath>

namespace view2d {

// An extent that is not set yet, zero or less, falls back to the size now visible, so the total
// offered is not below the viewable size for that reason.
PolygonViewProperties CView2DGeometry::ViewProperties() const {
    PolygonViewProperties v;
    v.drawingSnap = m_drawingSnapRadius;
    v.polygonSnap = m_polygonSnapRadius;
    v.originX = m_state.originX;
    v.originY = m_state.originY;
    v.gridShown = m_gridShown;
    v.gridResolution = m_gridResolution > 0 ? m_gridResolution : 1.0;
    v.totalX = m_extent[0] > 0 ? m_extent[0] : m_clientPlan[0];
    v.totalY = m_extent[1] > 0 ? m_extent[1] : m_clientPlan[1];
    v.viewX = m_clientPlan[0];
    v.viewY = m_clientPlan[1];
    for (int i = 0; i < 3; ++i) v.snapOrder[i] = m_snapOrder[i];
    v.drawingHasLayers = m_cad && m_cad->GetNumLayers() > 0;
    return v;
}

bool CView2DGeometry::RunViewPropertiesDialog() {
    ViewStateScope scope(m_state);
    // Copied before the dialog runs, because its accept() hands the new order straight to the
    // view. ApplyViewProperties needs the old one to find the places that changed.
    const int oldOrder[3] = {m_snapOrder[0], m_snapOrder[1], m_snapOrder[2]};
    CDlgPolygonViewProp dialog(ViewProperties(), m_host ? static_cast<QWidget*>(m_host) : this, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    ApplyViewProperties(dialog.Values(), oldOrder);
    return true;
}

// The order matters: the scale comes first, since the visible size, grid step and scroll sizes are
// all derived from it.
void CView2DGeometry::ApplyViewProperties(const PolygonViewProperties& v, const int oldOrder[3]) {
    ViewStateScope scope(m_state);
    // The zoom that shows the wanted extent: the larger of the two ratios
    // that changed.
    const double cw = m_clientPlan[0], ch = m_clientPlan[1];
    // Starts at 0 and skips an unchanged axis, whose ratio of 1 would otherwise beat a zoom out.
    // With 200 by 150 visible and 400 by 150 wanted, the factor is 0.5; with 100 by 150 wanted it
    // is 2.
    double factor = 0;
    if (v.viewX != cw && v.viewX > 0) factor = std::max(factor, cw / v.viewX);
    if (v.viewY != ch && v.viewY > 0) factor = std::max(factor, ch / v.viewY);
    if (factor <= 0) factor = 1;
    if (m_state.scale > 0) m_state.scale = static_cast<float>(m_state.scale * factor);
    const int w = viewport()->width(), h = viewport()->height();
    if (m_state.scale > 0) {
        // Both sizes are worked out again from the window, as one scale serves both axes; the
        // typed size may therefore not be met exactly. A width of 800 pixels at scale 4 shows
        // 199.875.
        m_clientPlan[0] = (w - 0.5) / m_state.scale;
        m_clientPlan[1] = (h - 0.5) / m_state.scale;
    }
    m_drawingSnapRadius = v.drawingSnap;
    m_polygonSnapRadius = v.polygonSnap;
    m_gridResolution = v.gridResolution;
    // In whole pixels, cut off: a resolution of 2.5 at scale 3.3 is 8.25 and gives 8.
    m_gridStep = static_cast<int>(v.gridResolution * m_state.scale);
    m_state.originX = static_cast<float>(v.originX);
    m_state.originY = static_cast<float>(v.originY);
    m_extent[0] = v.totalX;
    m_extent[1] = v.totalY;
    m_gridShown = m_gridEnabled = v.gridShown;
    // The whole extent in pixels at the new scale: 500 at scale 4 gives 1998.
    m_scrollSize[0] = static_cast<int>((m_extent[0] - 0.5) * m_state.scale);
    m_scrollSize[1] = static_cast<int>((m_extent[1] - 0.5) * m_state.scale);
    m_viewCentre = QPointF(WndXToDiag(w / 2), WndYToDiag(h / 2));
    // The diagram data keep the view; the snap radii only for a real change.
    WriteDiag("PolyWndGridRes", v.gridResolution, false);
    // Stores the width recomputed above, not the typed one.
    WriteDiag("PolyWndWidth", m_clientPlan[0], false);
    WriteDiag("PolyWndLwrLeftX", v.originX, false);
    WriteDiag("PolyWndLwrLeftY", v.originY, false);
    const int diag = DiagDataIndex();
    const long show = ZIV_GetDatabaseID("DiagData:PolyWndShowGrid");
    const int shown = v.gridShown ? 1 : 0;
    if (diag >= 0 && show > 0) ZIV_SetBDData(show, 0, &shown, 0, diag);
    // The view takes every new radius, but the stored one follows only from a difference of 0.05:
    // with 5.0 stored, 5.04 is not written and 5.1 is.
    if (std::fabs(v.drawingSnap - ReadDiag("PolyWndDWGSnapRad", -1e9)) >= 0.05) WriteDiag("PolyWndDWGSnapRad", v.drawingSnap, false);
    if (std::fabs(v.polygonSnap - ReadDiag("PolyWndPlySnapRad", -1e9)) >= 0.05) WriteDiag("PolyWndPlySnapRad", v.polygonSnap, false);
    // The three places lie at consecutive ids from this one. Without a diagram index or a valid id
    // the loop writes nothing.
    const long order = ZIV_GetDatabaseID("DiagData:PolyWndSnapOrder");
    for (int i = 0; i < 3 && diag >= 0 && order > 0; ++i)
        if (m_snapOrder[i] != oldOrder[i]) ZIV_SetBDData(order + i, 0, &m_snapOrder[i], 0, diag);
    ApplyScrollSizes();
    viewport()->update();
}

}  // namespace view2d
