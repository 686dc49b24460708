// The project file: round trip, an independent read, atomic saves, damaged
// files and the upgrade of version-5 projects.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "test_definition.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that saved files can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a library loaded with the small test definition and an empty folder of its own,
// and removes both afterwards.
class OrlimoProject : public testing::Test {
protected:
    void SetUp() override {
        // The library keeps one definition and one store for the process, so each test starts by
        // loading them anew. If this fails, gtest skips the test's body.
        ASSERT_EQ(orlimo::InitFromDefinition(TestDefinition()), 1);
        // The test's name is part of the folder's name, so the tests of this fixture do not see
        // each other's files.
        dir_ = testing::TempDir() + "/orlimo-project-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that was broken off may have left the folder behind, and some tests count the
        // files in it.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        ZIV_CloseOrlimo();
        fs::remove_all(dir_);
    }
    // A project with objects of every class, every data type, arrays,
    // references, parents, kinds and several statuses.
    static void BuildProject() {
        // The quote and the SQL in the name must come back as plain text. A save that pasted names
        // into its statements would fail or lose a table here.
        ZIV_CreateObject(1, "Office 'North'; DROP TABLE objects; --");
        ZIV_CreateObject(2, "Plan A");
        // The third argument is the kind. The Python test below expects it as 2 on this object,
        // while Plan A has kind 0.
        ZIV_CreateObject(2, "Library plan", 2);
        // Makes Plan A the current drawing, so the is_current flag in the file has to differ
        // between two objects of one class.
        ZIV_SetActiveObjectIndex(2, 0);
        ZIV_CreateObject(3, "Zone 1");
        ZIV_CreateObject(3, "Zone 2");
        ZIV_SetActiveObjectIndex(3, 0);
        // The values sit at the edges: 2147483647 is the largest 32-bit integer, 3.4028235e38f the
        // largest float, and 0.1f has no exact binary form, so a save that went through short
        // decimal text would change it.
        int version = 12, metric = 1, layers[5] = {1, -2, 3, 0, 2147483647};
        float scale = 0.1f, camera[3] = {1.5f, -2.25f, 1e-7f}, size = 3.4028235e38f;
        // The byte e9 on its own is not valid UTF-8, and quotes and a line break follow it. The
        // text has to be kept byte for byte.
        ZIV_SetBDData(Id(1, 1), orlimo::kText, "Caf\xe9 \"quoted\"\nsecond line");
        // The fifth argument picks the object and the last one the status. Calls that leave the
        // status out end up with 7, as the expected rows of the Python test show.
        ZIV_SetBDData(Id(1, 2), orlimo::kInteger, &version, 0, -1, ORLIMO_STATUS_SIM_RESULT);
        ZIV_SetBDData(Id(1, 3), orlimo::kReal, &scale, 0, -1, ORLIMO_STATUS_RULE_LIBRARY);
        ZIV_SetBDData(Id(1, 4), orlimo::kSymbol, &metric, 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
        // Gives the three elements the statuses 1, 2 and 3, so a save that kept one status for the
        // whole array would be noticed.
        for (int e = 0; e < 3; ++e) ZIV_SetBDData(Id(1, 5, e), orlimo::kReal, &camera[e], 0, -1, e + 1);
        // A reference is set by the name of the object it points to, and the file keeps that name
        // too.
        ZIV_SetBDData(Id(1, 6), orlimo::kText, "Plan A");
        // An empty text is a value, not the absence of one: element 3 gets a row in the file,
        // while elements 0 to 2 have none.
        ZIV_SetBDData(Id(1, 7, 3), orlimo::kText, "");
        ZIV_SetBDData(Id(2, 1), orlimo::kText, "plans/a.dxf", 0, 0);
        // Object index 1 is the second drawing, so Size lands on Library plan although Plan A is
        // the current one.
        ZIV_SetBDData(Id(2, 2), orlimo::kReal, &size, 0, 1, ORLIMO_STATUS_USER_LIBRARY);
        for (int e = 0; e < 5; ++e) ZIV_SetBDData(Id(2, 3, e), orlimo::kInteger, &layers[e], 0, 0);
        float area = 25;
        ZIV_SetBDData(Id(3, 1), orlimo::kReal, &area, 0, 1);
        ZIV_SetBDData(Id(3, 3), orlimo::kText, "Library plan", 0, 1);
        // The parent is set like a property, through a reserved number added to the class id times
        // 1000000. This puts Zone 2 under Library plan.
        ZIV_SetBDData(3 * 1000000L + ORLIMO_PSEUDO_PARENT, orlimo::kText, "Library plan", 0, 1);
    }
    std::string path(const char* name) const { return dir_ + "/" + name; }
    std::string dir_;
};

// Compares the whole store as text before the save and after the read, so objects, values and
// statuses are all covered by one comparison.
TEST_F(OrlimoProject, RoundTripKeepsEveryValueAndStatus) {
    BuildProject();
    const std::string before = orlimo::DumpStore();
    // Makes sure the dump shows statuses at all (8 is that of Version = 12). If it did not, the
    // comparison at the end could pass with statuses lost.
    ASSERT_NE(before.find("status 8 = 12"), std::string::npos);
    std::string file = path("p.zq2");
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    // A fresh library reads it back.
    ZIV_CloseOrlimo();
    orlimo::InitFromDefinition(TestDefinition());
    // The store has to be empty here, otherwise the comparison could be met by data that never
    // went through the file.
    EXPECT_EQ(orlimo::DumpStore(), "");
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    EXPECT_EQ(orlimo::DumpStore(), before);
    // The save leaves no temporary file behind.
    int files = 0;
    // is_regular_file() counts as 0 or 1, so this adds up the files in the folder; the project is
    // the only one expected.
    for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// Reads the file with Python's own sqlite3 module, so a mistake that the library makes in the same
// way when writing and reading still shows.
TEST_F(OrlimoProject, PythonReadsTheSameValues) {
    BuildProject();
    std::string file = path("p.zq2");
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1);
    std::string script = path("read.py");
    // The script opens the file read-only and takes texts as bytes, because the e9 in the
    // project's text would not decode as UTF-8. Byte values are decoded as Latin-1 and printed
    // with escapes, so the line break inside a text does not split a row.
    std::ofstream(script) << R"(import sqlite3, sys
con = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
con.text_factory = bytes
for k, v in con.execute('SELECT key, value FROM meta ORDER BY key'):
    print('meta', k.decode(), v.decode())
for row in con.execute('SELECT o.class_name, o.name, o.kind, o.is_current, o.parent_name, v.property, v.element, v.data_type, v.status, v.value FROM object_values v JOIN objects o ON o.id = v.object_id ORDER BY o.class_name, o.position, v.property, v.element'):
    cls, name, kind, cur, parent, prop, el, dt, st, val = row
    if isinstance(val, bytes):
        val = val.decode('latin-1').encode('unicode_escape').decode()
    elif isinstance(val, float):
        val = repr(val)
    print(cls.decode(), name.decode('latin-1'), kind, cur, (parent or b'').decode(), prop.decode(), el, dt, st, val)
)";
    std::string out = path("out.txt");
    // Needs python3 on the path. An exception in the script gives a non-zero exit code, so it
    // fails here and not in the comparison.
    ASSERT_EQ(std::system(("python3 " + script + " " + file + " > " + out).c_str()), 0);
    // Each row is class, name, kind, current, parent, property, element, type, status, value.
    // "Zone Zone 2 0 0 Library plan Area 0 1 7 25.0" is the object Zone 2 of kind 0, not current,
    // with element 0 of Area as a real of status 7. Floats appear widened to double, so 0.1f reads
    // 0.10000000149011612. Projects have no parent, hence the two blanks. Zone 1 has no values, so
    // the join gives it no row.
    const std::string expected =
        "meta database_version 20\n"
        "meta format Termova project\n"
        "meta format_version 1\n"
        "Drawing Plan A 0 1 Office 'North'; DROP TABLE objects; -- FileName 0 3 7 plans/a.dxf\n"
        "Drawing Plan A 0 1 Office 'North'; DROP TABLE objects; -- Layers 0 0 7 1\n"
        "Drawing Plan A 0 1 Office 'North'; DROP TABLE objects; -- Layers 1 0 7 -2\n"
        "Drawing Plan A 0 1 Office 'North'; DROP TABLE objects; -- Layers 2 0 7 3\n"
        "Drawing Plan A 0 1 Office 'North'; DROP TABLE objects; -- Layers 3 0 7 0\n"
        "Drawing Plan A 0 1 Office 'North'; DROP TABLE objects; -- Layers 4 0 7 2147483647\n"
        "Drawing Library plan 2 0 Office 'North'; DROP TABLE objects; -- Size 0 1 6 3.4028234663852886e+38\n"
        "Project Office 'North'; DROP TABLE objects; -- 0 1  Camera 0 1 1 1.5\n"
        "Project Office 'North'; DROP TABLE objects; -- 0 1  Camera 1 1 2 -2.25\n"
        "Project Office 'North'; DROP TABLE objects; -- 0 1  Camera 2 1 3 1.0000000116860974e-07\n"
        "Project Office 'North'; DROP TABLE objects; -- 0 1  Name 0 3 7 Caf\\xe9 \"quoted\"\\nsecond line\n"
        "Project Office 'North'; DROP TABLE objects; -- 0 1  Notes 3 3 7 \n"
        "Project Office 'North'; DROP TABLE objects; -- 0 1  Plan 0 4 7 Plan A\n"
        "Project Office 'North'; DROP TABLE objects; -- 0 1  Scale 0 1 3 0.10000000149011612\n"
        "Project Office 'North'; DROP TABLE objects; -- 0 1  Units 0 2 2 1\n"
        "Project Office 'North'; DROP TABLE objects; -- 0 1  Version 0 0 8 12\n"
        "Zone Zone 2 0 0 Library plan Area 0 1 7 25.0\n"
        "Zone Zone 2 0 0 Library plan Drawn 0 4 7 Library plan\n";
    EXPECT_EQ(ReadAll(out), expected);
}

