// The tabbed data dialog and its tab control.
#include "paint_internal.h"
#include "screens/bound_controls.h"
#include "screens/data_dialogs.h"
#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "util/active_object.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>

namespace screens {

namespace {

// Tied to a scope so the cursor comes back on every way out. Qt stacks override cursors, so these
// may nest.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The shared brush is used only once the shared objects have been created; until then the system
// colour stands in.
QColor ButtonFace() {
    const auto& g = util::GetSharedGDIObjects();
    return g.created ? g.ButtonFaceBrush.color() : util::GetSystemColor(util::SystemColor::ButtonFace);
}

bool LevelHolds(int level) { return util::CheckRulesetCondition(level); }

// Pictures and spreads are not included, so they get no painted label or units and no tooltip from
// the dialog.
bool IsLabelledControl(QWidget* w) {
    return qobject_cast<CZqCtrlEdit*>(w) || qobject_cast<CZqCtrlComboBox*>(w) || ButtonBindingOf(w);
}

}  // namespace

// The dialog's own surface: the header, the tab control and the page, laid
// out at the definition's size inside a scroll area, so a dialog larger than
// the screen is shown at the screen's size and scrolls.
class CZqTabDialogSurface : public QWidget {
public:
    // The surface holds no state beyond its owner: it fills the background and lets the dialog
    // paint the header level on it.
    CZqTabDialogSurface(CZqTabDialog* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ButtonFace());
        m_owner->PaintSurface(p, this);
    }

private:
    CZqTabDialog* m_owner;
};

// ---------------------------------------------------------------------------

CZqTabCtrl::CZqTabCtrl(CZqTabDialog* owner, int level, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_level(level), m_bar(new QTabBar(this)) {
    // The bar's own base line is switched off because paintEvent draws the page frame. Tabs keep
    // their natural width, and arrows appear when they do not all fit.
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    m_bar->setUsesScrollButtons(true);
    if (const QFont* f = util::GetSharedFont(1)) m_bar->setFont(*f);
    setAutoFillBackground(false);
}

void CZqTabCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The tab row and the page surface take the button face; the dialog
    // paints the page's labels and value texts.
    p.fillRect(rect(), ButtonFace());
    p.setPen(util::GetSystemColor(util::SystemColor::ButtonShadow));
    // The frame's top runs along the last pixel row of the tab row: with a row of 24 and a height
    // of 300 it starts at 23, is 276 high and its lower line falls on 299, still inside the
    // widget.
    p.drawRect(QRect(0, TabRowHeight() - 1, width() - 1, height() - TabRowHeight()));
    if (m_owner) m_owner->PaintLevel(p, m_level, this);
}

// ---------------------------------------------------------------------------

CZqTabDialog::CZqTabDialog(int dialogId, int tabIndex, QWidget* parent, int command, int subTabIndex, bool centre)
    : QDialog(parent),
      m_dialogId(dialogId),
      m_tabIndex(tabIndex),
      m_subTabIndex(subTabIndex),
      m_centre(centre),
      m_command(command) {
    // Paired with the destructor, which counts down and acts when the last dialog goes.
    ++g_nOpenTabbedDialogs;
    setProperty("zqDataDialog", true);
    setWindowTitle("Building Data");
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The surface must keep the size OnInitDialog gives it; a resizable one would be fitted to the
    // viewport and would not scroll.
    m_scroll->setWidgetResizable(false);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    m_surface = new CZqTabDialogSurface(this, nullptr);
    m_scroll->setWidget(m_surface);
    m_closeButton = new QPushButton("&Close", this);
    m_closeButton->setProperty("zqControlId", 1);
    m_closeButton->resize(DefX(75), DefY(23));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { done(platform::IDOK); });
    OpenDataDialogs().push_back(this);
}

CZqTabDialog::~CZqTabDialog() {
    // The window goes: the last open tabbed dialog tells the main view.
    if (--g_nOpenTabbedDialogs == 0) {
        g_bRefreshMainSpread = 1;
        if (Services().postToMainView) Services().postToMainView(util::WM_ZQ_DATACHANGED, 0, 0);
    }
}

// Set up on the first show and before the base handler, so the size, tabs and controls are in
// place when the window appears. Later shows skip it.
void CZqTabDialog::showEvent(QShowEvent* e) {
    if (!m_initialised) OnInitDialog();
    QDialog::showEvent(e);
}

