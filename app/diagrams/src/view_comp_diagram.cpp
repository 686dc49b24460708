// The water-side plant diagram page and the refrigeration diagram page.
#include "diagrams/view_comp_diagram.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "extora/extora.h"
#include "extora/plant.h"
#include "formvane/formvane.h"
#include "document/zq2_doc.h"
#include "screens/data_dialogs.h"
#include "screens/screen_services.h"
#include "util/shared_gdi.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "util/active_object.h"
#include "util/ini_settings.h"
#include "util/print_preview.h"
#include "util/zq_messages.h"

namespace diagrams {

// Extora's own name wins when it is not empty. Otherwise the type string of the command is used,
// but only for a command from 1 to KLOOMGetNumCommands(), so an out-of-range command gives an
// empty string instead of a lookup.
std::string GetComponentDisplayName(int command, int reference) {
    const char* name = Extora_GetComponentName(command, reference);
    if (name && *name) return name;
    if (command >= 1 && command <= KLOOMGetNumCommands()) {
        const char* type = shell::GetComponentTypeString(command);
        if (type) return type;
    }
    return std::string();
}

// ---- The shared frame -----------------------------------------------------

CDiagramPage::CDiagramPage(const char* viewClass, shell::CZq2Doc* document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setObjectName(viewClass);
    setProperty("viewClass", QString::fromLatin1(viewClass));
    // A missing entry reads as 1, so the background is black until the user has chosen otherwise.
    m_black = util::ReadINIInt("preferences", "WaterHVACBackgroundBlack", 1) != 0;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The choice is written at once, so a page constructed later starts with it. A page that is
// already open keeps its own m_black.
void CDiagramPage::SetBlackBackground(bool black) {
    m_black = black;
    util::WriteINIInt("preferences", "WaterHVACBackgroundBlack", black ? 1 : 0);
    viewport()->update();
}

// The diagram's size in pixels at the current zoom, fractions cut off: a logical width of 300 at
// zoom 1.25 gives 375.
QSize CDiagramPage::DeviceExtent() const {
    return QSize(static_cast<int>(Width() * m_zoom), static_cast<int>(Height() * m_zoom));
}

void CDiagramPage::ZoomBy(double factor) {
    m_zoom *= factor;
    // The zoom changes the extent without changing the widget's size, so Qt sends no resize event.
    // The handler is called directly to bring the scroll ranges up to date; it ignores its
    // argument, so null will do.
    resizeEvent(nullptr);
    viewport()->update();
}

void CDiagramPage::ZoomFull() {
    // The whole window without scroll bars: a fitted diagram needs none.
    const QSize v = maximumViewportSize();
    // The smaller of the two ratios lets both directions fit. A 1000 x 500 diagram in an 800 x 600
    // window gives min(0.8, 1.2) = 0.8, drawn as 800 x 400. If a size is zero or less, the zoom
    // stays as it was.
    if (Width() > 0 && Height() > 0 && v.width() > 0 && v.height() > 0)
        m_zoom = std::min(static_cast<double>(v.width()) / Width(), static_cast<double>(v.height()) / Height());
    resizeEvent(nullptr);
    viewport()->update();
}

// Each range is the part of the diagram that does not fit: 1000 pixels in an 800 pixel viewport
// scroll from 0 to 200. When the diagram fits, the range is 0 to 0 and Mapping centres it.
void CDiagramPage::resizeEvent(QResizeEvent*) {
    const QSize d = DeviceExtent(), v = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, d.width() - v.width()));
    verticalScrollBar()->setRange(0, std::max(0, d.height() - v.height()));
    horizontalScrollBar()->setPageStep(v.width());
    verticalScrollBar()->setPageStep(v.height());
}

