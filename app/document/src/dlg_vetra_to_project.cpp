// The create-project-from-input-file dialog.
#include "document/dlg_vetra_to_project.h"

#include "document/file_dialog.h"
#include "document/zq2_doc.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cctype>

namespace shell {

namespace {

// Asks for the name and files of a project to be made from an existing input file, and checks them
// before handing them on. The constructor fills the members with proposals, DoDataExchange carries
// them to the edits and back, and OnOK validates them. The file members are relative to their
// folders, and Folder ends each nonempty folder with a slash, so adding the two gives the full
// path. RunCreateProjectDialog copies the answers out only after an accept.
const char* const kWeatherPlaceholder = "<enter weather file name>";
// The placeholders also serve as markers: the browse methods compare against them and then open
// with an empty file name.
const char* const kLibraryPlaceholder = "<enter user library file name>";

// An empty value stays empty rather than becoming "/", which would point to the root.
std::string Folder(const std::string& value) {
    std::string f = SlashPath(value);
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

// The length test comes first so that the loop never reads past s. The casts matter because
// tolower is undefined for negative char values.
bool StartsNoCase(const std::string& s, const std::string& head) {
    if (s.size() < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(head[i])))
            return false;
    return true;
}

// With equal lengths the prefix test compares the whole strings.
bool SameNoCase(const std::string& a, const std::string& b) { return a.size() == b.size() && StartsNoCase(a, b); }

}  // namespace

// Returns the bare file name, first by name without regard to case, or an empty string when the
// folder holds none.
std::string FirstWeatherFile(const std::string& folder) {
    const QStringList names = QDir(QString::fromStdString(folder))
                                  .entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    return names.isEmpty() ? std::string() : names.front().toStdString();
}

namespace {

}  // namespace

// Works in a fixed order: settings, proposed project name, controls, and last the exchange that
// shows the members in the finished edits.
CDlgVetraToProject::CDlgVetraToProject(QWidget* parent, const std::string& inputFile)
    : QDialog(parent), m_strInputFile(SlashPath(inputFile)) {
    setObjectName("CDlgVetraToProject");
    setWindowTitle("Create Project from Vetra File");
    // Members.
    m_strUserLibrary = util::ReadINIString("paths", "LastUserLib", g_strComponentLibraryFile.c_str(), false);
    m_strWeatherFile = util::ReadINIString("paths", "LastSimWthr", "", false);
    m_strWeatherFolder = Folder(util::ReadINIString("paths", "WeatherPath", "Weather\\", true));
    m_strEngineFolder = Folder(util::ReadINIString("paths", "KelvoPath", g_strKelvoFolder[g_nEditionVariant].c_str(), true));
    m_strProjectsFolder = Folder(util::ReadINIString("paths", "ProjectPath", g_strProjectsFolder.c_str(), true));
    // Fewer than five characters cannot hold a name plus ".bin". Such a setting, or one whose file
    // is gone, gives way to the first file in the weather folder.
    if (m_strWeatherFile.size() < 5 || !util::FileExists(m_strWeatherFolder + SlashPath(m_strWeatherFile)))
        m_strWeatherFile = FirstWeatherFile(m_strWeatherFolder);
    if (m_strWeatherFile.empty()) m_strWeatherFile = kWeatherPlaceholder;
    // The library has no such search; an unusable setting goes straight to the placeholder.
    if (m_strUserLibrary.size() < 5 || !util::FileExists(m_strEngineFolder + SlashPath(m_strUserLibrary)))
        m_strUserLibrary = kLibraryPlaceholder;
    // The proposal: base, base2 .. base1000, the first whose project file and
    // input copy do not exist (the last one untested).
    const size_t slash = m_strInputFile.rfind('/');
    std::string base = slash == std::string::npos ? m_strInputFile : m_strInputFile.substr(slash + 1);
    // Drops the last four characters as the extension: "in/house.inp" gives "house". A name
    // shorter than four gives an empty base.
    base = base.size() >= 4 ? base.substr(0, base.size() - 4) : std::string();
    std::string name = base;
    // n is the suffix to try, with none for 1. If "house" and "house2" are both taken, the third
    // pass finds "house3".
    for (int n = 1; n < 1000;) {
        const std::string p = m_strProjectsFolder + name + "/" + name;
        // Either file alone makes the name taken, as the input copy lies beside the project file
        // under the same name.
        if (!util::FileExists(p + ".zq2") && !util::FileExists(p + ".inp")) break;
        ++n;
        name = base + std::to_string(n);
    }
    m_strProjectName = name;
    // Relative to the projects folder, for example "house/house.zq2".
    m_strProjectFile = name + "/" + name + ".zq2";

    // Dialog 424.
    auto* grid = new QGridLayout(this);
    const char* labels[4] = {"New Project Name:", "New Project File:", "Weather Data File:", "User Library File:"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(labels[i], this), i, 0);
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(i == 0 ? kMaxName : kMaxPath);
        // Relies on the four edit ids being consecutive and in the order of the labels: name,
        // project, weather, library. Changing either order alone would tie an edit to the wrong
        // member.
        m_edits[kProjectName + i] = edit;
        m_items[kProjectName + i] = edit;
        grid->addWidget(edit, i, 1);
        // The project name is not a file, so its row gets no browse button.
        if (i > 0) {
            auto* browse = new QPushButton("...", this);
            const int id = i == 1 ? kBrowseProject : i == 2 ? kBrowseWeather : kBrowseLibrary;
            m_items[id] = browse;
            grid->addWidget(browse, i, 2);
        }
    }
    connect(static_cast<QPushButton*>(m_items[kBrowseProject]), &QPushButton::clicked, this,
            &CDlgVetraToProject::OnBrowseProjectFile);
    connect(static_cast<QPushButton*>(m_items[kBrowseWeather]), &QPushButton::clicked, this,
            &CDlgVetraToProject::OnBrowseWeatherFile);
    connect(static_cast<QPushButton*>(m_items[kBrowseLibrary]), &QPushButton::clicked, this,
            &CDlgVetraToProject::OnBrowseUserLibrary);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    m_items[kOK] = ok;
    m_items[kCancel] = cancel;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    grid->addLayout(row, 4, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, &CDlgVetraToProject::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CDlgVetraToProject::OnCancel);
    if (const QFont* f = util::GetSharedFont(1))
        for (QWidget* w : findChildren<QWidget*>()) w->setFont(*f);
    // Room for a file of the projects or weather folder without clipping it.
    for (const auto& [id, edit] : m_edits) edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
    // Each control is named by its id in digits, so it can also be found by object name.
    for (const auto& [id, w] : m_items) w->setObjectName(QString::number(id));
    DoDataExchange(false);
}

