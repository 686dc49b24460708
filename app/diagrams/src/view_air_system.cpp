// The air-side system diagram page: the active SYSTEM's diagram window
// (key -1) and its chain of matching CASE windows, drawn with the diagram
// primitives; icon buttons, the zone spread and the three toggle buttons as
// children of the viewport.
#include "diagrams/view_air_system.h"
#include "diagrams/view_comp_diagram.h"
#include "diagrams/view_zone_views.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

#include "cindrel/cindrel.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "extora/relations.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "screens/diagram_primitives.h"
#include "screens/icon_button.h"
#include "shell/main_frame.h"
#include "spread/ctrl_spread.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

namespace diagrams {

namespace {

constexpr int kSystemCommand = 48;
constexpr int kZoneCommand = 55;
// Item types as they appear in m_itemType: kind 23 is painted straight onto the page by
// PaintDiagramWindow, while kinds 19 and 27 become child widgets in BuildDiagramControls.
constexpr int kStaticKind = 23, kIconButtonKind = 19, kSpreadKind = 27;

// Looks up a keyword's index by name within a command. Returns -1 when the lookup fails, so
// callers must test for a negative result before using the index.
int KeywordOf(const char* command, const char* keyword) {
    VetraInfo info{};
    info.commandName = command;
    info.keywordName = keyword;
    return GetVetraInfo(&info, 1) ? info.keywordIndex : -1;
}

// The symbol value of a SYSTEM keyword of the active system; 0 when unread.
int SystemSymbolValue(const char* keyword) {
    const int k = KeywordOf("SYSTEM", keyword);
    if (k < 0) return 0;
    float v = 0;
    if (!util::RetrieveKeywordValueAsFloat(v, kSystemCommand, k, 0, -1, true)) return 0;
    // A value at or below -99998 counts as not set and gives 0, the same answer as a failed read.
    // Other values are truncated to a whole number, so 4.0 becomes 4.
    return v > -99998.0f ? static_cast<int>(v) : 0;
}

// A type of zero or less selects shared font 1. If the shared font cannot be had, the application
// font stands in, so the result is usable either way.
QFont SharedFont(int type) {
    if (const QFont* f = util::GetSharedFont(type > 0 ? type : 1)) return *f;
    return QApplication::font();
}

}  // namespace

// Gives the place of the toggle buttons in unscaled design units; PlaceToggleButtons applies the
// layout scale and the scroll offset. Types without a case of their own keep the starting block at
// x 382, y 203, width 176.
ToggleBlock ToggleButtonBlock(int type, int ddsType) {
    ToggleBlock b{382, 203, 176};
    switch (type) {
    case 3: b.y = 221; break;
    case 4: b.y = 223; break;
    case 8: b = {254, 120, 256}; break;
    case 20: b.y = 221; break;
    case 25: b.y = 279; break;
    // A zero width tells PlaceToggleButtons to leave the buttons unplaced for these types.
    case 10: case 12: case 24: b = {0, 0, 0}; break;
    default: break;
    }
    // Applied after the switch, so it corrects the y chosen there: type 4 starts at 223 and with a
    // DDS type of 2 ends at 203.
    if (type == 4 && ddsType == 2) b.y -= 20;
    return b;
}

// Chooses bar places from the ratio of the viewport to the scaled design size. The listing is
// placed in both cases, the location bar needs a tall view, and the features bar needs a view both
// wide and tall. With ratios 1.5 and 1.2 only the listing is placed, at (597, 5) with size 189 by
// 281.
ZoneBarPlacement PlaceZoneBars(double xRatio, double yRatio) {
    ZoneBarPlacement p;
    const bool wide = xRatio > 1.38, tall = yRatio > 1.41;
    p.listing = wide ? BarPlace{true, {597, 5}, {189, 281}} : BarPlace{true, {382, 282}, {178, 111}};
    if (wide && tall) p.features = BarPlace{true, {476, 311}, {310, 236}};
    if (tall) p.location = BarPlace{true, {6, 380}, {462, 167}};
    return p;
}

// Offsets are from the view's top left corner and are not scaled. The features bar has a negative
// y, so it floats 39 pixels above the top of the view.
BarPlace FirstPressPlace(bool features) {
    return features ? BarPlace{true, {262, -39}, {310, 230}} : BarPlace{true, {3, 213}, {358, 191}};
}

// Works out where a static text starts and how it is clipped. With x 100, maxWidth 200 and a text
// 80 wide, alignment 6 centres it at 160 and alignment 2 ends it at the right edge, starting at
// 220.
StaticTextPlace PlaceStaticText(int x, int y, int maxWidth, int alignment, int textWidth, int fontHeight,
                                const QSize& window) {
    // Negative coordinates count back from the right or bottom edge: x -50 in a window 800 wide
    // becomes 750.
    if (x < 0) x = window.width() + x;
    if (y < 0) y = window.height() + y;
    StaticTextPlace s;
    s.left = x;
    s.top = y;
    // Without a width there is nothing to align within, so the text starts at x and the clip stays
    // null, which the painting code reads as no clipping.
    if (maxWidth <= 0) return s;
    s.clip = QRect(x, y, maxWidth, fontHeight * 3 / 2);
    // Text as wide as the field or wider keeps its left start whatever the alignment, so the clip
    // cuts its end and not its beginning.
    if (textWidth < maxWidth) {
        if (alignment == 6) s.left = x + (maxWidth - textWidth) / 2;
        else if (alignment == 2) s.left = x + maxWidth - textWidth;
    }
    return s;
}

bool StaticItemText(const CSKControl& item, std::string& text) {
    return screens::StaticValueText(item, text, false);  // values written whole, as in the definitions
}

// ---- the view -------------------------------------------------------------------

CViewAirSystem::CViewAirSystem(shell::CZq2Doc* document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setObjectName("CViewAirSystem");
    setProperty("viewClass", QStringLiteral("CViewAirSystem"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setProperty("watchedComKeys", QVariantList());
    // PaintAll fills the whole background itself, so the viewport need not be filled first.
    viewport()->setAutoFillBackground(false);
    const int ids[3] = {ID_TOGGLE_LISTING, ID_TOGGLE_FEATURES, ID_TOGGLE_LOCATION};
    // The index k ties each button to its bar through Bar(k), to its entries in m_barShown and
    // m_barPressed, and to its captions. The buttons stay hidden until PlaceToggleButtons finds a
    // place for them.
    for (int k = 0; k < 3; ++k) {
        auto* b = new QPushButton(viewport());
        b->setObjectName(QString::number(ids[k]));
        b->setFont(SharedFont(1));
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, k] { ToggleBar(k); });
        m_toggles[k] = b;
    }
    UpdateCaptions();
    m_shownSystem = GetActiveVetraReference(kSystemCommand);
}

// The bars are children of the top-level window and not of this view, so they would outlive the
// view if they were not deleted here.
CViewAirSystem::~CViewAirSystem() { DestroyZoneBars(); }

// A base font width of 7 is scale 1.0, so a width of 14 gives 2.0. A width of zero or less falls
// back to 1.0, which also keeps later divisions by the scale valid.
double LayoutScaleX() {
    const int w = util::GetLayoutMetrics().BaseFontWidth;
    return w > 0 ? w / 7.0 : 1.0;
}
// The vertical counterpart, with a font height of 16 as scale 1.0; a height of 20 gives 1.25.
double LayoutScaleY() {
    const int h = util::GetLayoutMetrics().BaseFontHeight;
    return h > 0 ? h / 16.0 : 1.0;
}

// Builds the settings shared by the drawing calls. Colour mode 0 has a black background on screen,
// hence white text there and black text in the other modes. PaintAll sets fitX and fitY
// afterwards, because they depend on the canvas size.
screens::PrimitiveContext DiagramContext(int mode, bool printing) {
    screens::PrimitiveContext context = screens::DefaultPrimitiveContext();
    context.viewX = LayoutScaleX();
    context.viewY = LayoutScaleY();
    context.printing = printing;
    context.colourMode = mode;
    context.textColour = mode == 0 ? QColor(Qt::white) : QColor(Qt::black);
    return context;
}

double CViewAirSystem::ScaleX() const { return LayoutScaleX(); }
double CViewAirSystem::ScaleY() const { return LayoutScaleY(); }

// Maps 0, 1 and 2 to the listing, features and location bars. The result is null when that bar has
// not been created or could not be made, so callers check it.
CAirSysZoneBar* CViewAirSystem::Bar(int which) const {
    if (which == 0) return m_listingBar.data();
    if (which == 1) return m_featuresBar.data();
    return m_locationBar.data();
}

void CViewAirSystem::DestroyZoneBars() {
    delete m_listingBar;
    delete m_featuresBar;
    delete m_locationBar;
    m_listingBar = nullptr;
    m_featuresBar = nullptr;
    m_locationBar = nullptr;
}
// Hides the bars without changing m_barShown, which is what lets ShowToolBarsAgain bring back just
// those that were showing.
void CViewAirSystem::HideToolBars() {
    for (int k = 0; k < 3; ++k)
        if (CAirSysZoneBar* bar = Bar(k)) bar->hide();
}
void CViewAirSystem::ShowToolBarsAgain() {
    for (int k = 0; k < 3; ++k)
        if (CAirSysZoneBar* bar = Bar(k); bar && m_barShown[k]) bar->show();
}

void CViewAirSystem::UpdateCaptions() {
    for (int k = 0; k < 3; ++k)
        if (m_toggles[k]) {
            // In string group 42, entries 0 to 2 are the captions for a hidden bar and 3 to 5
            // those for a shown one: the features button (k = 1) uses 1 while hidden and 4 while
            // shown. Entries 6 to 8 are the bar titles used in CreateBars.
            const char* s = util::GetUIString(42, m_barShown[k] ? 3 + k : k);
            m_toggles[k]->setText(QString::fromLatin1(s ? s : ""));
        }
}

void CViewAirSystem::ToggleBar(int which) {
    CAirSysZoneBar* bar = Bar(which);
    // m_barPressed is also set for bars placed at first paint, so those are not moved here. The
    // listing bar is left out because PlaceZoneBars gives it a place at each size.
    if (which > 0 && !m_barPressed[which] && !m_barShown[which] && bar) {
        // The first press floats the bar at its place by the view's corner;
        // later presses only show or hide it.
        const BarPlace place = FirstPressPlace(which == 1);
        bar->SetFloatingSize(place.size);
        bar->move(mapToGlobal(QPoint(0, 0)) + place.at);
    }
    m_barPressed[which] = true;
    // The state flips even when the bar is missing, and the caption is updated from it, so the
    // button still responds.
    m_barShown[which] = !m_barShown[which];
    UpdateCaptions();
    if (bar) bar->setVisible(m_barShown[which]);
}

// Returns the view to its unbuilt state, so that the next screen paint calls BuildControls. It
// must run before a new build, because BuildControls overwrites the button and spread pointers
// without deleting the old widgets.
void CViewAirSystem::DestroyControls() {
    for (screens::CZqCtrlIconBtn* b : m_buttons) delete b;
    m_buttons.clear();
    delete m_spread;
    m_spread = nullptr;
    // The toggle buttons are made once in the constructor, so they are only hidden here.
    // PlaceToggleButtons shows them again if the new system's type has a place for them.
    for (QPushButton* b : m_toggles)
        if (b) b->hide();
    m_watchCommands.RemoveAll();
    m_watchKeywords.RemoveAll();
    viewport()->setProperty("watchedComKeys", QVariantList());
    m_controlsBounds = QRect();
    m_built = false;
}

// Walks the window's root case and then each matching case in turn, making widgets for its icon
// buttons and at most one spread. The widgets belong to the Qt parent, while out holds plain
// pointers to them. Positions are those of the unscrolled page; the caller shifts them.
void BuildDiagramControls(QWidget* parent, int key, double sx, double sy, bool withSpread, DiagramControls& out,
                          platform::CLongArray& watchCommands, platform::CLongArray& watchKeywords) {
    CSKDiagWin* window = nullptr;
    // With no window for the key, out is left as it came and no control is made.
    if (!Formvane_GetDiagWindow(&window, key) || !window) return;
    for (const CSKCase* block = &window->m_root; block;
         block = util::FindMatchingIconCase(block, watchCommands, watchKeywords)) {
        for (const CSKControl* item : block->m_controls.m_items) {
            if (item->m_itemType == kIconButtonKind) {
                auto* b = new screens::CZqCtrlIconBtn(parent);
                b->Create(parent, item, sx, sy);
                b->show();
                out.buttons.push_back(b);
                // The bounds take in the frame around each button: a 40 by 30 button at (10, 10)
                // with a frame of 2 counts as 44 by 34 at (8, 8).
                const int f = b->FrameWidth();
                const QRect r = b->geometry().adjusted(-f, -f, f, f);
                out.bounds = out.bounds.isNull() ? r : out.bounds.united(r);
            } else if (item->m_itemType == kSpreadKind && withSpread && !out.spread) {
                auto* s = new spread::CZqCtrlSpread(parent);
                // A spread that cannot be created is dropped and out.spread stays null, so a later
                // spread item in the chain can still be used.
                if (!s->CreateFromDefinition(parent, item, 0, 0)) {
                    delete s;
                    continue;
                }
                s->show();
                out.spread = s;
            }
        }
    }
}

// Expects the old controls to be gone already, so callers run DestroyControls first when anything
// was built. Without an active system no buttons or spread are made, but the view still counts as
// built, which avoids a new attempt at every paint.
void CViewAirSystem::BuildControls() {
    m_shownSystem = GetActiveVetraReference(kSystemCommand);
    if (m_shownSystem > 0) {
        DiagramControls made;
        BuildDiagramControls(viewport(), -1, ScaleX(), ScaleY(), true, made, m_watchCommands, m_watchKeywords);
        // The controls were laid out for the unscrolled page, so they are shifted to where the
        // viewport now shows that part. m_controlsBounds keeps the page coordinates.
        const QPoint offset = ScrollOffset();
        for (screens::CZqCtrlIconBtn* b : made.buttons) b->move(b->pos() - offset);
        if (made.spread) made.spread->move(made.spread->pos() - offset);
        m_buttons = std::move(made.buttons);
        m_spread = made.spread;
        m_controlsBounds = made.bounds;
        MarkSystemZones(m_spread);
    }
    PlaceToggleButtons();
    // The bars depend on the active system too, so a rebuild of the page brings them up to date in
    // the same step.
    for (int k = 0; k < 3; ++k)
        if (CAirSysZoneBar* bar = Bar(k)) bar->Refresh();
    m_rebuild = false;
    m_built = true;
}

// Marks the zones of the active system with "1" in column 1. It relies on the rows following the
// zone references in order: if the first zone is reference 12, reference 14 is marked in row 3.
void MarkSystemZones(spread::CZqCtrlSpread* spread) {
    if (!spread) return;
    // Old marks are cleared before the early return below, so a system without zones leaves the
    // column empty and not showing those of the previous system.
    for (int row = 1; row <= spread->GetMaxRows(); ++row) spread->SetText(1, row, "");
    const int first = VetraExpGetFirstCommandReference(kZoneCommand);
    const int n = VetraGetNumChildrenAndOrAssignments(kSystemCommand, -1, 0, 1, 0, 0, 1);
    if (n <= 0 || first <= 0) return;
    std::vector<int> refs(static_cast<size_t>(n), 0);
    VetraGetChildRefs(kSystemCommand, n, refs.data(), -1, 0, 1);
    // The list can hold children other than zones, and entries left at 0 stand for no child; both
    // are passed over.
    for (const int ref : refs)
        if (ref > 0 && VetraExpGetCommandFromReference(ref) == kZoneCommand) spread->SetText(1, ref - first + 1, "1");
}

// ---- the zone bars ----------------------------------------------------------------

CAirSysZoneBar::CAirSysZoneBar(const QString& title, int id, QWidget* parent) : QDockWidget(title, parent) {
    setObjectName(QString::number(id));
    // With no allowed dock area the bar cannot be docked into the main window and remains
    // floating.
    setAllowedAreas(Qt::NoDockWidgetArea);
    // The closable feature is left out, so the bar has no close button of its own that would put
    // it out of step with the view's m_barShown and the button captions.
    setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    m_client = new QWidget(this);
    setWidget(m_client);
}

void CAirSysZoneBar::SetFloatingSize(const QSize& size) {
    m_fixed = size;
    setFixedSize(size);
}

QRect CAirSysZoneBar::GetChildRect() const {
    // Leaves one pixel free on each side: a client of 200 by 100 gives a child of 198 by 98 at (1,
    // 1).
    return m_client ? m_client->rect().adjusted(1, 1, -1, -1) : QRect();
}

void CAirSysZoneBar::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    // Child() is null until the derived bar has made its content, for example before
    // CAirSysZoneListingBar::Create succeeds.
    if (QWidget* child = Child()) child->setGeometry(GetChildRect());
}

