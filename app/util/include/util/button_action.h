// The action button: a flat rounded push button with an optional bitmap left
// of a caption fitted into two lines, highlighted while the mouse rests on
// it, telling its parent about hover (WM_ZQ_BUTTONHOVER) and leave
// (WM_ZQ_BUTTONLEAVE), both posted with the button's control id.
#pragma once

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QFontMetrics;
class QPainter;

namespace util {

// Where the caption goes: one or two lines, each with its top position.
struct CaptionLayout {
    std::vector<std::string> lines;
    std::vector<int> tops;
    int left = 0;
    bool usedSecondCaption = false;
};

// The pixel width of a text in the caption's font.
using TextWidthFunction = std::function<int(const std::string&)>;

// Fits a caption into a text area (width w, centre line c) with line height f:
// the caption, then the second caption when the first does not fit. A text
// that fits (or any text when w < 0) takes one line at c - f / 2. Otherwise
// two lines at c - f - 1 and c + 1: split before the last blank that leaves a
// fitting first line, else after the last fitting hyphen, else (with no second
// caption to try) the word is cut and hyphenated; a second line that is too
// wide ends in "..." (with no second caption to try).
CaptionLayout FitCaption(const std::string& caption, const std::string& secondCaption, const QRect& textArea,
                         int lineHeight, const TextWidthFunction& width);
CaptionLayout FitCaption(const std::string& caption, const std::string& secondCaption, const QRect& textArea,
                         int lineHeight, const QFontMetrics& metrics);

class CButtonAction : public QPushButton {
    Q_OBJECT
public:
    explicit CButtonAction(QWidget* parent = nullptr);
    ~CButtonAction() override;

    // Creates the button as a child of parent at rect: both captions, the
    // bitmap for both states (0 = none), the owner's value and the font type;
    // disabled when enabled is 0. The style word is kept for the owner.
    bool CreateActionButton(const std::string& caption, unsigned style, const QRect& rect, QWidget* parent,
                            int controlId, const std::string& secondCaption = std::string(), int bitmapId = 0,
                            int reserved = 0, int userValue = 0, int enabled = 1, int fontType = 1);

    int controlId() const { return m_controlId; }
    int userValue() const { return m_userValue; }
    const std::string& caption() const { return m_caption; }
    const std::string& secondCaption() const { return m_secondCaption; }
    int margin() const { return m_margin; }
    int fontType() const { return m_fontType; }
    void setFontType(int type) { m_fontType = type; }
    void setHoverSuppressed(int suppressed) { m_hoverSuppressed = suppressed; }
    void setHoverCursor(std::optional<QCursor> cursor) { m_hoverCursor = std::move(cursor); }
    bool isDrawnHighlighted() const { return m_drawnHighlighted; }

    // One check of the hover timer with the cursor inside the button or not.
    void HoverCheck(bool cursorInside);
    // The flag shared by all action buttons: one of them is highlighted.
    static bool IsAnyButtonHighlighted();
    static void ClearHighlightFlag();

    // Bitmaps come from the program's images by identifier.
    using BitmapLoader = std::function<QPixmap(int id)>;
    static void SetBitmapLoader(BitmapLoader loader);

    // The area the caption is fitted into for a bitmap of that width (0: none).
    QRect CaptionArea(int bitmapWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void drawCaption(QPainter& painter, int fontType, const QPixmap& bitmap);
    void drawFrame(QPainter& painter, bool raised);
    QPixmap loadBitmap(int id) const;
    void onHoverTimer();

    int m_hoverSuppressed = 0;
    QBrush m_faceBrush;
    QBrush m_windowBrush;
    QColor m_textColor;
    std::string m_caption;
    std::string m_secondCaption;
    int m_userValue = 0;
    int m_margin = 0;
    int m_fontType = 1;
    QColor m_faceColor, m_windowColor, m_buttonTextColor;
    int m_pressedBitmap = 0;
    int m_normalBitmap = 0;
    std::optional<QCursor> m_hoverCursor;

    int m_controlId = 0;
    unsigned m_style = 0;
    bool m_drawnHighlighted = false;
    QTimer m_hoverTimer;
};

}  // namespace util
