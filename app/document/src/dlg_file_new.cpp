// The new-project options dialog.
#include "document/dlg_file_new.h"

#include "shell/app_context.h"
#include "shell/dlg_start_load.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

// Asks whether a new project starts from a wizard or a blank slate. The radio buttons write
// m_nChoice, 0 for wizard and 1 for blank, and OnOK acts on it. A blank slate closes the dialog at
// once, while the wizard way first asks for the kind of wizard through m_chooseWizard.
CDlgFileNew::CDlgFileNew(QWidget* parent, int initialChoice) : QDialog(parent), m_nChoice(initialChoice) {
    setObjectName("CDlgFileNew");
    setWindowTitle("New Project Options");
    auto* layout = new QVBoxLayout(this);
    auto* wizard = new QRadioButton("&Wizard Generated building description", this);
    auto* blank = new QRadioButton("&Blank Slate building description", this);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    // Lets Item find the controls by id.
    m_items = {{kWizardRadio, wizard}, {kBlankRadio, blank}, {kOK, ok}};
    layout->addWidget(wizard);
    layout->addWidget(blank);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(wizard, &QRadioButton::clicked, this, &CDlgFileNew::OnWizardGenerated);
    connect(blank, &QRadioButton::clicked, this, &CDlgFileNew::OnBlankSlate);
    connect(ok, &QPushButton::clicked, this, &CDlgFileNew::OnOK);
    // Held as a function so that OnOK does not depend on the second dialog directly. It returns
    // false, leaving kind alone, when that dialog is not accepted.
    m_chooseWizard = [this](int& kind) {
        CDlgWizardChoice choice(this);
        if (choice.exec() != QDialog::Accepted) return false;
        kind = choice.m_nWizard;
        return true;
    };
    // OnInitDialog: the texts, the font, the caption and the radio.
    if (const char* t = util::GetUIString(23, 1)) wizard->setText(QString::fromUtf8(t));
    // A missing text leaves the built-in English label.
    if (const char* t = util::GetUIString(23, 2)) blank->setText(QString::fromUtf8(t));
    // Must follow the creation of the controls, since findChildren sees only those that exist.
    if (const QFont* f = util::GetSharedFont(1))
        for (QWidget* w : findChildren<QWidget*>()) w->setFont(*f);
    if (!g_strEditionTitle.empty()) {
        // Replaces the caption set above; a missing text leaves the edition title alone.
        const char* t = util::GetUIString(23, 0);
        setWindowTitle(QString::fromStdString(g_strEditionTitle + (t ? t : "")));
    }
    (m_nChoice == 1 ? blank : wizard)->setChecked(true);
}

// Null for an id that is not in the map.
QWidget* CDlgFileNew::Item(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

void CDlgFileNew::OnWizardGenerated() { m_nChoice = 0; }
void CDlgFileNew::OnBlankSlate() { m_nChoice = 1; }

void CDlgFileNew::OnOK() {
    if (m_nChoice == 0) {
        int kind = -1;
        // The kind is stored only after an accepted choice, so m_nWizardKind is unchanged while
        // the dialog stays open.
        if (m_chooseWizard && m_chooseWizard(kind)) {
            m_nWizardKind = kind;
            accept();
        }
        // Any other answer: the options stay open.
        return;
    }
    accept();
}

}  // namespace shell
