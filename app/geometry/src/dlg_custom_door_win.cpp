// The custom door and window dialog and its create dialog (see the header).
#include "geometry/dlg_custom_door_win.h"

#include "geometry/ctrl_floor_plan.h"
#include "geometry/view_door_win.h"

#include "bricolar/wizard_dictionary.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/main_frame.h"
#include "util/combo_helpers.h"
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "wizards/wizard_driving.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cmath>
#include <cstdio>

namespace view2d {

namespace {

// Loads the wizard dictionary before handing out the shell's property ids, so the helpers and
// dialogs that go through here need no loading step of their own.
const auto& Shell() {
    bricolar::EnsureWizardDictionary(nullptr);
    return bricolar::Wiz().ShellWiz;
}

// An id of 0 or less, or a failed read, gives `def`. For the type counts that means 0, and so an
// empty type list.
int ReadInt(long id, int def = 0) {
    int v = def;
    if (id <= 0 || !ZIV_SetDataInteger(id, &v, def, -1, -1)) return def;
    return v;
}

// Element e of a property; 0 (nothing) when the property is unknown.
long Element(long base, int e) { return base > 0 ? base + e : 0; }

std::string ReadText(long id) {
    std::string s;
    if (id > 0) ZIV_SetDataString(id, s, 1, 0, -1, -1);
    return s;
}

QString Two(float v) {
    std::string s;
    Extora_FloatToString(&s, v, 2, 1);
    return QString::fromStdString(s);
}

// %g gives up to six significant digits without trailing zeros: 24 prints as "24", and the lower
// limit 0.0001f as "0.0001".
QString RangeNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return QString::fromLatin1(buf);
}

const char* Ui(int group, int index) {
    const char* t = util::GetUIString(group, index);
    return t ? t : "";
}

// Field ids of the dialog: X, Y, Height, Width, Frame Width.
constexpr int kFieldIds[5] = {1189, 1190, 1191, 1192, 1202};

}  // namespace

