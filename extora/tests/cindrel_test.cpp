// The layer on the data model of outside/cindrel: the model's tables and
// operations as the layer reads them.
#include <filesystem>

#include <gtest/gtest.h>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "extora/settings.h"
#include "platform/msgbox.h"
#include "test_model.h"

namespace {

class CindrelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (std::filesystem::temp_directory_path() / ("extora-cindrel-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir_);
        extest::WriteDictionary(dir_ + "/Key.bin");
        std::string error;
        auto m = cindrel::Model::Create(dir_ + "/Key.bin", &error, dir_ + "/Key.cache");
        ASSERT_TRUE(m) << error;
        model_ = m.get();
        extora::SetDataModel(nullptr);
        platform::ScopedMessageBoxCapture boxes;
        cindrel::InstallModel(std::move(m));  // calls Extora_Init
        EXPECT_TRUE(boxes.requests().empty());
    }
    void TearDown() override {
        cindrel::InstallModel(nullptr);
        extora::SetDataModel(nullptr);
        std::filesystem::remove_all(dir_);
    }
    int Kw(const char* name, int command) { return model_->KeywordIndex(command, name); }
    std::string dir_;
    cindrel::Model* model_ = nullptr;
};

}  // namespace

TEST_F(CindrelTest, InitFindsTheModel) {
    EXPECT_TRUE(extora::IsInitialised());
    EXPECT_NE(extora::GetDataModel(), nullptr);
    EXPECT_TRUE(Extora_IsValidVetraCommand(2));
    EXPECT_FALSE(Extora_IsValidVetraCommand(model_->NumCommands() + 1));
    int* library = Extora_GetLibraryTable();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library[0], 0);
}

TEST_F(CindrelTest, ValuesRequiredKeywordsAndNames) {
    cindrel::ModelBuilder b(*model_);
    const int floor = b.Add("FLOOR", "F1").ref();
    const int office = b.Add("SPACE", "Office", "F1").Set("AREA", 250.0).Set("ZONE-TYPE", "PLENUM").ref();
    const int lobby = b.Add("SPACE", "Lobby", "F1").ref();
    const int area = Kw("AREA", 2);
    const int id = Extora_ComKeyArrToDBID(2, area, 0);
    float f = 0;
    int reserved = -1;
    EXPECT_EQ(Extora_RetrieveFloat(id, &f, &reserved, office, -1), 5);
    EXPECT_EQ(f, 250.0f);
    long l = 0;
    EXPECT_EQ(Extora_RetrieveLong(Extora_ComKeyArrToDBID(2, Kw("ZONE-TYPE", 2), 0), &l, &reserved, office, -1, 0), 5);
    EXPECT_EQ(l, 3);
    std::string s;
    int status = -1;
    // The lobby's area is required and missing: the model's marker.
    EXPECT_FALSE(Extora_RetrieveStringAndStatus(id, &s, &status, &reserved, -1, 1, 0, -1, lobby, 1, "required"));
    EXPECT_EQ(s, "required");
    EXPECT_EQ(status, 0);  // nothing given: a failed read, not a reserved value
    EXPECT_TRUE(Extora_DataUndefinedOrReserved(id, lobby));
    EXPECT_EQ(Extora_GetComponentName(2, office), std::string("Office"));
    EXPECT_EQ(Extora_GetComponentName(1, floor), std::string("F1"));
    // AREA, the three LIGHTING-W values and SCHEDULE have the required default.
    EXPECT_EQ(Extora_GetNumRequiredKeywords(2, 0), 5);
    EXPECT_TRUE(Extora_DefaultEqualsRequired(2, area, 0, office, 0, 0));
    EXPECT_FALSE(Extora_DefaultEqualsRequired(2, Kw("VOLUME", 2), 0, office, 0, 0));
    EXPECT_EQ(Extora_GetRequiredValueData(2, lobby, 1, 0, nullptr, nullptr), 4);
    EXPECT_EQ(Extora_GetRequiredValueData(2, office, 1, 0, nullptr, nullptr), 3);
    EXPECT_EQ(Extora_GetTotalNumRequiredValues(100), 7);
    EXPECT_TRUE(Extora_AreAnyRequiredDataUndefined(2, 0, office));
    // Typed commands: LOOP without a type has its TYPE keyword.
    int kw = 0, e = 0;
    EXPECT_EQ(Extora_GetNumRequiredKeywords(5, 0), 1);
    ASSERT_TRUE(Extora_GetRequiredKeyword(5, 0, 0, &kw, &e));
    EXPECT_EQ(kw, Kw("TYPE", 5));
    EXPECT_EQ(e, -1);
    // Restoring the default through the model.
    EXPECT_TRUE(Extora_RestoreDefault(id, 0, office));
    EXPECT_EQ(Extora_GetDataStatus(id, office), 0);
    float bound = 0;
    EXPECT_EQ(Extora_RangeCheck(area, -5, &bound), 1);
    EXPECT_EQ(bound, 0.0f);
    EXPECT_EQ(Extora_RangeCheck(area, 200000, &bound), 2);
    EXPECT_EQ(bound, 100000.0f);
}

