// "Convert SD Wizard to DD Wizard": what the conversion will do, a
// confirmation, an optional new project file and the follow-up choice
// (0 enter the design-development wizard, 1 populate the model and return,
// 2 return with the current model).
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace shell {

class CDlgWizardSD2DD : public QDialog {
public:
    CDlgWizardSD2DD(const std::string& title, const std::string& message, const std::string& choice0,
                    const std::string& choice1, const std::string& choice2, QWidget* parent, int preset);
    bool m_bConfirmed = false;
    std::string m_strNewFileName;
    int m_nChoice = 0;
    QCheckBox* Confirm() const { return m_confirm; }
    QRadioButton* Choice(int i) const { return m_choices[i]; }
    QLineEdit* NewFileName() const { return m_file; }
    void accept() override;

private:
    QCheckBox* m_confirm = nullptr;
    QRadioButton* m_choices[3] = {};
    QLineEdit* m_file = nullptr;
};

}  // namespace shell