// Turns logical diagram coordinates into viewport pixels, both for painting and for finding the
// hot spot under the mouse, so the two agree at each zoom and scroll position. At 400 pixels wide
// in a 600 pixel window ox is 100; at 1000 pixels wide and scrolled by 150 it is -150.
QTransform CDiagramPage::Mapping() const {
    const QSize d = DeviceExtent(), v = viewport()->size();
    // Centred when smaller than the window, scrolled otherwise.
    const double ox = d.width() < v.width() ? (v.width() - d.width()) / 2 : -horizontalScrollBar()->value();
    const double oy = d.height() < v.height() ? (v.height() - d.height()) / 2 : -verticalScrollBar()->value();
    QTransform t;
    // QTransform applies the last added operation to a point first, so points are scaled and then
    // moved. The offsets therefore stay in pixels; in the other order they would be multiplied by
    // the zoom.
    t.translate(ox, oy);
    t.scale(m_zoom, m_zoom);
    return t;
}

void CDiagramPage::PaintAll(QPainter& painter) {
    // The background is filled before the transform is set, so it covers the whole viewport and
    // not just the scaled diagram.
    painter.fillRect(QRect(QPoint(0, 0), viewport()->size()), m_black ? Qt::black : Qt::white);
    painter.setTransform(Mapping());
    DrawContent(painter, false);
}

// The step that sets up the printer, returned by reference so that a caller can put another
// function in place of the dialog. False from it makes Print stop before a painter is opened.
std::function<bool(QPrinter&)>& CDiagramPage::PreparePrinter() {
    static std::function<bool(QPrinter&)> prepare = [](QPrinter& printer) {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    };
    return prepare;
}

// True only once the page has been drawn. An empty preparation function, a cancelled dialog or a
// painter that cannot start on the printer all give false, which event() passes on as the answer
// 0.
bool CDiagramPage::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromLatin1(PrintTitle()));
    if (!PreparePrinter() || !PreparePrinter()(printer)) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    PrintOnto(painter, painter.viewport());
    painter.end();
    return true;
}

// Works from the logical extent and not from the screen's zoom or scroll position, so the whole
// diagram is printed however it is shown. An extent of 500 x 200 on a page of 1000 x 800 gives s =
// 2, so it covers 1000 x 400 and starts 200 below the top.
void CDiagramPage::PrintOnto(QPainter& painter, const QRect& page) {
    // The logical extent onto the page, keeping its aspect, centred.
    const double s = std::min(static_cast<double>(page.width()) / Width(), static_cast<double>(page.height()) / Height());
    QTransform t;
    t.translate(page.x() + (page.width() - Width() * s) / 2, page.y() + (page.height() - Height() * s) / 2);
    t.scale(s, s);
    painter.save();
    painter.setTransform(t);
    DrawContent(painter, true);
    painter.restore();
}

std::function<void(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*)>& CDiagramPage::ShowPreview() {
    static std::function<void(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*)> show = util::ShowPrintPreview;
    return show;
}

bool CDiagramPage::PrintPreview() {
    if (!ShowPreview()) return false;
    // Set for the next paintEvent, which refreshes the project tabs once and clears it. The update
    // after the preview makes sure that such a paint comes.
    m_previewShown = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromLatin1(PrintTitle()));
    // The callback opens and closes a painter of its own on the printer it is handed, so it can be
    // run more than once, for instance when the preview lays out its page again.
    const std::function<void(QPrinter*)> paint = [this](QPrinter* p) {
        QPainter painter;
        if (!p || !painter.begin(p)) return;
        PrintOnto(painter, painter.viewport());
        painter.end();
    };
    ShowPreview()(printer, paint, this);
    viewport()->update();
    return true;
}

