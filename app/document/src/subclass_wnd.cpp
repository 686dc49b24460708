// Window subclassing and message reflection on Qt: one event filter per
// window runs the window's events through the attached objects, top first.
#include "document/subclass_wnd.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace shell {

namespace {

constexpr const char* kChainProperty = "termovaSubclassChain";
int g_reflectorCount = 0;

}  // namespace

QEvent::Type UnsubclassMessage() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
QEvent::Type ReflectMessage() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
QEvent::Type QueryReflectorMessage() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Undoes the shift the reflector applies: a message of type t comes back to its child as t +
// kReflectedMessageBase, and the subtraction gives t again. An event whose remainder is no message
// number gives null.
util::ZqMessageEvent* AsReflectedMessage(QEvent* e) {
    const int t = static_cast<int>(e->type()) - kReflectedMessageBase;
    return util::IsZqMessage(t) ? dynamic_cast<util::ZqMessageEvent*>(e) : nullptr;
}

// The filter that binds one window to its chain of objects. It lives as long
// as the window and deletes itself after detaching every object when the
// window is destroyed.
class CSubclassChain : public QObject {
public:
    explicit CSubclassChain(QObject* window) : m_window(window) {
        window->setProperty(kChainProperty, QVariant::fromValue<QObject*>(this));
        window->installEventFilter(this);
        // The signal comes from the QObject destructor, when the window's derived parts are
        // already gone, so the pointer handed around during the detaching serves only as a
        // QObject.
        QObject::connect(window, &QObject::destroyed, [this] { WindowDestroyed(); });
    }
    static CSubclassChain* Of(QObject* window) {
        return dynamic_cast<CSubclassChain*>(window->property(kChainProperty).value<QObject*>());
    }
    // Runs an event through the chain from the top; true when handled.
    bool Deliver(QEvent* e, util::ZqResult* result) { return m_top ? m_top->Dispatch(e, result) : false; }

    CSubclassWnd2* m_top = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != m_window || !m_top) return false;
        util::ZqResult result = 0;
        const bool handled = Deliver(e, &result);
        if (handled)
            if (util::ZqMessageEvent* m = util::AsZqMessage(e)) m->setAnswer(result);
        return handled;
    }

private:
    void WindowDestroyed() {
        // Top first, as the window's last messages would reach them.
        for (int guard = 0; m_top && guard < 100000; ++guard) {
            // The object is held in a local because Unsubclass moves m_top on, and it must not be
            // touched after OnFinalMessage, where an object may delete itself as CMessageReflector
            // does.
            CSubclassWnd2* object = m_top;
            object->Unsubclass();
            if (m_top == object) m_top = object->m_previous;  // the protocol failed: unlink anyway
            object->OnFinalMessage();
        }
        delete this;
    }
    QObject* m_window;
};

CSubclassWnd2::CSubclassWnd2() = default;

CSubclassWnd2::~CSubclassWnd2() {
    // Leaving the chain here keeps the object above, or the chain's top, from pointing at freed
    // memory.
    if (m_window) Unsubclass();
}

// A new object goes on top and sees events before those attached earlier. One object serves one
// window at a time, so a second call while attached fails, as does a null window.
bool CSubclassWnd2::Subclass(QObject* window, bool reflectToChildren) {
    if (m_window || !window) return false;
    CSubclassChain* chain = CSubclassChain::Of(window);
    if (!chain) chain = new CSubclassChain(window);
    m_previous = chain->m_top;
    chain->m_top = this;
    m_window = window;
    m_chain = chain;
    if (reflectToChildren) {
        auto* widget = qobject_cast<QWidget*>(window);
        // The parent needs a reflector to send messages about this child back to it. The reflector
        // is attached with reflectToChildren false, so the request does not climb further up.
        if (widget && !widget->isWindow() && widget->parentWidget()) GetMessageReflector(widget->parentWidget());
    }
    return true;
}

QObject* CSubclassWnd2::Unsubclass() {
    if (!m_window || !m_chain) return nullptr;
    // The request enters at the top because the list links downwards only: the object being
    // removed must learn from the pass which one stands above it.
    SubclassProtocolEvent e(UnsubclassMessage(), nullptr, this);
    util::ZqResult r = 0;
    m_chain->Deliver(&e, &r);
    return static_cast<QObject*>(e.result);
}