QWidget* CDlgVetraToProject::Item(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

// With save false the members are shown in the edits; with true the edits are read back. Reading
// stops at the first text over its limit, with that edit focused and the fields before it already
// stored.
bool CDlgVetraToProject::DoDataExchange(bool save) {
    struct Field {
        int id;
        std::string* member;
        int limit;
    };
    const Field fields[4] = {{kProjectFile, &m_strProjectFile, kMaxPath},
                             {kProjectName, &m_strProjectName, kMaxName},
                             {kUserLibrary, &m_strUserLibrary, kMaxPath},
                             {kWeatherFile, &m_strWeatherFile, kMaxPath}};
    for (const Field& f : fields) {
        QLineEdit* edit = m_edits[f.id];
        if (!save) {
            edit->setText(QString::fromStdString(*f.member));
            continue;
        }
        const std::string text = edit->text().toStdString();
        // The edit limits characters, but this size counts UTF-8 bytes, so text with accented
        // letters can pass the one and still fail here.
        if (static_cast<int>(text.size()) > f.limit) {
            Message("Enter no more than " + std::to_string(f.limit) + " characters.");
            Focus(f.id);
            return false;
        }
        *f.member = text;
    }
    return true;
}

void CDlgVetraToProject::Message(const std::string& text) {
    platform::MessageBox(text, g_strEditionTitle, platform::MB_OK);
}

// Records the id as well as moving the focus; OnOK resets it to 0 before checking.
void CDlgVetraToProject::Focus(int id) {
    m_nFocus = id;
    if (QWidget* w = Item(id)) w->setFocus();
}

// Lets the user pick a file and stores it in member relative to folder. A cancelled dialog or a
// file outside the folder returns false and leaves member alone.
bool CDlgVetraToProject::Browse(const std::string& folder, std::string& member, const std::string& initial,
                                const char* suffix, const char* filter, bool mustExist, const std::string& refusal) {
    util::CreateAndEnterDirectory(folder);
    FileDialogRequest request;
    request.open = true;
    request.owner = this;
    request.startFolder = folder;
    request.initialFile = initial;
    request.defaultSuffix = suffix;
    request.filters = ParseFilterString(filter);
    request.fileMustExist = mustExist;
    std::string path;
    if (!RunFileDialog(request, path)) return false;
    path = SlashPath(path);
    // The slash at the end of folder matters: "Projects/" does not match "Projects2/a.zq2", which
    // a bare prefix would let through.
    if (!StartsNoCase(path, folder)) {
        Message(refusal + folder);
        return false;
    }
    // Cuts off the folder: "Projects/house/house.zq2" becomes "house/house.zq2".
    member = path.substr(folder.size());
    DoDataExchange(false);
    return true;
}

void CDlgVetraToProject::OnBrowseProjectFile() {
    // The project file is still to be created, so unlike the other two browse calls this one does
    // not require an existing file.
    const std::string filter = g_strEditionTitle + " Project Files (*.zq2)|*.zq2||";
    Browse(m_strProjectsFolder, m_strProjectFile, m_strProjectFile, "zq2", filter.c_str(), false,
           "New project file must reside under the main projects directory.\n\n   ");
}

void CDlgVetraToProject::OnBrowseWeatherFile() {
    Browse(m_strWeatherFolder, m_strWeatherFile, m_strWeatherFile == kWeatherPlaceholder ? "" : m_strWeatherFile,
           "bin", "Kelvo.2 Weather Files (*.bin)|*.bin||", true,
           "Weather file must reside under the Kelvo weather files directory.\n\n   ");
}

void CDlgVetraToProject::OnBrowseUserLibrary() {
    Browse(m_strEngineFolder, m_strUserLibrary, m_strUserLibrary == kLibraryPlaceholder ? "" : m_strUserLibrary,
           "dat", "Kelvo.2 Vetra Library Files (*.dat)|*.dat||", true,
           "User library file must reside in the Kelvo system files directory.\n\n   ");
}

// Checks weather, library and project in that order, each only while no message is set, so the
// user sees just the first problem with the focus on its edit.
void CDlgVetraToProject::OnOK() {
    m_nFocus = 0;
    // The exchange has already reported an over-long text and set the focus.
    if (!DoDataExchange(true)) return;
    std::string message;
    int focus = 0;
    const std::string weather = m_strWeatherFolder + SlashPath(m_strWeatherFile);
    // The limit applies to folder and name together, so a name that fits its edit can still be
    // refused here.
    if (weather.size() > kMaxPath) {
        message = "Weather file cannot exceed 128 characters.\n\n   " + weather;
        focus = kWeatherFile;
    } else if (!util::FileExists(weather)) {
        message = "Weather file not found.\n\n   " + weather;
        focus = kWeatherFile;
    }
    if (message.empty()) {
        const std::string library = m_strEngineFolder + SlashPath(m_strUserLibrary);
        if (library.size() > kMaxPath) {
            message = "User Library file cannot exceed 128 characters.\n\n   " + library;
            focus = kUserLibrary;
        } else if (!util::FileExists(library)) {
            message = "User Library file not found.\n\n   " + library;
            focus = kUserLibrary;
        }
    }
    if (message.empty()) {
        const std::string p = m_strProjectsFolder + SlashPath(m_strProjectFile);
        // The rules are applied to the relative name, not to p, because the projects folder may
        // rightly contain a drive colon.
        const std::string& f = m_strProjectFile;
        // The name is checked before anything is offered for replacing: no
        // drive, no absolute path, no empty folder step, no climbing out.
        const bool illegal = f.empty() || f.find(':') != std::string::npos || f.find("\\\\") != std::string::npos ||
                             f.find("//") != std::string::npos || f.find("..") != std::string::npos ||
                             f.front() == '/' || f.front() == '\\';
        if (p.size() > kMaxPath) {
            message = "Project file cannot exceed 128 characters.\n\n   " + p;
            focus = kProjectFile;
        } else if (illegal) {
            message = "Illegal project file name.\n\n   " + p;
            focus = kProjectFile;
        } else {
            // The input copy takes the project path with its last four characters replaced:
            // "house/house.zq2" gives "house/house.inp".
            const std::string i = p.substr(0, p.size() >= 4 ? p.size() - 4 : 0) + ".inp";
            const bool project = util::FileExists(p);
            // An existing copy that is the chosen input file itself, compared without case, raises
            // no question about replacing it.
            const bool input = util::FileExists(i) && !SameNoCase(i, m_strInputFile);
            std::string question;
            if (project && input)
                question = "Do you want to replace the existing Project and Vetra Input files?\n\n   " + p + "\n   " + i;
            else if (project)
                question = "Do you want to replace the existing Project file?\n\n   " + p;
            else if (input)
                question = "Do you want to replace the existing Vetra Input file?\n\n   " + i;
            // "No" is the default button, and anything but "Yes" keeps the dialog open with the
            // focus on the project file.
            if (!question.empty() &&
                platform::MessageBox(question, g_strEditionTitle,
                                     platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
                    platform::IDYES) {
                Focus(kProjectFile);
                return;
            }
        }
    }
    if (!message.empty()) {
        Message(message);
        Focus(focus);
        return;
    }
    accept();
}

void CDlgVetraToProject::OnCancel() {
    if (!DoDataExchange(true)) return;
    // Clears the proposal, so that a cancelled dialog leaves no project file in its member.
    m_strProjectFile.clear();
    QDialog::reject();
}

// The file names go out still relative. The projects folder goes with them, so the receiver can
// build the full project path.
void CDlgVetraToProject::FillAnswers(CreateProjectAnswers& a) const {
    a.projectName = m_strProjectName;
    a.newProjectFile = m_strProjectFile;
    a.weatherFile = m_strWeatherFile;
    a.libraryFile = m_strUserLibrary;
    a.projectsFolder = m_strProjectsFolder;
    a.inputFile = m_strInputFile;
}

// Returns false on cancel and leaves answers untouched.
bool RunCreateProjectDialog(const std::string& inputFile, CreateProjectAnswers& answers) {
    CDlgVetraToProject dialog(GetMainFrame(), inputFile);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.FillAnswers(answers);
    return true;
}

}  // namespace shell
