// The post-wizard file name dialog.
#include "shell/dlg_post_wiz_file_name.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "wizards/wizard_commands.h"

namespace shell {

namespace {

// Shows text in the label, shortened in its middle to the label's width.
void ShowFitted(QLabel* label, const std::string& text, int width) {
    // Measures with the label's own font, so a font set on the label later would make the fitted
    // text wrong. The full text stays readable as the tooltip.
    const QFontMetrics metrics(label->font());
    label->setText(QString::fromStdString(wizards::FitMiddleEllipsis(text, width, [&](const std::string& t) {
        return metrics.horizontalAdvance(QString::fromStdString(t));
    })));
    label->setToolTip(QString::fromStdString(text));
}

}  // namespace

CDlgPostWizFileName::CDlgPostWizFileName(QWidget* parent, const std::string& newName, const std::string& existingName)
    : QDialog(parent) {
    setObjectName("CDlgPostWizFileName");
    setWindowTitle("Select Project File Name");
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(
        "You have changed the project name on the first wizard screen and it no longer matches the project file "
        "name.\nWhat file name would you like to use to save this project?",
        this);
    question->setObjectName("1051");
    question->setWordWrap(true);
    layout->addWidget(question);
    // A fixed width of about 60 average characters keeps a long path from stretching the dialog;
    // ShowFitted shortens the name to the same width.
    const int width = QFontMetrics(font()).averageCharWidth() * 60;
    // A null name marks a row without a name label, and its label id of 0 is then unused.
    struct Row {
        int radio, label;
        const char* text;
        const std::string* name;
    };
    const Row rows[] = {{1046, 1047, "Use &New Project Name from the Wizard:", &newName},
                        {1048, 1049, "Keep &Existing Name (name of the currently opened file):", &existingName},
                        {1050, 0, "&Select New Project File Name (present Save As dialog)", nullptr}};
    for (const Row& r : rows) {
        auto* radio = new QRadioButton(r.text, this);
        radio->setObjectName(QString::number(r.radio));
        layout->addWidget(radio);
        // Radio ids 1046, 1048 and 1050 become choices 0, 1 and 2; OnOK relies on 2 meaning that a
        // file must be asked for.
        const int choice = r.radio == 1046 ? 0 : r.radio == 1048 ? 1 : 2;
        connect(radio, &QRadioButton::toggled, this, [this, choice](bool on) {
            // toggled also fires for the button being switched off, which must not overwrite the
            // new choice.
            if (on) m_nChoice = choice;
        });
        if (r.name) {
            auto* label = new QLabel(this);
            label->setObjectName(QString::number(r.label));
            label->setFixedWidth(width);
            ShowFitted(label, *r.name, width);
            layout->addWidget(label);
        }
    }
    // Done after the connections, so that the toggled signal also sets m_nChoice to 0.
    Radio(1046)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    layout->addWidget(buttons);
}

// Finds the button by its object name, which the constructor set from the id; an unknown id gives
// null.
QRadioButton* CDlgPostWizFileName::Radio(int id) const { return findChild<QRadioButton*>(QString::number(id)); }

QLabel* CDlgPostWizFileName::NameLabel(int id) const { return findChild<QLabel*>(QString::number(id)); }

// Choices 0 and 1 accept with an empty path. Choice 2 accepts once the prompt has delivered a
// path; a missing prompt, a cancelled one or an empty path leaves the dialog open.
void CDlgPostWizFileName::OnOK() {
    m_strChosenPath.clear();
    if (m_nChoice == 2) {
        std::string path;
        if (!m_promptForFile || !m_promptForFile(path) || path.empty()) return;
        m_strChosenPath = path;
    }
    accept();
}

}  // namespace shell
