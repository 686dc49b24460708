// The runner of child simulations on the real launcher: box runs in their
// own folders, the number of children at once counted by the queue and from
// the process table, Abort, a child killed from outside.
#include "runs/run_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Without the environment variable the current folder is used.
std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

// Gives each test its own scratch folder, with helpers that queue example runs and count the
// launcher's live children.
class RunQueue : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("run-queue-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // n box runs, each in its own folder.
    void AddBoxRuns(runs::CRunQueue& q, int n, const char* example = "box-sum") {
        for (int i = 0; i < n; ++i) {
            // Folder runN belongs to the Nth run added, so Result(N) can be checked against the
            // files in it.
            const fs::path folder = dir_ / ("run" + std::to_string(i));
            fs::create_directories(folder);
            // The input is copied so that the results, written beside it, land in the scratch
            // folder and not in the source tree.
            fs::copy_file(fs::path(RUNS_SOURCE_DIR) / "examples" / (std::string(example) + ".inp"),
                          folder / (std::string(example) + ".inp"));
            q.Add({"Run " + std::to_string(i), (folder / (std::string(example) + ".inp")).string(), RUNS_WEATHER,
                   BinDir()});
        }
    }
    // The launcher children of this process in the process table.
    static int ChildrenInProcessTable() {
        // Counts from outside the queue, by reading /proc, so the queue's own count is not taken
        // on its word.
        int n = 0;
        const std::string self = std::to_string(::getpid());
        for (const auto& e : fs::directory_iterator("/proc")) {
            std::ifstream stat(e.path() / "stat");
            std::string line;
            // Entries that are not processes have no such file, and a process may end between the
            // listing and the read.
            if (!std::getline(stat, line)) continue;
            // The name stands in parentheses and may itself contain spaces or a closing
            // parenthesis, so the last one is taken as its end. The state and the parent's id
            // follow.
            const size_t close = line.rfind(')');
            if (close == std::string::npos || line.find("(runnagate") == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 2));
            std::string state, ppid;
            rest >> state >> ppid;
            // A child in state Z has ended and only waits to be collected, so it does not count as
            // running.
            if (ppid == self && state != "Z") ++n;
        }
        return n;
    }
    fs::path dir_;
};

// Eight runs share four slots. Both counts must stay within four, and onFinish must report the
// runs in the order they were added.
TEST_F(RunQueue, EightRunsOnFourSlotsFinishInOrder) {
    runs::CRunQueue q(RUNS_LAUNCHER, 4);
    AddBoxRuns(q, 8);
    std::vector<int> order;
    q.onFinish = [&](const runs::QueuedRunResult& r) { order.push_back(r.index); };
    int mostSeen = 0;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { mostSeen = std::max(mostSeen, ChildrenInProcessTable()); });
    // Samples every 2 ms while WaitForAll runs the event loop. Short-lived children can slip
    // between samples, so this count is only checked against the upper limit.
    sample.start(2);
    q.Start();
    ASSERT_TRUE(q.WaitForAll(120000));
    sample.stop();
    EXPECT_LE(q.MaxRunningSeen(), 4);
    // At least two at once, which a queue working through the runs one by one would fail.
    EXPECT_GE(q.MaxRunningSeen(), 2);
    EXPECT_LE(mostSeen, 4);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(q.Result(i).succeeded) << q.Result(i).messages;
        EXPECT_EQ(q.Result(i).exitStatus, 0);
        EXPECT_TRUE(fs::exists(dir_ / ("run" + std::to_string(i)) / "box-sum.SIM"));
    }
}

// Aborts while four runs are under way and four still wait. All eight must end up finished,
// including those that never started.
TEST_F(RunQueue, AbortEndsEveryChildAndLeavesNoResults) {
    runs::CRunQueue q(RUNS_LAUNCHER, 4);
    q.SetGraceMs(3000);
    AddBoxRuns(q, 8, "office");
    q.Start();
    ASSERT_EQ(q.ChildPids().size(), 4u);
    // The timer fires inside WaitForAll, so the abort arrives during the wait.
    QTimer::singleShot(100, [&] { q.Abort(); });
    ASSERT_TRUE(q.WaitForAll(60000));
    EXPECT_EQ(q.Finished(), 8);
    EXPECT_EQ(ChildrenInProcessTable(), 0);
    int aborted = 0;
    for (int i = 0; i < 8; ++i) {
        const runs::QueuedRunResult& r = q.Result(i);
        // A stopped run keeps its listing, which says why; its result files
        // never take their names.
        const fs::path srp = dir_ / ("run" + std::to_string(i)) / "office.srp";
        // A run may have ended before the abort came. It then counts as succeeded and must have
        // its result file.
        if (r.succeeded) {
            EXPECT_TRUE(fs::exists(srp));
            continue;
        }
        ++aborted;
        EXPECT_TRUE(r.aborted) << i << " " << r.messages;
        EXPECT_FALSE(fs::exists(srp)) << i << " status " << r.exitStatus << " signal " << r.signal << " " << r.messages;
        for (const auto& e : fs::directory_iterator(dir_ / ("run" + std::to_string(i))))
            EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    }
    EXPECT_GE(aborted, 4);  // at least the runs never started
}

