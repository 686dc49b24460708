#include "util/dlg_display_list.h"

#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include "platform/numbers.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace util {
namespace {

constexpr const char* kPlacementKey = "Window Size";

QRect rectFromCorners(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

}  // namespace

std::string FormatWindowPlacement(const WindowPlacementRecord& p) {
    return platform::FormatC("%d,%d,%d,%d,%d,%d", p.normal.left, p.normal.top, p.normal.right, p.normal.bottom,
                             p.showCommand, p.flags);
}

std::optional<WindowPlacementRecord> ParseWindowPlacement(const std::string& value) {
    // Exactly six whole numbers that fit an int, separated by commas (blanks
    // around them allowed); a hand-edited value with letters, too few
    // numbers or one out of range is no placement.
    int v[6];
    const char* c = value.c_str();
    for (int i = 0; i < 6; ++i) {
        while (*c == ' ' || *c == '\t') ++c;
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(c, &end, 10);
        if (end == c || errno == ERANGE || n < INT_MIN || n > INT_MAX) return std::nullopt;
        v[i] = static_cast<int>(n);
        c = end;
        while (*c == ' ' || *c == '\t') ++c;
        if (i < 5) {
            if (*c != ',') return std::nullopt;
            ++c;
        }
    }
    if (*c != '\0') return std::nullopt;
    WindowPlacementRecord p;
    p.normal = {v[0], v[1], v[2], v[3]};
    p.showCommand = v[4];
    p.flags = v[5];
    if (p.normal.width() <= 0 || p.normal.height() <= 0) return std::nullopt;
    return p;
}

PlacementRect FitPlacementToDesktop(const PlacementRect& r, const PlacementRect& d) {
    const bool inside = r.left > d.left && r.top > d.top && r.right < d.right && r.bottom < d.bottom;
    if (inside) return r;
    if (r.width() > d.width() || r.height() > d.height()) return {d.left + 10, d.top + 10, d.right - 10, d.bottom - 40};
    const int left = d.left + (d.width() - r.width()) / 2;
    const int top = d.top + (d.height() - r.height()) / 2;
    return {left, top, left + r.width(), top + r.height()};
}

PlacementRect GetDesktopClientRect() {
    const QSize size = GetScreenClientSize();
    return {0, 0, size.width(), size.height()};
}

CDlgDisplayList::CDlgDisplayList(const char* iniSection, int width, int height, const std::string& title,
                                 const char* caption, const char* buttonCaption, const std::vector<std::string>* list,
                                 QWidget* parent)
    : QDialog(parent),
      m_iniSection(iniSection ? iniSection : "Display List Dialog"),
      m_title(title),
      m_caption(caption ? caption : "List Display"),
      m_buttonCaption(buttonCaption ? buttonCaption : "Done"),
      m_list(list),
      m_initialWidth(width > 0 ? width : GetLayoutMetrics().BaseFontWidth * 450 / 7),
      m_initialHeight(height > 0 ? height : GetLayoutMetrics().BaseFontHeight * 300 / 16) {}

CDlgDisplayList::~CDlgDisplayList() {
    if (!m_firstShow) SavePlacement();
}

void CDlgDisplayList::showEvent(QShowEvent* event) {
    if (m_firstShow) InitDialog();
    QDialog::showEvent(event);
}

void CDlgDisplayList::InitDialog() {
    if (!m_firstShow) return;
    m_firstShow = false;
    const PlacementRect desktop = GetDesktopClientRect();
    const int W = GetLayoutMetrics().BaseFontWidth;
    const int H = GetLayoutMetrics().BaseFontHeight;

    // 1, 2. Size and place.
    const int width = std::min(m_initialWidth, desktop.width() - 50);
    const int height = std::min(m_initialHeight, desktop.height() - 50);
    const int left = desktop.left + (desktop.width() - width) / 2;
    const int top = desktop.top + desktop.height() / 2 + H * 20 / 16 - height / 2;
    setWindowTitle(QString::fromStdString(m_caption));
    if (!QApplication::windowIcon().isNull()) setWindowIcon(QApplication::windowIcon());

    // 3. The caption correction.
    const int captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int k = static_cast<int>(std::trunc(captionHeight - 1.19 * H + 0.49));

    // 4. The three children, in dialog pixels.
    const QFont* font = GetSharedFont(kFontNormal);
    m_button = new QPushButton(QString::fromStdString(m_buttonCaption), this);
    m_button->setObjectName(QStringLiteral("1"));
    m_button->setDefault(true);
    connect(m_button, &QPushButton::clicked, this, &QDialog::accept);
    m_buttonRect = rectFromCorners(width - 95 * W / 7, height - 61 * H / 16 - k, width - 22 * W / 7,
                                   height - 38 * H / 16 - k);

    m_static = new QLabel(QString::fromStdString(m_title), this);
    m_static->setObjectName(QString::number(kTitleId));
    m_staticRect = rectFromCorners(15 * W / 7, 15 * H / 16, width - 30 * W / 7, 33 * H / 16);

    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QString::number(kListId));
    m_edit->setReadOnly(true);
    m_edit->setFrameShadow(QFrame::Sunken);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QString text;
    if (m_list && !m_list->empty()) {
        for (std::size_t i = 0; i < m_list->size(); ++i) {
            if (i) text += QLatin1Char('\n');
            text += QString::fromStdString((*m_list)[i]);
        }
    } else {
        text = QStringLiteral("(no list provided)");
    }
    m_edit->setPlainText(text);
    m_editRect = rectFromCorners(15 * W / 7, 35 * H / 16, width - 38 * W / 7, height - 80 * H / 16 - k);
    if (font) {
        m_button->setFont(*font);
        m_static->setFont(*font);
        m_edit->setFont(*font);
    }
    m_designSize = QSize(width, height);
    setGeometry(left, top, width, height);
    placeChildren();

    // 5. Tracking sizes, then the saved placement.
    setMaximumSize(desktop.width() - 50, desktop.height() - 50);
    setMinimumSize(300 * W / 7, 200 * H / 16);
    RestorePlacement();
}

void CDlgDisplayList::placeChildren() {
    if (!m_button) return;
    const int dx = width() - m_designSize.width();
    const int dy = height() - m_designSize.height();
    m_button->setGeometry(m_buttonRect.translated(dx, dy));              // bottom-right
    m_static->setGeometry(m_staticRect.adjusted(0, 0, dx, 0));           // top-left to top-right
    m_edit->setGeometry(m_editRect.adjusted(0, 0, dx, dy));              // top-left to bottom-right
}

void CDlgDisplayList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeChildren();
}

void CDlgDisplayList::SavePlacement() {
    WindowPlacementRecord p;
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    p.showCommand = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    p.flags = 0;
    WriteINIString(m_iniSection, kPlacementKey, FormatWindowPlacement(p).c_str(), -1);
}

void CDlgDisplayList::RestorePlacement() {
    const auto saved = ParseWindowPlacement(ReadINIString(m_iniSection, kPlacementKey, "", false, -1));
    if (!saved) return;
    const PlacementRect r = FitPlacementToDesktop(saved->normal, GetDesktopClientRect());
    setGeometry(r.left, r.top, r.width(), r.height());
    if (saved->showCommand == 3) setWindowState(windowState() | Qt::WindowMaximized);
}

}  // namespace util
