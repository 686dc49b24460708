// The simulation progress window: a tool window shown without activation
// while the engine runs on the user-interface thread, with two status lines
// (statics 15 and 11), the day-type and date texts (13, 14), the bar (12) and
// the "Abort" button (10). SimProgressCallback is the engine's progress
// callback: it fills the current window and answers its cancel flag.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <string>
#include <vector>

namespace runs {

class CProgressWnd : public QWidget {
    Q_OBJECT
public:
    CProgressWnd(QWidget* parent, const std::string& title, bool smooth, const std::string& firstStatus);
    ~CProgressWnd() override;

    void SetRange(long lower, long upper, long step);
    void StepIt() { SetPos(m_pos + m_step); }
    void StepBy(long n) { SetPos(m_pos + n); }
    int SetPos(long position);
    long Pos() const { return m_pos; }
    long Upper() const { return m_upper; }
    // Line 0 or 1; the text is set only when it differs from the one shown.
    void SetStatusLine(int line, const std::string& text);
    int StatusLineWrites() const { return m_statusWrites; }
    void SetDayTexts(const std::string& dayType, const std::string& date);
    // Each date text in the order shown (a text once per change).
    const std::vector<std::string>& DatesShown() const { return m_datesShown; }
    // Lets the event queue run: at most every 20 ms, at once when forced or
    // after Abort; stops once the cancel flag is set.
    void PumpMessages(bool escapeCancels, bool onlyOwnWindow, bool force = false);
    void OnAbort();
    bool Cancelled() const { return m_cancel; }
    // Whether new windows show (true; a timing of the run without its
    // window turns it off: the window still takes every call).
    static bool& ShowWindows();
    const std::string& FirstStatus() const { return m_firstStatus; }
    const std::string& Title() const { return m_title; }

    QPushButton* AbortButton() const { return m_abort; }
    QProgressBar* Bar() const { return m_bar; }
    QLabel* Static(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls();

    long m_pos = 0, m_lower = 0, m_upper = 100, m_step = 1;
    int m_lastPercent = 0;
    bool m_cancel = false;
    bool m_pumping = false;
    std::string m_title = "Progress";
    std::string m_firstStatus;
    std::string m_lines[2];
    int m_statusWrites = 0;
    std::vector<std::string> m_datesShown;
    QLabel* m_line0 = nullptr;
    QLabel* m_line1 = nullptr;
    QLabel* m_dayType = nullptr;
    QLabel* m_date = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_abort = nullptr;
    QElapsedTimer m_sincePump;
};

// The window the callback fills (set by the driver around the launch).
extern CProgressWnd* g_pCurrentProgressWnd;

// The callback in the window's terms (stage -1..6 and above, day types 0-10).
int SimProgressCallback(int stage, int dayType, int month, int day, int year);
// The engine's call: program and day type mapped onto the window's stages.
int EngineProgressCallback(int program, int dayType, int month, int day, int year);
// The stage-6 advance of the last estimate.
int& HourlyReportAdvance();

}  // namespace runs