// Required inputs are processed first, and the active reference is then read again because that
// step may have changed it. The component counts as gone if its symbol has no positive value or no
// reference is active. The flag is only set here, not cleared.
void CZqTabDialog::ComponentCheck(int command) {
    if (!Extora_IsValidVetraCommand(command)) return;
    const int component = GetActiveVetraReference(command);
    if (Services().processRequiredInputs(this, component)) util::ApplyValueModifications(nullptr);
    const int symbol = VetraExpGetSymbolIndexOfReference(GetActiveVetraReference(command));
    if (symbol > 0 && VetraExpSymbolIndexToValue(symbol) <= 0) m_componentGone = true;
    if (GetActiveVetraReference(command) <= 0) m_componentGone = true;
}

void CZqTabDialog::OnInitDialog() {
    // Set before the early returns below, so a failed set-up is not tried again on the next show.
    m_initialised = true;
    ComponentCheck(m_command);
    // The dialog is left without content; its first paint finds the flag and closes it through
    // EndIfComponentGone.
    if (m_componentGone) return;
    // Without a sheet the window keeps only its Close button. Build, PaintSurface and PaintLevel
    // all stop on the null m_sheet.
    if (!Formvane_GetTabbedDialog(&m_sheet, m_dialogId) || !m_sheet) {
        m_sheet = nullptr;
        return;
    }
    m_closeButton->setText(QString::fromStdString(binding::UIText(14, 0)));
    const QSize button = m_closeButton ? m_closeButton->size() : QSize(0, 0);
    m_hasTabs = m_sheet->m_pages.GetSize() > 0;
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    m_layout = ComputeTabDialogLayout(m_sheet->m_bottomCtrlY, m_sheet->m_width, m_sheet->m_height, caption, button);
    // The client area: the dialog's size less the caption it allows for.
    // The Close button keeps the strip below the surface.
    const int clientH = m_layout.height - caption;
    // The surface gives up this strip at the bottom so that the Close button, a child of the
    // dialog, does not cover or scroll with the content.
    const int strip = m_layout.m + button.height();
    m_surface->resize(m_layout.width, clientH - strip);
    FitToScreen(QSize(m_layout.width, clientH), strip, caption);
    if (m_hasTabs) {
        m_tabCtrl = new CZqTabCtrl(this, 1, m_surface);
        m_tabCtrl->setObjectName("1026");
        m_tabCtrl->setGeometry(m_layout.m, m_layout.A, m_layout.tabWidth, m_layout.tabHeight);
        m_tabCtrl->Bar()->setGeometry(0, 0, m_layout.tabWidth, m_layout.T);
        const QSignalBlocker block(m_tabCtrl->Bar());
        for (int i = 0; i < m_sheet->m_pages.GetSize(); ++i) {
            const CSKTabDlgPage* page = m_sheet->m_pages.GetAt(i);
            if (!LevelHolds(page->m_level)) continue;
            m_tabCtrl->Bar()->addTab(QString::fromLatin1(page->m_caption.c_str()));
            // Pages whose level does not hold get no tab, so tab numbers and page numbers differ.
            // With pages 0, 1 and 2 and page 1 hidden, the list is 0, 2 and tab 1 leads to page 2.
            m_tabCtrl->m_pageOfTab.push_back(i);
        }
        // The wanted index counts the tabs shown, not the definition's pages; one out of range
        // opens the first tab.
        if (m_tabIndex < 0 || m_tabIndex >= m_tabCtrl->Bar()->count()) m_tabIndex = 0;
        m_tabCtrl->Bar()->setCurrentIndex(m_tabIndex);
        m_currentTab = m_tabIndex;
        // Connected only after the first tab has been chosen, so OnTabChanged runs for later
        // changes and the first page is built once, by Build below.
        connect(m_tabCtrl->Bar(), &QTabBar::currentChanged, this, &CZqTabDialog::OnTabChanged);
        m_tabCtrl->show();
    }
    setWindowTitle(QString::fromLatin1(BuildCaption(m_sheet->m_caption, m_sheet->m_captionKey).c_str()));
    Build(0, m_subTabIndex);
    setToolTipDuration(-1);
    if (m_hasTabs && m_tabCtrl) m_tabCtrl->Bar()->setFocus();
    // Done after FitToScreen, because width() and height() hold the final size only from then on.
    if (m_centre) {
        const QSize screen = util::GetScreenClientSize();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    }
}

