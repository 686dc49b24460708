// What the program's document, tree and screens rely on of the data model,
// pinned against the shipped dictionary: the read's progress callback, the
// symbols of deleted components, the active component's symbol, the
// reserved-value kinds, duplicate names, parents and the reference list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "keyloom/keyloom.h"

namespace {

constexpr int kSpace = 8;
constexpr int kFloor = 41;

std::vector<int> g_kinds;
int g_stopAtKind = 0;

int Progress(int kind, long, int, int) {
    g_kinds.push_back(kind);
    return kind == g_stopAtKind ? 1 : 0;
}

class CindrelContract : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(testing::TempDir()) / "cindrel-contract";
        std::filesystem::create_directories(dir_);
        folder_ = dir_.string() + "/";
        Write("b.inp",
              "INPUT BOGUS-OPTION ..\n"
              "\"F1\" = FLOOR AZIMUTH = 10 ..\n"
              "\"S1\" = SPACE ..\n"
              "\"S2\" = SPACE ..\n"
              "\"F2\" = FLOOR AZIMOTH = 1 ..\n");
        CindrelInitFileDirInfo(folder_.c_str(), "", "b.inp", 0);
        g_kinds.clear();
        g_stopAtKind = 0;
        ASSERT_EQ(ReadKelvoVetraInputFile(0, 0, 12, 0, 0, Progress), 1);  // the misspelt keyword
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(const char* name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
    static int Ref(const char* name) {
        for (int c : {kFloor, kSpace}) {
            int first = VetraExpGetFirstCommandReference(c);
            for (int i = 0; i < VetraExpGetCommandNumOccurences(c); ++i) {
                char buf[64] = "";
                VetraExpSymbolIndexToName(VetraExpGetSymbolIndexOfReference(first + i), buf);
                if (std::string(buf) == name) return first + i;
            }
        }
        return 0;
    }
    std::filesystem::path dir_;
    std::string folder_;
};

TEST_F(CindrelContract, ProgressCallbackKindsAndStop) {
    // 1 initialise, 2 per component, 3 final processing, 4 error, 5 warning.
    EXPECT_EQ(std::set<int>(g_kinds.begin(), g_kinds.end()), (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(g_kinds.front(), 1);
    EXPECT_EQ(std::count(g_kinds.begin(), g_kinds.end(), 2), 4);
    EXPECT_TRUE(VetraDataValid());
    // A non-zero answer stops the read and leaves the model as it was.
    Write("c.inp", "\"F9\" = FLOOR ..\n\"F10\" = FLOOR ..\n");
    CindrelInitFileDirInfo(folder_.c_str(), "", "c.inp", 0);
    g_kinds.clear();
    g_stopAtKind = 2;
    EXPECT_GT(ReadKelvoVetraInputFile(0, 0, 12, 0, 0, Progress), 0);
    EXPECT_EQ(std::count(g_kinds.begin(), g_kinds.end(), 2), 1);
    EXPECT_EQ(VetraExpIsDuplicateUName("F9", -1), 0);
    EXPECT_GT(VetraExpIsDuplicateUName("F1", -1), 0);
    // Importing adds to the model.
    g_stopAtKind = 0;
    EXPECT_EQ(ImportKelvoVetraInputFile(0, 1, Progress), 0);
    EXPECT_GT(VetraExpIsDuplicateUName("F10", -1), 0);
    EXPECT_GT(VetraExpIsDuplicateUName("S1", -1), 0);
}

TEST_F(CindrelContract, ComponentsSymbolsAndParents) {
    const int f1 = Ref("F1"), s1 = Ref("S1"), s2 = Ref("S2");
    ASSERT_GT(f1, 0);
    ASSERT_GT(s2, 0);
    EXPECT_EQ(VetraExpGetCommandFromReference(s1), kSpace);
    EXPECT_EQ(VetraExpGetParentReference(s1), f1);
    EXPECT_EQ(VetraExpGetParentReference(f1), 0);
    EXPECT_GT(VetraExpGetSymbolTypeOfCommand(kFloor), 0);
    EXPECT_GT(VetraExpCanCreateAnother(kSpace), 0);
    // The active component's symbol index.
    SetActiveVetraReference(s2, 0);
    EXPECT_EQ(GetActiveVetraReference(kSpace), s2);
    const int symbol = VetraExpGetSymbolIndexOfReference(s2);
    EXPECT_EQ(VetraComRefToSymbolIndex(kSpace, -1, 0, -1, -1, -1), symbol);
    EXPECT_EQ(VetraExpSymbolIndexToValue(symbol), s2);
    // A deleted component's symbol no longer names a component.
    ASSERT_NE(CindrelDeleteObject(s2), 0);
    EXPECT_LE(VetraExpSymbolIndexToValue(symbol), 0);
    EXPECT_EQ(VetraExpIsDuplicateUName("S2", -1), 0);
    // The reference list.
    Cindrel_ClearReferenceList();
    Cindrel_AddToReferenceList(f1);
    Cindrel_AddToReferenceList(s1);
    EXPECT_EQ(Cindrel_GetReferenceInList(0), f1);
    EXPECT_EQ(Cindrel_GetReferenceInList(1), s1);
    Cindrel_ClearReferenceList();
    EXPECT_LE(Cindrel_GetReferenceInList(0), 0);
}

TEST_F(CindrelContract, ReservedValuesModsAndErrors) {
    const float notInUse = cindrel::ReservedValue(cindrel::kReservedNotInUse);
    const float normal = 12.5f;
    EXPECT_EQ(IsVetraReservedValue(&notInUse), 2);
    EXPECT_EQ(IsVetraReservedValue(&normal), 0);
    // The error record of the misspelt keyword.
    ASSERT_GE(VetraExpGetNumVetraErrors(), 1);
    const VetraErrorStruct* e = VetraExpGetErrorStruct();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(sizeof e->message, 1024u);
    EXPECT_EQ(sizeof e->input, 100u);
    // The modification list.
    VetraExpResetModStruct();
    EXPECT_EQ(VetraExpGetNumVetraMods(), 0);
    const int keyword = KLOOMGetVetraKeywordIndex("AZIMUTH", kFloor, 1);
    ASSERT_GT(keyword, 0);
    VetraExpAddVetraMod(kFloor, keyword, 0, Ref("F1"), 7);
    EXPECT_EQ(VetraExpGetNumVetraMods(), 1);
    VetraExpResetModStruct();
    EXPECT_EQ(VetraExpGetNumVetraMods(), 0);
}

}  // namespace