// One of three children is killed directly. Its run fails with the signal recorded and is not
// marked as aborted, since Abort was never called; the other two finish normally.
TEST_F(RunQueue, AChildKilledFromOutsideFailsThatRunAlone) {
    runs::CRunQueue q(RUNS_LAUNCHER, 3);
    AddBoxRuns(q, 3, "office");
    q.Start();
    // With three slots for three runs all are started at once, and the first id is taken as that
    // of run 0.
    const std::vector<long long> pids = q.ChildPids();
    ASSERT_EQ(pids.size(), 3u);
    ::kill(static_cast<pid_t>(pids[0]), SIGKILL);
    ASSERT_TRUE(q.WaitForAll(60000));
    EXPECT_FALSE(q.Result(0).succeeded);
    EXPECT_FALSE(q.Result(0).aborted);
    EXPECT_EQ(q.Result(0).signal, SIGKILL);
    EXPECT_NE(q.Result(0).messages.find("signal 9"), std::string::npos) << q.Result(0).messages;
    EXPECT_TRUE(q.Result(1).succeeded) << q.Result(1).messages;
    EXPECT_TRUE(q.Result(2).succeeded) << q.Result(2).messages;
}

TEST_F(RunQueue, AChildDeafToTheInterruptIsKilledAfterTheGraceTime) {
    // A stand-in launcher that ignores SIGINT and leaves a temporary result.
    const fs::path script = dir_ / "deaf-launcher";
    // An ignored signal stays ignored across exec, so the sleep is deaf to the interrupt as well.
    // Because exec keeps the process id, the later kill hits the sleep itself. The fifth argument
    // is the input path, whose folder receives the temporary result.
    std::ofstream(script) << "#!/bin/sh\ntrap '' INT\nd=$(dirname \"$5\")\n: > \"$d/box-sum.SIM.tmp\"\n"
                             "exec sleep 30\n";
    fs::permissions(script, fs::perms::owner_all);
    runs::CRunQueue q(script.string(), 2);
    // Abort comes at 200 ms and the kill about 300 ms later, long before the 30 second sleep would
    // end by itself.
    q.SetGraceMs(300);
    AddBoxRuns(q, 2);
    q.Start();
    QTimer::singleShot(200, [&] { q.Abort(); });
    ASSERT_TRUE(q.WaitForAll(10000));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(q.Result(i).aborted) << i;
        EXPECT_EQ(q.Result(i).signal, SIGKILL) << i;
        // The queue clears the temporary result after the kill but leaves the input file in place.
        EXPECT_FALSE(fs::exists(dir_ / ("run" + std::to_string(i)) / "box-sum.SIM.tmp")) << i;
        EXPECT_TRUE(fs::exists(dir_ / ("run" + std::to_string(i)) / "box-sum.inp")) << i;
    }
    EXPECT_EQ(ChildrenInProcessTable(), 0);
}

// A launcher that cannot be started must not hang the queue: the wait still ends, and each run
// fails with a message naming the launcher.
TEST_F(RunQueue, AMissingLauncherFailsEachRunWithItsName) {
    runs::CRunQueue q((dir_ / "no-such-launcher").string(), 2);
    AddBoxRuns(q, 2);
    q.Start();
    ASSERT_TRUE(q.WaitForAll(10000));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(q.Result(i).succeeded);
        EXPECT_NE(q.Result(i).messages.find("no-such-launcher"), std::string::npos);
    }
}

// Zero slots asks for the number of usable cores, which is at least 1. Nothing is started here.
TEST(RunQueueSlots, NoneMeansTheUsableCores) {
    runs::CRunQueue q("runnagate", 0);
    EXPECT_EQ(q.Slots(), runs::CRunQueue::UsableCores());
    EXPECT_GE(runs::CRunQueue::UsableCores(), 1);
}

}  // namespace
