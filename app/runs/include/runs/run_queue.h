// The program's runner of child simulations: prepared runs are handed over,
// each is launched as a child launcher process ("runnagate --quiet
// --no-progress --engine-dir E RUN W", an argument vector, no shell), at most
// a given number at once, and each run's result (exit status, the child's
// messages) is handed back in run order. Progress counts finished runs;
// Abort interrupts every child (SIGINT, SIGKILL after the grace time) and
// removes the killed runs' "*.tmp" files. Only processes this queue started
// are ever signalled.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;
class QProcess;

namespace runs {

// One run ready to launch: its files written by the program.
struct PreparedRun {
    std::string caption;       // shown while it runs
    std::string runFile;       // the run's standard file (".STD") or input file
    std::string weatherPath;
    std::string engineFolder;
};

// The outcome of one run.
struct QueuedRunResult {
    int index = -1;
    int exitStatus = -1;       // the launcher's status (0 done, 1 failed, 2 cancelled)
    int signal = 0;            // the signal that ended the child, 0 when it exited
    bool succeeded = false;
    bool aborted = false;      // ended by Abort (status 2 or killed)
    std::string messages;      // the child's output, and what the queue says of it
};

class CRunQueue : public QObject {
    Q_OBJECT
public:
    // slotCount 0: the cores this process may use.
    explicit CRunQueue(std::string launcherPath, int slotCount = 0, QObject* parent = nullptr);
    ~CRunQueue() override;

    // [preferences] BatchParallelRuns (0 = the cores).
    static int DefaultSlots();
    static int UsableCores();

    int Add(const PreparedRun& run);  // the run's index
    // Starts as many runs as slots allow; later ones start as others end.
    void Start();
    // Runs the event loop until every run has ended; false on the time-out.
    bool WaitForAll(int timeoutMs = -1);
    // Interrupts every running child and starts no more runs.
    void Abort();
    // The grace time between SIGINT and SIGKILL (10 s).
    void SetGraceMs(int ms) { graceMs_ = ms; }

    int Count() const { return static_cast<int>(runs_.size()); }
    int Finished() const { return finished_; }
    int Running() const;
    int MaxRunningSeen() const { return maxRunning_; }
    int Slots() const { return slots_; }
    bool IsAborted() const { return aborted_; }
    // The process ids of the children running now.
    std::vector<long long> ChildPids() const;
    const QueuedRunResult& Result(int index) const { return results_[static_cast<size_t>(index)]; }

    // Called for each run in run order once it and every earlier run ended.
    std::function<void(const QueuedRunResult&)> onFinish;
    // Called when a run starts and when one ends (finished runs, total).
    std::function<void(const std::string& caption, int finished, int total)> onProgress;

private:
    void launchMore();
    void childEnded(int index, int exitCode, bool crashed);
    void deliverInOrder();
    void removeTempFiles(int index);

    std::string launcher_;
    int slots_;
    int graceMs_ = 10000;
    std::vector<PreparedRun> runs_;
    std::vector<QueuedRunResult> results_;
    std::vector<QProcess*> processes_;
    std::vector<bool> ended_, killed_;
    int next_ = 0, finished_ = 0, delivered_ = 0, maxRunning_ = 0;
    bool aborted_ = false;
    // The loop WaitForAll runs, left as soon as the last run ends.
    QEventLoop* waitLoop_ = nullptr;
};

class CProgressWnd;
// The window follows the queue: the bar at the runs ended, line 0 the
// caption of the run last started, line 1 "%d of %d run(s) finished".
void ShowQueueProgress(CRunQueue& queue, CProgressWnd& window);

}  // namespace runs