// Goes from a visible tab to its page through m_pageOfTab. Null comes back for a tab out of range,
// as when no page's level holds.
const CSKTabDlgPage* CZqTabDialog::PageOfTab(int tab) const {
    if (!m_tabCtrl || tab < 0 || tab >= static_cast<int>(m_tabCtrl->m_pageOfTab.size())) return nullptr;
    return m_sheet->m_pages.GetAt(m_tabCtrl->m_pageOfTab[static_cast<size_t>(tab)]);
}

const CSKSubTabDlgPage* CZqTabDialog::SubPageOfTab(int subTab) const {
    if (!m_currentPage || !m_subTabCtrl || subTab < 0 || subTab >= static_cast<int>(m_subTabCtrl->m_pageOfTab.size()))
        return nullptr;
    return m_currentPage->m_subTabs.GetAt(m_subTabCtrl->m_pageOfTab[static_cast<size_t>(subTab)]);
}

// Builds from the given level inward: 0 is the header, 1 the tab's page, 2 the sub-tab's page. The
// controls of those levels must be destroyed first, since nothing here removes them and a second
// set would lie over the first. The current page, the command and the help topic are settled
// before any control is made, because the controls depend on them.
void CZqTabDialog::Build(int level, int subTabIndex) {
    if (m_componentGone || !m_sheet) return;
    // The innermost topic wins: a page's non-zero topic replaces the sheet's, and a sub-page's
    // replaces both.
    int defaultTopic = m_sheet->m_topicHelpID;
    if (m_hasTabs) {
        const int tab = m_tabCtrl->Bar()->currentIndex();
        const CSKTabDlgPage* page = PageOfTab(tab);
        if (!page) return;
        // A previous tab is known only after a change of tab, so the first build does not ask for
        // prerequisites.
        if (m_previousTab >= 0 && m_previousTab != tab && Extora_IsValidVetraCommand(page->m_command)) {
            // Holds off painting while the service runs; the former page's controls are already
            // gone and the new ones not yet made.
            m_building = true;
            const bool ok = Services().ensurePrerequisiteComponents(page->m_command, this);
            m_building = false;
            if (!ok) {
                {
                    // Signals are blocked in this inner scope only. Without that, going back to
                    // the former tab would run OnTabChanged inside the call that is still at work.
                    const QSignalBlocker block(m_tabCtrl->Bar());
                    m_tabCtrl->Bar()->setCurrentIndex(m_previousTab);
                }
                m_currentTab = m_previousTab;
                // With no previous tab the nested call skips the prerequisite test, so it builds
                // the former page and cannot recurse again.
                m_previousTab = -1;
                Build(level, subTabIndex);
                return;
            }
        }
        m_currentPage = page;
        if (page->m_topicHelpID) defaultTopic = page->m_topicHelpID;
    }
    // The page's command comes first, then the sheet's, then the one the dialog already has.
    int command = m_command;
    if (m_currentPage && Extora_IsValidVetraCommand(m_currentPage->m_command)) command = m_currentPage->m_command;
    else if (Extora_IsValidVetraCommand(m_sheet->m_command)) command = m_sheet->m_command;
    // The component is checked again only when the command really changes, so moving between pages
    // of one command does not repeat it.
    if (command != m_command && Extora_IsValidVetraCommand(command)) {
        m_command = command;
        ComponentCheck(command);
        if (m_componentGone) return;
    }
    if (m_currentPage && m_currentPage->m_subTabs.GetSize() > 0) {
        // A change of sub-tab keeps the inner tab control and just picks another page. In the
        // other cases it is made anew, since another page has other sub-tabs.
        if (level == 2 && m_subTabCtrl) {
            m_currentSubPage = SubPageOfTab(m_subTabCtrl->Bar()->currentIndex());
        } else {
            // Deleting a null pointer does nothing, so the first build needs no test. The
            // control's children go with it.
            delete m_subTabCtrl;
            m_subTabCtrl = new CZqTabCtrl(this, 2, m_tabCtrl);
            m_subTabCtrl->setObjectName("1027");
            const int own = m_currentPage->m_bottomCtrlY;
            m_subTabCtrl->setGeometry(SubTabRect(m_layout, own));
            m_subTabCtrl->Bar()->setGeometry(0, 0, m_subTabCtrl->width(), m_layout.T);
            m_subPageOrigin = SubPageOrigin(m_layout, own);
            const QSignalBlocker block(m_subTabCtrl->Bar());
            for (int i = 0; i < m_currentPage->m_subTabs.GetSize(); ++i) {
                const CSKSubTabDlgPage* sub = m_currentPage->m_subTabs.GetAt(i);
                if (!LevelHolds(sub->m_level)) continue;
                m_subTabCtrl->Bar()->addTab(QString::fromLatin1(sub->m_caption.c_str()));
                m_subTabCtrl->m_pageOfTab.push_back(i);
            }
            // As for the outer tabs, the index counts the sub-tabs shown, and one out of range
            // becomes the first.
            if (subTabIndex < 0 || subTabIndex >= m_subTabCtrl->Bar()->count()) subTabIndex = 0;
            m_subTabCtrl->Bar()->setCurrentIndex(subTabIndex);
            connect(m_subTabCtrl->Bar(), &QTabBar::currentChanged, this, &CZqTabDialog::OnSubTabChanged);
            m_subTabCtrl->show();
            m_currentSubPage = SubPageOfTab(subTabIndex);
        }
        if (!m_currentSubPage) return;
        if (m_currentSubPage->m_topicHelpID) defaultTopic = m_currentSubPage->m_topicHelpID;
    } else {
        // Clears the sub-page of an earlier tab, so that neither the loop below nor PaintLevel
        // goes on using it.
        m_currentSubPage = nullptr;
    }
    m_pageHelpId = defaultTopic;
    {
        WaitCursor wait;
        // A help request made before the rebuild is dropped and will not be answered for the new
        // controls.
        m_pendingHelp = nullptr;
        // Collected afresh by BuildBlock; the data refresh message later reads them in pairs to
        // decide whether a rebuild is needed.
        m_conditionCommands.RemoveAll();
        m_conditionKeywords.RemoveAll();
        // The deepest level present. A tab with sub-tabs gives 2, so Build(1, ...) makes levels 1
        // and 2; a dialog without tabs gives 0 and has only its header.
        const int top = m_subTabCtrl && m_currentSubPage ? 2 : (m_hasTabs ? 1 : 0);
        for (int l = level; l <= top; ++l) {
            if (l == 0) BuildBlock(&m_sheet->m_root, m_surface, QPoint(0, 0), 0, defaultTopic);
            else if (l == 1 && m_currentPage) BuildBlock(&m_currentPage->m_root, m_tabCtrl, QPoint(0, m_layout.T), 1, defaultTopic);
            else if (l == 2 && m_currentSubPage)
                BuildBlock(&m_currentSubPage->m_root, m_subTabCtrl, QPoint(0, m_layout.T), 2, defaultTopic);
        }
    }
    // Paint with refresh: every control shows its value.
    RefreshControls(0);
    // Set by BuildBlock when it makes the control with the wanted number. Focus waits until the
    // values have been filled in.
    if (m_targetControl) m_targetControl->setFocus();
    update();
    m_surface->update();
    if (m_tabCtrl) m_tabCtrl->update();
    if (m_subTabCtrl) m_subTabCtrl->update();
}