// Builds the spread from a diagram item. On failure the partly made spread is deleted and false
// returned, and CreateBars then discards the whole bar.
bool CAirSysZoneListingBar::Create(const CSKControl* spreadItem) {
    if (!spreadItem) return false;
    auto* s = new spread::CZqCtrlSpread(m_client);
    if (!s->CreateFromDefinition(m_client, spreadItem, 0, 0)) {
        delete s;
        return false;
    }
    m_spread = s;
    m_spread->setGeometry(GetChildRect());
    MarkSystemZones(m_spread);
    return true;
}

QWidget* CAirSysZoneListingBar::Child() const { return m_spread; }

void CAirSysZoneListingBar::Refresh() {
    if (!m_spread) return;
    m_spread->LoadSpreadData(m_client, -1);
    // The marks come after the load, so that they are written onto the freshly loaded rows and
    // match the system active now.
    MarkSystemZones(m_spread);
}

CAirSysZoneFeaturesBar::CAirSysZoneFeaturesBar(const QString& title, int id, shell::CZq2Doc*, QWidget* parent)
    : CAirSysZoneBar(title, id, parent) {
    m_view = new CViewZoneFeatures(m_client);
    m_view->setGeometry(GetChildRect());
}
QWidget* CAirSysZoneFeaturesBar::Child() const { return m_view; }
void CAirSysZoneFeaturesBar::Refresh() {
    if (m_view) m_view->Rebuild();
}

