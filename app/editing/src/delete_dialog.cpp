/*
 * Shows what depends on a component, asks what should become of it, and then deletes the
 * component. ReadDeleteState gathers the children, linked components and referring values into one
 * state, from which Refresh fills the controls and paintEvent draws the text. OnOK joins that
 * state with the user's choices into a plan, and RunDeleteSteps carries it out through
 * ModelDeleteModel, with the m_ask callbacks for single questions. Callbacks that move the model's
 * active reference set it back to the chosen component afterwards.
 */
#include "editing/delete_dialog.h"

#include "editing/component_services.h"
#include "editing/rename_link_dialog.h"
#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "extora/geometry.h"
#include "extora/relations.h"
#include "platform/msgbox.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"

#include <QComboBox>
#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>

#include <algorithm>
#include <cstdint>

namespace editing {

namespace {

// Room for the records of referring values: each takes nine ints, so the buffers below hold 900.
constexpr int kMaxAssignments = 100;
constexpr int kDeleteDialogID = 31940;

int CommandOf(int reference) {
    cindrel::Model* m = cindrel::CurrentModel();
    return m ? m->CommandOfReference(reference) : 0;
}

// The references of a linkage list.
std::vector<int> ReferencesOf(const CVetraSymTypeArray& a) {
    std::vector<int> out;
    for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i].m_value);
    return out;
}

std::string Name(int command, int reference) {
    const char* n = Extora_GetComponentName(command, reference);
    return n ? n : "";
}

// A small dialog of the rename-and-link dialog's name that carries its
// task in properties, run through the frame (scripts answer it): a new
// value for a referring value (mode 3, stored by whoever answers it).
// A new value for a value that names the component being deleted (the
// rename-and-link dialog's mode 3 over the referring component's value).
void RunAskDialog(int command, int component, const ReferringValue& value, QWidget* parent) {
    // The command and component given are those being deleted and supply only the name shown. The
    // dialog itself is set on the referring component, whose command is looked up from its
    // reference.
    const char* name = Extora_GetComponentName(command, component);
    CDlgRenameLink d(VetraExpGetCommandFromReference(value.component), value.keyword, value.element, value.component,
                     name ? name : "", parent);
    shell::CMainFrame* f = shell::GetMainFrame();
    f ? f->RunServiceDialog(d) : d.exec();
}

}  // namespace

// ---------------------------------------------------------------------------

int ModelDeleteModel::Linkage(int component) { return Extora_GetSetLinkage(m_command, -1, component); }

// The same call serves both directions: Linkage passes -1 as the target to read, and a target
// passed here is set. A zero result counts as failure.
bool ModelDeleteModel::SetLinkage(int component, int target) {
    return Extora_GetSetLinkage(m_command, target, component) != 0;
}

// The word is taken as it lies in the model, even for a number, so no conversion can alter it on
// the way back. The status is kept with it because RestoreValue puts back both.
StoredValue ModelDeleteModel::Value(int component, int keyword, int element) {
    StoredValue v;
    cindrel::Model* m = cindrel::CurrentModel();
    if (!m) return v;
    std::int32_t word = 0;
    v.status = m->Retrieve(component, keyword, element, &word);
    v.symbol = true;  // the raw word, written back as it was
    v.reference = word;
    return v;
}

// A symbol goes in as a 32-bit integer and a number as a float, both by pointer. The tenth
// argument is 0 for the one and 1 for the other, so the pointer type and that flag have to be
// changed together.
bool ModelDeleteModel::StoreValue(int component, int keyword, int element, const StoredValue& value) {
    const int command = CommandOf(component);
    if (value.symbol) {
        const std::int32_t symbol = value.reference;
        return VetraSetData(command, keyword, &symbol, component, 0, 1, element, 5, 0, 0, 0, 0, 1, 1, 1) != 0;
    }
    const float number = static_cast<float>(value.number);
    return VetraSetData(command, keyword, &number, component, 0, 1, element, 5, 0, 1, 0, 0, 1, 1, 1) != 0;
}

