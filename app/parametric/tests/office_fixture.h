// The parametric tests' fixture: the shipped dictionary with the office
// example read into the data model, the UI strings and the component-type
// names, and every message box captured.
#pragma once

#include "parametric/parametric_run.h"
#include "parametric/prd_file.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "shell/type_strings.h"
#include "util/ui_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ptest {

inline std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}
inline std::string Bin() { return Env("TERMOVA_BIN_DIR", "."); }
inline std::string Source() { return Env("TERMOVA_SOURCE_DIR", ".."); }
inline std::string UIText(int group, int index) { return parametric::UIString(group, index); }

// The office example with two parameters and two thermal storages of
// different types (a command with one keyword set per type) added before
// its END, read into the data model; false when it could not be read.
inline bool InstallOffice() {
    static std::unique_ptr<cindrel::Model> empty;
    if (!empty) {
        std::string error;
        empty = cindrel::Model::Create(Bin() + "/VetraKey.bin", &error);
        if (!empty) return false;
    }
    std::ifstream in(Source() + "/examples/office.inp", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    const size_t end = text.rfind("END ..");
    if (end == std::string::npos) return false;
    text.insert(end, "PARAMETER \"LPD\" = 1.1 ..\nPARAMETER \"Setback\" = 55 ..\n"
                     "\"TES-A\" = THERMAL-STORAGE TYPE = CHILLED-WATER CAPACITY = 100 ..\n"
                     "\"TES-B\" = THERMAL-STORAGE TYPE = ICE ICE-FRACTION = 0.5 ..\n"
                     "\"TES-C\" = THERMAL-STORAGE TYPE = ICE ..\n");
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModelText(*empty, Source() + "/examples/office.inp", text, o, &r);
    if (!m) return false;
    cindrel::InstallModel(std::move(m));
    return true;
}

class OfficeTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { ASSERT_EQ(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 1); }
    void SetUp() override {
        ASSERT_TRUE(InstallOffice());
        shell::LoadTypeStringsFile(Bin() + "/Screens/VetraComponentTypes.txt", true);
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::SafeDefaultAnswer(r.style);
        });
        parametric::SetIssuesDisplay([this](const std::string&, const std::string& text,
                                            const std::vector<std::string>& list) {
            issueTexts.push_back(text);
            shownIssues = list;
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(previous_);
        parametric::SetIssuesDisplay(nullptr);
    }
    static int Cmd(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }

    std::vector<std::string> boxes;
    std::vector<std::string> issueTexts;
    std::vector<std::string> shownIssues;

private:
    platform::MessageBoxHandler previous_;
};

}  // namespace ptest
