// The bound edit control.
#include "screens/bound_controls.h"
#include "screens/screen_rules.h"
#include "screens/screen_services.h"
#include "shell/nav_bar.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/library.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>

namespace screens {

namespace {

// An edit control bound to one stored value: Create fills the binding, Setup applies it, and
// ShowValue fetches the value and formats it. Keys and pastes go through shared edit rules before
// they reach QLineEdit. Commit stores the typed text through one of two stores, chosen by the
// binding's source (1 or 2), and then notifies the parent. The link between these steps is
// QLineEdit's modified flag: while it is set ShowValue leaves the text alone, and when it is clear
// Commit has nothing to do. A refused commit therefore clears the flag before it calls ShowValue
// to bring the stored value back.
bool IsNumericInputType(int t) { return t == 1 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16; }

// The DBIDs of BEGIN-YEAR and END-YEAR (shown without digit groups).
bool IsYearKeyword(int dbid) {
    // The run period's command (24) of the program's keyword identifiers.
    const int command = 24;
    if (Extora_DBIDToCommand(dbid) != command) return false;
    const int keyword = Extora_DBIDToKeyword(dbid);
    // The test for a positive keyword keeps a zero or negative identifier from matching a name
    // look-up that returns the same number.
    return keyword > 0 && (keyword == KLOOMGetVetraKeywordIndex("BEGIN-YEAR", command, 1) ||
                           keyword == KLOOMGetVetraKeywordIndex("END-YEAR", command, 1));
}

// Qt stacks override cursors, so each set needs one restore. Tying the pair to a scope restores
// the cursor on early exits too.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Source 0 means unbound: until Create runs, Commit just drops the modified flag and ShowValue
// shows an empty text.
CZqCtrlEdit::CZqCtrlEdit(QWidget* parent) : QLineEdit(parent) {
    b_.fontType = 1;
    b_.source = 0;
    b_.editable = true;
    setFrame(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

// Both Create overloads end here, once the binding, decimals and control id are set, because
// ShowValue reads them. A font type with no shared font falls back to type 1, and failing that the
// widget keeps its present font.
void CZqCtrlEdit::Setup() {
    if (const QFont* f = util::GetSharedFont(b_.fontType)) setFont(*f);
    else if (const QFont* f1 = util::GetSharedFont(1)) setFont(*f1);
    b_.notApplicable = false;
    setProperty("zqControlId", controlId_);
    show();
    ShowValue();
}

// Binds the control to a screen item, always as source 1. A null parent or item returns false
// before anything is changed. An item without a topic help id takes the caller's default.
bool CZqCtrlEdit::Create(QWidget* parent, const CSKControl* item, int originX, int originY, int defaultTopicHelpId,
                         bool restricted, bool editable) {
    if (!parent || !item) return false;
    setParent(parent);
    b_ = Binding();
    b_.item = item;
    b_.source = 1;
    b_.dbid = item->m_dbid;
    b_.dataType = item->m_keywordType;
    b_.fontType = item->m_fontFlags > 0 ? item->m_fontFlags : 1;
    b_.description = item->m_text7;
    b_.itemHelpId = item->m_itemHelpID;
    b_.topicHelpId = item->m_topicHelpID ? item->m_topicHelpID : defaultTopicHelpId;
    b_.reference = -1;
    b_.fixedKeyword = false;
    b_.editable = editable;
    decimals_ = item->m_decimals;
    restricted_ = strict_ = restricted;
    controlId_ = item->m_controlID;
    const int t = b_.dataType;
    // These are the types IsNumericInputType accepts. Keep the two lists equal, since
    // CommitSource1 uses that function to decide whether the text is parsed as a number.
    setAlignment(t == 1 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16 ? Qt::AlignRight
                                                                                         : Qt::AlignLeft);
    // Only the item's own coordinates go through DefX and DefY; the origin is added as it is, so
    // it must already be in the parent's widget units.
    setGeometry(originX + DefX(item->m_x), originY + DefY(item->m_y), DefX(item->m_width), DefY(item->m_height));
    Setup();
    return true;
}

bool CZqCtrlEdit::Create(const QRect& rect, QWidget* parent, int controlId, int fontType, int decimalsOrMax,
                         const std::string& description, int source, int dbid, int dataType, int itemHelpId,
                         int topicHelpId, bool restricted, bool editable, int arrayIndex, int reference,
                         bool fixedKeyword) {
    if (!parent) return false;
    setParent(parent);
    b_ = Binding();
    b_.source = source;
    b_.dbid = dbid;
    // An array index of -1 keeps the DBID as passed. Any other index rebuilds it from the same
    // command and keyword, with that element.
    if (source == 1 && arrayIndex != -1)
        b_.dbid = Extora_ComKeyArrToDBID(Extora_DBIDToCommand(dbid), Extora_DBIDToKeyword(dbid), arrayIndex);
    b_.reference = reference;
    b_.fixedKeyword = fixedKeyword;
    b_.fontType = fontType > 0 ? fontType : 1;
    b_.description = description;
    b_.itemHelpId = itemHelpId;
    b_.topicHelpId = topicHelpId;
    b_.editable = editable;
    // A data type of -1 asks for the type to be looked up. This must follow the DBID step above,
    // as the source 1 look-up goes through the binding's keyword.
    if (dataType == -1) {
        if (source == 1) dataType = KLOOMGetKeywordType(b_.Keyword());
        else if (source == 2) dataType = ZIV_GetBDDataType(dbid);
    }
    b_.dataType = dataType;
    decimals_ = decimalsOrMax;
    restricted_ = strict_ = restricted;
    // For source 2 text (type 3) a negative decimalsOrMax carries the entry rule: -1 turns on both
    // restricted and strict, while -2 turns on restricted and leaves strict as the argument set
    // it. So -2 with restricted false gives restricted without strict.
    if (source == 2 && dataType == 3) {
        if (decimalsOrMax == -1) restricted_ = strict_ = true;
        else if (decimalsOrMax == -2) restricted_ = true;
    }
    // The store can only take editing away here; it never makes editable a control the caller
    // asked to be read-only.
    if (source == 2 && !ZIV_GetCompIsEditable(dbid)) b_.editable = false;
    if (itemHelpId == 0 || topicHelpId == 0) binding::LookUpHelpIds(b_, false);
    controlId_ = controlId;
    bool right = false;
    // Source 2 is right-aligned unless it is text or has negative decimals: type 1 with 2 decimals
    // goes right, type 1 with -1 goes left.
    if (source == 2) right = !(dataType == 3 || decimalsOrMax < 0);
    else right = IsNumericInputType(dataType);
    setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
    setGeometry(rect);
    Setup();
    return true;
}

void CZqCtrlEdit::Colours() {
    // alwaysEditable_ overrides only the detailed-edit permission. A read-only, not applicable or
    // predefined value still loses the window colour.
    const bool window = b_.editable && !b_.notApplicable && !b_.predefined &&
                        (util::IsDetailedEditAllowed(b_.dbid) || alwaysEditable_);
    binding::ApplyColours(this, b_, window);
}

// Reloads the field from its store and refreshes the status, flags and colours along with the
// text. Callers that want typed text discarded must clear the modified flag first, or this returns
// without doing anything.
void CZqCtrlEdit::ShowValue() {
    if (isModified()) return;  // the user's typing is kept
    b_.notApplicable = false;
    std::string text;
    if (b_.source == 1) {
        const int command = b_.Command();
        const int component = b_.reference;
        b_.predefined = !Extora_IsVetraUserSymbol(command, component, 0, 0, 0, 0);
        // Digit groups need non-negative decimals and a keyword that is not a year, so that a year
        // reads 2024 and not 2,024.
        const bool group = decimals_ >= 0 && !IsYearKeyword(b_.dbid);
        int status = 0, reserved = 0;
        const int made = Extora_RetrieveStringAndStatus(b_.dbid, &text, &status, &reserved, b_.dataType, group ? 1 : 0,
                                                        decimals_, 0, component, 1, nullptr);
        b_.reservedCode = reserved;
        if (!made) {
            text.clear();
            // With no value retrieved the field is blank, except that reserved code 2 on a keyword
            // that is not fixed shows a standard text and marks the field not applicable, which
            // also blocks typing and pasting.
            if (!b_.fixedKeyword && reserved == 2) {
                text = binding::UIText(15, 4);
                b_.notApplicable = true;
            }
            status = 0;
        } else if (b_.predefined) {
            // Status 3 replaces the retrieved status for a predefined component, but only when a
            // value was retrieved; otherwise the status is 0.
            status = 3;
        }
        b_.status = status;
    } else if (b_.source == 2) {
        // The class is the DBID's millions part: 12000345 / 1000000 gives class 12.
        const int cls = b_.dbid / 1000000;
        const int type = ZIV_GetCurrentObjectType(cls);
        if (b_.dbid > 0 && b_.dataType >= 0 && type != 3 && ZIV_GetNumObjects(cls, type) > 0) {
            int status = 0;
            ZIV_SetDataStringAndStatus(b_.dbid, text, &status, decimals_ >= 0 ? 1 : 0, decimals_ >= 0 ? decimals_ : 0);
            // Source 2 statuses are kept 20 higher, so a store status of 1 becomes 21 and differs
            // from a source 1 status of 1. CommitSource2 adds the same offset.
            b_.status = status + 20;
        }
    }
    shown_ = text;
    // The colours depend on the not applicable and predefined flags, so they are applied after the
    // flags have been worked out above.
    Colours();
    setText(QString::fromStdString(text));
    setModified(false);
    if (hasFocus()) {
        selectAll();
    }
    update();
}

// Returns true when the text was stored or there was nothing to store, and false when it was
// refused. On each refusal the bound value is loaded again, so the rejected text does not stay in
// the field.
bool CZqCtrlEdit::Commit() {
    if (!isModified()) return true;
    if (!util::IsDetailedEditAllowed(b_.dbid) && !alwaysEditable_) {
        platform::MessageBox(binding::UIText(10, 97), binding::UIText(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        setModified(false);
        ShowValue();
        return false;
    }
    if (b_.source == 1) return CommitSource1();
    if (b_.source == 2) return CommitSource2();
    setModified(false);
    return true;
}

bool CZqCtrlEdit::CommitSource1() {
    // Shared exit for refusals. An empty message shows no box, for cases where the user has
    // already been told or has declined.
    auto fail = [this](const std::string& message) {
        if (!message.empty()) platform::MessageBox(message, "", platform::MB_OK | platform::MB_ICONWARNING);
        setModified(false);
        ShowValue();
        return false;
    };
    if (b_.predefined) {
        platform::MessageBox(binding::UIText(10, 119), binding::UIText(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        return fail(std::string());
    }
    // Cleared before the library question and the store: if a dialog takes the focus,
    // focusOutEvent then finds nothing modified and does not start a second commit. The text is
    // copied next because a reload in the meantime could replace it.
    setModified(false);
    const std::string typed = text().toStdString();
    const int command = b_.Command(), element = b_.Element();
    const int component = b_.Component();
    const int keyword = b_.ShiftedKeyword(component);
    bool linked = false;
    // Declining the question cancels the edit. Once linked is set, the later exits must also clear
    // the pending link break for this component.
    if (!binding::AskLibraryLink(this, command, component, linked)) {
        Services().clearLibraryLinkBreak(component);
        return fail(std::string());
    }
    std::string message;
    const bool numeric = IsNumericInputType(b_.dataType);
    float value = 0;
    // An emptied number goes back to its default (the reset value), rather
    // than being read as a zero the user never typed.
    const bool emptied = numeric && QString::fromStdString(typed).trimmed().isEmpty();
    if (emptied) {
        value = -99999.0f;
    } else if (numeric) {
        value = static_cast<float>(Extora_StringToFloat(typed.c_str()));
        // The check may fill the message even when it accepts the value; that text is shown as
        // information after a successful store.
        if (!util::CheckKeywordValueRange(command, keyword, value, decimals_, message, element)) {
            if (linked) Services().clearLibraryLinkBreak(component);
            return fail(message);
        }
    }
    bool ok = false;
    {
        // The inner scope ends before any message box below, so the box appears with the normal
        // cursor.
        WaitCursor wait;
        // The data pointer refers to a local float or to the local string, and the numeric flag
        // passed to VetraSetData must agree with which one it is.
        const void* data = numeric ? static_cast<const void*>(&value) : static_cast<const void*>(typed.c_str());
        // The review after the store lists what this store raised only (an
        // earlier edit's errors, refused or kept, were shown then).
        VetraExpResetVetraErrors();
        ok = VetraSetData(command, keyword, data, component, 0, util::g_bImmediateEvaluation, element, 5, 0,
                          numeric ? 1 : 0, 0, 0, 1, 1, 1) != 0;
        // The edit counts as done only if both the store and the processing after it succeed. The
        // status is read again, and a library link broken, only in that case.
        if (ok && Services().processVetraMods(binding::ParentOf(this), true)) {
            b_.status = Extora_GetDataStatus(Extora_ComKeyArrToDBID(command, keyword, element), component);
            if (linked) Extora_CheckForOrBreakLibLink(command, component, 0);
        } else {
            ok = false;
        }
    }
    if (linked) Services().clearLibraryLinkBreak(component);
    if (!ok) return fail(message);
    if (!message.empty()) platform::MessageBox(message, "", platform::MB_OK | platform::MB_ICONINFORMATION);
    binding::SendDataModified(this, 0, 0);
    if (util::g_bImmediateEvaluation) Services().refreshAfterVetraMods(false, false);
    util::PostZqMessage(binding::ParentOf(this), util::WM_ZQ_DATACHANGED, 0, b_.dbid);
    return true;
}

// Stores to source 2. The object type must be 0 here, while ShowValue accepts any type but 3, so
// some values can be shown but not stored.
bool CZqCtrlEdit::CommitSource2() {
    const int cls = b_.dbid / 1000000;
    const std::string typed = text().toStdString();
    setModified(false);
    if (!(b_.dbid > 0 && b_.dataType >= 0 && ZIV_GetCurrentObjectType(cls) == 0 && ZIV_GetNumObjects(cls, 0) > 0)) {
        ShowValue();
        return false;
    }
    // Only types 0 and 1 are range checked, with a result of 1 meaning refused; other types go on
    // as text and are judged by the store's answer alone.
    if (b_.dataType == 0 || b_.dataType == 1) {
        if (ZIV_PerformRangeCheck(b_.dbid, Extora_StringToFloat(typed.c_str())) == 1) {
            ShowValue();
            return false;
        }
    }
    int answer = -1;
    if (b_.dataType == 0) {
        const int v = static_cast<int>(Extora_StringToLong(typed.c_str()));
        answer = ZIV_SetBDData(b_.dbid, 0, &v, 0, -1, 7, 0, 1);
    } else if (b_.dataType == 1) {
        const float v = static_cast<float>(Extora_StringToFloat(typed.c_str()));
        answer = ZIV_SetBDData(b_.dbid, 1, &v, 0, -1, 7, 0, 1);
    } else {
        answer = ZIV_SetBDData(b_.dbid, 3, typed.c_str(), 0, -1, 7, 0, 1);
    }
    // A negative answer is a refusal, and the initial -1 counts as one too.
    if (answer < 0) {
        ShowValue();
        return false;
    }
    b_.status = ZIV_GetBDDataStatus(b_.dbid) + 20;
    binding::SendDataModified(this, 2, b_.dbid);
    util::SendZqMessage(binding::ParentOf(this), util::WM_ZQ_DBVALUESTORED, 0, 0);
    util::PostZqMessage(binding::ParentOf(this), util::WM_ZQ_DATACHANGED, 0, b_.dbid);
    return true;
}

// Inserts the whole clip or none of it. Every refusal beeps, but only a read-only field also
// explains itself in a box.
bool CZqCtrlEdit::PasteText(const std::string& clip) {
    EditRules r;
    r.editable = b_.editable;
    r.notApplicable = b_.notApplicable;
    r.restricted = restricted_;
    r.strict = strict_;
    r.source = b_.source;
    r.dataType = b_.dataType;
    r.decimalsOrMax = decimals_;
    // A paste replaces the selection, so the selected length is passed along with the full length:
    // 10 characters with 4 selected leave 6 in place beside the clip.
    const int selected = hasSelectedText() ? selectedText().size() : 0;
    const CharVerdict v = CheckPastedText(r, clip, text().size(), selected);
    if (v != CharVerdict::Accept) {
        binding::Beep();
        if (v == CharVerdict::NotEditable)
            platform::MessageBox(binding::UIText(15, 15), binding::UIText(15, 16), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    insert(QString::fromStdString(clip));
    // Marks the paste as the user's edit, so that Commit will store it and ShowValue will not
    // overwrite it.
    setModified(true);
    return true;
}

void CZqCtrlEdit::PasteFiltered() {
    const QString clip = QApplication::clipboard() ? QApplication::clipboard()->text() : QString();
    PasteText(clip.toStdString());
}

// Control messages are answered first, using this control's reload and commit; whatever is not
// such a message goes to QLineEdit.
bool CZqCtrlEdit::event(QEvent* e) {
    if (binding::AnswerControlMessage(
            e, [this] { ShowValue(); }, [this] { return Commit(); }, b_.status, b_.notApplicable))
        return true;
    return QLineEdit::event(e);
}

void CZqCtrlEdit::keyPressEvent(QKeyEvent* e) {
    // Must come before the plain F1 test, which ignores modifiers and would take Alt+F1 as well.
    if (e->key() == Qt::Key_F1 && (e->modifiers() & Qt::AltModifier)) {
        binding::RaiseQuickMenu(this, b_, decimals_);
        return;
    }
    if (e->key() == Qt::Key_F1) {
        binding::SendHelpContext(this, b_);
        return;
    }
    // Handled here because QLineEdit's own paste would insert the clipboard without the edit
    // rules.
    if (e->matches(QKeySequence::Paste)) {
        if (!b_.editable || b_.notApplicable) {
            binding::Beep();
            if (!b_.editable)
                platform::MessageBox(binding::UIText(15, 15), binding::UIText(15, 16),
                                     platform::MB_OK | platform::MB_ICONERROR);
            return;
        }
        PasteFiltered();
        return;
    }
    // Copy and Select All change nothing, so they work in read-only and not applicable fields too.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        if (!b_.editable || b_.notApplicable) {
            binding::Beep();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The rules take character codes, so editing keys become control codes: Tab 9, Escape 27,
    // Backspace 8, Enter 13.
    int ch = 0;
    switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: ch = 9; break;
        case Qt::Key_Escape: ch = 27; break;
        case Qt::Key_Backspace: ch = 8; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: ch = 13; break;
        default: {
            const QString t = e->text();
            if (t.isEmpty() || !t.at(0).isPrint()) {
                // Cursor movement and other keys that type nothing.
                if (e->key() == Qt::Key_Delete && (!b_.editable || b_.notApplicable)) {
                    // Delete types no character and so would miss the rule check below; it has to
                    // be blocked here.
                    binding::Beep();
                    return;
                }
                QLineEdit::keyPressEvent(e);
                return;
            }
            // Codes above 255 are checked as '?': U+03A9 (937) becomes '?', while U+00E9 stays
            // 233. Only the check sees the substitute; an accepted key goes to QLineEdit as the
            // original event.
            ch = t.at(0).unicode() < 256 ? t.at(0).unicode() : '?';
        }
    }
    EditRules r;
    r.editable = b_.editable;
    r.notApplicable = b_.notApplicable;
    r.restricted = restricted_;
    r.strict = strict_;
    r.source = b_.source;
    r.dataType = b_.dataType;
    r.decimalsOrMax = decimals_;
    switch (CheckTypedChar(r, ch, text().size(), hasSelectedText())) {
        case CharVerdict::Accept: QLineEdit::keyPressEvent(e); return;
        case CharVerdict::Commit:
            // The key is not passed on to QLineEdit, so it does not emit returnPressed for it.
            if (isModified()) Commit();
            return;
        case CharVerdict::NotEditable:
            binding::Beep();
            platform::MessageBox(binding::UIText(15, 15), binding::UIText(15, 16), platform::MB_OK | platform::MB_ICONERROR);
            return;
        case CharVerdict::Refuse: binding::Beep(); return;
    }
}

void CZqCtrlEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Selected after the base handler, so that the first character typed replaces the whole value.
    selectAll();
}

void CZqCtrlEdit::focusOutEvent(QFocusEvent* e) {
    // Runs before the base handler, so the value is already stored or restored when QLineEdit
    // emits editingFinished.
    if (isModified()) Commit();
    QLineEdit::focusOutEvent(e);
}

void CZqCtrlEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        selectAll();
        binding::RaiseQuickMenu(this, b_, decimals_);
        return;
    }
    QLineEdit::mousePressEvent(e);
}

// The right press has already raised the quick menu. Accepting the event keeps QLineEdit's
// standard menu, with its own Cut and Paste, from appearing.
void CZqCtrlEdit::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

// Gives the navigation bar a way to make these edits without constructing the class itself. The
// new edit belongs to its Qt parent; if Create refuses, it is deleted and the bar gets null.
void InstallNavBarDataEdits() {
    shell::CZqNavBar::RegisterDataEditMaker([](QWidget* parent, const QRect& rect,
                                                const shell::CZqNavBar::DataEditBinding& b) -> QWidget* {
        auto* edit = new CZqCtrlEdit(parent);
        if (edit->Create(rect, parent, b.controlId, b.fontType, b.decimalsOrMax, b.description, b.source, b.dbid,
                         b.dataType, b.itemHelpId, b.topicHelpId, b.restricted, b.editable, b.arrayIndex, b.reference,
                         b.fixedKeyword))
            return edit;
        delete edit;
        return nullptr;
    });
}

}  // namespace screens
