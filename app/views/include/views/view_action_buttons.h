// The "Actions" tab of the project tabs bar: a column of large action
// buttons for the main steps of a project. A click disables the button and
// posts the step's message to the frame, which runs the step and enables the
// button again (EnableButton).
#pragma once

#include <QScrollArea>

#include <functional>

class QDialog;

namespace util {
class CButtonAction;
}

namespace views {

class CViewActionButtons : public QScrollArea {
    Q_OBJECT
public:
    struct ButtonRow {
        int id;
        int captionString, secondString;  // UI strings of group 29
        int bitmap;
        int spaceAbove;  // v units
        int maskBit;
        int availability;  // 0 always, 1 EnableWizards, 2 EnableComplianceAnalysis
        int message;       // the WM_ZQ_ message number
    };
    static const ButtonRow kButtons[6];

    explicit CViewActionButtons(QWidget* parent = nullptr);

    // Creates the buttons (the first paint does it when not done).
    void CreateButtons();
    bool ButtonsPending() const { return m_bButtonsPending; }
    util::CButtonAction* Button(int id) const;
    // The frame's call.
    Q_INVOKABLE void EnableButton(int id, bool enable);
    // The step of a button: disable, ask for the wizard (1117), post.
    void OnButton(int id);
    QSize ContentSize() const { return QSize(m_nContentWidth, m_nContentHeight); }
    // Where the messages go (the frame; tests give a recorder).
    void SetMessageTarget(QObject* target) { m_target = target; }
    // Runs the "Which Wizard?" dialog: its result, the choice in wizard.
    static std::function<int(QDialog& dialog)>& RunWizardChoice();
    std::string ToolTipText(int id) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetScrollSizes();

    bool m_bButtonsPending = true;
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    QWidget* m_surface = nullptr;
    QObject* m_target = nullptr;
};

}  // namespace views
