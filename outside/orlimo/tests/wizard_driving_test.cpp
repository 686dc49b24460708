// The calls the wizard driving relies on: the archive of all but some
// classes, statuses, the property records of a class, the property handles
// (copy and comparison) and the symbol lists built at run time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "orlimo/orlimo.h"
#include "test_definition.h"

namespace {

using OrlimoWizardDriving = TestDefinitionStore;

int ReadInt(long id, int object = -1) {
    int v = -99;
    return ZIV_SetDataInteger(id, &v, -99, -1, object) ? v : -99;
}

TEST_F(OrlimoWizardDriving, ArchiveRestoresAllButTheListedTypes) {
    ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "D1"), nullptr);
    ASSERT_NE(ZIV_CreateObject(3, "Z1"), nullptr);
    int v = 4;
    ASSERT_EQ(ZIV_SetBDData(Id(1, 2), 0, &v), 0);
    ASSERT_EQ(ZIV_SetBDData(Id(3, 2), 0, &v), 0);
    const int excluded[] = {3, 0};
    EXPECT_EQ(ZIV_ArchiveComponents(excluded, 1), -1);  // nothing archived yet
    ASSERT_EQ(ZIV_ArchiveComponents(excluded, 0), 0);
    // Changes after the archive: values, a new drawing, a new zone.
    v = 9;
    ASSERT_EQ(ZIV_SetBDData(Id(1, 2), 0, &v), 0);
    ASSERT_EQ(ZIV_SetBDData(Id(3, 2), 0, &v), 0);
    ASSERT_NE(ZIV_CreateObject(2, "D2"), nullptr);
    ASSERT_NE(ZIV_CreateObject(3, "Z2"), nullptr);
    ASSERT_EQ(ZIV_ArchiveComponents(excluded, 1), 0);
    EXPECT_EQ(ReadInt(Id(1, 2)), 4);
    EXPECT_EQ(ZIV_GetNumObjects(2), 1);
    EXPECT_EQ(ZIV_GetNumObjects(3), 2);  // the listed type keeps its objects
    EXPECT_EQ(ReadInt(Id(3, 2), 0), 9);
    // The archive stays for the next restore.
    v = 11;
    ASSERT_EQ(ZIV_SetBDData(Id(1, 2), 0, &v), 0);
    ASSERT_EQ(ZIV_ArchiveComponents(excluded, 1), 0);
    EXPECT_EQ(ReadInt(Id(1, 2)), 4);
    // Unknown types and unknown modes are refused.
    const int unknown[] = {77, 0};
    EXPECT_EQ(ZIV_ArchiveComponents(unknown, 0), -1);
    EXPECT_EQ(ZIV_ArchiveComponents(excluded, 2), -1);
    // A project read afterwards forgets the archive.
    ASSERT_EQ(orlimo::ReadProjectTextFrom("t.zqt", "object Project \"Other\"\nend\n"), 1);
    EXPECT_EQ(ZIV_ArchiveComponents(excluded, 1), -1);
}

TEST_F(OrlimoWizardDriving, StatusesAreSetOnStoredAndDefaultValues) {
    ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
    // Version has a definition default (status 1): setting its status stores it.
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(1, 2)), 1);
    EXPECT_EQ(ZIV_SetBDDataStatus(Id(1, 2), 7), 0);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(1, 2)), 7);
    EXPECT_EQ(ReadInt(Id(1, 2)), 3);
    // An element of an array by the element argument.
    float f = 2.5f;
    ASSERT_EQ(ZIV_SetBDData(Id(1, 5, 2), 1, &f), 0);
    EXPECT_EQ(ZIV_SetBDDataStatus(Id(1, 5), 2, 2), 0);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(1, 5), 2), 2);
    // No value at all, a bad status, an unknown id.
    EXPECT_EQ(ZIV_SetBDDataStatus(Id(1, 1), 7), -1);
    EXPECT_EQ(ZIV_SetBDDataStatus(Id(1, 2), 9), -1);
    EXPECT_EQ(ZIV_SetBDDataStatus(Id(1, 99), 7), -1);
}

TEST_F(OrlimoWizardDriving, PropertyRecordsInDefinitionOrder) {
    EXPECT_EQ(ZIV_GetNumPropertyTypes(1), 7);
    EXPECT_EQ(ZIV_GetNumPropertyTypes(3), 3);
    EXPECT_EQ(ZIV_GetNumPropertyTypes(42), -1);
    ASSERT_NE(ZIV_GetPropertyType(1, 4), nullptr);
    EXPECT_EQ(ZIV_GetPropertyType(1, 4)->name, "Camera");
    EXPECT_EQ(ZIV_GetNumPropertyTypeElements(1, 4), 3);
    EXPECT_EQ(ZIV_GetNumPropertyTypeElements(1, 6), 4);
    EXPECT_EQ(ZIV_GetPropertyType(1, 7), nullptr);
    EXPECT_EQ(ZIV_GetPropertyType(1, -1), nullptr);
    EXPECT_EQ(ZIV_GetNumPropertyTypeElements(1, 7), 0);
}

