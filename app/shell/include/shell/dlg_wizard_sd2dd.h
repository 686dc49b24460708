// "Convert SD Wizard to DD Wizard": what the conversion will do, four image
// buttons (Help; convert into a new project file; convert this project; do
// not convert), each of the three choices with its hover message, and the
// follow-up choice (0 enter the design-development wizard, 1 populate the
// model and return, 2 return with the current model) when the caller leaves
// it to the user.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell {

class CDlgWizardSD2DD : public QDialog {
public:
    enum { kText = 1236, kHeading = 1237, kHover1 = 1238, kHelp = 1239, kHover2 = 1240, kConvertNew = 1241,
           kHover3 = 1242, kConvert = 1243, kDontConvert = 1244, kFollowUpLabel = 1245, kFollowUp = 1246 };
    // followUp: the caller's follow-up choice; negative lets the user choose.
    CDlgWizardSD2DD(const std::string& heading, const std::string& text, const std::string& hover1,
                    const std::string& hover2, const std::string& hover3, QWidget* parent, int followUp);

    bool m_bConvert = false;
    std::string m_strProjectPath;  // the new project file (button 1241)
    int m_nFollowUp = 0;
    bool m_bShowFollowUp = false;
    // The new project file's question (a file under the main projects
    // folder); false when cancelled.
    std::function<bool(std::string& path)> m_promptForFile;
    // The help button's message: text and caption.
    std::function<void(const std::string& text)> m_message;

    QPushButton* Button(int id) const;
    QLabel* Hover(int id) const;
    QComboBox* FollowUp() const { return m_followUp; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Finish(bool convert);
    QComboBox* m_followUp = nullptr;
    QLabel* m_followUpLabel = nullptr;
};

}  // namespace shell