CAirSysZoneLocationBar::CAirSysZoneLocationBar(const QString& title, int id, shell::CZq2Doc* document,
                                               QWidget* parent)
    : CAirSysZoneBar(title, id, parent) {
    m_view = new CViewZoneLocation(document, m_client);
    m_view->setGeometry(GetChildRect());
}
QWidget* CAirSysZoneLocationBar::Child() const { return m_view; }
void CAirSysZoneLocationBar::Refresh() {
    if (m_view) m_view->Reload();
}

// ---- the view, continued ----------------------------------------------------------

void CViewAirSystem::CreateBars() {
    // Each bar that cannot be made is left out; the view works without it.
    const double sx = ScaleX(), sy = ScaleY();
    auto title = [](int n) {
        const char* t = util::GetUIString(42, n);
        return QString::fromLatin1(t ? t : "");
    };
    // Each of the three parts runs only while its bar is null, so a further call fills in missing
    // bars and leaves existing ones alone.
    if (!m_listingBar) {
        CSKDiagWin* window = nullptr;
        const CSKControl* item = nullptr;
        if (Formvane_GetDiagWindow(&window, 1) && window)
            for (const CSKControl* c : window->m_root.m_controls.m_items)
                if (c->m_itemType == kSpreadKind) {
                    // The first spread item in the root case of the window with key 1 supplies the
                    // definition; matching cases further down are not searched.
                    item = c;
                    break;
                }
        if (item) {
            auto* bar = new CAirSysZoneListingBar(title(6), 32968, this->window());
            // This starting size follows the font scale: a width of 180 at scale 1.5 becomes 270.
            // PlaceBarsAtFirstPaint replaces it for the bars that get a place.
            bar->SetFloatingSize(QSize(static_cast<int>(180 * sx), static_cast<int>(230 * sy)));
            if (bar->Create(item)) {
                bar->setFloating(true);
                bar->hide();
                m_listingBar = bar;
            } else {
                delete bar;
            }
        }
    }
    if (!m_featuresBar) {
        auto* bar = new CAirSysZoneFeaturesBar(title(7), 32969, m_document, this->window());
        bar->SetFloatingSize(QSize(static_cast<int>(310 * sx), static_cast<int>(230 * sy)));
        bar->setFloating(true);
        bar->hide();
        m_featuresBar = bar;
    }
    if (!m_locationBar) {
        auto* bar = new CAirSysZoneLocationBar(title(8), 32970, m_document, this->window());
        bar->SetFloatingSize(QSize(static_cast<int>(200 * sx), static_cast<int>(260 * sy)));
        bar->setFloating(true);
        bar->hide();
        m_locationBar = bar;
    }
}