// Messages handled here get their answer and are consumed by returning true; other events go on to
// the base class, which needs them for scrolling and painting.
bool CDiagramPage::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (m->type() == util::WM_ZQ_PRINTPREVIEW) {
            m->setAnswer(PrintPreview() ? 1 : 0);
            return true;
        }
        if (m->type() == util::WM_ZQ_PRINT || m->type() == util::WM_ZQ_PRINT2) {
            m->setAnswer(Print() ? 1 : 0);
            return true;
        }
        if (m->type() == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
            m->setAnswer(OnActiveObjectMessage());
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void CDiagramPage::paintEvent(QPaintEvent*) {
    // This test comes before the flags are touched, so a suspended paint uses up neither the tab
    // refresh nor the first fit to the window.
    if (shell::ViewDrawingSuspended(this)) return;
    if (m_previewShown) {
        // Back from the preview: the project tabs are refreshed.
        m_previewShown = false;
        if (shell::CMainFrame* frame = shell::GetMainFrame()) frame->RefreshProjectTabs();
    }
    // The first fit waits until here because a widget normally has its final size only when it is
    // shown, not in its constructor.
    if (m_firstPaint) {
        m_firstPaint = false;
        ZoomFull();
    }
    QPainter painter(viewport());
    PaintAll(painter);
}

// Draws what the window would show into an image of the viewport's size. It does the first fit
// itself, as it may run before the first paintEvent, but leaves the preview flag for the real
// paint.
QImage CDiagramPage::Render() {
    if (m_firstPaint) {
        m_firstPaint = false;
        ZoomFull();
    }
    QImage image(viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintAll(painter);
    return image;
}

// ---- The plant page -------------------------------------------------------

std::function<int(QMenu&, const QPoint&)>& CViewCompDiagram::ShowMenu() {
    // Gives the number stored in the chosen action, or 0 when the menu is dismissed, which
    // OnMenuChoice ignores.
    static std::function<int(QMenu&, const QPoint&)> show = [](QMenu& menu, const QPoint& at) {
        QAction* a = menu.exec(at);
        return a ? a->data().toInt() : 0;
    };
    return show;
}

CViewCompDiagram::CViewCompDiagram(shell::CZq2Doc* document, QWidget* parent)
    : CDiagramPage("CViewCompDiagram", document, parent) {
    // The plant data must exist before Build, which fetches its loops from it.
    m_vetra = std::make_unique<CVetraPlant>();
    Build();
    // The diagram has just been built from current data, so a pending change is already covered.
    // Left set, the flag would make the first paint read the plant a second time.
    if (m_document) m_document->m_plantChanged = false;
    // The timer is only set up here and starts when a hot spot is selected. Each tick flips
    // m_blinkOn, so the dotted frame shows for 300 ms and is hidden for 300 ms.
    m_blink.setInterval(300);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        ++m_blinkTicks;
        viewport()->update();
    });
}

CViewCompDiagram::~CViewCompDiagram() = default;

// Makes a new CPlant from the loops that m_vetra returns for each type asked for, then lays it out
// with m_extent, which DrawContent later hands to the drawing. The layout needs the finished
// plant, so the order matters.
void CViewCompDiagram::Build() {
    m_plant = std::make_unique<CPlant>();
    CVetraPlant* vetra = m_vetra.get();
    m_plant->BuildDiagram([vetra](int type) {
        std::vector<CVetraCirculationLoop*> out;
        vetra->GetLoops(out, type, 1);
        return out;
    });
    LayoutDiagram(*m_plant, m_extent);
}

// Supplies fresh plant data, or null when reading it failed. It is returned by reference so that
// the reader can be replaced.
std::function<std::unique_ptr<CVetraPlant>()>& CViewCompDiagram::ReadPlant() {
    static std::function<std::unique_ptr<CVetraPlant>()> read = []() -> std::unique_ptr<CVetraPlant> {
        auto plant = std::make_unique<CVetraPlant>();
        if (plant->Failed()) return nullptr;
        return plant;
    };
    return read;
}

bool CViewCompDiagram::ReinitializePlant() {
    // The new data is read before anything old is given up. On failure the diagram, its hot spots
    // and the selection all stay usable.
    std::unique_ptr<CVetraPlant> fresh = ReadPlant() ? ReadPlant()() : nullptr;
    if (!fresh) {
        platform::MessageBox("Failed to re-initialize Vetra HVAC plant data.");
        return false;
    }
    // Hot spots carry pointers to loops and suppliers of the old diagram, so they are dropped
    // before it. m_selected is an index into this list and goes with it, and the timer stops as
    // there is nothing left to blink.
    m_hotSpots.clear();
    m_selected = -1;
    m_blink.stop();
    // The old diagram was built from loops owned by the old m_vetra, so it is released before that
    // data is replaced.
    m_plant.reset();
    m_vetra = std::move(fresh);
    Build();
    // The new layout may have another extent, so the scroll ranges are worked out again.
    resizeEvent(nullptr);
    viewport()->update();
    return true;
}

