// The batch progress window and LogBatchProgress.
#include "document/batch_progress.h"

#include "platform/clock.h"
#include "util/shared_gdi.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace shell {

CBatchProgressWnd* g_pActiveBatchProgressWnd = nullptr;

namespace {
std::function<void(CBatchProgressWnd&)> g_windowHook;
}  // namespace

void SetBatchProgressWindowHook(std::function<void(CBatchProgressWnd&)> hook) { g_windowHook = std::move(hook); }

CBatchProgressWnd::CBatchProgressWnd(QWidget* parent, const std::string& title, bool smooth,
                                     const std::string& statusText, const std::string& logPath,
                                     const std::string& abortText)
    : QWidget(parent, Qt::Tool), m_abortText(abortText) {
    setObjectName("CBatchProgressWnd");
    setWindowTitle(QString::fromStdString(title));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(QString::fromStdString(statusText), this);
    layout->addWidget(m_status);
    auto* row = new QHBoxLayout;
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(!smooth);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    row->addWidget(m_bar, 1);
    m_abortButton = new QPushButton("Abort", this);
    connect(m_abortButton, &QPushButton::clicked, this, &CBatchProgressWnd::OnAbort);
    row->addWidget(m_abortButton);
    layout->addLayout(row);
    m_logBox = new QPlainTextEdit(this);
    m_logBox->setReadOnly(true);
    m_logBox->setMinimumSize(util::X(420), util::Y(160));
    layout->addWidget(m_logBox, 1);
    if (!logPath.empty()) {
        m_log.open(logPath, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!m_log) std::fprintf(stderr, "Termova: the batch log file cannot be created: %s\n", logPath.c_str());
    }
    show();
    if (g_windowHook) g_windowHook(*this);
}

CBatchProgressWnd::~CBatchProgressWnd() {
    if (g_pActiveBatchProgressWnd == this) g_pActiveBatchProgressWnd = nullptr;
}

void CBatchProgressWnd::SetRange(int lower, int upper, int step) {
    m_lower = lower;
    m_upper = upper > lower ? upper : lower + 1;
    m_step = step > 0 ? step : 1;
    m_pos = lower;
    m_bar->setRange(m_lower, m_upper);
    m_bar->setValue(m_pos);
}

void CBatchProgressWnd::Advance(int steps) {
    if (steps <= 0) return;
    m_pos += steps * m_step;
    if (m_pos > m_upper) m_pos = m_upper;
    m_bar->setValue(m_pos);
}

void CBatchProgressWnd::EnableAbort(bool enable) { m_abortButton->setEnabled(enable); }

void CBatchProgressWnd::Log(const std::string& text) {
    std::string line;
    if (m_bTimeStamps) {
        const platform::LocalTime t = platform::LocalNow();
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d @ %02d:%02d -- ", t.month, t.day, t.year % 100, t.hour,
                      t.minute);
        line = stamp;
    } else {
        line = " ";
    }
    line += text;
    m_logged.push_back(line);
    if (m_log.is_open()) {
        m_log << line << "\n";
        m_log.flush();
    }
    m_logBox->appendPlainText(QString::fromLatin1(line.c_str()));
    if (m_onLog) m_onLog(*this, text);
}

void CBatchProgressWnd::OnAbort() {
    if (m_bAbort) return;
    m_bAbort = true;
    if (!m_abortText.empty()) Log(m_abortText);
    m_status->setText(QString::fromStdString(m_abortText));
}

int LogBatchProgress(const std::string& text, int steps) {
    CBatchProgressWnd* w = g_pActiveBatchProgressWnd;
    if (!w) return 1;
    if (!text.empty()) w->Log(text);
    w->Advance(steps);
    QCoreApplication::processEvents();
    // The window may have been closed from inside the event handling.
    return g_pActiveBatchProgressWnd ? (g_pActiveBatchProgressWnd->m_bAbort ? 1 : 0) : 1;
}

}  // namespace shell