// Must follow CreateBars, since it moves the bars made there. It settles both state arrays: a
// placed bar counts as pressed and keeps its position on later toggles, while an unplaced one gets
// its position from FirstPressPlace on the first press.
void CViewAirSystem::PlaceBarsAtFirstPaint() {
    const QSize size = viewport()->size();
    const ZoneBarPlacement place = PlaceZoneBars(size.width() / (kAirDesignWidth * ScaleX()),
                                                 size.height() / (kAirDesignHeight * ScaleY()));
    const BarPlace* places[3] = {&place.listing, &place.features, &place.location};
    for (int k = 0; k < 3; ++k) {
        CAirSysZoneBar* bar = Bar(k);
        if (!places[k]->placed) {
            // Not placed: hidden until its toggle is pressed.
            m_barShown[k] = false;
            continue;
        }
        m_barPressed[k] = true;
        if (!bar) continue;
        bar->SetFloatingSize(places[k]->size);
        // Floating bars are positioned in screen coordinates, so the offset is added to the view's
        // origin on the screen.
        bar->move(mapToGlobal(QPoint(0, 0)) + places[k]->at);
        if (m_barShown[k]) bar->show();
    }
    UpdateCaptions();
}

void CViewAirSystem::PlaceToggleButtons() {
    const int type = SystemSymbolValue("TYPE");
    // An unread type or a block without width returns early and leaves the buttons as they were,
    // which after DestroyControls means hidden.
    if (type <= 0) return;
    const ToggleBlock block = ToggleButtonBlock(type, SystemSymbolValue("DDS-TYPE"));
    if (block.width <= 0) return;
    const double sx = ScaleX(), sy = ScaleY();
    for (int k = 0; k < 3; ++k) {
        const QPoint offset = ScrollOffset();
        // The buttons are 28 design units apart and 20 high, which leaves gaps of 8. With the
        // default block at scale 1 they start at y 203, 231 and 259 before the scroll offset is
        // taken off.
        m_toggles[k]->setGeometry(static_cast<int>(block.x * sx) - offset.x(),
                                  static_cast<int>((block.y + 28 * k) * sy) - offset.y(),
                                  static_cast<int>(block.width * sx), static_cast<int>(20 * sy));
        m_toggles[k]->show();
    }
    UpdateCaptions();
}