int CViewCompDiagram::OnActiveObjectMessage() {
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    // Only an active object of kind 1 is looked up among the hot spots; the answer is 1 in either
    // case.
    if (a.kind == 1) OnActiveObjectChanged(a.objectClass, a.index);
    return 1;
}

void CViewCompDiagram::DrawContent(QPainter& painter, bool printing) {
    // A plant change since the last paint: the diagram is rebuilt first (the
    // old one stays when the plant model cannot be read).
    if (m_document && m_document->m_plantChanged) {
        // Cleared before the attempt, so a failed read shows its message once per change and not
        // again on every repaint, such as each blink.
        m_document->m_plantChanged = false;
        ReinitializePlant();
    }
    DrawOptions o;
    o.zoom = m_zoom;
    o.printing = printing;
    o.blackBackground = m_black;
    o.displayName = GetComponentDisplayName;
    // The drawing lives for this one paint. Its hot spots are taken after Draw, so they match what
    // has just been put on the screen.
    CPlantDrawing drawing(*m_plant, m_extent, o);
    CQtDiagramPainter p(painter);
    drawing.Draw(p);
    if (printing) return;  // the hot spots stay those of the screen
    m_hotSpots = drawing.HotSpots();
    // The list is replaced on each screen paint while the selection is kept as an index, so the
    // index is checked against the new size before use.
    if (m_selected >= 0 && m_selected < static_cast<int>(m_hotSpots.size()) && m_blinkOn) {
        // A pen of width 0 is cosmetic in Qt: it stays one pixel wide whatever the zoom in the
        // painter's transform.
        QPen pen(m_black ? Qt::white : Qt::black, 0, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_hotSpots[m_selected].rect);
    }
}

// Hot spots are kept in logical coordinates and mapped when needed, so zooming or scrolling does
// not make them stale. At zoom 2 with an offset of (10, 0), a 20 x 10 spot at (5, 5) lies at (20,
// 10) and measures 40 x 20.
QRect CViewCompDiagram::DeviceRect(const CHotSpot& spot) const { return Mapping().mapRect(spot.rect); }

// Where spots overlap, the first in the list wins; -1 means that no spot is under the point.
int CViewCompDiagram::HotSpotAt(const QPoint& at) const {
    for (size_t i = 0; i < m_hotSpots.size(); ++i)
        if (DeviceRect(m_hotSpots[i]).contains(at)) return static_cast<int>(i);
    return -1;
}

void CViewCompDiagram::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int hit = HotSpotAt(event->pos());
    // A click on empty space therefore keeps the present selection.
    if (hit < 0 || hit == m_selected) return;  // outside every spot, or already selected
    m_selected = hit;
    const CHotSpot& s = m_hotSpots[hit];
    util::SetActiveDataObject(1, s.command, s.reference, nullptr, 3);
    // Shows the frame at once; otherwise it could stay hidden until the next tick.
    m_blinkOn = true;
    m_blink.start();
    viewport()->update();
}

// Opens the tab dialog through the modal service when one is installed, otherwise with its own
// exec(). It can be replaced like the other hooks.
std::function<void(int, int, QWidget*, int)>& CViewCompDiagram::PropertiesDialog() {
    static std::function<void(int, int, QWidget*, int)> show = [](int dialogId, int tab, QWidget* parent, int command) {
        screens::CZqTabDialog dialog(dialogId, tab, parent, command, 0, false);
        if (screens::Services().runModal)
            screens::Services().runModal(&dialog);
        else
            dialog.exec();
    };
    return show;
}

namespace {
// Returns 0 when there is no dialog for the command, which includes commands of 0 or less. The tab
// starts at -1 and is filled in by the lookup.
int PropertiesDialogOf(int command, int* tab) {
    *tab = -1;
    return command > 0 ? Formvane_GetPropertiesDialogID(tab, command) : 0;
}
}  // namespace

// False means that no dialog was opened: the layout is not the large one, the command has no
// dialog, or the hook is empty.
bool CViewCompDiagram::ShowProperties(int command) {
    if (!util::GetLayoutMetrics().LargeScreenLayout) return false;
    int tab = -1;
    const int id = PropertiesDialogOf(command, &tab);
    if (id == 0 || !PropertiesDialog()) return false;
    PropertiesDialog()(id, tab, this, command);
    return true;
}