// Makes the controls of the root block, then of the block chosen for it by the current conditions,
// and so on down. The depth limit of 64 ends the walk even if the definitions formed a loop.
// PaintBlock must follow the same chain, or texts and controls would come from different blocks.
void CZqTabDialog::BuildBlock(const CSKCase* root, QWidget* surface, QPoint origin, int level, int defaultTopic) {
    const CSKCase* block = root;
    for (int depth = 0; block && depth < 64; ++depth) {
        for (const CSKControl* item : block->m_controls.m_items) {
            bool editable = true;
            // While the ruleset is active the service may leave an item out altogether, or let it
            // show with editable cleared. Spreads and items without a positive dbid are not asked
            // about.
            if (util::g_bComplianceRulesetActive && item->m_itemType != formvane::kHeadSpread && item->m_dbid > 0 &&
                Services().complianceDisplay && !Services().complianceDisplay(item->m_dbid, editable))
                continue;
            if (!LevelHolds(item->m_level)) continue;
            QWidget* made = nullptr;
            switch (item->m_itemType) {
                case formvane::kHeadEdit: {
                    auto* e = new CZqCtrlEdit(surface);
                    e->Create(surface, item, origin.x(), origin.y(), defaultTopic, false, editable);
                    made = e;
                    break;
                }
                case formvane::kHeadCombo: {
                    auto* c = new CZqCtrlComboBox(surface);
                    c->Create(surface, item, origin.x() + 1, origin.y() + 1, defaultTopic, level >= 1, editable);
                    made = c;
                    break;
                }
                case formvane::kHeadPicture: {
                    auto* p = new CZqCtrlPicture(surface);
                    p->Create(surface, item, origin.x() + 1, origin.y() + 1);
                    made = p;
                    break;
                }
                case formvane::kHeadButton:
                case formvane::kHeadCheckBox:
                case formvane::kHeadRadioFirst:
                case formvane::kHeadRadioNext:
                    made = CreateBoundButton(surface, item, origin.x(), origin.y(), defaultTopic, editable);
                    break;
                case formvane::kHeadSpread:
                    // Spreads come from a service that may not be set; made then stays null and
                    // the steps below pass the item over.
                    if (Services().createSpreadControl)
                        made = Services().createSpreadControl(surface, item, origin.x() + 1, origin.y() + 1);
                    break;
                default: break;
            }
            if (made) made->setProperty("zqLevel", level);
            if (made && item->m_controlID == m_targetControlId) m_targetControl = made;
        }
        // Chooses the next block inward and is handed the two lists to note the conditions it goes
        // by. Null ends the walk.
        block = util::FindMatchingIconCase(block, m_conditionCommands, m_conditionKeywords);
    }
}

