// The project document offscreen: its path rules, camera and lights, the
// input-file read with its error actions, and the open, new and save roads
// on small projects written through the building database and the writer.
#include "document/zq2_doc.h"
#include "document/diag_data.h"

#include "document/batch_progress.h"
#include "document/open_progress.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/geometry.h"
#include "orlimo/definition.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <gtest/gtest.h>

#include "doc_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


namespace {

namespace fs = std::filesystem;
using shell::CZq2Doc;

using doctest::BinDir;

using doctest::ReadText;

class DocumentTest : public ::testing::Test, public doctest::ScriptedBoxes {
public:
    void SetUp() override {
        shell::ResetAppContext();
        dir_ = doctest::TestFolder("doc");
        fs::create_directories(dir_ / "Projects");
        WriteIni("");
        ASSERT_NE(util::LoadUIStrings(BinDir() + "/Screens/UIStrings.txt"), 0);
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        std::string message;
        ASSERT_TRUE(shell::LoadOrlimoIDs(message)) << message;
        InstallBoxes();
        shell::g_bStartupComplete = 1;
        shell::g_strEditionTitle = "Termova";
        shell::g_pActiveBatchProgressWnd = nullptr;
        // The reads' progress windows pause without waiting for real time.
        shell::SetOpenProgressWindowHook([](shell::COpenProgressWnd& w) {
            w.m_tickInterval = 0;
            w.m_onPauseTick = [&w](int) {
                if (w.m_bFinalReview) w.OnContinue();
            };
        });
    }
    void TearDown() override {
        shell::SetOpenProgressWindowHook(nullptr);
        RemoveBoxes();
        ZIV_CloseOrlimo();
        fs::remove_all(dir_);
    }
    void WriteIni(const std::string& extra) {
        std::ofstream(dir_ / "termova.INI") << "[paths]\nProjectPath=" << (dir_ / "Projects").string()
                                            << "/\nKelvoPath=" << BinDir() << "/\n[files]\nRulesetFile=" << BinDir()
                                            << "/Rules/Startup.rul\n"
                                            << extra;
        util::InitINIFilePaths((dir_ / "termova").string());
        util::SetCurrentINIIndex(0);
    }
    // A document whose writers record the order of the writes.
    std::unique_ptr<CZq2Doc> MakeDoc() {
        auto doc = std::make_unique<CZq2Doc>();
        auto& s = doc->m_services;
        auto project = s.writeProjectFile;
        auto log = s.writeLogFile;
        auto input = s.writeInputFile;
        s.writeProjectFile = [this, project](const std::string& p) {
            writes.push_back(fs::path(p).extension().string());
            return project(p);
        };
        s.writeLogFile = [this, log](const std::string& t, const std::string& p, int n) {
            writes.push_back(fs::path(p).extension().string());
            return log(t, p, n);
        };
        s.writeInputFile = [this, input](const std::string& p, int lib, int all) {
            writes.push_back(fs::path(p).extension().string());
            return input(p, lib, all);
        };
        s.addToRecentFiles = [this](const std::string& p) { recent.push_back(p); };
        s.postCommand = [this](int id) { posted.push_back(id); };
        s.showErrorManager = [this](const std::vector<shell::VetraErrorStore>& e) { managed += static_cast<int>(e.size()); };
        return doc;
    }
    std::string UI(int g, int i) const {
        const char* s = util::GetUIString(g, i);
        return s ? s : "";
    }
    static long ID(const char* p) { return shell::OrlimoPropertyID("Project", p); }
    static int ProjectInt(const char* p) {
        int v = -99;
        ZIV_SetDataInteger(ID(p), &v);
        return v;
    }
    static std::string ProjectString(const char* p) {
        std::string v;
        ZIV_SetDataString(ID(p), v);
        return v;
    }
    // A saved project with a model read from the given input text.
    std::string MakeProject(const std::string& name, const std::string& input) {
        auto doc = MakeDoc();
        EXPECT_EQ(doc->InitNewProject(name.c_str(), nullptr, false), 0);
        const std::string path = doc->PathName();
        std::ofstream(path.substr(0, path.size() - 3) + "inp") << input;
        EXPECT_EQ(doc->ReadInputFile(0, false, path, false, true, -1, -1), 0);
        EXPECT_TRUE(doc->SaveProject(path, true));
        return path;
    }

