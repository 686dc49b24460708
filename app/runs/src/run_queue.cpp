// The runner of child simulations on QProcess.
#include "runs/run_queue.h"

#include "runs/progress_wnd.h"

#include <cstdio>

#include "util/ini_settings.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <sched.h>
#include <signal.h>
#include <string.h>

namespace runs {

namespace {

// strsignal can return null, so the number comes first and the text is added only when there is
// one: 9 gives "signal 9 (Killed)" on Linux.
std::string SignalName(int sig) {
    const char* name = strsignal(sig);
    return std::string("signal ") + std::to_string(sig) + (name ? std::string(" (") + name + ")" : std::string());
}

}  // namespace

// Counts the cores in this process's affinity mask, which a container or taskset may make smaller
// than the machine. If the mask can't be read or is empty the answer is 1, so a queue always gets
// at least one slot.
int CRunQueue::UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    return 1;
}

// A missing, zero or negative BatchParallelRuns falls back to the usable cores.
int CRunQueue::DefaultSlots() {
    const long n = util::ReadINIInt("preferences", "BatchParallelRuns", 0);
    return n > 0 ? static_cast<int>(n) : UsableCores();
}

CRunQueue::CRunQueue(std::string launcherPath, int slotCount, QObject* parent)
    : QObject(parent), launcher_(std::move(launcherPath)), slots_(slotCount > 0 ? slotCount : UsableCores()) {}

CRunQueue::~CRunQueue() {
    // Children still running at the end are stopped, never left behind.
    for (QProcess* p : processes_)
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(2000);
        }
}

// Only records the run; launchMore starts it, from Start or when another child ends. All five
// vectors grow together, so the returned index addresses the same run in each of them.
int CRunQueue::Add(const PreparedRun& run) {
    runs_.push_back(run);
    QueuedRunResult r;
    r.index = static_cast<int>(runs_.size()) - 1;
    results_.push_back(r);
    processes_.push_back(nullptr);
    ended_.push_back(false);
    killed_.push_back(false);
    return r.index;
}

// A process pointer stays in processes_ after its child has ended, so ended_ is what separates
// running from finished.
int CRunQueue::Running() const {
    int n = 0;
    for (size_t i = 0; i < processes_.size(); ++i)
        if (processes_[i] && !ended_[i]) ++n;
    return n;
}

std::vector<long long> CRunQueue::ChildPids() const {
    std::vector<long long> pids;
    for (size_t i = 0; i < processes_.size(); ++i)
        if (processes_[i] && !ended_[i] && processes_[i]->processId() > 0) pids.push_back(processes_[i]->processId());
    return pids;
}

void CRunQueue::Start() { launchMore(); }

void CRunQueue::launchMore() {
    // next_ moves on before the child starts, so a nested call through childEnded can't launch the
    // same run twice. With 5 runs and 2 slots, runs 0 and 1 start here and each later end lets one
    // more in.
    while (!aborted_ && next_ < Count() && Running() < slots_) {
        const int index = next_++;
        const PreparedRun& run = runs_[static_cast<size_t>(index)];
        auto* p = new QProcess(this);
        // Error output is merged into standard output so that the one readAll in childEnded
        // collects both.
        p->setProcessChannelMode(QProcess::MergedChannels);
        const std::filesystem::path folder = std::filesystem::path(run.runFile).parent_path();
        if (!folder.empty()) p->setWorkingDirectory(QString::fromStdString(folder.string()));
        QStringList args{"--quiet", "--no-progress"};
        if (!run.engineFolder.empty()) args << "--engine-dir" << QString::fromStdString(run.engineFolder);
        args << QString::fromStdString(run.runFile) << QString::fromStdString(run.weatherPath);
        processes_[static_cast<size_t>(index)] = p;
        // Both handlers are connected before start, because a failure to start may be reported
        // from inside that call.
        connect(p, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                [this, index](int code, QProcess::ExitStatus status) {
                    childEnded(index, code, status == QProcess::CrashExit);
                });
        // QProcess sends no finished signal for a program that failed to start, so this case has
        // to end the run itself. Other errors are left to finished.
        connect(p, &QProcess::errorOccurred, this, [this, index, p](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) {
                results_[static_cast<size_t>(index)].messages =
                    "The launcher could not be started: " + launcher_ + "\n" + p->errorString().toStdString();
                childEnded(index, -1, false);
            }
        });
        p->start(QString::fromStdString(launcher_), args);
        maxRunning_ = std::max(maxRunning_, Running());
        if (onProgress) onProgress(run.caption, finished_, Count());
    }
}