// Expects a value read by Value, whose raw word sits in reference. It is written straight to the
// model with its former status, whereas StoreValue goes through VetraSetData. A status of 0 or a
// failed store returns the item to its default.
void ModelDeleteModel::RestoreValue(int component, int keyword, int element, const StoredValue& value) {
    cindrel::Model* m = cindrel::CurrentModel();
    if (!m) return;
    const std::int32_t word = value.reference;
    if (value.status == 0 || !m->Store(component, keyword, element, &word, value.status))
        m->ResetToDefault(component, keyword, element);
}

int ModelDeleteModel::LinkedCount() {
    int count = 0, current = 0;
    Extora_GetNumLinkages(m_command, m_component, &count, &current, nullptr, 0);
    return count;
}

// Two answers come back: the count as the return value, and the call's own result code through
// result, which must not be null. The records are dropped here.
int ModelDeleteModel::AssignmentCount(int* result) {
    int count = 0, required = 0, notRequired = 0, a = 0, b = 0;
    std::vector<int> records(9 * kMaxAssignments);
    *result = Extora_GetNumKeywordAssignments(m_command, m_component, &count, &required, &notRequired, &a, &b,
                                              records.data(), kMaxAssignments);
    return count;
}

// A result of zero or above counts as success.
bool ModelDeleteModel::Delete() {
    WaitScope wait;
    return Extora_DeleteComponent(m_command, m_component) >= 0;
}

DeleteState ReadDeleteState(int command, int component) {
    DeleteState s;
    s.counts.componentChosen = component > 0;
    if (component <= 0) return s;
    s.counts.children = VetraGetNumChildrenAndOrAssignments(command, component, 0, 1, 0, 0, 1);
    CVetraSymTypeArray linked, candidates;
    int count = 0;
    Extora_GetNumLinkages(command, component, &count, &s.ownLinkage, &linked, 0);
    // Saved now, because the call for the candidates reuses count.
    s.counts.linked = count;
    s.linked = ReferencesOf(linked);
    // What the linked components may be linked to instead: the first one's
    // candidates, without the component deleted.
    int own = 0;
    if (!s.linked.empty()) Extora_GetNumLinkages(command, s.linked.front(), &count, &own, &candidates, 1);
    s.candidates = ReferencesOf(candidates);
    s.candidates.erase(std::remove(s.candidates.begin(), s.candidates.end(), component), s.candidates.end());
    std::vector<int> records(9 * kMaxAssignments);
    int assignments = 0, incompatibleRequired = 0;
    s.counts.assignmentResult =
        Extora_GetNumKeywordAssignments(command, component, &assignments, &s.required, &s.notRequired,
                                        &incompatibleRequired, &s.incompatibleNotRequired, records.data(),
                                        kMaxAssignments);
    s.counts.assignments = assignments;
    s.counts.incompatibleRequired = incompatibleRequired;
    // The loop stops at 100 records even if the count is higher, which keeps it inside the buffer.
    // Record i starts at 9 * i, so the third begins at index 18, and five of its nine ints are
    // carried over.
    for (int i = 0; i < std::min(assignments, kMaxAssignments); ++i) {
        const int* r = &records[9 * i];
        s.values.push_back({r[5], r[3], r[4], r[0] != 0, r[1] != 0});
    }
    // The values may name any other component of the command instead.
    cindrel::Model* m = cindrel::CurrentModel();
    const int first = VetraExpGetFirstCommandReference(command);
    const int n = VetraExpGetCommandNumOccurences(command);
    // References run on from the first: with first = 10, three components and 11 being deleted,
    // the list is 10 and 12. Without a model it stays empty.
    for (int i = 0; m && first > 0 && i < n; ++i)
        if (first + i != component) s.replacements.push_back(first + i);
    return s;
}

// ---------------------------------------------------------------------------

namespace {

// Layout in dialog units.
constexpr int kW = 520, kLeft = 10, kLine = 16;
// Tops of the three blocks and of the button row; the choices in a block must end by the next top.
// The link choices start at 122 + 64 + 12 = 198 and the fourth ends at 276, before 286. The
// assignment choices start at 286 + 112 + 6 = 404 and end at 462, where the buttons begin.
constexpr int kChildrenTop = 40, kLinkedTop = 122, kAssignTop = 286, kButtonsTop = 462;

QRect Units(int x, int y, int w, int h) { return QRect(util::X(x), util::Y(y), util::X(w), util::Y(h)); }

}  // namespace

