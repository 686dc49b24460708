#include "util/button_action.h"

#include "util/shared_gdi.h"
#include "util/zq_messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace util {
namespace {

bool g_anyHighlighted = false;
CButtonAction::BitmapLoader& bitmapLoader() {
    static CButtonAction::BitmapLoader loader;
    return loader;
}

struct Split {
    std::string first, second;
};

// The longest prefix ending before a blank whose width fits.
std::optional<Split> splitAtBlank(const std::string& text, int w, const TextWidthFunction& width) {
    for (std::size_t pos = text.rfind(' '); pos != std::string::npos && pos > 0; pos = text.rfind(' ', pos - 1)) {
        const std::string first = text.substr(0, pos);
        if (width(first) <= w) return Split{first, text.substr(pos + 1)};
    }
    return std::nullopt;
}

// The longest prefix ending with a hyphen whose width fits.
std::optional<Split> splitAfterHyphen(const std::string& text, int w, const TextWidthFunction& width) {
    for (std::size_t pos = text.rfind('-'); pos != std::string::npos; pos = pos > 0 ? text.rfind('-', pos - 1)
                                                                                    : std::string::npos) {
        const std::string first = text.substr(0, pos + 1);
        if (pos + 1 < text.size() && width(first) <= w) return Split{first, text.substr(pos + 1)};
        if (pos == 0) break;
    }
    return std::nullopt;
}

// Cut with a hyphen appended, one character removed at a time; at least one
// character stays before the hyphen.
Split hyphenate(const std::string& text, int w, const TextWidthFunction& width) {
    std::size_t n = text.size() > 1 ? text.size() - 1 : 1;
    while (n > 1 && width(text.substr(0, n) + "-") > w) --n;
    return Split{text.substr(0, n) + "-", text.substr(n)};
}

// The line shortened one character at a time with "..." until it fits; empty
// when nothing does.
std::string ellipsize(const std::string& line, int w, const TextWidthFunction& width) {
    for (std::size_t n = line.size(); n-- > 0;) {
        const std::string candidate = line.substr(0, n) + "...";
        if (width(candidate) <= w) return candidate;
    }
    return std::string();
}

}  // namespace

CaptionLayout FitCaption(const std::string& caption, const std::string& secondCaption, const QRect& textArea,
                         int lineHeight, const TextWidthFunction& width) {
    const int w = textArea.width();
    const int c = textArea.top() + textArea.height() / 2;
    const int f = lineHeight;
    CaptionLayout layout;
    layout.left = textArea.left();
    const std::string* candidates[2] = {&caption, &secondCaption};
    const int count = secondCaption.empty() ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        const std::string& text = *candidates[i];
        const bool anotherToTry = i + 1 < count;
        layout.usedSecondCaption = i == 1;
        if (w < 0 || width(text) <= w) {
            layout.lines = {text};
            layout.tops = {c - f / 2};
            return layout;
        }
        std::optional<Split> split = splitAtBlank(text, w, width);
        if (!split) split = splitAfterHyphen(text, w, width);
        if (!split) {
            if (anotherToTry) continue;
            split = hyphenate(text, w, width);
        }
        if (width(split->second) > w) {
            if (anotherToTry) continue;
            split->second = ellipsize(split->second, w, width);
        }
        layout.lines = {split->first, split->second};
        layout.tops = {c - f - 1, c + 1};
        return layout;
    }
    return layout;  // not reached: the last candidate always gives a layout
}

CaptionLayout FitCaption(const std::string& caption, const std::string& secondCaption, const QRect& textArea,
                         int lineHeight, const QFontMetrics& metrics) {
    return FitCaption(caption, secondCaption, textArea, lineHeight, [&metrics](const std::string& t) {
        return metrics.horizontalAdvance(QString::fromStdString(t));
    });
}

CButtonAction::CButtonAction(QWidget* parent) : QPushButton(parent) {
    m_faceColor = GetSystemColor(SystemColor::ButtonFace);
    m_windowColor = GetSystemColor(SystemColor::Window);
    m_buttonTextColor = GetSystemColor(SystemColor::ButtonText);
    m_textColor = m_buttonTextColor;
    m_faceBrush = QBrush(m_faceColor);
    m_windowBrush = QBrush(m_windowColor);
    m_margin = GetLayoutMetrics().BaseFontWidth * 10 / 7;
    m_fontType = 1;
    setMouseTracking(true);
    setFlat(true);
    m_hoverTimer.setInterval(20);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CButtonAction::onHoverTimer);
}

CButtonAction::~CButtonAction() {
    if (m_drawnHighlighted) g_anyHighlighted = false;
}

bool CButtonAction::CreateActionButton(const std::string& caption, unsigned style, const QRect& rect, QWidget* parent,
                                       int controlId, const std::string& secondCaption, int bitmapId, int reserved,
                                       int userValue, int enabled, int fontType) {
    (void)reserved;
    setParent(parent);
    setGeometry(rect);
    m_style = style;
    m_controlId = controlId;
    m_caption = caption;
    m_secondCaption = secondCaption;
    setText(QString::fromStdString(caption));  // for accessibility; painting is ours
    m_pressedBitmap = m_normalBitmap = bitmapId;
    m_userValue = userValue;
    m_fontType = fontType;
    if (enabled == 0) setEnabled(false);
    if (parent && parent->isVisible()) show();
    return true;
}

