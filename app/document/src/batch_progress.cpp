// The batch progress window and LogBatchProgress.
#include "document/batch_progress.h"

#include "platform/clock.h"
#include "util/shared_gdi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <cstdio>

namespace shell {

// Runs the progress window of a batch: status line, log box, bar and Abort button, all served from
// the batch's own loop. LogBatchProgress is the way in: it finds the window through this pointer,
// queues a line with Log, moves the bar with Advance and lets PumpMessages show the queued lines
// and handle events. OnAbort merely sets a flag, which the batch learns from the next return
// value. The constructor does not set the pointer, but the destructor clears it when it still
// names that window.
CBatchProgressWnd* g_pActiveBatchProgressWnd = nullptr;

namespace {
// Called at the end of each window's construction; an empty function is skipped.
std::function<void(CBatchProgressWnd&)> g_windowHook;

// The layout units; before the shared metrics exist a unit is a pixel.
int UX(int n) {
    // A result of zero or less for a nonzero n also falls back to n, so a small unit never
    // collapses to nothing.
    const int v = util::X(n);
    return v > 0 || n == 0 ? v : n;
}
int UY(int n) {
    const int v = util::Y(n);
    return v > 0 || n == 0 ? v : n;
}
QRect UnitRect(int left, int top, int right, int bottom) {
    // A QRect made from two points includes both of them, hence the -1. With one pixel per unit,
    // UnitRect(15, 507, 430, 524) covers x 15 to 429, a width of 415 and a height of 17.
    return QRect(QPoint(UX(left), UY(top)), QPoint(UX(right) - 1, UY(bottom) - 1));
}
// The log box shows its last lines once it holds more than these.
constexpr int kVisibleLogLines = 28;
}  // namespace

void SetBatchProgressWindowHook(std::function<void(CBatchProgressWnd&)> hook) { g_windowHook = std::move(hook); }

// Without a parent the active window becomes the owner, and that may be null too, so the centring
// below has a fallback. The children are placed by hand, with no layout, in a window of fixed
// size.
CBatchProgressWnd::CBatchProgressWnd(QWidget* parent, const std::string& title, bool smooth,
                                     const std::string& statusText, const std::string& logPath,
                                     const std::string& abortText)
    : QWidget(parent ? parent : QApplication::activeWindow(), Qt::Tool | Qt::WindowTitleHint |
                                                                  Qt::CustomizeWindowHint),
      m_title(QString::fromStdString(title)),
      m_logPath(logPath),
      m_abortText(abortText) {
    setObjectName("CBatchProgressWnd");
    setWindowTitle(m_title);
    // Showing the window must not take the keyboard focus from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::BusyCursor);
    // An empty path means no log file. Binary mode keeps the "\r\n" that Log writes as it is. If
    // the file cannot be created the batch goes on, since Log tests m_logFile.
    if (!m_logPath.empty()) {
        // Each batch starts its log afresh.
        m_logFile = std::fopen(m_logPath.c_str(), "wb");
        if (!m_logFile) std::fprintf(stderr, "Termova: the batch log file cannot be created: %s\n", m_logPath.c_str());
    }
    setFixedSize(UX(520), UY(563));
    const QFont* font = util::GetSharedFont(1);
    // The status line and the top of the log box both depend on this height. At one pixel per unit
    // and a height of 16, the status ends at y 32 and the log box starts at 36.
    const int fontHeight = font ? QFontMetrics(*font).height() : fontMetrics().height();
    m_status = new QLabel(QString::fromStdString(statusText), this);
    m_status->setObjectName("21");
    m_status->setWordWrap(false);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_status->setGeometry(QRect(QPoint(UX(15), UY(15)), QPoint(UX(300) - 1, UY(17) + fontHeight - 1)));
    m_logBox = new QPlainTextEdit(this);
    m_logBox->setObjectName("23");
    m_logBox->setReadOnly(true);
    m_logBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_logBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_logBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_logBox->setGeometry(QRect(QPoint(UX(15), UY(20) + fontHeight), QPoint(UX(500) - 1, UY(490) - 1)));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("22");
    m_bar->setTextVisible(!smooth);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setGeometry(UnitRect(15, 507, 430, 524));
    m_abortButton = new QPushButton("Abort", this);
    m_abortButton->setObjectName("20");
    m_abortButton->setGeometry(UnitRect(440, 505, 500, 526));
    connect(m_abortButton, &QPushButton::clicked, this, &CBatchProgressWnd::OnAbort);
    if (font) {
        m_status->setFont(*font);
        m_logBox->setFont(*font);
        m_abortButton->setFont(*font);
    }
    // Escape aborts wherever the focus is inside the window.
    for (QWidget* w : {static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_logBox),
                       static_cast<QWidget*>(m_bar), static_cast<QWidget*>(m_abortButton)})
        w->installEventFilter(this);
    // Centred on the owner (or the screen).
    const QWidget* owner = parentWidget();
    // Without an owner or a screen, an assumed 800 by 600 area still gives a usable position.
    const QRect area = owner ? owner->frameGeometry()
                             : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                              : QRect(0, 0, 800, 600));
    move(area.center() - QPoint(width() / 2, height() / 2));
    show();
    if (g_windowHook) g_windowHook(*this);
}

// The pointer is cleared only when it names this window, so destroying an older window does not
// detach a newer one.
CBatchProgressWnd::~CBatchProgressWnd() {
    if (m_logFile) std::fclose(m_logFile);
    if (g_pActiveBatchProgressWnd == this) g_pActiveBatchProgressWnd = nullptr;
}

