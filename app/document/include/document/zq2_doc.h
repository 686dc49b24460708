// The project document: the in-memory side of the open project. The building
// description itself lives in the building database (orlimo) and the
// input-language data model (cindrel); the document runs the roads that put
// them in memory (open, new, reading the input file) and back on disk (save),
// and keeps the camera, lights and caches derived from the project.
//
// Paths may hold "\" or "/"; the path arithmetic accepts both. The process's
// current directory is never changed: the reader is told the input file's
// folder instead.
#pragma once

#include <QObject>

#include "cadmesh/autocad_data.h"
#include "geometry/geo_data.h"
#include "tesmar/sim_results.h"
#include "parametric/parametric_run.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct VetraErrorStruct;

namespace editing {
class CVetraHelp;
}

namespace shell {

// The camera of the 3-D view, as far as the document keeps it.
struct DocCamera {
    double viewAngle = 30;
    bool perspective = true;
    double parallelScale = 1;
    double position[3] = {0, 0, 1};
    double focalPoint[3] = {0, 0, 0};
    double viewUp[3] = {0, 1, 0};
    double viewPlaneNormal[3] = {0, 0, 1};
    double clippingRange[2] = {0.01, 1000.01};
    // The normal from the focal point towards the position, of length 1.
    void ComputeViewPlaneNormal();
};

struct DocLight {
    double intensity = 1;
    double position[3] = {0, 0, 1};
    double focalPoint[3] = {0, 0, 0};
};

// One error the data model reported (while an input file was read or a
// component evaluated): the words of its error structure and its three
// texts with their trailing blanks cut. The status (1 error, 3 a note) is
// kept for the document's error and warning counts.
struct VetraErrorStore {
    int reserved = 0;
    int code = 0;
    int command = 0;     // command index of the component in error
    int word5 = 0;
    int symbol = 0;      // symbol index of the component's name (0 none)
    int word7 = 0;
    std::string message;    // up to 1,024 characters
    std::string input;      // up to 100 characters
    std::string underline;  // up to 100 characters
    int status = 0;
    long line = 0;
};
// The record the error callback makes of the data model's error structure.
VetraErrorStore MakeVetraErrorStore(const ::VetraErrorStruct& s);

// Whether the error callback stores a report of status s in the active
// document: never status 2 (a warning), never without a document or an
// error structure. The reader itself passes every error and warning to the
// load log (its progress kinds 4 and 5), so the callback logs nothing.
bool ShouldStoreErrorReport(int status, bool haveStructure, bool haveDocument);
// The data model's error callback (registered with the maximum status of
// [preferences] MaxVetraErrorStatus); returns 0.
int VetraErrorCallback(int status);
// Registers the error callback with the data model.
void RegisterVetraErrorCallback();

// What the "Create Project from Vetra File" dialog hands over.
struct CreateProjectAnswers {
    std::string projectName;
    std::string newProjectFile;  // relative to projectsFolder, may hold folders
    std::string weatherFile;
    std::string libraryFile;
    std::string projectsFolder;  // ends with a separator
    std::string inputFile;
};

// One piece of 3-D geometry: its kind, component and drawing flags (bit 1:
// drawn as a normal piece). The actor comes with the 3-D view.
struct CVtkComponentData {
    int kind = 0;
    int reference = 0;
    int flags = 1;
    const void* actor = nullptr;
    bool highlighted = false;
    std::string name;  // the component's name, read when the piece is made
    void Unhighlight() { highlighted = false; }
    // A copy of the component's name.
    std::string GetName() const { return name; }
};
// The pieces of one component kind.
struct CVetraObjectData {
    int kind = 0;
    bool hidden = false;  // built though the kind is not shown (kinds 4 and 7)
    bool success = true;
    std::vector<std::unique_ptr<CVtkComponentData>> pieces;
};
// A picked actor with the position the picker found on it.
struct PickedActor {
    const void* actor = nullptr;
    double position[3] = {0, 0, 0};
};

// Everything the document asks of the rest of the program. The defaults are
// the program's own calls; tests replace them.
struct DocumentServices {
    // The create-project dialog for an input file: true on OK.
    std::function<bool(const std::string& inputFile, CreateProjectAnswers&)> createProjectDialog;
    // The input-file error dialog: true when the user keeps the model.
    std::function<bool(int errors, bool continueFlag, const std::string& listing, bool noFile)> inputErrorDialog;
    // The error manager after a read with errors.
    std::function<void(const std::vector<VetraErrorStore>&)> showErrorManager;
    // Writers of the save road (project file, log, input file).
    std::function<int(const std::string&)> writeProjectFile;
    std::function<int(const std::string& text, const std::string& path, int newProject)> writeLogFile;
    std::function<int(const std::string& path, int library, int all)> writeInputFile;
    // The reader (no-file flag, maximum dependencies, reader flag): errors.
    std::function<int(int units, int noFile, int maxDeps, int readerFlag)> readInputFile;
    // Loads the user component library: its handle, below 0 on failure.
    std::function<int(const std::string& path, const std::string& name)> loadLibrary;
    // The drawing file dialog when a drawing was not found: true with the
    // chosen path.
    std::function<bool(std::string& path)> chooseDrawing;
    // The 3-D memory question: true to build.
    std::function<bool(const std::string& text)> confirmMemory;
    // Builds the pieces of one kind (default: one per geometry record of
    // the extension layer); false when the build failed.
    std::function<bool(CVetraObjectData&)> buildObject;
    // Posts a command to the main window (File Open 57601, Exit 57665).
    std::function<void(int)> postCommand;
    // The path goes to the recent-file list.
    std::function<void(const std::string&)> addToRecentFiles;
    // Runs menu item entry of a picked 3-D piece (the 3-D view's own action).
    std::function<void(CVtkComponentData& piece, int entry, QObject* window)> executeMenuItem;
    // Free memory in MB for the 3-D question.
    std::function<long()> availableMemoryMB;
    // The "Geometry Component Error Listing" dialog over the document's
    // geometry errors (unset: not shown).
    std::function<void()> showGeometryErrors;

