// The dialogs of creating components: CDlgCreateComponent (name, parent,
// type, or a like component to copy or link with its children and the
// components it refers to), CDlgCreateParameter and CDlgMultCreateName (the
// names of every component a creation makes). Built in code, sized from the
// shared layout metrics; labels painted.
#pragma once

#include "screens/data_dialogs.h"
#include "shell/type_strings.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace spread {
class CZqCtrlSpread;
}

namespace editing {

inline constexpr int kCreateComponentDialogID = 31605;
inline constexpr int kCreateParameterDialogID = 31619;
inline constexpr int kMultCreateNameDialogID = 31617;

class CDlgCreateComponent : public screens::CZqDialog {
    Q_OBJECT
public:
    CDlgCreateComponent(int command, int initialMode, QWidget* parent, int parentReference);

    // What the caller reads after OK.
    int m_command;
    int m_mode = 0;  // 0 new, 1 link, 2 copy
    int m_parent = 0;
    bool m_hasParentTypes = false;
    std::string m_name;
    int m_typeKeyword = 0, m_typeValue = 0;
    int m_like = 0;
    int m_childrenCount = 0, m_assignmentsCount = 0;
    int m_library[4] = {-1, -1, -1, -1};
    std::string m_libraryEntry;
    int m_nameCheck = 0;
    int m_foundComponent = 0;
    bool m_loaded = false;
    int m_pendingWarning = -1;  // 0 no parent exists, 1 no further component, 2 another
    int m_maximum = 0;
    std::vector<int> m_parentCommands;
    bool UsesLibraryEntry() const;
    // The library dialog's choice (library, identifier, index, category and
    // name) when UsesLibraryEntry.
    int m_libraryNumber = -1, m_libraryIdentifier = -1, m_libraryIndex = -1, m_libraryCategory = -1;

    // The library button: the library dialog for the command; its choice
    // names the component and hides the mode, type and like controls.
    void OnLibrary();

    void OnOK() override;
    void OnCancel() override;
    // The mode list's choice as the user makes it.
    void SetMode(int mode);
    void SetLikeComponent(int index);
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QComboBox* ParentList() const { return m_parentList; }
    QComboBox* TypeList() const { return m_typeList; }
    QComboBox* LikeList() const { return m_likeList; }
    QComboBox* ModeList() const { return m_modeList; }
    QCheckBox* ChildrenBox() const { return m_childrenBox; }
    QCheckBox* AssignmentsBox() const { return m_assignmentsBox; }
    QPushButton* LibraryButton() const { return m_libraryButton; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void LoadCounts();
    void ShowModeControls();
    bool Fail(int text, QWidget* focus, int a = 0, int b = 0);
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_parentList = nullptr;
    QComboBox* m_typeList = nullptr;
    QComboBox* m_likeList = nullptr;
    QComboBox* m_modeList = nullptr;
    QCheckBox* m_childrenBox = nullptr;
    QCheckBox* m_assignmentsBox = nullptr;
    QPushButton* m_libraryButton = nullptr;
    bool m_warned = false;
    int m_row = 0;
    std::string m_defaultName;
};

class CDlgCreateParameter : public screens::CZqDialog {
    Q_OBJECT
public:
    explicit CDlgCreateParameter(QWidget* parent);
    void OnOK() override;
    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* TypeList() const { return m_type; }
    QLineEdit* ValueEdit() const { return m_value; }
    int m_created = 0;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLineEdit* m_name;
    QComboBox* m_type;
    QLineEdit* m_value;
};

class CDlgMultCreateName : public screens::CZqDialog {
    Q_OBJECT
public:
    // The names of the records that are created (word 8 < 0) are edited.
    CDlgMultCreateName(int names, std::vector<shell::NewComponentRecord>& records, QWidget* parent);
    void OnOK() override;
    // The names spreadsheet (control 31618, the multiple-name layout over the records).
    spread::CZqCtrlSpread* Names() const { return m_spread; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<shell::NewComponentRecord>& m_records;
    std::vector<int> m_rows;
    spread::CZqCtrlSpread* m_spread = nullptr;
};

}  // namespace editing