// Paints one diagram window case by case, so a later matching case draws over an earlier one.
// Within a case the order is regions, labels, lines, then static texts, which keeps the texts on
// top. Labels and lines that start at or below the canvas height are skipped.
void PaintDiagramWindow(QPainter& painter, const screens::PrimitiveContext& context, int key, const QSize& size,
                        bool printing, std::vector<DrawnStatic>& statics) {
    CSKDiagWin* window = nullptr;
    if (!Formvane_GetDiagWindow(&window, key) || !window) return;
    const QRect reference(0, 0, size.width(), size.height());
    screens::CQtPrimitivePainter p(painter);
    platform::CLongArray commands, keywords;  // the watch arrays are filled by the build
    QRect bounds;
    for (const CSKCase* block = &window->m_root; block; block = util::FindMatchingIconCase(block, commands, keywords)) {
        for (const CSKRect* r : block->m_rects.m_items)
            screens::DrawDiagramRegion(p, *r, reference, context, 0, &bounds);
        for (const CSKLabel* l : block->m_labels.m_items)
            if (screens::ScaleCoordinate(l->m_y, false, l->m_values, context) < size.height())
                screens::DrawDiagramLabel(p, *l, &window->m_root, context, &bounds);
        for (const CSKLine* l : block->m_lines.m_items)
            if (screens::ScaleCoordinate(l->m_ints[1], false, l->m_ints3, context) < size.height())
                screens::DrawDiagramLine(p, *l, reference, context, 0, &bounds);
        for (const CSKControl* item : block->m_controls.m_items) {
            // Icon buttons and the spread are widgets, so they are not drawn here; PaintAll deals
            // with the buttons.
            if (item->m_itemType != kStaticKind) continue;
            std::string text;
            if (!StaticItemText(*item, text)) continue;
            const QFont font = SharedFont(item->m_fontFlags);
            const QFontMetrics fm(font);
            const QString t = QString::fromLatin1(text.c_str());
            // Negative coordinates stay unscaled, because PlaceStaticText reads them as distances
            // in pixels from the right or bottom edge.
            const int x = item->m_x < 0 ? item->m_x : static_cast<int>(item->m_x * context.viewX);
            const int y = item->m_y < 0 ? item->m_y : static_cast<int>(item->m_y * context.viewY);
            const StaticTextPlace place =
                PlaceStaticText(x, y, static_cast<int>(item->m_width * context.viewX), item->m_labelAlignment,
                                fm.horizontalAdvance(t), fm.height(), size);
            painter.save();
            painter.setFont(font);
            painter.setPen(printing ? QColor(Qt::black) : context.textColour);
            // Intersecting keeps any clip already on the painter, so the text cannot spill outside
            // the area being painted.
            if (!place.clip.isNull()) painter.setClipRect(place.clip, Qt::IntersectClip);
            // drawText takes the baseline, so the font's ascent is added to turn the top edge into
            // one.
            painter.drawText(QPoint(place.left, place.top + fm.ascent()), t);
            painter.restore();
            const QRect drawn = place.clip.isNull() ? QRect(place.left, place.top, fm.horizontalAdvance(t), fm.height())
                                                    : place.clip;
            statics.push_back({text, drawn});
            bounds = bounds.united(drawn);
        }
    }
}

