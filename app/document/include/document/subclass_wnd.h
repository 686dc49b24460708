// Window subclassing on Qt: a program object attached to any QObject sees
// every event the object receives before the object itself, and passes on
// what it does not handle. Several objects stack on one window (the last
// attached sees an event first) and leave in any order through the
// unsubclass protocol: an UnsubclassMessage travels down the chain until it
// reaches the object that leaves, which links the object above it to the one
// below. When the window is destroyed every attached object is detached and
// told so (OnFinalMessage).
//
// A CMessageReflector on a parent sends the program messages (WM_ZQ_*) that
// the parent receives about one of its children back to that child, as the
// message number + 0x2000, where the child's own subclass object can handle
// it. The child is the direct child whose address the message's lParam
// carries (lParam 0, as a menu's command, names none). Whether the child
// handled it is the reflector's answer, so an unhandled reflection leaves the
// message to the parent.
#pragma once

#include "util/zq_messages.h"

#include <QEvent>
#include <QObject>

namespace shell {

class CSubclassChain;
class CMessageReflector;

// The registered event types of the protocol.
QEvent::Type UnsubclassMessage();
QEvent::Type ReflectMessage();
QEvent::Type QueryReflectorMessage();
// The offset of a reflected message's number.
inline constexpr int kReflectedMessageBase = 0x2000;

// A reflected program message as the child's subclass object receives it
// (its number is the parent's message + 0x2000), or null for any other event.
util::ZqMessageEvent* AsReflectedMessage(QEvent* event);

// What a reflected message carries.
struct ReflectionRecord {
    int message = 0;  // the parent's message + 0x2000
    util::ZqWParam wParam = 0;
    util::ZqLParam lParam = 0;
    bool handled = false;
    util::ZqResult answer = 0;  // the child's answer when it handled the message
};

// The events of the protocol (wParam and lParam as their names say).
class SubclassProtocolEvent : public QEvent {
public:
    SubclassProtocolEvent(QEvent::Type type, void* w, void* l) : QEvent(type), wParam(w), lParam(l) {}
    void* wParam;
    void* lParam;
    void* result = nullptr;
};

class CSubclassWnd2 {
public:
    CSubclassWnd2();
    virtual ~CSubclassWnd2();
    CSubclassWnd2(const CSubclassWnd2&) = delete;
    CSubclassWnd2& operator=(const CSubclassWnd2&) = delete;

    // Attaches to the window; with reflect set and the window a child
    // widget, makes sure its parent has a message reflector. False when
    // already attached or the window is null.
    bool Subclass(QObject* window, bool reflectToChildren = false);
    // Leaves the window's chain; the window on success, null otherwise.
    QObject* Unsubclass();
    QObject* Window() const { return m_window; }
    bool IsAttached() const { return m_window != nullptr; }

    // Sees an event first. Returns true when handled; result is the answer
    // of a program message. The base handles only the unsubclass protocol.
    virtual bool OnMessage(QEvent* event, util::ZqResult* result);
    // After the window was destroyed and this object detached.
    virtual void OnFinalMessage() {}

    // The event being handled at this nesting level (null outside OnMessage).
    QEvent* CurrentMessage() const { return m_current; }

private:
    friend class CSubclassChain;
    // Runs the event through this object and those below it.
    bool Dispatch(QEvent* event, util::ZqResult* result);
    CSubclassWnd2* m_previous = nullptr;  // the object below in the chain; null: the window itself
    QObject* m_window = nullptr;
    CSubclassChain* m_chain = nullptr;
    QEvent* m_current = nullptr;
};

// One per parent window; deletes itself when the parent is destroyed.
class CMessageReflector : public CSubclassWnd2 {
public:
    bool OnMessage(QEvent* event, util::ZqResult* result) override;
    void OnFinalMessage() override;
    // How many reflectors exist (tests check that destroyed parents take
    // theirs with them).
    static int LiveCount();
    CMessageReflector();
    ~CMessageReflector() override;
};

// The parent's reflector, created on first use.
CMessageReflector* GetMessageReflector(QObject* parent);

}  // namespace shell
