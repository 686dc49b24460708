/*
 * Checks the program's own messages, which travel as Qt events with two numbers, an answer and
 * sometimes a help record. Receiver stands in for a window: it answers some messages, logs them
 * and leaves the rest to QObject. A sent message runs at once and returns the answer, while a
 * posted one waits in Qt's queue. The tests empty that queue with sendPostedEvents, so nothing
 * posted may be expected in a log before that call.
 */
#include "util/zq_messages.h"

#include <QCoreApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace util;

namespace {

// A window that answers some messages and logs what it sees.
class Receiver : public QObject {
public:
    // Entries are in the order of handling, which is what the posting tests compare.
    std::vector<std::string> log;
    // Holds copies, because a posted event is deleted by Qt once it is delivered and its record
    // goes with it.
    std::vector<ControlHelpRecord> helpSeen;
    // Where a commit posts its refresh; null means the receiver itself. It is not owned and must
    // outlive the delivery.
    QObject* postTarget = nullptr;

protected:
    bool event(QEvent* e) override {
        ZqMessageEvent* m = AsZqMessage(e);
        // Ordinary Qt events reach this function too and have to keep their usual handling.
        if (!m) return QObject::event(e);
        if (m->type() == WM_ZQ_GETDATASTATUS) {
            // The answer depends on wParam, so a test can tell that the number arrived: 2 comes
            // back as 42.
            m->setAnswer(static_cast<ZqResult>(m->wParam() + 40));
            return true;
        }
        if (m->type() == WM_ZQ_ISDATASCREEN) {
            m->setAnswer(1);
            return true;
        }
        if (m->type() == WM_ZQ_COMMITCTRL) {
            // A control's write: post the refresh to the parent, then finish.
            log.push_back("commit begins");
            // Posted and not sent: a sent refresh would run between the two log entries, while the
            // control is still in the middle of its commit.
            PostZqMessage(postTarget ? postTarget : this, WM_ZQ_DATACHANGED, 0, 77);
            log.push_back("commit ends");
            m->setAnswer(1);
            return true;
        }
        if (m->type() == WM_ZQ_DATACHANGED) {
            log.push_back("data changed " + std::to_string(m->lParam()));
            m->setAnswer(0);
            return true;
        }
        if (m->type() == WM_ZQ_SHOWHELP || m->type() == WM_ZQ_SHOWHELP2) {
            // A help message may carry just a number and no record, so the pointer can be null.
            // Such a message is logged but adds nothing to helpSeen.
            if (const ControlHelpRecord* r = m->helpRecord()) helpSeen.push_back(*r);
            log.push_back("help " + std::to_string(m->wParam()) + "," + std::to_string(m->lParam()));
            m->setAnswer(1);
            return true;
        }
        return QObject::event(e);  // everything else is not handled here
    }
};

}  // namespace

// The table's numbers must lie in Qt's range for user events, or they would clash with Qt's own
// types. Strictly rising numbers also rule out duplicates, and the set does the same for names.
TEST(ZqMessages, RegisterKeepsTheNumbers) {
    int count = 0;
    const ZqMessageInfo* rows = ZqMessageRegister(&count);
    ASSERT_EQ(count, 48);
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(rows[i].type, QEvent::User);
        EXPECT_LE(rows[i].type, QEvent::MaxUser);
        if (i > 0) {
            EXPECT_LT(rows[i - 1].type, rows[i].type);
        }
        EXPECT_TRUE(names.insert(rows[i].name).second) << rows[i].name;
        EXPECT_STREQ(ZqMessageName(rows[i].type), rows[i].name);
    }
    struct { int value; const char* name; } spot[] = {
        {0x8004, "WM_ZQ_GETDATASTATUS"}, {0x8009, "WM_ZQ_DATACHANGED"}, {0x800B, "WM_ZQ_DATAMODIFIED"},
        {0x8019, "WM_ZQ_QUICKMENU"},     {0x801C, "WM_ZQ_BUTTONACTION"}, {0x8021, "WM_ZQ_SHOWHELP"},
        {0x8028, "WM_ZQ_ISDATASCREEN"},  {0x8037, "WM_ZQ_BUTTONHOVER"},  {0x8038, "WM_ZQ_BUTTONLEAVE"},
        {0x803A, "WM_ZQ_VIEWERLOADED"},  {0x83E9, "WM_ZQ_SHOWHELP2"},
    };
    for (const auto& s : spot) EXPECT_STREQ(ZqMessageName(s.value), s.name) << std::hex << s.value;
    // 0x8003 and 0x803B are the direct neighbours of listed numbers and must have no name, so
    // lookup needs an exact match.
    EXPECT_EQ(ZqMessageName(0x8003), nullptr);
    EXPECT_EQ(ZqMessageName(0x803B), nullptr);
    EXPECT_FALSE(IsZqMessage(QEvent::Paint));
}

