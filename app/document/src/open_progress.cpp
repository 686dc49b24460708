// The load-progress window, the reader's progress callback and the log box.
#include "document/open_progress.h"

#include "cindrel/cindrel.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace shell {

// ReadProgressCallback sends its reports to this window; while it is null the callback returns 1,
// the same value as an abort. The destructor clears it if it still names the dying window.
COpenProgressWnd* g_pActiveOpenProgressWnd = nullptr;
// Last line number that Progress accepted, from 1 to 999999. It also serves as the position of the
// progress bar, and a new window sets it back to 0.
long g_lCurrentLine = 0;

namespace {

std::function<void(COpenProgressWnd&)> g_windowHook;

// The window's fixed texts.
const char* const kTextAborting = "Aborting...";
const char* const kTextInitializing = "Initializing...";
const char* const kTextFinalProcessing = "Performing Final Processing";
const char* const kTextProcessing = "Processing ";

// Reads at most size bytes, so a fixed-size field without a terminator is fine. Trailing blanks
// go, but leading ones stay, which keeps the columns of an underline row in place below its input
// row.
std::string Trimmed(const char* text, size_t size) {
    std::string s(text, strnlen(text, size));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats in two passes: the first measures the length on a copy of the arguments, because a
// va_list cannot be walked twice. The string has room for the terminator beyond size(), hence the
// + 1. A format error gives an empty string.
std::string Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

}  // namespace

// Null gives a null QString. The codec is looked up once; if Qt has none of that name, the text is
// read as Latin-1.
QString FromWindows1252(const char* text) {
    if (!text) return QString();
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1252");
    return codec ? codec->toUnicode(text) : QString::fromLatin1(text);
}

// ---- CEditLog ------------------------------------------------------------------------

CEditLog::CEditLog(QPlainTextEdit* edit, unsigned flushIntervalMs) : m_flushInterval(flushIntervalMs) {
    if (edit) SetEditCtrl(edit);
}

CEditLog::~CEditLog() {
    KillTimer();
    if (IsAttached()) Unsubclass();
}

// Moves the log to another box, or detaches it when edit is null. The timer must be killed before
// m_edit changes, since KillTimer needs the box that owns the timer. Pending text is kept.
void CEditLog::SetEditCtrl(QPlainTextEdit* edit) {
    if (m_edit == edit && IsAttached()) return;
    if (IsAttached()) {
        KillTimer();
        Unsubclass();
    }
    m_edit = edit;
    if (!edit) return;
    Subclass(edit, false);
    edit->setMaximumBlockCount(0);  // no limit on the text
    edit->setUndoRedoEnabled(false);  // a log has nothing to undo
}

// Queues text under the lock and, if asked, posts one flush event to the box. While that event is
// outstanding, m_flushPending stops further posts: three calls in a row post one event, whose
// Flush takes the text of all three. Without flush the text waits for a later one.
void CEditLog::AddText(const QString& text, bool flush, bool convertLineFeeds) {
    QString t = text;
    if (convertLineFeeds) t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QPlainTextEdit* target = nullptr;
    {
        QMutexLocker lock(&m_lock);
        m_pending += t;
        if (flush && !m_flushPending && m_edit) {
            m_flushPending = true;
            target = m_edit;
        }
    }
    // Posted after the lock is released; the event queue takes ownership of the event, and
    // OnMessage picks it up when it reaches the box.
    if (target) QCoreApplication::postEvent(target, new QEvent(kEditLogFlushEvent));
}

void CEditLog::AddTextA(const char* text, bool flush, bool convertLineFeeds) {
    AddText(FromWindows1252(text), flush, convertLineFeeds);
}

QString CEditLog::PendingText() const {
    QMutexLocker lock(&m_lock);
    return m_pending;
}

void CEditLog::KillTimer() {
    if (m_timerId && m_edit) m_edit->killTimer(m_timerId);
    m_timerId = 0;
}

// Forgets the box without calling into it, so the timer id is just dropped. Pending text stays,
// but Flush returns false until a new box is set.
void CEditLog::OnFinalMessage() {
    QMutexLocker lock(&m_lock);
    m_edit = nullptr;
    m_timerId = 0;
    m_flushPending = false;
}

// A forced Flush succeeds as long as there is a box, so the timer normally fires once and is then
// killed.
void CEditLog::OnFlushTimer() {
    if (Flush(true)) KillTimer();
}

bool CEditLog::OnMessage(QEvent* e, util::ZqResult* result) {
    // The box has timers of its own, so the id must match; other timer events go on to the base
    // class.
    if (e->type() == QEvent::Timer && m_timerId && static_cast<QTimerEvent*>(e)->timerId() == m_timerId) {
        OnFlushTimer();
        *result = 0;
        return true;
    }
    if (e->type() == kEditLogFlushEvent) {
        // An unforced flush fails when the user has moved away from the end of the log. The timer
        // then retries with force after the interval; testing m_timerId for 0 keeps a second timer
        // from being started.
        if (!Flush(false) && m_timerId == 0 && m_edit) m_timerId = m_edit->startTimer(static_cast<int>(m_flushInterval));
        *result = 0;
        return true;
    }
    return CSubclassWnd2::OnMessage(e, result);
}

// Appends the pending text to the box. Returns true when nothing was pending or the text was
// shown, and false when there is no box or when an unforced call would disturb a user who has
// scrolled, selected or moved the cursor. The lock is held for the copy and the removal, not
// during the insertion, so AddText does not wait for the box.
bool CEditLog::Flush(bool force) {
    if (!m_edit) return false;
    QString text;
    {
        QMutexLocker lock(&m_lock);
        text = m_pending;
        // Cleared together with the copy, so that text added from here on can post a new flush
        // event.
        m_flushPending = false;
    }
    if (text.isEmpty()) return true;
    // The box takes plain line feeds.
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    QTextCursor user = m_edit->textCursor();
    // characterCount includes the final paragraph mark, so the last cursor position is one less;
    // an empty box gives 0.
    const int length = m_edit->document()->characterCount() - 1;
    QScrollBar* bar = m_edit->verticalScrollBar();
    const bool atEnd = !user.hasSelection() && user.position() >= length;
    const bool atBottom = bar->value() >= bar->maximum();
    if (atEnd && atBottom) {
        QTextCursor c(m_edit->document());
        c.movePosition(QTextCursor::End);
        c.beginEditBlock();
        c.insertText(shown);
        c.endEditBlock();
        // Puts the box's own cursor at the new end, so the next flush again finds the user at the
        // end and keeps following the text.
        m_edit->setTextCursor(c);
        m_edit->ensureCursorVisible();
    } else {
        if (!force) return false;
        // Painting is off until cursor and scroll position are restored, so the user does not see
        // the view jump.
        m_edit->setUpdatesEnabled(false);
        const int first = bar->value();
        const int anchor = user.anchor(), position = user.position();
        QTextCursor c(m_edit->document());
        c.movePosition(QTextCursor::End);
        c.beginEditBlock();
        c.insertText(shown);
        c.endEditBlock();
        // Rebuilds the selection from its numbers: the first setPosition places both ends, the
        // second moves one and keeps the anchor. A cursor that stood at the old end would
        // otherwise have moved along with the inserted text.
        QTextCursor restore(m_edit->document());
        restore.setPosition(anchor);
        restore.setPosition(position, QTextCursor::KeepAnchor);
        m_edit->setTextCursor(restore);
        bar->setValue(first);
        m_edit->setUpdatesEnabled(true);
    }
    {
        // Text added meanwhile stays pending.
        QMutexLocker lock(&m_lock);
        // Uses the size of the copied text, not of the shown one: for "a\r\n" the box got two
        // characters, but three must leave the queue.
        m_pending.remove(0, text.size());
    }
    return true;
}

// ---- the window ------------------------------------------------------------------------

COpenProgressWnd::COpenProgressWnd(QWidget* parent, bool smoothBar, const std::string& logPath)
    : QWidget(parent ? parent : static_cast<QWidget*>(GetMainFrame()), Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_logPath(logPath),
      m_editLog(nullptr, 500) {
    g_lCurrentLine = 0;
    setObjectName("COpenProgressWnd");
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (!logPath.empty()) {
        // Binary mode, because the log lines already carry "\r\n". If the file cannot be opened
        // the load goes on without it, as later writes test is_open.
        m_logFile.open(logPath, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!m_logFile)
            std::fprintf(stderr, "Termova: the read log file cannot be created: %s\n", logPath.c_str());
    }
    m_logFont = QFont("Courier New");
    m_logFont.setStyleHint(QFont::TypeWriter, QFont::PreferQuality);
    m_logFont.setFixedPitch(true);
    m_logFont.setPixelSize(std::max(1, util::Y(14)));
    resize(390, 130);
    move(0, 0);
    setWindowTitle(m_title);
    const QFont* dialogFont = util::GetSharedFont(1);
    if (dialogFont) setFont(*dialogFont);

    // Plain text format makes characters such as < in a message appear as they are instead of
    // being taken for markup.
    auto label = [this](int id, bool wrap) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(wrap);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_items[id] = l;
        return l;
    };
    m_status = label(kStatus, false);
    m_processing = label(kProcessing, false);
    m_message = label(kMessage, true);
    m_message->setFont(m_logFont);
    const char* checkTexts[3] = {"&Show Details", "&Pause On Errors", "&Pause On Warnings"};
    for (int i = 0; i < 3; ++i) {
        m_checks[i] = new QCheckBox(QString::fromLatin1(checkTexts[i]), this);
        // Relies on the three check box ids being consecutive and in the order of checkTexts.
        m_items[kShowDetails + i] = m_checks[i];
    }
    // The clicked signal is not sent by setChecked, so the handlers can call SetCheck without
    // triggering themselves again.
    connect(m_checks[0], &QCheckBox::clicked, this, &COpenProgressWnd::OnShowDetails);
    connect(m_checks[1], &QCheckBox::clicked, this, &COpenProgressWnd::OnPauseOnErrors);
    connect(m_checks[2], &QCheckBox::clicked, this, &COpenProgressWnd::OnPauseOnWarnings);
    m_continue = new QPushButton("&Continue", this);
    m_continue->hide();
    m_items[kContinue] = m_continue;
    connect(m_continue, &QPushButton::clicked, this, &COpenProgressWnd::OnContinue);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setFont(m_logFont);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_items[kLog] = m_log;
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(!smoothBar);
    m_bar->setRange(m_lower, m_upper);
    m_bar->setValue(0);
    m_items[kBar] = m_bar;
    m_abortButton = new QPushButton("Abort", this);
    m_items[kAbort] = m_abortButton;
    connect(m_abortButton, &QPushButton::clicked, this, &COpenProgressWnd::OnAbort);
    m_editLog.SetEditCtrl(m_log);

    m_bShowDetails = util::ReadINIInt("preferences", "ShowVetraReadDetails", 0) != 0;
    m_bPauseOnErrors = util::ReadINIInt("preferences", "PauseOnVetraErrors", 1) != 0;
    m_bPauseOnWarnings = util::ReadINIInt("preferences", "PauseOnVetraWarnings", 0) != 0;
    SetCheck(kShowDetails, m_bShowDetails);
    SetCheck(kPauseOnErrors, m_bPauseOnErrors);
    SetCheck(kPauseOnWarnings, m_bPauseOnWarnings);
    // Filters the whole application, so Escape is also seen when the focus is in another window;
    // eventFilter decides whether to act on it.
    qApp->installEventFilter(this);
    // Must follow the reading of the settings, since m_bShowDetails decides whether the log is
    // shown and how high the window is.
    Layout();
    show();
    // Runs last, so the hook gets a window that is laid out and shown.
    if (g_windowHook) g_windowHook(*this);
}

void SetOpenProgressWindowHook(std::function<void(COpenProgressWnd&)> hook) { g_windowHook = std::move(hook); }

COpenProgressWnd::~COpenProgressWnd() {
    qApp->removeEventFilter(this);
    if (g_pActiveOpenProgressWnd == this) g_pActiveOpenProgressWnd = nullptr;
    if (m_pauseLoop) m_pauseLoop->quit();
    m_editLog.SetEditCtrl(nullptr);
    if (m_logFile.is_open()) m_logFile.close();
}

QWidget* COpenProgressWnd::Item(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

void COpenProgressWnd::SetCheck(int id, bool on) {
    if (auto* box = qobject_cast<QCheckBox*>(Item(id))) box->setChecked(on);
}

void COpenProgressWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const util::SharedGDIObjects& gdi = util::GetSharedGDIObjects();
    p.fillRect(rect(), gdi.created ? gdi.ButtonFaceBrush : palette().button());
}

// Computes all rectangles from the font height and the scaled units, then applies them and sizes
// the window. QRect's right() and bottom() lie inside the rectangle, which is why + 1 appears
// wherever the next item starts. Called again when the details are switched on or off.
void COpenProgressWnd::Layout() {
    using util::X;
    using util::Y;
    const QFontMetrics fm(font());
    const int textHeight = fm.height();
    const int h = textHeight + 2;
    const int m = X(15) * textHeight / 16;
    const QRect status(m, m, X(320), h);
    const QRect processing(status.right() + 1 + X(15), m, X(330), h);
    // The height comes out as exactly 4 * h, room for four rows of text.
    const QRect message(QPoint(m + X(15), processing.bottom() + 2), QPoint(processing.right(), processing.bottom() + 1 + 4 * h));
    const int buttonHeight = Y(3) + h;
    const QRect abort(message.right() + 1 - X(65), message.bottom() + 1 + Y(5), X(65), buttonHeight);
    const QRect bar(QPoint(m, abort.top()), QPoint(abort.left() - X(10) - 1, abort.bottom()));
    QRect cont(message.right() + 1 - X(130), abort.bottom() + 1 + Y(5), X(130), buttonHeight);
    const int rowTop = cont.top() + Y(2);
    const QRect details(m, rowTop, X(100), h + 2);
    // This row is placed from right to left: warnings beside the Continue button, then errors
    // beside warnings.
    const QRect warnings(cont.left() - X(20) - X(140), rowTop, X(140), h + 2);
    const QRect errors(warnings.left() - X(15) - X(120), rowTop, X(120), h + 2);
    const int rowBottom = std::max(details.bottom(), cont.bottom()) + 1;
    const int screenHeight = util::GetScreenClientSize().height();
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int logTop = rowBottom + Y(10);
    // The log gets what is left of 70% of the screen height, at most Y(1000). A screen 1080 high
    // gives 756, less the borders, the title bar and the rows above the log.
    int logHeight = std::min(Y(1000), static_cast<int>(0.7 * screenHeight) - 2 * border - rowBottom - caption);
    // On a small screen the result can be tiny or negative; two font sizes are the minimum.
    if (logHeight < 2 * m_logFont.pixelSize()) logHeight = 2 * std::max(1, m_logFont.pixelSize());
    const QRect log(m, logTop, abort.right() + 1 - m, logHeight);
    const int fontHeight = QFontMetrics(m_logFont).height();
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_visibleLogLines = (logHeight - scroll) / (fontHeight > 0 ? fontHeight : std::max(1, Y(14)));

    m_status->setGeometry(status);
    m_processing->setGeometry(processing);
    m_message->setGeometry(message);
    m_abortButton->setGeometry(abort);
    m_bar->setGeometry(bar);
    // During the final review Pause has moved this button and the log, and a new layout must not
    // put them back.
    if (!m_bFinalReview) m_continue->setGeometry(cont);
    m_checks[0]->setGeometry(details);
    m_checks[1]->setGeometry(errors);
    m_checks[2]->setGeometry(warnings);
    if (!m_bFinalReview) m_log->setGeometry(log);

    const int width = log.right() + 1 + m;
    // Counts the log even when it is hidden. The window is centred by this height, so its top edge
    // does not move when the details are switched.
    m_fullHeight = log.bottom() + 1 + m;
    int height = m_fullHeight;
    if (m_bShowDetails || m_bFinalReview) {
        m_log->show();
    } else {
        m_log->hide();
        height -= logHeight + Y(15);
    }
    resize(width, height);
    // Centred on the screen's full-screen area, with the height of the
    // window with its log box.
    const QSize screen = util::GetScreenClientSize();
    move(std::max(0, (screen.width() - width) / 2), std::max(0, (screen.height() - m_fullHeight) / 2));
}

void COpenProgressWnd::SetRange(int lower, int upper, int step) {
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    // Qt shows a busy animation for the range 0 to 0, so an empty range is widened by one for the
    // bar. The members keep the given values, and UpdatePos then reports 0%.
    m_bar->setRange(lower, upper > lower ? upper : lower + 1);
}

int COpenProgressWnd::SetPos(int position) { return UpdatePos(position); }

// Stores the position and returns the previous one. With a range of 0 to 1000, position 250 gives
// 25%. The product is computed in long long because position * 100 can exceed an int. The title is
// rewritten when the whole percentage changes, not on each call.
int COpenProgressWnd::UpdatePos(int position) {
    const int previous = m_position;
    m_position = position;
    const int percentage =
        m_lower < m_upper ? static_cast<int>(static_cast<long long>(position) * 100 / (m_upper - m_lower)) : 0;
    if (percentage != m_lastPercentage) {
        m_lastPercentage = percentage;
        setWindowTitle(QString::fromStdString(Printf("%s [%d%%]", m_title.toStdString().c_str(), percentage)));
    }
    // QProgressBar ignores a value outside its range, so the position is clamped to make the bar
    // stop at its end.
    m_bar->setValue(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
    return previous;
}

void COpenProgressWnd::Hide() {
    ResetControls();
    hide();
}

void COpenProgressWnd::Show() {
    if (!isVisible()) show();
}

// Also clears the abort flag and the position, so whoever needs to know about an abort must ask
// before Hide or the final review.
void COpenProgressWnd::ResetControls() {
    m_abortButton->hide();
    for (QCheckBox* c : m_checks) c->hide();
    m_processing->clear();
    m_processing->hide();
    m_message->clear();
    m_message->hide();
    m_processingText.clear();
    m_messageText.clear();
    m_bar->setValue(m_bar->minimum());
    m_bAbort = false;
    m_position = 0;
}

// Turns Escape into an abort, or into Close during the final review, and swallows the key. Outside
// a pause the key must come from a widget of this window; during a pause any widget of the
// application will do. Objects that are not widgets, such as the native window that sees the key
// first, are passed over.
bool COpenProgressWnd::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w) || w->window() == window() || m_bPaused)) {
            if (m_bFinalReview)
                OnContinue();
            else
                OnAbort();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Handlers such as OnAbort run inside this call, so m_bAbort may have changed when it returns.
void COpenProgressWnd::PumpMessages() {
    // Modal off: every pending event is handled; Escape reaches the filter.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Sets the flag first, so the report below takes the abort branch of Progress and its zero
// arguments are not used. The reader itself learns of the abort from the return value of its next
// callback.
void COpenProgressWnd::OnAbort() {
    m_bAbort = true;
    // A running pause ends at once.
    if (m_bPaused && !m_bFinalReview) EndPause();
    COpenProgressWnd* saved = g_pActiveOpenProgressWnd;
    // Makes this window the active one for a single report, so that it gets it even if another
    // window or none was active.
    g_pActiveOpenProgressWnd = this;
    ReadProgressCallback(0, 0, 0, 0);
    g_pActiveOpenProgressWnd = saved;
}

void COpenProgressWnd::OnShowDetails() {
    // The member, not the check box, holds the state: it is flipped here and the box is then set
    // to match.
    m_bShowDetails = !m_bShowDetails;
    SetCheck(kShowDetails, m_bShowDetails);
    util::WriteINIString("preferences", "ShowVetraReadDetails", m_bShowDetails ? "1" : "0");
    Layout();
    show();
}

void COpenProgressWnd::OnPauseOnErrors() {
    m_bPauseOnErrors = !m_bPauseOnErrors;
    SetCheck(kPauseOnErrors, m_bPauseOnErrors);
    util::WriteINIString("preferences", "PauseOnVetraErrors", m_bPauseOnErrors ? "1" : "0");
    // Switching the option off also ends a countdown that is running, whichever kind of report
    // started it.
    if (!m_bPauseOnErrors && m_bPaused && !m_bFinalReview) EndPause();
}

void COpenProgressWnd::OnPauseOnWarnings() {
    m_bPauseOnWarnings = !m_bPauseOnWarnings;
    SetCheck(kPauseOnWarnings, m_bPauseOnWarnings);
    util::WriteINIString("preferences", "PauseOnVetraWarnings", m_bPauseOnWarnings ? "1" : "0");
    if (!m_bPauseOnWarnings && m_bPaused && !m_bFinalReview) EndPause();
}

void COpenProgressWnd::OnContinue() {
    m_bFinalReview = false;
    EndPause();
}

// Sets the counter to 0 as well as quitting, because quit has no effect on a loop that has not
// started yet; Pause tests the counter before it enters the loop.
void COpenProgressWnd::EndPause() {
    m_pauseCounter = 0;
    if (m_pauseLoop) m_pauseLoop->quit();
}

// One tick of the pause. Five ticks make one step of the countdown shown on the button, and the
// pause ends when the counter reaches 0. In the final review the counter has no effect and the
// button keeps its text.
void COpenProgressWnd::PauseStep() {
    --m_pauseCounter;
    if (!m_bFinalReview && m_pauseCounter <= 0) {
        EndPause();
        return;
    }
    if (!m_bFinalReview && m_pauseCounter % 5 == 0) {
        m_continue->setText(QString::fromStdString(Printf("&Continue in %d", m_pauseCounter / 5)));
        // Shows and focuses the button once per pause, so later ticks do not pull the focus back.
        if (!m_buttonShown) {
            m_buttonShown = true;
            m_continue->show();
            m_continue->setFocus();
        }
    }
    if (m_onPauseTick) m_onPauseTick(m_pauseCounter);
}

// Waits in a nested event loop until the countdown ends or EndPause is called. The value -1 starts
// the final review, which has no time limit and leaves just the log and a Close button; 0 and
// other negative values only refresh the controls.
void COpenProgressWnd::Pause(int seconds) {
    if (m_bPaused) return;  // no pause inside a pause
    RefreshControls();
    if (seconds == -1) {
        ResetControls();
        m_bar->hide();
        m_title = "Vetra Load File Log";
        setWindowTitle(m_title);
        const QRect old = m_continue->geometry();
        // The button moves up to the row of the status label, and the log grows upward into the
        // freed space while its bottom edge stays.
        m_continue->setGeometry(old.left(), m_status->geometry().top(), old.width(), old.height());
        const QRect log = m_log->geometry();
        const int top = m_continue->geometry().bottom() + 1 + util::Y(15);
        m_log->setGeometry(log.left(), top, log.width(), std::max(1, log.bottom() + 1 - top));
        m_bFinalReview = true;
        m_log->show();
        m_continue->setText("&Close");
        m_continue->show();
        m_continue->setFocus();
        // Forced, so that text collected while the details were hidden is in the box for the
        // review.
        m_editLog.Flush(true);
    } else if (seconds <= 0) {
        return;
    }
    // The extra 1 is used up by the direct PauseStep below: 10 seconds give 51, the first step
    // makes it 50 and the button reads "Continue in 10" at once.
    m_pauseCounter = seconds * 5 + 1;
    m_buttonShown = false;
    m_bPaused = true;
    QEventLoop loop;
    m_pauseLoop = &loop;
    QTimer tick;
    tick.setInterval(m_tickInterval);
    connect(&tick, &QTimer::timeout, this, [this] { PauseStep(); });
    PauseStep();
    // The first step calls m_onPauseTick, which may already have ended the pause; the loop must
    // not start then, as nothing would quit it. In the final review the counter is negative, hence
    // the separate flag.
    if (m_bFinalReview || m_pauseCounter > 0) {
        tick.start();
        loop.exec();
    }
    tick.stop();
    m_pauseLoop = nullptr;
    m_bPaused = false;
    m_continue->hide();
}

// ---- the callback ------------------------------------------------------------------------

int COpenProgressWnd::Progress(int kind, long line, int a, int b) {
    // Once an abort is set, reports are no longer counted or logged; each one just shows and logs
    // the abort text. Otherwise kinds 1 and 3 set a fixed status, 2 counts a component, 4 an error
    // and 5 a warning. A return value of 1 asks the reader to stop.
    if (m_bAbort) {
        m_statusText = kTextAborting;
        m_statusFromCounts = false;
        m_processingText.clear();
        m_messageText.clear();
        m_textsChanged = true;
        RefreshControls();
        PumpMessages();
        if (m_logFile.is_open()) {
            m_logFile << kTextAborting << "\r\n";
            m_logFile.flush();
        }
        // Read again, since a handler run by PumpMessages can have reset the flag.
        return m_bAbort ? 1 : 0;
    }
    std::string logText;
    if (kind == 1 || kind == 3) {
        m_statusText = kind == 1 ? kTextInitializing : kTextFinalProcessing;
        m_statusFromCounts = false;
        m_processingText.clear();
        m_textsChanged = true;
        logText = std::string(kind == 1 ? kTextInitializing : kTextFinalProcessing) + "\r\n";
    } else {
        if (kind == 2) ++m_components;
        if (kind == 4) ++m_errors;
        if (kind == 5) ++m_warnings;
        if (line > 0 && line < 1000000) g_lCurrentLine = line;
        m_statusFromCounts = true;
        m_textsChanged = true;
        if (kind == 2) {
            const char* type = GetComponentTypeString(a);
            std::string text = type ? type : "";
            char name[64] = {0};
            if (b != 0 && VetraExpSymbolIndexToName(b, name) > 0 && name[0]) text += std::string(":  ") + name;
            char head[64];
            if (line == g_lCurrentLine) {
                std::snprintf(head, sizeof head, "Line%6ld:  ", line);
                logText = head + text + "\r\n";
            } else {
                std::snprintf(head, sizeof head, "Line%6ld:  ", g_lCurrentLine);
                logText = head + text + " (lLineNum = " + std::to_string(line) + ")\r\n";
            }
            m_processingText = kTextProcessing + text;
            m_messageText.clear();
        } else if (kind == 4 || kind == 5) {
            // Without an error record the report is still counted, but nothing is logged and the
            // message label keeps its text.
            if (const VetraErrorStruct* e = VetraExpGetErrorStruct()) {
                const std::string message = Trimmed(e->message, std::min<size_t>(sizeof e->message, 1024));
                const std::string first = Trimmed(e->input, std::min<size_t>(sizeof e->input, 100));
                const std::string second = Trimmed(e->underline, std::min<size_t>(sizeof e->underline, 100));
                std::string detail = first;
                if (!second.empty()) detail += "\n" + second;
                if (!message.empty()) detail += "\n" + message;
                const char* word = kind == 4 ? "Error" : "Warning";
                const bool same = line == g_lCurrentLine;
                if (same && !detail.empty())
                    logText = Printf("Line%6ld:  %s Encountered:\r\n%s\r\n", line, word, detail.c_str());
                else if (same)
                    logText = Printf("Line%6ld:  %s Encountered (no message provided)\r\n", line, word);
                else if (!detail.empty())
                    logText = Printf("Line%6ld:  %s Encountered:\r\n%s (lLineNum = %ld)\r\n", g_lCurrentLine, word,
                                     detail.c_str(), line);
                else
                    logText = Printf("Line%6ld:  %s Encountered (no message provided) (lLineNum = %ld)\r\n",
                                     g_lCurrentLine, word, line);
                // A message under 88 characters leaves room for an empty row above the detail; a
                // longer one needs the rows of the label for itself.
                const std::string shown = message.size() < 88 ? "\n" + detail : detail;
                m_messageText = shown;
            }
        }
    }
    if (m_logFile.is_open() && !logText.empty()) {
        m_logFile << logText;
        if (kind != 2) m_logFile.flush();  // component lines go out with the next message or at the end
    }
    // Collected here and handed to the log box by RefreshControls, so a run of component reports
    // costs one update.
    m_logBoxText += logText;
    // The bar advances by line number, so its range has to be given in lines too.
    m_position = static_cast<int>(g_lCurrentLine);
    // The clock is read only every 16th report: reports come in thousands.
    const bool due = kind != 2 || m_pumpInterval <= 0 || !m_sincePump.isValid() ||
                     ((++m_reportsSincePump & 15) == 0 && m_sincePump.elapsed() >= m_pumpInterval);
    // Reports other than components refresh at once. A component does so when its count since the
    // last refresh is a multiple of 16 and the interval has passed; if the 16th comes too early,
    // the next check is at the 32nd.
    if (due) {
        RefreshControls();
        PumpMessages();
        m_sincePump.restart();
        m_reportsSincePump = 0;
    }
    // Comes after the refresh, so the message is visible during the wait. An abort made in the
    // pause is picked up by the return below.
    if ((kind == 4 && m_bPauseOnErrors) || (kind == 5 && m_bPauseOnWarnings)) Pause(10);
    return m_bAbort ? 1 : 0;
}

// Brings the controls up to date with what Progress has stored. The status line is formatted here
// rather than per report, so reports that are skipped cost no formatting.
void COpenProgressWnd::RefreshControls() {
    if (!m_logBoxText.empty()) {
        // The text already has "\r\n", so no conversion is asked for. With the details hidden it
        // stays pending in m_editLog.
        m_editLog.AddTextA(m_logBoxText.c_str(), m_bShowDetails, false);
        m_logBoxText.clear();
    }
    if (m_textsChanged) {
        if (m_statusFromCounts) {
            char buf[160];
            // n is the length of the first part; the second part is written from there into the
            // rest of the buffer.
            int n = std::snprintf(buf, sizeof buf, "Line %li:  %li Components", g_lCurrentLine,
                                  static_cast<long>(m_components));
            if (m_errors + m_warnings > 0)
                std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ", %li Errors, %li Warnings",
                              static_cast<long>(m_errors), static_cast<long>(m_warnings));
            else
                std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), " Processed");
            m_statusText = buf;
        }
        m_status->setText(FromWindows1252(m_statusText.c_str()));
        m_processing->setText(FromWindows1252(m_processingText.c_str()));
        m_message->setText(FromWindows1252(m_messageText.c_str()));
        m_textsChanged = false;
    }
    SetPos(m_position);
}

// Counts line feeds in 64 KB blocks and adds one for a last line without one: "a\nb" and "a\nb\n"
// both give 2. A file that cannot be opened gives 0, and so does an empty one, because last starts
// as a line feed.
int CountTextLines(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::vector<char> block(1 << 16);
    long lines = 0;
    char last = '\n';
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        lines += std::count(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n), '\n');
        last = block[n - 1];
    }
    std::fclose(f);
    if (last != '\n') ++lines;
    return lines > 0x7fffffff ? 0x7fffffff : static_cast<int>(lines);
}

int ReadProgressCallback(int kind, long line, int a, int b) {
    COpenProgressWnd* w = g_pActiveOpenProgressWnd;
    if (!w) return 1;
    return w->Progress(kind, line, a, b);
}

}  // namespace shell