// Ends one run: stores its result, reports it, then refills the free slot. The ended_ check lets
// this happen once per run, which keeps finished_ equal to the number of ended runs.
void CRunQueue::childEnded(int index, int exitCode, bool crashed) {
    const size_t i = static_cast<size_t>(index);
    if (ended_[i]) return;
    ended_[i] = true;
    QProcess* p = processes_[i];
    QueuedRunResult& r = results_[i];
    // Appended rather than assigned, as the failed-to-start handler may already have written its
    // text.
    if (p) r.messages += p->readAll().toStdString();
    if (crashed) {
        // The child did not exit: on this platform the exit code of a
        // crashed child is the signal that ended it.
        r.signal = exitCode > 0 ? exitCode : (killed_[i] ? SIGKILL : 0);
        r.exitStatus = -1;
    } else {
        r.exitStatus = exitCode;
    }
    r.succeeded = !crashed && exitCode == 0;
    if (exitCode == -1 && !crashed) r.exitStatus = -1;  // never started
    // A run counts as aborted only if the abort affected it. A child that still exits with 0 after
    // Abort stays a success, while status 2, a crash or a forced kill marks it aborted.
    r.aborted = aborted_ && (killed_[i] || exitCode == 2 || crashed);
    if (crashed && !r.aborted)
        r.messages += "The run's launcher was ended by a signal" +
                      (r.signal ? " (" + SignalName(r.signal) + ")" : std::string()) + ".\n";
    else if (!crashed && exitCode == 64)
        r.messages += "The launcher refused its command line (status 64).\n";
    if (killed_[i]) removeTempFiles(index);
    ++finished_;
    if (onProgress) onProgress(runs_[i].caption, finished_, Count());
    deliverInOrder();
    launchMore();
    if (finished_ >= Count() && waitLoop_) waitLoop_->quit();
}

// Results go out in the order of Add, not of ending. If run 1 ends before run 0, nothing is
// delivered until run 0 ends, then both go in turn.
void CRunQueue::deliverInOrder() {
    while (delivered_ < Count() && ended_[static_cast<size_t>(delivered_)]) {
        if (onFinish) onFinish(results_[static_cast<size_t>(delivered_)]);
        ++delivered_;
    }
}

void CRunQueue::removeTempFiles(int index) {
    const std::filesystem::path run(runs_[static_cast<size_t>(index)].runFile);
    // A bare file name has an empty parent path, which can't be iterated, so the current folder is
    // named explicitly.
    const std::filesystem::path folder = run.parent_path().empty() ? "." : run.parent_path();
    const std::string stem = run.stem().string();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".tmp" && name.rfind(stem, 0) == 0) std::filesystem::remove(e.path(), ec);
    }
}

// Stops in two steps: SIGINT now, so that children can end by themselves, and SIGKILL after
// graceMs_ for those still running. It returns at once; ended children are still collected through
// childEnded.
void CRunQueue::Abort() {
    if (aborted_) return;
    // Set before anything else so that launchMore starts no further child while the others end.
    aborted_ = true;
    // Runs not started yet end as aborted without a child.
    for (int i = next_; i < Count(); ++i) {
        ended_[static_cast<size_t>(i)] = true;
        results_[static_cast<size_t>(i)].aborted = true;
        results_[static_cast<size_t>(i)].exitStatus = 2;
        ++finished_;
    }
    next_ = Count();
    for (size_t i = 0; i < processes_.size(); ++i) {
        QProcess* p = processes_[i];
        // The id must be positive, because kill with 0 would signal this program's own process
        // group.
        if (!p || ended_[i] || p->processId() <= 0) continue;
        ::kill(static_cast<pid_t>(p->processId()), SIGINT);
    }
    // With the queue as context object, the timer call is dropped if the queue is destroyed first.
    QTimer::singleShot(graceMs_, this, [this] {
        for (size_t i = 0; i < processes_.size(); ++i) {
            QProcess* p = processes_[i];
            if (!p || ended_[i] || p->processId() <= 0) continue;
            killed_[i] = true;
            ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        }
    });
    deliverInOrder();
}

// Runs a local event loop until all runs have ended, so signals and timers still work while it
// waits. A negative timeout means no limit. False means time ran out; the children are not stopped
// by that.
bool CRunQueue::WaitForAll(int timeoutMs) {
    if (finished_ >= Count()) {
        deliverInOrder();
        return true;
    }
    QEventLoop loop;
    waitLoop_ = &loop;
    // childEnded quits the loop itself, but Abort can end the last runs without any child, so the
    // count is also polled every 5 ms.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (finished_ >= Count()) loop.quit();
    });
    poll.start(5);
    bool timedOut = false;
    QTimer limit;
    if (timeoutMs >= 0) {
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        limit.start(timeoutMs);
    }
    loop.exec();
    // The loop lives on this stack frame, so the pointer must be cleared before returning.
    waitLoop_ = nullptr;
    deliverInOrder();
    return !timedOut;
}

// Replaces any earlier onProgress handler. The window is held by reference and must outlive the
// queue's use of the handler.
void ShowQueueProgress(CRunQueue& queue, CProgressWnd& window) {
    queue.onProgress = [&window](const std::string& caption, int done, int total) {
        window.SetPos(done);
        window.SetStatusLine(0, caption);
        char text[128];
        std::snprintf(text, sizeof text, "%d of %d run(s) finished", done, total);
        window.SetStatusLine(1, text);
    };
}

}  // namespace runs