    fs::path dir_;
    std::vector<std::string> writes, recent;
    std::vector<int> posted;
    int managed = 0;
};

const char* const kHouse =
    "\"Ground Floor\" = FLOOR AZIMUTH = 10 ..\n"
    "\"Office\" = SPACE ..\n";

// Every component of the model by command and name (references and symbol
// indices may differ after a reread), with its parent and every value of its
// keyword set: status, then a symbol by its name, a text, or the number.
std::string DumpModel() {
    const cindrel::Model* m = cindrel::CurrentModel();
    if (!m) return "no model";
    const cindrel::Tables t = m->tables();
    auto symbolName = [&](std::int32_t word) {
        if (word < 1 || word > t.symbolCounts()[0]) return std::string("#") + std::to_string(word);
        return std::string(t.symbol(word).name, sizeof t.symbol(word).name);
    };
    std::ostringstream out;
    for (int c = 1; c <= m->NumCommands(); ++c) {
        const int first = VetraExpGetFirstCommandReference(c);
        for (int i = 0; i < VetraExpGetCommandNumOccurences(c); ++i) {
            const int ref = first + i;
            out << c << " '" << m->Name(ref) << "' parent '" << (m->Parent(ref) > 0 ? m->Name(m->Parent(ref)) : "")
                << "'\n";
            for (int k = 1; k <= m->NumKeywords(); ++k) {
                if (m->KeywordCommand(k) != c || m->KeywordSet(k) != m->ComponentSet(ref)) continue;
                const cindrel::KeywordRecord& r = t.keyword(k);
                const int n = m->ListCapacity(ref, k) > 0 ? m->ListCount(ref, k) : r.numValues;  // a list: its count
                for (int e = 0; e < n; ++e) {
                    const cindrel::Value v = m->Get(ref, k, e);
                    out << "  " << std::string(r.name, sizeof r.name) << "[" << e << "] " << v.status << " ";
                    if (!v.text.empty()) out << "'" << v.text << "'";
                    else if (util::IsSymbolDataType(r.type, true)) out << symbolName(v.word);
                    else out << v.number;
                    out << "\n";
                }
            }
        }
    }
    return out.str();
}

TEST_F(DocumentTest, PathNameKeepsInputFilesOutAndDerivesTheLog) {
    CZq2Doc doc;
    doc.SetPathName("a.zq2", false);
    EXPECT_EQ(doc.LogFile(), "a.zql");
    doc.SetPathName("C:\\P\\House.INP", false);
    EXPECT_EQ(doc.PathName(), "a.zq2");
    EXPECT_EQ(doc.LogFile(), "a.zql");
    doc.SetPathName("a.zq", false);
    EXPECT_EQ(doc.LogFile(), "");
}

TEST_F(DocumentTest, LightsAndDefaultCamera) {
    {
        CZq2Doc doc;
        const double expect[5] = {1.0, 0.4, 0.4, 0.4, 0.4};
        for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(doc.m_lights[i].intensity, expect[i]) << i;
        EXPECT_DOUBLE_EQ(doc.m_camera.viewAngle, 30);
        const double n = 1 / std::sqrt(3.0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(doc.m_camera.position[i], 1);
            EXPECT_DOUBLE_EQ(doc.m_camera.focalPoint[i], 0);
            EXPECT_DOUBLE_EQ(doc.m_camera.viewUp[i], i == 2 ? 1 : 0);
            EXPECT_NEAR(doc.m_camera.viewPlaneNormal[i], n, 1e-12);
        }
    }
    WriteIni("[Default3DGeometryViewSettings]\nCameraLightIntensityPercent=75\nTopLightIntensityPercent=10\n");
    CZq2Doc doc;
    EXPECT_DOUBLE_EQ(doc.m_lights[0].intensity, 0.75);
    EXPECT_DOUBLE_EQ(doc.m_lights[4].intensity, 0.10);
    EXPECT_DOUBLE_EQ(doc.m_lights[1].intensity, 0.40);
}

TEST_F(DocumentTest, SplitProjectPathAcceptsBothSeparators) {
    CZq2Doc doc;
    std::string folder, engine, name;
    doc.SplitProjectPath(folder, engine, name, "C:\\P\\X.zq2", true);
    EXPECT_EQ(folder, "C:/P/");
    EXPECT_EQ(name, "X.inp");
    EXPECT_EQ(engine, BinDir() + "/");
    doc.SplitProjectPath(folder, engine, name, "/d/Q/Y.zq2", false);
    EXPECT_EQ(folder, "/d/Q/");
    EXPECT_EQ(name, "Y.zq2");
}

// The error actions of a read that reported errors, in and out of batch.
TEST_F(DocumentTest, ReadInputFileErrorActions) {
    struct Row {
        int action;
        bool batch;
        bool keepModel;  // the dialog's answer
        int result;
        int dialogs;
        bool flag;
        int batchLines;
    };
    const Row rows[] = {
        {1, false, true, 0, 0, false, 0}, {2, false, true, 0, 1, true, 0},  {2, false, false, 1, 1, true, 0},
        {3, false, true, 0, 1, false, 0}, {5, false, false, 1, 1, false, 0}, {4, false, true, 1, 0, false, 0},
        {4, true, true, 0, 0, false, 1},  {1, true, true, 0, 0, false, 0},
    };
    for (const Row& r : rows) {
        WriteIni("[preferences]\nVetraErrorAction=" + std::to_string(r.action) + "\n");
        CZq2Doc doc;
        int dialogs = 0;
        bool flag = false;
        std::string listing;
        doc.m_services.readInputFile = [](int, int, int, int) { return 3; };
        doc.m_services.inputErrorDialog = [&](int errors, bool f, const std::string& l, bool) {
            ++dialogs;
            flag = f;
            listing = l;
            EXPECT_EQ(errors, 3);
            return r.keepModel;
        };
        shell::CBatchProgressWnd batchWindow(nullptr, "Batch", true, "Status", std::string(), std::string());
        shell::g_pActiveBatchProgressWnd = r.batch ? &batchWindow : nullptr;
        EXPECT_EQ(doc.ReadInputFile(0, false, "C:\\P\\X.zq2", false, true, -1, -1), r.result) << r.action;
        EXPECT_EQ(dialogs, r.dialogs) << r.action;
        if (dialogs) {
            EXPECT_EQ(flag, r.flag) << r.action;
            EXPECT_EQ(listing, "C:/P/X.Vetra");
        }
        EXPECT_EQ(static_cast<int>(batchWindow.LoggedLines().size()), r.batchLines) << r.action;
        EXPECT_EQ(doc.m_inputErrors, 3);
        // Keep result: the reader's count, no dialog.
        dialogs = 0;
        EXPECT_EQ(doc.ReadInputFile(0, false, "C:\\P\\X.zq2", true, true, -1, -1), 3);
        EXPECT_EQ(dialogs, 0);
        shell::g_pActiveBatchProgressWnd = nullptr;
    }
    shell::g_pActiveBatchProgressWnd = nullptr;
}

TEST_F(DocumentTest, ReadInputFileForcesNoFileAndPicksThePause) {
    CZq2Doc doc;
    int noFileSeen = -1;
    doc.m_services.readInputFile = [&](int, int noFile, int maxDeps, int) {
        noFileSeen = noFile;
        EXPECT_EQ(maxDeps, 12);
        ++doc.m_readWarnings;  // the error callback counts a warning and does not store it
        return 0;
    };
    EXPECT_EQ(doc.ReadInputFile(0, false, (dir_ / "none.zq2").string(), false, true, 20, 7), 0);
    EXPECT_EQ(noFileSeen, 1);
    EXPECT_EQ(doc.m_lastPause, 7);  // warnings alone: the warning pause
    doc.m_services.readInputFile = [&](int, int, int, int) {
        ++doc.m_readWarnings;
        ++doc.m_readErrors;
        shell::VetraErrorStore e;
        e.status = 1;
        e.message = "an error";
        doc.AddInputError(e);
        return 1;
    };
    WriteIni("[preferences]\nVetraErrorAction=1\n");
    EXPECT_EQ(doc.ReadInputFile(0, false, (dir_ / "none.zq2").string(), false, true, 20, 7), 0);
    EXPECT_EQ(doc.m_lastPause, 20);
    // The read log of a progress window is not written with progress off.
    EXPECT_FALSE(fs::exists(dir_ / "none Vetra Read.log"));
}

TEST_F(DocumentTest, ReloadOfAnUntitledDocumentReadsTempInp) {
    CZq2Doc doc;
    doc.ReloadInputFile("");
    EXPECT_EQ(doc.m_readName, "temp.inp");
    EXPECT_EQ(doc.m_readFolder, (dir_ / "Projects").string() + "/");
}

TEST_F(DocumentTest, MakeUniqueProjectNameSkipsTakenNames) {
    EXPECT_EQ(shell::MakeUniqueProjectName("Project"), "Project");
    fs::create_directories(dir_ / "Projects/Project");
    std::ofstream(dir_ / "Projects/Project/Project.zq2") << "x";
    fs::create_directories(dir_ / "Projects/Project 1");
    std::ofstream(dir_ / "Projects/Project 1/Project 1.inp") << "x";
    EXPECT_EQ(shell::MakeUniqueProjectName("Project"), "Project 2");
}

TEST_F(DocumentTest, NewSaveAndReopenLoseNothing) {
    fs::create_directories(dir_ / "Projects/Project");
    std::ofstream(dir_ / "Projects/Project/Project.zq2") << "x";
    auto doc = MakeDoc();
    ASSERT_EQ(doc->InitNewProject(nullptr, nullptr, false), 0);
    // The first free name after "Project" is "Project 2" (" 1" is never tried).
    const std::string path = (dir_ / "Projects/Project 2/Project 2.zq2").string();
    EXPECT_EQ(doc->PathName(), path);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(recent.empty());
    EXPECT_EQ(ProjectInt("InterfaceMode"), 1);
    std::ofstream(path.substr(0, path.size() - 3) + "inp") << kHouse;
    ASSERT_EQ(doc->ReadInputFile(0, false, path, false, true, -1, -1), 0);
    const std::string weather = "Weather/TestCity.bin";
    ASSERT_GE(ZIV_SetBDData(ID("WeatherFile"), 3, weather.c_str(), 0, -1, 7), 0);
    // Edits of the model: a number, a symbol and a reference.
    cindrel::Model* model = cindrel::CurrentModel();
    ASSERT_NE(model, nullptr);
    const int space = model->CommandIndex("SPACE");
    const int office = model->NameToReference("Office");
    ASSERT_GT(model->SetNumber(office, model->KeywordIndex(space, "AREA"), 0, 1500.0f), 0);
    const int zoneType = model->KeywordIndex(space, "ZONE-TYPE");
    ASSERT_GT(model->SetSymbol(office, zoneType, 0,
                               model->EnumSymbol(model->tables().keyword(zoneType).symbolType, "UNCONDITIONED")),
              0);
    const int schedule = model->CreateComponent(model->CommandIndex("SCHEDULE"), "Office Lights");
    ASSERT_GT(schedule, 0);
    ASSERT_GT(model->SetSymbol(office, model->KeywordIndex(space, "PEOPLE-SCHEDULE"), 0,
                               model->SymbolOfReference(schedule)),
              0);
    // As an opened project would: the floor names the default diagram data.
    ASSERT_TRUE(shell::DefaultFloorDiagData());
    const std::string modelBefore = DumpModel();
    writes.clear();
    ASSERT_TRUE(doc->SaveProject(path, true));
    // The save stores the program's and the database's versions first.
    const std::string databaseBefore = orlimo::DumpStore();
    EXPECT_NE(databaseBefore.find("ProgramVersion[0] type 3 status 7"), std::string::npos);
    EXPECT_EQ(writes, (std::vector<std::string>{".zq2", ".zql", ".inp"}));
    EXPECT_FALSE(doc->IsModified());
    const std::string input = ReadText(path.substr(0, path.size() - 3) + "inp");
    EXPECT_NE(input.find("Ground Floor"), std::string::npos);
    EXPECT_NE(input.find("Office"), std::string::npos);
    doc.reset();

    // Reopen in another document after the database and model were replaced.
    ZIV_CloseOrlimo();
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
    ASSERT_EQ(ReadKelvoVetraInputFile(0, 1, 12, 0, 0, nullptr), 0);
    auto again = MakeDoc();
    ASSERT_TRUE(again->OpenDocumentFile(path));
    EXPECT_EQ(again->PathName(), path);
    EXPECT_EQ(recent.back(), path);
    EXPECT_EQ(ProjectString("WeatherFile"), weather);
    EXPECT_EQ(ZIV_GetBDDataStatus(ID("WeatherFile")), 7);
    ASSERT_TRUE(cindrel::CurrentModel());
    EXPECT_GT(cindrel::CurrentModel()->NameToReference("Ground Floor"), 0);
    EXPECT_GT(cindrel::CurrentModel()->NameToReference("Office"), 0);
    // Every value of the model and of the building database, with its status;
    // the 3-D load gave the project the colour schemes and light sets it
    // lacked (program defaults, status 1), after the classes it had.
    EXPECT_EQ(DumpModel(), modelBefore);
    const std::string databaseAfter = orlimo::DumpStore();
    const size_t schemes = databaseAfter.find("class FacetColor ");
    ASSERT_NE(schemes, std::string::npos);
    EXPECT_EQ(databaseAfter.substr(0, schemes), databaseBefore);
    EXPECT_EQ(databaseAfter.find("status 7", schemes), std::string::npos);
    EXPECT_NE(databaseAfter.find("object Light3D/", schemes), std::string::npos);
    // A second save writes the same input file.
    const std::string copy = (dir_ / "Projects/copy.zq2").string();
    ASSERT_TRUE(again->SaveProject(copy, true));
    EXPECT_EQ(ReadText((dir_ / "Projects/copy.inp")), input);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(DocumentTest, SaveWithoutInputFileWritesNoCameraNorInput) {
    auto doc = MakeDoc();
    ASSERT_EQ(doc->InitNewProject("Cam", nullptr, false), 0);
    doc->m_camera.viewAngle = 45;
    doc->SaveCameraState();
    writes.clear();
    ASSERT_TRUE(doc->SaveProject(doc->PathName(), false));
    EXPECT_EQ(writes, (std::vector<std::string>{".zq2", ".zql"}));
    EXPECT_EQ(ZIV_GetBDDataStatus(ID("UseCameraData")) > 0 && ProjectInt("UseCameraData") == 1, false);
    EXPECT_FALSE(fs::exists(dir_ / "Projects/Cam/Cam.inp"));
}

TEST_F(DocumentTest, StoredCameraSurvivesSaveAndReopen) {
    const std::string path = MakeProject("Cam", kHouse);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    EXPECT_TRUE(doc->m_cameraIsDefault);
    doc->m_camera.viewAngle = 50;
    doc->m_camera.position[0] = 10;
    doc->m_camera.position[1] = -4;
    doc->m_camera.position[2] = 3;
    doc->SaveCameraState();
    ASSERT_TRUE(doc->SaveProject(path, true));
    doc.reset();
    auto again = MakeDoc();
    ASSERT_TRUE(again->OpenDocumentFile(path));
    EXPECT_FALSE(again->m_cameraIsDefault);
    EXPECT_FLOAT_EQ(static_cast<float>(again->m_camera.viewAngle), 50);
    EXPECT_FLOAT_EQ(static_cast<float>(again->m_camera.position[1]), -4);
}

TEST_F(DocumentTest, UseCameraDataWithoutViewAngleGivesTheDefaultCamera) {
    // A project component made without the rules, so the angle has no value.
    auto doc = MakeDoc();
    ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("Project"), "NoAngle", 0, 0, 1, 0), nullptr);
    const int one = 1;
    ASSERT_GE(ZIV_SetBDData(ID("UseCameraData"), 0, &one, 0, -1, 7), 0);
    const float v = 5;
    for (const char* p : {"ClippingRange", "FocalPoint", "Position", "ViewUpVector"})
        for (int e = 0; e < (std::string(p) == "ClippingRange" ? 2 : 3); ++e)
            ASSERT_GE(ZIV_SetBDData(ID(p) + e, 1, &v, 0, -1, 7), 0);
    ASSERT_EQ(ZIV_GetBDDataStatus(ID("ViewAngle")), 0);
    doc->ReadCameraData();
    EXPECT_TRUE(doc->m_cameraIsDefault);
    EXPECT_DOUBLE_EQ(doc->m_camera.viewAngle, 30);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(doc->m_camera.position[i], 1);
    EXPECT_DOUBLE_EQ(doc->m_camera.viewUp[2], 1);
    // With the angle the stored camera applies.
    const float angle = 40;
    ASSERT_GE(ZIV_SetBDData(ID("ViewAngle"), 1, &angle, 0, -1, 7), 0);
    doc->ReadCameraData();
    EXPECT_FALSE(doc->m_cameraIsDefault);
    EXPECT_DOUBLE_EQ(doc->m_camera.viewAngle, 40);
    EXPECT_DOUBLE_EQ(doc->m_camera.position[0], 5);
    // The light follows the camera.
    EXPECT_DOUBLE_EQ(doc->m_lights[0].position[1], 5);
}

