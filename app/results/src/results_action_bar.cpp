/*
 * Shows a bar with one action button, which is created during painting and not in the constructor,
 * so that it can be sized from the bar's actual width. A click is passed to the main frame as a
 * command with the button's own id. Controls are found by object name, which is the id in decimal,
 * and that is how they are enabled or disabled by number.
 */
#include "results/results_action_bar.h"

#include "shell/main_frame.h"
#include "util/button_action.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <QDockWidget>
#include <QStyle>
#include <QVariant>

namespace results {

namespace {

std::string uiText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

util::CButtonAction* findButton(QWidget* parent, int id) {
    return parent ? parent->findChild<util::CButtonAction*>(QString::number(id)) : nullptr;
}

// The height the bar's dock gives its title (0 outside a dock).
int titleExtent(const QWidget* bar) {
    const auto* dock = qobject_cast<const QDockWidget*>(bar->parentWidget());
    if (!dock) return 0;
    if (const QWidget* title = dock->titleBarWidget()) return title->height();
    return dock->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dock);
}

}  // namespace

CResultsActionBar::CResultsActionBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CResultsActionBar"));
    setProperty("viewClass", QStringLiteral("CResultsActionBar"));
    setMinimumHeight(util::Y(60));
}

void CResultsActionBar::paintEvent(QPaintEvent* e) {
    if (m_bCreateButton) CreateButton();
    QWidget::paintEvent(e);
}

void CResultsActionBar::CreateButton() {
    // Cleared before the attempt, so a failed creation is not repeated at every paint.
    m_bCreateButton = false;
    const QRect client = rect();
    const int top = titleExtent(this) + util::Y(5);
    // QRect includes both corner points, hence the - 1: the button is exactly util::Y(50) high.
    const QRect r(QPoint(client.left() + util::X(10), top),
                  QPoint(client.right() - util::X(10) - client.left(), top + util::Y(50) - 1));
    auto* b = new util::CButtonAction(this);
    if (!b->CreateActionButton(uiText(29, 12), 0, r, this, kResultsActionButtonId, uiText(29, 13), 523, 1, 1, 1)) {
        delete b;
        return;
    }
    // findButton looks for this name, so EnableButton depends on it.
    b->setObjectName(QString::number(kResultsActionButtonId));
    connect(b, &QPushButton::clicked, this, [this] {
        if (auto* frame = qobject_cast<shell::CMainFrame*>(window())) frame->RunCommand(kResultsActionButtonId);
    });
    b->show();
}

void CResultsActionBar::EnableButton(int id, bool enable) { EnableChildControl(this, id, enable); }

// Returns 1 if the state was changed, and 0 if the control is missing or already as wanted. An
// action button with the id is preferred to another kind of widget of the same name.
int EnableChildControl(QWidget* parent, int controlId, bool enable) {
    QWidget* control = findButton(parent, controlId);
    if (!control && parent) control = parent->findChild<QWidget*>(QString::number(controlId));
    if (!control || control->isEnabled() == enable) return 0;
    control->setEnabled(enable);
    return 1;
}

}  // namespace results
