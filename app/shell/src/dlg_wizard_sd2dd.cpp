// The conversion dialog of a schematic-design project.
#include "shell/dlg_wizard_sd2dd.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

CDlgWizardSD2DD::CDlgWizardSD2DD(const std::string& title, const std::string& message, const std::string& c0,
                                 const std::string& c1, const std::string& c2, QWidget* parent, int preset)
    : QDialog(parent) {
    setObjectName("CDlgWizardSD2DD");
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(QString::fromStdString(message).replace("\r\n", "\n"), this);
    text->setObjectName("message");
    text->setReadOnly(true);
    layout->addWidget(text, 1);
    m_confirm = new QCheckBox(tr("I understand; convert the project."), this);
    m_confirm->setObjectName("confirm");
    layout->addWidget(m_confirm);
    const std::string* labels[3] = {&c0, &c1, &c2};
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new QRadioButton(QString::fromStdString(*labels[i]), this);
        m_choices[i]->setObjectName(QString("choice%1").arg(i));
        layout->addWidget(m_choices[i]);
    }
    m_choices[preset >= 0 && preset <= 2 ? preset : 0]->setChecked(true);
    // A preset choice is the caller's: the user confirms only.
    if (preset >= 0)
        for (QRadioButton* r : m_choices) r->setEnabled(false);
    layout->addWidget(new QLabel(tr("New project file (optional):"), this));
    m_file = new QLineEdit(this);
    m_file->setObjectName("newFile");
    layout->addWidget(m_file);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(560, 420);
}

void CDlgWizardSD2DD::accept() {
    m_bConfirmed = m_confirm->isChecked();
    m_strNewFileName = m_file->text().trimmed().toStdString();
    for (int i = 0; i < 3; ++i)
        if (m_choices[i]->isChecked()) m_nChoice = i;
    QDialog::accept();
}

}  // namespace shell
