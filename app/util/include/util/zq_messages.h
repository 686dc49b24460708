// The program's private window messages: every WM_ZQ_* keeps its number in the
// application range (0x8000 + n) as a Qt event type, so the numbers lie
// between QEvent::User and QEvent::MaxUser. A message carries wParam, lParam
// and an answer; sending is synchronous and returns the answer (0 when the
// receiver does not handle it), posting runs after the current handler.
#pragma once

#include <QEvent>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QObject;

namespace util {

using ZqWParam = std::uintptr_t;
using ZqLParam = std::intptr_t;
using ZqResult = std::intptr_t;

inline constexpr int kZqMessageBase = 0x8000;  // WM_APP
constexpr QEvent::Type ZqEventType(int value) { return static_cast<QEvent::Type>(value); }

// Worker-thread progress of the download kits (to the dialogs themselves).
inline constexpr QEvent::Type WM_ZQ_DOWNLOADPROGRESS = ZqEventType(0x8001);
inline constexpr QEvent::Type WM_ZQ_TRANSFERPROGRESS = ZqEventType(0x8002);
inline constexpr QEvent::Type WM_ZQ_GETDATASTATUS = ZqEventType(0x8004);
inline constexpr QEvent::Type WM_ZQ_RESERVED5 = ZqEventType(0x8005);  // not sent; answered 0
inline constexpr QEvent::Type WM_ZQ_SETSTATUSTEXT = ZqEventType(0x8006);
inline constexpr QEvent::Type WM_ZQ_REFRESHCTRL = ZqEventType(0x8008);
inline constexpr QEvent::Type WM_ZQ_DATACHANGED = ZqEventType(0x8009);
inline constexpr QEvent::Type WM_ZQ_COMMITCTRL = ZqEventType(0x800A);
inline constexpr QEvent::Type WM_ZQ_DATAMODIFIED = ZqEventType(0x800B);
inline constexpr QEvent::Type WM_ZQ_DBVALUESTORED = ZqEventType(0x800D);
inline constexpr QEvent::Type WM_ZQ_REFRESHDATA = ZqEventType(0x800F);
inline constexpr QEvent::Type WM_ZQ_SETHELPCONTEXT = ZqEventType(0x8010);
inline constexpr QEvent::Type WM_ZQ_CONFIRMSHELLCHANGE = ZqEventType(0x8011);
inline constexpr QEvent::Type WM_ZQ_PRESSOK = ZqEventType(0x8012);
inline constexpr QEvent::Type WM_ZQ_PRESSCANCEL = ZqEventType(0x8013);
// The two settings queries of the wizard profile edit control (no sender in
// the program).
inline constexpr QEvent::Type WM_ZQ_PROFILEQUERY1 = ZqEventType(0x8014);
inline constexpr QEvent::Type WM_ZQ_PROFILEQUERY2 = ZqEventType(0x801D);
inline constexpr QEvent::Type WM_ZQ_QUICKMENU = ZqEventType(0x8019);
inline constexpr QEvent::Type WM_ZQ_QMRESTOREDEFAULT = ZqEventType(0x801A);
inline constexpr QEvent::Type WM_ZQ_BUTTONACTION = ZqEventType(0x801C);
inline constexpr QEvent::Type WM_ZQ_ACTIVEOBJECTCHANGED = ZqEventType(0x801E);
inline constexpr QEvent::Type WM_ZQ_SWITCHREPORT = ZqEventType(0x801F);
inline constexpr QEvent::Type WM_ZQ_SWITCHPROJECTRUN = ZqEventType(0x8020);
inline constexpr QEvent::Type WM_ZQ_SHOWHELP = ZqEventType(0x8021);
inline constexpr QEvent::Type WM_ZQ_GETNOTAPPLICABLE = ZqEventType(0x8022);
inline constexpr QEvent::Type WM_ZQ_REDRAWFORM = ZqEventType(0x8023);
inline constexpr QEvent::Type WM_ZQ_STORERUNSELECTION = ZqEventType(0x8024);
inline constexpr QEvent::Type WM_ZQ_PRINT = ZqEventType(0x8025);
inline constexpr QEvent::Type WM_ZQ_PRINT2 = ZqEventType(0x8026);  // not sent; handled as WM_ZQ_PRINT
inline constexpr QEvent::Type WM_ZQ_PRINTPREVIEW = ZqEventType(0x8027);
inline constexpr QEvent::Type WM_ZQ_ISDATASCREEN = ZqEventType(0x8028);
inline constexpr QEvent::Type WM_ZQ_APPLYACTIVEOBJECT = ZqEventType(0x8029);
inline constexpr QEvent::Type WM_ZQ_STARTWIZARD = ZqEventType(0x802A);
inline constexpr QEvent::Type WM_ZQ_GEOMETRYCHANGED = ZqEventType(0x802B);
inline constexpr QEvent::Type WM_ZQ_STARTMEASUREWIZARD = ZqEventType(0x802C);
inline constexpr QEvent::Type WM_ZQ_STARTSIMULATION = ZqEventType(0x802D);
inline constexpr QEvent::Type WM_ZQ_STARTCOMPLIANCE = ZqEventType(0x802E);
inline constexpr QEvent::Type WM_ZQ_SHOWRESULTS = ZqEventType(0x802F);
// The compliance report: 0x8030 from the action buttons view, 0x8032 from the
// compliance result dialog and the frame's command.
inline constexpr QEvent::Type WM_ZQ_VIEWCOMPLIANCEREPORT = ZqEventType(0x8030);
inline constexpr QEvent::Type WM_ZQ_AFTERFIRSTPAINT = ZqEventType(0x8031);
inline constexpr QEvent::Type WM_ZQ_VIEWCOMPLIANCEREPORT2 = ZqEventType(0x8032);
inline constexpr QEvent::Type WM_ZQ_RUNBATCH = ZqEventType(0x8033);
// The same message under the name the batch driver answers it by.
inline constexpr QEvent::Type WM_ZQ_PERFORMBATCH = WM_ZQ_RUNBATCH;
inline constexpr QEvent::Type WM_ZQ_HELPGROUPMENU = ZqEventType(0x8036);
inline constexpr QEvent::Type WM_ZQ_BUTTONHOVER = ZqEventType(0x8037);
inline constexpr QEvent::Type WM_ZQ_BUTTONLEAVE = ZqEventType(0x8038);
// To the report viewer program (carried over the viewer's local socket).
inline constexpr QEvent::Type WM_ZQ_VIEWERREFRESH = ZqEventType(0x8039);
inline constexpr QEvent::Type WM_ZQ_VIEWERLOADED = ZqEventType(0x803A);
inline constexpr QEvent::Type WM_ZQ_SHOWHELP2 = ZqEventType(0x83E9);  // behaves as WM_ZQ_SHOWHELP

// One row of the register: the number and its name.
struct ZqMessageInfo {
    QEvent::Type type;
    const char* name;
};
// Every message of the register, in ascending order of number.
const ZqMessageInfo* ZqMessageRegister(int* count);
// The name of a number, or null when it is not a program message.
const char* ZqMessageName(int value);
bool IsZqMessage(int value);

// What a bound control hands to its dialog for help and the quick menu. The
// record lives as long as its control; WM_ZQ_SHOWHELP carries a copy, since
// the posted message may run after the control is gone.
struct ControlHelpRecord {
    int left = 0;  // the control's window rectangle on the screen (no bottom)
    int top = 0;
    int right = 0;
    int itemHelpId = 0;   // first help context; 0 = none
    int topicHelpId = 0;  // second help context; 0 = none
    int dbid = -1;        // the item's identifier; negative = no item (no quick menu, no help)
    std::int16_t reference = -1;  // component or object index; -1 = the active one
    bool editable = false;        // the value may be changed (restore default offered)
    bool creatableList = false;   // the control lists components of a command
    bool inputLanguageItem = false;  // the identifier is an input-language one (else building database)
    std::string itemName;            // the control's description
    int extra = -1;                  // edit controls: decimals or maximum length; -1 otherwise
    bool fixedKeyword = false;       // restore default not offered

