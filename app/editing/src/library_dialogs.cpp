#include "editing/library_dialogs.h"

#include "services_internal.h"

#include "extora/extora.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/type_strings.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace editing {

namespace {

QRect Units(int x, int y, int w, int h) { return QRect(util::X(x), util::Y(y), util::X(w), util::Y(h)); }

std::string WithName(std::string text, const std::string& name) {
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

QPushButton* Button(QWidget* parent, const char* id, const std::string& text, const QRect& r) {
    auto* b = new QPushButton(QString::fromStdString(text), parent);
    b->setObjectName(id);
    b->setGeometry(r);
    return b;
}

// The save-options boxes: identifier, UI string (group 37) and row.
struct OptionBox {
    int id;
    int text;
    int x, y;
};
constexpr OptionBox kBoxes[] = {
    {1153, 5, 20, 70}, {1154, 6, 20, 90}, {1151, 3, 20, 110}, {1152, 4, 20, 130}, {1155, 10, 20, 150},
    {1137, 8, 20, 200}, {1138, 9, 20, 220},
};

}  // namespace

CDlgLibrarySaveOptions::CDlgLibrarySaveOptions(int command, int component, QWidget* parent)
    : QDialog(parent), m_command(command), m_component(component) {
    setObjectName("CDlgLibrarySaveOptions");
    setWindowTitle(QString::fromStdString(UI_Text(37, 0)));
    const char* type = shell::GetComponentTypeString(command);
    m_heading = WithName(UI_Text(37, 1), type ? type : "");
    const char* name = Extora_GetComponentName(command, component);
    m_name = name ? name : "";
    const bool ruleset = util::g_bComplianceRulesetActive != 0;
    const LibrarySaveOptions o = ReadLibrarySaveOptions(
        [](const char* key, int fallback) {
            return static_cast<int>(util::ReadINIInt("preferences", key, fallback));
        },
        ruleset);
    const bool checked[] = {o.library, o.linked, o.userData, o.userDef, o.compliance, o.children, o.reference};
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        auto* box = new QCheckBox(QString::fromStdString(UI_Text(37, kBoxes[i].text)), this);
        box->setObjectName(QString::number(kBoxes[i].id));
        box->setGeometry(Units(kBoxes[i].x, kBoxes[i].y, 280, 18));
        box->setChecked(checked[i]);
    }
    Box(1155)->setEnabled(ruleset);
    QPushButton* ok = Button(this, "1", UI_Text(14, 1), Units(130, 252, 80, 24));
    QPushButton* cancel = Button(this, "2", UI_Text(14, 2), Units(220, 252, 80, 24));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(util::X(320), util::Y(288));
}

QCheckBox* CDlgLibrarySaveOptions::Box(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

LibrarySaveOptions CDlgLibrarySaveOptions::Options() const {
    LibrarySaveOptions o;
    o.library = Box(1153)->isChecked();
    o.linked = Box(1154)->isChecked();
    o.userData = Box(1151)->isChecked();
    o.userDef = Box(1152)->isChecked();
    o.compliance = Box(1155)->isChecked() && Box(1155)->isEnabled();
    o.children = Box(1137)->isChecked();
    o.reference = Box(1138)->isChecked();
    return o;
}

void CDlgLibrarySaveOptions::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    const auto text = [&p](int x, int y, const std::string& t, bool bold = false) {
        QFont f = p.font();
        f.setBold(bold);
        p.setFont(f);
        p.drawText(Units(x, y, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(t));
    };
    text(10, 8, m_heading);       // 1135
    text(10, 26, m_name, true);   // 1136
    text(10, 50, UI_Text(37, 2), true);   // 1139: data to save
    text(10, 180, UI_Text(37, 7), true);  // 1140: other components to save
}

// ---------------------------------------------------------------------------

CDlgLibrarySaveComponent::CDlgLibrarySaveComponent(int command, int component,
                                                   const std::vector<std::string>& categories,
                                                   std::vector<std::string> targetEntries,
                                                   std::vector<std::string> mainEntriesOfCommand, QWidget* parent)
    : QDialog(parent), m_target(std::move(targetEntries)), m_mainOfCommand(std::move(mainEntriesOfCommand)) {
    setObjectName("CDlgLibrarySaveComponent");
    const char* type = shell::GetComponentTypeString(command);
    setWindowTitle(QString::fromStdString(WithName(UI_Text(38, 0), type ? type : "")));
    const auto label = [this](int id, int text, int y) {
        auto* l = new QLabel(QString::fromStdString(UI_Text(38, text)), this);
        l->setObjectName(QString::number(id));
        l->setGeometry(Units(10, y, 110, 20));
    };
    label(1141, 1, 10);
    label(1146, 2, 40);
    label(1144, 3, 70);
    label(1145, 4, 92);
    label(1148, 5, 118);
    m_category = new QComboBox(this);
    m_category->setObjectName("1142");
    m_category->setEditable(true);
    m_category->lineEdit()->setMaxLength(kLibraryCategoryLength);
    m_category->setGeometry(Units(130, 10, 200, 22));
    for (size_t i = 0; i < categories.size(); ++i)
        m_category->addItem(QString::fromStdString(categories[i]), static_cast<int>(i));
    m_category->setCurrentIndex(DefaultCategorySelection(static_cast<int>(categories.size())));
    m_name = new QLineEdit(this);
    m_name->setObjectName("1143");
    m_name->setMaxLength(kLibraryNameLength);
    m_name->setGeometry(Units(130, 40, 200, 22));
    const char* name = Extora_GetComponentName(command, component);
    m_name->setText(QString::fromLatin1(name ? name : ""));
    m_line1 = new QLineEdit(this);
    m_line1->setObjectName("1147");
    m_line1->setMaxLength(kLibraryDescriptionLength);
    m_line1->setGeometry(Units(130, 92, 330, 22));
    m_line2 = new QLineEdit(this);
    m_line2->setObjectName("1149");
    m_line2->setMaxLength(kLibraryDescriptionLength);
    m_line2->setGeometry(Units(130, 118, 330, 22));
    QPushButton* save = Button(this, "1", UI_Text(38, 6), Units(200, 156, 80, 24));
    QPushButton* dont = Button(this, "2", UI_Text(38, 7), Units(290, 156, 80, 24));
    QPushButton* abort = Button(this, "1150", UI_Text(38, 8), Units(380, 156, 80, 24));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(dont, &QPushButton::clicked, this, &QDialog::reject);
    connect(abort, &QPushButton::clicked, this, [this] { OnAbort(); });
    resize(util::X(470), util::Y(192));
}

void CDlgLibrarySaveComponent::OnOK() {
    const std::string name = m_name->text().toStdString();
    switch (CheckLibrarySaveName(name, m_target, m_mainOfCommand)) {
        case SaveNameCheck::Empty:
            platform::MessageBox(UI_Text(38, 9), shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
            m_name->setFocus();
            return;
        case SaveNameCheck::UsedInTarget:
            platform::MessageBox(UI_Text(38, 10), shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
            m_name->setFocus();
            return;
        case SaveNameCheck::AskMainLibrary:
            if (platform::MessageBox(UI_Text(38, 11), shell::g_strEditionTitle,
                                     platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
                m_name->setFocus();
                return;
            }
            break;
        case SaveNameCheck::Accept:
            break;
    }
    done(QDialog::Accepted);
}

void CDlgLibrarySaveComponent::OnAbort() { done(kLibrarySaveAbort); }

}  // namespace editing