CDlgDeleteComponent::CDlgDeleteComponent(int command, int component, QWidget* parent)
    : CZqDialog(false, kDeleteDialogID, 0, parent), m_command(command), m_component(component) {
    setObjectName("CDlgDeleteComponent");
    setWindowTitle(QString::fromStdString(UI_Text(25, 3)));
    m_components = new QComboBox(this);
    m_components->setObjectName("31941");
    m_components->setGeometry(Units(120, 10, 240, 22));
    const int first = VetraExpGetFirstCommandReference(command);
    const int n = VetraExpGetCommandNumOccurences(command);
    for (int i = 0; first > 0 && i < n; ++i) {
        m_components->addItem(QString::fromStdString(Name(command, first + i)), first + i);
        if (first + i == component) m_components->setCurrentIndex(i);
    }
    // Connected after the list is filled, since adding the first item changes the index and would
    // run Refresh on controls that do not exist yet. A later choice is also made the active
    // component before the state is read again.
    connect(m_components, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        m_component = i >= 0 ? m_components->itemData(i).toInt() : 0;
        if (m_component > 0) SetActiveVetraReference(m_component, 0);
        Refresh();
    });
    for (int i = 0; i < 4; ++i) {
        m_linkModes[i] = new QRadioButton(this);
        m_linkModes[i]->setObjectName(QString::number(31950 + i));
        m_linkModes[i]->setGeometry(Units(kLeft + 10, kLinkedTop + 4 * kLine + 12 + i * 20, 250, 18));
    }
    m_linkModes[0]->setChecked(true);
    m_linkTargets = new QComboBox(this);
    m_linkTargets->setObjectName("31954");
    m_linkTargets->setGeometry(Units(280, kLinkedTop + 4 * kLine + 12 + 3 * 20, 220, 22));
    for (int i = 0; i < 3; ++i) {
        m_assignModes[i] = new QRadioButton(this);
        m_assignModes[i]->setObjectName(QString::number(31960 + i));
        m_assignModes[i]->setGeometry(Units(kLeft + 10, kAssignTop + 7 * kLine + 6 + i * 20, 250, 18));
    }
    m_assignModes[0]->setChecked(true);
    m_replacements = new QComboBox(this);
    m_replacements->setObjectName("31963");
    m_replacements->setGeometry(Units(280, kAssignTop + 7 * kLine + 6 + 2 * 20, 220, 22));
    auto* ok = new QPushButton(QString::fromStdString(UI_Text(14, 1)), this);
    ok->setObjectName("1");
    ok->setDefault(true);
    ok->setGeometry(Units(kW - 180, kButtonsTop, 80, 24));
    auto* cancel = new QPushButton(QString::fromStdString(UI_Text(14, 2)), this);
    cancel->setObjectName("2");
    cancel->setGeometry(Units(kW - 90, kButtonsTop, 80, 24));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_linkTargets, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { update(); });
    connect(m_replacements, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { update(); });
    resize(util::X(kW), util::Y(kButtonsTop + 36));

    const int deleted = command;
    // The dialog is given the command but not c, so c is made active first. The active reference
    // goes back to m_component whether or not the user accepts, and a cancelled dialog gives -1
    // for no linkage chosen.
    m_ask.link = [this, deleted](int c) {
        SetActiveVetraReference(c, 0);
        CDlgRenameLink d(kRelink, deleted, this);
        shell::CMainFrame* f = shell::GetMainFrame();
        const bool ok = (f ? f->RunServiceDialog(d) : d.exec()) == QDialog::Accepted;
        SetActiveVetraReference(m_component, 0);
        return ok ? d.ChosenLinkage() : -1;
    };
    m_ask.value = [this, deleted](const ReferringValue& value) {
        RunAskDialog(deleted, m_component, value, this);
    };
    // Without a frame, or when the reference has no command, it returns before the active
    // reference is moved.
    m_ask.promptRequired = [this](int c) {
        shell::CMainFrame* f = shell::GetMainFrame();
        const int command = CommandOf(c);
        if (!f || command <= 0) return;
        SetActiveVetraReference(c, 0);
        f->PromptRequiredInputs(command, ComponentTypeOf(command, c), this, true, c, true, false);
        SetActiveVetraReference(m_component, 0);
    };
    // Comes last because it sets texts, states and items on the controls made above.
    Refresh();
}

