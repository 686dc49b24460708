// The bound buttons: push buttons with a screen action, check boxes and
// radio buttons bound to a numeric keyword.
#include "screens/bound_controls.h"
#include "screens/screen_rules.h"
#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/library.h"
#include "formvane/screen_data.h"
#include "platform/msgbox.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace screens {

namespace {
// Item types told apart here; CreateBoundButton turns anything but 20, 21 and 22 into kButton.
enum { kButton = 17, kCheckBox = 20, kRadioFirst = 21, kRadioNext = 22 };
}

// Loads the stored value into the widget and the state into the binding. WriteValue later refuses
// or accepts by those flags, so a show should come before a write. A push button holds no value
// and just gets its colours.
void CZqButtonBinding::ShowValue() {
    QAbstractButton* w = Button();
    if (itemType == kButton) {
        binding::ApplyColours(w, b, false);
        w->update();
        return;
    }
    b.predefined = !Extora_IsVetraUserSymbol(b.Command(), b.reference, 0, 0, 0, 0);
    float v = 0;
    int reserved = 0;
    int status = Extora_RetrieveFloat(b.dbid, &v, &reserved, b.Component(), b.dataType);
    b.reservedCode = reserved;
    // Code 2 marks the field as not applicable. Any nonzero code also drops the status to 0 and
    // leaves the control unchecked, whatever v holds.
    b.notApplicable = reserved == 2;
    bool checked = false;
    if (reserved != 0) status = 0;
    else if (status >= 1) checked = itemType == kCheckBox ? CheckBoxShowsChecked(v) : RadioShowsChecked(v, value);
    b.status = status;
    {
        const QSignalBlocker block(w);
        if (itemType != kCheckBox && !checked && w->isChecked()) {
            // Radios of a group: only the one that holds the value shows checked.
            w->setAutoExclusive(false);
            // Qt ignores setChecked(false) on the checked member of an auto-exclusive group, so
            // exclusivity is off for this one call.
            w->setChecked(false);
            w->setAutoExclusive(true);
        } else {
            w->setChecked(checked);
        }
    }
    binding::ApplyColours(w, b, false);
    if (w->isVisible()) w->repaint();
}

