// The screen-defined dialog.
#include "paint_internal.h"
#include "screens/bound_controls.h"
#include "screens/data_dialogs.h"
#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/relations.h"
#include "extora/symbol_lists.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "shell/main_frame.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <cstdio>

namespace screens {

namespace {

// Qt keeps override cursors on a stack, so the destructor must pop what the constructor pushed. As
// a scope object it does so on an early return too.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The component of a command, and whether it no longer exists.
bool ComponentGoneOf(int command) {
    // An invalid command has no component to lose and answers false. A symbol index of 0 or less
    // decides nothing by itself; the reference then has to fail one of the other two tests.
    if (!Extora_IsValidVetraCommand(command)) return false;
    const int component = GetActiveVetraReference(command);
    const int symbol = VetraExpGetSymbolIndexOfReference(component);
    return component <= 0 || (symbol > 0 && VetraExpSymbolIndexToValue(symbol) <= 0) ||
           VetraExpGetCommandFromReference(component) == 0;
}

}  // namespace

// Appends up to two data values to the fixed text. Null keys give the text alone. Command 10000,
// an invalid command or a value that cannot be retrieved ends the caption there, so the second
// value never appears without the first. The text "Area: " with a value "12" and units "m" gives
// "Area: 12 m".
std::string BuildCaption(const std::string& text, const void* keys) {
    std::string caption = text;
    const auto* k = static_cast<const CSKCaptionKeyword*>(keys);
    for (int i = 0; i < 2 && k; ++i) {
        if (k[i].m_command == 10000 || !Extora_IsValidVetraCommand(k[i].m_command)) break;
        const int dbid = Extora_ComKeyArrToDBID(k[i].m_command, k[i].m_keyword, k[i].m_arrayIndex);
        std::string value;
        int status = 0, reserved = 0;
        if (!Extora_RetrieveStringAndStatus(dbid, &value, &status, &reserved, k[i].m_keywordType, 1, k[i].m_decimals, 0,
                                            -1, 1, nullptr))
            break;
        caption += value;
        if (k[i].m_showUnits && k[i].m_unitsCode > 2) {
            std::string units;
            Extora_SetUnitsString(k[i].m_unitsCode, &units, -1);
            if (!units.empty()) caption += " " + units;
        }
    }
    return caption;
}

// Looks the definition up but makes no controls; that waits for OnInitDialog(). A failed lookup
// shows an error and leaves m_definition null, which building, painting and the active-object
// message each test for. Until the window is placed its size is DefX(455) by DefY(400).
CZqDialog::CZqDialog(bool load, int dialogId, int, QWidget* parent) : QDialog(parent), m_dialogId(dialogId) {
    setProperty("zqDataDialog", true);
    if (dialogId == kRequiredInputsDialogID) setProperty("zqRequiredDialog", true);
    // The empty template: 260 x 200 dialog units, no controls.
    resize(DefX(260 * 7 / 4), DefY(200 * 16 / 8));
    if (load) {
        if (!Formvane_GetDialogWindow(&m_definition, dialogId) || !m_definition) {
            m_definition = nullptr;
            char text[96];
            std::snprintf(text, sizeof text, "Error loading dialog information for DlgID = %d", dialogId);
            platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONERROR);
        }
    }
    OpenDataDialogs().push_back(this);
}

CZqDialog::~CZqDialog() = default;

// The controls are made on the first show, before the base class sees the event, so the window has
// its place and widgets when it appears. Later shows find m_controlsPending false and build
// nothing.
void CZqDialog::showEvent(QShowEvent* e) {
    if (m_controlsPending) OnInitDialog();
    QDialog::showEvent(e);
}

// The first call builds the controls. A later one brings existing controls up to date: it runs the
// active-object message on the dialog itself and then refreshes each child.
void CZqDialog::OnInitDialog() {
    if (!m_definition) {
        m_controlsPending = false;
        return;
    }
    if (m_controlsPending) {
        CreateControls(true);
        m_controlsPending = false;
        return;
    }
    util::ZqMessageEvent check(util::WM_ZQ_ACTIVEOBJECTCHANGED, 0, 0);
    event(&check);
    for (QObject* c : children()) util::SendZqMessage(c, util::WM_ZQ_REFRESHCTRL);
}