TEST_F(DocumentTest, AnInputFileThatCannotBeWrittenKeepsTheDocumentModified) {
    auto doc = MakeDoc();
    ASSERT_EQ(doc->InitNewProject("Blocked", nullptr, false), 0);
    fs::create_directories(dir_ / "Projects/Blocked/Blocked.inp");
    EXPECT_FALSE(doc->SaveProject(doc->PathName(), true));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(BoxWith((dir_ / "Projects/Blocked/Blocked.inp").string()));
    EXPECT_TRUE(fs::exists(dir_ / "Projects/Blocked/Blocked.zq2"));
}

TEST_F(DocumentTest, AFailedSaveDeletesNothing) {
    auto doc = MakeDoc();
    ASSERT_EQ(doc->InitNewProject("Keep", nullptr, false), 0);
    const std::string path = doc->PathName();
    std::ofstream(path) << "an older project";
    doc->m_services.writeProjectFile = [](const std::string&) { return 0; };
    EXPECT_FALSE(doc->DoSave(path, true));
    EXPECT_EQ(ReadText(path), "an older project");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocumentTest, FailedOpensKeepThePreviousProject) {
    const std::string path = MakeProject("Good", kHouse);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    recent.clear();
    // A missing file.
    EXPECT_FALSE(doc->OpenDocumentFile((dir_ / "missing.zq2").string()));
    EXPECT_TRUE(BoxWith("missing.zq2"));
    // Not a project file.
    std::ofstream(dir_ / "plan.txt") << "x";
    boxes.clear();
    EXPECT_FALSE(doc->OpenDocumentFile((dir_ / "plan.txt").string()));
    EXPECT_TRUE(BoxWith(UI(12, 12)));
    // A truncated and a foreign project file.
    const std::string good = ReadText(path);
    std::ofstream(dir_ / "cut.zq2") << good.substr(0, good.size() / 2);
    std::ofstream(dir_ / "foreign.zq2") << "\x7f" "ELF\x02\x01 not a project at all";
    for (const char* bad : {"cut.zq2", "foreign.zq2"}) {
        boxes.clear();
        EXPECT_FALSE(doc->OpenDocumentFile((dir_ / bad).string())) << bad;
        EXPECT_TRUE(BoxWith(bad)) << bad << ": " << (boxes.empty() ? "" : boxes.front());
    }
    EXPECT_EQ(doc->PathName(), path);
    EXPECT_TRUE(recent.empty());
    // The project open before is still there to save.
    EXPECT_TRUE(doc->OpenDocumentFile(path));
    EXPECT_GT(cindrel::CurrentModel()->NameToReference("Office"), 0);
}

TEST_F(DocumentTest, DifferentInputUnitsLeaveTheInputUnread) {
    const std::string path = MakeProject("Metric", kHouse);
    shell::g_nVetraInputUnitsType = 1;
    auto doc = MakeDoc();
    int reads = 0;
    doc->m_services.readInputFile = [&](int, int, int, int) { return ++reads, 0; };
    EXPECT_EQ(doc->OpenProject(path, 1, 0, 1, 1, -1, -1), 0);
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(BoxWith(UI(12, 21)));
}

