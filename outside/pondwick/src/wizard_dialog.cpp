// The wizard dialogs over the screens of the screens file.
#include "pondwick/wizard_dialog.h"

#include "bound_editor.h"
#include "orlimo/definition.h"
#include "orlimo/orlimo.h"
#include "pondwick/orb_dialog.h"

#include <map>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace {

// One set of callbacks serves all the dialogs. An entry may be empty, so the code tests each
// before calling it.
BDWXProgramCalls& Calls() {
    static BDWXProgramCalls calls;
    return calls;
}

// Dialog units to pixels from the dialog's font: a horizontal unit is a
// quarter of the average character width, a vertical one an eighth of the
// line height.
int UnitsX(const QWidget* w, int units) { return units * QFontMetrics(w->font()).averageCharWidth() / 4; }
// Multiplied before dividing to keep the precision: 14 units at a line height of 20 give 280 / 8 =
// 35 pixels, where 20 / 8 first would give 28.
int UnitsY(const QWidget* w, int units) { return units * QFontMetrics(w->font()).height() / 8; }

BDWXQuickMenuCall& QuickMenuCall() {
    static BDWXQuickMenuCall call;
    return call;
}

}  // namespace

void BDWX_SetProgramCalls(const BDWXProgramCalls& calls) { Calls() = calls; }

namespace {
// How to make a program-defined control and, optionally, how to bring it up to date on each
// Refresh.
struct ControlKind {
    BDWXControlFactory make;
    BDWXControlRefresh refresh;
};
std::map<int, ControlKind>& ControlKinds() {
    static std::map<int, ControlKind> kinds;
    return kinds;
}
}  // namespace

// An empty factory removes the kind, and registering a kind again replaces it. Screens already
// built keep the widgets and refresh calls they have.
void BDWX_RegisterControlKind(int kind, BDWXControlFactory factory, BDWXControlRefresh refresh) {
    if (factory) ControlKinds()[kind] = {std::move(factory), std::move(refresh)};
    else ControlKinds().erase(kind);
}
void BDWX_SetQuickMenuCall(BDWXQuickMenuCall call) { QuickMenuCall() = std::move(call); }
const BDWXProgramCalls& BDWX_GetProgramCalls() { return Calls(); }