// Qt sends a normal press before the double click, so the first click has already selected the
// spot that this one opens.
void CViewCompDiagram::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_selected < 0) return;
    // Only inside the selected hot spot.
    if (HotSpotAt(event->pos()) != m_selected) return;
    ShowProperties(m_hotSpots[m_selected].command);
}

// Moves the selection to the first spot that stands for the object. It does not set the active
// object again, so following a change does not announce another one. When nothing matches, the old
// selection stays.
int CViewCompDiagram::OnActiveObjectChanged(int command, int reference) {
    for (size_t i = 0; i < m_hotSpots.size(); ++i) {
        const CHotSpot& s = m_hotSpots[i];
        bool match = s.command == command && s.reference == reference;
        // A spot of type 1 can stand for a whole group of demanders. If its group holds references
        // 7, 8 and 9, activating 8 selects that spot even when the spot itself carries 7.
        if (s.type == 1 && s.loop && s.group >= 0)
            for (const CDemander& d : s.loop->m_demanderGroups[s.group])
                if (d.m_item->m_command == command && d.m_item->m_reference == reference) match = true;
        if (match) {
            m_selected = static_cast<int>(i);
            m_blinkOn = true;
            m_blink.start();
            viewport()->update();
            return 1;
        }
    }
    return 1;
}

// An index outside the list, such as the -1 from HotSpotAt, gives the menu for empty space.
// m_menuEntries is refilled here and must match the menu when OnMenuChoice reads it.
QMenu* CViewCompDiagram::BuildContextMenu(int hotSpot, QWidget* parent) {
    const bool hit = hotSpot >= 0 && hotSpot < static_cast<int>(m_hotSpots.size());
    return BuildMenu(hit ? &m_hotSpots[hotSpot] : nullptr, m_black, m_menuEntries, GetComponentDisplayName, parent);
}

// Numbers the actions in two ranges: 1 to 5 for the view commands, and multiples of 100 for
// component entries. The third entry has n = 2 and gets 300, which OnMenuChoice turns back into
// index 300 / 100 - 1 = 2.
QMenu* CViewCompDiagram::BuildMenu(const CHotSpot* spot, bool black, std::vector<std::pair<int, int>>& entries,
                                   const std::function<std::string(int, int)>& name, QWidget* parent) {
    auto* menu = new QMenu(parent);
    entries.clear();
    auto addEntry = [&](QMenu* into, int command, int reference, int loopType, int equipType) {
        // Taken before the push, so n is the index of the new entry.
        const int n = static_cast<int>(entries.size());
        entries.push_back({command, reference});
        QMenu* sub = into->addMenu(QString::fromStdString(name(command, reference)));
        const int bitmap = ImageIdFor(command, equipType, loopType, false);
        sub->setIcon(QIcon(QStringLiteral(":/bitmaps/%1.png").arg(MenuBitmapIds()[GetMenuBitmapIndex(bitmap)])));
        QAction* a = sub->addAction(QStringLiteral("Properties..."));
        a->setData(100 * (n + 1));
        int tab = -1;
        // The item is enabled under the same layout and dialog conditions that ShowProperties
        // tests, so a choice that could open nothing is greyed out.
        a->setEnabled(util::GetLayoutMetrics().LargeScreenLayout && PropertiesDialogOf(command, &tab) != 0);
    };
    if (spot) {
        const CHotSpot& s = *spot;
        if (s.type == 1 && s.loop) {
            const DemanderGroup& g = s.loop->m_demanderGroups[s.group];
            // The group is divided into blocks and ranges so that a long list becomes submenus. An
            // empty caption adds no level: its entries go straight into the menu above.
            for (const MenuBlock& b : MenuBlocks(static_cast<int>(g.size()))) {
                QMenu* blockMenu = b.caption.empty() ? menu : menu->addMenu(QString::fromStdString(b.caption));
                for (const MenuRange& r : b.ranges) {
                    QMenu* rangeMenu = r.caption.empty() ? blockMenu : blockMenu->addMenu(QString::fromStdString(r.caption));
                    // r.last is the index of the last demander in the range, so it is included.
                    for (int i = r.first; i <= r.last; ++i) {
                        const CDemander& d = g[i];
                        // The icon depends on the loop type: that of the demander's own loop if it
                        // has one, otherwise that of the loop the spot belongs to.
                        addEntry(rangeMenu, d.m_item->m_command, d.m_item->m_reference,
                                 d.m_loop ? d.m_loop->m_loopType : s.loop->m_type, d.m_item->m_type);
                    }
                }
            }
        } else if (s.type == 0 && s.supplier) {
            addEntry(menu, s.command, s.reference, s.supplier->m_loop ? s.supplier->m_loop->m_loopType : s.loop->m_type,
                     s.supplier->m_item->m_type);
        } else {
            addEntry(menu, 64, s.reference, s.loop ? s.loop->m_type : 0, 0);
        }
        menu->addSeparator();
    }
    menu->addAction(QStringLiteral("Zoom &In"))->setData(1);
    menu->addAction(QStringLiteral("Zoom &Out"))->setData(2);
    menu->addAction(QStringLiteral("Zoom &Full"))->setData(3);
    menu->addSeparator();
    QAction* background = menu->addAction(QStringLiteral("Black Background"));
    background->setData(4);
    background->setCheckable(true);
    background->setChecked(black);
    // Help is offered only when the click missed every hot spot.
    if (!spot) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("&Help"))->setData(5);
    }
    return menu;
}