// Zero covers three cases: no receiver, a receiver that does not handle the message, and a handler
// that answers 0. A caller cannot tell them apart, so a query must use 0 for "no".
TEST(ZqMessages, SendReturnsTheAnswerOrZero) {
    Receiver r;
    EXPECT_EQ(SendZqMessage(&r, WM_ZQ_GETDATASTATUS, 2, 0), 42);
    EXPECT_EQ(SendZqMessage(&r, WM_ZQ_ISDATASCREEN), 1);
    EXPECT_EQ(SendZqMessage(&r, WM_ZQ_GETNOTAPPLICABLE), 0);  // not handled by this receiver
    EXPECT_EQ(SendZqMessage(nullptr, WM_ZQ_ISDATASCREEN), 0);

    // A plain dialog is no data screen: the query answers 0.
    QDialog plain;
    EXPECT_EQ(SendZqMessage(&plain, WM_ZQ_ISDATASCREEN), 0);
    EXPECT_EQ(SendZqMessage(&plain, WM_ZQ_GETDATASTATUS, 5, 5), 0);
}

TEST(ZqMessages, PostedMessageRunsAfterTheCurrentHandler) {
    Receiver control, parent;
    control.postTarget = &parent;
    EXPECT_EQ(SendZqMessage(&control, WM_ZQ_COMMITCTRL), 1);
    EXPECT_EQ(control.log, (std::vector<std::string>{"commit begins", "commit ends"}));
    EXPECT_TRUE(parent.log.empty());  // not yet: the post waits for the event loop
    // Delivers the queued events without running an event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(parent.log, (std::vector<std::string>{"data changed 77"}));

    // Posted to the same receiver: still after the handler has returned.
    Receiver self;
    SendZqMessage(&self, WM_ZQ_COMMITCTRL);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(self.log, (std::vector<std::string>{"commit begins", "commit ends", "data changed 77"}));
    // Without a receiver nothing is queued, and the caller learns it from the result.
    EXPECT_FALSE(PostZqMessage(nullptr, WM_ZQ_DATACHANGED));
}

// The record has to travel by value, since the control that filled it may be gone when the frame
// handles the message. Two posts carry records under different message numbers, and the third
// carries only a help number.
TEST(ZqMessages, ShowHelpCarriesACopyOfTheRecord) {
    Receiver frame;
    auto control = std::make_unique<ControlHelpRecord>();
    control->left = 10;
    control->top = 20;
    control->right = 110;
    control->itemHelpId = 5001;
    control->topicHelpId = 5002;
    control->dbid = 1234;
    control->reference = 3;
    control->editable = true;
    control->inputLanguageItem = true;
    control->itemName = "Wall area";
    control->extra = 2;
    ASSERT_TRUE(PostShowHelp(&frame, *control));
    control.reset();  // the dialog and its control close before the post is handled
    ASSERT_TRUE(PostShowHelp(&frame, ControlHelpRecord{}, WM_ZQ_SHOWHELP2));
    ASSERT_TRUE(PostShowHelpId(&frame, 2));
    QCoreApplication::sendPostedEvents();
    // Three messages were posted but two had a record. The ASSERT protects the indexing below.
    ASSERT_EQ(frame.helpSeen.size(), 2u);
    const ControlHelpRecord& seen = frame.helpSeen[0];
    EXPECT_EQ(seen.itemName, "Wall area");
    EXPECT_EQ(seen.dbid, 1234);
    EXPECT_EQ(seen.itemHelpId, 5001);
    EXPECT_EQ(seen.topicHelpId, 5002);
    EXPECT_EQ(seen.reference, 3);
    EXPECT_EQ(seen.right, 110);
    EXPECT_TRUE(seen.HasItem());
    EXPECT_FALSE(frame.helpSeen[1].HasItem());  // a negative DBID: no help, no quick menu
    // Messages arrive in the order they were posted. Those with a record show 0,1, and the one
    // with just the number shows that number in wParam.
    EXPECT_EQ(frame.log, (std::vector<std::string>{"help 0,1", "help 0,1", "help 2,0"}));
}
