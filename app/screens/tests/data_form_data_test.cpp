// The data-form definition files: records, element names, the look-up of an
// entry, the errors and the shipped files of both editions.
#include "screens_fixture.h"

#include "screens/data_form_data.h"
#include "screens/tree_data.h"
#include "shell/type_strings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

using screens::CDataFormData;
using screens::CDFDComponentType;

// ReadFile takes a path, so the tests write their text to disk first. They also read boxes, the
// list of messages raised so far, so an empty list means that nothing was reported.
class DataFormDataTest : public sctest::ScreensTest {
protected:
    std::string WriteFile(const std::string& text) {
        namespace fs = std::filesystem;
        // The process number keeps test programs that run at the same time out of one another's
        // folder.
        const fs::path dir = fs::path(testing::TempDir()) / ("forms-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The name is fixed, so a second call in the same process replaces the first file. A test
        // can't hold two different texts on disk at once through this helper.
        const fs::path file = dir / "Screens.txt";
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before the caller opens the path.
        std::ofstream(file) << text;
        return file.string();
    }
};

TEST_F(DataFormDataTest, EntriesGroupsAndElements) {
    ASSERT_TRUE(shell::LoadTypeStringsFile(sctest::Bin() + "/Screens/VetraComponentTypes.txt", true));
    CDataFormData data(CDataFormData::kVetra);
    // HDR_COMP carries a command word, a component type and a module mask. A property line carries
    // an element name, the editable flag, the decimals, a label and a description. Groups go to
    // the latest HDR_COMP and properties to the latest HDR_GROUP, so the order of the lines
    // carries the structure.
    ASSERT_TRUE(data.ReadFile(WriteFile("; a space form, an empty form and a form with an empty group\n"
                                        "HDR_COMP SPACE -1 6\n"
                                        "HDR_GROUP \"Geometry\"\n"
                                        "  AREA 1 2 \"Area\" \"Floor area of the space\"\n"
                                        "  LIGHTING-W/AREA[3] 1 2 \"Lighting 3\" \"\"\n"
                                        "  LIGHTING-W/AREA 0 1 \"Lighting 1\" \"\"\n"
                                        "  LIGHTING-W/AREA[0] 1 2 \"Lighting\" \"\"\n"
                                        "HDR_GROUP \"\"\n"
                                        "  NAME 1 32 \"Name\" \"\"\n"
                                        "HDR_COMP FLOOR -1 2\n"
                                        "HDR_COMP ZONE -1 16\n"
                                        "HDR_GROUP \"Empty\"\n"
                                        "HDR_END\n")));
    // HDR_END adds no entry, while FLOOR counts although it has no group. The check is an ASSERT
    // because the pointers fetched below are used without a null test.
    ASSERT_EQ(data.GetNumEntries(), 3);
    const CDFDComponentType* space = data.GetEntry(0);
    // The record holds only the keyword SPACE, so the mixed-case name expected here is not the
    // file's own text.
    EXPECT_EQ(space->m_strName, "Space");
    EXPECT_EQ(space->m_nCommand, Cmd("SPACE"));
    EXPECT_EQ(space->m_nComponentType, -1);
    // The mask has one bit for a module: 6 is 2 + 4, the bits 1 << 1 and 1 << 2.
    EXPECT_EQ(space->m_nModuleMask, 6);
    ASSERT_EQ(space->GetNumGroups(), 2);
    const screens::CDFDPropertyGroup* geometry = space->GetGroup(0);
    EXPECT_EQ(geometry->m_strTitle, "Geometry");
    ASSERT_EQ(geometry->GetNumProperties(), 4);
    const screens::CDFDProperty* area = geometry->GetProperty(0);
    EXPECT_EQ(area->m_lDBID, Dbid("SPACE", "AREA", 0));
    EXPECT_EQ(area->m_nEditable, 1);
    EXPECT_EQ(area->m_nDecimals, 2);
    EXPECT_EQ(area->m_strLabel, "Area");
    EXPECT_EQ(area->m_strDescription, "Floor area of the space");
    EXPECT_EQ(area->m_nDataType, 5);  // a real
    EXPECT_EQ(area->m_nUnits, 9);     // its units row in the dictionary
    EXPECT_EQ(area->m_nNumElements, 1);
    // A property line has no field for the control, so the value is still 0 after a read.
    EXPECT_EQ(area->m_nControlID, 0);
    // "[3]" is element index 2, no brackets index 0, "[0]" the whole array (999).
    EXPECT_EQ(geometry->GetProperty(1)->m_lDBID % 1000, 2);
    EXPECT_EQ(geometry->GetProperty(2)->m_lDBID % 1000, 0);
    EXPECT_EQ(geometry->GetProperty(3)->m_lDBID % 1000, 999);
    // Dividing by 1000 drops the element index and leaves the property, so the bracketed forms
    // differ only in the last three digits.
    EXPECT_EQ(geometry->GetProperty(3)->m_lDBID / 1000, geometry->GetProperty(1)->m_lDBID / 1000);
    // An empty title still opens a group of its own, which is why NAME did not join "Geometry".
    EXPECT_EQ(space->GetGroup(1)->m_strTitle, "");
    // A component without groups, a group without properties.
    EXPECT_EQ(data.GetEntry(1)->GetNumGroups(), 0);
    ASSERT_EQ(data.GetEntry(2)->GetNumGroups(), 1);
    EXPECT_EQ(data.GetEntry(2)->GetGroup(0)->GetNumProperties(), 0);
    EXPECT_TRUE(boxes.empty());
}

// An entry matches when its mask shares a bit with the asked bits, its command is equal, and its
// type is equal or -1. The first such entry wins, so a typed record has to stand before the
// any-type record of the same command.
TEST_F(DataFormDataTest, FindEntryTakesTheFirstMatchInFileOrder) {
    CDataFormData data(CDataFormData::kVetra);
    // HDR_GROUP stands on the same line as HDR_COMP here, so the reader must not depend on a line
    // break between the two.
    ASSERT_TRUE(data.ReadFile(WriteFile("HDR_COMP SYSTEM 2 16 HDR_GROUP \"Typed\"\n"
                                        "HDR_COMP SYSTEM -1 16 HDR_GROUP \"Any\"\n"
                                        "HDR_COMP ZONE -1 0 HDR_GROUP \"Never\"\n"
                                        "HDR_COMP ZONE -1 1 HDR_GROUP \"Site\"\n"
                                        "HDR_COMP NO-SUCH-COMMAND -1 63\n"
                                        "HDR_END\n")));
    const int system = Cmd("SYSTEM"), zone = Cmd("ZONE");
    // One shared bit is enough: 17 & 16 is 16, so "Typed" is found. For ZONE with 63, "Never" has
    // mask 0 and 63 & 0 is 0, so the search goes on to "Site". Type 3 fails the first SYSTEM
    // record and falls to the -1 record, "Any".
    struct Row {
        int bits, command, type;
        const char* title;  // null: no entry
    } rows[] = {
        {16, system, 2, "Typed"}, {16, system, 3, "Any"},  {16 | 1, system, 2, "Typed"}, {8, system, 2, nullptr},
        {63, zone, 1, "Site"},     {2, zone, 1, nullptr},   {0, system, 2, nullptr},
    };
    for (const Row& r : rows) {
        const CDFDComponentType* e = data.FindEntry(r.bits, r.command, r.type);
        if (!r.title) {
            EXPECT_EQ(e, nullptr) << r.bits << " " << r.command << " " << r.type;
        } else {
            ASSERT_NE(e, nullptr) << r.bits << " " << r.command << " " << r.type;
            // The title tells the records apart, since two of them share both command and mask.
            EXPECT_EQ(e->GetGroup(0)->m_strTitle, r.title);
        }
    }
    // The unknown command's entry is kept with the index 9999 and matches nothing real.
    EXPECT_EQ(data.GetEntry(4)->m_nCommand, 9999);
    // With the any-type entry first, a typed component takes it.
    ASSERT_TRUE(data.ReadFile(WriteFile("HDR_COMP SYSTEM -1 16 HDR_GROUP \"Any\"\n"
                                        "HDR_COMP SYSTEM 2 16 HDR_GROUP \"Typed\"\nHDR_END\n")));
    // This also proves that a second read drops the earlier entries: had they stayed in front, the
    // old "Typed" record would have matched first.
    EXPECT_EQ(data.FindEntry(16, system, 2)->GetGroup(0)->m_strTitle, "Any");
}

// A read can succeed, fail silently or fail with one message, so a false result alone does not
// mean that the user was told anything.
TEST_F(DataFormDataTest, EndsAndErrors) {
    struct Row {
        // Passed to the constructor. The rows of kind 1 name things by keywords such as SPACE and
        // AREA, those of kind 2 by names such as Project and Name.
        int kind;
        const char* text;
        bool loaded;
        // Lines count from 1, so a bad key on the third line of the text is reported as 3.
        int line;             // 0: no message
        const char* message;
    } rows[] = {
        {1, "HDR_COMP SPACE -1 1\nHDR_GROUP \"A\"\n", false, 0, ""},            // no HDR_END
        {1, "HDR_COMP SPACE -1 1\nHDR_ENDING\n", true, 0, ""},                  // HDR_END... ends
        {1, "HDR_COMP SPACE -1 1\nHDR_OTHER\nHDR_END\n", false, 0, ""},         // another header ends the read
        {1, "HDR_COMP SPACE -1 1\nHDR_GROUP \"A\"\nNO-SUCH-KEY 1 1 \"\" \"\"\nHDR_END\n", false, 3,
         "Invalid key: 'NO-SUCH-KEY'"},
        {1, "HDR_COMP SPACE -1 1\nHDR_GROUP \"A\"\nAREA one 1 \"\" \"\"\nHDR_END\n", false, 3, ""},
        {2, "HDR_COMP NoSuchClass -1 1\nHDR_END\n", false, 1, "Invalid line header"},
        {2, "HDR_COMP Project -1 1\nHDR_GROUP \"A\"\nNoSuchProperty 1 1 \"\" \"\"\nHDR_END\n", false, 3,
         "Invalid key: 'NoSuchProperty'"},
        {2, "HDR_COMP Project -1 1\nHDR_GROUP \"A\"\nName 1 32 \"Name\" \"\"\nHDR_END\n", true, 0, ""},
    };
    for (const Row& r : rows) {
        // The list is shared by the rows, so a message left from the row before would spoil the
        // count below.
        boxes.clear();
        CDataFormData data(r.kind);
        const std::string path = WriteFile(r.text);
        EXPECT_EQ(data.ReadFile(path), r.loaded) << r.text;
        if (r.line == 0) {
            EXPECT_TRUE(boxes.empty()) << r.text;
            continue;
        }
        // Protects the boxes[0] look-ups. On failure it leaves the whole test, not just this row.
        ASSERT_EQ(boxes.size(), 1u) << r.text;
        EXPECT_EQ(boxes[0].caption, "Screen Data Error");
        EXPECT_NE(boxes[0].text.find(path), std::string::npos);
        // The line break after the number is part of the search, so an expected 3 can't be
        // satisfied by 31.
        EXPECT_NE(boxes[0].text.find("Line Number: " + std::to_string(r.line) + "\r\n"), std::string::npos)
            << boxes[0].text;
        // A row with an empty message passes here whatever the text says, because an empty string
        // is found in any string. Such a row pins only the line number.
        EXPECT_NE(boxes[0].text.find(r.message), std::string::npos) << boxes[0].text;
    }
    CDataFormData missing(1);
    EXPECT_FALSE(missing.ReadFile(WriteFile("") + ".missing"));
    CDataFormData badKind(3);
    // A kind other than the two used above can be constructed; it is the read that refuses it.
    EXPECT_FALSE(badKind.ReadFile(WriteFile("HDR_END\n")));
}

// The expected values are asked from the same library at run time instead of being written as
// numbers, so the test does not depend on how the database numbers its items.
TEST_F(DataFormDataTest, BuildingDatabaseItemsTakeTheirFacts) {
    CDataFormData data(CDataFormData::kOrlimo);
    ASSERT_TRUE(data.ReadFile(WriteFile("HDR_COMP Project -1 1\nHDR_GROUP \"A\"\nName 1 32 \"Name\" \"\"\nHDR_END\n")));
    const screens::CDFDProperty* name = data.GetEntry(0)->GetGroup(0)->GetProperty(0);
    // The file gives Project and Name on separate lines, so the reader has to combine the
    // component and the property to reach this ID.
    const long id = ZIV_GetDatabaseID("Project:Name");
    EXPECT_EQ(name->m_lDBID, id);
    EXPECT_EQ(name->m_nDataType, ZIV_GetBDDataType(id));
    EXPECT_EQ(name->m_nItemHelpID, ZIV_GetItemHelpID(id));
    EXPECT_EQ(name->m_nTopicHelpID, ZIV_GetTopicHelpID(id));
    EXPECT_EQ(data.GetEntry(0)->m_nCommand, ZIV_GetDBComponentID("Project"));
}

}  // namespace

