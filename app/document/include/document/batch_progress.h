// The batch progress window: a title, a bar, a status line, a log box and an
// Abort button, with a plain-text log file beside the work. The import
// pre-processor writes its lines through LogBatchProgress; the simulation
// runs take the window over with their batch processing.
#pragma once

#include <QWidget>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace shell {

class CBatchProgressWnd : public QWidget {
    Q_OBJECT
public:
    // Creates and empties the log file (when a path is given) and shows the
    // window without taking the focus. abortText is logged when Abort is pressed.
    CBatchProgressWnd(QWidget* parent, const std::string& title, bool smooth, const std::string& statusText,
                      const std::string& logPath, const std::string& abortText);
    ~CBatchProgressWnd() override;

    void SetRange(int lower, int upper, int step);
    void Advance(int steps);
    void EnableAbort(bool enable);
    // Appends the text (stamped "%m/%d/%y @ %H:%M -- " while time stamps are
    // on, else after a blank) and a line end to the log file and the log box.
    void Log(const std::string& text);
    void OnAbort();

    bool m_bAbort = false;
    bool m_bTimeStamps = true;
    // Called after every logged line (tests press Abort from here).
    std::function<void(CBatchProgressWnd&, const std::string& text)> m_onLog;
    int Position() const { return m_pos; }
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    const std::vector<std::string>& LoggedLines() const { return m_logged; }
    bool LogFileOpen() const { return m_log.is_open(); }
    QPushButton* AbortButton() const { return m_abortButton; }
    QPlainTextEdit* LogBox() const { return m_logBox; }

private:
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QPlainTextEdit* m_logBox = nullptr;
    QPushButton* m_abortButton = nullptr;
    std::ofstream m_log;
    std::string m_abortText;
    std::vector<std::string> m_logged;
    int m_lower = 0, m_upper = 100, m_step = 1, m_pos = 0;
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