// Walks the blocks that apply to the current data: the root first, then whichever case
// FindMatchingIconCase() picks within it. The condition lists passed to that call are what
// REFRESHDATA tests later, so they must be emptied before a second build. A rebuild passes false
// for placeWindow to keep the window's position and caption.
void CZqDialog::CreateControls(bool placeWindow) {
    if (!m_definition) return;
    if (placeWindow) {
        const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const QRect r = ComputeDialogPlacement(m_definition->m_x, m_definition->m_y, m_definition->m_width,
                                               m_definition->m_height, caption,
                                               util::GetLayoutMetrics().BaseFontHeight, util::GetScreenClientSize());
        setGeometry(r);
        setWindowTitle(QString::fromLatin1(BuildCaption(m_definition->m_caption, m_definition->m_captionKey).c_str()));
    }
    QWidget* focus = nullptr;
    const CSKCase* block = &m_definition->m_root;
    // The limit of 64 blocks ends the walk even if the cases of a definition lead back to each
    // other.
    for (int depth = 0; block && depth < 64; ++depth) {
        for (const CSKControl* item : block->m_controls.m_items) {
            QWidget* made = nullptr;
            switch (item->m_itemType) {
                case formvane::kHeadEdit: {
                    auto* e = new CZqCtrlEdit(this);
                    e->Create(this, item, 0, 0, 0, false, true);
                    made = e;
                    break;
                }
                case formvane::kHeadCombo: {
                    auto* c = new CZqCtrlComboBox(this);
                    c->Create(this, item, 0, 0, 0, false, true);
                    made = c;
                    break;
                }
                case formvane::kHeadPicture: {
                    auto* p = new CZqCtrlPicture(this);
                    p->Create(this, item, 0, 0);
                    break;
                }
                case formvane::kHeadSpread:
                    if (Services().createSpreadControl) made = Services().createSpreadControl(this, item, 0, 0);
                    break;
                default: break;
            }
            // The first edit, combo box or spread with a nonzero control number gets the focus.
            // Pictures leave made null and are passed over.
            if (!focus && made && item->m_controlID != 0) focus = made;
        }
        block = util::FindMatchingIconCase(block, m_conditionCommands, m_conditionKeywords);
    }
    if (focus) focus->setFocus();
}

// Places the label by the widget's real geometry, not the definition's. The first bound child with
// the item's control number ends the search; an item without such a widget gets no label.
void CZqDialog::DrawControlLabel(QPainter& p, const CSKControl* item) {
    if (!item) return;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || ControlIdOf(w) != item->m_controlID || !IsBoundControl(w)) continue;
        paint::DrawControlLabel(p, *item, w->geometry(), paint::ShowsNotApplicable(w));
        return;
    }
}

void CZqDialog::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    if (!m_definition) return;
    QPainter p(this);
    // Painting walks the same blocks as CreateControls() but hands over local lists, so a repaint
    // leaves the conditions that REFRESHDATA tests alone.
    platform::CLongArray commands, keywords;
    const CSKCase* block = &m_definition->m_root;
    for (int depth = 0; block && depth < 64; ++depth) {
        for (const CSKControl* item : block->m_controls.m_items) {
            p.setPen(paint::NormalText());
            // Negative offsets of static items are scaled by their size and then negated, so
            // DefX() and DefY() get no negative value here: -4 becomes -DefX(4).
            if (item->m_itemType != formvane::kHeadStatic) DrawControlLabel(p, item);
            else paint::DrawValueText(p, *item, item->m_x < 0 ? -DefX(-item->m_x) : DefX(item->m_x),
                                      item->m_y < 0 ? -DefY(-item->m_y) : DefY(item->m_y), this, false);
        }
        for (const CSKLabel* label : block->m_labels.m_items) {
            if (label->m_text.empty()) continue;
            bool grey = false;
            for (QObject* o : children())
                if (auto* w = qobject_cast<QWidget*>(o); w && IsBoundControl(w) && ControlIdOf(w) == label->m_controlID)
                    grey = paint::ShowsNotApplicable(w);
            paint::DrawLabel(p, *label, DefX(label->m_x), DefY(label->m_y), grey);
        }
        paint::DrawBlockFigures(p, *block, rect(), 0, [](int) { return true; });
        block = util::FindMatchingIconCase(block, commands, keywords);
    }
}