// Accepts a finite number within low and high, both included, and writes `value` only then. On an
// empty text, a non-number or a number out of range it shows the range, puts the focus back with
// the text selected and returns false. With the range 0 to 24, "24" passes and "24.5" does not.
bool CheckFloatField(QLineEdit* field, float low, float high, float* value) {
    const std::string text = field->text().trimmed().toStdString();
    double v = 0;
    const bool number = !text.empty() && Extora_StringToFloatChecked(text.c_str(), &v) && std::isfinite(v);
    if (number && v >= low && v <= high) {
        *value = static_cast<float>(v);
        return true;
    }
    const QString message = QStringLiteral("Please enter a number between %1 and %2.").arg(RangeNumber(low), RangeNumber(high));
    platform::MessageBox(message.toStdString(), "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    field->setFocus();
    field->selectAll();
    return false;
}

// --- the dialog --------------------------------------------------------------------------

CDlgCustomDoorWin::CDlgCustomDoorWin(shell::CZq2Doc*, const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CDlgCustomDoorWin"));
    setWindowTitle(title);
    setSizeGripEnabled(true);
    const QFont* font = util::GetSharedFont(1);
    // The footprint control, ground level first, with its facets.
    m_plan = new CZqCtrlFloorPlan(this);
    FloorPlanDefinition def;
    def.label = QStringLiteral("the shape of the building footprint");
    def.dataId = Shell().Footprint;
    m_plan->CreateFromDefinition(this, def, util::GetSystemColor(util::SystemColor::ButtonFace), 1);
    m_plan->BuildFacets();
    // The elevation view.
    m_view = new CViewDoorWinPlacement(this);
    // The view needs its dialog before its initial update runs.
    m_view->SetDialog(this);
    m_view->OnInitialUpdate();
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("1"));
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    m_options = new QLabel(QStringLiteral("Elevation View Options:"), this);
    const char* fits[3] = {"Fit Window", "Fit Height", "Fit Width"};
    // The modes do not follow the button order: the second button, Fit Height, is mode 2 and the
    // third, Fit Width, is mode 1.
    const int fitModes[3] = {0, 2, 1};
    // One group of their own: a parent's automatic exclusivity would take in
    // the footprint control's level buttons too.
    auto* fitGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_fit[i] = new QRadioButton(QString::fromLatin1(fits[i]), this);
        fitGroup->addButton(m_fit[i]);
        m_fit[i]->setObjectName(QString::number(1194 + i));
        const int mode = fitModes[i];
        connect(m_fit[i], &QRadioButton::clicked, this, [this, mode] { OnFit(mode); });
    }
    m_fit[0]->setChecked(true);
    m_title = new QLabel(QStringLiteral("Selected Window/Door"), this);
    const char* labels[5] = {"X:", "Y:", "Height:", "Width:", "Frame Width:"};
    const char* units[5] = {"ft", "ft", "ft", "ft", "in"};
    for (int i = 0; i < 5; ++i) {
        m_rowLabels.push_back(new QLabel(QString::fromLatin1(labels[i]), this));
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QString::number(kFieldIds[i]));
        m_fields[i]->setAlignment(Qt::AlignRight);
        // The filter lets the dialog see FocusOut of each field, which is when a typed value is
        // saved.
        m_fields[i]->installEventFilter(this);
        m_rowLabels.push_back(new QLabel(QString::fromLatin1(units[i]), this));
    }
    m_typeLabel = new QLabel(QStringLiteral("Construction:"), this);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("1193"));
    connect(m_type, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // Choices are ignored while the list is being filled, and when the dialog and the view
        // disagree about the selected opening.
        if (m_loading || !m_selected || m_view->m_selected != m_selected || index < 0) return;
        // The item data is the type index; the row number may differ from it, since FillTypeCombo
        // can skip types.
        const int data = m_type->itemData(index).toInt();
        const int current = m_selected->opaque ? m_selected->doorTypeIndex : m_selected->glassTypeIndex;
        if (data == current) return;
        // SaveFields also stores the type now chosen in the list, so no separate assignment is
        // needed.
        if (!SaveFields()) return;
        m_view->viewport()->update();
        MarkCustomised();
    });
    m_opaque = new QCheckBox(QStringLiteral("Is Opaque"), this);
    m_opaque->setObjectName(QStringLiteral("1204"));
    m_opaque->setLayoutDirection(Qt::RightToLeft);
    connect(m_opaque, &QCheckBox::clicked, this, &CDlgCustomDoorWin::OnOpaqueClicked);
    m_create = new QPushButton(QStringLiteral("Create New Window/Door"), this);
    m_create->setObjectName(QStringLiteral("1183"));
    connect(m_create, &QPushButton::clicked, this, &CDlgCustomDoorWin::OnCreate);
    m_delete = new QPushButton(QStringLiteral("Delete Selected Window/Door"), this);
    m_delete->setObjectName(QStringLiteral("1180"));
    connect(m_delete, &QPushButton::clicked, this, &CDlgCustomDoorWin::OnDelete);
    // Done after the controls are made, because findChildren reaches only those that already
    // exist.
    if (font)
        for (QWidget* w : findChildren<QWidget*>()) w->setFont(*font);
    EnableFields(false);
    // The desktop less 20 across and 40 down, at least 680 x 500 units.
    const QRect desk = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                     : QRect(0, 0, 1024, 768);
    setMinimumSize(util::X(680), util::Y(500));
    // The outer max keeps the maximum size from falling below the minimum on a small desktop. For
    // a desktop 1920 wide the limit is 1905 and the starting width 1900, provided that 680 units
    // are less than that.
    setMaximumSize(std::max(util::X(680), desk.width() - 15), std::max(util::Y(500), desk.height() - 15));
    resize(std::max(util::X(680), desk.width() - 20), std::max(util::Y(500), desk.height() - 40));
    // Comes after the default size so that a stored placement can replace it.
    RestorePlacement();
    Layout();
}

// The view is a child widget, which Qt deletes in the base destructor, after this body. By then
// the dialog part is gone, so the link has to be cut here.
CDlgCustomDoorWin::~CDlgCustomDoorWin() {
    // The view asks the dialog nothing once it goes.
    if (m_view) m_view->SetDialog(nullptr);
}

QLineEdit* CDlgCustomDoorWin::Field(int id) const {
    for (int i = 0; i < 5; ++i)
        if (kFieldIds[i] == id) return m_fields[i];
    return nullptr;
}