// Signals are blocked during the rebuild, so clear and addItem do not ask for a repaint at each
// change. The first item added becomes current by itself, so the index is put back to -1 and the
// user has to make a choice.
void CDlgDeleteComponent::FillLists() {
    cindrel::Model* m = cindrel::CurrentModel();
    m_linkTargets->blockSignals(true);
    m_linkTargets->clear();
    for (int c : m_state.candidates) m_linkTargets->addItem(QString::fromStdString(Name(m_command, c)), c);
    m_linkTargets->setCurrentIndex(-1);
    m_linkTargets->blockSignals(false);
    m_replacements->blockSignals(true);
    m_replacements->clear();
    // These items carry symbols where the link targets carry references, because OnOK passes them
    // on as replacementSymbol.
    for (int c : m_state.replacements)
        m_replacements->addItem(QString::fromStdString(Name(m_command, c)), m ? m->SymbolOfReference(c) : 0);
    m_replacements->setCurrentIndex(-1);
    m_replacements->blockSignals(false);
}

// Runs at the start, after a new choice of component and after a failed deletion, so that state
// and controls match. The texts differ for one and several: one linked component gives 51, 52, 53
// and 55, three give 51, 52, 54 and 56.
void CDlgDeleteComponent::Refresh() {
    m_state = ReadDeleteState(m_command, m_component);
    FillLists();
    const bool one = m_state.counts.linked == 1;
    const int linkTexts[4] = {51, 52, one ? 53 : 54, one ? 55 : 56};
    for (int i = 0; i < 4; ++i) {
        m_linkModes[i]->setText(QString::fromStdString(UI_Text(25, linkTexts[i])));
        m_linkModes[i]->setEnabled(m_state.counts.linked > 0);
    }
    m_linkTargets->setEnabled(m_state.counts.linked > 0);
    const bool oneValue = m_state.counts.assignments == 1;
    const int assignTexts[3] = {57, oneValue ? 58 : 59, oneValue ? 60 : 61};
    for (int i = 0; i < 3; ++i) {
        m_assignModes[i]->setText(QString::fromStdString(UI_Text(25, assignTexts[i])));
        m_assignModes[i]->setEnabled(m_state.counts.assignments > 0);
    }
    m_replacements->setEnabled(m_state.counts.assignments > 0);
    update();
}