// The project file names files that are gone: each kind is listed in one
// message and the road goes on. Texts written by hand from the UI strings
// (10, 221)-(10, 226) with their closing line (10, 223).
TEST_F(DocumentTest, MissingRateAndWindowReportFilesAreListed) {
    const std::string closing = "\nSelect other files in the project's data before running a simulation.";
    struct Row {
        const char* name;
        const char* electric;  // MainWiz:ElecRate ("" none)
        const char* gas;
        std::vector<const char*> shells;  // ShellWiz objects
        const char* window;               // the first shell's GTC_WindowFile[0] with GTCCategory 98
        std::string expected;             // the message, "" none
    };
    const Row rows[] = {
        {"ElecOnly", "lost.ewr", "", {}, "",
         "The Electric utility rate file of this project was not found:\n   lost.ewr\n" + closing},
        {"GasOnly", "", "lost.gwr", {}, "",
         "The Gas utility rate file of this project was not found:\n   lost.gwr\n" + closing},
        {"BothRates", "lost.ewr", "lost.gwr", {}, "",
         "The utility rate files of this project were not found:\n   Electric: lost.ewr\n   Gas: lost.gwr\n" + closing},
        {"OneShell", "", "", {"North"}, "glass.txt",
         "Window report files of this project were not found:\n   Window 1: glass.txt\n" + closing},
        {"TwoShells", "", "", {"North", "South"}, "glass.txt",
         "Window report files of this project were not found:\n   North: Window 1: glass.txt\n" + closing},
        {"NothingLost", "", "", {"North"}, "", ""},
    };
    const long elecUtility = shell::OrlimoPropertyID("MainWiz", "ElecUtility");
    const long elecRate = shell::OrlimoPropertyID("MainWiz", "ElecRate");
    const long gasUtility = shell::OrlimoPropertyID("MainWiz", "GasUtility");
    const long gasRate = shell::OrlimoPropertyID("MainWiz", "GasRate");
    const long windowFile = shell::OrlimoPropertyID("ShellWiz", "GTC_WindowFile");
    const long category = shell::OrlimoPropertyID("ShellWiz", "GTCCategory");
    ASSERT_GT(elecRate, 0);
    ASSERT_GT(windowFile, 0);
    for (const Row& r : rows) {
        // A fresh database for each project, with the file lists the frame
        // registers at its creation and the window files.
        ZIV_CloseOrlimo();
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        ASSERT_TRUE(ZIV_AddFileListDBIDEntry(elecUtility, 0, elecRate, 0, "Rates/", "*.ewr", ""));
        ASSERT_TRUE(ZIV_AddFileListDBIDEntry(gasUtility, 0, gasRate, 0, "Rates/", "*.gwr", ""));
        ASSERT_TRUE(ZIV_AddFileListDBIDEntry(windowFile, 0, 0, 0, "Window/", "*.txt", ""));
        const std::string path = MakeProject(r.name, kHouse);
        {
            auto doc = MakeDoc();
            ASSERT_TRUE(doc->OpenDocumentFile(path)) << r.name;
            ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("MainWiz"), "Wizard"), nullptr);
            const int zero = 0;
            ZIV_SetBDData(elecUtility, 0, &zero, 0, -1, 7);
            ZIV_SetBDData(gasUtility, 0, &zero, 0, -1, 7);
            if (*r.electric) { ASSERT_GE(ZIV_SetBDData(elecRate, 3, r.electric, 0, -1, 7), 0); }
            if (*r.gas) { ASSERT_GE(ZIV_SetBDData(gasRate, 3, r.gas, 0, -1, 7), 0); }
            for (size_t i = 0; i < r.shells.size(); ++i) {
                ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("ShellWiz"), r.shells[i]), nullptr);
                ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("ShellWiz", "Name"), 3, r.shells[i], 0,
                                        static_cast<int>(i), 7),
                          0);
            }
            if (*r.window) {
                const int ninetyEight = 98;
                ASSERT_GE(ZIV_SetBDData(windowFile, 3, r.window, 0, 0, 7), 0);
                ASSERT_GE(ZIV_SetBDData(category, 0, &ninetyEight, 0, 0, 7), 0);
            }
            ASSERT_TRUE(doc->SaveProject(path, false));
        }
        boxes.clear();
        auto doc = MakeDoc();
        EXPECT_TRUE(doc->OpenDocumentFile(path)) << r.name;  // the road goes on
        if (r.expected.empty()) {
            EXPECT_TRUE(boxes.empty()) << r.name << ": " << boxes.front();
        } else {
            ASSERT_EQ(boxes.size(), 1u) << r.name;
            EXPECT_EQ(boxes[0], r.expected) << r.name;
        }
    }
    // The compliance ruleset (an integer property the stand-in database does
    // not list among missing files) given to the step as the database would,
    // with a lost rate file: the ruleset's message first, then the rate's.
    boxes.clear();
    auto doc = MakeDoc();
    ASSERT_EQ(ZIV_GetNumObjects(shell::OrlimoTypeID("MainWiz")), 1);  // the last project's, its utility 0
    doc->ReportMissingFiles({shell::OrlimoPropertyID("Project", "ComplianceRules"), elecRate}, {0, 0},
                            {"Rules/Gone.rul", "lost.ewr"}, 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "The compliance ruleset file of this project was not found.\nThe default ruleset is used.");
    EXPECT_EQ(boxes[1], "The Electric utility rate file of this project was not found:\n   lost.ewr\n" + closing);
}

// A project naming a compliance ruleset that is no longer in the rules
// folder, through a real open: the rulesets are the symbol list of
// Project:ComplianceRules (as the frame builds it from the folder) and the
// property is a file list of that folder; the building database lists the
// missing ruleset, the road shows UI string 10/108 (written out by hand) and
// goes on. With the file back, or with no ruleset chosen, nothing is shown.
TEST_F(DocumentTest, AMissingComplianceRulesetIsReportedThroughTheOpen) {
    const long rules = ID("ComplianceRules");
    ASSERT_GT(rules, 0);
    const fs::path folder = dir_ / "Rules";
    fs::create_directories(folder);
    const int values[2] = {1, 2};
    const char* const texts[2] = {"Residential.rul", "NonResidential.rul"};
    struct Row {
        const char* name;
        int chosen;          // the project's ComplianceRules (0: none)
        bool fileThere;      // NonResidential.rul in the folder
        bool reported;
    };
    const Row rows[] = {{"RulesetGone", 2, false, true}, {"RulesetThere", 2, true, false}, {"NoRuleset", 0, false, false}};
    for (const Row& r : rows) {
        ZIV_CloseOrlimo();
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        ASSERT_EQ(ZIV_SetSymbolList(rules, 2, values, texts), 1);
        ASSERT_TRUE(ZIV_AddFileListDBIDEntry(rules, 0, 0, 0, (folder.string() + "/").c_str(), "*.rul", ""));
        const std::string path = MakeProject(r.name, kHouse);
        {
            auto doc = MakeDoc();
            ASSERT_TRUE(doc->OpenDocumentFile(path)) << r.name;
            if (r.chosen) { ASSERT_GE(ZIV_SetBDData(rules, 0, &r.chosen, 0, -1, 7), 0); }
            ASSERT_TRUE(doc->SaveProject(path, false));
        }
        fs::remove(folder / "NonResidential.rul");
        if (r.fileThere) std::ofstream(folder / "NonResidential.rul") << "ruleset\n";
        boxes.clear();
        auto doc = MakeDoc();
        EXPECT_TRUE(doc->OpenDocumentFile(path)) << r.name;  // the road goes on
        EXPECT_EQ(ProjectInt("ComplianceRules"), r.chosen) << r.name;
        if (r.reported) {
            ASSERT_EQ(boxes.size(), 1u) << r.name;
            EXPECT_EQ(boxes[0], "The compliance ruleset file of this project was not found.\nThe default ruleset is used.");
        } else {
            EXPECT_TRUE(boxes.empty()) << r.name << ": " << boxes.front();
        }
    }
    // The database's list itself: the property, its object and the symbol's
    // file name.
    fs::remove(folder / "NonResidential.rul");
    std::vector<long> ids(100, 0);
    std::vector<int> indexes(100, -1);
    std::vector<std::string> names;
    int count = 0;
    ASSERT_EQ(ZIV_ReadProjectFile((dir_ / "Projects" / "RulesetGone" / "RulesetGone.zq2").string().c_str(), 1, 0, 0,
                                  ".zql", 0, 0, 100, ids.data(), 0, nullptr, nullptr, 0, indexes.data(), &names, &count),
              1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], rules);
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(names, std::vector<std::string>{"NonResidential.rul"});
}

