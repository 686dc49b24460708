// The component services' tests: the data screens' fixture (dictionary,
// fresh model, UI strings, captured boxes) with a main frame and document,
// the services' steps recorded and every dialog scripted through the
// frame's runModal.
#pragma once

#include "editing/component_rules.h"
#include "editing/component_services.h"
#include "editing/create_dialogs.h"
#include "editing/dlg_required.h"

#include "document/zq2_doc.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"

#include "screens_fixture.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace edtest {

class EditingTest : public sctest::ScreensTest {
public:
    void SetUp() override {
        sctest::ScreensTest::SetUp();
        editing::ResetEditingHooks();
        editing::ResetRequiredInputLists();
        editing::g_bUserEdit = 0;
        mainFrame = std::make_unique<shell::CMainFrame>();
        document = std::make_unique<shell::CZq2Doc>();
        mainFrame->SetDocument(document.get());
        mainFrame->m_services.runModal = [this](QDialog& d) {
            dialogsRun.push_back(d.objectName().toStdString());
            // Required values given as they stand, when the test asks so.
            if (autoAcceptRequired && d.objectName() == "CDlgRequired") {
                d.done(QDialog::Accepted);
                return static_cast<int>(QDialog::Accepted);
            }
            if (scripts.empty()) {
                ADD_FAILURE() << "unscripted dialog " << d.objectName().toStdString();
                return static_cast<int>(QDialog::Rejected);
            }
            auto script = std::move(scripts.front());
            scripts.pop_front();
            return script(d);
        };
        editing::EditingHooks& h = editing::Hooks();
        h.rebuildTree = [this](int c) { steps.push_back("rebuild " + std::to_string(c)); };
        h.relabelTreeItem = [this](int c, int r) { steps.push_back("relabel " + std::to_string(c) + " " + std::to_string(r)); };
        h.mainViewCommand = [this](int id) { steps.push_back("command " + std::to_string(id)); };
        h.redrawGeometryViews = [this] { steps.push_back("redraw geometry"); };
        util::WriteINIInt("preferences", "ConfirmVetraMods", 0, -1);
    }
    void TearDown() override {
        editing::ResetEditingHooks();
        editing::ResetRequiredInputLists();
        mainFrame.reset();
        document.reset();
        sctest::ScreensTest::TearDown();
    }
    // The next dialog run through runModal is given to the script.
    void Script(std::function<int(QDialog&)> s) { scripts.push_back(std::move(s)); }
    int Count() const { return VetraExpGetCommandNumOccurences(Cmd("SPACE")); }
    int Ref(const std::string& name) const { return model_->NameToReference(name); }
    std::string NameOfSymbolValue(const char* command, const char* keyword, int ref) {
        const int symbol = model_->Get(ref, Key(Cmd(command), keyword), 0).word;
        char name[64] = {0};
        if (symbol <= 0 || !VetraExpSymbolIndexToName(symbol, name)) return {};
        return name;
    }

    std::unique_ptr<shell::CMainFrame> mainFrame;
    std::unique_ptr<shell::CZq2Doc> document;
    std::deque<std::function<int(QDialog&)>> scripts;
    std::vector<std::string> dialogsRun;
    std::vector<std::string> steps;
    bool autoAcceptRequired = false;
};

}  // namespace edtest