void CViewCompDiagram::OnMenuChoice(int id) {
    if (id <= 0) return;
    // An id of 100 or more that is beyond the entries is not used as an index. With two entries,
    // 300 falls through to the switch, where 300 % 100 = 0 gives the invalid selection message.
    if (id >= 100 && id / 100 >= 1 && id / 100 <= static_cast<int>(m_menuEntries.size())) {
        const auto& e = m_menuEntries[id / 100 - 1];
        // The object is made active before its dialog opens, because the dialog is given only the
        // command and not the reference.
        util::SetActiveDataObject(1, e.first, e.second, nullptr, 3);
        ShowProperties(e.first);
        viewport()->update();
        return;
    }
    switch (id % 100) {
        // The two zoom steps are inverses, so zooming in and then out returns to the former size.
        case 1: ZoomBy(1.25); break;
        case 2: ZoomBy(1 / 1.25); break;
        case 3: ZoomFull(); break;
        case 4: SetBlackBackground(!m_black); break;
        case 5: platform::MessageBox("Display Water-side HVAC diagram help."); break;
        default: platform::MessageBox("Invalid menu selection."); break;
    }
}

void CViewCompDiagram::contextMenuEvent(QContextMenuEvent* event) {
    // The menu has this page as parent but is owned by the pointer, so it is deleted at the end of
    // this call instead of piling up until the page closes.
    std::unique_ptr<QMenu> menu(BuildContextMenu(HotSpotAt(event->pos()), this));
    // Left-aligned at the cursor in the left half of the window, right-aligned
    // (ending at the cursor) in the right half.
    QPoint at = event->globalPos();
    // With the cursor at global x 900 and a menu 200 wide, the menu starts at 700.
    if (event->pos().x() >= viewport()->width() / 2) at.rx() -= menu->sizeHint().width();
    OnMenuChoice(ShowMenu()(*menu, at));
}

// ---- The refrigeration page -----------------------------------------------

CViewRefrigDiagram::CViewRefrigDiagram(shell::CZq2Doc* document, QWidget* parent)
    : CDiagramPage("CViewRefrigDiagram", document, parent) {}

// The logical extent is the window itself, so ZoomFull arrives at a zoom of 1. The fallback of 300
// keeps the extent positive before the window has a size, as the fitting code divides by it.
int CViewRefrigDiagram::Width() const {
    const int w = maximumViewportSize().width();
    return w > 0 ? w : 300;
}

int CViewRefrigDiagram::Height() const {
    const int h = maximumViewportSize().height();
    return h > 0 ? h : 300;
}

}  // namespace diagrams