    // A record offers a quick menu and help only for an item.
    bool HasItem() const { return dbid >= 0; }
};

// A program message in flight. Receivers handle it in event() / customEvent()
// and set the answer; accepted() tells a sender that somebody handled it.
class ZqMessageEvent : public QEvent {
public:
    ZqMessageEvent(QEvent::Type type, ZqWParam wParam, ZqLParam lParam);
    ZqMessageEvent(QEvent::Type type, ZqWParam wParam, ZqLParam lParam, const ControlHelpRecord& record);

    ZqWParam wParam() const { return wParam_; }
    ZqLParam lParam() const { return lParam_; }
    ZqResult answer() const { return answer_; }
    // Sets the answer and marks the message handled.
    void setAnswer(ZqResult answer) {
        answer_ = answer;
        accept();
    }
    // The help record a posted WM_ZQ_SHOWHELP carries (owned by the message).
    const ControlHelpRecord* helpRecord() const { return record_ ? &*record_ : nullptr; }

private:
    ZqWParam wParam_;
    ZqLParam lParam_;
    ZqResult answer_ = 0;
    std::optional<ControlHelpRecord> record_;
};

// The message as a ZqMessageEvent, or null for any other event.
ZqMessageEvent* AsZqMessage(QEvent* event);

// Sends synchronously; the receiver's answer, 0 when there is no receiver or
// it does not handle the message.
ZqResult SendZqMessage(QObject* receiver, QEvent::Type type, ZqWParam wParam = 0, ZqLParam lParam = 0);
// Posts; the message runs from the event loop after the current handler
// returns. False when there is no receiver.
bool PostZqMessage(QObject* receiver, QEvent::Type type, ZqWParam wParam = 0, ZqLParam lParam = 0);

// Posts WM_ZQ_SHOWHELP (or WM_ZQ_SHOWHELP2) as the tabbed dialogs do: a copy
// of the record travels with the message (wParam 0, lParam 1), so it stays
// valid when the dialog closes first; the receiver reads helpRecord().
bool PostShowHelp(QObject* receiver, const ControlHelpRecord& record, QEvent::Type type = WM_ZQ_SHOWHELP);
// Posts the plain form: wParam the help context id, lParam 0.
bool PostShowHelpId(QObject* receiver, int helpContextId, QEvent::Type type = WM_ZQ_SHOWHELP);

}  // namespace util