// Handles the program's own messages and leaves other events to QDialog. The answer set on a
// message is for its sender, while returning true tells Qt that the event is handled. DATACHANGED
// refreshes each child; REFRESHDATA picks out the controls whose data is marked modified.
bool CZqDialog::event(QEvent* e) {
    util::ZqMessageEvent* m = util::AsZqMessage(e);
    if (!m) return QDialog::event(e);
    const QEvent::Type t = m->type();
    if (t == util::WM_ZQ_ISDATASCREEN) {
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_DATACHANGED) {
        for (QObject* c : children()) util::SendZqMessage(c, util::WM_ZQ_REFRESHCTRL);
        update();
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
        m->setAnswer(1);
        if (!m_definition || !Extora_IsValidVetraCommand(m_definition->m_command)) return true;
        const int command = m_definition->m_command;
        const int component = GetActiveVetraReference(command);
        if (Services().processRequiredInputs(this, component)) util::ApplyValueModifications(nullptr);
        // Looked up afresh after the required-inputs step, so a component that disappeared during
        // it closes the dialog. done() is called directly, without the checks in Close().
        if (ComponentGoneOf(command)) done(platform::IDCANCEL);
        return true;
    }
    if (t == util::WM_ZQ_REFRESHDATA) {
        m->setAnswer(1);
        // The two lists run in parallel: entry i of each gives one command and keyword that a
        // block choice depended on. If one changed, another case may apply, so the widgets are
        // rebuilt instead of refreshed.
        bool rebuild = false;
        for (int i = 0; i < m_conditionCommands.GetSize() && !rebuild; ++i)
            rebuild = util::IsComKeyModified(static_cast<int>(m_conditionCommands.GetAt(i)),
                                             static_cast<int>(m_conditionKeywords.GetAt(i)));
        if (rebuild) {
            WaitCursor wait;
            setUpdatesEnabled(false);
            // The loop runs over a separate list, because deleting a child changes children().
            // Only direct children are taken: each deletes its own children, whose pointers would
            // dangle in a recursive list.
            for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
            m_conditionCommands.RemoveAll();
            m_conditionKeywords.RemoveAll();
            CreateControls(false);
            setUpdatesEnabled(true);
            update();
            return true;
        }
        for (QObject* o : children()) {
            Binding* b = BindingOf(o);
            if (!b || b->dbid <= 0) continue;
            if (!qobject_cast<CZqCtrlEdit*>(o) && !qobject_cast<CZqCtrlComboBox*>(o)) continue;
            bool changed = util::IsDBIDModified(b->dbid);
            const int command = b->Command(), keyword = b->Keyword();
            // For a command with several keyword sets, an unmarked identifier is tried once more
            // with the shifted keyword. The type keyword itself is left out of this second look.
            if (!changed && GetVetraNumKeywordSets(command) > 1 && keyword != VetraExpGetTypeCommandKeywordIdx(command)) {
                const int shifted = VetraExpGetCommandTypeOffsetKeywordIndex(command, keyword, -1, 0);
                if (shifted != keyword) changed = util::IsDBIDModified(Extora_UpdateDBIDWithKeyword(b->dbid, shifted));
            }
            if (changed) util::SendZqMessage(o, util::WM_ZQ_REFRESHCTRL);
        }
        update();
        return true;
    }
    if (t == util::WM_ZQ_PRESSOK) {
        OnOK();
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_PRESSCANCEL) {
        OnCancel();
        m->setAnswer(1);
        return true;
    }
    return QDialog::event(e);
}

// The focused edit may hold typed text that is not stored yet. It is committed first, so the
// evaluation in Close() works on it; an edit in another window is left alone.
void CZqDialog::OnOK() {
    if (auto* edit = qobject_cast<CZqCtrlEdit*>(QApplication::focusWidget()); edit && edit->isModified() && isAncestorOf(edit))
        edit->Commit();
    Close(platform::IDOK);
}

void CZqDialog::OnCancel() { Close(platform::IDCANCEL); }

void CZqDialog::EndWithoutCheck() { Close(kEndWithoutCheck); }