// A save either replaces the file as a whole or leaves it as it was. The test makes saves fail in
// different places and compares the bytes each time.
TEST_F(OrlimoProject, FailedSavesLeaveTheOldFile) {
    BuildProject();
    std::string file = path("p.zq2");
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1);
    // The bytes of the good save are what each failed save is measured against.
    const std::string old = ReadAll(file);
    float area = 99;
    // Changes a value after the good save, so that a save which did get through would give
    // different bytes. The last check relies on this too.
    ZIV_SetBDData(Id(3, 1), orlimo::kReal, &area, 0, 0);
    platform::ScopedMessageBoxCapture capture;
    // Midway through the values.
    orlimo::SetSaveFailureAfterValues(5);
    EXPECT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 0);
    EXPECT_EQ(ReadAll(file), old);
    // One failure raises exactly one message box, and its text names the file.
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_NE(capture.requests()[0].text.find(file), std::string::npos);
    // A folder that does not take the file.
    std::string blocked = path("not-a-folder");
    // A plain file stands where the path below needs a folder, so nothing can be created under it.
    std::ofstream(blocked) << "x";
    EXPECT_EQ(ZIV_WriteProjectFile((blocked + "/p.zq2").c_str(), 1), 0);
    // Root may write into a folder whatever its mode says, so this part would not fail as intended
    // and is left out for root.
    if (geteuid() != 0) {
        // Without write permission on the folder no new file can be created in it, even though the
        // project file itself could still be written.
        chmod(dir_.c_str(), 0555);
        EXPECT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 0);
        // Permission has to come back before the last save, and before TearDown removes the
        // folder.
        chmod(dir_.c_str(), 0755);
        EXPECT_EQ(ReadAll(file), old);
    }
    int files = 0;
    for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 2);  // the project and the blocking file: no temporary left
    // The next save goes through.
    EXPECT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1);
    // Proves that the changed area would have altered the file, so the equal bytes above do mean
    // that the failed saves wrote nothing to it.
    EXPECT_NE(ReadAll(file), old);
}

