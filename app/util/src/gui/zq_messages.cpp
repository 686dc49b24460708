/*
 * Carries window-message style communication over Qt's event system. A message is an event with
 * two parameters, an optional help record and an answer that counts only if the receiver accepts
 * the event. Sending delivers at once and returns that answer; posting queues the event and
 * returns just whether there was a receiver. A register of the known message numbers supplies
 * their names and lets receivers recognise such events among others.
 */
#include "util/zq_messages.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <iterator>

namespace util {
namespace {

// Rows must stay in ascending order of type, because ZqMessageName finds them by binary search; a
// new message goes in at its numeric place.
const ZqMessageInfo kRegister[] = {
    {WM_ZQ_DOWNLOADPROGRESS, "WM_ZQ_DOWNLOADPROGRESS"},
    {WM_ZQ_TRANSFERPROGRESS, "WM_ZQ_TRANSFERPROGRESS"},
    {WM_ZQ_GETDATASTATUS, "WM_ZQ_GETDATASTATUS"},
    {WM_ZQ_RESERVED5, "WM_ZQ_RESERVED5"},
    {WM_ZQ_SETSTATUSTEXT, "WM_ZQ_SETSTATUSTEXT"},
    {WM_ZQ_REFRESHCTRL, "WM_ZQ_REFRESHCTRL"},
    {WM_ZQ_DATACHANGED, "WM_ZQ_DATACHANGED"},
    {WM_ZQ_COMMITCTRL, "WM_ZQ_COMMITCTRL"},
    {WM_ZQ_DATAMODIFIED, "WM_ZQ_DATAMODIFIED"},
    {WM_ZQ_DBVALUESTORED, "WM_ZQ_DBVALUESTORED"},
    {WM_ZQ_REFRESHDATA, "WM_ZQ_REFRESHDATA"},
    {WM_ZQ_SETHELPCONTEXT, "WM_ZQ_SETHELPCONTEXT"},
    {WM_ZQ_CONFIRMSHELLCHANGE, "WM_ZQ_CONFIRMSHELLCHANGE"},
    {WM_ZQ_PRESSOK, "WM_ZQ_PRESSOK"},
    {WM_ZQ_PRESSCANCEL, "WM_ZQ_PRESSCANCEL"},
    {WM_ZQ_PROFILEQUERY1, "WM_ZQ_PROFILEQUERY1"},
    {WM_ZQ_QUICKMENU, "WM_ZQ_QUICKMENU"},
    {WM_ZQ_QMRESTOREDEFAULT, "WM_ZQ_QMRESTOREDEFAULT"},
    {WM_ZQ_BUTTONACTION, "WM_ZQ_BUTTONACTION"},
    {WM_ZQ_PROFILEQUERY2, "WM_ZQ_PROFILEQUERY2"},
    {WM_ZQ_ACTIVEOBJECTCHANGED, "WM_ZQ_ACTIVEOBJECTCHANGED"},
    {WM_ZQ_SWITCHREPORT, "WM_ZQ_SWITCHREPORT"},
    {WM_ZQ_SWITCHPROJECTRUN, "WM_ZQ_SWITCHPROJECTRUN"},
    {WM_ZQ_SHOWHELP, "WM_ZQ_SHOWHELP"},
    {WM_ZQ_GETNOTAPPLICABLE, "WM_ZQ_GETNOTAPPLICABLE"},
    {WM_ZQ_REDRAWFORM, "WM_ZQ_REDRAWFORM"},
    {WM_ZQ_STORERUNSELECTION, "WM_ZQ_STORERUNSELECTION"},
    {WM_ZQ_PRINT, "WM_ZQ_PRINT"},
    {WM_ZQ_PRINT2, "WM_ZQ_PRINT2"},
    {WM_ZQ_PRINTPREVIEW, "WM_ZQ_PRINTPREVIEW"},
    {WM_ZQ_ISDATASCREEN, "WM_ZQ_ISDATASCREEN"},
    {WM_ZQ_APPLYACTIVEOBJECT, "WM_ZQ_APPLYACTIVEOBJECT"},
    {WM_ZQ_STARTWIZARD, "WM_ZQ_STARTWIZARD"},
    {WM_ZQ_GEOMETRYCHANGED, "WM_ZQ_GEOMETRYCHANGED"},
    {WM_ZQ_STARTMEASUREWIZARD, "WM_ZQ_STARTMEASUREWIZARD"},
    {WM_ZQ_STARTSIMULATION, "WM_ZQ_STARTSIMULATION"},
    {WM_ZQ_STARTCOMPLIANCE, "WM_ZQ_STARTCOMPLIANCE"},
    {WM_ZQ_SHOWRESULTS, "WM_ZQ_SHOWRESULTS"},
    {WM_ZQ_VIEWCOMPLIANCEREPORT, "WM_ZQ_VIEWCOMPLIANCEREPORT"},
    {WM_ZQ_AFTERFIRSTPAINT, "WM_ZQ_AFTERFIRSTPAINT"},
    {WM_ZQ_VIEWCOMPLIANCEREPORT2, "WM_ZQ_VIEWCOMPLIANCEREPORT2"},
    {WM_ZQ_RUNBATCH, "WM_ZQ_RUNBATCH"},
    {WM_ZQ_HELPGROUPMENU, "WM_ZQ_HELPGROUPMENU"},
    {WM_ZQ_BUTTONHOVER, "WM_ZQ_BUTTONHOVER"},
    {WM_ZQ_BUTTONLEAVE, "WM_ZQ_BUTTONLEAVE"},
    {WM_ZQ_VIEWERREFRESH, "WM_ZQ_VIEWERREFRESH"},
    {WM_ZQ_VIEWERLOADED, "WM_ZQ_VIEWERLOADED"},
    {WM_ZQ_SHOWHELP2, "WM_ZQ_SHOWHELP2"},
};

}  // namespace

const ZqMessageInfo* ZqMessageRegister(int* count) {
    // The count is optional. The table is static, so the returned pointer stays valid.
    if (count) *count = static_cast<int>(std::size(kRegister));
    return kRegister;
}

const char* ZqMessageName(int value) {
    const auto* end = std::end(kRegister);
    const auto* it = std::lower_bound(std::begin(kRegister), end, value,
                                      [](const ZqMessageInfo& row, int v) { return row.type < v; });
    // lower_bound stops at the first row not below the value, so a number that falls in a gap
    // lands on the next higher row and needs this comparison.
    return (it != end && it->type == value) ? it->name : nullptr;
}

bool IsZqMessage(int value) { return ZqMessageName(value) != nullptr; }

// QEvent starts out accepted, so without the ignore() call an untouched message would look handled
// to SendZqMessage.
ZqMessageEvent::ZqMessageEvent(QEvent::Type type, ZqWParam wParam, ZqLParam lParam)
    : QEvent(type), wParam_(wParam), lParam_(lParam) {
    // Not handled until a receiver sets an answer.
    ignore();
}

// Goes through the constructor above, so it also starts as not handled. The record is copied in
// because a posted event is delivered after the caller has moved on.
ZqMessageEvent::ZqMessageEvent(QEvent::Type type, ZqWParam wParam, ZqLParam lParam, const ControlHelpRecord& record)
    : ZqMessageEvent(type, wParam, lParam) {
    record_ = record;
}

ZqMessageEvent* AsZqMessage(QEvent* event) {
    if (!event || !IsZqMessage(event->type())) return nullptr;
    // A matching number does not prove the class, since a plain QEvent can be made with the same
    // type; the cast then gives null.
    return dynamic_cast<ZqMessageEvent*>(event);
}

// The receiver runs before this returns, so the event can live on the stack. Qt requires the
// receiver to belong to the calling thread.
ZqResult SendZqMessage(QObject* receiver, QEvent::Type type, ZqWParam wParam, ZqLParam lParam) {
    if (!receiver) return 0;
    ZqMessageEvent message(type, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &message);
    // A receiver that did not handle the message answers 0.
    return message.isAccepted() ? message.answer() : 0;
}

bool PostZqMessage(QObject* receiver, QEvent::Type type, ZqWParam wParam, ZqLParam lParam) {
    if (!receiver) return false;
    // The event queue takes ownership and deletes the event after delivery, which is why it is
    // made with new.
    QCoreApplication::postEvent(receiver, new ZqMessageEvent(type, wParam, lParam));
    return true;
}

bool PostShowHelp(QObject* receiver, const ControlHelpRecord& record, QEvent::Type type) {
    if (!receiver) return false;
    // The second parameter is 1 with a record and 0 in PostShowHelpId, so a receiver can tell the
    // two forms apart.
    QCoreApplication::postEvent(receiver, new ZqMessageEvent(type, 0, 1, record));
    return true;
}

bool PostShowHelpId(QObject* receiver, int helpContextId, QEvent::Type type) {
    return PostZqMessage(receiver, type, static_cast<ZqWParam>(helpContextId), 0);
}

}  // namespace util