// Kind 1 clears the header, 2 the tab's page along with its inner tab control, 3 only the
// sub-tab's page, and 0 everything. Each call goes before a Build from the matching level: 2
// before Build(1, ...), 3 before Build(2, ...), 0 before Build(0, ...).
void CZqTabDialog::DestroyControls(int kind) {
    auto destroyOn = [](QWidget* surface) {
        if (!surface) return;
        // Typing not yet written is written first (the control would otherwise
        // lose it when it goes without its focus-out).
        for (CZqCtrlEdit* e : surface->findChildren<CZqCtrlEdit*>())
            if (e->isModified()) e->Commit();
        // Direct children only, and only controls and pictures, so the tab controls and their bars
        // survive. findChildren returns a finished list, so deleting while walking it does not
        // disturb the loop.
        for (QWidget* w : surface->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (IsBoundControl(w) || qobject_cast<CZqCtrlPicture*>(w)) delete w;
    };
    if (kind == 0 || kind == 1) destroyOn(m_surface);
    if (kind == 0 || kind == 2) {
        destroyOn(m_tabCtrl);
        // Its edits have been written by now: destroyOn(m_tabCtrl) looks for edits at any depth,
        // and the inner tab control is a child of m_tabCtrl.
        delete m_subTabCtrl;
        m_subTabCtrl = nullptr;
        m_currentSubPage = nullptr;
    }
    if (kind == 3) destroyOn(m_subTabCtrl);
    update();
    m_surface->update();
    if (m_tabCtrl) m_tabCtrl->update();
}

void CZqTabDialog::OnTabChanged(int tab) {
    // Build reads the previous tab, both to know that the tab has changed and to go back when
    // prerequisites are refused, so it must be noted before m_currentTab is overwritten.
    m_previousTab = m_currentTab;
    m_currentTab = tab;
    DestroyControls(2);
    Build(1, 0);
    // Read from the bar again because Build may have returned it to the former tab.
    m_currentTab = m_tabCtrl->Bar()->currentIndex();
}

void CZqTabDialog::OnSubTabChanged(int) {
    // The inner tab control must stay, as it is the sender of the signal being handled; kind 3
    // clears only the controls on it.
    DestroyControls(3);
    Build(2, 0);
}

// Goes through the bar, whose signal does the rebuilding. Choosing the tab already current emits
// none and changes nothing.
void CZqTabDialog::SelectTab(int tab) {
    if (m_tabCtrl) m_tabCtrl->Bar()->setCurrentIndex(tab);
}

void CZqTabDialog::SelectSubTab(int subTab) {
    if (m_subTabCtrl) m_subTabCtrl->Bar()->setCurrentIndex(subTab);
}

void CZqTabDialog::FitToScreen(QSize client, int strip, int caption) {
    // The definition's size, unless the screen's work area cannot hold it
    // (less the caption and the window's frame): then the screen's, and the
    // surface scrolls. The Close button stays in its corner.
    QSize size = client;
    const QSize screen = util::GetScreenClientSize();
    if (!screen.isEmpty()) {
        // Room for the window frame on both sides. With a frame width of 1 this is 10, so a screen
        // of 1280 by 720 and a caption of 30 allow a client area of at most 1270 by 680.
        const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
        size = size.boundedTo(QSize(screen.width() - frame, screen.height() - caption - frame));
    }
    // True when either side had to be cut down.
    m_scrolls = size != client;
    resize(size);
    m_scroll->setGeometry(0, 0, size.width(), size.height() - strip);
    // The viewport laid out now: a dialog not shown yet has its resize
    // events pending, and its children would still sit at the frame's place.
    QResizeEvent resized(m_scroll->size(), m_scroll->size());
    QCoreApplication::sendEvent(m_scroll, &resized);
    // Placed one margin from the right and bottom of the size actually used, so the button stays
    // reachable when the content scrolls.
    m_closeButton->move(size.width() - m_layout.m - m_closeButton->width(),
                        size.height() - m_layout.m - m_closeButton->height());
    m_closeButton->raise();
}

// Called while painting, so the closing is put off to the event loop instead of ending the dialog
// inside its own paint event. m_ending keeps repeated paints from queuing it twice, and a timer
// bound to this dialog does not fire after it is destroyed.
void CZqTabDialog::EndIfComponentGone() {
    if (m_componentGone && !m_ending) {
        m_ending = true;
        QTimer::singleShot(0, this, [this] { done(platform::IDCANCEL); });
    }
}

void CZqTabDialog::paintEvent(QPaintEvent* e) {
    if (m_componentGone) {
        EndIfComponentGone();
        return;
    }
    QDialog::paintEvent(e);
}

// The surface may be painted without the dialog itself, so the check for a lost component is made
// here as well as in paintEvent.
void CZqTabDialog::PaintSurface(QPainter& p, QWidget* surface) {
    if (m_componentGone) {
        EndIfComponentGone();
        return;
    }
    if (m_building || !m_sheet) return;
    PaintLevel(p, 0, surface);
}

// Level 0 is painted on the dialog's surface, 1 and 2 on the outer and inner tab controls. A level
// whose page is not chosen yet has no root and paints nothing.
void CZqTabDialog::PaintLevel(QPainter& p, int level, QWidget* surface) {
    if (!m_sheet || m_building || m_componentGone) return;
    const CSKCase* root = level == 0 ? &m_sheet->m_root
                          : level == 1 ? (m_currentPage ? &m_currentPage->m_root : nullptr)
                                       : (m_currentSubPage ? &m_currentSubPage->m_root : nullptr);
    if (!root) return;
    // Also guards against re-entry: a paint that starts while this one is running returns at the
    // test above.
    m_building = true;
    // Control labels: each control on the surface it lies over.
    for (QWidget* w : surface->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!IsLabelledControl(w) || w->isHidden()) continue;
        const Binding* b = BindingOf(w);
        if (!b || !b->item) continue;
        paint::DrawControlLabel(p, *b->item, w->geometry(), paint::ShowsNotApplicable(w));
    }
    // Tab controls have their row of tabs on top, so their pages start below it; BuildBlock gets
    // the same offset through its origin.
    PaintBlock(p, root, surface, level == 0 ? 0 : m_layout.T, level);
    m_building = false;
}