// Each file here must be refused with one message that names it, and the project in memory must
// stay as it was.
TEST_F(OrlimoProject, DamagedAndForeignFilesFailAndKeepTheData) {
    BuildProject();
    std::string good = path("good.zq2");
    ASSERT_EQ(ZIV_WriteProjectFile(good.c_str(), 1), 1);
    const std::string bytes = ReadAll(good);
    // The store as it stands before the refused reads; it is compared again after each one.
    const std::string before = orlimo::DumpStore();
    // Pairs of file name and content. The entries added after the writing loop leave the content
    // empty, because their files are made in another way or not at all.
    std::vector<std::pair<std::string, std::string>> cases;
    // The cuts go from inside the file's first bytes to a file that lacks only its last 100, which
    // still begins like a good project.
    for (size_t cut : {size_t(10), size_t(100), size_t(1024), bytes.size() / 2, bytes.size() - 100})
        cases.push_back({"cut" + std::to_string(cut) + ".zq2", bytes.substr(0, cut)});
    cases.push_back({"empty.zq2", ""});
    cases.push_back({"text.zq2", "This is a text file, not a project.\r\n"});
    // Writes only the entries listed so far. The ones for databases and for the missing file must
    // be added after this loop, or it would create missing.zq2.
    for (auto& [name, content] : cases) std::ofstream(path(name.c_str()), std::ios::binary) << content;
    {
        // Two sound SQLite databases that are no projects: one has a meta table with another
        // format name, the other has no meta table at all.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path("other.zq2").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE meta(key TEXT, value TEXT); INSERT INTO meta VALUES('format','Other');"
                         "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        cases.push_back({"other.zq2", ""});
        ASSERT_EQ(sqlite3_open(path("noschema.zq2").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        cases.push_back({"noschema.zq2", ""});
    }
    cases.push_back({"missing.zq2", ""});
    fs::remove(path("missing.zq2"));
    platform::ScopedMessageBoxCapture capture;
    for (auto& [name, content] : cases) {
        // Clears the boxes of the previous case, so the count of one below belongs to this file.
        capture.clear();
        std::string file = path(name.c_str());
        EXPECT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 0) << name;
        ASSERT_EQ(capture.requests().size(), 1u) << name;
        EXPECT_NE(capture.requests()[0].text.find("'" + file + "'"), std::string::npos) << capture.requests()[0].text;
        EXPECT_EQ(orlimo::DumpStore(), before) << name;
    }
}

// The file stores property names, not numbers, so values have to find their property again after a
// definition has renumbered it.
TEST_F(OrlimoProject, LaterDefinitionKeepsValuesByName) {
    BuildProject();
    std::string file = path("p.zq2");
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1);
    // The new definition numbers Drawing's properties differently, adds one and
    // drops Zone:Floor and the class Zone's Drawn reference type stays.
    std::string source = kTestSource;
    // The 17 characters are exactly "  1 FileName text", so any options after them on the line
    // stay. FileName moves to number 9 and the new property Added takes its old number 1. A read
    // that went by number would put the file name into Added.
    source.replace(source.find("  1 FileName text"), 17, "  9 FileName text\n  1 Added integer default=4");
    orlimo::Definition def;
    std::string error;
    ASSERT_TRUE(def.parseSource(source, "later.odl", error)) << error;
    ASSERT_TRUE(def.finish(error));
    // A name looked up under the first definition is looked up anew under
    // the later one (no identifier kept from the definition that went).
    EXPECT_EQ(ZIV_GetDatabaseID("Drawing:FileName"), Id(2, 1));
    EXPECT_EQ(ZIV_GetDatabaseID("Drawing:Added"), 0);
    // Replaces the definition without closing the library first, which is where identifiers
    // remembered from the earlier one could survive.
    orlimo::InitFromDefinition(def);
    EXPECT_EQ(ZIV_GetDatabaseID("Drawing:FileName"), Id(2, 9));
    EXPECT_EQ(ZIV_GetDatabaseID("Drawing:Added"), Id(2, 1));
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    std::string s;
    // Despite their names, the ZIV_SetData calls read: they fill the caller's variable from the
    // store and return whether there was something to give.
    EXPECT_TRUE(ZIV_SetDataString(Id(2, 9), s, 1, 0, -1, 0));
    EXPECT_EQ(s, "plans/a.dxf");
    int added = 0;
    // The file has no value for Added, so the definition's default of 4 is what comes back.
    EXPECT_TRUE(ZIV_SetDataInteger(Id(2, 1), &added, 0, -1, 0));
    EXPECT_EQ(added, 4);
}

// Follows each old value through the two maps into the class it now belongs to, including values
// that are dropped and values with no place in the new class.
TEST_F(OrlimoProject, VersionFiveProjectsAreUpgraded) {
    // An old project in our own format: version 5, the old wizard types.
    std::string source = kTestSource;
    // Adds the wizard classes the maps lead to, with only the properties this test looks at. Their
    // ids 10 to 13 are the ones used in the checks below.
    source += "class MainWiz 10\n 1 Coverage integer\n 2 DummyInt1 integer\n 3 DummyInt40 integer\n"
              " 4 WizardType integer\nend\n"
              "class ShellWiz 11\n 1 Coverage real\n 2 SkyltCoverage real\n 3 FlrToFlr real\nend\n"
              "class HVACWiz 12\n 1 Sys1FanOnSeas1 integer\n 2 CoolOccTemp real\nend\n"
              "class PrimWiz 13\n 1 CHWOnSeas1 integer\nend\n";
    orlimo::Definition def;
    std::string error;
    ASSERT_TRUE(def.parseSource(source, "v20.odl", error)) << error;
    ASSERT_TRUE(def.finish(error));
    orlimo::InitFromDefinition(def);
    std::string file = path("old.zq2");
    {
        // The file is built with plain SQL because the library saves with its own current database
        // version, while this test needs a file that says 5.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Value rows are object id, property, element, type, status and value. Object 1 is Wizard,
        // 2 is SkyWiz, 3 is BldgOpWiz and 4 is Project, so (2,'Coverage',0,1,7,0.25) is a real of
        // SkyWiz.
        const char* sql =
            "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "INSERT INTO meta VALUES('format','Termova project'),('format_version','1'),('database_version','5');"
            "CREATE TABLE objects(id INTEGER PRIMARY KEY, class_name TEXT NOT NULL, position INTEGER NOT NULL,"
            " name TEXT NOT NULL, kind INTEGER NOT NULL, listed INTEGER NOT NULL, is_current INTEGER NOT NULL,"
            " parent_class TEXT, parent_name TEXT);"
            "INSERT INTO objects VALUES(1,'Wizard',0,'Wiz',0,1,1,NULL,NULL),(2,'SkyWiz',0,'Wiz',0,1,1,NULL,NULL),"
            "(3,'BldgOpWiz',0,'Wiz',0,1,1,NULL,NULL),(4,'Project',0,'P',0,1,1,NULL,NULL);"
            "CREATE TABLE object_values(object_id INTEGER NOT NULL, property TEXT NOT NULL, element INTEGER NOT NULL,"
            " data_type INTEGER NOT NULL, status INTEGER NOT NULL, value);"
            "INSERT INTO object_values VALUES(1,'Coverage',0,0,7,3),(1,'WizardType',0,0,7,2),(1,'ScreenIdx',0,0,7,9),"
            "(1,'FlrToFlr',0,1,7,13.5),(2,'Coverage',0,1,7,0.25),(3,'Sys1FanOnSeas1',0,0,7,6),"
            "(3,'CHWOnSeas1',0,0,7,5),(3,'CoolOccTemp',0,1,7,74.0),(4,'Version',0,0,7,5);";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Without the maps the old file is refused.
    {
        // The refusal raises a message box, which is captured here.
        platform::ScopedMessageBoxCapture capture;
        EXPECT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 0);
    }
    const long versionId = Id(1, 2);
    // The seventh argument names the property that holds the project's version, and the last two
    // are the maps for old classes and old properties.
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1, 0, 0, ".zql", 0, versionId, 0, nullptr, 0, OrlimoVersion5TypeMap(),
                                  OrlimoVersion5PropertyMap()),
              1)
        << ZIV_GetLastError();
    int i = 0;
    float f = 0;
    EXPECT_TRUE(ZIV_SetDataInteger(Id(10, 1), &i));  // Wizard:Coverage went to MainWiz
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(ZIV_SetDataInteger(Id(10, 4), &i));
    EXPECT_EQ(i, 2);
    // DummyInt1 was not in the old file and has no default in the source above, so false means
    // that no other value strayed into it.
    EXPECT_FALSE(ZIV_SetDataInteger(Id(10, 2), &i));  // ScreenIdx is dropped (flag 0)
    EXPECT_TRUE(ZIV_SetDataFloat(Id(11, 3), &f));     // every other Wizard property: ShellWiz
    EXPECT_EQ(f, 13.5f);
    EXPECT_TRUE(ZIV_SetDataFloat(Id(11, 2), &f));     // SkyWiz:Coverage -> ShellWiz:SkyltCoverage
    EXPECT_EQ(f, 0.25f);
    // Two old classes had a Coverage, but one went to MainWiz and the other to SkyltCoverage.
    // ShellWiz's own Coverage must stay without a value.
    EXPECT_FALSE(ZIV_SetDataFloat(Id(11, 1), &f));
    // BldgOpWiz is split up: its fan season goes to HVACWiz here and its chilled water season to
    // PrimWiz below.
    EXPECT_TRUE(ZIV_SetDataInteger(Id(12, 1), &i));
    EXPECT_EQ(i, 6);
    EXPECT_TRUE(ZIV_SetDataInteger(Id(13, 1), &i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(ZIV_SetDataFloat(Id(12, 2), &f));  // CoolOccTemp of BldgOpWiz went to ShellWiz: no such property
    // The version the file stored, so the program's own upgrade steps know
    // where the project comes from.
    EXPECT_TRUE(ZIV_SetDataInteger(versionId, &i));
    EXPECT_EQ(i, 5);
    // Values of Wizard and SkyWiz both end up in ShellWiz. They must share one object and not
    // create one for each old class.
    EXPECT_EQ(ZIV_GetNumObjects(11), 1);
}

// The version property named to the read keeps the value the file stores
// (an older project stays older, a current one current); a file that stores
// none takes the version its header names, not the definition's default.
TEST_F(OrlimoProject, TheReadKeepsTheVersionTheFileStores) {
    struct Case {
        const char* name;
        int stored;  // 0: no value stored
        int expected;
    };
    // The first two cases store a version and must get it back. The third stores none and must get
    // ORLIMO_DATABASE_VERSION, which the save writes into the file's header.
    const Case cases[] = {{"older", 3, 3}, {"current", ORLIMO_DATABASE_VERSION, ORLIMO_DATABASE_VERSION},
                          {"none", 0, ORLIMO_DATABASE_VERSION}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already loaded the library, and each further round follows a read, so every
        // case starts by emptying it.
        ZIV_CloseOrlimo();
        ASSERT_EQ(orlimo::InitFromDefinition(TestDefinition()), 1);
        ZIV_CreateObject(1, "Office");
        if (c.stored) ZIV_SetBDData(Id(1, 2), orlimo::kInteger, &c.stored, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        const std::string file = path((std::string(c.name) + ".zq2").c_str());
        ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
        // Closing and loading again leaves no version in memory, so what is read below can only
        // come from the file or the definition.
        ZIV_CloseOrlimo();
        ASSERT_EQ(orlimo::InitFromDefinition(TestDefinition()), 1);
        ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1, 0, 0, ".zql", 0, Id(1, 2)), 1) << ZIV_GetLastError();
        // Starts at -1, which none of the cases expects, so a call that leaves the variable alone
        // is noticed.
        int version = -1;
        EXPECT_TRUE(ZIV_SetDataInteger(Id(1, 2), &version));
        EXPECT_EQ(version, c.expected);
        // Read again without naming the property: nothing is added.
        ZIV_CloseOrlimo();
        ASSERT_EQ(orlimo::InitFromDefinition(TestDefinition()), 1);
        ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1);
        EXPECT_TRUE(ZIV_SetDataInteger(Id(1, 2), &version));
        // In the case "none" the first read gave the version of the header. This read names no
        // version property, so the definition's default of 3 comes back instead.
        EXPECT_EQ(version, c.stored ? c.stored : 3);
    }
}