// Measure runs of an older project: each EEMRun gets its EEMRun2, the two
// linked both ways; a project whose runs have theirs gets no more.
TEST_F(DocumentTest, MeasureRunsOfOlderProjectsGetTheirSecondaryRuns) {
    const std::string path = MakeProject("Measures", kHouse);
    const int mainType = shell::OrlimoTypeID("EEMRun"), secondType = shell::OrlimoTypeID("EEMRun2");
    ASSERT_GT(mainType, 0);
    ASSERT_GT(secondType, 0);
    {
        auto doc = MakeDoc();
        ASSERT_TRUE(doc->OpenDocumentFile(path));
        ASSERT_NE(ZIV_CreateObject(mainType, "Glazing"), nullptr);
        ASSERT_NE(ZIV_CreateObject(mainType, "Lighting"), nullptr);
        ASSERT_TRUE(doc->SaveProject(path, false));
    }
    for (int open = 0; open < 2; ++open) {
        boxes.clear();
        auto doc = MakeDoc();
        ASSERT_TRUE(doc->OpenDocumentFile(path));
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        ASSERT_EQ(ZIV_GetNumObjects(secondType), 2) << "open " << open;
        const char* names[] = {"Glazing", "Lighting"};
        for (int run = 0; run < 2; ++run) {
            int second = -1;
            ASSERT_NE(ZIV_SetDataInteger(shell::OrlimoPropertyID("EEMRun", "SecondaryRun"), &second, -1, -1, run), 0);
            std::string mainRun;
            ASSERT_NE(ZIV_SetDataString(shell::OrlimoPropertyID("EEMRun2", "MainRun"), mainRun, 1, 0, -1, second), 0);
            EXPECT_EQ(mainRun, names[run]) << "open " << open;
        }
        ASSERT_TRUE(doc->SaveProject(path, false));
    }
}

// The project files the reader accepts always link (unique, non-empty run
// names; EEMRun2 unlimited under EEMRun), so the linking fails only with a
// building-database definition on disk that differs from the shipped one: an
// older Orlimo.bin whose EEMRun2 has no MainRun, or one that allows a single
// EEMRun2. The project of two measure runs then opens with UI string 12/15
// (written out by hand) and the road goes on.
TEST_F(DocumentTest, AnOlderDefinitionThatCannotLinkTheMeasureRuns) {
    const std::string path = MakeProject("OldRuns", kHouse);
    {
        auto doc = MakeDoc();
        ASSERT_TRUE(doc->OpenDocumentFile(path));
        ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("EEMRun"), "Glazing"), nullptr);
        ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("EEMRun"), "Lighting"), nullptr);
        ASSERT_TRUE(doc->SaveProject(path, false));
    }
    std::ifstream in(std::string(ORLIMO_SOURCE_DIR) + "/10-classes.odl");
    ASSERT_TRUE(in);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string head = "class EEMRun2 15 parents=EEMRun\n";
    const std::string link = "    1 MainRun reference ref=EEMRun  # typed by use\n";
    ASSERT_NE(source.find(head + link), std::string::npos);
    struct Row {
        const char* name;
        std::string from, to;
    };
    const Row rows[] = {{"WithoutMainRun", head + link, head},
                        {"OneSecondaryRun", head, "class EEMRun2 15 parents=EEMRun max=1\n"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string text = source;
        text.replace(text.find(r.from), r.from.size(), r.to);
        orlimo::Definition def;
        std::string error;
        ASSERT_TRUE(def.parseSource(text, "older.odl", error)) << error;
        ASSERT_TRUE(def.finish(error)) << error;
        const std::vector<std::uint8_t> bytes = def.toBinary();
        const fs::path older = dir_ / (std::string(r.name) + ".bin");
        std::ofstream(older, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
        ZIV_CloseOrlimo();
        ASSERT_EQ(ZIV_InitOrlimo(older.string().c_str()), 1) << ZIV_GetLastError();
        boxes.clear();
        auto doc = MakeDoc();
        EXPECT_TRUE(doc->OpenDocumentFile(path));  // the road goes on
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "The secondary runs of the project's measures could not be created.");
        EXPECT_GT(cindrel::CurrentModel()->NameToReference("Office"), 0);  // the input file was read
    }
    ZIV_CloseOrlimo();
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
}

// A library that fails to load skips the read (12/5) and the road goes on;
// a named library that is missing is reported (12/4) and the read goes on.
TEST_F(DocumentTest, UserLibraryFailures) {
    const std::string path = MakeProject("Lib", kHouse);
    std::ofstream(BinDir() + "/doc-test-" + std::to_string(::getpid()) + ".lib") << "entries";
    struct Row {
        std::string value;
        bool loads;
        int reads;
        int uiIndex;
    };
    const Row rows[] = {{"doc-test-" + std::to_string(::getpid()) + ".lib", false, 0, 5},
                        {"no-such-library.lib", true, 1, 4}};
    for (const Row& r : rows) {
        auto doc = MakeDoc();
        ASSERT_TRUE(doc->OpenDocumentFile(path));
        ASSERT_GE(ZIV_SetBDData(ID("LibraryFile"), 3, r.value.c_str(), 0, -1, 7), 0);
        ASSERT_TRUE(doc->SaveProject(path, false));
        int reads = 0;
        doc->m_services.readInputFile = [&](int, int, int, int) { return ++reads, 0; };
        doc->m_services.loadLibrary = [&](const std::string&, const std::string&) { return r.loads ? 1 : -1; };
        boxes.clear();
        EXPECT_EQ(doc->OpenProject(path, 1, 0, 1, 1, -1, -1), 1) << r.value;
        EXPECT_EQ(reads, r.reads) << r.value;
        const std::string ui = UI(12, r.uiIndex);
        EXPECT_TRUE(BoxWith(ui.substr(0, ui.find('%')))) << r.value;
        EXPECT_TRUE(BoxWith(BinDir() + "/" + r.value)) << r.value;
    }
    fs::remove(BinDir() + "/doc-test-" + std::to_string(::getpid()) + ".lib");
}

TEST_F(DocumentTest, OpeningAnInputFileCreatesItsProject) {
    fs::create_directories(dir_ / "in");
    std::ofstream(dir_ / "in/X.inp") << kHouse;
    auto doc = MakeDoc();
    doc->m_services.createProjectDialog = [this](const std::string& input, shell::CreateProjectAnswers& a) {
        a.projectName = "X";
        a.projectsFolder = (dir_ / "Projects").string() + "/";
        a.newProjectFile = "X\\X.zq2";
        a.weatherFile = "Weather/City.bin";
        a.inputFile = input;
        return true;
    };
    ASSERT_EQ(doc->OpenProject((dir_ / "in/X.inp").string(), 1, 0, 1, 1, -1, -1), 1);
    const fs::path project = dir_ / "Projects/X/X.zq2";
    EXPECT_EQ(doc->PathName(), project.string());
    EXPECT_TRUE(fs::exists(project));
    EXPECT_EQ(ReadText(dir_ / "Projects/X/X.inp"), kHouse);
    EXPECT_EQ(ProjectInt("InterfaceMode"), 1);
    EXPECT_EQ(ProjectInt("AllowWizard"), 0);
    EXPECT_EQ(ProjectString("WeatherFile"), "Weather/City.bin");
    EXPECT_GT(cindrel::CurrentModel()->NameToReference("Office"), 0);

    // With X.zq2 beside the input, Cancel leads back to File Open, untitled.
    std::ofstream(dir_ / "in/X.zq2") << "x";
    answers = {platform::IDCANCEL};
    posted.clear();
    EXPECT_EQ(doc->OpenProject((dir_ / "in/X.inp").string(), 1, 0, 1, 1, -1, -1), 0);
    EXPECT_EQ(doc->PathName(), "C:\\Untitled");
    EXPECT_EQ(posted, (std::vector<int>{57601}));
}

}  // namespace

namespace {

// The program run from a folder of its own whose INI names a project made
// here in [files] OpenFileAndExit: it opens the project and ends with 0
// without any message.
TEST_F(DocumentTest, ProgramOpensTheProjectOfOpenFileAndExit) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    ASSERT_NE(program, nullptr);
    const std::string path = MakeProject("Exit", kHouse);
    // The read made here writes its log; the program's read must not.
    fs::remove(dir_ / "Projects/Exit/Exit Vetra Read.log");
    const fs::path run = dir_ / "program";
    fs::create_directories(run);
    for (const auto& entry : fs::directory_iterator(BinDir())) {
        const std::string name = entry.path().filename().string();
        if (name == "termova.INI" || name == "termova") continue;
        fs::create_symlink(entry.path(), run / name);
    }
    fs::copy_file(program, run / "termova");
    std::string ini = ReadText(fs::path(BinDir()) / "termova.INI");
    const size_t files = ini.find("[files]");
    ASSERT_NE(files, std::string::npos);
    // No user library: the shipped one is not in the build folder.
    ini.insert(files + 7, "\nOpenFileAndExit=" + path + "\nVetraUserLibrary=\n");
    ini += "\n[preferences]\nShowVetraReadProgress=0\n";
    std::ofstream(run / "termova.INI") << ini;
    const std::string command = "cd '" + run.string() + "' && QT_QPA_PLATFORM=offscreen ./termova --log-messages 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        const std::string line = buffer;
        if (line.rfind("QStandardPaths:", 0) == 0 || line.rfind("This plugin does not support", 0) == 0) continue;
        output += line;
    }
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_FALSE(fs::exists(dir_ / "Projects/Exit/Exit Vetra Read.log"));
}

}  // namespace

