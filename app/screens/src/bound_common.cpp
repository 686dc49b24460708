// The binding shared by the bound controls and the services' least forms.
#include "screens/bound_controls.h"
#include "screens/data_dialogs.h"
#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/library.h"
#include "formvane/defaults.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/global_ids.h"
#include "shell/type_strings.h"
#include "shell/main_frame.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <QApplication>
#include <QDialog>
#include <QPalette>

#include <algorithm>
#include <cstdio>

namespace screens {

// Holds the least form of the replaceable screen services and the steps the bound controls share.
// Callers reach the frame, the message boxes and component creation through the function table of
// Services(), so replacing an entry redirects these helpers as well. A control carries a Binding,
// which turns its database identifier into command, keyword and component; the helpers then colour
// the control, look up its help numbers, ask about library links and answer its messages from that
// record. The list of confirmed link breaks, the list of open dialogs and the three globals below
// are shared program-wide state.
int g_nOpenTabbedDialogs = 0;
int g_bRefreshMainSpread = 0;
int g_bGatheringTypeChangeInputs = 0;

// ---------------------------------------------------------------------------
// Binding.

int Binding::Command() const { return Extora_DBIDToCommand(dbid); }
int Binding::Keyword() const { return Extora_DBIDToKeyword(dbid); }
int Binding::Element() const { return Extora_DBIDToArray(dbid, 0); }
// A reference of 0 or more pins the control to that component. A negative one means the active
// component of the command, looked up again on each call, so the result can change between two
// calls.
int Binding::Component() const { return reference >= 0 ? reference : GetActiveVetraReference(Command()); }
// Gives the keyword index that applies to the component's type when a command holds several
// keyword sets. The index stays as it is for a fixed keyword, for a command with fewer than two
// sets, and for keyword 0, the name option and the type keyword itself.
int Binding::ShiftedKeyword(int component) const {
    const int command = Command(), keyword = Keyword();
    if (fixedKeyword || GetVetraNumKeywordSets(command) < 2) return keyword;
    if (keyword == 0 || keyword == KLOOM_KEY_NAMEOPT || keyword == VetraExpGetTypeCommandKeywordIdx(command))
        return keyword;
    return VetraExpGetCommandTypeOffsetKeywordIndex(command, keyword, component, 0);
}

// ---------------------------------------------------------------------------
// Services.

namespace {

QObject* DefaultFrame(QWidget*) { return shell::GetMainFrame(); }

// Both arguments are ignored here. Without errors the modifications count as accepted and nothing
// is shown; otherwise the answer is OK or not.
bool DefaultProcessVetraMods(QWidget*, bool) {
    // The least form: the errors the edit raised, OK keeps them.
    const int errors = VetraExpGetNumVetraErrors();
    if (errors <= 0) return true;
    std::string text = "Vetra Errors:\n\n";
    util::AppendInputErrorMessages(text);
    return platform::MessageBox(text, "", platform::MB_OKCANCEL | platform::MB_ICONWARNING) == platform::IDOK;
}

void DefaultRefresh(bool, bool) {
    // The list is fetched once, which also prunes closed dialogs. The messages are posted, not
    // sent, so the dialogs refresh later from the event loop and not inside this loop.
    for (QPointer<QWidget>& w : OpenDataDialogs())
        if (w) util::PostZqMessage(w, util::WM_ZQ_REFRESHDATA);
    if (shell::GetMainFrame()) shell::PostToMainFrameActiveView(util::WM_ZQ_REFRESHDATA);
}

bool DefaultConfirmLink(QWidget*, int component) {
    std::vector<long>& known = ConfirmedLinkBreaks();
    // An earlier yes is remembered per component, so the question isn't repeated. A refusal is not
    // stored, and the next edit asks again.
    if (std::find(known.begin(), known.end(), component) != known.end()) return true;
    std::string text;
    for (int i = 103; i <= 106; ++i) text += binding::UIText(10, i);
    if (platform::MessageBox(text, binding::UIText(10, 18), platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
        platform::IDOK)
        return false;
    known.push_back(component);
    return true;
}

void DefaultClearLink(int component) {
    std::vector<long>& known = ConfirmedLinkBreaks();
    known.erase(std::remove(known.begin(), known.end(), component), known.end());
}

// Returns 0 without creating anything when the command can't take another component. The name is
// made unique first because the create call takes it as an argument.
int DefaultCreate(int command, QWidget*, int parent) {
    if (!VetraExpCanCreateAnother(command)) return 0;
    std::string name;
    shell::MakeUniqueComponentName(name, command, -1);
    return CindrelCreateObject(command, parent, name.c_str());
}

bool DefaultTypeChange(int command, int, QWidget*, int component) {
    if (Extora_GetLibLinkIndex(command, component) > 0 || Extora_ObjectIsLinked(command, component, 0) > 0) {
        platform::MessageBox(binding::UIText(10, 16), binding::UIText(10, 17), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}

bool DefaultPrerequisites(int, QWidget*) { return true; }

void DefaultQueue(int kind, int cls, int index, QObject* notify, int code) {
    if (shell::CMainFrame* f = shell::GetMainFrame()) f->QueueActiveObject(kind, cls, index, notify, code);
}

bool DefaultScheduleQuestion(QWidget*) {
    std::string text = binding::UIText(10, 143) + binding::UIText(10, 144);
    return platform::MessageBox(text, binding::UIText(10, 142),
                                platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

// createSpreadControl is not set here, so it stays an empty function and must be tested before a
// call; calling an empty std::function throws.
ScreenServices MakeDefaults() {
    ScreenServices s;
    s.topLevelFrame = DefaultFrame;
    s.processVetraMods = DefaultProcessVetraMods;
    s.refreshAfterVetraMods = DefaultRefresh;
    s.confirmLibraryLinkBreak = DefaultConfirmLink;
    s.clearLibraryLinkBreak = DefaultClearLink;
    s.createComponent = DefaultCreate;
    s.createComponentFromLibrary = [](int, QWidget*, int) { return 0; };
    s.checkComponentTypeChange = DefaultTypeChange;
    s.processRequiredInputs = [](QWidget*, int) { return false; };
    s.ensurePrerequisiteComponents = DefaultPrerequisites;
    s.queueActiveObject = DefaultQueue;
    s.confirmScheduleTypeChange = DefaultScheduleQuestion;
    s.beep = [] { QApplication::beep(); };
    s.complianceDisplay = [](int, bool& editable) {
        editable = true;
        return true;
    };
    s.postToMainView = [](QEvent::Type t, util::ZqWParam w, util::ZqLParam l) {
        shell::PostToMainFrameActiveView(t, w, l);
    };
    s.runModal = [](QDialog* d) { return d->exec(); };
    return s;
}

}  // namespace

// Built on first use, which avoids depending on the initialisation order of other source files.
// The reference lets the program or a test replace single entries in place.
ScreenServices& Services() {
    static ScreenServices s = MakeDefaults();
    return s;
}
// Discards every installed replacement, not only those of a test, and forgets the confirmed link
// breaks, which are the main frame's own list when there is a frame.
void ResetScreenServices() {
    Services() = MakeDefaults();
    ConfirmedLinkBreaks().clear();
}
// The list returned depends on whether a main frame exists at the time of the call, so fetch it
// anew instead of keeping the reference: answers put in the local list are not carried over to the
// frame's.
std::vector<long>& ConfirmedLinkBreaks() {
    if (shell::CMainFrame* f = shell::GetMainFrame()) return f->m_libraryLinkAnswers;
    static std::vector<long> v;
    return v;
}
std::vector<QPointer<QWidget>>& OpenDataDialogs() {
    static std::vector<QPointer<QWidget>> v;
    // Each call drops the dialogs destroyed since the last one. This can move the elements, so
    // don't call it again while iterating over the returned list.
    v.erase(std::remove_if(v.begin(), v.end(), [](const QPointer<QWidget>& p) { return p.isNull(); }), v.end());
    return v;
}

void ResetSpaceSubAreas(QWidget* window, int component) {
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    if (space <= 0) return;
    const bool tracking = util::g_bImmediateEvaluation != 0;
    // Starting with an empty modification record keeps earlier edits out of the one processed at
    // the end.
    if (tracking) VetraExpResetModStruct();
    const int subArea = KLOOMGetVetraKeywordIndex("C-SUB-AREA", space, 1);
    const int occType = KLOOMGetVetraKeywordIndex("C-OCC-TYPE", space, 1);
    const int area = KLOOMGetVetraKeywordIndex("C-AREA", space, 1);
    // Elements count from 0 here, so 0 to 9 are the elements 1 to 10 of the input language.
    for (int e = 0; e < 10; ++e) {
        if (subArea > 0) Extora_RestoreDefault(Extora_ComKeyArrToDBID(space, subArea, e), 0, component);
        if (occType > 0) Extora_RestoreDefault(Extora_ComKeyArrToDBID(space, occType, e), 0, component);
    }
    float value = 0;
    int reserved = 0;
    // This must follow the loop, which has just restored the first C-SUB-AREA element and would
    // otherwise undo the value. The area is copied only when the retrieval succeeds and its second
    // result is 0.
    if (area > 0 && subArea > 0 &&
        Extora_RetrieveFloat(Extora_ComKeyArrToDBID(space, area, 0), &value, &reserved, component, -1) > 0 &&
        reserved == 0)
        VetraSetData(space, subArea, &value, component, 0, util::g_bImmediateEvaluation, 0, 5, 0, 1, 0, 0, 1, 1, 1);
    // The compliance ruleset's symbol defaults that follow the schedule type.
    const int schedule = KLOOMGetVetraKeywordIndex("C-SCHEDULE-TYPE", space, 1);
    if (schedule > 0) util::DefaultRulesetSymbolValues(Extora_ComKeyArrToDBID(space, schedule, 0));
    if (tracking) {
        Services().processVetraMods(window, true);
        VetraExpResetModStruct();
    }
}

void InstallFrameHandlers() {
    shell::CMainFrame* f = shell::GetMainFrame();
    if (!f) return;
    f->RegisterMessageHandler(util::WM_ZQ_DATAMODIFIED, [f](util::ZqWParam, util::ZqLParam) {
        f->SetDocumentModified(true);
        return util::ZqResult(1);
    });
}

// ---------------------------------------------------------------------------
// Shared steps.

namespace binding {

std::string UIText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

void Beep() {
    if (Services().beep) Services().beep();
}

// Finds the nearest ancestor marked as a data dialog, so a control nested in pages still reaches
// its dialog. Without a marked ancestor the direct parent is returned, which may be null.
QWidget* ParentOf(QWidget* control) {
    QWidget* p = control ? control->parentWidget() : nullptr;
    for (QWidget* w = p; w; w = w->parentWidget())
        if (w->property("zqDataDialog").toBool()) return w;
    return p;
}

void SendDataModified(QWidget* from, util::ZqWParam w, util::ZqLParam l) {
    QObject* frame = Services().topLevelFrame ? Services().topLevelFrame(from) : nullptr;
    if (frame) util::SendZqMessage(frame, util::WM_ZQ_DATAMODIFIED, w, l);
}

bool ParentIsRequiredDialog(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p->property("zqRequiredDialog").toBool()) return true;
    return false;
}

// The return value says whether the edit may go on, and linked whether a link was found, so true
// with linked set means the user agreed to break it. Inside a required-inputs dialog no check is
// made and linked stays false.
bool AskLibraryLink(QWidget* w, int command, int component, bool& linked) {
    linked = false;
    if (ParentIsRequiredDialog(w)) return true;
    if (Extora_GetLibLinkIndex(command, component) > 0 || Extora_CheckForOrBreakLibLink(command, component, 1)) {
        linked = true;
        if (!Services().confirmLibraryLinkBreak(w ? w->window() : nullptr, component)) return false;
    }
    return true;
}

namespace {
void FillRecordRect(QWidget* w, Binding& b) {
    const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    b.help.left = r.left();
    b.help.top = r.top();
    // QRect::right() is the last pixel inside, so one is added for an exclusive edge: left 100 and
    // width 50 give right() 149 and a stored 150.
    b.help.right = r.right() + 1;
    b.help.dbid = b.dbid;
}
}  // namespace

void RaiseQuickMenu(QWidget* w, Binding& b, int extra) {
    QObject* frame = Services().topLevelFrame ? Services().topLevelFrame(w) : nullptr;
    if (!frame) return;
    FillRecordRect(w, b);
    b.help.itemHelpId = b.itemHelpId;
    b.help.topicHelpId = b.topicHelpId;
    b.help.reference = static_cast<std::int16_t>(b.reference);
    b.help.editable = b.editable;
    b.help.inputLanguageItem = b.source == 1;
    b.help.itemName = b.description;
    b.help.extra = extra;
    b.help.fixedKeyword = b.fixedKeyword;
    // The frame receives the address of the record inside the binding, not a copy, so the binding
    // must outlive the handling.
    util::SendZqMessage(frame, util::WM_ZQ_QUICKMENU, 0, reinterpret_cast<util::ZqLParam>(&b.help));
}

bool SendHelpContext(QWidget* w, Binding& b) {
    if (b.dbid < 0) return false;
    FillRecordRect(w, b);
    if (QWidget* p = ParentOf(w)) {
        // The record goes first so that the dialog has this control's item before its help command
        // runs.
        util::SendZqMessage(p, util::WM_ZQ_SETHELPCONTEXT, reinterpret_cast<util::ZqWParam>(&b.help), 0);
        // The default help handling: the dialog's context-help command.
        if (auto* tabbed = qobject_cast<CZqTabDialog*>(p)) tabbed->OnContextHelp();
    }
    return true;
}

void ApplyColours(QWidget* w, const Binding& b, bool windowBackground) {
    QPalette pal = w->palette();
    const QColor text = util::ToQColor(util::GetDataStatusTextColor(b.notApplicable, b.status));
    // The same colour goes into three roles because edits, labels and buttons draw their text with
    // different ones.
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::ButtonText, text);
    const auto& g = util::GetSharedGDIObjects();
    const QColor back = windowBackground ? (g.created ? g.WindowBrush.color() : util::GetSystemColor(util::SystemColor::Window))
                                         : (g.created ? g.ButtonFaceBrush.color()
                                                      : util::GetSystemColor(util::SystemColor::ButtonFace));
    pal.setColor(QPalette::Base, back);
    w->setPalette(pal);
}

// Fills in only the help numbers that are still 0; numbers already set are kept. For source 1 a
// missing default record is reported only for keywords 1 to 9987, others pass silently.
void LookUpHelpIds(Binding& b, bool combo) {
    if (b.source == 1) {
        const int command = b.Command(), keyword = b.Keyword();
        if (b.itemHelpId != 0 && b.topicHelpId != 0) return;
        const int type = b.fixedKeyword ? CindrelGetComponentTypeFromKeywordIndex(command, keyword, 0)
                                        : CindrelGetComponentType(b.Component(), -1, 0, 0);
        CVetraDefaultData* d = nullptr;
        if (Formvane_GetDefaultData(&d, command, type, keyword) && d) {
            if (b.itemHelpId == 0) b.itemHelpId = d->m_itemHelpID;
            if (b.topicHelpId == 0) b.topicHelpId = d->m_topicHelpID;
        } else if (keyword >= 1 && keyword <= 9987) {
            char text[512];
            std::snprintf(text, sizeof text, "%s\n   Com=%d,  Type=%d,  Key=%d", UIText(15, 9).c_str(), command, type,
                          keyword);
            platform::MessageBox(text, UIText(15, combo ? 10 : 16), platform::MB_OK | platform::MB_ICONERROR);
        }
    } else if (b.source == 2) {
        if (b.itemHelpId == 0) b.itemHelpId = ZIV_GetItemHelpID(b.dbid);
        if (b.topicHelpId == 0) b.topicHelpId = ZIV_GetTopicHelpID(b.dbid);
    }
}

}  // namespace binding

bool IsBoundControl(QObject* o) { return BindingOf(o) != nullptr; }

Binding* BindingOf(QObject* o) {
    if (auto* e = qobject_cast<CZqCtrlEdit*>(o)) return &e->Bound();
    if (auto* c = qobject_cast<CZqCtrlComboBox*>(o)) return &c->Bound();
    if (CZqButtonBinding* b = ButtonBindingOf(o)) return &b->b;
    return nullptr;
}

int ControlIdOf(QObject* o) {
    if (auto* e = qobject_cast<CZqCtrlEdit*>(o)) return e->ControlId();
    if (auto* c = qobject_cast<CZqCtrlComboBox*>(o)) return c->ControlId();
    if (CZqButtonBinding* b = ButtonBindingOf(o)) return b->controlId;
    return o ? o->property("zqControlId").toInt() : 0;
}

// Each class is tried by itself, and the return converts to the shared button base. BindingOf and
// ControlIdOf rely on the null for other objects.
CZqButtonBinding* ButtonBindingOf(QObject* o) {
    if (auto* b = qobject_cast<CZqCtrlButton*>(o)) return b;
    if (auto* b = qobject_cast<CZqCtrlCheckBox*>(o)) return b;
    if (auto* b = qobject_cast<CZqCtrlRadio*>(o)) return b;
    return nullptr;
}

namespace binding {

// False means the event was not handled and the control should treat it itself. With an empty
// commit function, the commit message and WM_ZQ_RESERVED5 also go unanswered. The status and the
// not-applicable flag are passed by value, so they are those from before the call.
bool AnswerControlMessage(QEvent* e, const std::function<void()>& show, const std::function<bool()>& commit,
                          int status, bool notApplicable) {
    util::ZqMessageEvent* m = util::AsZqMessage(e);
    if (!m) return false;
    const QEvent::Type t = m->type();
    if (t == util::WM_ZQ_REFRESHCTRL) {
        show();
        m->setAnswer(0);
    } else if (t == util::WM_ZQ_GETDATASTATUS) {
        m->setAnswer(status);
    } else if (t == util::WM_ZQ_GETNOTAPPLICABLE) {
        m->setAnswer(notApplicable ? 1 : 0);
    } else if (commit && t == util::WM_ZQ_COMMITCTRL) {
        m->setAnswer(commit() ? 1 : 0);
    } else if (commit && t == util::WM_ZQ_RESERVED5) {
        m->setAnswer(0);
    } else {
        return false;
    }
    return true;
}

}  // namespace binding

}  // namespace screens