// A text property that is registered as a file name is checked during the read, and names without
// a file are handed back to the caller.
TEST_F(OrlimoProject, MissingFilesAreListed) {
    BuildProject();
    std::string file = path("p.zq2");
    // Only the folder is made here, so plans/a.dxf is missing because of the file and not because
    // of its folder.
    fs::create_directories(dir_ + "/plans");
    // Registers Drawing:FileName as a property that names files. Library plan has no value there,
    // so one missing file is all there can be.
    ASSERT_EQ(ZIV_AddFileListDBIDEntry(Id(2, 1), 0, 0, 0, "", "*.dxf", "Drawing"), 1);
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1);
    // Both arrays have room for 100 entries, and the 100 passed to the read has to match that.
    // Ids, object indexes and names belong together by position.
    long ids[100];
    int indexes[100];
    std::vector<std::string> names;
    // Starts at -1, so a read that does not set the count cannot pass for one that found nothing
    // missing.
    int missing = -1;
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1, 0, 0, ".zql", 0, 0, 100, ids, 0, nullptr, nullptr, 0, indexes,
                                  &names, &missing),
              1);
    ASSERT_EQ(missing, 1);
    EXPECT_EQ(ids[0], Id(2, 1));
    // Object index 0 is Plan A, the drawing whose FileName was set.
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(names, std::vector<std::string>{"plans/a.dxf"});
    // The stored name is relative to the project's folder, so the file has to be created under
    // dir_ and not under the working directory.
    std::ofstream(dir_ + "/plans/a.dxf") << "0\r\nEOF\r\n";
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1, 0, 0, ".zql", 0, 0, 100, ids, 0, nullptr, nullptr, 0, indexes,
                                  &names, &missing),
              1);
    EXPECT_EQ(missing, 0);
}

// An integer property whose symbol list the program set names the file of
// its value's symbol, in the file list's folder (relative to the project's
// folder): listed while that file is absent; a value without a symbol names
// no file.
TEST_F(OrlimoProject, AnIntegerPropertyNamesTheFileOfItsSymbol) {
    BuildProject();   // Project:Version = 12
    const std::string file = path("p.zq2");
    // The two arrays run in parallel: 3 goes with three.rul and 12 with twelve.rul.
    const int values[2] = {3, 12};
    const char* const texts[2] = {"three.rul", "twelve.rul"};
    // Property 99 does not exist in the class, so the list is refused with 0.
    EXPECT_EQ(ZIV_SetSymbolList(Id(1, 99), 2, values, texts), 0);
    ASSERT_EQ(ZIV_SetSymbolList(Id(1, 2), 2, values, texts), 1);
    int count = 0, v = 0;
    const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, Id(1, 2));
    ASSERT_EQ(count, 2);
    // Entry 1 is the second symbol. The text is the return value and the symbol's number goes into
    // v.
    EXPECT_STREQ(ZIV_GetSymbolData(&v, list, 1), "twelve.rul");
    EXPECT_EQ(v, 12);
    // The folder "rules/" is put in front of the symbol's text: Version = 12 stands for
    // rules/twelve.rul beside the project file.
    ASSERT_EQ(ZIV_AddFileListDBIDEntry(Id(1, 2), 0, 0, 0, "rules/", "*.rul", ""), 1);
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1);
    long ids[100];
    int indexes[100];
    std::vector<std::string> names;
    int missing = -1;
    // Repeats the same read after each change to the files on disk; the results go into the
    // variables above.
    auto read = [&] {
        return ZIV_ReadProjectFile(file.c_str(), 1, 0, 0, ".zql", 0, 0, 100, ids, 0, nullptr, nullptr, 0, indexes, &names,
                                   &missing);
    };
    ASSERT_EQ(read(), 1);
    ASSERT_EQ(missing, 1);
    EXPECT_EQ(ids[0], Id(1, 2));
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(names, std::vector<std::string>{"twelve.rul"});
    // In the project's folder, not in the list's: still missing.
    std::ofstream(path("twelve.rul")) << "x";
    ASSERT_EQ(read(), 1);
    EXPECT_EQ(missing, 1);
    fs::create_directories(dir_ + "/rules");
    std::ofstream(dir_ + "/rules/twelve.rul") << "x";
    ASSERT_EQ(read(), 1);
    EXPECT_EQ(missing, 0);
    // A value with no symbol names nothing.
    fs::remove(dir_ + "/rules/twelve.rul");
    const int seven = 7;
    ASSERT_GE(ZIV_SetBDData(Id(1, 2), orlimo::kInteger, &seven, 0, -1, ORLIMO_STATUS_USER_DEFINED), 0);
    // The read takes its values from the file, so the 7 must be saved first or the next read would
    // bring back 12.
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1);
    ASSERT_EQ(read(), 1);
    EXPECT_EQ(missing, 0);
}

}  // namespace