// Places the controls by hand in layout units; the constructor and resizeEvent both call it. The
// elevation view takes the space that is left, and the max with 10 keeps its size positive in a
// very small window.
void CDlgCustomDoorWin::Layout() {
    using util::X;
    using util::Y;
    const int w = width(), h = height();
    m_plan->setGeometry(X(5), Y(5), X(310), Y(308));
    m_view->setGeometry(X(5), Y(323), std::max(10, w - X(10)), std::max(10, h - Y(323) - Y(36)));
    m_done->setGeometry(w - X(95), h - Y(33), X(71), Y(23));
    m_options->setGeometry(X(340), Y(323) - Y(40), X(160), Y(16));
    // (626 - 350) / 3 is 92, so the three buttons start at 350, 447 and 544.
    const int fw = (626 - 350) / 3;
    for (int i = 0; i < 3; ++i) m_fit[i]->setGeometry(X(350 + i * (fw + 5)), Y(323) - Y(22), X(fw), Y(18));
    m_title->setGeometry(X(330), Y(22), X(135), Y(16));
    // X and Y, Width and Height side by side; Frame Width below.
    const int rowY[5] = {45, 45, 70, 70, 95};
    const int colX[5] = {340, 480, 480, 340, 340};
    for (int i = 0; i < 5; ++i) {
        const int labelW = i == 4 ? 75 : 45;
        // m_rowLabels holds a caption and a unit for each row in turn, so row i uses entries 2i
        // and 2i + 1; Frame Width, row 4, uses 8 and 9.
        m_rowLabels[static_cast<size_t>(2 * i)]->setGeometry(X(colX[i]), Y(rowY[i] + 2), X(labelW), Y(16));
        m_fields[i]->setGeometry(X(colX[i] + labelW), Y(rowY[i]), X(60), Y(20));
        m_rowLabels[static_cast<size_t>(2 * i + 1)]->setGeometry(X(colX[i] + labelW + 64), Y(rowY[i] + 2), X(15), Y(16));
    }
    m_typeLabel->setGeometry(X(340), Y(122), X(70), Y(16));
    m_type->setGeometry(X(415), Y(120), X(210), Y(20));
    m_opaque->setGeometry(X(340), Y(147), X(90), Y(18));
    m_create->setGeometry(X(340), Y(175), X(150), Y(23));
    m_delete->setGeometry(X(495), Y(175), X(150), Y(23));
}

void CDlgCustomDoorWin::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Layout();
}

void CDlgCustomDoorWin::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    // The height follows the shared font so that the line stays level with the title: a font
    // height of 13 puts it 7 pixels below Y(22).
    const int y = util::GetSharedFontHeight(1) * 7 / 13 + util::Y(22);
    util::DrawEtchedLine(p, util::X(470), y, util::X(645), y);
}

// The total number of door types includes the glass ones. With 1 glass type out of 3 there are
// both kinds; with 0 or 3 out of 3 there is one kind and nothing to choose.
bool CDlgCustomDoorWin::HasBothDoorKinds() {
    const int glass = ReadInt(Shell().NumGlassDTypes), doors = ReadInt(Shell().NumDoorTypes);
    return glass > 0 && glass < doors;
}

// Fills the list with window types, glass door types or opaque door types. The item data is the
// zero-based type index, while the numbers shown for glass types start at 1. Read the data and not
// the row: if the second of three opaque types is skipped, the rows 0 and 1 carry 0 and 2.
void CDlgCustomDoorWin::FillTypeCombo(QComboBox* list, bool door, bool glass) {
    list->clear();
    const auto& S = Shell();
    // The type lists are elements 1-3 of the shell's arrays: type i at i + 1.
    if (!door) {
        const int n = ReadInt(S.NumWindows);
        for (int i = 0; i < n; ++i)
            list->addItem(QStringLiteral("%1 - %2").arg(i + 1).arg(QString::fromStdString(ReadText(Element(ZIV_GetDatabaseID("ShellWiz:GP_ButtonLabel"), i + 1)))), i);
    } else if (glass) {
        const int n = ReadInt(S.NumGlassDTypes);
        for (int i = 0; i < n; ++i)
            list->addItem(QStringLiteral("%1 - %2").arg(i + 1).arg(QString::fromStdString(ReadText(Element(ZIV_GetDatabaseID("ShellWiz:DGP_ButtonLabel"), i + 1)))), i);
    } else {
        const int n = ReadInt(S.NumDoorTypes);
        for (int i = 0; i < n; ++i) {
            const std::string text = ReadText(Element(S.OpaqueDoorType, i + 1));
            // Entries with "another" in their text are left out, but the index still counts them.
            if (text.find("another") != std::string::npos) continue;
            list->addItem(QString::fromStdString(text), i);
        }
    }
    if (list->count() > 0) util::AdjustComboDropWidth(list, 0);
}