// Builds the frame that stays while the screens change: the object list, the page and the button
// row. A single-screen dialog shows its screen at the end; a multi-screen one leaves that to the
// CSolvaneWizardDlg constructor, which works out the starting position first.
CSolvaneDlg::CSolvaneDlg(QWidget* parent, const BDWXDialogArgs& args) : QDialog(parent), m_args(args) {
    setObjectName(args.multiScreen ? "CSolvaneWizardDlg" : "CSolvaneDlg");
    setWindowTitle(QString::fromStdString(args.caption));
    auto* layout = new QVBoxLayout(this);
    // Without a name property and an object type there is no list: m_objects stays null, which
    // FillObjectList checks for.
    if (args.objectNameProperty > 0 && args.objectType > 0) {
        m_objects = new QComboBox(this);
        m_objects->setObjectName("objectList");
        layout->addWidget(m_objects);
        connect(m_objects, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
            // Choosing the object that is already active must not count as a change.
            if (index < 0 || index == ZIV_GetActiveObjectIndex(m_args.objectType)) return;
            ZIV_SetActiveObjectIndex(m_args.objectType, index);
            ObjectChosen();
        });
        FillObjectList();
    }
    m_page = new QWidget(this);
    m_page->setObjectName("wizardScreen");
    layout->addWidget(m_page, 1);
    // A child of the page but not part of m_bound, so it survives when ShowScreen deletes a
    // screen's controls.
    m_missing = new QLabel(m_page);
    auto* buttons = new QHBoxLayout;
    m_help = new QPushButton(tr("&Help"), this);
    m_back = new QPushButton(tr("< &Back"), this);
    m_next = new QPushButton(tr("&Next >"), this);
    m_finish = new QPushButton(QString::fromStdString(args.buttonText.empty() ? "&Finish" : args.buttonText), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    for (QPushButton* b : {m_back, m_next, m_finish, m_cancel}) {
        // Without this a focused button would take the Enter key; here it goes to the default
        // button that UpdateButtons sets.
        b->setAutoDefault(false);
        b->setMinimumWidth(UnitsX(this, args.buttonWidth > 0 ? args.buttonWidth : 85) / 2);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, [this] { Page(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { Page(1); });
    connect(m_finish, &QPushButton::clicked, this, [this] { Finish(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [this] {
        const auto& screens = BDWX_Screens().screens;
        // The screen is looked up at the click, since m_screen changes with paging. An undefined
        // screen asks for help context 0.
        auto it = screens.find(m_screen);
        if (Calls().help) Calls().help(it == screens.end() ? 0 : it->second.helpContext);
    });
    if (args.width > 0 && args.height > 0) resize(UnitsX(this, args.width), UnitsY(this, args.height));
    UpdateButtons(true, true);
    if (!args.multiScreen) ShowScreen(args.screen);
}

CSolvaneDlg::~CSolvaneDlg() = default;

// Finish is enabled on the last screen only, or at once when there is just one screen. The default
// button follows: Finish on the last screen, Next before it.
void CSolvaneDlg::UpdateButtons(bool first, bool last) {
    m_back->setVisible(m_args.multiScreen);
    m_next->setVisible(m_args.multiScreen);
    m_back->setEnabled(!first);
    m_next->setEnabled(!last);
    m_finish->setEnabled(last || !m_args.multiScreen);
    (last ? m_finish : m_next)->setDefault(true);
}

// Every object of the type by its name (its component name when the name is
// empty), the active one chosen; kept current after every change and button.
void CSolvaneDlg::FillObjectList() {
    if (!m_objects) return;
    QStringList names;
    const int count = ZIV_GetNumObjects(m_args.objectType);
    for (int i = 0; i < count; ++i) {
        std::string name = CSolvaneOrbDialog::ValueText(m_args.objectNameProperty, i);
        if (name.empty()) {
            int error = 0;
            const char* component = ZIV_GetObject(m_args.objectType, &error, i);
            name = component ? component : "";
        }
        names << QString::fromStdString(name);
    }
    int active = ZIV_GetActiveObjectIndex(m_args.objectType);
    // Shows the first object when none is active, as ObjectOf does for the controls, so the list
    // and the screen agree.
    if (active < 0 && count > 0) active = 0;
    // Refilling the box changes its index several times; the blocker keeps those signals from
    // reaching other code.
    const QSignalBlocker quiet(m_objects);
    QStringList shown;
    for (int i = 0; i < m_objects->count(); ++i) shown << m_objects->itemText(i);
    // The items are rebuilt only when a name or the number of objects has changed, since this runs
    // on each Refresh.
    if (shown != names) {
        m_objects->clear();
        m_objects->addItems(names);
    }
    m_objects->setCurrentIndex(active);
    m_objects->setEnabled(count > 1);
}

// Compares the object each control was bound to with the one its property leads to now. Controls
// without a database id don't count.
bool CSolvaneDlg::BoundObjectsChanged() const {
    for (const Bound& b : m_bound)
        if (b.id > 0 && ObjectOf(b.control.property) != b.object) return true;
    return false;
}

// The class is the part before the colon, so "Bldg:Name" asks for the active "Bldg". Without an
// active object the first one serves; an unknown class or one without objects gives -1, and such a
// control is neither filled nor written.
int CSolvaneDlg::ObjectOf(const std::string& property) const {
    const std::string type = property.substr(0, property.find(':'));
    const int t = ZIV_GetDBComponentID(type.c_str());
    if (t <= 0) return -1;
    int object = ZIV_GetActiveObjectIndex(t);
    if (object < 0 && ZIV_GetNumObjects(t) > 0) object = 0;
    return object;
}

void CSolvaneDlg::ShowScreen(int number) {
    m_screen = number;
    // The widgets are deleted at once, not later, so this must not run inside a signal handler of
    // one of the screen's own controls. Build relies on m_bound being empty afterwards, because
    // its handlers keep positions in it.
    for (Bound& b : m_bound) delete b.widget;
    m_bound.clear();
    const auto& screens = BDWX_Screens().screens;
    auto it = screens.find(number);
    if (it == screens.end()) {
        // An undefined number leaves the page with this message and no controls; the dialog's own
        // buttons go on working.
        m_missing->setText(QString("Screen %1 is not defined.").arg(number));
        m_missing->adjustSize();
        m_missing->show();
        return;
    }
    m_missing->hide();
    Build(it->second);
    Refresh();
}

// Makes one widget per control in the screen's order and records each in m_bound with its id, type
// and object. It sets no values: the Refresh that follows in ShowScreen does that.
void CSolvaneDlg::Build(const BDWXScreen& screen) {
    const BDWXScreenSet& set = BDWX_Screens();
    QButtonGroup* radios = nullptr;
    std::string radioProperty;
    for (const BDWXControl& c : screen.controls) {
        Bound b;
        b.control = c;
        QWidget* w = nullptr;
        if (!c.property.empty()) {
            b.id = ZIV_GetDatabaseID(c.property.c_str());
            // An unknown property gets type -1 and an id of 0 or less, which Commit and Refresh
            // take as not bound.
            b.dataType = b.id > 0 ? ZIV_GetBDDataType(b.id) : -1;
            b.object = ObjectOf(c.property);
        }
        switch (c.kind) {
            case BDWXControl::Static: w = new QLabel(QString::fromStdString(c.text), m_page); break;
            case BDWXControl::Group: w = new QGroupBox(QString::fromStdString(c.text), m_page); break;
            case BDWXControl::Picture: {
                auto* l = new QLabel(m_page);
                l->setObjectName(QString("picture%1").arg(c.value));
                w = l;
                break;
            }
            case BDWXControl::Edit: {
                auto* e = new QLineEdit(m_page);
                if (c.textLength > 0) e->setMaxLength(c.textLength);
                // The handler keeps a position, not a reference, because m_bound moves its
                // elements as it grows. The control is added at the end of this pass, so the size
                // now is its position then.
                const size_t index = m_bound.size();
                connect(e, &QLineEdit::editingFinished, this, [this, index] {
                    if (index < m_bound.size()) Commit(m_bound[index]);
                });
                w = e;
                break;
            }
            case BDWXControl::List: {
                auto* combo = new QComboBox(m_page);
                const size_t index = m_bound.size();
                connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, index](int) {
                    if (index < m_bound.size()) Commit(m_bound[index]);
                });
                w = combo;
                break;
            }
            case BDWXControl::Check: {
                auto* check = new QCheckBox(QString::fromStdString(c.text), m_page);
                const size_t index = m_bound.size();
                connect(check, &QCheckBox::clicked, this, [this, index] {
                    if (index < m_bound.size()) Commit(m_bound[index]);
                });
                w = check;
                break;
            }
            case BDWXControl::Radio: {
                auto* radio = new QRadioButton(QString::fromStdString(c.text), m_page);
                // Radio buttons that follow one another with the same property form one group,
                // even with other kinds of control between them; a new property starts a new
                // group. The group is a child of its first button and is deleted along with it.
                if (!radios || radioProperty != c.property) {
                    radios = new QButtonGroup(radio);
                    radioProperty = c.property;
                }
                radios->addButton(radio);
                const size_t index = m_bound.size();
                connect(radio, &QRadioButton::clicked, this, [this, index] {
                    if (index < m_bound.size()) Commit(m_bound[index]);
                });
                w = radio;
                break;
            }
            case BDWXControl::Button: {
                auto* button = new QPushButton(QString::fromStdString(c.text), m_page);
                button->setAutoDefault(false);
                // Copied out because c is a reference that belongs to this loop, while the click
                // comes much later.
                const int action = c.value, value = c.highValue;
                connect(button, &QPushButton::clicked, this, [this, action, value] {
                    if (Calls().buttonAction) Calls().buttonAction(action, value, this);
                    // An action may have made another object current (a
                    // new or deleted one): the screen is bound anew, once
                    // this button's click has returned (it is rebuilt too).
                    if (BoundObjectsChanged())
                        QMetaObject::invokeMethod(this, [this] { ShowScreen(m_screen); }, Qt::QueuedConnection);
                    else
                        Refresh();
                });
                w = button;
                break;
            }
            case BDWXControl::Program:
                // The program's own callback is asked first, then the registered kinds. If neither
                // makes a widget, an empty one takes its place, as the lines below need something
                // to position and show.
                w = Calls().programControl ? Calls().programControl(c, m_page) : nullptr;
                if (!w) {
                    const auto kind = ControlKinds().find(c.value);
                    // The refresh call is kept only when the registered factory made the widget,
                    // so it is never given one made by programControl.
                    if (kind != ControlKinds().end() && (w = kind->second.make(c, m_page)) != nullptr)
                        b.refresh = kind->second.refresh;
                }
                if (!w) w = new QWidget(m_page);
                break;
        }
        w->setGeometry(UnitsX(this, c.x), UnitsY(this, c.y), UnitsX(this, c.width), UnitsY(this, c.height));
        if (!c.property.empty()) {
            auto tip = set.toolTips.find(c.property);
            // A property without a tool tip gives an empty text, to which the property name can be
            // added when the arguments ask for it.
            QString text = tip == set.toolTips.end() ? QString() : QString::fromStdString(tip->second);
            if (m_args.tipShowsProperty) text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(c.property);
            w->setToolTip(text);
            // The property serves as the object name, so a picture with a property loses the name
            // it got above.
            w->setObjectName(QString::fromStdString(c.property));
        }
        // A data control's right click: the program's quick menu of the item.
        if (b.id > 0 && (c.kind == BDWXControl::Edit || c.kind == BDWXControl::List || c.kind == BDWXControl::Check ||
                         c.kind == BDWXControl::Radio)) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            BDWXQuickMenuItem item;
            item.id = b.id;
            item.object = b.object;
            item.itemHelpId = c.helpId;
            item.screenHelpId = screen.helpContext;
            item.property = c.property;
            // The item is captured by value, so the menu gets the object this control was bound to
            // when the screen was built.
            connect(w, &QWidget::customContextMenuRequested, this, [w, item](const QPoint&) {
                if (QuickMenuCall()) QuickMenuCall()(w, item);
            });
        }
        w->show();
        b.widget = w;
        // Added last, which makes the positions taken above correct. The widget belongs to m_page;
        // m_bound only points to it.
        m_bound.push_back(b);
    }
}

// Finds a control by its property, or by its text if it has no property. Where several share the
// key, as the radio buttons of one property do, the first is returned; null if there is none.
QWidget* CSolvaneDlg::ControlOf(const std::string& key) const {
    for (const Bound& b : m_bound)
        if (b.control.property == key || (b.control.property.empty() && b.control.text == key)) return b.widget;
    return nullptr;
}

// Writes one control to the database, tells the program if that worked, and then refreshes the
// whole screen, since other values and conditions may depend on this one. It does nothing while
// Refresh is filling the controls.
void CSolvaneDlg::Commit(Bound& b) {
    if (m_filling || b.id <= 0 || b.object < 0) return;
    int result = -1;
    if (auto* check = qobject_cast<QCheckBox*>(b.widget)) {
        const int v = check->isChecked() ? 1 : 0;
        result = ZIV_SetBDData(b.id, orlimo::kInteger, &v, 0, b.object, ORLIMO_STATUS_USER_DEFINED);
    } else if (auto* radio = qobject_cast<QRadioButton*>(b.widget)) {
        // Only the button that is now on writes; it stores its own value from the screen
        // definition.
        if (!radio->isChecked()) return;
        const int v = b.control.value;
        result = ZIV_SetBDData(b.id, b.dataType == orlimo::kSymbol ? orlimo::kSymbol : orlimo::kInteger, &v, 0,
                               b.object, ORLIMO_STATUS_USER_DEFINED);
    } else {
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
            // editingFinished also comes when the focus merely leaves the field. CommitBoundEditor
            // would return 0 for the unchanged text, and that counts as success below, so without
            // this check the rules would run after each visit.
            if (e->text().trimmed().toStdString() == CSolvaneOrbDialog::ValueText(b.id, b.object)) return;
        }
        result = CommitBoundEditor(b.id, b.dataType, b.object, b.widget);
    }
    if (result >= 0) Changed(b.id);
    // Done after a refusal too, which puts the stored value back into the control.
    Refresh();
}