// Draws the page for the screen, for an image or for the printer. On screen it also brings the
// controls up to date first, so a pending m_rebuild takes effect here; Print does that step itself
// before calling.
void CViewAirSystem::PaintAll(QPainter& painter, bool printing, const QRect& target) {
    const int mode = screens::CZqCtrlIconBtn::DiagramColourMode();
    const QColor back = printing ? QColor(Qt::white)
                                 : mode == 0 ? QColor(Qt::black)
                                             : mode == 1 ? QColor(Qt::white)
                                                         : QApplication::palette().color(QPalette::Window);
    painter.fillRect(target, back);
    if (!printing) {
        // Comparing the active system with m_shownSystem catches a change of system even when no
        // message has set m_rebuild.
        if (m_rebuild || (m_built && GetActiveVetraReference(kSystemCommand) != m_shownSystem)) DestroyControls();
        if (!m_built) BuildControls();
    }
    screens::PrimitiveContext context = DiagramContext(mode, printing);
    // Below the design size the page scrolls over the design extent.
    const QSize size = Canvas();
    // Canvas is at least the scaled design size, so these factors are about 1 or more. A canvas
    // one and a half times as wide as the design gives a fitX of 1.5.
    context.fitX = size.width() / (kAirDesignWidth * ScaleX());
    context.fitY = size.height() / (kAirDesignHeight * ScaleY());
    painter.save();
    const QPoint scrolled = ScrollOffset();
    // On screen the page moves up and left by the scroll offset; a printed page starts at its own
    // origin whatever the scroll position.
    painter.translate(printing ? QPoint() : -scrolled);
    painter.setFont(SharedFont(1));
    m_drawnStatics.clear();
    PaintDiagramWindow(painter, context, -1, size, printing, m_drawnStatics);
    for (screens::CZqCtrlIconBtn* b : m_buttons) {
        // Undoes the shift the buttons carry on screen. Scrolled down by 40, a button at y 60
        // belongs at page y 100, and the translated painter puts it back at 60.
        const QRect at = b->geometry().translated(scrolled);  // the button's place on the page
        // On paper there are no widgets, so the whole button is drawn. On screen the button paints
        // itself and only its labels are added to the page.
        if (printing) b->DrawInRect(painter, at);
        else b->DrawLabels(painter, at, false);
    }
    painter.restore();
}