// The raw limits are kept for the percentage in SetPos, while the bar never gets an upper limit
// below its lower one.
void CBatchProgressWnd::SetRange(int lower, int upper, int step) {
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    m_bar->setRange(lower, upper > lower ? upper : lower);
}

// Counts in units of m_step: with a step of 5, Advance(2) adds 10. Zero or negative steps change
// nothing and just return the position.
int CBatchProgressWnd::Advance(int steps) {
    if (steps > 0) SetPos(m_pos + steps * m_step);
    return m_pos;
}

void CBatchProgressWnd::SetPos(int position) {
    m_pos = position;
    const long long span = static_cast<long long>(m_upper) - m_lower;
    // The product is formed in 64 bits, as a position of 30000000 times 100 would overflow an int.
    // For a range of 0 to 40, position 10 gives 25; an empty range gives 0.
    const int percentage = span > 0 ? static_cast<int>(static_cast<long long>(position) * 100 / span) : 0;
    // The title is rewritten only when the whole percentage changes, not at every step.
    if (percentage != m_lastPercentage) {
        m_lastPercentage = percentage;
        setWindowTitle(QString("%1 [%2%]").arg(m_title).arg(percentage));
    }
    // QProgressBar ignores a value outside its range, so the position is clamped to make the bar
    // reach its end. m_pos keeps the unclamped value.
    m_bar->setValue(position < m_bar->minimum() ? m_bar->minimum()
                                                : (position > m_bar->maximum() ? m_bar->maximum() : position));
}

void CBatchProgressWnd::EnableAbort(bool enable) { m_abortButton->setEnabled(enable); }

void CBatchProgressWnd::PumpMessages(bool escapeAborts, bool ownWindowOnly) {
    (void)escapeAborts;  // Escape reaches OnAbort through the event filter
    (void)ownWindowOnly;
    // Lines may come thousands a second: the events (the window's painting,
    // Abort, Escape) are handled at most every pump interval.
    if (m_pumpTimer.isValid() && m_pumpTimer.elapsed() < m_pumpInterval) return;
    // Queued lines go into the box before the events run, so that the same turn can paint them.
    FlushLog();
    QCoreApplication::processEvents();
    m_pumpTimer.restart();
}

void CBatchProgressWnd::Log(const std::string& text) {
    std::string line;
    if (m_bTimeStamps) {
        const platform::LocalTime t = platform::LocalNow();
        char stamp[48];
        std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d @ %02d:%02d -- ", t.month, t.day, t.year % 100, t.hour,
                      t.minute);
        line = stamp;
    } else {
        line = " ";
    }
    line += text;
    m_logged.push_back(line);
    if (m_logFile) {
        // Flushed per line: the file is whole whenever the batch stops.
        std::fwrite(line.data(), 1, line.size(), m_logFile);
        std::fwrite("\r\n", 1, 2, m_logFile);
        std::fflush(m_logFile);
    }
    // The new line waits for the next turn of the event loop; the lines
    // that came meanwhile are appended together (not the whole text shown
    // again at every line).
    if (!m_pendingLines.isEmpty()) m_pendingLines += '\n';
    // Each byte becomes one Latin-1 character in the box.
    m_pendingLines += QString::fromLatin1(line.c_str());
    // The callback gets the bare text, without the stamp or the leading space, once the line is
    // already queued.
    if (m_onLog) m_onLog(*this, text);
}

void CBatchProgressWnd::FlushLog() {
    if (m_pendingLines.isEmpty()) return;
    QScrollBar* bar = m_logBox->verticalScrollBar();
    // Appending can move the view, so the old scroll position is saved and put back when
    // auto-scroll is off.
    const int kept = bar->value();
    m_logBox->appendPlainText(m_pendingLines);
    m_pendingLines.clear();
    const int lines = m_logBox->document()->blockCount();
    if (m_bAutoScroll) {
        // The bar counts in lines because wrapping is off: 40 lines give 12, which puts the last
        // 28 in view.
        bar->setValue(lines > kVisibleLogLines ? lines - kVisibleLogLines : 0);
    } else {
        bar->setValue(kept);
    }
}

// Flushes first, so a caller reading the box also sees lines still waiting for the pump.
QPlainTextEdit* CBatchProgressWnd::LogBox() {
    FlushLog();
    return m_logBox;
}

// Works once. The flag is set before Log runs, so a log callback that aborts again returns at
// once.
void CBatchProgressWnd::OnAbort() {
    if (m_bAbort) return;
    m_bAbort = true;
    if (!m_abortText.empty()) Log(m_abortText);
    m_status->setText(QString::fromStdString(m_abortText));
}

// Catches Escape before the focused child sees it; keyPressEvent does the same when the window
// itself has the focus.
bool CBatchProgressWnd::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        OnAbort();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void CBatchProgressWnd::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        OnAbort();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Returns 1 when the batch should stop, which includes having no window, and 0 to go on. An empty
// text still advances the bar.
int LogBatchProgress(const std::string& text, int steps) {
    CBatchProgressWnd* w = g_pActiveBatchProgressWnd;
    if (!w) return 1;
    if (!text.empty()) w->Log(text);
    w->Advance(steps);
    // Event handling may destroy the window, so w is not used after this call and the global
    // pointer is read again.
    w->PumpMessages(true, false);
    // The window may have been closed from inside the event handling.
    return g_pActiveBatchProgressWnd ? (g_pActiveBatchProgressWnd->m_bAbort ? 1 : 0) : 1;
}

}  // namespace shell