TEST_F(OrlimoWizardDriving, PropertyHandlesCopyAndCompare) {
    ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "D1"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "D2"), nullptr);
    // Layers (position 2, five integers) of D1: elements 0 and 3 set.
    int v = 5;
    ASSERT_EQ(ZIV_SetBDData(Id(2, 3, 0), 0, &v, 0, 0, 7), 0);
    v = 6;
    ASSERT_EQ(ZIV_SetBDData(Id(2, 3, 3), 0, &v, 0, 0, 4), 0);
    // D2 has a value D1 has not: the copy removes it.
    v = 8;
    ASSERT_EQ(ZIV_SetBDData(Id(2, 3, 1), 0, &v, 0, 1, 7), 0);
    CBDProperty from(2, 0, 2), to(2, 1, 2);
    ASSERT_TRUE(from.Exists());
    EXPECT_EQ(from.DataType(), 0);
    EXPECT_EQ(from.NumElements(), 5);
    EXPECT_EQ(from.Id(), Id(2, 3));
    EXPECT_FALSE(to.Identical(from));
    ASSERT_TRUE(to.CopyProperty(from));
    EXPECT_EQ(ReadInt(Id(2, 3, 0), 1), 5);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(2, 3, 3), 0, 1), 4);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(2, 3, 1), 0, 1), 0);
    EXPECT_TRUE(to.Identical(from));
    // Across data types (FileName text vs Size real) and missing handles.
    EXPECT_FALSE(CBDProperty(2, 1, 0).CopyProperty(CBDProperty(2, 0, 1)));
    EXPECT_FALSE(CBDProperty(2, 5, 2).Exists());
    EXPECT_FALSE(CBDProperty(2, 0, 9).Exists());
    EXPECT_FALSE(to.CopyProperty(CBDProperty(2, 7, 2)));
    EXPECT_FALSE(CBDProperty(2, 7, 2).Identical(CBDProperty(2, 7, 2)));
}

TEST_F(OrlimoWizardDriving, ReferencesAndTextsCompareByText) {
    ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "D1"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "D2"), nullptr);
    ASSERT_NE(ZIV_CreateObject(3, "Z1"), nullptr);
    ASSERT_NE(ZIV_CreateObject(3, "Z2"), nullptr);
    ASSERT_EQ(ZIV_SetBDData(Id(3, 3), 4, "D1", 0, 0), 0);
    ASSERT_EQ(ZIV_SetBDData(Id(3, 3), 4, "D2", 0, 1), 0);
    CBDProperty a(3, 0, 2), b(3, 1, 2);
    EXPECT_FALSE(a.Identical(b));
    ASSERT_EQ(ZIV_SetBDData(Id(3, 3), 4, "D1", 0, 1, 4), 0);
    EXPECT_TRUE(a.Identical(b));  // statuses do not take part
}

TEST_F(OrlimoWizardDriving, SymbolListsBuiltAtRunTime) {
    ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
    const long units = Id(1, 4);
    int count = -1;
    ASSERT_NE(ZIV_GetSymbolListPointer(&count, units), nullptr);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(ZIV_OverwriteSymbolList(units, 1), 1);
    EXPECT_EQ(ZIV_OverwriteSymbolList(units, 0), 0);
    ZIV_GetSymbolListPointer(&count, units);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(ZIV_AddSymbolDepList(units, 0, -1.0, -1.0), 1);
    ASSERT_EQ(ZIV_AddSymbol(units, 0, "- select -"), 1);
    EXPECT_EQ(ZIV_AddSymbol(units, 0, "again"), 0);  // a value already listed
    EXPECT_EQ(ZIV_AddSymbol(units, 1, nullptr), 0);

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orlimo_symbol_files";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sub.txt");
    for (const char* name : {"b.txt", "a.TXT", "c.csv"}) std::ofstream(dir / name) << "x";
    EXPECT_EQ(ZIV_AddFilesToSymbolList(units, dir.c_str(), "*.txt", 1), 2);
    const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, units);
    ASSERT_EQ(count, 3);
    int value = -1;
    EXPECT_STREQ(ZIV_GetSymbolData(&value, list, 0), "- select -");
    EXPECT_STREQ(ZIV_GetSymbolData(&value, list, 1), "a.TXT");
    EXPECT_EQ(value, 1);
    EXPECT_STREQ(ZIV_GetSymbolData(&value, list, 2), "b.txt");
    EXPECT_EQ(value, 2);
    EXPECT_EQ(ZIV_AddFilesToSymbolList(units, (dir / "none").c_str(), "*.txt", 5), -1);
    std::filesystem::remove_all(dir);
    // The list decides what may be stored.
    int two = 2;
    EXPECT_EQ(ZIV_SetBDData(units, 2, &two), 0);
    int nine = 9;
    EXPECT_LT(ZIV_SetBDData(units, 2, &nine), 0);
}

TEST_F(OrlimoWizardDriving, DependencyListsFollowTheirValue) {
    ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
    const long units = Id(1, 4);
    ASSERT_EQ(ZIV_OverwriteSymbolList(units, 1), 1);
    ASSERT_EQ(ZIV_AddSymbolDepList(units, Id(1, 2), 0.0, 3.0), 1);
    ASSERT_EQ(ZIV_AddSymbol(units, 10, "low"), 1);
    ASSERT_EQ(ZIV_AddSymbolDepList(units, Id(1, 2), 4.0, 9.0), 1);
    ASSERT_EQ(ZIV_AddSymbol(units, 20, "high"), 1);
    int count = 0, value = 0;
    // Version reads its default 3: the first list.
    EXPECT_STREQ(ZIV_GetSymbolData(&value, ZIV_GetSymbolListPointer(&count, units), 0), "low");
    int v = 5;
    ASSERT_EQ(ZIV_SetBDData(Id(1, 2), 0, &v), 0);
    EXPECT_STREQ(ZIV_GetSymbolData(&value, ZIV_GetSymbolListPointer(&count, units), 0), "high");
    v = 12;
    ASSERT_EQ(ZIV_SetBDData(Id(1, 2), 0, &v), 0);
    ZIV_GetSymbolListPointer(&count, units);
    EXPECT_EQ(count, 0);
}

}  // namespace
