// The tests' model: the small dictionary of tests/data/model.vtd.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "keyloom/keyloom.h"

namespace ctest {

inline std::string DictionaryPath() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return std::string(bin ? bin : ".") + "/cindrel-test/CindrelModel.bin";
}

// Command numbers of the test dictionary.
enum { kFloor = 1, kSpace = 2, kPolygon = 3, kLoop = 4, kTitle = 5, kParameter = 6, kBulk = 7, kRoom = 8 };

// Installs a fresh model as the current one for each test.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto m = cindrel::Model::Create(DictionaryPath(), &error);
        ASSERT_TRUE(m) << error;
        cindrel::InstallModel(std::move(m));
        model = cindrel::CurrentModel();
    }
    void TearDown() override { cindrel::InstallModel(nullptr); }

    int K(int command, const char* name, int set = 1) const { return model->KeywordIndex(command, name, set); }
    int Sym(int type, const char* name) const { return model->EnumSymbol(type, name); }

    cindrel::Model* model = nullptr;
};

}  // namespace ctest