namespace {

TEST(DrawingPaths, RelativeAndResolvedWithBothSeparators) {
    struct Row {
        const char* drawing;
        const char* base;
        const char* relative;
        int levels;
    };
    const Row rows[] = {
        {"C:\\A\\plan.dwg", "C:\\A\\B\\P.zq2", "plan.dwg", 2},
        {"C:/A/plan.dwg", "C:/A/B/P.zq2", "plan.dwg", 2},
        {"C:\\A\\B\\plan.dxf", "C:\\A\\B\\P.zq2", "plan.dxf", 1},
        {"c:\\a\\B\\sub\\plan.dxf", "C:\\A\\B\\P.zq2", "sub/plan.dxf", 1},
        {"E:\\plan.dwg", "C:\\A\\B\\P.zq2", "E:/plan.dwg", 0},
        {"C:\\A\\plan.dwg", "C:\\Untitled", "C:/A/plan.dwg", 0},
        {"C:\\A\\plan.dwg", "c:\\untitled", "C:/A/plan.dwg", 0},
    };
    for (const Row& r : rows) {
        int levels = -1;
        EXPECT_EQ(shell::RelativeDrawingPath(r.drawing, r.base, levels), r.relative) << r.drawing;
        EXPECT_EQ(levels, r.levels) << r.drawing;
    }
    // After the project moved to D:\X\B the drawing is looked for under D:\X.
    EXPECT_EQ(shell::ResolveDrawingPath("plan.dwg", "D:\\X\\B\\P.zq2", 2), "D:/X/plan.dwg");
    EXPECT_EQ(shell::ResolveDrawingPath("plan.dwg", "D:/X/B/P.zq2", 1), "D:/X/B/plan.dwg");
    EXPECT_EQ(shell::ResolveDrawingPath("E:\\plan.dwg", "D:\\X\\B\\P.zq2", 0), "E:/plan.dwg");
    // More levels than the path has: the stored name alone.
    EXPECT_EQ(shell::ResolveDrawingPath("plan.dwg", "D:\\P.zq2", 3), "plan.dwg");
}

TEST(DrawingPaths, ScaleFactor) {
    EXPECT_DOUBLE_EQ(shell::DrawingScaleFactor(2, 100), 30.48 / 100);
    EXPECT_NEAR(shell::DrawingScaleFactor(2, 100), 0.3048, 1e-12);
    EXPECT_DOUBLE_EQ(shell::DrawingScaleFactor(0, 48), 0.25);
    EXPECT_DOUBLE_EQ(shell::DrawingScaleFactor(7, 100), 1);  // no factor: the drawing's own scale
}

const char* const kDrawing =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nWalls\n10\n0\n20\n0\n11\n40\n21\n0\n0\nENDSEC\n0\nEOF\n";

TEST_F(DocumentTest, DrawingsLoadRelativeToTheProjectAndSkipDwg) {
    const std::string path = MakeProject("Cad", kHouse);
    std::ofstream(dir_ / "Projects/plan.dxf") << kDrawing;
    std::ofstream(dir_ / "Projects/old.dwg") << "AC1032 binary";
    std::ofstream(dir_ / "Projects/cut.dxf") << std::string(kDrawing).substr(0, 40);
    const int type = shell::OrlimoTypeID("CADFile");
    ASSERT_GT(type, 0);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    const long file = shell::OrlimoPropertyID("CADFile", "FileName");
    const long offset = shell::OrlimoPropertyID("CADFile", "FilePathOffset");
    const int two = 2;
    int k = 0;
    for (const char* f : {"plan.dxf", "old.dwg", "cut.dxf"}) {
        ASSERT_NE(ZIV_CreateObject(type, (std::string("Drawing ") + f).c_str()), nullptr);
        ASSERT_GE(ZIV_SetBDData(file, 3, f, 0, k, 7), 0);
        ASSERT_GE(ZIV_SetBDData(offset, 0, &two, 0, k, 7), 0);
        ++k;
    }
    const int units = 2;
    const float scale = 100, zero = 0;
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("CADFile", "ScaleUnits"), 0, &units, 0, 0, 7), 0);
    for (const char* p : {"ScaleValue", "OriginX", "OriginY", "Azimuth"})
        ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("CADFile", p), 1, p[0] == 'S' ? &scale : &zero, 0, 0, 7), 0);
    ASSERT_TRUE(doc->SaveProject(path, true));
    boxes.clear();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    ASSERT_EQ(doc->m_drawings.size(), 1u);
    EXPECT_EQ(doc->m_drawings[0]->GetPathFileName(), (dir_ / "Projects/plan.dxf").string());
    EXPECT_NEAR(doc->m_drawings[0]->GetScaleFactor(), 0.3048, 1e-6);
    EXPECT_EQ(doc->m_drawings[0]->TotalEntities(), 1);
    EXPECT_EQ(doc->FindCADDrawing(doc->m_drawings[0]->GetPathFileName()), 0);
    EXPECT_EQ(doc->FindCADDrawing("none"), -1);
    ASSERT_EQ(boxes.size(), 2u);
    const std::string ui = UI(12, 26);
    EXPECT_NE(boxes[0].find(ui.substr(0, ui.find('%'))), std::string::npos);
    EXPECT_NE(boxes[0].find("old.dwg"), std::string::npos);
    EXPECT_NE(boxes[1].find("cut.dxf"), std::string::npos);
    // The stored path of the drawing, relative after a save.
    ASSERT_TRUE(doc->SaveProject(path, true));
    std::string stored;
    ZIV_SetDataString(file, stored, 1, 0, -1, 0);
    int levels = -1;
    ZIV_SetDataInteger(offset, &levels, 0, -1, 0);
    EXPECT_EQ(stored, "plan.dxf");
    EXPECT_EQ(levels, 2);
    // The project and its drawing moved together to another folder: opened
    // there, the drawing is found by its relative path and read.
    doc.reset();
    const fs::path moved = dir_ / "Elsewhere" / "Projects";
    fs::create_directories(moved.parent_path());
    fs::rename(dir_ / "Projects", moved);
    const std::string movedPath = (moved / fs::relative(path, dir_ / "Projects")).string();
    ASSERT_TRUE(fs::exists(movedPath));
    boxes.clear();
    auto again = MakeDoc();
    ASSERT_TRUE(again->OpenDocumentFile(movedPath));
    ASSERT_EQ(again->m_drawings.size(), 1u);
    EXPECT_EQ(again->m_drawings[0]->GetPathFileName(), (moved / "plan.dxf").string());
    EXPECT_EQ(again->m_drawings[0]->TotalEntities(), 1);
    EXPECT_EQ(boxes.size(), 2u) << "the DWG and the damaged drawing only";
}

}  // namespace