// The larger of viewport and scaled design size, taken separately for width and height, so a large
// window stretches the page and a small one scrolls over it.
QSize CViewAirSystem::Canvas() const {
    return viewport()->size().expandedTo(
        QSize(static_cast<int>(kAirDesignWidth * ScaleX()), static_cast<int>(kAirDesignHeight * ScaleY())));
}

QPoint CViewAirSystem::ScrollOffset() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CViewAirSystem::UpdateScrollBars() {
    const QSize canvas = Canvas(), view = viewport()->size();
    // A canvas 900 wide in a view 600 wide gives a range of 0 to 300. When the view is large
    // enough the range is 0 to 0 and there is nothing to scroll.
    horizontalScrollBar()->setRange(0, canvas.width() - view.width());
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, canvas.height() - view.height());
    verticalScrollBar()->setPageStep(view.height());
}

void CViewAirSystem::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CViewAirSystem::scrollContentsBy(int dx, int dy) {
    // The children move with the page.
    viewport()->scroll(dx, dy);
}

void CViewAirSystem::paintEvent(QPaintEvent*) {
    // Nothing is drawn while a batch suspends the views.
    if (shell::ViewDrawingSuspended(this)) return;
    // The bars wait for the first real paint because their places depend on the viewport size. The
    // flag is cleared first, so a paint that arrives while the bars are being made does not make
    // them again; a suspended paint leaves it set.
    if (m_firstPaint) {
        m_firstPaint = false;
        CreateBars();
        PlaceBarsAtFirstPaint();
    }
    QPainter painter(viewport());
    PaintAll(painter, false, viewport()->rect());
}

