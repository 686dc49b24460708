// What the main frame's tests share: a program folder of their own with an
// INI file, the UI strings and the building database, recorded message
// boxes with scripted answers, recording windows in place of the views and
// trees, and a frame whose services answer as a test wants.
#pragma once

#include "orlimo/orlimo.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/frame_windows.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "shell/zq2_app.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QDialog>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace frametest {

namespace fs = std::filesystem;

// Builds a fresh main frame for each test and replaces its outside calls with lambdas that log the
// request and answer from fixture fields. SetUp prepares the folder, loads the strings and the
// database definition and installs the message box handler; a test then adjusts globals and
// answers and calls MakeFrame, which wires the services before OnCreate runs. Requests end up in
// the document's calls and in boxes, created, opened and started, where the test reads them.
// TearDown removes the frame while the document, the handler and the database are still there.
inline std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
inline std::string SourceDir() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : ".";
}

// A window that records the program messages it receives.
class RecordingWindow : public shell::CPlaceholderWindow {
public:
    explicit RecordingWindow(const QString& className, QWidget* parent = nullptr)
        : shell::CPlaceholderWindow(className, parent) {}
    struct Received {
        int type;
        util::ZqWParam w;
        util::ZqLParam l;
    };
    std::vector<Received> received;
    // Compares plain type numbers; a type that never arrived gives 0.
    int Count(QEvent::Type t) const {
        int n = 0;
        for (const Received& r : received) n += r.type == t ? 1 : 0;
        return n;
    }

public:
    bool event(QEvent* e) override {
        // A program message is logged and answered here and does not reach the base class. Other
        // events, for which the conversion gives null, take the normal path below.
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
            received.push_back({m->type(), m->wParam(), m->lParam()});
            m->setAnswer(1);
            return true;
        }
        return shell::CPlaceholderWindow::event(e);
    }
};

// A document that records the roads the frame takes.
class RecordingDocument : public shell::CZq2Doc {
public:
    // One entry per overridden call, in call order, with the arguments in the text, so that a test
    // can check order as well as occurrence.
    std::vector<std::string> calls;
    bool openResult = true;
    int selected = 0;
    // Succeeds only if openResult is set and the file really exists, so a test has to create the
    // file first. The path name changes on success alone; the call is logged either way.
    bool OpenDocumentFile(const std::string& path) override {
        calls.push_back("OpenDocumentFile " + path);
        const bool ok = openResult && fs::exists(path);
        if (ok) SetPathName(path);
        return ok;
    }
    // Opens nothing. The six flags are written without separators: 1, 0, 0, 1, 0, 0 is logged as
    // "100100" after the path.
    int OpenProject(const std::string& path, int a, int b, int c, int d, int e, int f) override {
        calls.push_back("OpenProject " + path + " " + std::to_string(a) + std::to_string(b) + std::to_string(c) +
                        std::to_string(d) + std::to_string(e) + std::to_string(f));
        return 1;
    }
    bool SaveProjectAs(int saveAs) override {
        calls.push_back("SaveProjectAs " + std::to_string(saveAs));
        return true;
    }
    int SelectActiveGeometryObject() override {
        calls.push_back("SelectActiveGeometryObject");
        return selected;
    }
    void ClearHighlighted3DComponent() override { calls.push_back("ClearHighlighted3DComponent"); }
    void Deselect2DObject() override { calls.push_back("Deselect2DObject"); }
};

