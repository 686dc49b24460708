// "Create Project from Vetra File": the names of the project to create around
// an input file that belongs to no project yet (a new folder of the projects
// folder, avoiding existing files), its weather file and user component
// library. It only collects and checks names; the document creates the
// project from them.
#pragma once

#include <QDialog>

#include <map>
#include <string>

class QLineEdit;

namespace shell {

struct CreateProjectAnswers;

class CDlgVetraToProject : public QDialog {
    Q_OBJECT
public:
    enum Control {
        kOK = 1, kCancel = 2, kProjectName = 1041, kProjectFile = 1042, kWeatherFile = 1043, kUserLibrary = 1044,
        kBrowseProject = 1045, kBrowseWeather = 1046, kBrowseLibrary = 1047
    };
    static constexpr int kMaxPath = 128;
    static constexpr int kMaxName = 32;

    CDlgVetraToProject(QWidget* parent, const std::string& inputFile);

    // The edits from the members (to) or the members from the edits; false
    // when a text is over its limit (with the message shown).
    bool DoDataExchange(bool save);
    void OnBrowseProjectFile();
    void OnBrowseWeatherFile();
    void OnBrowseUserLibrary();
    void OnOK();
    void OnCancel();
    QWidget* Item(int id) const;
    // The control the last check put the focus on (0 none).
    int m_nFocus = 0;

    // Members (folders end with "/").
    std::string m_strProjectFile;  // relative to the projects folder
    std::string m_strProjectName;
    std::string m_strUserLibrary;  // relative to the engine folder, or the placeholder
    std::string m_strWeatherFile;  // relative to the weather folder, or the placeholder
    std::string m_strWeatherFolder;
    std::string m_strEngineFolder;
    std::string m_strProjectsFolder;
    std::string m_strInputFile;

    // What the document's create road reads after OK.
    void FillAnswers(CreateProjectAnswers& answers) const;

protected:
    void reject() override { OnCancel(); }

private:
    // Shows the message with the edition title as caption.
    void Message(const std::string& text);
    void Focus(int id);
    bool Browse(const std::string& folder, std::string& member, const std::string& initial, const char* suffix,
                const char* filter, bool mustExist, const std::string& refusal);
    std::map<int, QWidget*> m_items;
    std::map<int, QLineEdit*> m_edits;
};

// The weather file offered when the user chose none before: the first
// "*.bin" of the weather folder by name (empty when there is none).
std::string FirstWeatherFile(const std::string& folder);

// Runs the dialog modally for the input file; true with the answers on OK.
bool RunCreateProjectDialog(const std::string& inputFile, CreateProjectAnswers& answers);

}  // namespace shell