namespace {

// A project saved while DiagData's PolyWndSnapOrder and ShowCADLayer were
// single integers, opened with the definition that makes them arrays (3 and
// 256 elements): each old value lands in element 0, the other elements have
// no value (their defaults), and the read reports nothing.
// Loads a definition from the text of a classes file (the shipped one or a
// version of it before a change).
int InitFromClassesSource(const std::string& source) {
    // Uses EXPECT and not ASSERT because the function returns a value, and gtest's ASSERT macros
    // need one that returns void. The file name given to the parser only serves its messages.
    orlimo::Definition def;
    std::string error;
    EXPECT_TRUE(def.parseSource(source, "10-classes.odl", error)) << error;
    EXPECT_TRUE(def.finish(error)) << error;
    return orlimo::InitFromDefinition(def);
}

// Makes the older definition by editing the text of the present one, saves a project with it and
// reads that project with the present one. The other tests of this group work the same way.
TEST(OrlimoRetyped, ScalarsSavedBeforeBecomeElementZeroOfTheirArrays) {
    const std::string now = ReadAll(ORLIMO_CLASSES_FILE);
    // Checks that the array is declared as expected, so the old text made from it really differs.
    ASSERT_NE(now.find("   13 ShowCADLayer integer[256]"), std::string::npos);
    std::string before = now;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"PolyWndSnapOrder integer[3]", "PolyWndSnapOrder integer"},
                                   {"ShowCADLayer integer[256]", "ShowCADLayer integer"}})
        before.replace(before.find(from), from.size(), to);
    const auto init = InitFromClassesSource;
    const std::string dir = testing::TempDir() + "/orlimo-retyped";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = dir + "/old.zq2";
    ASSERT_EQ(init(before), 1);
    // The ids are looked up under the old definition and used again under the new one. The
    // property numbers do not change, and the id of a single value is also the id of element 0 of
    // the array.
    const long snap = ZIV_GetDatabaseID("DiagData:PolyWndSnapOrder"), layers = ZIV_GetDatabaseID("DiagData:ShowCADLayer");
    ASSERT_GT(snap, 0);
    ASSERT_GT(layers, 0);
    // Confirms that the old definition is in force: a single value counts as one element.
    EXPECT_EQ(ZIV_GetNumElements(layers), 1);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("DiagData"), "Plan"), nullptr);
    int two = 2, shown = 1;
    ASSERT_EQ(ZIV_SetBDData(snap, orlimo::kInteger, &two), 0);
    ASSERT_EQ(ZIV_SetBDData(layers, orlimo::kInteger, &shown), 0);
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    ZIV_CloseOrlimo();

    ASSERT_EQ(init(now), 1);
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    EXPECT_EQ(ZIV_GetNumElements(layers), 256);
    EXPECT_EQ(ZIV_GetNumElements(snap), 3);
    int v = -1;
    EXPECT_TRUE(ZIV_SetDataInteger(snap, &v, 0, -1, 0));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(ZIV_SetDataInteger(layers, &v, 0, -1, 0));
    EXPECT_EQ(v, 1);
    // Status 0 means that there is no value. Element n has the id of the property plus n, so this
    // looks at the remaining two elements.
    for (int e : {1, 2}) EXPECT_EQ(ZIV_GetBDDataStatus(snap + e, 0, 0), 0) << e;
    for (int e : {1, 100, 255}) EXPECT_EQ(ZIV_GetBDDataStatus(layers + e, 0, 0), 0) << e;
    ZIV_CloseOrlimo();
    fs::remove_all(dir);
}

