/*
 * Provides a tool bar whose placeholder buttons are swapped for real controls, and a push button
 * that paints its own pressed, focused, disabled and hover looks. An insertion finds the
 * placeholder by command id, creates the control by class name or through a registered maker, and
 * lets Host put it in the placeholder's position. Makers must be registered before the insertion
 * that needs them, otherwise null comes back. Hovering is polled by a timer that mouse movement
 * starts, and a flag shared by the buttons limits the hover look to one at a time.
 */
#include "shell/nav_bar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <map>

namespace shell {

namespace {

int g_hoverDrawn = 0;  // one hover look at a time over all navigation buttons

std::map<std::string, std::function<QWidget*(QWidget*)>>& ControlFactories() {
    // Created at first use, so a registration made during static initialisation elsewhere already
    // finds the map ready.
    static std::map<std::string, std::function<QWidget*(QWidget*)>> factories;
    return factories;
}

CZqNavBar::DataEditMaker& DataEditMakerSlot() {
    static CZqNavBar::DataEditMaker make;
    return make;
}

// Gives a null pixmap for an id of zero or less, as Qt does for a missing resource; Paint then
// draws no picture.
QPixmap BitmapOf(int id) {
    if (id <= 0) return {};
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

}  // namespace

// Pressed, disabled or focused all count as active and take the active bitmap. Disabled decides
// background and weight, focus decides the raised border: a pressed button without focus gets
// weight 300 and no raised border, a disabled one weight 800.
NavButtonLook NavButtonLookFor(bool pressed, bool disabled, bool focused, int activeBitmap, int normalBitmap) {
    NavButtonLook look;
    look.active = pressed || disabled || focused;
    if (look.active) {
        look.windowBackground = disabled;
        look.bitmap = activeBitmap;
        look.fontWeight = disabled ? 800 : 300;
        look.raisedBorder = focused;
    } else {
        look.bitmap = normalBitmap;
        look.flatBorder = true;
    }
    return look;
}

CNavButton::CNavButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    const QPalette pal = QApplication::palette();
    m_faceColor = pal.color(QPalette::Button);
    m_windowColor = pal.color(QPalette::Base);
    m_buttonTextColor = pal.color(QPalette::ButtonText);
    m_textColor = m_buttonTextColor;
    m_timer = new QTimer(this);
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, &CNavButton::OnTimer);
    // Without tracking, Qt sends move events only while a mouse button is held, and plain hovering
    // would never start the timer.
    setMouseTracking(true);
    m_cursorInside = [this] { return rect().contains(mapFromGlobal(QCursor::pos())); };
}

CNavButton::~CNavButton() = default;

void CNavButton::SetBitmaps(int activeId, int normalId) {
    m_nActiveBitmap = activeId;
    m_nNormalBitmap = normalId;
    update();
}

int CNavButton::HoverDrawn() { return g_hoverDrawn; }
void CNavButton::ResetHoverDrawn() { g_hoverDrawn = 0; }
bool CNavButton::HoverTimerActive() const { return m_timer->isActive(); }

// Runs once for the normal look and, while hovering, a second time on top of it. The hover pass
// leaves out the background so that it does not wipe the first pass, and it uses the active bitmap
// whatever the state.
void CNavButton::Paint(QPainter& p, const NavButtonLook& look, bool hover) {
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const QPalette pal = palette();
    if (!hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.windowBackground ? m_windowColor : m_faceColor);
        p.drawRoundedRect(r, 2, 2);
    }
    const QColor light = pal.color(QPalette::Light), shadow = pal.color(QPalette::Dark);
    QColor topLeft = m_faceColor, bottomRight = m_faceColor;
    // Light above and dark below looks raised, the reverse looks sunken. An idle button keeps the
    // face colour on all four sides, so its border disappears.
    if (hover || (look.active && look.raisedBorder)) {
        topLeft = light;
        bottomRight = shadow;
    } else if (look.active) {
        topLeft = shadow;
        bottomRight = light;
    }
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    const QRect textRect = rect().adjusted(2, 2, -2, -3);
    const QPixmap bitmap = BitmapOf(hover ? m_nActiveBitmap : look.bitmap);
    if (!bitmap.isNull())
        p.drawPixmap(textRect.left() + (textRect.width() - bitmap.width()) / 2, textRect.top(), bitmap);
    if (!text().isEmpty()) {
        QFont f = font();
        if (!hover && look.active) f.setWeight(look.fontWeight == 800 ? QFont::ExtraBold : QFont::Light);
        p.setFont(f);
        p.setPen(m_textColor);
        QString caption = text();
        // Button texts write a literal ampersand twice, but drawText without a mnemonic flag would
        // print both. "Save && Close" has to come out as "Save & Close".
        caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, caption);
    }
}

void CNavButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Paint(p, NavButtonLookFor(m_bPressed || isDown(), !isEnabled(), hasFocus(), m_nActiveBitmap, m_nNormalBitmap),
          false);
    if (m_bHoverPainted) Paint(p, NavButtonLook{}, true);
}