// m_loading is set meanwhile, so that the combo handler and the focus filter do not take the
// clearing for user input.
void CDlgCustomDoorWin::ClearFields() {
    m_loading = true;
    for (QLineEdit* f : m_fields) f->clear();
    m_type->clear();
    m_opaque->setChecked(false);
    m_loading = false;
}

// Passing true does not enable anything unless an opening is selected, so callers may pass it
// without checking.
void CDlgCustomDoorWin::EnableFields(bool on) {
    const bool sel = on && m_selected;
    for (int i = 0; i < 4; ++i) m_fields[i]->setEnabled(sel);
    m_type->setEnabled(sel);
    // An opaque door has no editable frame width.
    m_fields[4]->setEnabled(sel && !(m_selected->door && m_selected->opaque));
    // Windows cannot be made opaque, and for doors the box matters only when both kinds exist.
    m_opaque->setEnabled(sel && m_selected->door && HasBothDoorKinds());
}

// Copies the selected opening into the controls, or clears them when there is none.
void CDlgCustomDoorWin::LoadFields() {
    if (!m_selected) {
        ClearFields();
        return;
    }
    m_loading = true;
    const stExteriorDoorWindow& o = *m_selected;
    const float values[5] = {o.position, o.sill, o.height, o.width, o.frameWidth};
    for (int i = 0; i < 5; ++i) {
        m_fields[i]->setText(Two(values[i]));
        m_fields[i]->setModified(false);
    }
    m_opaque->setChecked(o.opaque != 0);
    // The list must be filled for the opening's kind before the type is looked up, because glass
    // and opaque indices count in different lists.
    FillTypeCombo(m_type, o.door != 0, !o.opaque);
    const int wanted = o.opaque ? o.doorTypeIndex : o.glassTypeIndex;
    // findData gives -1 for a type that is not in the list. Nothing is then selected, and
    // SaveFields leaves the stored type alone.
    m_type->setCurrentIndex(m_type->findData(wanted));
    m_typeLabel->setText(o.door && o.opaque ? QStringLiteral("Construction:") : QStringLiteral("Glass Type:"));
    m_loading = false;
}

// Checks the five fields and writes them to the selected opening. Returns true when there is
// nothing to save, so callers can use false as "stop, a value was refused".
bool CDlgCustomDoorWin::SaveFields() {
    if (!m_selected || !m_view->m_facet) return true;
    stExteriorDoorWindow& o = *m_selected;
    const stExteriorFacet& f = *m_view->m_facet;
    // A facet without a positive stored length is measured from the plan.
    const float L = f.length > 0 ? f.length : f.PlanLength();
    const float c = m_view->WallHeight();
    // Each value within the wall: the width and height first, then the
    // place they leave, then the frame.
    float x, y, height, width, frame;
    // Nothing is written until the five checks have passed, so a refusal leaves the opening
    // unchanged. The first failure ends the chain, which gives one message box. Example: on a wall
    // of 20 by 9, width 3 and height 7 leave X from 0 to 17 and Y from 0 to 2.
    if (!CheckFloatField(m_fields[3], 0.0001f, L, &width) || !CheckFloatField(m_fields[2], 0.0001f, c, &height) ||
        !CheckFloatField(m_fields[0], 0, std::max(0.0f, L - width), &x) ||
        !CheckFloatField(m_fields[1], 0, std::max(0.0f, c - height), &y) ||
        !CheckFloatField(m_fields[4], 0, 24, &frame))
        return false;
    o.position = x;
    o.sill = y;
    o.height = height;
    o.width = width;
    o.frameWidth = frame;
    if (o.door) o.opaque = m_opaque->isChecked() ? 1 : 0;
    const int index = m_type->currentIndex();
    if (index >= 0) {
        const int data = m_type->itemData(index).toInt();
        // One of the two type indices is in use and the other is -1; the opaque flag tells which.
        if (o.opaque) {
            o.doorTypeIndex = data;
            o.glassTypeIndex = -1;
        } else {
            o.glassTypeIndex = data;
            o.doorTypeIndex = -1;
        }
    }
    // Clears the edited marks so that the next loss of focus does not save the same values again.
    for (QLineEdit* e : m_fields) e->setModified(false);
    return true;
}

// SaveFields does not set this flag, so the handlers that change, add or remove an opening call
// this themselves.
void CDlgCustomDoorWin::MarkCustomised() {
    if (m_view->m_facet) m_view->m_facet->customised = 1;
}

