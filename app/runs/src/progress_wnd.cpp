/*
 * Shows simulation progress in a small tool window and passes the user's wish to abort back to the
 * engine. Engine calls arrive at EngineProgressCallback, are mapped to a stage and day type, and
 * go on to SimProgressCallback, which updates the window in g_pCurrentProgressWnd and pumps
 * messages so that clicks and Escape get through. Its return value is 1 once the window is
 * cancelled, and 0 before. The stage text and the hourly advance are statics shared by all
 * windows.
 */
#include "runs/progress_wnd.h"

#include "runs/run_rules.h"
#include "util/shared_gdi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>

namespace runs {

// Not an owning pointer. The destructor clears it if it still points to the window being
// destroyed, so a late engine call finds null.
CProgressWnd* g_pCurrentProgressWnd = nullptr;

int& HourlyReportAdvance() {
    static int advance = 300;
    return advance;
}

namespace {
// The last stage text, fed into the next SimProgressTexts call, which returns the text to keep
// from then on.
std::string& StageText() {
    static std::string text;
    return text;
}
}  // namespace

CProgressWnd::CProgressWnd(QWidget* parent, const std::string& title, bool smooth, const std::string& firstStatus)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_title(title),
      m_firstStatus(firstStatus) {
    setObjectName("CProgressWnd");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString::fromStdString(m_title));
    resize(390, 130);
    // Each label takes its numeric id as object name, the same id that Static() accepts.
    auto make = [this](int id, Qt::Alignment align) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::number(id));
        l->setAlignment(align | Qt::AlignVCenter);
        l->setWordWrap(false);
        return l;
    };
    m_line0 = make(15, Qt::AlignLeft);
    m_line1 = make(11, Qt::AlignLeft);
    m_dayType = make(13, Qt::AlignRight);
    m_date = make(14, Qt::AlignLeft);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("12");
    // A smooth bar carries no percentage text of its own; the window title still shows the
    // percentage.
    m_bar->setTextVisible(!smooth);
    m_abort = new QPushButton("Abort", this);
    m_abort->setObjectName("10");
    connect(m_abort, &QPushButton::clicked, this, [this] { OnAbort(); });
    if (const QFont* f = util::GetSharedFont(util::kFontNormal))
        for (QWidget* w : {static_cast<QWidget*>(m_line0), static_cast<QWidget*>(m_line1),
                           static_cast<QWidget*>(m_dayType), static_cast<QWidget*>(m_date),
                           static_cast<QWidget*>(m_bar), static_cast<QWidget*>(m_abort)})
            w->setFont(*f);
    LayoutControls();
    SetStatusLine(0, m_firstStatus);
    // Escape anywhere in the program aborts while the window is up.
    qApp->installEventFilter(this);
    // Centred on the owner, shown without taking the focus from it.
    if (parent) {
        const QRect p = parent->window()->frameGeometry();
        move(p.center() - rect().center());
    }
    // With ShowWindows() off the window is built and takes progress as usual, but stays hidden.
    if (ShowWindows()) show();
    m_sincePump.start();
}

bool& CProgressWnd::ShowWindows() {
    static bool shown = true;
    return shown;
}

// The filter sits on the whole application and has to go before the window does.
CProgressWnd::~CProgressWnd() {
    qApp->removeEventFilter(this);
    if (g_pCurrentProgressWnd == this) g_pCurrentProgressWnd = nullptr;
}

QLabel* CProgressWnd::Static(int id) const {
    switch (id) {
    case 15: return m_line0;
    case 11: return m_line1;
    case 13: return m_dayType;
    case 14: return m_date;
    default: return nullptr;
    }
}

void CProgressWnd::LayoutControls() {
    const QFont font = util::GetSharedFont(util::kFontNormal) ? *util::GetSharedFont(util::kFontNormal) : this->font();
    const QFontMetrics fm(font);
    // The margin is 10/16 of the font height, in whole pixels: a height of 20 gives 200 / 16 = 12.
    // A result of 0 falls back to 10.
    const int m = fm.height() * 10 / 16 > 0 ? fm.height() * 10 / 16 : 10;
    const int indent = util::X(50) / 10;  // a short indent of each row
    const int width = util::X(400);
    const int lineH = fm.height();
    const int wide = fm.horizontalAdvance("MMMMMMMMMMM");
    int y = m;
    m_line0->setGeometry(m + indent, y, width, lineH);
    y += lineH + m;
    m_line1->setGeometry(m + indent, y, width, lineH);
    y += lineH + m;
    m_dayType->setGeometry(m + indent, y, wide, lineH);
    m_date->setGeometry(m + indent + wide, y, width - wide, lineH);
    y += lineH + m;
    const int bw = fm.horizontalAdvance(" Cancel ") + 4 * 2, bh = lineH + 3 * 2 + m / 2;
    m_abort->setGeometry(m + indent + width - bw, y, bw, bh);
    // The bar fills what the Abort button and one margin leave of the row, so both end flush with
    // the status lines above.
    m_bar->setGeometry(m + indent, y, width - bw - m, bh);
    setFixedSize(m + indent + width + m, y + bh + m);
}