bool CSubclassWnd2::Dispatch(QEvent* e, util::ZqResult* result) {
    // The protocol itself is the base class's, whatever a derived class does.
    if (e->type() == UnsubclassMessage()) {
        const bool handled = CSubclassWnd2::OnMessage(e, result);
        return handled;
    }
    QEvent* inner = e;
    std::unique_ptr<util::ZqMessageEvent> reflected;
    ReflectionRecord* record = nullptr;
    if (e->type() == ReflectMessage()) {
        record = static_cast<ReflectionRecord*>(static_cast<SubclassProtocolEvent*>(e)->lParam);
        // OnMessage sees the reflected message as an ordinary event with the shifted type, while e
        // itself is passed down, so each object below unwraps it anew.
        if (record) {
            reflected = std::make_unique<util::ZqMessageEvent>(static_cast<QEvent::Type>(record->message),
                                                               record->wParam, record->lParam);
            inner = reflected.get();
        }
    }
    // Saved and restored because a handler can send another event that enters Dispatch of this
    // same object before OnMessage returns.
    QEvent* saved = m_current;
    m_current = inner;
    const bool handled = OnMessage(inner, result);
    m_current = saved;
    if (record) {
        record->handled = handled;
        if (handled) record->answer = *result;
    }
    if (handled) return true;
    // Not handled: the object below (as the event arrived), or the window.
    return m_previous ? m_previous->Dispatch(e, result) : false;
}

bool CSubclassWnd2::OnMessage(QEvent* e, util::ZqResult* result) {
    if (e->type() != UnsubclassMessage()) return false;
    auto* p = static_cast<SubclassProtocolEvent*>(e);
    auto* target = static_cast<CSubclassWnd2*>(p->lParam);
    auto* above = static_cast<CSubclassWnd2*>(p->wParam);
    *result = 0;
    // Example with C on top of B on top of A, removing A: C passes the request with itself as
    // above, B does the same, and A sets B's m_previous to its own. The window found travels back
    // up through down.result, and stays null when no object matches.
    if (target != this) {
        // Pass it down with this object as the one above.
        p->result = nullptr;
        if (m_previous) {
            SubclassProtocolEvent down(UnsubclassMessage(), this, target);
            m_previous->Dispatch(&down, result);
            p->result = down.result;
        }
        return true;
    }
    if (!m_window || !m_chain) {
        p->result = nullptr;
        return true;
    }
    if (above)
        above->m_previous = m_previous;
    else
        m_chain->m_top = m_previous;
    p->result = m_window;
    m_previous = nullptr;
    m_window = nullptr;
    m_chain = nullptr;
    return true;
}

// ---- the reflector --------------------------------------------------------------

CMessageReflector::CMessageReflector() { ++g_reflectorCount; }
CMessageReflector::~CMessageReflector() { --g_reflectorCount; }
int CMessageReflector::LiveCount() { return g_reflectorCount; }

void CMessageReflector::OnFinalMessage() { delete this; }

bool CMessageReflector::OnMessage(QEvent* e, util::ZqResult* result) {
    if (e->type() == QueryReflectorMessage()) {
        static_cast<SubclassProtocolEvent*>(e)->result = this;
        *result = 0;
        return true;
    }
    util::ZqMessageEvent* m = util::AsZqMessage(e);
    if (!m || !util::IsZqMessage(e->type()) || m->lParam() == 0 || !Window()) return CSubclassWnd2::OnMessage(e, result);
    // The child the message is about: the direct child at lParam's address
    // (compared, never followed).
    QObject* child = nullptr;
    for (QObject* c : Window()->children())
        if (reinterpret_cast<util::ZqLParam>(c) == m->lParam()) child = c;
    if (!child) return false;
    // The record can live on the stack because sendEvent returns after delivery, with the child's
    // verdict and answer already filled in by Dispatch.
    ReflectionRecord record;
    record.message = static_cast<int>(e->type()) + kReflectedMessageBase;
    record.wParam = m->wParam();
    record.lParam = m->lParam();
    SubclassProtocolEvent reflect(ReflectMessage(), nullptr, &record);
    QCoreApplication::sendEvent(child, &reflect);
    *result = record.answer;
    return record.handled;
}

// An existing reflector on the parent answers the query, so repeated calls share one. A new one
// belongs to nobody but itself and is deleted by OnFinalMessage when the parent is destroyed.
CMessageReflector* GetMessageReflector(QObject* parent) {
    if (!parent) return nullptr;
    SubclassProtocolEvent query(QueryReflectorMessage(), nullptr, nullptr);
    QCoreApplication::sendEvent(parent, &query);
    if (query.result) return static_cast<CMessageReflector*>(query.result);
    auto* reflector = new CMessageReflector;
    reflector->Subclass(parent, false);
    return reflector;
}

}  // namespace shell