// The measure-run data: a project saved while the measure components had
// their own properties, the run references were integers and the kept
// life-cycle values had other types and counts.
TEST(OrlimoRetyped, MeasureDataSavedBeforeReadsIntoTheNewTypes) {
    // Covers conversions that go beyond a new count: text to number, text to symbol, integer to
    // reference, array to single value, and properties that now come from a mirrored class.
    const std::string now = ReadAll(ORLIMO_CLASSES_FILE);
    std::string before = now;
    // Each pair holds the present text and the older one that replaces it. The "#" after "text"
    // turns the rest of that line into a comment, since options for a symbol are not allowed on a
    // text property.
    const std::pair<std::string, std::string> changes[] = {
        {"class HVACEEM 30 parents=Measure mirrors=HVACWiz\nend",
         "class HVACEEM 30 parents=Measure\n 1 SystemAssign integer\n 4 OpenSeas1 real\n 90 RetiredValue real\nend"},
        {"16 OperateOn reference ref=Measure", "16 OperateOn integer"},
        {"43 MultiScrnDetails integer", "43 MultiScrnDetails text"},
        {"22 Coverage integer", "22 Coverage text"},
        {"45 LCC_DiscountRate real", "45 LCC_DiscountRate text"},
        {"47 LCC_DOEFPERegion symbol", "47 LCC_DOEFPERegion text #"},
        {"54 LCC_BR_InvestDesc text[25]", "54 LCC_BR_InvestDesc text[10]"},
        {"52 LCC_BR_FirstCost real ", "52 LCC_BR_FirstCost real[10] "},
    };
    for (const auto& [from, to] : changes) {
        const auto at = before.find(from);
        // A text that is not found would leave that property in its present form, and the test
        // would then prove nothing about it.
        ASSERT_NE(at, std::string::npos) << from;
        before.replace(at, from.size(), to);
    }
    const auto init = InitFromClassesSource;
    const std::string dir = testing::TempDir() + "/orlimo-retyped-measures";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = dir + "/old.zq2";
    ASSERT_EQ(init(before), 1);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Wizard"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Measure"), "Run A"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("HVACEEM"), "A HVAC"), nullptr);
    // The types are given as numbers: 0 integer, 1 real, 3 text. An ASSERT inside the lambda ends
    // only the lambda, so the test goes on after a failed set.
    auto set = [](const char* name, int type, const void* value) {
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID(name), type, value), 0) << name;
    };
    const int three = 3, five = 5;
    const float open = 7.5f, cost = 1200, second = 40;
    set("HVACEEM:SystemAssign", 0, &three);
    set("HVACEEM:OpenSeas1", 1, &open);
    set("HVACEEM:RetiredValue", 1, &open);
    set("Measure:OperateOn", 0, &five);
    set("Measure:MultiScrnDetails", 3, "1");
    set("MainWiz:Coverage", 3, "2");
    set("MainWiz:LCC_DiscountRate", 3, "3.1");
    set("MainWiz:LCC_DOEFPERegion", 3, "4");
    set("MainWiz:LCC_BR_InvestDesc[9]", 3, "Chiller overhaul");
    set("MainWiz:LCC_BR_FirstCost", 1, &cost);
    set("MainWiz:LCC_BR_FirstCost[1]", 1, &second);
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    ZIV_CloseOrlimo();

    ASSERT_EQ(init(now), 1);
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    // Gives -99 when there is no value, so a missing value cannot be taken for one of the stored
    // numbers.
    auto readInt = [](const char* name) {
        int v = -1;
        return ZIV_SetDataInteger(ZIV_GetDatabaseID(name), &v, -1, -1, 0) ? v : -99;
    };
    auto readReal = [](const char* name) {
        float v = -1;
        return ZIV_SetDataFloat(ZIV_GetDatabaseID(name), &v, -1, 0, 0) ? v : -99.0f;
    };
    // Values of properties the wizard class also has are kept by name.
    EXPECT_EQ(readInt("HVACEEM:SystemAssign"), 3);
    EXPECT_FLOAT_EQ(readReal("HVACEEM:OpenSeas1"), 7.5f);
    // HVACWiz has no RetiredValue, so the mirrored class has none either. The stored value is
    // passed over and the read still succeeds.
    EXPECT_EQ(ZIV_GetDatabaseID("HVACEEM:RetiredValue"), 0);
    // An integer where a reference now stands is not kept; texts that are
    // numbers become the numbers.
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Measure:OperateOn"), 0, 0), 0);
    EXPECT_EQ(readInt("Measure:MultiScrnDetails"), 1);
    EXPECT_EQ(readInt("MainWiz:Coverage"), 2);
    EXPECT_FLOAT_EQ(readReal("MainWiz:LCC_DiscountRate"), 3.1f);
    EXPECT_EQ(readInt("MainWiz:LCC_DOEFPERegion"), 4);
    std::string text;
    // Element 9 was the last one of the old array of 10 and keeps its place in the array of 25.
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("MainWiz:LCC_BR_InvestDesc[9]"), text, 1, 0, -1, 0));
    EXPECT_EQ(text, "Chiller overhaul");
    // An array that became a scalar keeps its first element only.
    EXPECT_FLOAT_EQ(readReal("MainWiz:LCC_BR_FirstCost"), 1200.0f);
    // The property is a single value now, so [1] names nothing and the 40 that was stored there
    // has no place to go.
    EXPECT_EQ(ZIV_GetDatabaseID("MainWiz:LCC_BR_FirstCost[1]"), 0);
    ZIV_CloseOrlimo();
    fs::remove_all(dir);
}

}  // namespace


// The properties the engine support's callers name, with the type and the
// highest element their use needs (element [n] of an array is id + n).
TEST(OrlimoRetyped, ThePropertiesTheAnalysesNameResolveWithTheirTypes) {
    // Works on the classes file alone, with no project and no objects: names, types and array
    // sizes come from the definition.
    ASSERT_EQ(InitFromClassesSource(ReadAll(ORLIMO_CLASSES_FILE)), 1);
    // The element in brackets is the highest one its caller uses, so a lookup that succeeds also
    // proves that the array is long enough.
    const struct {
        const char* item;
        int type;
    } items[] = {
        {"Project:ComplianceRules", orlimo::kInteger},      {"Project:SRR_PR_PerformRun[1]", orlimo::kInteger},
        {"Project:SRR_PR_PerformRun[10]", orlimo::kInteger}, {"Project:SRR_PR_NumRuns", orlimo::kInteger},
        {"Project:SRR_PR_RunPctDes[10]", orlimo::kReal},     {"Project:SRR_PR_RunPctSRR[10]", orlimo::kReal},
        {"Project:SRR_PR_SRRDesPct", orlimo::kReal},          {"Project:SRR_PR_DesRunIdx", orlimo::kInteger},
        {"Project:SRR_PR_BldgSRRFrac", orlimo::kReal},        {"Project:EnableAutoRateUpd", orlimo::kInteger},
        {"Project:AutoUpdRateNames[9]", orlimo::kText},       {"MainWiz:LCC_FiscalYearRng[1]", orlimo::kInteger},
        {"MainWiz:LCC_UserDefRates[1]", orlimo::kInteger},    {"MainWiz:LCC_UniformRates[1]", orlimo::kReal},
        {"MainWiz:LCC_BR_FirstCost", orlimo::kReal},          {"MainWiz:LCC_BR_InvestDesc[24]", orlimo::kText},
        {"MainWiz:LCC_BR_InvestCost[24]", orlimo::kReal},     {"MainWiz:LCC_BR_UI_FirstCost", orlimo::kReal},
        {"MainWiz:LCC_BR_UI_AnnMaint", orlimo::kReal},        {"MainWiz:LCC_BR_UI_InvestDesc[24]", orlimo::kText},
        {"MainWiz:LCC_BR_UI_OperCost[24]", orlimo::kReal},    {"Measure:LCC_CFirstCost", orlimo::kReal},
        {"Measure:LCC_CAnnMaint", orlimo::kReal},             {"Measure:LCC_InvestDesc[24]", orlimo::kText},
        {"Measure:LCC_COperCost[24]", orlimo::kReal},         {"Measure:LCC_UI_FirstCost", orlimo::kReal},
        {"Measure:LCC_UI_OperDesc[24]", orlimo::kText},       {"Measures:Order[49]", orlimo::kInteger},
        {"Measures:IsAvailable[49]", orlimo::kInteger},       {"Measures:IsChecked[49]", orlimo::kInteger},
        {"Measures:OSFOrder[49]", orlimo::kInteger},          {"Measures:OCOIsChecked[49]", orlimo::kInteger},
        {"DEERProto:DebugID", orlimo::kInteger},              {"DEERProto:Prototype", orlimo::kText},
        {"DEERProto:ProtoErrMsg", orlimo::kText},             {"DEERProto:BatchProcessFile", orlimo::kText},
        {"DEERProto:HourlyResults", orlimo::kInteger},        {"DEERProto:FinalResultMsg[1]", orlimo::kText},
        {"DEERProto:AbvCodeResultMsg[1]", orlimo::kText},     {"DEERProto:SimulateMeasure", orlimo::kInteger},
        {"DEERProto:DL_LtCtrlType", orlimo::kInteger},        {"DEERProto:DL_LtCtrlSteps", orlimo::kReal},
        {"DEERProto:DL_LightSetPoint", orlimo::kReal},        {"DEERProto:DL_MinPowerFrac", orlimo::kReal},
        {"DEERProto:DL_MinLightFrac", orlimo::kReal},
    };
    // The DEER prototype's 28 properties, in the order the analysis reads them.
    const char* deer[] = {"DebugID", "Prototype", "Measure", "MeasuresCompat", "MsrErrCode", "ProtoErrMsg",
                          "BatchProcess", "BatchProcessFile", "Region", "BldgType", "Vintage", "AllowHVACResize",
                          "SizingRunReqd", "HVACSizesSpecified", "ResizeAllHVAC", "WeatherFile", "RunAcronym",
                          "ResultErrMsg", "FinalResult", "FinalResultMsg", "AbvCodeResultMsg", "HourlyResults",
                          "BaseChars", "CodeBaseChars", "MeasureChars", "CodeBaselineFlag", "RptCodeBaseline",
                          "SimulateMeasure"};
    // Only the existence of these names is checked here; the types of some of them are in the
    // table above.
    for (const char* p : deer) EXPECT_GT(ZIV_GetDatabaseID((std::string("DEERProto:") + p).c_str(), 0), 0) << p;
    for (const auto& i : items) {
        const long id = ZIV_GetDatabaseID(i.item, 0);
        // An ASSERT, because the type of id 0 would say nothing about the property.
        ASSERT_GT(id, 0) << i.item;
        EXPECT_EQ(ZIV_GetBDDataType(id), i.type) << i.item;
    }
    // The by-year arrays hold 25 years, no more; the run flags ten runs from [1].
    EXPECT_EQ(ZIV_GetDatabaseID("Measure:LCC_InvestDesc[25]", 0), 0);
    EXPECT_EQ(ZIV_GetDatabaseID("Project:SRR_PR_PerformRun[11]", 0), 0);
    ZIV_CloseOrlimo();
}