    // ---- the wizard, compliance and measure steps of the open road ----
    // Each is the subsystem's own; unset, the step does nothing (the project
    // opens with its data as read).
    // A name for a wizard project that has none.
    std::function<std::string()> makeUniqueProjectName;
    // Prepares the building wizard for the project (name, wizard type):
    // true when it is ready.
    std::function<bool(const std::string& name, int wizardType)> initBuildingWizard;
    // The post-wizard rule lists of a project with measures.
    std::function<void(int flag)> evalPostWizardRulelists;
    // The wizard's input rule list: true when it ran.
    std::function<bool()> evalWizardInputRulelist;
    // The glass choices of a wizard project checked against its shells.
    std::function<void()> checkWizardGlassSelections;
    // Loads the project's compliance ruleset (the default one when the
    // project's was reported missing).
    std::function<void(bool takeDefault)> loadComplianceRuleset;
    // Loads the default compliance ruleset of a project just created.
    std::function<void()> loadNewProjectRuleset;
    // Prepares the results of the project's last run from that results file.
    std::function<void(const std::string& resultsFile)> retrieveSimulationResults;
    // Reads the parametric runs file beside the project (default: the
    // document's own ReadParametricRunFile).
    std::function<void(const std::string& path)> readParametricRunFile;
    // Makes the rate-update components of the project's listed utility
    // rates (called by every reset of the active references).
    std::function<void()> createRateUpdateComponents;
    // Writes the parametric runs beside the project path given, after the log
    // and before the input file (default: WriteParametricRunFile).
    std::function<bool(const std::string& projectPath)> writeParametricRunFile;
    // Save As to another path: the measure runs' life-cycle cost files
    // rewritten under the new name (when the project holds such data).
    std::function<bool()> refreshLCCFiles;
    // A measure run installed on the wizard data when the project file is
    // written: uninstalled first (keeping the wizard's kept values) so the
    // file holds the base building, answering the run (-1 none), and
    // installed again after the write.
    std::function<int()> uninstallMeasureRunForSave;
    std::function<void(int run)> reinstallMeasureRun;
    // A new or opened project forgets the installed measure run.
    std::function<void()> clearInstalledMeasureRun;
};

class CZq2Doc : public QObject {
public:
    explicit CZq2Doc(QObject* parent = nullptr);
    ~CZq2Doc() override;

