// The navigation bar (a toolbar that hosts controls in place of its buttons)
// and the navigation button (a picture button with its caption underneath).
#pragma once

#include <QPushButton>
#include <QRect>
#include <QToolBar>

#include <functional>
#include <string>

class QTimer;

namespace shell {

// The look a navigation button paints in.
struct NavButtonLook {
    bool active = false;    // pressed, disabled or focused
    bool windowBackground = false;  // disabled: the window colour, else the face colour
    int bitmap = 0;         // the bitmap resource drawn
    int fontWeight = 0;     // 0 the button's own; 800 disabled (current module); 300 pressed or focused
    bool raisedBorder = false;  // highlight top-left (focused)
    bool flatBorder = false;    // the normal look's border in the face colour
};
// The look for a state (pure: what DrawItem paints).
NavButtonLook NavButtonLookFor(bool pressed, bool disabled, bool focused, int activeBitmap, int normalBitmap);

class CNavButton : public QPushButton {
    Q_OBJECT
public:
    explicit CNavButton(const QString& text = QString(), QWidget* parent = nullptr);
    ~CNavButton() override;
    void SetBitmaps(int activeId, int normalId);
    int ActiveBitmap() const { return m_nActiveBitmap; }
    int NormalBitmap() const { return m_nNormalBitmap; }
    void SetHoverCursor(int id) { m_nHoverCursor = id; }
    void SetTextColor(const QColor& c) { m_textColor = c; }
    bool IsPressed() const { return m_bPressed; }
    // One step of the 20 ms hover check (the timer calls it).
    void OnTimer();
    bool HoverTimerActive() const;
    // The hover look of one button at a time: the flag all buttons share.
    static int HoverDrawn();
    static void ResetHoverDrawn();
    // Whether the cursor is inside the button (replaceable for tests).
    std::function<bool()> m_cursorInside;
    bool HoverPainted() const { return m_bHoverPainted; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Paint(QPainter& p, const NavButtonLook& look, bool hover);
    bool m_bPressed = false;
    QColor m_faceColor, m_windowColor, m_buttonTextColor, m_textColor;
    int m_nActiveBitmap = 0;
    int m_nNormalBitmap = 0;
    int m_nHoverCursor = 0;
    QTimer* m_timer = nullptr;
    bool m_bHoverPainted = false;
};

class CZqNavBar : public QToolBar {
    Q_OBJECT
public:
    explicit CZqNavBar(const QString& title, QWidget* parent = nullptr);
    // Places a control of the class over the button with the id: rect gives
    // the width (and height) as right - left (bottom - top) and receives the
    // place; dx, dy move it. The seven known classes are "CCJFlatComboBox",
    // "CComboBox", "CEdit", "CButton", "CNavButton", "CCJFlatButton" and
    // "CStatic"; any other name is made by the factory registered for it
    // (without the text). Null when no button has the id or nothing can be made.
    QWidget* InsertControl(const std::string& className, const QString& text, QRect& rect, int id,
                           int dx = 0, int dy = 0);
    // The binding of a data edit the bar hosts: the explicit parameters of
    // the bound edit control's creation (screens::CZqCtrlEdit::Create).
    struct DataEditBinding {
        int controlId = 0;
        int fontType = 1;
        int decimalsOrMax = 0;
        std::string description;
        int source = 1;  // 1 the input-language model, 2 the building database
        int dbid = 0;
        int dataType = -1;  // -1: the keyword's (the property's) own
        int itemHelpId = 0;
        int topicHelpId = 0;
        bool restricted = false;
        bool editable = true;
        int arrayIndex = -1;
        int reference = -1;
        bool fixedKeyword = false;
    };
    // Places an edit bound to the data over the button with the id, as
    // InsertControl does (rect: its size; receives the place), without moving
    // it and in the edit's own font. Null when no button has the id, no
    // data-edit maker is registered, or the edit cannot be bound.
    QWidget* InsertDataEditControl(QRect& rect, int id, const DataEditBinding& binding);
    // The maker of the bound edits (the data screens register theirs): the
    // edit on the parent in the rectangle, or null when it cannot be made.
    using DataEditMaker = std::function<QWidget*(QWidget* parent, const QRect& rect, const DataEditBinding& binding)>;
    static void RegisterDataEditMaker(DataEditMaker make);
    // The controls the bar hosts, in insertion order.
    const QList<QWidget*>& Controls() const { return m_controls; }
    // Registers a factory for a class name of another subsystem.
    static void RegisterControlClass(const std::string& className, std::function<QWidget*(QWidget* parent)> make);

private:
    // The toolbar button of the command id (null when none).
    QAction* ButtonOf(int id) const;
    // The control takes the button's place on the bar.
    void Host(QAction* button, QWidget* control, int id);
    QList<QWidget*> m_controls;
};

}  // namespace shell