// Returns false if the dialog must stay open. The checks run only while evaluation is deferred,
// and they apply to Cancel as well as OK. A dialog with m_evaluateCommand evaluates that command's
// active component; otherwise the required-inputs dialog checks its entries.
bool CZqDialog::Close(int result) {
    if (!util::g_bImmediateEvaluation && result != kEndWithoutCheck) {
        if (m_evaluateCommand > 0) {
            util::g_bImmediateEvaluation = 1;
            {
                // The wait cursor ends with this block, before the review or the error box needs
                // the user.
                WaitCursor wait;
                // The component's errors as its full evaluation finds them
                // now (not those of edits already reviewed).
                VetraExpResetVetraErrors();
                VetraExpEvaluateEntireCommand(m_evaluateCommand, GetActiveVetraReference(m_evaluateCommand), 0, 0, 0, 0);
            }
            Services().processVetraMods(this, false);
            if (VetraExpGetNumVetraErrors() > 0) {
                std::string text = "Vetra Errors:\n\n";
                util::AppendInputErrorMessages(text);
                platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONERROR);
                return false;
            }
        } else if (m_dialogId == kRequiredInputsDialogID) {
            if (!RequiredInputsCheck(result)) return false;
        }
    }
    QObject* frame = Services().topLevelFrame ? Services().topLevelFrame(this) : nullptr;
    if (frame) util::SendZqMessage(frame, util::WM_ZQ_DATACHANGED, 0, 0);
    // A modal dialog hands result to its caller. A modeless one drops it and is deleted once
    // control is back in the event loop, so its pointer must not be kept after a successful close.
    if (m_modal) done(result);
    else {
        hide();
        deleteLater();
    }
    return true;
}

// Stores the entries in child order up to the first empty one, so those before it are already
// stored when the user is asked. A refused Commit() of an edit keeps the dialog open at once. With
// an entry missing, OK gives an error, and another result leads to one of two questions about the
// component.
bool CZqDialog::RequiredInputsCheck(int result) {
    bool complete = true;
    int command = 0;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isHidden() || ControlIdOf(w) < 12000 || !IsBoundControl(w)) continue;
        Binding* b = BindingOf(w);
        // The first input's command stands for the whole dialog. It is taken before an input can
        // be found missing, so the questions below have it.
        if (command == 0) command = b->Command();
        if (auto* e = qobject_cast<CZqCtrlEdit*>(w)) {
            const int status = static_cast<int>(util::SendZqMessage(e, util::WM_ZQ_GETDATASTATUS));
            // An empty text is an input still missing: it is not written (a
            // numeric zero would pass for an entered value).
            if (e->text().trimmed().isEmpty()) {
                complete = false;
                break;
            }
            // A value shown with a status other than 5 or 6 is marked modified, so that accepting
            // it as it stands stores it.
            if (status != 5 && status != 6) e->setModified(true);
            if (e->isModified() && !e->Commit()) return false;
        } else if (auto* c = qobject_cast<CZqCtrlComboBox*>(w)) {
            if (c->currentIndex() < 0) {
                complete = false;
                break;
            }
            c->Commit();
        }
    }
    if (complete) return true;
    if (result == platform::IDOK) {
        platform::MessageBox(binding::UIText(16, 5), binding::UIText(16, 11), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    const int component = GetActiveVetraReference(command);
    int linkages = 0, current = 0, assignments = 0, required = 0, notRequired = 0, a = 0, b = 0;
    const int children = VetraGetNumChildrenAndOrAssignments(command, component, 0, 1, 1, 0, 1);
    CVetraSymTypeArray linked;
    Extora_GetNumLinkages(command, component, &linkages, &current, &linked, 0);
    Extora_GetNumKeywordAssignments(command, component, &assignments, &required, &notRequired, &a, &b, nullptr, 0);
    // A component with children, linkages or assignments is not deleted. In this question OK goes
    // back to the dialog, and the other answer closes it with m_requiredSkip set.
    if (children + linkages + assignments > 0) {
        const std::string text = binding::UIText(16, 6) + binding::UIText(16, 7) + binding::UIText(16, 8);
        if (platform::MessageBox(text, binding::UIText(16, 11), platform::MB_OKCANCEL | platform::MB_ICONQUESTION) ==
            platform::IDOK)
            return false;
        m_requiredSkip = true;
        return true;
    }
    // Here the answers are turned round: OK deletes the component, and Cancel, the preselected
    // button, returns to the dialog.
    const std::string text = binding::UIText(16, 9) + binding::UIText(16, 10);
    if (platform::MessageBox(text, binding::UIText(16, 11),
                             platform::MB_OKCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) != platform::IDOK)
        return false;
    int deleted = 0;
    {
        WaitCursor wait;
        deleted = Extora_DeleteComponent(command, component);
    }
    if (deleted < 0) platform::MessageBox(binding::UIText(16, 12), binding::UIText(16, 11), platform::MB_OK | platform::MB_ICONERROR);
    if (shell::GetMainFrame() && Services().topLevelFrame && Services().topLevelFrame(this) == shell::GetMainFrame())
        Services().refreshAfterVetraMods(true, true);
    return true;
}

}  // namespace screens