// Returns the visible part of the page as an image. It takes the screen path of PaintAll, so it
// can rebuild the controls as a paint would.
QImage CViewAirSystem::Render() {
    QImage image(viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintAll(painter, false, image.rect());
    // The first painter must finish before the second opens, since an image accepts one active
    // painter at a time.
    painter.end();
    // The children (icon buttons, spread, toggles) on top.
    QPainter over(&image);
    // Drawing only the children leaves out the viewport's background, which would otherwise cover
    // the page just painted.
    viewport()->render(&over, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void CViewAirSystem::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // One greyed item; nothing follows from it.
        QMenu menu(this);
        QAction* a = menu.addAction(QStringLiteral("Properties..."));
        a->setEnabled(false);
        a->setData(1);
        if (ShowMenu()) ShowMenu()(menu, event->globalPos());
    }
    QAbstractScrollArea::mousePressEvent(event);
}

// Holds the function that displays the menu, shared by all views of this class. The default blocks
// in exec until the menu closes; a caller can assign another through the reference, and an empty
// one shows nothing.
std::function<void(QMenu&, const QPoint&)>& CViewAirSystem::ShowMenu() {
    static std::function<void(QMenu&, const QPoint&)> show = [](QMenu& menu, const QPoint& at) { menu.exec(at); };
    return show;
}

// The diagram pages share one printer preparation (the print dialog).
std::function<bool(QPrinter&)>& CViewAirSystem::PreparePrinter() { return CDiagramPage::PreparePrinter(); }

// Holds the title while PrintDiagramPage is running and is empty otherwise.
const std::string& CViewAirSystem::PrintingTitle() {
    static std::string title;
    return title;
}

bool PrintDiagramPage(const std::string& title, const QSize& extent, const std::function<void(QPainter&)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(title));
    // Set before the printer is prepared, so the preparation function can already read it.
    const_cast<std::string&>(CViewAirSystem::PrintingTitle()) = title;
    // An empty preparation function, or one that returns false, ends the job before any painting,
    // and the function returns false.
    bool ok = CViewAirSystem::PreparePrinter() && CViewAirSystem::PreparePrinter()(printer);
    QPainter painter;
    if (ok) ok = painter.begin(&printer);
    if (ok) {
        // The drawing's extent onto the page with one scale for both directions.
        const QRect page = painter.viewport();
        // The smaller ratio wins, so the whole drawing fits undistorted: an extent of 800 by 600
        // on a page of 4800 by 6400 gives 6 and not 10.67. The lower limit of 1 prevents division
        // by zero for an empty extent.
        const double s = std::min(static_cast<double>(page.width()) / std::max(1, extent.width()),
                                  static_cast<double>(page.height()) / std::max(1, extent.height()));
        painter.scale(s, s);
        paint(painter);
        painter.end();
    }
    const_cast<std::string&>(CViewAirSystem::PrintingTitle()).clear();
    return ok;
}

bool CViewAirSystem::Print() {
    // PaintAll does not build controls when printing, so a pending or missing build is done here;
    // otherwise the page would lack its buttons or show outdated ones.
    if (m_rebuild || !m_built) {
        DestroyControls();
        BuildControls();
    }
    const QSize extent = Canvas();
    return PrintDiagramPage("Air-Side HVAC System", extent,
                            [&](QPainter& painter) { PaintAll(painter, true, QRect(QPoint(0, 0), extent)); });
}

bool CViewAirSystem::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (m->type() == util::WM_ZQ_PRINT || m->type() == util::WM_ZQ_PRINT2) {
            // The sender gets 1 when the page was printed, and 0 when the preparation was refused
            // or the painter could not start.
            m->setAnswer(Print() ? 1 : 0);
            return true;
        }
        if (m->type() == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
            // Only a change of system needs new controls. The rebuild waits for the next paint, so
            // several messages in a row cost one rebuild, and BuildControls then refreshes the
            // bars.
            if (GetActiveVetraReference(kSystemCommand) != m_shownSystem) {
                m_rebuild = true;
                viewport()->update();
            } else {
                // Another zone: the features and location bars follow it.
                if (m_featuresBar) m_featuresBar->Refresh();
                if (m_locationBar && m_locationBar->View()) m_locationBar->View()->viewport()->update();
            }
            m->setAnswer(1);
            return true;
        }
        if (m->type() == util::WM_ZQ_DATACHANGED) {
            // Changed data can alter which cases match, so the controls are rebuilt even though
            // the system is the same.
            m_rebuild = true;
            if (m_featuresBar) m_featuresBar->Refresh();
            viewport()->update();
            m->setAnswer(1);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

}  // namespace diagrams
