// "Select Project File Name": after the wizard, when the project's new name
// no longer matches the open file, how the project is to be saved: under
// the new name (0), under the open file (1) or under a name chosen in the
// save dialog (2).
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QRadioButton;

namespace shell {

class CDlgPostWizFileName : public QDialog {
public:
    CDlgPostWizFileName(QWidget* parent, const std::string& newName, const std::string& existingName);
    int m_nChoice = 0;
    std::string m_strChosenPath;
    // The save dialog of choice 2 (false or an empty path keeps the dialog).
    std::function<bool(std::string& path)> m_promptForFile;
    void OnOK();
    QRadioButton* Radio(int id) const;
    QLabel* NameLabel(int id) const;
};

}  // namespace shell