    DocumentServices m_services;

    // --- the class library's roles ------------------------------------------
    // Opens a project file through the open road; false when it failed (the
    // previous path and the recent list stay as they were).
    virtual bool OpenDocumentFile(const std::string& path);
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnNewDocument();
    virtual bool OnSaveDocument(const std::string& path);
    // Save prompt, and the save sequence of Save and Save As.
    bool SaveModified();
    bool DoSave(const std::string& path, bool replace);
    // ".inp" paths are ignored; the log path follows the project path.
    void SetPathName(const std::string& path, bool addToRecent = true);
    const std::string& PathName() const { return m_path; }
    const std::string& LogFile() const { return m_logFile; }
    void SetModifiedFlag(bool modified) { m_modified = modified; }
    // The plant changed (an edit of a plant-related command, or an input
    // file read): the plant diagram rebuilds itself at its next paint and
    // clears the flag.
    void NoteComponentEdit(int command) {
        if (command == 48 || command == 55 || (command >= 63 && command <= 82)) m_plantChanged = true;
    }
    bool m_plantChanged = false;
    bool IsModified() const { return m_modified; }

    // --- parametric runs -----------------------------------------------------
    // The runs and the three engine-support result sets (parametric,
    // analysis-run and life-cycle cost summary).
    parametric::CParametricRunSet m_parametricRuns;
    void DeleteParametricRuns() { m_parametricRuns.DeleteParametricRuns(); }
    int FindParametricRun(const std::string& name) const { return m_parametricRuns.FindParametricRun(name); }
    int CountParametricKeywords() const { return m_parametricRuns.CountParametricKeywords(); }
    void ResetAnalysisRunResults() { m_parametricRuns.ResetAnalysisRunResults(); }
    void ResetLCCResults() { m_parametricRuns.ResetLCCResults(); }
    // The path (the document's path when null) with its extension replaced
    // by ".prd".
    std::string GetParametricRunFilePath(const char* path) const;
    // An empty path reads the file beside the document's path.
    bool ReadParametricRunFile(const std::string& path);
    // The run file beside the project path given (always true).
    bool WriteParametricRunFile(const char* path);

    // --- own roads -----------------------------------------------------------
    virtual int OpenProject(const std::string& path, int updateViews, int readOption, int readRuns,
                            int checkRates, int pauseErrors, int pauseWarnings);
    bool CreateProjectFromInputFile(const CreateProjectAnswers& answers);
    int InitNewProject(const char* name, const char* folder, bool batch);
    bool SaveProject(const std::string& path, bool writeInputFile);
    virtual bool SaveProjectAs(int flag);
    virtual bool FileSave();
    bool PromptSaveModified(bool okCancel);

    // Reading the input file.
    void SplitProjectPath(std::string& folder, std::string& engineFolder, std::string& name, const char* path,
                          bool inputName) const;
    void GetUserLibraryPath(std::string& fullPath, std::string& name) const;
    bool LoadUserLibrary();
    int ReadInputFile(int inputUnits, bool noFile, const std::string& path, bool keepResult, bool readerFlag,
                      int pauseErrors, int pauseWarnings);
    int ReloadInputFile(const std::string& path);
    void InitActiveRefs(bool full);
    void ClearInputErrors() { m_errorStore.clear(); }
    // The error callback's record of one error.
    void AddInputError(const VetraErrorStore& e) {
        m_errorStore.push_back(e);
    }
    // Removes the errors of one component (command and symbol index),
    // keeping the order of the others; the number removed.
    int RemoveInputErrorsOf(int command, int symbol);
    // Reports of the running read by status (errors 1, warnings 2), stored or not.
    int m_readErrors = 0, m_readWarnings = 0;