namespace {

std::unique_ptr<shell::CVtkComponentData> Piece(int kind, int reference, const void* actor) {
    auto p = std::make_unique<shell::CVtkComponentData>();
    p->kind = kind;
    p->reference = reference;
    p->actor = actor;
    return p;
}

TEST_F(DocumentTest, ThreeDCacheLoadsOnceAndBuildsKindsFourAndSeven) {
    auto doc = MakeDoc();
    ASSERT_EQ(doc->InitNewProject("Geo", nullptr, false), 0);
    for (int k = 0; k < 20; ++k) {
        const int off = 0;
        ZIV_SetBDData(ID("Render3DObjtype") + k, 0, &off, 0, -1, 7);
    }
    std::vector<int> built;
    doc->m_services.buildObject = [&](shell::CVetraObjectData& o) {
        built.push_back(o.kind * 10 + (o.hidden ? 1 : 0));
        return true;
    };
    doc->m_3DLoaded = false;
    EXPECT_TRUE(doc->Load3DGeometry(false));
    EXPECT_EQ(built, (std::vector<int>{41, 71}));
    EXPECT_FALSE(doc->m_has3DObjects);
    ASSERT_EQ(doc->m_3DObjects.size(), 2u);
    // A second load without clearing does nothing.
    EXPECT_FALSE(doc->Load3DGeometry(false));
    EXPECT_EQ(built.size(), 2u);
    EXPECT_EQ(doc->m_3DObjects.size(), 2u);
    // A failed build empties the cache.
    doc->m_3DLoaded = false;
    doc->m_services.buildObject = [](shell::CVetraObjectData& o) { return o.kind != 7; };
    EXPECT_FALSE(doc->Load3DGeometry(false));
    EXPECT_TRUE(doc->m_3DObjects.empty());
}

// The walls whose polygon cannot be placed (a vertex the box space does
// not have) are the geometry errors, named, in model order; the listing is
// shown once per load; the good wall and the roof are no errors.
TEST_F(DocumentTest, WallsThatCannotBePlacedAreTheGeometryErrors) {
    const std::string path = MakeProject("Bad", "\"Level\" = FLOOR ..\n"
                                                "\"Room\" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 9 ..\n"
                                                "\"Good\" = EXTERIOR-WALL LOCATION = SPACE-V1 ..\n"
                                                "\"Far\" = EXTERIOR-WALL LOCATION = SPACE-V9 SURFACE-TYPE = WALL ..\n"
                                                "\"Top\" = ROOF LOCATION = TOP ..\n"
                                                "\"Farther\" = EXTERIOR-WALL LOCATION = SPACE-V12 SURFACE-TYPE = WALL ..\n");
    auto doc = MakeDoc();
    std::vector<std::vector<std::string>> shown;
    doc->m_services.showGeometryErrors = [&] {
        shown.emplace_back();
        for (const shell::CVtkComponentData* e : doc->m_geometryErrors) shown.back().push_back(e->GetName());
    };
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"Far", "Farther"}}));
    ASSERT_EQ(doc->m_geometryErrors.size(), 2u);
    EXPECT_EQ(doc->m_geometryErrors[0]->kind, 4);
    EXPECT_EQ(doc->m_geometryErrors[0]->reference, cindrel::CurrentModel()->NameToReference("Far"));
    doc->Delete3DGeometry();
    EXPECT_TRUE(doc->m_geometryErrors.empty());
    EXPECT_TRUE(doc->m_geometryErrorRecords.empty());
}

TEST_F(DocumentTest, DeclinedMemoryQuestionLeavesAnEmptyCache) {
    const std::string path = MakeProject("Mem", kHouse);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    // Every kind shown; the pieces counted are what the model holds.
    const int on = 1;
    for (int k = 0; k < 20; ++k) ZIV_SetBDData(ID("Render3DObjtype") + k, 0, &on, 0, -1, 7);
    int pieces = 0;
    for (int k = 0; k < 20; ++k) pieces += Extora_GetNumObjects(k);
    ASSERT_GT(pieces, 0);
    doc->m_services.availableMemoryMB = [] { return 0L; };
    int asked = 0;
    doc->m_services.confirmMemory = [&](const std::string& text) {
        ++asked;
        EXPECT_NE(text.find(UI(12, 23)), std::string::npos);
        return false;
    };
    doc->m_3DLoaded = false;
    EXPECT_TRUE(doc->Load3DGeometry(false));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(doc->m_3DObjects.empty());
    EXPECT_TRUE(doc->m_has3DObjects);
    EXPECT_TRUE(doc->m_3DLoaded);
    // Every kind unmarked again: the next load finds no 3-D geometry (the
    // flag is this load's, not left over from the last).
    const int off = 0;
    for (int k = 0; k < 20; ++k) ZIV_SetBDData(ID("Render3DObjtype") + k, 0, &off, 0, -1, 7);
    doc->m_3DLoaded = false;
    EXPECT_TRUE(doc->Load3DGeometry(false));
    EXPECT_FALSE(doc->m_has3DObjects);
}

TEST_F(DocumentTest, PickingKeepsTheOrderOfEqualDistancesAndSelectsAnyKind) {
    CZq2Doc doc;
    int a1, a2, a3, a4;
    auto o1 = std::make_unique<shell::CVetraObjectData>();
    o1->kind = 1;
    o1->pieces.push_back(Piece(1, 11, &a1));
    o1->pieces.push_back(Piece(1, 12, &a2));
    auto o2 = std::make_unique<shell::CVetraObjectData>();
    o2->kind = 4;
    o2->pieces.push_back(Piece(4, 21, &a3));
    o2->pieces.push_back(Piece(4, 22, &a4));
    o2->pieces.back()->flags = 0;  // not drawn as a normal piece
    doc.m_3DObjects.push_back(std::move(o1));
    doc.m_3DObjects.push_back(std::move(o2));
    const double p[3] = {0, 0, 0};
    // Squared distances by hand: a1 9, a2 4, a3 4, a4 (not drawn) 1.
    std::vector<shell::PickedActor> picked = {{&a3, {0, 2, 0}}, {&a1, {3, 0, 0}}, {&a2, {0, 0, 2}}, {&a4, {1, 0, 0}}};
    EXPECT_EQ(doc.CollectPickedComponents(picked, p), 3);
    ASSERT_EQ(doc.m_pickedComponents.size(), 3u);
    EXPECT_EQ(doc.m_pickedComponents[0]->reference, 12);  // a2 walked before a3
    EXPECT_EQ(doc.m_pickedComponents[1]->reference, 21);
    EXPECT_EQ(doc.m_pickedComponents[2]->reference, 11);
    doc.SelectPickedComponent(2);
    EXPECT_EQ(doc.m_selectedComponent->reference, 11);
    bool in2D = true;
    EXPECT_TRUE(doc.SelectGeometryObject(&in2D, 21, -1));
    EXPECT_FALSE(in2D);
    EXPECT_EQ(doc.m_selectedComponent->reference, 21);
    EXPECT_FALSE(doc.SelectGeometryObject(&in2D, 21, 1));  // the kind given must match
    // The 2-D search compares kinds as given: a window below a wall.
    auto floor = std::make_unique<shell::C2DFloorGeoData>();
    auto space = std::make_unique<shell::C2DGeoData>();
    space->kind = 1;
    space->reference = 5;
    auto wall = std::make_unique<shell::C2DGeoData>();
    wall->kind = 3;
    wall->reference = 6;
    auto window = std::make_unique<shell::C2DGeoData>();
    window->kind = 12;
    window->reference = 7;
    wall->windows.push_back(std::move(window));
    space->children.push_back(std::move(wall));
    floor->children.push_back(std::move(space));
    doc.m_floors.push_back(std::make_unique<shell::C2DFloorGeoData>());
    doc.m_floors.push_back(std::move(floor));
    doc.SelectGeometryObject(&in2D, 7, 12);
    EXPECT_TRUE(in2D);
    EXPECT_EQ(doc.m_currentFloor, 1);
    EXPECT_EQ(doc.m_selected2D->reference, 7);
    doc.SelectGeometryObject(&in2D, 7, 3);
    EXPECT_FALSE(in2D);
}

TEST_F(DocumentTest, CurrentFloorOutOfRangeBecomesZero) {
    const std::string path = MakeProject("Floors", kHouse);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    doc->m_currentFloor = 5;
    doc->m_2DLoaded = false;
    doc->Load2DGeometry(false);
    EXPECT_LT(static_cast<int>(doc->m_floors.size()), 5);
    EXPECT_EQ(doc->m_currentFloor, 0);
}

}  // namespace