void CNavButton::mouseMoveEvent(QMouseEvent* e) {
    // Starting a running QTimer begins its interval again, so the first tick comes 20 ms after the
    // last movement.
    m_timer->start();
    QPushButton::mouseMoveEvent(e);
}

void CNavButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_bPressed = true;
    QPushButton::mousePressEvent(e);
}

void CNavButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_bPressed = false;
    QPushButton::mouseReleaseEvent(e);
}

// The first tick with the cursor inside draws the hover look, and the timer then keeps running to
// notice when the cursor leaves. Leaving or pressing stops it and removes the look.
void CNavButton::OnTimer() {
    if (m_bPressed || !m_cursorInside()) {
        m_timer->stop();
        if (m_nHoverCursor) unsetCursor();
        if (g_hoverDrawn) {
            m_bHoverPainted = false;
            update();
            g_hoverDrawn = 0;
        }
        return;
    }
    // Later ticks end here without repainting, as the look is already drawn. A disabled button
    // takes the flag too but gets no hover look.
    if (g_hoverDrawn || !isEnabled()) {
        g_hoverDrawn = 1;
        return;
    }
    g_hoverDrawn = 1;
    if (m_nHoverCursor) setCursor(Qt::PointingHandCursor);
    m_bHoverPainted = true;
    update();
}

// ---- CZqNavBar -----------------------------------------------------------------

CZqNavBar::CZqNavBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

// Registering a name again replaces its maker. The class names built into InsertControl are tested
// first, so registering one of those has no effect there.
void CZqNavBar::RegisterControlClass(const std::string& className, std::function<QWidget*(QWidget*)> make) {
    ControlFactories()[className] = std::move(make);
}

// Separators and hosted widgets are skipped. Since Host gives the hosted action the same id, this
// keeps a second insertion from finding the control, and it returns null instead. If several
// buttons share an id, the last one is taken.
QAction* CZqNavBar::ButtonOf(int id) const {
    QAction* button = nullptr;
    for (QAction* a : actions())
        if (a->data().toInt() == id && !a->isSeparator() && !qobject_cast<QWidgetAction*>(a)) button = a;
    return button;
}

void CZqNavBar::Host(QAction* button, QWidget* w, int id) {
    w->setObjectName(QString::number(id));
    w->setProperty("controlId", id);
    // The button marks the insertion position, so it may be removed only after this call.
    // insertWidget also hands the widget over to the tool bar.
    QAction* hosted = insertWidget(button, w);
    hosted->setData(id);
    // The control takes the button's place (the command's action lives on).
    removeAction(button);
    w->show();
    m_controls.append(w);
}

// Only the size of rect is read; on success it is replaced by the control's geometry. Null comes
// back, with rect unchanged, if no button has the id or no maker yields a widget, and the button
// then stays in the bar.
QWidget* CZqNavBar::InsertControl(const std::string& className, const QString& text, QRect& rect, int id, int dx,
                                  int dy) {
    QAction* button = ButtonOf(id);
    if (!button) return nullptr;
    QWidget* w = nullptr;
    if (className == "CCJFlatComboBox" || className == "CComboBox") {
        auto* combo = new QComboBox(this);
        if (className == "CCJFlatComboBox") combo->setFrame(false);
        w = combo;
    } else if (className == "CEdit") {
        w = new QLineEdit(this);
    } else if (className == "CButton") {
        w = new QPushButton(text, this);
    } else if (className == "CNavButton") {
        w = new CNavButton(text, this);
    } else if (className == "CCJFlatButton") {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setAutoRaise(true);
        w = b;
    } else if (className == "CStatic") {
        w = new QLabel(text, this);
    } else {
        auto it = ControlFactories().find(className);
        if (it != ControlFactories().end()) w = it->second(this);
    }
    if (!w) return nullptr;
    // A rect with zero or negative extent still gives a control of at least one pixel each way.
    w->setFixedSize(qMax(1, rect.width()), qMax(1, rect.height()));
    w->setFont(font());
    w->setContentsMargins(dx, dy, 0, 0);
    Host(button, w, id);
    rect = QRect(w->pos(), w->size());
    return w;
}

void CZqNavBar::RegisterDataEditMaker(DataEditMaker make) { DataEditMakerSlot() = std::move(make); }

// Works like InsertControl, but the one registered maker builds the widget from the binding. It is
// given the size at origin 0,0, because the tool bar decides the position. Without a maker the
// result is null and the button remains.
QWidget* CZqNavBar::InsertDataEditControl(QRect& rect, int id, const DataEditBinding& binding) {
    QAction* button = ButtonOf(id);
    if (!button || !DataEditMakerSlot()) return nullptr;
    const QRect size(0, 0, qMax(1, rect.width()), qMax(1, rect.height()));
    QWidget* w = DataEditMakerSlot()(this, size, binding);
    if (!w) return nullptr;
    w->setFixedSize(size.size());
    Host(button, w, id);
    rect = QRect(w->pos(), w->size());
    return w;
}

}  // namespace shell
