// The batch progress window: a title, a bar, a status line, a log box and an
// Abort button, with a plain-text log file beside the work. The import
// pre-processor writes its lines through LogBatchProgress; the simulation
// runs take the window over with their batch processing.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace shell {

class CBatchProgressWnd : public QWidget {
    Q_OBJECT
public:
    enum Control { kAbort = 20, kStatus = 21, kBar = 22, kLog = 23 };
    // Creates and empties the log file (when a path is given) and shows the
    // window without taking the focus, centred on its parent (null: the
    // active window). abortText is logged when Abort is pressed.
    CBatchProgressWnd(QWidget* parent, const std::string& title, bool smooth, const std::string& statusText,
                      const std::string& logPath, const std::string& abortText);
    ~CBatchProgressWnd() override;

    void SetRange(int lower, int upper, int step);
    // Moves the position by steps x step (steps above 0); the new position.
    int Advance(int steps);
    // The position; the title shows the percentage "<title> [n%]" when it changes.
    void SetPos(int position);
    void EnableAbort(bool enable);
    // Handles the pending events (Escape aborts through the event filter).
    void PumpMessages(bool escapeAborts = true, bool ownWindowOnly = false);
    // Appends the text (stamped "%m/%d/%y @ %H:%M -- " while time stamps are
    // on, else after a blank) and CR LF to the log file (flushed per line)
    // and the line to the log box.
    void Log(const std::string& text);
    void OnAbort();

    bool m_bAbort = false;
    bool m_bTimeStamps = true;
    // With auto-scroll the log box shows its last 28 lines once it holds
    // more; without, the box stays where it is.
    bool m_bAutoScroll = false;
    // The events are handled at most this often (milliseconds; 0: at every call).
    int m_pumpInterval = 20;
    // Called after every logged line (tests press Abort from here).
    std::function<void(CBatchProgressWnd&, const std::string& text)> m_onLog;
    int Position() const { return m_pos; }
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    int Step() const { return m_step; }
    const std::vector<std::string>& LoggedLines() const { return m_logged; }
    bool LogFileOpen() const { return !m_logPath.empty(); }
    const std::string& LogPath() const { return m_logPath; }
    QString Title() const { return m_title; }
    QPushButton* AbortButton() const { return m_abortButton; }
    // The log box with every line logged so far.
    QPlainTextEdit* LogBox();
    // Shows the lines logged since the last turn of the event loop.
    void FlushLog();
    QLabel* StatusLabel() const { return m_status; }
    QProgressBar* Bar() const { return m_bar; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QPlainTextEdit* m_logBox = nullptr;
    QPushButton* m_abortButton = nullptr;
    QString m_title;
    std::string m_logPath;
    std::string m_abortText;
    std::vector<std::string> m_logged;
    int m_lower = 0, m_upper = 100, m_step = 1, m_pos = 0, m_lastPercentage = 0;
    QElapsedTimer m_pumpTimer;
    QString m_pendingLines;
    std::FILE* m_logFile = nullptr;
};

// Called with every new window at the end of its construction; null: nothing.
void SetBatchProgressWindowHook(std::function<void(CBatchProgressWnd&)> hook);

// The window LogBatchProgress writes to; set only while batch work runs.
extern CBatchProgressWnd* g_pActiveBatchProgressWnd;

// Logs the text on the active batch window (nothing for an empty text),
// advances its bar by the steps and handles pending events. Returns the
// window's abort flag; 1 when no batch window exists.
int LogBatchProgress(const std::string& text, int steps = 0);

}  // namespace shell