// Moves the selection to another opening, or to none for null. The old one is saved first, because
// SaveFields writes through m_selected. Passing the current opening again skips the save and
// reloads the fields from it.
int CDlgCustomDoorWin::SelectOpening(stExteriorDoorWindow* opening) {
    if (opening != m_selected) SaveFields();
    m_selected = opening;
    LoadFields();
    EnableFields(true);
    return 1;
}

// Follows the facet chosen in the footprint control and selects its first opening. Returns 1 when
// the facet has changed, and 0 when there is no facet or it is the one already shown.
int CDlgCustomDoorWin::OnFacetChanged() {
    const int i = m_plan->CurrentFacetIndex();
    int v = m_plan->CurrentLevel();
    if (i < 0) return 0;
    stExteriorFacet* f = m_plan->Facet(v, i);
    // An upper facet of its own height is the ground level's facet.
    if (!f || (v > 0 && f->ownHeight)) {
        v = 0;
        f = m_plan->Facet(0, i);
    }
    if (!f || f == m_view->m_facet) return 0;
    m_view->m_facet = f;
    // Set directly and not through SelectOpening: m_view->m_facet is already the new wall, so
    // saving there would check the old opening against the wrong size.
    m_selected = f->openings.empty() ? nullptr : f->openings.front().get();
    if (m_selected) LoadFields();
    else ClearFields();
    EnableFields(m_selected != nullptr);
    // The view keeps its own pointer and index of the selection, and several handlers do nothing
    // when its pointer differs from the dialog's.
    m_view->m_selected = m_selected;
    m_view->m_selectedIndex = m_selected ? 0 : -1;
    m_view->viewport()->update();
    return 1;
}

// Switches a selected door between glass and opaque. The old type index has no meaning in the
// other list, so the first type of the new list is taken, or -1 if that list is empty.
void CDlgCustomDoorWin::OnOpaqueClicked() {
    if (!m_selected || m_view->m_selected != m_selected || !m_selected->door) return;
    m_selected->opaque = m_selected->opaque ? 0 : 1;
    m_loading = true;
    FillTypeCombo(m_type, true, !m_selected->opaque);
    m_type->setCurrentIndex(m_type->count() > 0 ? 0 : -1);
    m_loading = false;
    const int data = m_type->count() > 0 ? m_type->itemData(0).toInt() : -1;
    if (m_selected->opaque) {
        m_selected->doorTypeIndex = data;
        m_selected->glassTypeIndex = -1;
    } else {
        m_selected->glassTypeIndex = data;
        m_selected->doorTypeIndex = -1;
    }
    m_selected->SetKindColors();
    // Must precede SaveFields, which sets the door's opaque flag from this box.
    m_opaque->setChecked(m_selected->opaque != 0);
    if (!SaveFields()) return;
    m_typeLabel->setText(m_selected->opaque ? QStringLiteral("Construction:") : QStringLiteral("Glass Type:"));
    EnableFields(true);
    m_view->viewport()->update();
    MarkCustomised();
}

void CDlgCustomDoorWin::OnFit(int mode) {
    m_view->m_fitMode = mode;
    m_view->viewport()->update();
}

// Saves pending edits, asks for the new opening in its own dialog and appends it to the facet.
// Cancelling there leaves the facet's list as it was.
void CDlgCustomDoorWin::OnCreate() {
    stExteriorFacet* f = m_view->m_facet;
    if (!f) return;
    if (!SaveFields()) return;
    const float L = f->length > 0 ? f->length : f->PlanLength();
    // Doors are offered only while the ground level is current.
    CDlgCreateCustomDoorWindow d(m_view->m_floorToFloor, L, m_plan->CurrentLevel() == 0, this);
    if (d.exec() != QDialog::Accepted) return;
    auto o = std::make_unique<stExteriorDoorWindow>();
    o->position = d.m_x;
    o->sill = d.m_y;
    o->height = d.m_height;
    o->width = d.m_width;
    o->frameWidth = d.m_frameWidth;
    // The flag counts only for doors; a window is stored as not opaque.
    o->opaque = d.m_opaque && d.m_isDoor;
    o->door = d.m_isDoor;
    if (o->opaque) {
        o->doorTypeIndex = d.m_typeData;
        o->glassTypeIndex = -1;
    } else {
        o->glassTypeIndex = d.m_typeData;
        o->doorTypeIndex = -1;
    }
    o->SetKindColors();
    // The raw pointer is taken before the move, since `o` is empty afterwards. The facet owns the
    // opening from then on.
    stExteriorDoorWindow* made = o.get();
    f->openings.push_back(std::move(o));
    m_selected = made;
    m_view->m_selected = made;
    m_view->m_selectedIndex = static_cast<int>(f->openings.size()) - 1;
    LoadFields();
    EnableFields(true);
    m_view->m_skipHover = 1;
    MarkCustomised();
    m_view->viewport()->update();
}