    // Geometry caches and picking.
    void Load2DGeometry(bool showStatus);
    bool Load3DGeometry(bool showStatus);
    // Makes the colour schemes and light sets the project lacks and stores
    // their defaults (document/facet_colors.h): rows from the colour tables,
    // the constructions and glass types; light intensities from m_lights.
    void Store3DColorAndLightSettings();
    void Delete2DGeometry();
    void Delete3DGeometry();
    int CollectPickedComponents(const std::vector<PickedActor>& picked, const double pickPosition[3]);
    bool SelectGeometryObject(bool* foundIn2D, int reference, int kind);
    void SelectPickedComponent(int n);
    // The first 3-D object of a kind, or none.
    CVetraObjectData* FindObjectByKind(int kind) const;
    // The first piece with that reference over the objects whose geometry
    // kind shows that command (objects in array order, pieces in index
    // order), or none.
    CVtkComponentData* FindComponentPiece(int command, int reference) const;
    // A picked component's context-menu command: id = object x 100 + entry
    // (group 0); selects picked piece object - 1 and runs its item entry
    // through the services. False for an id outside the picked list.
    bool DoPickedComponentCommand(int id, QObject* window);
    std::vector<std::unique_ptr<C2DFloorGeoData>> m_floors;
    int m_currentFloor = 0;
    C2DGeoData* m_selected2D = nullptr;
    std::vector<std::unique_ptr<CVetraObjectData>> m_3DObjects;
    CVtkComponentData* m_selectedComponent = nullptr;
    std::vector<CVtkComponentData*> m_pickedComponents;
    // The components whose geometry could not be built (the records
    // m_geometryErrorRecords owns), in kind order, then model order.
    std::vector<CVtkComponentData*> m_geometryErrors;
    std::vector<std::unique_ptr<CVtkComponentData>> m_geometryErrorRecords;
    // Adds the components of kind whose own polygon has no usable geometry
    // record to the geometry errors.
    void CollectGeometryErrors(int kind);
    bool m_has3DObjects = false;
    int m_render3DMethod = 0, m_manip3DMethod = 0, m_background3D = 0;

    // CAD drawings.
    void LoadCADDrawings(const std::string& projectPath);
    void StoreCADFilePath(const std::string& drawingPath, const char* basePath, int drawing);
    void StoreCADFilePaths(const std::string& projectPath);
    int FindCADDrawing(const std::string& path) const;
    void DeleteCADDrawings() { m_drawings.clear(); }
    std::vector<std::unique_ptr<CAutoCadData>> m_drawings;

    // Camera.
    void SaveCameraState();
    void ResetCamera();
    void ApplyCameraState();
    void ReadCameraData();
    void WriteCameraData();

    // The main frame's geometry selection (filled by the geometry work).
    virtual int SelectActiveGeometryObject() { return 0; }
    virtual void ClearHighlighted3DComponent() {}
    virtual void Deselect2DObject() {}

