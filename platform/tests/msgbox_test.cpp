/*
 * Checks that message boxes without a user get the cautious answer and go to a log sink, that a
 * capture supplies its own answer and records the request, and that a fixed time reaches Now().
 */
#include "platform/clock.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBoxHook, SafeDefaultsNeverAgreeToAnything) {
    struct Case { unsigned style; int answer; } cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDIGNORE},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeDefaultAnswer(c.style), c.answer) << c.style;
}

TEST(MessageBoxHook, HeadlessWritesToSinkAndCaptureRecords) {
    std::vector<std::string> lines;
    auto previous = SetHeadlessLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(MessageBox("Delete it?", "Termova", MB_YESNO), IDNO);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Termova: Delete it?");
    // The sink refers to the local lines vector, so the previous one must be back before this test
    // ends.
    SetHeadlessLogSink(previous);

    ScopedMessageBoxCapture capture(IDYES);
    EXPECT_EQ(MessageBox("Again?", "T", MB_YESNO), IDYES);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "Again?");
}

TEST(Clock, FixedTimeIsSeenEverywhere) {
    ScopedFixedTime fixed(86400 * 365);  // 1971-01-01T00:00:00Z
    EXPECT_EQ(Now(), 86400 * 365);
    LocalTime lt = ToLocal(Now());
    // Zones west of Greenwich are still in 1970 at that moment, so both years pass.
    EXPECT_TRUE(lt.year == 1971 || lt.year == 1970);
}