// Asks first, then finds the opening by its address and erases it, which also destroys it. The
// pointers of dialog and view must therefore be set anew before anything uses them.
void CDlgCustomDoorWin::OnDelete() {
    stExteriorFacet* f = m_view->m_facet;
    if (!f || !m_selected) return;
    if (platform::MessageBox(Ui(51, 6), "", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) return;
    int index = -1;
    for (size_t i = 0; i < f->openings.size(); ++i)
        if (f->openings[i].get() == m_selected) index = static_cast<int>(i);
    if (index < 0) return;
    f->openings.erase(f->openings.begin() + index);
    MarkCustomised();
    const int count = static_cast<int>(f->openings.size());
    // Picks the next selection. Of four openings, deleting index 1 leaves three and selects the
    // new index 1, the former third. Deleting index 3 selects index 2, and deleting index 2
    // selects index 1. After the only opening goes, the index 0 is not below the count 0 and
    // nothing is selected.
    if (index >= count - 1) index = std::max(0, index - 1);
    m_selected = index < count ? f->openings[static_cast<size_t>(index)].get() : nullptr;
    m_view->m_selected = m_selected;
    m_view->m_selectedIndex = m_selected ? index : -1;
    LoadFields();
    EnableFields(true);
    m_view->viewport()->update();
}

// Done closes the dialog only if the openings of the shown facet do not overlap, the fields are
// accepted and the facets can be written to the wizard data. Otherwise the dialog stays open for a
// correction.
void CDlgCustomDoorWin::accept() {
    if (m_view->m_facet && m_view->m_facet->OpeningsOverlap()) {
        platform::MessageBox(Ui(51, 5), "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    if (!SaveFields()) return;
    std::string failed;
    if (!m_plan->WriteCustomFacets(&failed)) {
        platform::MessageBox("The openings of " + failed + " could not be written to the wizard data.", "",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    QDialog::accept();
}

void CDlgCustomDoorWin::done(int result) {
    // The placement is kept however the dialog closes.
    SavePlacement();
    QDialog::done(result);
}

// The message is answered with 1 whether or not the facet changed, so the sender learns only that
// it was received.
bool CDlgCustomDoorWin::event(QEvent* e) {
    if (e->type() == util::WM_ZQ_DATAMODIFIED) {
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
            OnFacetChanged();
            m->setAnswer(1);
            return true;
        }
    }
    return QDialog::event(e);
}

// Saves an edited field when it loses the focus. Unedited fields are passed over, so tabbing
// through them does not mark the facet as customised. The event still goes on to the base class.
bool CDlgCustomDoorWin::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut && !m_loading) {
        for (QLineEdit* f : m_fields)
            if (watched == f && f->isModified() && m_selected && m_view->m_selected == m_selected) {
                // A refused value keeps the focus in its field.
                if (SaveFields()) {
                    m_view->viewport()->update();
                    MarkCustomised();
                }
                break;
            }
    }
    return QDialog::eventFilter(watched, e);
}

void CDlgCustomDoorWin::SavePlacement() {
    util::WindowPlacementRecord p;
    // For a maximised window the rectangle before maximising is stored, so it can be restored to
    // its usual size.
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    // Right and bottom are exclusive: left 100 with width 700 gives 800. QRect::right() would give
    // 799 and shrink the window by one pixel each time.
    p.normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    p.showCommand = isMaximized() ? 3 : 1;
    p.flags = 0;
    // The window title is the settings section, so a window with another title keeps its own
    // placement.
    util::WriteINIString(windowTitle().toStdString(), kPlacementKey, util::FormatWindowPlacement(p).c_str(), -1);
}

// Without a readable record the size set by the constructor stays. The stored rectangle is fitted
// to the present desktop, which may have changed since it was saved.
void CDlgCustomDoorWin::RestorePlacement() {
    const auto saved = util::ParseWindowPlacement(
        util::ReadINIString(windowTitle().toStdString(), kPlacementKey, "", false, -1));
    if (!saved) return;
    const util::PlacementRect r = util::FitPlacementToDesktop(saved->normal, util::GetDesktopClientRect());
    setGeometry(r.left, r.top, r.width(), r.height());
}

// --- the create dialog -------------------------------------------------------------------------

CDlgCreateCustomDoorWindow::CDlgCreateCustomDoorWindow(float maxHeight, float maxWidth, bool doorsAllowed,
                                                       QWidget* parent)
    : QDialog(parent), m_maxHeight(maxHeight), m_maxWidth(maxWidth), m_doorsAllowed(doorsAllowed) {
    setObjectName(QStringLiteral("CDlgCreateCustomDoorWindow"));
    setWindowTitle(QStringLiteral("Create Custom Door/Window"));
    using util::X;
    using util::Y;
    auto label = [this](const char* text, int x, int y, int w) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(X(x), Y(y), X(w), Y(14));
    };
    label("Create:", 8, 10, 50);
    m_create = new QComboBox(this);
    m_create->setObjectName(QStringLiteral("1203"));
    m_create->setGeometry(X(60), Y(8), X(80), Y(20));
    // Width comes before Height here, unlike in the main dialog's fields. accept relies on this
    // order: m_edits[2] is the width and m_edits[3] the height.
    const char* names[5] = {"X:", "Y:", "Width:", "Height:", "Frame Width:"};
    const int ids[5] = {1197, 1198, 1199, 1200, 1201};
    for (int i = 0; i < 5; ++i) {
        label(names[i], 8, 38 + 24 * i, 60);
        // A width or height left at 0.00 is below the minimum of 0.0001, so the user has to enter
        // both.
        m_edits[i] = new QLineEdit(QStringLiteral("0.00"), this);
        m_edits[i]->setObjectName(QString::number(ids[i]));
        m_edits[i]->setAlignment(Qt::AlignRight);
        m_edits[i]->setGeometry(X(70), Y(36 + 24 * i), X(60), Y(20));
        label(i == 4 ? "in" : "ft", 134, 38 + 24 * i, 15);
    }
    label("Construction/Glass Type:", 8, 162, 110);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("1156"));
    m_type->setGeometry(X(8), Y(178), X(200), Y(20));
    m_opaqueCheck = new QCheckBox(QStringLiteral("Opaque Surface:"), this);
    m_opaqueCheck->setObjectName(QStringLiteral("1030"));
    m_opaqueCheck->setLayoutDirection(Qt::RightToLeft);
    m_opaqueCheck->setGeometry(X(8), Y(206), X(100), Y(18));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(X(60), Y(234), X(70), Y(23));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(X(138), Y(234), X(70), Y(23));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(X(220), Y(266));
    // What may be created.
    const auto& S = Shell();
    const int windows = ReadInt(S.NumWindows), doors = ReadInt(S.NumDoorTypes), glass = ReadInt(S.NumGlassDTypes);
    // The item data tells the kinds apart, 0 for a window and 1 for a door. The row does not,
    // because Door is the first row when there are no window types.
    if (windows > 0) m_create->addItem(QStringLiteral("Window"), 0);
    if (m_doorsAllowed && doors != 0) m_create->addItem(QStringLiteral("Door"), 1);
    if (m_create->count() > 0) m_create->setCurrentIndex(0);
    m_isDoor = windows < 1 ? 1 : 0;
    if (m_isDoor) {
        // A door starts as opaque when at least one type is not glass: with 1 glass type of 3 it
        // is opaque, with 3 of 3 it is glass.
        m_opaque = glass < doors ? 1 : 0;
        m_opaqueCheck->setChecked(m_opaque != 0);
    }
    m_opaqueCheck->setEnabled(m_isDoor && glass > 0 && glass < doors);
    // The last argument asks for glass types, hence the negated opaque flag.
    CDlgCustomDoorWin::FillTypeCombo(m_type, m_isDoor != 0, !m_opaque);
    connect(m_create, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnCreateChoice(); });
    connect(m_opaqueCheck, &QCheckBox::clicked, this, [this] { OnOpaqueClicked(); });
    if (const QFont* f = util::GetSharedFont(1))
        for (QWidget* w : findChildren<QWidget*>()) w->setFont(*f);
}