void CDlgDeleteComponent::paintEvent(QPaintEvent* e) {
    CZqDialog::paintEvent(e);
    QPainter p(this);
    // The weight is set on each call, so a bold heading does not carry over to the line after it.
    const auto line = [&p](int x, int y, const std::string& text, bool bold = false) {
        QFont f = p.font();
        f.setBold(bold);
        p.setFont(f);
        p.drawText(Units(x, y, kW - x - 10, kLine), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
    };
    // Replaces the first %d with the number; a text without one comes back unchanged.
    const auto count = [](int group, int index, int n) {
        std::string t = UI_Text(group, index);
        const auto at = t.find("%d");
        if (at != std::string::npos) t.replace(at, 2, std::to_string(n));
        return t;
    };
    const char* type = shell::GetComponentTypeString(m_command);
    line(kLeft, 13, type ? type : "");
    const DeleteCounts& c = m_state.counts;
    line(kLeft, kChildrenTop, UI_Text(25, 9), true);
    if (c.children == 0) {
        line(kLeft + 10, kChildrenTop + kLine, UI_Text(25, 10));
    } else {
        line(kLeft + 10, kChildrenTop + kLine, count(25, 11, c.children));
        for (int i = 0; i < 3; ++i) line(kLeft + 10, kChildrenTop + (2 + i) * kLine, UI_Text(25, 12 + i));
    }
    line(kLeft, kLinkedTop, UI_Text(25, 15), true);
    if (c.linked == 0) {
        line(kLeft + 10, kLinkedTop + kLine, UI_Text(25, 16));
    } else {
        line(kLeft + 10, kLinkedTop + kLine, count(25, 17, c.linked));
        for (int i = 0; i < 3; ++i) line(kLeft + 10, kLinkedTop + (2 + i) * kLine, UI_Text(25, 18 + i));
    }
    line(kLeft, kAssignTop, UI_Text(25, 21), true);
    if (c.assignments == 0) {
        line(kLeft + 10, kAssignTop + kLine, UI_Text(25, 30));
    } else {
        line(kLeft + 10, kAssignTop + kLine, UI_Text(25, 23));
        line(kLeft + 10, kAssignTop + 2 * kLine, UI_Text(25, 24));
        line(kLeft + 10, kAssignTop + 3 * kLine, count(25, 26, m_state.required) + "    " +
                                                     count(25, 27, m_state.notRequired));
        // This case needs a third line, down to offset 6 * 16, which is why the choices below
        // start after seven lines.
        if (c.incompatibleRequired > 0) {
            line(kLeft + 10, kAssignTop + 4 * kLine, count(25, 31, c.incompatibleRequired));
            line(kLeft + 10, kAssignTop + 5 * kLine, UI_Text(25, 34));
            line(kLeft + 10, kAssignTop + 6 * kLine, UI_Text(25, 35));
        } else {
            line(kLeft + 10, kAssignTop + 4 * kLine, count(25, 32, c.assignments));
            line(kLeft + 10, kAssignTop + 5 * kLine, UI_Text(25, 36));
        }
    }
}

void CDlgDeleteComponent::OnOK() {
    // Works on a copy: the counts come from the last Refresh, the same ones the user sees painted,
    // and the choices come from the controls.
    DeleteCounts c = m_state.counts;
    c.componentChosen = m_components->currentIndex() >= 0 && m_component > 0;
    for (int i = 0; i < 4; ++i)
        if (m_linkModes[i]->isChecked()) c.linkMode = i;
    for (int i = 0; i < 3; ++i)
        if (m_assignModes[i]->isChecked()) c.assignMode = i;
    c.linkTargets = m_linkTargets->count();
    c.linkTarget = m_linkTargets->currentIndex();
    c.replacements = m_replacements->count();
    c.replacement = m_replacements->currentIndex();
    const auto refuse = [this](const std::string& text) {
        platform::MessageBox(text, UI_Text(25, 3), platform::MB_OK | platform::MB_ICONWARNING);
        m_components->setFocus();
    };
    // Has to come before the plan is run, so that a refusal stops the deletion before its first
    // step and leaves the dialog open.
    const DeleteRefusal refusal = CheckDeleteRefusals(c);
    if (refusal.text != 0) {
        refuse(DeleteRefusalText(refusal));
        return;
    }
    DeletePlan plan;
    plan.linkMode = c.linkMode;
    plan.hasCandidates = !m_state.candidates.empty();
    plan.ownLinkage = m_state.ownLinkage;
    // No selection is index -1 and goes into the plan as 0; the replacement symbol is treated the
    // same way.
    plan.chosenTarget = c.linkTarget >= 0 ? m_linkTargets->itemData(c.linkTarget).toInt() : 0;
    plan.linked = m_state.linked;
    plan.assignMode = c.assignMode;
    plan.replacementSymbol = c.replacement >= 0 ? m_replacements->itemData(c.replacement).toInt() : 0;
    plan.values = m_state.values;
    ModelDeleteModel model(m_command, m_component);
    DeleteChangeLog log;
    // Zero means that the steps went through; another result is the number of the text in group 25
    // to show.
    const int result = RunDeleteSteps(model, log, plan, m_ask);
    if (result != 0) {
        // The steps may have moved the active reference or changed what was read, so both are set
        // up anew before the user tries again.
        SetActiveVetraReference(m_component, 0);
        refuse(UI_Text(25, result));
        Refresh();
        return;
    }
    // Reached only after the steps have succeeded. The geometry is recalculated before it is
    // invalidated in the frame, so that a redraw uses the new figures.
    if (Extora_CommandHasGeometry(m_command)) {
        VetraRecalcGeometry();
        if (shell::CMainFrame* f = shell::GetMainFrame()) f->InvalidateGeometry(nullptr, true);
    }
    QDialog::accept();
}

void CDlgDeleteComponent::OnCancel() { QDialog::reject(); }

}  // namespace editing