// Runs from nextCheckState before Qt changes the check mark, and returns true only when the value
// was stored and the follow-up processing accepted it. The refusals come first, ahead of the
// library question and the store.
bool CZqButtonBinding::WriteValue() {
    QAbstractButton* w = Button();
    if (b.notApplicable || !b.editable) {
        binding::Beep();
        return false;
    }
    if (b.predefined) {
        platform::MessageBox(binding::UIText(10, 119), binding::UIText(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    if (!util::IsDetailedEditAllowed(b.dbid)) {
        platform::MessageBox(binding::UIText(10, 97), binding::UIText(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // The box still shows its old state, so the opposite is written: checked stores 0, unchecked
    // stores 1. A radio stores its own number, such as 3.0 for value 3.
    float v = itemType == kCheckBox ? (w->isChecked() ? 0.0f : 1.0f) : static_cast<float>(value);
    const int command = b.Command(), element = b.Element();
    const int component = b.Component();
    const int keyword = b.ShiftedKeyword(component);
    bool linked = false;
    // A declined question must also clear the component's link-break state, as the normal path
    // does further down when linked is set.
    if (!binding::AskLibraryLink(w, command, component, linked)) {
        Services().clearLibraryLinkBreak(component);
        return false;
    }
    bool ok = false;
    {
        // Qt stacks override cursors, so this block must reach its restore call: an early return
        // added inside it would leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        VetraExpResetVetraErrors();  // the review lists this store's errors only
        ok = VetraSetData(command, keyword, &v, component, 0, util::g_bImmediateEvaluation, element, 5, 0, 1, 0, 0, 1, 1,
                          1) != 0;
        // A value that is stored but fails in processing counts as a failure; the library link is
        // dealt with only after both steps went through.
        if (ok && Services().processVetraMods(binding::ParentOf(w), true)) {
            b.status = Extora_GetDataStatus(Extora_ComKeyArrToDBID(command, keyword, element), component);
            if (linked) Extora_CheckForOrBreakLibLink(command, component, 0);
        } else {
            ok = false;
        }
        QApplication::restoreOverrideCursor();
    }
    if (linked) Services().clearLibraryLinkBreak(component);
    if (!ok) {
        ShowValue();
        return false;
    }
    binding::SendDataModified(w, 0, 0);
    if (util::g_bImmediateEvaluation) Services().refreshAfterVetraMods(false, false);
    util::PostZqMessage(binding::ParentOf(w), util::WM_ZQ_DATACHANGED, 0, b.dbid);
    return true;
}

// Sends the screen action to the top-level frame with the argument above the low 16 bits: argument
// 2 and value 5 give 2 * 65536 + 5 = 131077. Without a frame or a positive value nothing happens.
void CZqButtonBinding::Press() {
    QAbstractButton* w = Button();
    if (itemType == kButton && value > 0) {
        QObject* frame = Services().topLevelFrame ? Services().topLevelFrame(w) : nullptr;
        if (frame)
            util::PostZqMessage(frame, util::WM_ZQ_BUTTONACTION,
                                static_cast<util::ZqWParam>(actionArgument) * 65536u + static_cast<util::ZqWParam>(value),
                                reinterpret_cast<util::ZqLParam>(binding::ParentOf(w)));
    }
}

// Builds the widget from a screen item and returns null without a parent or an item. The parent
// owns the widget, while the binding keeps the item pointer, so the item must outlive the control.
// The stored value is not loaded here; that takes a later ShowValue.
QAbstractButton* CreateBoundButton(QWidget* parent, const CSKControl* item, int originX, int originY,
                                   int defaultTopicHelpId, bool editable) {
    if (!parent || !item) return nullptr;
    CZqButtonBinding* bb = nullptr;
    QAbstractButton* w = nullptr;
    switch (item->m_itemType) {
        case kCheckBox: {
            auto* c = new CZqCtrlCheckBox(parent);
            bb = c;
            w = c;
            break;
        }
        case kRadioFirst:
        case kRadioNext: {
            auto* r = new CZqCtrlRadio(parent);
            bb = r;
            w = r;
            break;
        }
        default: {
            auto* p = new CZqCtrlButton(parent);
            bb = p;
            w = p;
            break;
        }
    }
    bb->itemType = item->m_itemType == kCheckBox || item->m_itemType == kRadioFirst || item->m_itemType == kRadioNext
                       ? item->m_itemType
                       : kButton;
    Binding& b = bb->b;
    b.item = item;
    b.source = 1;
    b.dbid = item->m_dbid;
    b.dataType = item->m_keywordType;
    b.fontType = item->m_fontFlags > 0 ? item->m_fontFlags : 1;
    b.description = item->m_text7;
    b.itemHelpId = item->m_itemHelpID;
    b.topicHelpId = item->m_topicHelpID ? item->m_topicHelpID : defaultTopicHelpId;
    b.reference = -1;
    b.editable = editable;
    b.fixedKeyword = false;
    // For a push button this is the action number, and zero or less means no action. For a radio
    // it is the number that WriteValue stores, and the item carries it in m_decimals.
    bb->value = bb->itemType == kButton ? item->m_itemValue : item->m_decimals;
    bb->actionArgument = static_cast<std::int16_t>(item->m_radioValue);
    bb->controlId = item->m_controlID;
    w->setText(QString::fromStdString(item->m_text[0]));
    w->setProperty("zqControlId", bb->controlId);
    w->setFocusPolicy(Qt::StrongFocus);
    if (bb->itemType == kRadioFirst) w->setProperty("zqRadioFirst", true);
    w->setAutoExclusive(bb->itemType != kCheckBox && bb->itemType != kButton);
    if (const QFont* f = util::GetSharedFont(b.fontType)) w->setFont(*f);
    w->setGeometry(originX + DefX(item->m_x), originY + DefY(item->m_y), DefX(item->m_width), DefY(item->m_height));
    w->show();
    return w;
}

namespace {
// No commit callback is passed: check boxes and radios write at the click, so they have no pending
// choice to commit.
bool HandleButtonMessage(CZqButtonBinding& bb, QEvent* e) {
    return binding::AnswerControlMessage(e, [&bb] { bb.ShowValue(); }, nullptr, bb.b.status, bb.b.notApplicable);
}

// True means the key was used up: Alt+F1 opens the quick menu, F1 without Alt the help.
bool QuickOrHelp(QWidget* w, Binding& b, QKeyEvent* k) {
    if (k->key() != Qt::Key_F1) return false;
    if (k->modifiers() & Qt::AltModifier) binding::RaiseQuickMenu(w, b, -1);
    else binding::SendHelpContext(w, b);
    return true;
}
}  // namespace

bool CZqCtrlButton::event(QEvent* e) {
    if (HandleButtonMessage(*this, e)) return true;
    return QPushButton::event(e);
}
// The button must still be down and the pointer over it, so dragging off cancels the action. Qt's
// handler is skipped, which is why setDown(false) is called here and no clicked signal follows.
// Without a positive value the click is an ordinary Qt one.
void CZqCtrlButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && value > 0 && hitButton(e->pos()) && isDown()) {
        setDown(false);
        Press();
        return;  // the click is swallowed
    }
    QPushButton::mouseReleaseEvent(e);
}
// Gives Space the same action as the mouse. Auto-repeat releases go to Qt, so holding the key down
// does not post the action again and again.
void CZqCtrlButton::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && value > 0 && !e->isAutoRepeat()) {
        setDown(false);
        Press();
        return;
    }
    QPushButton::keyReleaseEvent(e);
}
void CZqCtrlButton::keyPressEvent(QKeyEvent* e) {
    if (QuickOrHelp(this, b, e)) return;
    QWidget* p = binding::ParentOf(this);
    switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (p) focusNextPrevChild(true);
            return;
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Up:
            if (p) focusNextPrevChild(false);
            return;
        default: QPushButton::keyPressEvent(e);
    }
}
void CZqCtrlButton::focusInEvent(QFocusEvent* e) {
    // The default mark follows the focus, so in a dialog Enter works the button that has it.
    setDefault(true);
    QPushButton::focusInEvent(e);
}
void CZqCtrlButton::focusOutEvent(QFocusEvent* e) {
    setDefault(false);
    QPushButton::focusOutEvent(e);
}
void CZqCtrlButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        setFocus();
        if (value <= 0) setDefault(true);
        binding::RaiseQuickMenu(this, b, -1);
        return;
    }
    QPushButton::mousePressEvent(e);
}