namespace {

TEST_F(DocumentTest, AFailedLogWriteIsReportedAndKeepsTheDocumentModified) {
    auto doc = MakeDoc();
    ASSERT_EQ(doc->InitNewProject("Log", nullptr, false), 0);
    doc->m_services.writeLogFile = [](const std::string&, const std::string&, int) { return 0; };
    boxes.clear();
    EXPECT_FALSE(doc->SaveProject(doc->PathName(), true));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(BoxWith("Log.zql"));
}

// The wizard, compliance and measure steps of the open road, in their order:
// a wizard project with a measure prepares the wizard with its name and type
// and runs the post-wizard rule lists, checks its glass, loads the ruleset,
// prepares the last run's results under the wizard's baseline name and reads
// its parametric runs; its custom rates folder is set from the settings. A
// project without the wizard runs only the steps that are not the wizard's.
TEST_F(DocumentTest, WizardComplianceAndMeasureStepsOfTheOpenRoad) {
    const std::string path = MakeProject("Wiz", kHouse);
    const std::string base = path.substr(0, path.size() - 4);
    {
        auto doc = MakeDoc();
        ASSERT_TRUE(doc->OpenDocumentFile(path));
        ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("MainWiz"), "Wizard"), nullptr);
        ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("Measure"), "M1"), nullptr);
        const int two = 2;
        ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("MainWiz", "WizardType"), 0, &two, 0, -1, 7), 0);
        ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("MainWiz", "BaselineEEMName"), 3, "Base EEM", 0, -1, 7), 0);
        ASSERT_TRUE(doc->SaveProject(path, false));
    }
    std::vector<std::string> calls;
    auto record = [&](CZq2Doc& doc) {
        auto& s = doc.m_services;
        s.makeUniqueProjectName = [&] { return calls.push_back("unique"), std::string("Unnamed"); };
        s.initBuildingWizard = [&](const std::string& name, int type) {
            calls.push_back("wizard " + name + " " + std::to_string(type));
            return true;
        };
        s.evalPostWizardRulelists = [&](int flag) { calls.push_back("post " + std::to_string(flag)); };
        s.evalWizardInputRulelist = [&] { return calls.push_back("input"), true; };
        s.checkWizardGlassSelections = [&] { calls.push_back("glass"); };
        s.loadComplianceRuleset = [&](bool takeDefault) { calls.push_back("ruleset " + std::to_string(takeDefault)); };
        s.retrieveSimulationResults = [&](const std::string& file) { calls.push_back("results " + file); };
        s.readParametricRunFile = [&](const std::string& file) { calls.push_back("runs " + file); };
    };
    {
        auto doc = MakeDoc();
        record(*doc);
        ASSERT_EQ(doc->OpenProject(path, 1, 0, 1, 1, -1, -1), 1);
        const std::vector<std::string> expected = {"wizard Wiz 2", "post 1", "glass", "ruleset 0",
                                                   "results " + base + " - Base EEM.srp", "runs " + base + ".prd"};
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(doc->m_wizardType, 2);
        std::string rates;
        const long ratesId = shell::OrlimoPropertyID("MainWiz", "UserRateFilePath");
        ASSERT_TRUE(ZIV_SetDataString(ratesId, rates));
        EXPECT_EQ(ZIV_GetBDDataStatus(ratesId), 1);
        EXPECT_NE(rates.find("Rates"), std::string::npos) << rates;
        EXPECT_EQ(CZq2Doc::LastRunResultsFile(path), base + " - Base EEM.srp");
    }
    // The parametric runs only when asked for.
    calls.clear();
    {
        auto doc = MakeDoc();
        record(*doc);
        ASSERT_EQ(doc->OpenProject(path, 1, 0, 0, 1, -1, -1), 1);
        EXPECT_EQ(calls.back(), "results " + base + " - Base EEM.srp");
    }
    // Without the wizard: the ruleset and the results of "Baseline Design".
    const std::string plain = MakeProject("Plain", kHouse);
    calls.clear();
    auto doc = MakeDoc();
    record(*doc);
    ASSERT_EQ(doc->OpenProject(plain, 1, 0, 1, 1, -1, -1), 1);
    const std::string plainBase = plain.substr(0, plain.size() - 4);
    const std::vector<std::string> expected = {"ruleset 0", "results " + plainBase + " - Baseline Design.srp",
                                               "runs " + plainBase + ".prd"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(doc->RunWizardPasses(), 1);
}

// Projects of older building-database versions: below 4, window values the
// user set in a shell with a window are noted (12/27 + 12/35 + 12/28 ...);
// below 5, the primary-system wizard data whose chiller size the user set
// gets its capacity flag, without a note; the current version changes
// nothing. (The open road runs them on the version the project file stores:
// road OpenAnOlderProjectUpgradesIt.)
TEST_F(DocumentTest, OlderDatabaseVersionsAreUpgraded) {
    const std::string path = MakeProject("Old", kHouse);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("ShellWiz"), "Shell 1"), nullptr);
    const int one = 1;
    const float height = 5.0f;
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("ShellWiz", "GTCCategory"), 0, &one, 0, 0, 7), 0);
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("ShellWiz", "WindowHeight"), 1, &height, 0, 0, 7), 0);
    ASSERT_NE(ZIV_CreateObject(shell::OrlimoTypeID("PrimWiz"), "Plant"), nullptr);
    const float size = 100.0f;
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("PrimWiz", "ChillerSize"), 1, &size, 0, -1, 7), 0);
    const long chiller = shell::OrlimoPropertyID("PrimWiz", "SpecifyChlrCap");
    const long boiler = shell::OrlimoPropertyID("PrimWiz", "SpecifyBlrCap");
    auto flag = [](long id) {
        int v = 0;
        ZIV_SetDataInteger(id, &v, 0);
        return v;
    };
    boxes.clear();
    doc->UpgradeFromDatabaseVersion(20);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(flag(chiller), 0);
    doc->UpgradeFromDatabaseVersion(4);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(flag(chiller), 1);
    EXPECT_EQ(flag(boiler), 0);
    doc->UpgradeFromDatabaseVersion(3);
    const std::string expected = UI(12, 27) + UI(12, 35) + UI(12, 28) + UI(12, 29) + shell::g_strEditionTitle +
                                 UI(12, 30) + UI(12, 31) + UI(12, 32) + UI(12, 33) + UI(12, 34);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], expected);
    // A window value the program set (status below 7) is not noted.
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("ShellWiz", "WindowHeight"), 1, &height, 0, 0, 5), 0);
    boxes.clear();
    doc->UpgradeFromDatabaseVersion(3);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

namespace {

// The parametric runs on the save and open roads: no file without runs; the
// file written after the log and before the input file, beside the path the
// project is saved to; read back on opening; the last run deleted leaves the
// version and the end.
TEST_F(DocumentTest, ParametricRunsAreSavedBesideTheProject) {
    auto doc = MakeDoc();
    ASSERT_EQ(doc->InitNewProject("Runs", nullptr, false), 0);
    const std::string path = doc->PathName();
    std::ofstream(path.substr(0, path.size() - 3) + "inp") << kHouse;
    ASSERT_EQ(doc->ReadInputFile(0, false, path, false, true, -1, -1), 0);
    auto& s = doc->m_services;
    auto runs = s.writeParametricRunFile;
    s.writeParametricRunFile = [this, runs](const std::string& p) {
        writes.push_back("runs");
        return runs(p);
    };
    const std::string prd = path.substr(0, path.size() - 3) + "prd";
    writes.clear();
    ASSERT_TRUE(doc->SaveProject(path, true));
    EXPECT_EQ(writes, (std::vector<std::string>{".zq2", ".zql", "runs", ".inp"}));
    EXPECT_FALSE(fs::exists(prd));
    // A run: written on the next save.
    auto run = std::make_unique<parametric::CParametricRun>(&doc->m_parametricRuns, "Run #1", "1", 1);
    run->Description = "First";
    doc->m_parametricRuns.AddRun(std::move(run));
    ASSERT_TRUE(doc->SaveProject(path, true));
    ASSERT_TRUE(fs::exists(prd));
    EXPECT_EQ(ReadText(prd).substr(0, 10), "       2,\r");
    // Save As: beside the new path.
    const std::string other = (dir_ / "Projects/Other/Other.zq2").string();
    fs::create_directories(dir_ / "Projects/Other");
    ASSERT_TRUE(doc->SaveProject(other, true));
    EXPECT_TRUE(fs::exists(dir_ / "Projects/Other/Other.prd"));
    doc.reset();
    // Opening reads the runs.
    auto again = MakeDoc();
    ASSERT_EQ(again->OpenProject(path, 0, 0, 1, 0, -1, -1), 1);
    ASSERT_EQ(again->m_parametricRuns.NumRuns(), 1);
    EXPECT_EQ(again->m_parametricRuns.Run(0)->Description, "First");
    EXPECT_EQ(again->FindParametricRun("run #1"), 0);
    // The last run deleted and saved: the version and the end only.
    again->m_parametricRuns.TakeRun(0);
    ASSERT_TRUE(again->SaveProject(path, true));
    EXPECT_EQ(ReadText(prd), "       2,\r\nPARAMETRIC_END ,");
    // A new project starts without runs.
    again->m_parametricRuns.AddRun(std::make_unique<parametric::CParametricRun>(&again->m_parametricRuns, "R", "1", 1));
    ASSERT_EQ(again->InitNewProject("Fresh", nullptr, false), 0);
    EXPECT_EQ(again->m_parametricRuns.NumRuns(), 0);
}

}  // namespace