QLineEdit* CDlgCreateCustomDoorWindow::Field(int id) const {
    for (QLineEdit* e : m_edits)
        if (e && e->objectName().toInt() == id) return e;
    return nullptr;
}

// Starts afresh for the chosen kind: the opaque flag gets its default again and the type list is
// refilled, so an earlier type choice is dropped.
void CDlgCreateCustomDoorWindow::OnCreateChoice() {
    const bool door = m_create->currentData().toInt() == 1;
    const auto& S = Shell();
    const int doors = ReadInt(S.NumDoorTypes), glass = ReadInt(S.NumGlassDTypes);
    if (door) {
        m_opaque = glass < doors ? 1 : 0;
        m_opaqueCheck->setChecked(m_opaque != 0);
        m_opaqueCheck->setEnabled(glass > 0 && glass < doors);
    } else {
        m_opaque = 0;
        m_opaqueCheck->setChecked(false);
        m_opaqueCheck->setEnabled(false);
    }
    CDlgCustomDoorWin::FillTypeCombo(m_type, door, !m_opaque);
}

void CDlgCreateCustomDoorWindow::OnOpaqueClicked() {
    // This uses the flag before it is flipped: a door that was opaque is about to become glass and
    // needs the glass list. If the flip came first, the argument would have to be negated.
    CDlgCustomDoorWin::FillTypeCombo(m_type, true, m_opaque != 0);
    m_opaque = m_opaque ? 0 : 1;
    m_opaqueCheck->setChecked(m_opaque != 0);
}

