// SetActiveDataObject: the object is remembered and the window hears of a
// change once.
#include "util/active_object.h"

#include <QObject>

#include <gtest/gtest.h>

#include <vector>

#include "util/zq_messages.h"

namespace {

using namespace util;

// Keeps the wParam of each change message it gets. The calls below pass different last arguments,
// so the log shows which of them got through.
class Window : public QObject {
public:
    std::vector<long long> codes;

protected:
    bool event(QEvent* e) override {
        ZqMessageEvent* m = AsZqMessage(e);
        if (m && m->type() == WM_ZQ_ACTIVEOBJECTCHANGED) {
            codes.push_back(static_cast<long long>(m->wParam()));
            m->setAnswer(1);
            return true;
        }
        return QObject::event(e);
    }
};

TEST(ActiveDataObject, MessageOnlyWhenTheObjectChanged) {
    ResetActiveDataObject();
    Window w;
    EXPECT_EQ(static_cast<int>(WM_ZQ_ACTIVEOBJECTCHANGED), 0x801E);
    EXPECT_EQ(SetActiveDataObject(2, 5, 3, &w, 7), 1);
    EXPECT_EQ(SetActiveDataObject(2, 5, 3, &w, 8), 0);  // the same object
    EXPECT_EQ(SetActiveDataObject(2, 5, 4, &w, 9), 1);
    EXPECT_EQ(SetActiveDataObject(2, 6, 4, nullptr, 10), 1);  // no window: nothing sent
    // 8 is missing because that call changed nothing, and 10 because no window was given. No event
    // loop runs before this check, so the messages have to arrive during the calls themselves.
    EXPECT_EQ(w.codes, (std::vector<long long>{7, 9}));
    EXPECT_EQ(GetActiveDataObject().kind, 2);
    EXPECT_EQ(GetActiveDataObject().objectClass, 6);
    EXPECT_EQ(GetActiveDataObject().componentType, -1);
    // The active object is global and would otherwise carry over into the next test.
    ResetActiveDataObject();
}

}  // namespace