// Follows the blocks as BuildBlock does, but with arrays of its own, so painting leaves the
// conditions recorded for the displayed controls alone.
void CZqTabDialog::PaintBlock(QPainter& p, const CSKCase* root, QWidget* surface, int offsetY, int) {
    platform::CLongArray commands, keywords;
    const QRect reference = surface->rect();
    const CSKCase* block = root;
    for (int depth = 0; block && depth < 64; ++depth) {
        for (const CSKControl* item : block->m_controls.m_items) {
            if (item->m_itemType != formvane::kHeadStatic || !LevelHolds(item->m_level)) continue;
            p.setPen(paint::NormalText());
            // A negative position is scaled by its size and then negated, so it rounds like a
            // positive one. DrawValueText counts the result from the right edge.
            const int x = item->m_x < 0 ? -DefX(-item->m_x) : DefX(item->m_x);
            const int y = offsetY + (item->m_y < 0 ? -DefY(-item->m_y) : DefY(item->m_y));
            paint::DrawValueText(p, *item, x, y, surface, true);
        }
        for (const CSKLabel* label : block->m_labels.m_items) {
            if (label->m_text.empty() || !LevelHolds(label->m_level)) continue;
            bool grey = false;
            // A label names its control by number and turns grey with it. Without a match on this
            // surface it keeps the normal colour.
            for (QWidget* w : surface->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (IsLabelledControl(w) && ControlIdOf(w) == label->m_controlID) grey = paint::ShowsNotApplicable(w);
            paint::DrawLabel(p, *label, DefX(label->m_x), offsetY + DefY(label->m_y), grey);
        }
        paint::DrawBlockFigures(p, *block, reference, offsetY, [](int level) { return LevelHolds(level); });
        block = util::FindMatchingIconCase(block, commands, keywords);
    }
}

// Refreshes only the controls showing the given value if fewer than two modifications are
// recorded, the dbid is positive and no ruleset is active. Otherwise other values may have changed
// too and all bound controls are refreshed; a dbid of 0 asks for that directly.
void CZqTabDialog::RefreshControls(int dbid) {
    const bool narrow = VetraExpGetNumVetraMods() < 2 && dbid > 0 && !util::g_bComplianceRulesetActive;
    for (QWidget* w : findChildren<QWidget*>()) {
        // Pictures have no refresh message to answer; a repaint makes them look up their picture
        // again.
        if (qobject_cast<CZqCtrlPicture*>(w)) {
            w->update();
            continue;
        }
        Binding* b = BindingOf(w);
        if (!b) continue;
        // A control made from an item asks whether the item shows the value; one without an item
        // compares its own dbid.
        if (narrow && !(b->item ? FormvaneControlShowsDBID(*b->item, dbid) : b->dbid == dbid)) continue;
        util::SendZqMessage(w, util::WM_ZQ_REFRESHCTRL);
    }
    update();
    m_surface->update();
    if (m_tabCtrl) m_tabCtrl->update();
    if (m_subTabCtrl) m_subTabCtrl->update();
}

// Empty text means no tooltip, which is the case without a binding and for status -999. Unless the
// settings say otherwise, the data status is appended and the key is not.
std::string BoundControlToolTip(const Binding* b) {
    if (!b || b->status == -999) return std::string();
    std::string text = b->description;
    if (util::ReadINIInt("preferences", "ShowDataStatusInToolTip", 1) != 0)
        if (auto s = util::GetDataStatusString(b->status, true)) text += *s;
    if (util::ReadINIInt("preferences", "ShowVetraComKeyInToolTip", 0) != 0) {
        text += " - ";
        Extora_AppendComKeyString(b->dbid, &text);
    }
    return text;
}

std::string CZqTabDialog::ToolTipText(QWidget* control) const { return BoundControlToolTip(BindingOf(control)); }

// Returns 1 when a request was waiting, even if there is no frame to send it to, and 0 when there
// was none. The request is cleared, so it is answered once.
int CZqTabDialog::OnContextHelp() {
    if (!m_pendingHelp) return 0;
    QObject* target = Services().topLevelFrame ? Services().topLevelFrame(this) : nullptr;
    if (target) util::PostShowHelp(target, *m_pendingHelp);
    m_pendingHelp = nullptr;
    return 1;
}

bool CZqTabDialog::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // Answering true ends the event here, so no tooltip appears while they are switched off.
        if (!shell::g_bShowToolTips) return true;
        for (QWidget* w : findChildren<QWidget*>()) {
            if (!IsLabelledControl(w) || !w->isVisible()) continue;
            // Controls lie on nested and possibly scrolled surfaces, so each is mapped to the
            // dialog, whose coordinates the event uses.
            const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
            if (!r.contains(help->pos())) continue;
            const std::string text = ToolTipText(w);
            if (!text.empty()) QToolTip::showText(help->globalPos(), QString::fromLatin1(text.c_str()), this);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        // With no help request waiting, F1 goes on to the base class at the end.
        if (OnContextHelp()) return true;
    }
    util::ZqMessageEvent* m = util::AsZqMessage(e);
    if (!m) return QDialog::event(e);
    const QEvent::Type t = m->type();
    if (t == util::WM_ZQ_ISDATASCREEN) {
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_DATACHANGED) {
        // lParam carries the dbid that changed; 0 refreshes every bound control.
        RefreshControls(static_cast<int>(m->lParam()));
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_REFRESHDATA) {
        m->setAnswer(1);
        if (m_componentGone) return true;
        bool rebuild = false;
        // The blocks on display were chosen by these conditions. If one of them was modified
        // another block may apply, so the controls must be made again, not just refreshed. The
        // first modified pair settles it.
        for (int i = 0; i < m_conditionCommands.GetSize() && !rebuild; ++i)
            rebuild = util::IsComKeyModified(static_cast<int>(m_conditionCommands.GetAt(i)),
                                             static_cast<int>(m_conditionKeywords.GetAt(i)));
        if (rebuild) {
            WaitCursor wait;
            // Keeps the half-built page from being shown while its controls are replaced.
            setUpdatesEnabled(false);
            // Read before DestroyControls, which deletes the inner tab control; Build then opens
            // the same sub-tab again.
            const int sub = m_subTabCtrl ? m_subTabCtrl->Bar()->currentIndex() : 0;
            // With tabs only the page is made again and the header's controls stay; without them
            // the header is all there is.
            if (m_hasTabs) {
                DestroyControls(2);
                Build(1, sub);
            } else {
                DestroyControls(0);
                Build(0, sub);
            }
            setUpdatesEnabled(true);
            update();
            return true;
        }
        for (QWidget* w : findChildren<QWidget*>()) {
            Binding* b = BindingOf(w);
            if (b && b->dbid > 0) util::SendZqMessage(w, util::WM_ZQ_REFRESHCTRL);
        }
        update();
        if (m_tabCtrl) m_tabCtrl->update();
        return true;
    }
    if (t == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
        m->setAnswer(1);
        // Another object may be active now, so the component is checked again before anything is
        // rebuilt for it.
        ComponentCheck(m_command);
        if (!m_componentGone) {
            const int sub = m_subTabCtrl ? m_subTabCtrl->Bar()->currentIndex() : 0;
            if (m_hasTabs) {
                DestroyControls(2);
                Build(1, sub);
            } else {
                DestroyControls(0);
                Build(0, sub);
            }
        } else {
            // The repaint leads to paintEvent, which sees that the component is gone and closes
            // the dialog.
            update();
        }
        return true;
    }
    if (t == util::WM_ZQ_QMRESTOREDEFAULT) {
        m->setAnswer(1);
        const int dbid = static_cast<int>(m->lParam());
        const util::ActiveDataObject& active = util::GetActiveDataObject();
        // Kinds 0 and 1 restore the default and process it as a modification, with the further
        // refresh only under immediate evaluation. Kind 2 goes through ZIV_DefaultProperty, where
        // wParam counts from 1 and the call from 0. Any other kind changes nothing.
        if (active.kind == 1 || active.kind == 0) {
            util::RestoreDefaultValue(dbid, -1);
            Services().processVetraMods(this, false);
            if (util::g_bImmediateEvaluation) Services().refreshAfterVetraMods(false, false);
        } else if (active.kind == 2) {
            int status = 0;
            ZIV_DefaultProperty(dbid, &status, static_cast<int>(m->wParam()) - 1);
            // A negative status means no default was applied, so the controls are left as they
            // are.
            if (status < 0) return true;
        } else {
            return true;
        }
        RefreshControls(dbid);
        return true;
    }
    if (t == util::WM_ZQ_SETHELPCONTEXT) {
        // Only the pointer is kept, so the sender's record must stay valid until OnContextHelp
        // uses it or a rebuild drops it.
        m_pendingHelp = reinterpret_cast<const util::ControlHelpRecord*>(m->wParam());
        m->setAnswer(1);
        return true;
    }
    return QDialog::event(e);
}

}  // namespace screens
