// The load-progress window of a read or import of an input file, and its log
// box. The data model's reader calls ReadProgressCallback for every component
// and message; the callback updates the window that g_pActiveOpenProgressWnd
// names, handles pending events so the window stays responsive during the
// synchronous read, and answers the abort flag. The same lines go to a
// plain-text log file beside the project.
//
// CEditLog is a read-only text box to which any thread may append: the text
// waits in a buffer under a lock and moves into the box on the box's own
// thread (a posted event, or a 500 ms timer while the user looks elsewhere
// in the log), without moving the user's selection or view.
#pragma once

#include "document/subclass_wnd.h"

#include <QElapsedTimer>
#include <QFont>
#include <QMutex>
#include <QString>
#include <QWidget>

#include <fstream>
#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QEventLoop;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace shell {

// The event that asks the log box to take the pending text (WM_USER + 500).
inline constexpr QEvent::Type kEditLogFlushEvent = static_cast<QEvent::Type>(0x0400 + 500);

class CEditLog : public CSubclassWnd2 {
public:
    explicit CEditLog(QPlainTextEdit* edit = nullptr, unsigned flushIntervalMs = 500);
    ~CEditLog() override;

    // Attaches to the edit box (leaving a previous one).
    void SetEditCtrl(QPlainTextEdit* edit);
    QPlainTextEdit* EditCtrl() const { return m_edit; }
    // Appends text; any thread. With convert set every line feed becomes a
    // carriage return and line feed. With flush set the box is asked to take
    // the text.
    void AddText(const QString& text, bool flush, bool convertLineFeeds);
    // The same for Windows-1252 bytes (the data model's texts).
    void AddTextA(const char* text, bool flush, bool convertLineFeeds);
    // Moves the pending text into the box; without force only when the user
    // is at the end of the log. True when the text went in.
    bool Flush(bool force);
    // What the flush timer runs (tests call it in place of waiting).
    void OnFlushTimer();

    bool TimerRunning() const { return m_timerId != 0; }
    unsigned FlushInterval() const { return m_flushInterval; }
    QString PendingText() const;

    bool OnMessage(QEvent* event, util::ZqResult* result) override;
    // The edit box was destroyed: the log forgets it (text keeps pending).
    void OnFinalMessage() override;

private:
    void KillTimer();
    QPlainTextEdit* m_edit = nullptr;
    mutable QMutex m_lock;
    QString m_pending;
    bool m_flushPending = false;
    int m_timerId = 0;
    unsigned m_flushInterval;
};

// Windows-1252 bytes as text (the one place the conversion is made).
QString FromWindows1252(const char* text);

class COpenProgressWnd : public QWidget {
    Q_OBJECT
public:
    enum Control {
        kAbort = 10, kStatus = 12, kProcessing = 13, kMessage = 14, kLog = 15, kShowDetails = 16,
        kPauseOnErrors = 17, kPauseOnWarnings = 18, kBar = 19, kContinue = 20
    };
    // A null parent means the main window. The log file is created (emptied)
    // when a path is given.
    COpenProgressWnd(QWidget* parent, bool smoothBar, const std::string& logPath);
    ~COpenProgressWnd() override;

    void SetRange(int lower, int upper, int step);
    int SetPos(int position);
    int UpdatePos(int position);
    // seconds > 0: a count-down pause; -1: the final review, until Close.
    void Pause(int seconds);
    void Hide();
    void Show();
    // Handles pending events; Escape aborts.
    void PumpMessages();
    void Layout();
    QWidget* Item(int id) const;
    QString Title() const { return m_title; }

    void OnAbort();
    void OnShowDetails();
    void OnPauseOnErrors();
    void OnPauseOnWarnings();
    void OnContinue();

    // The reader's callback on this window.
    int Progress(int kind, long line, int a, int b);

    int m_position = 0, m_step = 1, m_upper = 100, m_lower = 0;
    int m_components = 0, m_errors = 0, m_warnings = 0;
    bool m_bPauseOnErrors = true, m_bPauseOnWarnings = false, m_bShowDetails = false;
    int m_visibleLogLines = 20;
    int m_pauseCounter = 0;
    bool m_bFinalReview = false;
    bool m_bAbort = false;
    int m_lastPercentage = 0;
    bool m_bPaused = false;
    // The pause's tick in milliseconds (tests give 0: one tick per turn of
    // the event loop) and an observer called after every tick.
    int m_tickInterval = 190;
    // Components are reported many times a second: events are handled at
    // most this often while they come (messages, the start, the end and an
    // abort always handle them at once).
    int m_pumpInterval = 40;
    std::function<void(int counter)> m_onPauseTick;
    bool LogFileOpen() const { return m_logFile.is_open(); }
    CEditLog& EditLog() { return m_editLog; }
    const QFont& LogFont() const { return m_logFont; }
    // The window's height with the log box (the centring uses it).
    int FullHeight() const { return m_fullHeight; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ResetControls();
    void PauseStep();
    void EndPause();
    void SetCheck(int id, bool on);
    std::map<int, QWidget*> m_items;
    QLabel* m_status = nullptr;
    QLabel* m_processing = nullptr;
    QLabel* m_message = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_abortButton = nullptr;
    QPushButton* m_continue = nullptr;
    QCheckBox* m_checks[3] = {nullptr, nullptr, nullptr};
    std::ofstream m_logFile;
    QFont m_logFont;
    QString m_title = "Vetra Load File Progress";
    std::string m_logPath;
    CEditLog m_editLog;
    QEventLoop* m_pauseLoop = nullptr;
    bool m_buttonShown = false;
    QElapsedTimer m_sincePump;
    unsigned m_reportsSincePump = 0;
    // The texts the next refresh puts into the lines (set by the callback,
    // shown when events are handled).
    std::string m_statusText, m_processingText, m_messageText;
    bool m_textsChanged = false;
    bool m_statusFromCounts = false;  // the status line is the line and the counts
    std::string m_logBoxText;         // log lines not yet handed to the log box
    void RefreshControls();
    int m_fullHeight = 0;
};

// The window the reader's callback reports to (null outside a read).
extern COpenProgressWnd* g_pActiveOpenProgressWnd;
// The last line number below one million that the reader reported.
extern long g_lCurrentLine;

// Called with every new window at the end of its construction (tests set the
// pause's tick and observer there); null: nothing.
void SetOpenProgressWindowHook(std::function<void(COpenProgressWnd&)> hook);

// The number of lines of a text file (a last line without its line end
// counts), read in large blocks; 0 when it cannot be read. The progress
// bar's range.
int CountTextLines(const std::string& path);

// The reader's progress callback: kinds 1 initialising, 2 a component, 3
// final processing, 4 an error, 5 a warning. Returns the abort flag; 1 with
// no active window.
int ReadProgressCallback(int kind, long line, int a, int b);

}  // namespace shell