bool CZqCtrlCheckBox::event(QEvent* e) {
    if (HandleButtonMessage(*this, e)) return true;
    if (e->type() == QEvent::KeyPress && QuickOrHelp(this, b, static_cast<QKeyEvent*>(e))) return true;
    return QCheckBox::event(e);
}
void CZqCtrlCheckBox::nextCheckState() {
    // The value is written before the toggle; a refused write keeps the state.
    if (WriteValue()) QCheckBox::nextCheckState();
}
void CZqCtrlCheckBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        setFocus();
        binding::RaiseQuickMenu(this, b, -1);
        return;
    }
    QCheckBox::mousePressEvent(e);
}

bool CZqCtrlRadio::event(QEvent* e) {
    if (HandleButtonMessage(*this, e)) return true;
    if (e->type() == QEvent::KeyPress && QuickOrHelp(this, b, static_cast<QKeyEvent*>(e))) return true;
    return QRadioButton::event(e);
}
// The write goes first, as in the check box, so a refused value does not move the group's check
// mark.
void CZqCtrlRadio::nextCheckState() {
    if (WriteValue()) QRadioButton::nextCheckState();
}
// The right button takes the focus and opens the menu without reaching Qt's handler, so it cannot
// check the radio.
void CZqCtrlRadio::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        setFocus();
        binding::RaiseQuickMenu(this, b, -1);
        return;
    }
    QRadioButton::mousePressEvent(e);
}

}  // namespace screens