    // --- state the tests and the views read ----------------------------------
    DocCamera m_camera;
    DocLight m_lights[5];  // camera, right, left, bottom, top
    bool m_cameraIsDefault = true;
    float m_clippingRange[2] = {0, 0};
    float m_focalPoint[3] = {0, 0, 0};
    float m_position[3] = {0, 0, 0};
    float m_viewUp[3] = {0, 0, 0};
    float m_viewAngle = 0;
    int m_userLibrary = 0;
    int m_inputErrors = 0;
    int m_saveAsFlag = 0;
    int m_wizardType = -1;
    std::string m_wizardProjectName;
    bool m_3DLoaded = false;
    // Counts the builds of the 3-D objects (Load3DGeometry) and the camera
    // reads of opened projects, so a view drawn earlier knows its scene or
    // its fitted camera belongs to older objects or another project.
    unsigned m_3DGeneration = 0, m_cameraGeneration = 0;
    bool m_2DLoaded = false;
    int m_runSettings[3] = {1, 0, 0};
    std::vector<VetraErrorStore> m_errorStore;
    // The folder the last read was told (the input file's folder).
    std::string m_readFolder;
    std::string m_readName;
    int m_lastPause = 0;

    // Steps of the open road (public for their tests).
    // The measure runs of older projects: every EEMRun without its EEMRun2
    // gets one, the two linked (SecondaryRun, MainRun); false when a run
    // could not be made or linked (the linking stops).
    bool LinkSecondaryMeasureRuns();
    // The open road's file reports: the missing compliance ruleset, utility
    // rate files and window report files the project file names (the
    // building database's list of missing files), each kind in one message.
    // True when the compliance ruleset was among them.
    bool ReportMissingFiles(const std::vector<long>& ids, const std::vector<int>& indexes,
                            const std::vector<std::string>& names, int count);
    // The open road's wizard passes (the wizard's preparation, its input
    // rule lists and, with measures, their rule lists), each followed by the
    // building database's duplicate-name repair while it repairs something,
    // at most 49 passes; the number of passes made.
    int RunWizardPasses();
    // The upgrades of a project written with an older building-database
    // version: below 4 the note on window values the user set in shells or
    // measure runs; below 5 the chiller and boiler capacity flags of the
    // primary-system wizard data whose sizes the user set.
    void UpgradeFromDatabaseVersion(int version);
    // The results file of the project's last run: the path up to its last
    // "." + " - " + the run name ("Baseline Design", or the wizard's baseline
    // measure name) + ".srp".
    static std::string LastRunResultsFile(const std::string& projectPath);

    // The input-language help index, built or loaded from its cache when the
    // document is created (null when the program has read no help
    // configuration setting).
    editing::CVetraHelp* VetraHelp() const { return m_pVetraHelp.get(); }
    // A fresh index from the program's help files (the document's own and
    // the "Build Help Tree" command's).
    static std::unique_ptr<editing::CVetraHelp> MakeVetraHelp();

private:
    std::unique_ptr<editing::CVetraHelp> m_pVetraHelp;
    int Report(const std::string& text, unsigned style);
    void Status(const std::string& text);
    bool HasProject() const;
    std::string m_path;
    std::string m_logFile;
    bool m_modified = false;
};

// The base name, or " 2", " 3" ... (up to 9999) after it, while the project or
// its input file exists under the projects folder; an empty base counts
// with UI string (23, 4) from 1 (wizards::UniqueProjectName).
std::string MakeUniqueProjectName(const std::string& base = "Project");

// The drawing path relative to the base (a project file's path): the number
// of folder levels to climb from the base, 0 with the full path when the
// drawing does not lie below one of the base's folders (or the base is
// untitled). Both separators are accepted; the result uses "/".
std::string RelativeDrawingPath(const std::string& drawing, const std::string& base, int& levels);
// The stored drawing path joined to the base after climbing the levels; the
// stored name alone when the base is too short.
std::string ResolveDrawingPath(const std::string& stored, const std::string& base, int levels);
// The drawing's scale factor: units per foot over the scale value; 1 for
// units outside 0-3 or a scale value of 0.
double DrawingScaleFactor(int scaleUnits, float scaleValue);

// The path with "\" turned into "/".
std::string SlashPath(const std::string& path);

// Deletes every user object of the building database (the library objects
// stay); the number deleted. A new project starts from an empty database.
int ClearUserObjects();

}  // namespace shell
