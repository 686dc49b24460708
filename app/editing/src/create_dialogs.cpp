/*
 * Lets the user set up a new component, add a parameter, or name a batch of records about to be
 * created. The component dialog places its controls in rows, shows or hides them by creation mode,
 * and on OK leaves the choices in its members without creating the component itself. The parameter
 * dialog does create its parameter on OK. The batch dialog lets a spreadsheet edit the caller's
 * records and on OK checks the names in them. Labels are painted, not widgets, so the rows used
 * for placing and for painting have to agree.
 */
#include "editing/create_dialogs.h"

#include "editing/component_rules.h"
#include "editing/library_dialogs.h"
#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/relations.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/parent_combo.h"
#include "shell/type_strings.h"
#include "spread/ctrl_spread.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"
#include "vaultry/vaultry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>

namespace editing {

namespace {

// Row layout: a painted label column, then the control.
constexpr int kLabelX = 10, kControlX = 150, kControlW = 240, kRowH = 28, kTop = 12;

// Rows are 28 units apart and a control is 22 high: row 2 starts at 12 + 2 * 28 = 68 before
// util::Y scales it. PaintLabel uses the same top and height, which keeps a label level with its
// control.
QRect RowRect(int row, int width = kControlW) {
    return QRect(util::X(kControlX), util::Y(kTop + row * kRowH), util::X(width), util::Y(22));
}

void CentreOnScreen(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        w->move(a.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

QPushButton* MakeButton(QWidget* parent, int id, const std::string& text, const QRect& r) {
    auto* b = new QPushButton(QString::fromStdString(text), parent);
    b->setObjectName(QString::number(id));
    b->setProperty("zqControlId", id);
    b->setGeometry(r);
    return b;
}

// The given row has to be the last one, because the dialog is sized to end just below it. For row
// 3 the buttons run from 12 + 84 + 6 = 102 to 126, and the dialog is 12 + 4 * 28 + 16 = 140 units
// high.
void AddOkCancel(screens::CZqDialog* d, int row, int okText) {
    QPushButton* ok = MakeButton(d, 1, UI_Text(14, okText), QRect(util::X(kControlX), util::Y(kTop + row * kRowH + 6),
                                                                   util::X(80), util::Y(24)));
    QPushButton* cancel = MakeButton(d, 2, UI_Text(14, 2), QRect(util::X(kControlX + 100), util::Y(kTop + row * kRowH + 6),
                                                                  util::X(80), util::Y(24)));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, d, [d] { d->OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, d, [d] { d->OnCancel(); });
    d->resize(util::X(kControlX + kControlW + 20), util::Y(kTop + (row + 1) * kRowH + 16));
}

void PaintLabel(QPainter& p, int row, const std::string& text) {
    p.drawText(QRect(util::X(kLabelX), util::Y(kTop + row * kRowH), util::X(kControlX - kLabelX - 6), util::Y(22)),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
}

// The command's type keyword; for a command of one keyword set, its
// symbolic TYPE keyword (a design day's heating or cooling is chosen when it
// is made).
int TypeKeywordOf(int command) {
    const int typed = VetraExpGetTypeCommandKeywordIdx(command);
    if (typed > 0) return typed;
    const int keyword = KLOOMGetVetraKeywordIndex("TYPE", command, 1);
    return keyword > 0 && util::IsSymbolDataType(VetraExpGetKeywordType(keyword), true) ? keyword : 0;
}

}  // namespace

// ---------------------------------------------------------------------------

CDlgCreateComponent::CDlgCreateComponent(int command, int initialMode, QWidget* parent, int parentReference)
    : CZqDialog(false, kCreateComponentDialogID, 0, parent), m_command(command), m_mode(initialMode),
      m_parent(parentReference) {
    setObjectName("CDlgCreateComponent");
    const char* type = shell::GetComponentTypeString(command);
    setWindowTitle(QString::fromStdString(UI_Text(19, 0) + (type ? type : "")));
    int row = 0;
    // Name.
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("31606");
    m_nameEdit->setGeometry(RowRect(row++));
    std::string name;
    // Passes the existing count plus one, so with three components in the model the call gets 4.
    // The result is kept in m_defaultName because OnLibrary puts it back when a library choice is
    // withdrawn.
    shell::MakeUniqueComponentName(name, command, VetraExpGetCommandNumOccurences(command) + 1);
    m_nameEdit->setText(QString::fromStdString(name));
    m_defaultName = name;
    // Parent.
    int parents[10] = {0};
    const int nParents = KLOOM_LoadParentComponentTypes(command, parents, 10);
    for (int i = 0; i < nParents; ++i)
        if (parents[i] > 0) m_parentCommands.push_back(parents[i]);
    m_hasParentTypes = !m_parentCommands.empty();
    m_parentList = new QComboBox(this);
    m_parentList->setObjectName("31607");
    m_parentList->hide();
    // A parent is asked for only when the caller gave none and the command has parent types. If no
    // component of those types exists there is nothing to offer, and warning 0 is noted; a
    // negative value would mean no warning.
    if (m_parent <= 0 && m_hasParentTypes) {
        bool any = false;
        for (int c : m_parentCommands) any = any || VetraExpGetCommandNumOccurences(c) > 0;
        if (any) {
            shell::FillParentComponentCombo(m_parentList, command);
            m_parentList->setGeometry(RowRect(row++));
            m_parentList->show();
        } else {
            m_pendingWarning = 0;
        }
    }
    // The mode list's row, kept for paintEvent: 1 without a parent list, 2 with one.
    m_row = row;
    // Mode.
    const int existing = VetraExpGetCommandNumOccurences(command);
    m_modeList = new QComboBox(this);
    m_modeList->setObjectName("31611");
    for (int i = 18; i <= 20; ++i) m_modeList->addItem(QString::fromStdString(UI_Text(19, i)));
    m_modeList->setCurrentIndex(std::max(0, std::min(2, m_mode)));
    m_modeList->setGeometry(RowRect(row++));
    m_modeList->setVisible(existing > 0);
    // Type.
    m_typeKeyword = TypeKeywordOf(command);
    m_typeList = new QComboBox(this);
    m_typeList->setObjectName("31609");
    m_typeList->setGeometry(RowRect(row));
    if (m_typeKeyword > 0) {
        screens::CZqCtrlComboBox::FillSymbolCombo(m_typeList, Extora_ComKeyArrToDBID(command, m_typeKeyword, 0), false,
                                                  0, 0, VetraExpGetKeywordSymbolType(m_typeKeyword), false);
        m_typeList->setCurrentIndex(-1);
    }
    // Like component (shares the type's row: the two are never shown together).
    m_likeList = new QComboBox(this);
    m_likeList->setObjectName("31610");
    m_likeList->setGeometry(RowRect(row++));
    const int first = VetraExpGetFirstCommandReference(command);
    const int active = GetActiveVetraReference(command);
    // References of one command run on from the first, so first = 12 with three components gives
    // 12, 13 and 14. Each item carries its reference as data, because its list position is a
    // different number.
    for (int i = 0; i < existing && first > 0; ++i) {
        const char* n = Extora_GetComponentName(command, first + i);
        m_likeList->addItem(QString::fromLatin1(n ? n : ""), first + i);
        if (first + i == active) m_likeList->setCurrentIndex(i);
    }
    // The first item added becomes current by itself, so m_like is that component if the active
    // one is not in the list; an empty list gives 0.
    m_like = m_likeList->currentData().toInt();
    m_childrenBox = new QCheckBox(this);
    m_childrenBox->setObjectName("31612");
    m_childrenBox->setGeometry(RowRect(row++, kControlW + 40));
    m_childrenBox->setChecked(true);
    m_assignmentsBox = new QCheckBox(this);
    m_assignmentsBox->setObjectName("31616");
    m_assignmentsBox->setGeometry(RowRect(row++, kControlW + 40));
    m_assignmentsBox->setChecked(true);
    m_libraryButton = MakeButton(this, 31608, UI_Text(19, 7), RowRect(row++, 100));
    m_libraryButton->setEnabled(Vaultry_GetNumLibCategories(command) > 0);
    connect(m_libraryButton, &QPushButton::clicked, this, [this] { OnLibrary(); });
    // The activated signal reports user choices only, so the setCurrentIndex calls in SetMode and
    // SetLikeComponent do not lead back into them.
    connect(m_modeList, QOverload<int>::of(&QComboBox::activated), this, [this](int m) { SetMode(m); });
    connect(m_likeList, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { SetLikeComponent(i); });
    AddOkCancel(this, row, 1);
    CentreOnScreen(this);
    // Needs m_like, and has to run before ShowModeControls, which hides a check box whose count is
    // zero.
    LoadCounts();
    ShowModeControls();
    // A negative result carries the limit: -50 becomes m_maximum = 50 for the message. One warning
    // is kept, so this replaces a missing-parent warning set above.
    const int can = VetraExpCanCreateAnother(command);
    if (can < 0) {
        m_pendingWarning = 1;
        m_maximum = -can;
    }
}

// Zero is a valid part; a negative value in one of the four means that no library entry is in use.
bool CDlgCreateComponent::UsesLibraryEntry() const {
    return m_library[0] >= 0 && m_library[1] >= 0 && m_library[2] >= 0 && m_library[3] >= 0;
}

// The counts are cleared first, so without a source component they stay zero and both check boxes
// stay hidden. Both flags are 1 to learn what exists; OnOK asks again with the boxes' settings.
void CDlgCreateComponent::LoadCounts() {
    m_childrenCount = m_assignmentsCount = 0;
    if (m_like > 0) VetraLoadChildAndOrAssignmentRecreationInfo(m_command, m_like, 1, 1, &m_childrenCount, &m_assignmentsCount);
}

// An accepted choice replaces the current one, while cancelling or accepting without a choice
// withdraws it. The earlier state is noted because the default name returns only if an entry was
// in use; otherwise a name the user has typed is kept.
void CDlgCreateComponent::OnLibrary() {
    const bool before = UsesLibraryEntry();
    CDlgLibrary library(m_command, this, m_parent);
    shell::CMainFrame* f = shell::GetMainFrame();
    const int answer = f ? f->RunServiceDialog(library) : library.exec();
    const LibraryChoice& c = library.Result();
    if (answer == QDialog::Accepted && c.Chosen()) {
        m_library[0] = c.category;
        m_library[1] = c.library;
        m_library[2] = c.index;
        m_library[3] = c.identifier;
        m_libraryNumber = c.library;
        m_libraryIdentifier = c.identifier;
        m_libraryIndex = c.index;
        m_libraryCategory = c.category;
        m_libraryEntry = c.name;
        m_nameEdit->setText(QString::fromStdString(c.name));
        for (QWidget* w : {static_cast<QWidget*>(m_modeList), static_cast<QWidget*>(m_typeList),
                           static_cast<QWidget*>(m_likeList), static_cast<QWidget*>(m_childrenBox),
                           static_cast<QWidget*>(m_assignmentsBox)})
            w->hide();
        update();
        return;
    }
    for (int& i : m_library) i = -1;
    m_libraryNumber = m_libraryIdentifier = m_libraryIndex = m_libraryCategory = -1;
    m_libraryEntry.clear();
    if (before) {
        m_nameEdit->setText(QString::fromStdString(m_defaultName));
        m_modeList->show();
        ShowModeControls();
    }
}

// Mode 0 offers the type list, modes 1 and 2 the source list in the same place. A box appears only
// when there is something to carry over: with two children and no assignments, the first shows and
// the second does not. The repaint at the end is needed because the labels depend on which
// controls are visible.
void CDlgCreateComponent::ShowModeControls() {
    const bool like = m_mode == 1 || m_mode == 2;
    const bool link = m_mode == 1;
    m_typeList->setVisible(!like && m_typeKeyword > 0);
    m_typeList->setEnabled(!like && m_typeKeyword > 0);
    m_likeList->setVisible(like);
    m_childrenBox->setText(QString::fromStdString(UI_Text(19, link ? 21 : 22)));
    m_assignmentsBox->setText(QString::fromStdString(UI_Text(19, link ? 23 : 24)));
    m_childrenBox->setVisible(like && m_childrenCount > 0);
    m_assignmentsBox->setVisible(like && m_assignmentsCount > 0);
    update();
}

void CDlgCreateComponent::SetMode(int mode) {
    m_mode = mode;
    m_modeList->setCurrentIndex(mode);
    ShowModeControls();
}

void CDlgCreateComponent::SetLikeComponent(int index) {
    m_likeList->setCurrentIndex(index);
    m_like = m_likeList->itemData(index).toInt();
    LoadCounts();
    ShowModeControls();
}

// A window can be shown more than once, so m_warned keeps the message from repeating. The zero
// timer puts the message off until control is back in the event loop, so the dialog is not closed
// inside its own show event. With this as its context, the call is dropped if the dialog is
// destroyed first.
void CDlgCreateComponent::showEvent(QShowEvent* e) {
    CZqDialog::showEvent(e);
    if (m_pendingWarning < 0 || m_warned) return;
    m_warned = true;
    // The warning shows once, then the dialog cancels itself.
    QTimer::singleShot(0, this, [this] {
        std::string text;
        if (m_pendingWarning == 0) {
            text = ParentWarningText(m_parentCommands);
        } else if (m_pendingWarning == 1) {
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, UI_Text(19, 33).c_str(), m_maximum);
            text = buffer + UI_Text(19, 34);
        } else {
            text = UI_Text(19, 35);
        }
        platform::MessageBox(text, UI_Text(19, 31), platform::MB_OK | platform::MB_ICONWARNING);
        QDialog::reject();
    });
}

void CDlgCreateComponent::paintEvent(QPaintEvent* e) {
    CZqDialog::paintEvent(e);
    QPainter p(this);
    int row = 0;
    PaintLabel(p, row++, UI_Text(19, 1));
    if (m_parentList->isVisible()) PaintLabel(p, row++, UI_Text(19, 2));
    if (m_modeList->isVisible()) PaintLabel(p, m_row, UI_Text(19, 6));
    // The type or source label goes one row below the mode row even when the mode list is hidden,
    // because the constructor still gives that list a row. Without a parent list that is row 2,
    // with one it is row 3.
    row = m_row + 1;
    if (m_likeList->isVisible()) PaintLabel(p, row, UI_Text(19, m_mode == 1 ? 4 : 5));
    else if (m_typeList->isVisible()) {
        char name[64] = {0};
        KLOOMGetKeywordName(m_typeKeyword, name, 0);
        PaintLabel(p, row, std::string(name) + UI_Text(19, 3));
    }
}

// The two numbers fill placeholders in the text. Surplus printf arguments are ignored, so texts
// without placeholders can be used with the defaults.
bool CDlgCreateComponent::Fail(int text, QWidget* focus, int a, int b) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, UI_Text(19, text).c_str(), a, b);
    platform::MessageBox(buffer, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
    if (focus) focus->setFocus();
    return false;
}

// Checks the name, the parent, the type and then the model's own rules. Wrong input leaves the
// dialog open with the focus on the control concerned, while a refusal by
// Extora_OKToCreateComponent closes it. A duplicate name is not refused here; the finding is kept
// in m_nameCheck.
void CDlgCreateComponent::OnOK() {
    m_name = m_nameEdit->text().toStdString();
    const NameCheck check = CheckComponentName(m_name, VetraExpGetSymbolTypeOfCommand(m_command));
    if (check.text != 0) {
        Fail(check.text, m_nameEdit, kMaxComponentName, check.excess);
        return;
    }
    m_nameCheck = VetraExpIsDuplicateUName(m_name.c_str(), VetraExpGetSymbolTypeOfCommand(m_command));
    // isHidden tells whether the list itself was hidden, whereas isVisible would also be false
    // while the dialog is off screen. With a hidden list, the parent given by the caller stays as
    // it is.
    if (!m_parentList->isHidden()) {
        m_parent = m_parentList->currentIndex() >= 0 ? m_parentList->currentData().toInt() : 0;
        if (m_parent <= 0) {
            Fail(28, m_parentList);
            return;
        }
    }
    const bool library = UsesLibraryEntry();
    // A library entry takes precedence over the mode. Mode 1 or 2 without a source component
    // counts as neither, so a type must then be chosen as in mode 0.
    const bool like = !library && (m_mode == 1 || m_mode == 2) && m_like > 0;
    if (library) {
        m_like = 0;
        m_mode = 0;
    } else if (!like) {
        m_like = 0;
    }
    if (m_typeKeyword > 0 && like) {
        m_typeValue = SymbolIndexOf(m_command, m_typeKeyword, 0, m_like);
    } else if (m_typeKeyword > 0 && !library) {
        m_typeValue = m_typeList->currentIndex() >= 0 ? m_typeList->currentData().toInt() : 0;
        // Lists of predefined symbols carry the symbols' values.
        const int symbolType = VetraExpGetKeywordSymbolType(m_typeKeyword);
        // For symbol types from 100 up, the item data is a value that has to be turned into an
        // index. A conversion that yields zero or less is refused below, just like an empty
        // selection.
        if (m_typeValue > 0 && symbolType >= 100) m_typeValue = VetraExpSymbolValueAndTypeToIndex(m_typeValue, symbolType);
        if (m_typeValue <= 0) {
            Fail(29, m_typeList);
            return;
        }
    }
    if (!library) {
        // Zero allows the creation. A positive result is a command whose type name goes into the
        // message, a negative one leads to the message about the parent type. Either way the
        // dialog closes instead of asking again.
        const int ok = Extora_OKToCreateComponent(m_command, m_typeValue);
        if (ok != 0) {
            std::string text;
            if (ok > 0) {
                const char* missing = shell::GetComponentTypeString(ok);
                const char* self = shell::GetComponentTypeString(m_command);
                text = UI_Text(19, 36) + (missing ? missing : "") + UI_Text(19, 37) + (self ? self : "") + ".";
            } else {
                const char* parent = shell::GetParentTypeString(m_command);
                text = UI_Text(19, 38) + (parent ? parent : "") + UI_Text(19, 39);
            }
            platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
            QDialog::reject();
            return;
        }
        if (like) {
            const bool children = !m_childrenBox->isHidden() && m_childrenBox->isChecked();
            const bool assignments = !m_assignmentsBox->isHidden() && m_assignmentsBox->isChecked();
            int c = 0, a = 0;
            // Counts again for what is shown and ticked. With children ticked and assignments not,
            // m_childrenCount becomes c and m_assignmentsCount 0.
            VetraLoadChildAndOrAssignmentRecreationInfo(m_command, m_like, children ? 1 : 0, assignments ? 1 : 0, &c, &a);
            m_childrenCount = children ? c : 0;
            m_assignmentsCount = assignments ? a : 0;
        } else {
            m_childrenCount = m_assignmentsCount = 0;
        }
    }
    QDialog::accept();
}

void CDlgCreateComponent::OnCancel() { QDialog::reject(); }

// ---------------------------------------------------------------------------

CDlgCreateParameter::CDlgCreateParameter(QWidget* parent) : CZqDialog(false, kCreateParameterDialogID, 0, parent) {
    setObjectName("CDlgCreateParameter");
    setWindowTitle("Create Parameter");
    m_name = new QLineEdit(this);
    m_name->setObjectName("31620");
    m_name->setGeometry(RowRect(0));
    m_type = new QComboBox(this);
    m_type->setObjectName("31621");
    // The order matters: OnOK treats position 0 as the numeric kind, and CheckParameterInput is
    // given the position itself.
    m_type->addItems({"Numeric Value", "Existing Symbol", "New Symbol"});
    m_type->setCurrentIndex(-1);
    m_type->setGeometry(RowRect(1));
    m_value = new QLineEdit(this);
    m_value->setObjectName("31622");
    m_value->setGeometry(RowRect(2));
    AddOkCancel(this, 3, 1);
    CentreOnScreen(this);
}

void CDlgCreateParameter::paintEvent(QPaintEvent* e) {
    CZqDialog::paintEvent(e);
    QPainter p(this);
    PaintLabel(p, 0, "Parameter Name:");
    PaintLabel(p, 1, "Parameter Type:");
    PaintLabel(p, 2, "Parameter Value:");
}

void CDlgCreateParameter::OnOK() {
    const std::string name = m_name->text().toStdString();
    const std::string value = m_value->text().trimmed().toStdString();
    const std::string message = CheckParameterInput(name, m_type->currentIndex(), value);
    if (!message.empty()) {
        platform::MessageBox(message, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
        // The check returns only a message, so the control at fault is worked out again: first an
        // empty, overlong or already used name, then a missing type, and what remains is put down
        // to the value. The name rules here have to keep step with those of CheckParameterInput.
        QWidget* focus = name.empty() || static_cast<int>(name.size()) > kMaxComponentName ||
                                 VetraExpParameterNameToIndex(name.c_str()) > 0
                             ? static_cast<QWidget*>(m_name)
                             : m_type->currentIndex() < 0 ? static_cast<QWidget*>(m_type) : m_value;
        focus->setFocus();
        return;
    }
    m_created = CindrelCreateParameter(name.c_str(), m_type->currentIndex() == 0 ? 1 : 0, value.c_str());
    QDialog::accept();
}

// ---------------------------------------------------------------------------

CDlgMultCreateName::CDlgMultCreateName(int names, std::vector<shell::NewComponentRecord>& records, QWidget* parent)
    : CZqDialog(false, kMultCreateNameDialogID, 0, parent), m_records(records) {
    setObjectName("CDlgMultCreateName");
    setWindowTitle(QString::fromStdString(UI_Text(21, 0)));
    // Records with a representative of zero or above get no row. Values of -1, 0 and -1 give
    // m_rows = {0, 2}, so a row number has to go through m_rows to reach its record.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].values[kRepresentative] < 0) m_rows.push_back(static_cast<int>(i));
    // The names spreadsheet over the records: type, source and new name of
    // each record to create, only the new name editable; a typed name is
    // checked and stored in its record by the spreadsheet itself.
    const int shown = std::max<int>(1, std::min<int>(names > 0 ? names : static_cast<int>(m_rows.size()), 12));
    // The spreadsheet is given a pointer into the vector's storage, so records must not be added
    // or removed while the dialog is open.
    spread::CZqCtrlSpread::SetMultipleNameRecords(static_cast<int>(m_rows.size()), static_cast<int>(records.size()),
                                                 records.data());
    const int rowHeight = 18;
    const int spreadWidth = 30 + 140 + 170 + 170 + 20;
    const int spreadHeight = 20 + rowHeight * shown + 2;
    m_spread = new spread::CZqCtrlSpread(this);
    m_spread->setObjectName(QString::number(spread::kMultipleNameControlId));
    m_spread->Create(QRect(kLabelX, kTop + kRowH, spreadWidth, spreadHeight), this, spread::kMultipleNameControlId, 0, 0,
                     0, rowHeight, 0, 0, false, true);
    // Rounds the height up to whole dialog rows. Twelve names give 20 + 216 + 2 = 238, which takes
    // (238 + 27) / 28 = 9 rows, so with the heading row the buttons go in row 10.
    const int buttonsRow = 1 + (spreadHeight + kRowH - 1) / kRowH;
    AddOkCancel(this, buttonsRow, 1);
    // AddOkCancel sizes the width for one label and one control, so the dialog is widened where
    // the spreadsheet reaches further.
    resize(std::max(this->width(), m_spread->geometry().right() + util::X(kLabelX)), this->height());
    CentreOnScreen(this);
}

void CDlgMultCreateName::paintEvent(QPaintEvent* e) {
    CZqDialog::paintEvent(e);
    QPainter p(this);
    p.drawText(QRect(util::X(kLabelX), util::Y(kTop), util::X(kControlX + kControlW), util::Y(22)),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(UI_Text(21, 3)));
}

// The first bad name stops the check. Names must differ across the rows whatever their commands:
// with A, B and A the third row fails and cell (3, 3) becomes active, as spreadsheet rows count
// from 1. If a name fails both tests, the duplicate message is shown.
void CDlgMultCreateName::OnOK() {
    std::vector<std::string> names;
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const std::string name = m_records[m_rows[r]].name;
        const int command = m_records[m_rows[r]].values[kCommand];
        const NameCheck check = CheckComponentName(name, VetraExpGetSymbolTypeOfCommand(command));
        const bool twice = std::find(names.begin(), names.end(), name) != names.end();
        if (check.text != 0 || twice) {
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, UI_Text(twice ? 15 : 19, twice ? 24 : check.text).c_str(),
                          kMaxComponentName, check.excess);
            platform::MessageBox(buffer, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
            m_spread->SetActiveCell(3, r + 1);
            return;
        }
        names.push_back(name);
    }
    QDialog::accept();
}

}  // namespace editing