// A project saved before the re-typing of this wave: the old scalars land
// in element 0, the rest take their defaults, no error.
TEST(OrlimoRetyped, RunFlagsRateNamesAndMeasureListsSavedAsScalarsReadBack) {
    const std::string now = ReadAll(ORLIMO_CLASSES_FILE);
    std::string before = now;
    // The numbers and blanks in front of Order and IsChecked matter. "Order integer[50]" alone
    // could also match within OSFOrder, and "IsChecked integer[50]" within OCOIsChecked. The last
    // pair goes the other way: a single value now, an array of 10 before.
    const std::pair<std::string, std::string> changes[] = {
        {"51 SRR_PR_PerformRun integer[11]", "51 SRR_PR_PerformRun integer"},
        {"47 AutoUpdRateNames text[50]", "47 AutoUpdRateNames text"},
        {"    4 Order integer[50]", "    4 Order integer"},
        {"    3 IsChecked integer[50]", "    3 IsChecked integer"},
        {"   58 LCC_BR_UI_FirstCost real\n", "   58 LCC_BR_UI_FirstCost real[10]\n"},
    };
    for (const auto& [from, to] : changes) {
        const auto at = before.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        before.replace(at, from.size(), to);
    }
    const std::string dir = testing::TempDir() + "/orlimo-retyped-w60";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = dir + "/old.zq2";
    ASSERT_EQ(InitFromClassesSource(before), 1);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "P"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Measures"), "M"), nullptr);
    const int one = 1, four = 4;
    const float cost = 900, later = 50;
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Project:SRR_PR_PerformRun"), orlimo::kInteger, &one), 0);
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Project:AutoUpdRateNames"), orlimo::kText, "Edison A-10"), 0);
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Measures:Order"), orlimo::kInteger, &four), 0);
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Measures:IsChecked"), orlimo::kInteger, &one), 0);
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:LCC_BR_UI_FirstCost"), orlimo::kReal, &cost), 0);
    // Fills a later element of the old array as well, to show that the read copes with a value
    // that has no place in the present definition.
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:LCC_BR_UI_FirstCost[3]"), orlimo::kReal, &later), 0);
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    ZIV_CloseOrlimo();

    ASSERT_EQ(InitFromClassesSource(now), 1);
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    int v = -1;
    const long run = ZIV_GetDatabaseID("Project:SRR_PR_PerformRun");
    EXPECT_TRUE(ZIV_SetDataInteger(run, &v, 0, -1, 0));
    EXPECT_EQ(v, 1);
    // Looks at the first and the last of the elements that did not exist before; both must be
    // without a value.
    for (int e : {1, 10}) EXPECT_EQ(ZIV_GetBDDataStatus(run + e, 0, 0), 0) << e;
    std::string name;
    EXPECT_TRUE(ZIV_SetDataString(ZIV_GetDatabaseID("Project:AutoUpdRateNames"), name, 1, 0, -1, 0));
    EXPECT_EQ(name, "Edison A-10");
    EXPECT_TRUE(ZIV_SetDataInteger(ZIV_GetDatabaseID("Measures:Order"), &v, 0, -1, 0));
    EXPECT_EQ(v, 4);
    EXPECT_TRUE(ZIV_SetDataInteger(ZIV_GetDatabaseID("Measures:IsChecked"), &v, 0, -1, 0));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Measures:IsChecked[1]"), 0, 0), 0);
    float f = -1;
    EXPECT_TRUE(ZIV_SetDataFloat(ZIV_GetDatabaseID("MainWiz:LCC_BR_UI_FirstCost"), &f, 0, 0, 0));
    EXPECT_FLOAT_EQ(f, 900.0f);  // element 0 of the old array; the later elements have no place
    ZIV_CloseOrlimo();
    fs::remove_all(dir);
}