namespace {

TEST_F(DataFormDataTest, ShippedFormsLoadAndCoverEveryTreeCommandInItsModules) {
    ASSERT_TRUE(shell::LoadTypeStringsFile(sctest::Bin() + "/Screens/VetraComponentTypes.txt", true));
    for (const char* folder : {"Screens", "ScreensR"}) {
        const std::string dir = sctest::Bin() + "/" + folder + "/";
        CDataFormData vetra(CDataFormData::kVetra), orb(CDataFormData::kOrlimo);
        ASSERT_TRUE(vetra.ReadFile(dir + "VetraScreens.txt")) << folder;
        ASSERT_TRUE(orb.ReadFile(dir + "OrbScreens.txt")) << folder;
        EXPECT_NE(orb.FindEntry(1, ZIV_GetDBComponentID("Project"), -1), nullptr);
        screens::CZqTreeData tree;
        ASSERT_TRUE(tree.ReadFile(dir + "TreeData.txt"));
        // Six modules give the bits 1 to 32, which together make 63.
        for (int m = 0; m < 6; ++m) {
            // A std::function, because the lambda has to call itself. It looks at children only,
            // so the module's root node is not checked. A failed ASSERT returns from the current
            // call alone: the remaining siblings are skipped while the callers' loops go on.
            std::function<void(const screens::CZqTreeNode*)> walk = [&](const screens::CZqTreeNode* n) {
                for (int i = 0; i < n->GetNumChildren(); ++i) {
                    const screens::CZqTreeNode* c = n->GetChild(i);
                    if (c->m_lSource == screens::CZqTreeNode::kVetra) {
                        const CDFDComponentType* e = vetra.FindEntry(1 << m, c->m_lCommand, -1);
                        ASSERT_NE(e, nullptr) << folder << " module " << m << " command " << c->m_lCommand;
                        EXPECT_GT(e->GetNumGroups(), 0);
                        EXPECT_FALSE(e->m_strName.empty());
                    }
                    // Outside the condition on purpose: a node of another source is not looked up,
                    // but its children still are.
                    walk(c);
                }
            };
            walk(tree.GetModuleNode(m));
        }
    }
    // The list is not cleared between the folders, so one check covers both editions.
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
}

// The shipped forms' labels read as words: small words small, no word in
// capitals but the abbreviations a label keeps (and names with digits).
TEST_F(DataFormDataTest, ShippedFormLabelsAreWrittenAsWords) {
    ASSERT_TRUE(shell::LoadTypeStringsFile(sctest::Bin() + "/Screens/VetraComponentTypes.txt", true));
    // Words are compared whole, with their punctuation: "DX" passes, while "(DX)" would be
    // reported.
    const std::set<std::string> kept = {"AC", "AHU", "CHW", "CO2", "COP", "CW", "DB", "DC", "DHW", "DOE", "DX",
                                        "EER", "EIR", "HP", "HSPF", "HVAC", "HW", "ID", "LCC", "OA", "PV", "SC",
                                        "SEER", "SHR", "UA", "UV", "VAV", "VSD", "WB", "WH"};
    CDataFormData vetra(CDataFormData::kVetra);
    ASSERT_TRUE(vetra.ReadFile(sctest::Bin() + "/Screens/VetraScreens.txt"));
    std::map<std::string, std::string> labels;  // keyword label by its text, for the cases below
    int checked = 0;
    for (int e = 0; e < vetra.GetNumEntries(); ++e)
        for (int g = 0; g < vetra.GetEntry(e)->GetNumGroups(); ++g) {
            const screens::CDFDPropertyGroup* group = vetra.GetEntry(e)->GetGroup(g);
            for (int p = 0; p < group->GetNumProperties(); ++p) {
                const std::string& label = group->GetProperty(p)->m_strLabel;
                labels[label] = label;
                std::istringstream words(label);
                for (std::string w; words >> w;) {
                    // A word counts as capitals if it has two or more characters, no small letter,
                    // no digit and at least one capital. "LAT" does, "Lat" does not, and neither
                    // does a lone "A" or a word such as "R-19".
                    const bool capitals = w.size() >= 2 && std::all_of(w.begin(), w.end(), [](char c) {
                                              // The cast is needed because islower is undefined
                                              // for a negative char, which a non-ASCII byte can
                                              // be.
                                              return !std::islower(static_cast<unsigned char>(c));
                                          }) && std::any_of(w.begin(), w.end(), [](char c) {
                                              return std::isupper(static_cast<unsigned char>(c));
                                          }) && std::none_of(w.begin(), w.end(), [](char c) {
                                              return std::isdigit(static_cast<unsigned char>(c));
                                          });
                    EXPECT_FALSE(capitals && kept.count(w) == 0) << "\"" << label << "\"";
                }
                ++checked;
            }
        }
    // Without a lower bound the loops would pass on a file that yielded no labels.
    EXPECT_GT(checked, 500);
    for (const char* label : {"Number of People", "People Hg Lat", "Zone Type", "Shape"})
        EXPECT_EQ(labels.count(label), 1u) << label;
    // The properties dialogs and the defaults write the same labels.
    for (const char* file : {"/Screens/VetraDialogs.txt", "/Screens/VetraDefaults.txt", "/ScreensR/VetraDialogs.txt"}) {
        std::ifstream in(sctest::Bin() + file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An unreadable file gives an empty text, which would pass the two searches for absent
        // labels below.
        ASSERT_FALSE(text.empty()) << file;
        // The opening quote ties the match to the start of a label. There is no closing quote, so
        // longer labels with this beginning are caught too.
        EXPECT_EQ(text.find("\"Number OF People"), std::string::npos) << file;
        EXPECT_EQ(text.find("\"People HG LAT"), std::string::npos) << file;
        EXPECT_NE(text.find("\"Number of People"), std::string::npos) << file;
    }
}

}  // namespace