bool CButtonAction::IsAnyButtonHighlighted() { return g_anyHighlighted; }
void CButtonAction::ClearHighlightFlag() { g_anyHighlighted = false; }
void CButtonAction::SetBitmapLoader(BitmapLoader loader) { bitmapLoader() = std::move(loader); }

QPixmap CButtonAction::loadBitmap(int id) const {
    if (id == 0 || !bitmapLoader()) return QPixmap();
    return bitmapLoader()(id);
}

QRect CButtonAction::CaptionArea(int bitmapWidth) const {
    const QRect item = rect();
    int left = m_margin;
    if (bitmapWidth > 0) {
        // The bitmap sits at (x, x) with x = item height / 2 - bitmap height / 2;
        // square bitmaps are assumed for the area alone.
        const int x = item.height() / 2 - bitmapWidth / 2;
        left = m_margin + bitmapWidth + x;
    }
    const int inset = GetLayoutMetrics().BaseFontHeight * 7 / 16;
    return QRect(QPoint(item.left() + left, item.top() + inset),
                 QPoint(item.right() + 1 - m_margin - 1, item.bottom() + 1 - inset - 1));
}

void CButtonAction::drawFrame(QPainter& painter, bool raised) {
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const QColor topLeft = GetSystemColor(raised ? SystemColor::ButtonHighlight : SystemColor::ButtonShadow);
    const QColor bottomRight = GetSystemColor(raised ? SystemColor::ButtonShadow : SystemColor::ButtonHighlight);
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

void CButtonAction::drawCaption(QPainter& painter, int fontType, const QPixmap& bitmap) {
    int bitmapWidth = 0;
    if (!bitmap.isNull()) {
        const int x = height() / 2 - bitmap.height() / 2;
        painter.drawPixmap(x, x, bitmap);
        bitmapWidth = bitmap.width();
    }
    if (m_caption.empty()) return;
    const QFont* shared = GetSharedFont(fontType);
    const QFont font = shared ? *shared : this->font();
    painter.setFont(font);
    painter.setPen(m_textColor);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QRect area = CaptionArea(bitmapWidth);
    const int f = GetSharedFontHeight(fontType) > 0 ? GetSharedFontHeight(fontType) : QFontMetrics(font).height();
    const CaptionLayout layout = FitCaption(m_caption, m_secondCaption, area, f, QFontMetrics(font));
    for (std::size_t i = 0; i < layout.lines.size(); ++i)
        painter.drawText(QRect(layout.left, layout.tops[i], width() - layout.left, QFontMetrics(font).height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(layout.lines[i]));
}

void CButtonAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = isDown();
    const bool disabled = !isEnabled();
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), 2, 2);
    QObject* parentWindow = parentWidget();
    QPixmap bitmap;
    if (pressed || disabled) {
        painter.fillPath(face, pressed ? m_faceBrush : m_windowBrush);
        bitmap = loadBitmap(m_pressedBitmap);
        if (hasFocus()) {
            drawFrame(painter, true);
            PostZqMessage(parentWindow, WM_ZQ_BUTTONHOVER, static_cast<ZqWParam>(m_controlId), 0);
        } else {
            drawFrame(painter, false);
        }
        drawCaption(painter, kFontBold, bitmap);
        return;
    }
    painter.fillPath(face, m_faceBrush);
    if (m_drawnHighlighted) {
        // The hover look: a raised frame, the pressed bitmap, the own font.
        drawFrame(painter, true);
        PostZqMessage(parentWindow, WM_ZQ_BUTTONHOVER, static_cast<ZqWParam>(m_controlId), 0);
        drawCaption(painter, m_fontType, loadBitmap(m_pressedBitmap));
        return;
    }
    bitmap = loadBitmap(m_normalBitmap);
    painter.setPen(m_faceColor);  // the frame in the face colour: invisible
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Every normal repaint tells the parent the button is not hovered (the
    // receivers only hide a description panel).
    PostZqMessage(parentWindow, WM_ZQ_BUTTONLEAVE, static_cast<ZqWParam>(m_controlId), 0);
    drawCaption(painter, m_fontType, bitmap);
}

void CButtonAction::HoverCheck(bool cursorInside) {
    if (m_hoverSuppressed || !cursorInside) {
        m_hoverTimer.stop();
        if (m_hoverCursor) unsetCursor();
        const bool wasHighlighted = g_anyHighlighted;
        g_anyHighlighted = false;
        if (m_drawnHighlighted || wasHighlighted) {
            m_drawnHighlighted = false;
            repaint();
        }
        return;
    }
    if (g_anyHighlighted || !isEnabled()) {
        g_anyHighlighted = true;
        return;
    }
    g_anyHighlighted = true;
    if (m_hoverCursor) setCursor(*m_hoverCursor);
    m_drawnHighlighted = true;
    repaint();
}

void CButtonAction::onHoverTimer() { HoverCheck(rect().contains(mapFromGlobal(QCursor::pos()))); }

void CButtonAction::enterEvent(QEvent* event) {
    m_hoverTimer.start();
    QPushButton::enterEvent(event);
}

void CButtonAction::leaveEvent(QEvent* event) {
    HoverCheck(false);
    QPushButton::leaveEvent(event);
}

void CButtonAction::mouseMoveEvent(QMouseEvent* event) {
    m_hoverTimer.start();
    QPushButton::mouseMoveEvent(event);
}

}  // namespace util