// Gives the property its default again and, as after an edit, tells the program and refreshes.
// False means that the id is not valid or the database refused.
bool CSolvaneDlg::RestoreDefault(long id, int object) {
    int status = 0;
    if (id <= 0 || ZIV_DefaultProperty(id, &status, 0, object) < 0) return false;
    Changed(id);
    Refresh();
    return true;
}

// The program hears of the change before the input rules run, so they see whatever its handler has
// set. The caller refreshes afterwards to show the results.
void CSolvaneDlg::Changed(long id) {
    if (Calls().dataModified) Calls().dataModified(2, id);
    if (!m_args.inputList.empty() && Calls().evalRuleList) Calls().evalRuleList(m_args.inputList);
}

// Brings the object list and all the controls in line with the database. Conditions and refresh
// calls apply to unbound controls too, so they come before the test that skips those.
void CSolvaneDlg::Refresh() {
    FillObjectList();
    // Setting a value may raise signals that lead to Commit; the flag turns those calls away.
    m_filling = true;
    for (Bound& b : m_bound) {
        const BDWXControl& c = b.control;
        if (!c.showIf.empty() && Calls().condition) b.widget->setVisible(Calls().condition(c.showIf));
        if (!c.enableIf.empty() && Calls().condition) b.widget->setEnabled(Calls().condition(c.enableIf));
        if (b.refresh) b.refresh(b.widget);
        if (b.id <= 0 || b.object < 0) continue;
        const std::string value = CSolvaneOrbDialog::ValueText(b.id, b.object);
        if (auto* check = qobject_cast<QCheckBox*>(b.widget)) {
            check->setChecked(!value.empty() && std::atoi(value.c_str()) != 0);
        } else if (auto* radio = qobject_cast<QRadioButton*>(b.widget)) {
            // A stored "2" turns on the button whose value is 2.
            radio->setChecked(!value.empty() && std::atoi(value.c_str()) == c.value);
        } else if (qobject_cast<QLineEdit*>(b.widget) || qobject_cast<QComboBox*>(b.widget)) {
            FillBoundEditor(b.id, b.dataType, b.object, b.widget);
            auto* e = qobject_cast<QLineEdit*>(b.widget);
            if (e && c.decimals >= 0 && !value.empty() && b.dataType == orlimo::kReal)
                e->setText(QString::number(std::atof(value.c_str()), 'f', c.decimals));
        }
        // BDWX_GetTextColor numbers the statuses from 20, hence the offset: status 7 asks for 27.
        // It gives 0 outside its range, and 0 leaves the widget's palette as it is.
        const BDWX_COLOR colour = BDWX_GetTextColor(20 + ZIV_GetBDDataStatus(b.id, 0, b.object));
        if (colour != 0) {
            QPalette p = b.widget->palette();
            // Red is in the lowest byte, then green, then blue: 0x0000FF is pure red.
            p.setColor(QPalette::Text, QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
            b.widget->setPalette(p);
        }
    }
    m_filling = false;
}

void CSolvaneDlg::Finish() {
    // The closing rules run while the dialog is still open, before accept ends it.
    if (!m_args.postList.empty() && Calls().evalRuleList) Calls().evalRuleList(m_args.postList);
    accept();
}

// The base constructor has built the frame by now but shown no screen, as the arguments say
// multiScreen. The starting position is the stored index, or 0 without an index property.
CSolvaneWizardDlg::CSolvaneWizardDlg(QWidget* parent, const BDWXDialogArgs& args) : CSolvaneDlg(parent, args) {
    int position = 0;
    if (args.indexProperty > 0) ZIV_SetDataInteger(args.indexProperty, &position, 0, -1, -1);
    ShowPosition(position);
}

// Reads the screen numbers from consecutive ids, at most 100, and stops at the first that is unset
// or not positive: 4, 7, 0, 9 gives the two screens 4 and 7.
std::vector<int> CSolvaneWizardDlg::ScreenArray() const {
    std::vector<int> screens;
    for (int i = 0; i < 100 && m_args.screenArrayProperty > 0; ++i) {
        int v = 0;
        if (!ZIV_SetDataInteger(m_args.screenArrayProperty + i, &v, 0, -1, -1) || v <= 0) break;
        screens.push_back(v);
    }
    return screens;
}

// Reads the array afresh on each call, so a change made by the rules while a screen was open
// counts for the next step.
void CSolvaneWizardDlg::ShowPosition(int position) {
    const std::vector<int> screens = ScreenArray();
    if (screens.empty()) {
        // No screen array: the one screen the screen property names.
        int screen = 0;
        if (m_args.screenArrayProperty <= 0 && m_args.screenProperty > 0 &&
            !ZIV_SetDataInteger(m_args.screenProperty, &screen, 0, -1, -1))
            screen = 0;
        ShowScreen(std::max(screen, 0));
        UpdateButtons(true, true);
        return;
    }
    // Held within the array: with 3 screens position 5 becomes 2, and -1 becomes 0. A stored index
    // beyond an array that has become shorter is caught here too.
    m_position = std::max(0, std::min(position, static_cast<int>(screens.size()) - 1));
    const int screen = screens[static_cast<size_t>(m_position)];
    // The index and screen number are stored before ShowScreen, so that the conditions and values
    // it evaluates already belong to the new screen.
    if (m_args.indexProperty > 0)
        ZIV_SetBDData(m_args.indexProperty, orlimo::kInteger, &m_position, 0, -1, ORLIMO_STATUS_USER_DEFINED);
    if (m_args.screenProperty > 0)
        ZIV_SetBDData(m_args.screenProperty, orlimo::kInteger, &screen, 0, -1, ORLIMO_STATUS_USER_DEFINED);
    ShowScreen(screen);
    UpdateButtons(m_position == 0, m_position + 1 >= static_cast<int>(screens.size()));
}

// Needs no bounds check of its own, as ShowPosition limits the position.
void CSolvaneWizardDlg::Page(int step) { ShowPosition(m_position + step); }

// Checks the array again, because the rules may have added screens since the button was enabled.
// If one now follows the current position nothing happens; with an empty array the dialog
// finishes.
void CSolvaneWizardDlg::Finish() {
    const std::vector<int> screens = ScreenArray();
    if (m_position + 1 < static_cast<int>(screens.size())) return;
    CSolvaneDlg::Finish();
}
