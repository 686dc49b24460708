// The dialog that names a new building-database object.
#include "pondwick/create_component.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "orlimo/definition.h"
#include "orlimo/orlimo.h"

CDlgCreateOrlimoComponent::CDlgCreateOrlimoComponent(QWidget* parent, int type, const std::string& defaultName)
    : QDialog(parent), m_type(type) {
    setObjectName("CDlgCreateOrlimoComponent");
    int error = 0;
    // A class name that can't be found leaves the title as "Create Component".
    const char* cls = ZIV_GetClass(type, &error);
    setWindowTitle(QString("Create %1").arg(cls ? cls : "Component"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Name of the new component:"), this));
    m_name = new QLineEdit(QString::fromStdString(defaultName), this);
    m_name->setObjectName("name");
    m_name->selectAll();
    layout->addWidget(m_name);
    m_problem = new QLabel(this);
    m_problem->setObjectName("problem");
    m_problem->hide();
    layout->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // Ok runs the override below, as QDialog::accept is virtual, so the checks come before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDlgCreateOrlimoComponent::accept() {
    const std::string name = m_name->text().toStdString();
    // A refusal shows its reason and returns without QDialog::accept, so the dialog stays open
    // with the typed name still in it.
    auto refuse = [this](const QString& why) {
        m_problem->setText(why);
        m_problem->show();
    };
    // A name of blanks only names nothing.
    if (name.find_first_not_of(' ') == std::string::npos) return refuse(tr("Component names must contain at least one character."));
    if (ZIV_GetObjectByName(m_type, name.c_str())) return refuse(tr("A component of that name exists already."));
    if (!ZIV_CanCreateAnotherUserObject(m_type)) return refuse(tr("No further component of this type can be created."));
    // The parent: the current object of the class's first parent class.
    const orlimo::Definition& def = orlimo::CurrentDefinition();
    // A class index below 0 or a class without parents leaves parentName empty, and the object is
    // then created with no parent set.
    const int cls = def.classIndexById(m_type);
    std::string parentName;
    if (cls >= 0 && !def.classes()[static_cast<size_t>(cls)].parents.empty()) {
        const int parentType = ZIV_GetDBComponentID(def.classes()[static_cast<size_t>(cls)].parents[0].c_str());
        const int current = parentType > 0 ? ZIV_GetActiveObjectIndex(parentType) : -1;
        int error = 0;
        // The name is copied into parentName before the new object is created, so the parent is
        // the object that was current beforehand.
        const char* p = current >= 0 ? ZIV_GetObject(parentType, &error, current) : nullptr;
        if (p) parentName = p;
    }
    const char* made = ZIV_CreateObject(m_type, name.c_str());
    if (!made) return refuse(tr("The component could not be created."));
    // The index is looked up by the name the database returned, not by the text typed.
    m_created = ZIV_GetObjectIndex(m_type, made);
    // The id is the type times 1000000 plus the pseudo-property's number, so type 12 gives
    // 12000000 + ORLIMO_PSEUDO_PARENT. The parent goes in as text (3), by its name.
    if (!parentName.empty())
        ZIV_SetBDData(static_cast<long>(m_type) * 1000000 + ORLIMO_PSEUDO_PARENT, 3, parentName.c_str(), 0, -1,
                      ORLIMO_STATUS_USER_DEFINED);
    QDialog::accept();
}

bool BDWX_CreateOrlimoComponent(QWidget* parent, int type, const char* defaultName, int, int, const char*,
                                const std::vector<std::string>&, int, int, int) {
    CDlgCreateOrlimoComponent dialog(parent, type, defaultName ? defaultName : "");
    // Acceptance alone is not enough: the index found for the new object must be 0 or more as
    // well.
    return dialog.exec() == QDialog::Accepted && dialog.Created() >= 0;
}