// The wizard polygons grew from 100 to 120 vertices: a footprint and a
// custom zone saved with 100 elements read back whole, elements 100-119
// have no value, and the new last element takes a value and keeps it.
TEST(OrlimoRetyped, PolygonsSavedWithAHundredVerticesReadIntoTheLongerArrays) {
    // The arrays grow at their end, so the old elements must keep their positions.
    const std::string now = ReadAll(ORLIMO_CLASSES_FILE);
    std::string before = now;
    // The upper limit of NumVerts is set back together with the arrays, so the old definition
    // agrees with itself.
    const std::pair<std::string, std::string> changes[] = {
        {"FloorVertX real[120]", "FloorVertX real[100]"},
        {"FloorVertY real[120]", "FloorVertY real[100]"},
        {"NumVerts integer min=0 max=120", "NumVerts integer min=0 max=100"},
        {"    2 X real[120]", "    2 X real[100]"},
        {"    3 Y real[120]", "    3 Y real[100]"},
    };
    for (const auto& [from, to] : changes) {
        const auto at = before.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        before.replace(at, from.size(), to);
    }
    const std::string dir = testing::TempDir() + "/orlimo-polygons-120";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = dir + "/old.zq2";
    ASSERT_EQ(InitFromClassesSource(before), 1);
    const long fx = ZIV_GetDatabaseID("ShellWiz:FloorVertX"), zx = ZIV_GetDatabaseID("CustomZone:X");
    // Makes sure the edited text took effect and that the project really is saved with 100
    // elements.
    EXPECT_EQ(ZIV_GetNumElements(fx), 100);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "S"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("CustomZone"), "Z"), nullptr);
    for (int j = 0; j < 100; ++j) {
        // Each element gets a value that tells its index (element 57 holds 57.5), so an element
        // read into the wrong place would be noticed.
        const float v = static_cast<float>(j) + 0.5f;
        ASSERT_EQ(ZIV_SetBDData(fx + j, orlimo::kReal, &v), 0) << j;
        ASSERT_EQ(ZIV_SetBDData(zx + j, orlimo::kReal, &v), 0) << j;
    }
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    ZIV_CloseOrlimo();

    ASSERT_EQ(InitFromClassesSource(now), 1);
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    EXPECT_EQ(ZIV_GetNumElements(fx), 120);
    EXPECT_EQ(ZIV_GetNumElements(zx), 120);
    for (long id : {fx, zx}) {
        // The first, a middle and the last element of the old array.
        for (int j : {0, 57, 99}) {
            float f = -1;
            EXPECT_TRUE(ZIV_SetDataFloat(id + j, &f, 0, 0, 0)) << j;
            EXPECT_FLOAT_EQ(f, static_cast<float>(j) + 0.5f) << j;
        }
        // The first and the last of the new elements. They must be checked before the write to 119
        // below gives the last one a value.
        for (int j : {100, 119}) EXPECT_EQ(ZIV_GetBDDataStatus(id + j, 0, 0), 0) << j;
        const float last = 7;
        EXPECT_EQ(ZIV_SetBDData(id + 119, orlimo::kReal, &last), 0);
    }
    // Saves and reads once more with the present definition, to show that element 119 also
    // survives the way through the file.
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    float f = -1;
    EXPECT_TRUE(ZIV_SetDataFloat(zx + 119, &f, 0, 0, 0));
    EXPECT_FLOAT_EQ(f, 7.0f);
    ZIV_CloseOrlimo();
    fs::remove_all(dir);
}

namespace {

// The wizard shell's facet references, type labels, opaque door names and
// interior segments saved while they were single values (and X, Y had no
// negative values): each old value that fits lands in element 0 and reads
// back with no error; an integer where a reference now stands is dropped
// (it named no object).
TEST(OrlimoRetyped, WizardFacetPropertiesSavedAsScalarsReadIntoTheArrays) {
    const std::string now = ReadAll(ORLIMO_CLASSES_FILE);
    std::string before = now;
    // The older form of each line. The min=0 on X and Y is part of it, because the end of this
    // test checks that the limit is gone.
    const std::pair<std::string, std::string> changes[] = {
        {"    9 X real[3]  #", "    9 X real[3] min=0  #"},
        {"   10 Y real[3]  #", "   10 Y real[3] min=0  #"},
        {"OpaqueDoorType text[4]", "OpaqueDoorType integer"},
        {"GP_ButtonLabel text[4]", "GP_ButtonLabel text"},
        {"DGP_ButtonLabel text[4]", "DGP_ButtonLabel text"},
        {"GroundExtFacets reference[240] ref=FacetWiz", "GroundExtFacets integer"},
        {"MidAboveExtFacets reference[240] ref=FacetWiz", "MidAboveExtFacets integer"},
        {"TopAboveExtFacets reference[240] ref=FacetWiz", "TopAboveExtFacets integer"},
        {"IntSegX real[480]", "IntSegX real"},
        {"IntSegY real[480]", "IntSegY real"},
    };
    // "GP_ButtonLabel text[4]" is also the tail of the DGP line. If DGP stood first in the file,
    // the first change would hit it and the search for DGP would then fail here, so a wrong
    // replacement does not go unnoticed.
    for (const auto& [from, to] : changes) {
        const auto at = before.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        before.replace(at, from.size(), to);
    }
    const std::string dir = testing::TempDir() + "/orlimo-wizard-facets";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = dir + "/old.zq2";
    ASSERT_EQ(InitFromClassesSource(before), 1);
    // Looks the name up on each call, so the same lambda gives ids of the old definition before
    // the reload and of the present one after it.
    auto id = [](const char* name) { return ZIV_GetDatabaseID((std::string("ShellWiz:") + name).c_str()); };
    // Confirms that the old form is loaded, with IntSegX as a single value.
    ASSERT_EQ(ZIV_GetNumElements(id("IntSegX")), 1);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "S"), nullptr);
    const float x = 100, segment = 4.5f;
    const int facets = 2;
    ASSERT_EQ(ZIV_SetBDData(id("X"), orlimo::kReal, &x), 0);
    ASSERT_EQ(ZIV_SetBDData(id("IntSegX"), orlimo::kReal, &segment), 0);
    // Stored as a plain integer, in a property that the present definition declares as a
    // reference.
    ASSERT_EQ(ZIV_SetBDData(id("GroundExtFacets"), orlimo::kInteger, &facets), 0);
    ASSERT_EQ(ZIV_SetBDData(id("GP_ButtonLabel"), orlimo::kText, "Clear Double"), 0);
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    ZIV_CloseOrlimo();

    ASSERT_EQ(InitFromClassesSource(now), 1);
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    EXPECT_EQ(ZIV_GetNumElements(id("IntSegX")), 480);
    EXPECT_EQ(ZIV_GetNumElements(id("GroundExtFacets")), 240);
    EXPECT_EQ(ZIV_GetNumElements(id("GP_ButtonLabel")), 4);
    float f = 0;
    EXPECT_TRUE(ZIV_SetDataFloat(id("X"), &f, 0, 0, 0));
    EXPECT_FLOAT_EQ(f, 100);
    EXPECT_TRUE(ZIV_SetDataFloat(id("IntSegX"), &f, 0, 0, 0));
    EXPECT_FLOAT_EQ(f, 4.5f);
    // Only element 0 gets the old value; the element after it has none.
    EXPECT_EQ(ZIV_GetBDDataStatus(id("IntSegX") + 1, 0, 0), 0);
    std::string label;
    EXPECT_TRUE(ZIV_SetDataString(id("GP_ButtonLabel"), label, 1, 0, -1, 0));
    EXPECT_EQ(label, "Clear Double");
    int object = -1;
    // False means that the reference has no object. The 2 from the old file is not taken as an
    // object's index.
    EXPECT_FALSE(ZIV_SetDataObject(id("GroundExtFacets"), &object, 0, 0));
    // A footprint shape's offset may now be negative.
    const float offset = -20;
    // Element [1] of X. The older form with min=0 did not allow -20, and with that limit gone both
    // the write and the range check return 0.
    EXPECT_EQ(ZIV_SetBDData(id("X") + 1, orlimo::kReal, &offset), 0);
    EXPECT_EQ(ZIV_PerformRangeCheck(id("X") + 1, -20, 0, 0, 0, 0), 0);
    ZIV_CloseOrlimo();
    fs::remove_all(dir);
}

}  // namespace
