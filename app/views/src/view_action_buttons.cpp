// The action buttons view.
#include "views/view_action_buttons.h"

#include "shell/app_context.h"
#include "shell/dlg_start_load.h"
#include "util/button_action.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include "orlimo/orlimo.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVariant>

namespace views {

namespace {

using util::X;
using util::Y;

// A null result from the string lookup becomes an empty string, because constructing a std::string
// from a null pointer is undefined.
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// Ties a row of kButtons to a program-wide switch. Values 1 and 2 each read their own switch when
// called; any other value, such as the 0 of row 1119, leaves the row available.
bool Available(int availability) {
    switch (availability) {
    case 1: return shell::g_bEnableWizards != 0;
    case 2: return shell::g_bEnableComplianceAnalysis != 0;
    default: return true;
    }
}

}  // namespace

// Row order is the order of the buttons from top to bottom. Each row's mask bit sits in its own
// hex digit of shell::g_nActionButtonMask, so a mask of 0x11 admits just 1117 and 1118. The ids
// also serve as object names, so they must stay unique.
const CViewActionButtons::ButtonRow CViewActionButtons::kButtons[6] = {
    {1117, 0, 1, 511, 12, 0x1, 1, 0x802A},       {1118, 2, 3, 513, 0, 0x10, 1, 0x802C},
    {1119, 4, 5, 515, 12, 0x100, 0, 0x802D},     {1120, 6, 7, 517, 0, 0x1000, 2, 0x802E},
    {1121, 8, 9, 519, 12, 0x10000, 0, 0x802F},   {1122, 10, 11, 521, 0, 0x100000, 2, 0x8030},
};

// Hands out a reference to one shared runner, so assigning to it changes how OnButton runs the
// wizard dialog from then on. The default runs it modally and returns the dialog's result code.
std::function<int(QDialog&)>& CViewActionButtons::RunWizardChoice() {
    static std::function<int(QDialog&)> run = [](QDialog& d) { return d.exec(); };
    return run;
}

// No button is made here. The surface gets a provisional size, and the event filter builds the
// buttons when the surface is first painted, by which time the viewport width they depend on is
// known.
CViewActionButtons::CViewActionButtons(QWidget* parent) : QScrollArea(parent) {
    setProperty("viewClass", QStringLiteral("CViewActionButtons"));
    setFrameShape(QFrame::NoFrame);
    m_surface = new QWidget(this);
    m_surface->installEventFilter(this);
    setWidget(m_surface);
    setWidgetResizable(false);
    m_nContentWidth = X(80);
    m_nContentHeight = Y(300);
    m_surface->resize(m_nContentWidth, m_nContentHeight);
}

bool CViewActionButtons::eventFilter(QObject* o, QEvent* e) {
    if (o == m_surface && e->type() == QEvent::Paint && m_bButtonsPending) CreateButtons();
    return QScrollArea::eventFilter(o, e);
}

// Lays the buttons out downwards, with y as the running top edge. If the first two rows are shown,
// their tops are Y(12) and Y(12) + Y(52): a button is Y(50) high and the step is Y(52).
void CViewActionButtons::CreateButtons() {
    if (!m_bButtonsPending) return;
    int y = 0;
    const int right = viewport()->width() - X(10);
    for (const ButtonRow& r : kButtons) {
        // The space is added before the row is tested, so a row that is left out still contributes
        // its gap but not its button height.
        y += Y(r.spaceAbove);
        if (!(shell::g_nActionButtonMask & r.maskBit) || !Available(r.availability)) continue;
        auto* b = new util::CButtonAction(m_surface);
        // A QRect built from two points includes both corners, hence the -1 on the right and
        // bottom edges.
        const QRect rect(QPoint(X(7), y), QPoint(right - 1, y + Y(50) - 1));
        if (!b->CreateActionButton(UI(29, r.captionString), 0, rect, m_surface, r.id, UI(29, r.secondString), r.bitmap,
                                   1, 1, 1)) {
            // A button that could not be created is removed from the surface, and y stays put so
            // that the next row takes its place.
            delete b;
            continue;
        }
        // Button() finds buttons by this name, so it has to be set before ToolTipText is called on
        // the next line.
        b->setObjectName(QString::number(r.id));
        b->setToolTip(QString::fromStdString(ToolTipText(r.id)));
        connect(b, &QPushButton::clicked, this, [this, id = r.id] { OnButton(id); });
        b->show();
        y += Y(52);
    }
    m_nContentWidth = X(80);
    m_nContentHeight = y + Y(5);
    m_bButtonsPending = false;
    SetScrollSizes();
}

// Makes the surface the larger of the content plus margins and the viewport less margins. With a
// 16 pixel scroll bar, X(4) = 4, content 80 and viewport 300, the width is max(100, 280) = 280. A
// page step is nine tenths of the viewport, here 270, and a single step an eighth of that, 33.
void CViewActionButtons::SetScrollSizes() {
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int w = std::max(sb + X(4) + m_nContentWidth, viewport()->width() - X(4) - sb);
    const int h = std::max(sb + Y(4) + m_nContentHeight, viewport()->height() - Y(4) - sb);
    m_surface->resize(w, h);
    horizontalScrollBar()->setPageStep(viewport()->width() * 9 / 10);
    verticalScrollBar()->setPageStep(viewport()->height() * 9 / 10);
    horizontalScrollBar()->setSingleStep(std::max(1, viewport()->width() * 9 / 80));
    verticalScrollBar()->setSingleStep(std::max(1, viewport()->height() * 9 / 80));
}

void CViewActionButtons::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    if (!m_bButtonsPending) SetScrollSizes();
}

util::CButtonAction* CViewActionButtons::Button(int id) const {
    return m_surface->findChild<util::CButtonAction*>(QString::number(id));
}

void CViewActionButtons::EnableButton(int id, bool enable) {
    if (util::CButtonAction* b = Button(id)) b->setEnabled(enable);
}

void CViewActionButtons::OnButton(int id) {
    util::CButtonAction* b = Button(id);
    if (!b || !b->isEnabled()) return;
    // The button is disabled before anything starts, which blocks a second click. After the
    // message is posted it stays disabled until EnableButton is called for it.
    b->setEnabled(false);
    const ButtonRow* row = nullptr;
    for (const ButtonRow& r : kButtons)
        if (r.id == id) row = &r;
    if (!row) return;
    util::ZqLParam lParam = 0;
    if (id == 1117) {
        // -1 is sent when MainWiz objects already exist; with none, the user's choice in the
        // dialog replaces it.
        lParam = -1;
        const int mainWiz = ZIV_GetDBComponentID("MainWiz");
        if (ZIV_GetNumObjects(mainWiz) <= 0) {
            shell::CDlgWizardChoice dialog(this);
            if (RunWizardChoice()(dialog) != QDialog::Accepted) {
                // Declined: nothing starts, and the button is there for another try.
                b->setEnabled(true);
                return;
            }
            lParam = dialog.m_nWizard;
        }
    }
    QObject* target = m_target ? m_target : window();
    util::PostZqMessage(target, static_cast<QEvent::Type>(row->message), 0, lParam);
}

std::string CViewActionButtons::ToolTipText(int id) const {
    // The window text of the button; none: no tip.
    util::CButtonAction* b = Button(id);
    return b ? b->text().toStdString() : std::string();
}

}  // namespace views