void CProgressWnd::SetRange(long lower, long upper, long step) {
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    m_bar->setRange(static_cast<int>(lower), static_cast<int>(upper));
}

// Returns the position before this call. The title is set again only when the whole percentage
// changes, and the bar stops at m_upper while m_pos keeps the value as given.
int CProgressWnd::SetPos(long position) {
    const long previous = m_pos;
    m_pos = position;
    const int percent = ProgressPercent(position, m_lower, m_upper);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        setWindowTitle(QString::fromStdString(ProgressTitle(m_title, percent)));
    }
    // The bar paints with the window's next pump, not at once: a bar repaints
    // itself synchronously on every new pixel, hundreds of times a run.
    const int value = static_cast<int>(position > m_upper ? m_upper : position);
    if (m_bar->value() != value) {
        m_bar->setUpdatesEnabled(false);
        m_bar->setValue(value);
        m_bar->setUpdatesEnabled(true);
    }
    return static_cast<int>(previous);
}

void CProgressWnd::SetStatusLine(int line, const std::string& text) {
    // Unchanged text returns early, which avoids a repaint and makes m_statusWrites count real
    // changes only.
    if (line < 0 || line > 1 || m_lines[line] == text) return;
    m_lines[line] = text;
    ++m_statusWrites;
    (line == 0 ? m_line0 : m_line1)->setText(QString::fromStdString(text));
}

void CProgressWnd::SetDayTexts(const std::string& dayType, const std::string& date) {
    if (m_dayType->text().toStdString() != dayType) m_dayType->setText(QString::fromStdString(dayType));
    // Compares with the last date only, so m_datesShown records the sequence of changes, and a
    // date that comes back later is added again.
    if (m_datesShown.empty() || m_datesShown.back() != date) {
        m_datesShown.push_back(date);
        m_date->setText(QString::fromStdString(date));
    }
}

void CProgressWnd::PumpMessages(bool, bool, bool force) {
    // processEvents can run a handler that ends up here again; m_pumping stops that nesting. After
    // a cancel, only a forced call pumps.
    if (m_pumping || (m_cancel && !force)) return;
    // Unforced calls within 20 ms of the last pump are skipped, so frequent engine calls do not
    // spend their time on the event loop.
    if (!force && m_sincePump.isValid() && m_sincePump.elapsed() < 20) return;
    m_pumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    m_pumping = false;
    m_sincePump.restart();
}

bool CProgressWnd::eventFilter(QObject*, QEvent* event) {
    // The first Escape is swallowed here. Once cancelled, the key goes on to whatever has the
    // focus.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_cancel) {
        OnAbort();
        return true;
    }
    return false;
}

void CProgressWnd::OnAbort() {
    // Set before the callback, which reads it through Cancelled() to choose the text. This window
    // becomes the current one for that single call, so the text lands here even if another window
    // was current.
    m_cancel = true;
    // "Aborting Simulation" shows at once; the engine stops at its next call.
    CProgressWnd* previous = g_pCurrentProgressWnd;
    g_pCurrentProgressWnd = this;
    SimProgressCallback(0, 0, 0, 0, 0);
    g_pCurrentProgressWnd = previous;
}

int SimProgressCallback(int stage, int dayType, int month, int day, int year) {
    CProgressWnd* w = g_pCurrentProgressWnd;
    // Without a window the answer is 1, the same value as for a cancelled run.
    if (!w) return 1;
    const ProgressTexts t =
        SimProgressTexts(stage, dayType, month, day, year, w->Cancelled(), StageText(), HourlyReportAdvance());
    StageText() = t.stage;
    w->SetStatusLine(0, w->FirstStatus());
    w->SetStatusLine(1, t.stage);
    w->SetDayTexts(t.dayType, t.date);
    // A positive advance moves the bar by that amount; otherwise it moves by the window's own
    // step.
    if (t.advance > 0)
        w->StepBy(t.advance);
    else
        w->StepIt();
    w->PumpMessages(true, false);
    return w->Cancelled() ? 1 : 0;
}

int EngineProgressCallback(int program, int dayType, int month, int day, int year) {
    const EngineCallMapping m = MapEngineCall(program, dayType, month, day);
    return SimProgressCallback(m.stage, m.dayType, month, day, year);
}

}  // namespace runs