TEST_F(CindrelTest, RelationsAndDeletion) {
    cindrel::ModelBuilder b(*model_);
    const int f1 = b.Add("FLOOR", "F1").ref();
    const int s1 = b.Add("SPACE", "S1", "F1").ref();
    const int s2 = b.Add("SPACE", "S2", "F1").ref();
    const int s3 = b.Add("SPACE", "S3", "F1").ref();
    const int w1 = b.Add("INTERIOR-WALL", "W1", "S1").SetComponent("NEXT-TO", "S3").ref();
    const int w3 = b.Add("INTERIOR-WALL", "W3", "S3").ref();
    ASSERT_TRUE(model_->SetLike(s3, s1));
    EXPECT_EQ(Extora_CreateVetraReferenceList(2, -1), 3);
    EXPECT_EQ(Cindrel_GetReferenceInList(2), s3);
    EXPECT_TRUE(Extora_ObjectIsLinked(2, s3, 0));
    EXPECT_EQ(VetraGetNumChildrenAndOrAssignments(1, f1, 0, 1, 0, 0, 0), 3);
    EXPECT_TRUE(Extora_ComponentReferencedByKeywordAssignment(2, s3));
    int count = 0, r1 = 0, r2 = 0, r3 = 0, r4 = 0, records[18] = {0};
    EXPECT_EQ(Extora_GetNumKeywordAssignments(2, s3, &count, &r1, &r2, &r3, &r4, records, 2), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(records[5], w1);

    EXPECT_EQ(Extora_DeleteComponent(2, s2), 0);
    EXPECT_EQ(model_->tables().command(2).numComponents, 2);
    EXPECT_EQ(model_->Name(s2), "S3");  // S3 moved down
    EXPECT_EQ(model_->Parent(w3), s2);
    EXPECT_EQ(model_->Like(s2), s1);
    EXPECT_EQ(model_->NameToReference("S3"), s2);
    EXPECT_EQ(model_->CommandOfReference(s2), 2);
    // W1's NEXT-TO still names S3 (its symbol), now at the lower reference.
    EXPECT_EQ(Extora_RetrieveAssignedComponentRef(Extora_ComKeyArrToDBID(3, Kw("NEXT-TO", 3), 0), 2, w1, -1), s2);
    const std::int32_t* mods = VetraExpGetVetraMods();
    ASSERT_NE(mods, nullptr);
    EXPECT_GT(mods[0], 0);
    EXPECT_EQ(Extora_DeleteComponent(2, s3), -1);
}

TEST_F(CindrelTest, UserSymbolTestOfASingleValue) {
    cindrel::ModelBuilder b(*model_);
    b.Add("FLOOR", "F1");
    const int s1 = b.Add("SPACE", "S1", "F1").ref();
    const int lighting = Kw("LIGHTING-W", 2);
    EXPECT_TRUE(Extora_IsVetraUserSymbol(2, s1, 0, -1, -1, -1));
    EXPECT_TRUE(Extora_IsVetraUserSymbol(2, -1, 0, -1, -1, -1));
    EXPECT_TRUE(Extora_IsVetraUserSymbol(2, s1, 0, -1, lighting, 2));
    EXPECT_FALSE(Extora_IsVetraUserSymbol(2, s1, 0, -1, lighting, 3));   // LIGHTING-W holds three values
    EXPECT_FALSE(Extora_IsVetraUserSymbol(2, s1, 0, -1, Kw("NEXT-TO", 3), 0));  // not a SPACE keyword
    // Parameters are numbered from 1 and are the user's.
    ASSERT_EQ(CindrelCreateParameter("WIDTH", 1, "2"), 1);
    EXPECT_TRUE(Extora_IsVetraUserSymbol(4, 1, 0, -1, -1, -1));
    EXPECT_FALSE(Extora_IsVetraUserSymbol(4, 2, 0, -1, -1, -1));
    // A component named from the model's predefined symbols is not.
    model_->AddPredefinedSymbol("Std space", 2);
    const int standard = b.Add("SPACE", "Std space", "F1").ref();
    ASSERT_GT(standard, 0);
    EXPECT_FALSE(Extora_IsVetraUserSymbol(2, standard, 0, -1, Kw("AREA", 2), 0));
}

TEST_F(CindrelTest, DeletionReachesTheModelsOwnState) {
    cindrel::ModelBuilder b(*model_);
    b.Add("FLOOR", "F1");
    const int s1 = b.Add("SPACE", "S1", "F1").ref();
    const int s2 = b.Add("SPACE", "S2", "F1").ref();
    const int s3 = b.Add("SPACE", "S3", "F1").ref();
    const int w1 = b.Add("INTERIOR-WALL", "W1", "S1").SetComponent("NEXT-TO", "S3").ref();
    const int nextTo = Kw("NEXT-TO", 3);
    const int volume = Kw("VOLUME", 2);
    const int s3Symbol = model_->SymbolOfReference(s3);
    const int link = model_->AddLink("Lib space", true, s3Symbol);
    ASSERT_GT(link, 0);
    // S2's default values are stored; S2 moves down to S1's reference below.
    VetraExpStoreOrCompareVetraDefaultValues(2, s2, 1);

    ASSERT_EQ(Extora_DeleteComponent(2, s1), 0);
    // A later change of the VOLUME default shows in S2's comparison, now made
    // at its new reference, and in no other component's.
    ASSERT_TRUE(model_->SetUserDefault(2, volume, 0, 7.0f));
    model_->DefaultFill(s1);
    model_->DefaultFill(s2);
    EXPECT_EQ(model_->Get(s1, volume, 0).number, 7.0f);
    EXPECT_EQ(VetraExpStoreOrCompareVetraDefaultValues(2, s1, 0), 1);
    EXPECT_EQ(VetraExpStoreOrCompareVetraDefaultValues(2, s2, 0), 0);

    // Deleting S3 (now at s2) clears W1's value naming it and the library link.
    ASSERT_EQ(model_->Name(s2), "S3");
    VetraExpResetModStruct();
    ASSERT_EQ(Extora_DeleteComponent(2, s2), 0);
    EXPECT_EQ(model_->Status(w1, nextTo, 0), cindrel::kStatusUndefined);
    EXPECT_NE(model_->Get(w1, nextTo, 0).word, s3Symbol);
    EXPECT_EQ(Extora_RetrieveAssignedComponentRef(Extora_ComKeyArrToDBID(3, nextTo, 0), 2, w1, -1), 0);
    EXPECT_EQ(model_->tables().link(link).symbol, 0);
    bool wallModified = false;
    const std::int32_t* mods = VetraExpGetVetraMods();
    for (int i = 0; i < mods[0]; ++i) {
        const std::int32_t* rec = mods + 2 + 7 * i;
        if (rec[0] == 3 && rec[1] == nextTo && rec[3] == w1) wallModified = true;
    }
    EXPECT_TRUE(wallModified);

    // The deleted names can be given again.
    EXPECT_EQ(VetraExpIsDuplicateUName("S3", -1), 0);
    EXPECT_EQ(model_->NameToReference("S1"), 0);
    const int again = b.Add("SPACE", "S3", "F1").ref();
    EXPECT_EQ(again, s2);
    EXPECT_EQ(model_->NameToReference("S3"), again);
    EXPECT_GT(b.Add("SPACE", "S1", "F1").ref(), 0);
    EXPECT_EQ(model_->Name(s1), "S2");
}

TEST_F(CindrelTest, AModelTheReaderMakesInitialisesTheLayer) {
    // A new model made through the data model's own entry point, as the main
    // program makes one, calls Extora_Init with the edition's INI name.
    extora::SetDataModel(nullptr);
    cindrel::SetKeywordFile(dir_ + "/Key.bin");
    cindrel::SetExtoraIniName("ExtoraR.ini");
    platform::ScopedMessageBoxCapture boxes;
    EXPECT_EQ(ReadKelvoVetraInputFile(0, 1, 0, 1, 0, nullptr), 0);
    model_ = cindrel::CurrentModel();
    cindrel::SetExtoraIniName("");
    cindrel::SetKeywordFile("");
    ASSERT_NE(model_, nullptr);
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(extora::IsInitialised());
    EXPECT_NE(extora::GetDataModel(), nullptr);
    const std::string ini = extora::IniPath();
    EXPECT_EQ(ini.substr(ini.size() - 11), "ExtoraR.ini");
    extora::SetLibraryFolderForTesting("");
    // The layer reads the new model.
    const int floor = CindrelCreateObject(1, 0, "F9");
    ASSERT_GT(floor, 0);
    EXPECT_EQ(Extora_GetComponentName(1, floor), std::string("F9"));
    EXPECT_EQ(Extora_CreateVetraReferenceList(1, -1), 1);
}
