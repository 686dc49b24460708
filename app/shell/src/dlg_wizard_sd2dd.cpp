// The conversion dialog of a schematic-design project.
#include "shell/dlg_wizard_sd2dd.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "util/button_action.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

namespace shell {
namespace {

std::string UiText(int group, int index) {
    const char* t = util::GetUIString(group, index);
    return t ? t : "";
}

}  // namespace

// A negative followUp lets the user choose what happens after the conversion. Any other value is
// kept in m_nFollowUp as given, and the combo box and its label are hidden.
CDlgWizardSD2DD::CDlgWizardSD2DD(const std::string& heading, const std::string& text, const std::string& hover1,
                                 const std::string& hover2, const std::string& hover3, QWidget* parent, int followUp)
    : QDialog(parent), m_nFollowUp(followUp), m_bShowFollowUp(followUp < 0) {
    setObjectName("CDlgWizardSD2DD");
    setWindowTitle(QStringLiteral("Schematic Design To Design Development Wizard Conversion"));
    const QFont* font = util::GetSharedFont(1);
    const QFontMetrics fm(font ? *font : this->font());
    const int bx = std::max(1, fm.averageCharWidth()), by = std::max(1, fm.height());
    auto hx = [bx](int units) { return units * bx / 4; };
    auto vy = [by](int units) { return units * by / 8; };
    const int width = hx(560), height = vy(300);
    setFixedSize(width, height);
    auto* title = new QLabel(QString::fromStdString(heading), this);
    title->setObjectName(QString::number(kHeading));
    title->setWordWrap(true);
    title->setGeometry(hx(10), vy(8), width - hx(20), vy(16));
    auto* body = new QPlainTextEdit(QString::fromStdString(text).replace("\r\n", "\n"), this);
    body->setObjectName(QString::number(kText));
    body->setReadOnly(true);
    body->setGeometry(hx(10), vy(28), width - hx(20), vy(150));
    m_followUpLabel = new QLabel(QStringLiteral("Following Conversion:"), this);
    m_followUpLabel->setObjectName(QString::number(kFollowUpLabel));
    m_followUpLabel->setGeometry(hx(10), vy(186), hx(100), vy(12));
    m_followUp = new QComboBox(this);
    m_followUp->setObjectName(QString::number(kFollowUp));
    m_followUp->setGeometry(hx(115), vy(184), hx(300), vy(14));
    // The hover messages, above the buttons they explain.
    const std::string* hovers[3] = {&hover1, &hover2, &hover3};
    const int hoverIds[3] = {kHover1, kHover2, kHover3};
    // These labels must exist before the button loop, which finds them by object name and moves
    // each one over its button.
    for (int i = 0; i < 3; ++i) {
        auto* h = new QLabel(QString::fromStdString(*hovers[i]), this);
        h->setObjectName(QString::number(hoverIds[i]));
        h->setWordWrap(true);
        h->setGeometry(hx(10), vy(204), hx(200), vy(30));
    }
    // Runs before the image buttons are created, so it does not touch their font.
    for (QWidget* w : findChildren<QWidget*>())
        if (font) w->setFont(*font);
    // First paint: the follow-up choice, then the row of image buttons 46
    // units high, its bottom 8 units above the client bottom.
    if (m_bShowFollowUp) {
        m_followUp->addItems({QStringLiteral("Enter the Design Development Wizard"),
                              QStringLiteral("Populate the Kelvo Model and Return to the Detailed Interface"),
                              QStringLiteral("Return to the Detailed Interface with the Current Kelvo Model")});
        m_followUp->setCurrentIndex(0);
        m_followUp->setFocus();
    } else {
        m_followUp->hide();
        m_followUpLabel->hide();
    }
    // A negative x counts from the right edge: in the width of 560 units, -120 starts at 440, and
    // a width of 110 ends at 550, 10 units short of the edge. A hover of 0 means that the button
    // has no message.
    struct Row { int id, x, w, bitmap, text, hover; };
    const Row rows[4] = {{kHelp, 10, 100, 580, 179, 0},
                         {kConvertNew, -530, 200, 652, 180, kHover1},
                         {kConvert, -315, 180, 650, 181, kHover2},
                         {kDontConvert, -120, 110, 588, 182, kHover3}};
    // That is 300 - 8 - 46 = 246 units. The messages run from 204 to 234 and so end 12 units above
    // the buttons.
    const int top = height - vy(8) - vy(46);
    for (const Row& r : rows) {
        const int x = r.x < 0 ? width + hx(r.x) : hx(r.x);
        auto* b = new util::CButtonAction(this);
        const std::string caption = UiText(10, r.text);
        b->CreateActionButton(caption, 0, QRect(x, top, hx(r.w), vy(46)), this, r.id, caption, r.bitmap);
        b->setObjectName(QString::number(r.id));
        if (r.hover) {
            QLabel* h = Hover(r.hover);
            // Takes over the button's left edge and width but keeps the label's own height and
            // vertical position.
            h->setGeometry(x, h->y(), hx(r.w), h->height());
            h->hide();
            b->setAttribute(Qt::WA_Hover);
            b->installEventFilter(this);
        }
    }
    // The connections come after the loop because Button finds a button by the object name given
    // there.
    connect(Button(kHelp), &QPushButton::clicked, this, [this] {
        const std::string t = "Help information for this topic not yet available.";
        if (m_message) m_message(t);
    });
    connect(Button(kConvertNew), &QPushButton::clicked, this, [this] {
        std::string path;
        if (!m_promptForFile || !m_promptForFile(path) || path.empty()) return;  // the dialog stays open
        // The path is stored before Finish closes the dialog. The plain Convert button leaves
        // m_strProjectPath alone.
        m_strProjectPath = path;
        Finish(true);
    });
    connect(Button(kConvert), &QPushButton::clicked, this, [this] { Finish(true); });
    connect(Button(kDontConvert), &QPushButton::clicked, this, [this] { Finish(false); });
}

// Searches by object name and type, so an id must be unique among the push buttons of the dialog.
QPushButton* CDlgWizardSD2DD::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

QLabel* CDlgWizardSD2DD::Hover(int id) const { return findChild<QLabel*>(QString::number(id)); }

// Leaving a button hides just its own message. If the next button's enter event arrives before the
// leave event, the new message therefore stays visible. The event is passed on to the base class,
// so the button still reacts to it.
bool CDlgWizardSD2DD::eventFilter(QObject* watched, QEvent* e) {
    // Hovering a button shows its message and hides the other two; leaving
    // hides it.
    if (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter || e->type() == QEvent::Leave ||
        e->type() == QEvent::HoverLeave) {
        const bool enter = e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter;
        const int pairs[3][2] = {{kConvertNew, kHover1}, {kConvert, kHover2}, {kDontConvert, kHover3}};
        for (const auto& p : pairs)
            if (QLabel* h = Hover(p[1])) {
                if (watched == Button(p[0]))
                    h->setVisible(enter);
                else if (enter)
                    h->hide();
            }
    }
    return QDialog::eventFilter(watched, e);
}

// Both answers end in accept, so the caller has to read m_bConvert to tell converting from not
// converting; the follow-up is recorded for either one.
void CDlgWizardSD2DD::Finish(bool convert) {
    // currentIndex is -1 when nothing is selected, which becomes 0, the entry for the Design
    // Development Wizard.
    if (m_bShowFollowUp) m_nFollowUp = std::max(0, m_followUp->currentIndex());
    m_bConvert = convert;
    QDialog::accept();
}

}  // namespace shell