class FrameTest : public ::testing::Test {
public:
    void SetUp() override {
        shell::ResetAppContext();
        shell::ReleaseApplicationPalette();
        // Process id and test name together keep test processes that run side by side out of each
        // other's folder: NavButtonLooks in process 4711 gets frame-4711-NavButtonLooks.
        dir_ = fs::path(testing::TempDir()) / ("frame-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteIni("");
        // A failed ASSERT from here on ends SetUp, and the test body is then not run.
        ASSERT_NE(util::LoadUIStrings(BinDir() + "/Screens/UIStrings.txt"), 0);
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        std::string message;
        ASSERT_TRUE(shell::LoadOrlimoIDs(message)) << message;
        // The former handler is kept for TearDown. Each box is recorded before it is answered, and
        // scripted answers are used up from the front: with two answers queued, the third box gets
        // the platform's default for its style.
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            return platform::SafeDefaultAnswer(r.style);
        });
        util::InitSharedGDIObjects(nullptr);
        shell::g_bFirstPaint = 0;       // tests that want the first paint call it
        shell::g_bFirstCreation = 0;    // tests of the loads set it
        shell::g_strEditionTitle = "Termova";
        shell::g_bEnforceInterfaceMode = 1;
        shell::g_bDisplayHelpIDs = 0;
        shell::g_bQuickMenuRestoreDefault = 1;
        shell::g_bExpDebugFile1 = shell::g_bExpDebugFile2 = 0;
    }
    void TearDown() override {
        shell::g_pRecentFileList = nullptr;
        // The frame goes before the handler is put back, so a message box raised during its
        // destruction still lands in boxes instead of on the screen.
        frame_.reset();
        platform::SetMessageBoxHandler(previous_);
        ZIV_CloseOrlimo();
        fs::remove_all(dir_);
    }

    // The program folder's termova.INI: [paths] and [files] as given.
    void WriteIni(const std::string& body) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next line names the file. A second call replaces the whole content.
        std::ofstream(dir_ / "termova.INI") << body;
        util::InitINIFilePaths((dir_ / "termova").string());
        util::SetCurrentINIIndex(0);
    }

    // A frame with recording windows and no real outside calls.
    shell::CMainFrame& MakeFrame(bool create = true) {
        frame_ = std::make_unique<shell::CMainFrame>();
        shell::CMainFrame& f = *frame_;
        f.SetDocument(&document);
        f.m_bShowPopups = false;
        // The class name is logged even when the window is refused. The frame passed in is
        // ignored, so the window starts without a parent.
        f.m_services.createWindow = [this](const std::string& className, shell::CMainFrame*) -> QWidget* {
            created.push_back(className);
            if (refuse == className) return nullptr;
            return new RecordingWindow(QString::fromStdString(className));
        };
        // Without a script the dialog is not run and the result is 0, the value of
        // QDialog::Rejected.
        f.m_services.runModal = [this](QDialog& dialog) { return dialogScript ? dialogScript(dialog) : 0; };
        f.m_services.openDocument = [this](const std::string& path) {
            opened.push_back(path);
            return openSucceeds;
        };
        f.m_services.startProgram = [this](const std::string& program, const std::vector<std::string>&) {
            started.push_back(program);
            return startSucceeds;
        };
        f.m_services.beep = [this] { ++beeps; };
        // With create false the caller gets a frame that is wired but not yet created, and calls
        // OnCreate itself.
        if (create) { EXPECT_EQ(f.OnCreate(), 0); }
        return f;
    }

    // A project object in the building database.
    int CreateProject() {
        // The type id is what the caller gets back, not the new object.
        const int type = shell::OrlimoTypeID("Project");
        EXPECT_NE(ZIV_CreateObject(type, "Test Project"), nullptr);
        return type;
    }
    int ProjectInt(const char* property) {
        // An unlikely start value, so that a read which leaves v alone does not pass for a
        // plausible 0.
        int v = -99;
        ZIV_SetDataInteger(shell::OrlimoPropertyID("Project", property), &v);
        return v;
    }
    void SetProjectInt(const char* property, int value) {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", property), 0, &value, 0, -1, 7), 0);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> t;
        for (const auto& b : boxes) t.push_back(b.text);
        return t;
    }
    std::string UI(int g, int i) const {
        const char* s = util::GetUIString(g, i);
        // A std::string must not be built from a null pointer, so a string that is not found
        // becomes an empty one.
        return s ? s : "";
    }

    fs::path dir_;
    std::unique_ptr<shell::CMainFrame> frame_;
    // Declared after frame_ and so destroyed before it. The frame holds a pointer to it, which is
    // why TearDown resets the frame explicitly.
    RecordingDocument document;
    std::vector<platform::MessageBoxRequest> boxes;
    std::deque<int> answers;
    std::vector<std::string> created;
    std::string refuse;
    std::function<int(QDialog&)> dialogScript;
    std::vector<std::string> opened;
    bool openSucceeds = true;
    std::vector<std::string> started;
    bool startSucceeds = true;
    int beeps = 0;
    platform::MessageBoxHandler previous_;
};

}  // namespace frametest