// Collects the entries into the members that OnCreate reads after exec. A refused entry keeps the
// dialog open, and members already set are overwritten at the next OK.
void CDlgCreateCustomDoorWindow::accept() {
    m_typeSelection = m_type->currentIndex();
    if (m_typeSelection < 0) {
        platform::MessageBox("Please specify a construction/glass type for the new door/window.", "",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    m_typeData = m_type->itemData(m_typeSelection).toInt();
    m_isDoor = m_create->currentData().toInt() == 1 ? 1 : 0;
    // Frame Width, Height, Width, X, Y in turn, each against its range.
    if (!CheckFloatField(m_edits[4], 0, 24, &m_frameWidth) ||
        !CheckFloatField(m_edits[3], 0.0001f, m_maxHeight, &m_height) ||
        !CheckFloatField(m_edits[2], 0.0001f, m_maxWidth, &m_width) ||
        !CheckFloatField(m_edits[0], 0, std::max(0.0f, m_maxWidth - m_width), &m_x) ||
        !CheckFloatField(m_edits[1], 0, std::max(0.0f, m_maxHeight - m_height), &m_y))
        return;
    m_opaque = m_opaqueCheck->isChecked() ? 1 : 0;
    QDialog::accept();
}

// --- the command ------------------------------------------------------------------------------

void RegisterCustomDoorWindowCommand(shell::CMainFrame& frame) {
    // The handler keeps this pointer, so the frame has to outlive the registration.
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(32978, [f] {
        shell::CZq2Doc* doc = f->GetActiveDocument();
        // The command needs a loaded dictionary and at least one shell object; otherwise it says
        // so and ends.
        if (!bricolar::EnsureWizardDictionary(nullptr) || ZIV_GetNumObjects(bricolar::Wiz().ShellWiz.type) < 1) {
            platform::MessageBox("The project has no wizard building whose doors and windows could be placed.", "",
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return;
        }
        int result = 0;
        {
            // The inner block destroys the dialog before the conversion starts, so only its result
            // is carried on.
            CDlgCustomDoorWin dialog(doc, QStringLiteral("Custom Window/Door Placement View Test"), f);
            // When the frame has a runModal service, it runs the dialog in place of exec and
            // supplies the result.
            if (f->m_services.runModal) result = f->m_services.runModal(dialog);
            else result = dialog.exec();
        }
        if (result != QDialog::Accepted) return;
        int status = 0;
        ZIV_DefaultProperty(ZIV_GetDatabaseID("Project:DetailedModelEdits"), &status);
        const std::string path = doc ? doc->PathName() : std::string();
        // Without a document, or with one that has no path yet, there is no place for the input
        // file, and the command ends here.
        if (path.size() < 3) return;
        // The last three characters are replaced, so "house.abc" gives "house.inp". This relies on
        // an extension of three letters.
        const std::string input = path.substr(0, path.size() - 3) + "inp";
        // The wizard's rule lists first, as before every conversion of the
        // wizard data (the values the user left to the rules); then one box
        // for a conversion that fails, its messages under the reason.
        std::string messages;
        // The conversion is not started when the rule lists fail; `messages` is then empty and the
        // box shows the reason alone. A result of 1 means success.
        if (!wizards::EvalPostWizardRulelists(false) ||
            wizards::GenerateVetraInputFromWizardData(input, &messages, true, 0) != 1) {
            std::string text = Ui(10, 22);
            if (!messages.empty()) text += "\n\n" + messages;
            platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
    });
}

}  // namespace view2d
