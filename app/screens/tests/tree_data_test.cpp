// Display conditions and the project-tree definition file: the reader's
// records and errors, the evaluation of condition lists on components of a
// model, and the shipped tree files of both editions.
#include "screens_fixture.h"

#include "screens/tree_data.h"
#include "shell/type_strings.h"

#include "platform/zq_text_file.h"

#include <cmath>
#include <functional>
#include <set>

namespace {

using screens::CZqCondition;
using screens::CZqConditionArray;
using screens::CZqTreeData;
using screens::CZqTreeNode;

class TreeDataTest : public sctest::ScreensTest {
protected:
    // Writes text to a file of this test and answers its path.
    std::string WriteFile(const std::string& text, const std::string& name = "TreeData.txt") {
        namespace fs = std::filesystem;
        const fs::path dir = fs::path(testing::TempDir()) / ("tree-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path file = dir / name;
        std::ofstream(file) << text;
        return file.string();
    }
    // Reads a condition list of count conditions for a node of the source kind
    // and command from text; the file stays open for the caller to read on.
    bool ReadList(CZqConditionArray& list, int count, const std::string& text, int source, int command) {
        file_ = std::make_unique<util::CZqTextFile>();
        EXPECT_TRUE(file_->Open(WriteFile(text, "conditions.txt"), util::CZqTextFile::modeRead));
        return list.Read(count, *file_, source, command);
    }
    // The error code raised by reading the list, 0 when none.
    int ListError(int count, const std::string& text, int source, int command) {
        CZqConditionArray list;
        try {
            ReadList(list, count, text, source, command);
        } catch (const util::CZqFileException& e) {
            return e.errorCode();
        }
        return 0;
    }
    std::unique_ptr<util::CZqTextFile> file_;
};

// ---- conditions ------------------------------------------------------------

TEST_F(TreeDataTest, ConditionReadsKeywordOperatorAndNumberAsWholeArray) {
    CZqConditionArray list;
    const int space = Cmd("SPACE");
    ASSERT_TRUE(ReadList(list, 1, "AREA <= 12.5\n", CZqCondition::kSourceVetra, space));
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.m_nMode, CZqConditionArray::kAnd);
    const CZqCondition* c = list.GetAt(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_nSource, 1);
    // DBID = command x 10,000,000 + keyword part x 1,000 + 999 (the whole array).
    EXPECT_EQ(c->m_lDBID / 10000000, space);
    EXPECT_EQ(c->m_lDBID % 1000, 999);
    EXPECT_EQ(Extora_DBIDToKeyword(c->m_lDBID), Key(space, "AREA"));
    EXPECT_EQ(c->m_nKeywordType, 5);
    EXPECT_EQ(c->m_nOperator, CZqCondition::kLessEqual);
    EXPECT_EQ(c->m_fValue, 12.5f);
    EXPECT_EQ(c->m_lDBID2, 0);
    EXPECT_EQ(c->m_nKeywordType2, -1);
}

TEST_F(TreeDataTest, ConditionListWordsAndErrors) {
    const int space = Cmd("SPACE");
    struct Row {
        int count;
        const char* text;
        int error;  // 0: read without error
    } rows[] = {
        {1, "AREA > 0\n", 0},                        // one condition needs no AND/OR
        {2, "AREA > 0, MULTIPLIER = 1\n", 42},       // two without AND/OR
        {2, "AND AREA > 0, MULTIPLIER = 1\n", 0},
        {2, "OR AREA > 0, MULTIPLIER = 1\n", 0},
        {2, "XOR AREA > 0, MULTIPLIER = 1\n", 42},
        {1, "NO-SUCH-KEYWORD > 0\n", 42},            // a keyword the command does not hold
        {1, "C-AREA , > , 0\n", 0},                  // comma-separated tokens
        {1, "LOOP-PUMP > 0\n", 42},                 // a keyword of another command
    };
    for (const Row& r : rows) EXPECT_EQ(ListError(r.count, r.text, 1, space), r.error) << r.text;
}

TEST_F(TreeDataTest, ComparisonOperatorsAndExactEquality) {
    struct Row {
        float value;
        int op;
        float constant;
        bool holds;
    } rows[] = {
        {2, 0, 2, true},   {2, 0, 3, false}, {1, 1, 2, true},  {2, 1, 2, false}, {3, 2, 2, true},
        {2, 2, 2, false},  {2, 3, 2, true},  {3, 3, 2, false}, {2, 4, 2, true},  {1, 4, 2, false},
        {1, 5, 2, true},   {2, 5, 2, false}, {2, 6, 2, false}, {2, -1, 2, false},
        // 0.1 as a float equals only the float 0.1, not its neighbour.
        {0.1f, 0, 0.1f, true}, {std::nextafter(0.1f, 1.0f), 0, 0.1f, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(screens::CompareConditionValues(r.value, r.op, r.constant), r.holds)
            << r.value << " op " << r.op << " " << r.constant;
}

TEST_F(TreeDataTest, ListsEvaluatedOnComponents) {
    const int space = Cmd("SPACE");
    const int a = NewComponent("SPACE", "S-A");
    ASSERT_TRUE(SetFloat("SPACE", "AREA", 100, a));
    ASSERT_TRUE(SetFloat("SPACE", "HEIGHT", 10, a));
    ASSERT_TRUE(SetFloat("SPACE", "TEMPERATURE", 0.1f, a));
    struct Row {
        int count;
        const char* text;
        bool holds;
    } rows[] = {
        {3, "OR AREA < 50, HEIGHT > 20, TEMPERATURE = 0.1\n", true},   // one true of three
        {3, "OR AREA < 50, HEIGHT > 20, TEMPERATURE = 0.2\n", false},  // none true
        {3, "AND AREA >= 100, HEIGHT = 10, TEMPERATURE != 0\n", true},
        {3, "AND AREA >= 100, HEIGHT = 11, TEMPERATURE != 0\n", false},  // one false
        {1, "TEMPERATURE = 0.1\n", true},                               // stored 0.1 read back exactly
        {1, "TEMPERATURE = 0.10001\n", false},
        {1, "MULTIPLIER = 1\n", true},                                  // the default counts
    };
    for (const Row& r : rows) {
        CZqConditionArray list;
        ASSERT_TRUE(ReadList(list, r.count, r.text, 1, space)) << r.text;
        EXPECT_EQ(list.ConditionsTrue(a), r.holds) << r.text;
    }
    CZqConditionArray empty;
    EXPECT_TRUE(empty.ConditionsTrue(a));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TreeDataTest, ValueThatCannotBeReadShowsItsMessageAndFails) {
    const int space = Cmd("SPACE");
    CZqConditionArray list;
    ASSERT_TRUE(ReadList(list, 1, "MULTIPLIER = 1\n", 1, space));
    boxes.clear();
    EXPECT_FALSE(list.ConditionsTrue(99999));
    ASSERT_EQ(boxes.size(), 1u);
    const std::string expected = "Error in CZqCondition::ConditionTrue():  Source = Vetra, DBID = " +
                                 std::to_string(list.GetAt(0)->m_lDBID) + ", Reference = 99999, Code = 1";
    EXPECT_EQ(boxes[0].text, expected);
}

TEST_F(TreeDataTest, OrbNodeConsumesOnlyTheFirstKeywordName) {
    for (const char* word : {"AND", "OR"}) {
        CZqConditionArray list;
        EXPECT_FALSE(ReadList(list, 2, std::string(word) + " AREA > 0, HEIGHT > 1\n", CZqCondition::kSourceOrlimo, 0));
        ASSERT_EQ(list.GetSize(), 2);
        EXPECT_EQ(list.GetAt(0), nullptr);
        EXPECT_EQ(list.GetAt(1), nullptr);
        // Only empty slots: an AND list holds, an OR list fails.
        EXPECT_EQ(list.ConditionsTrue(1), std::string(word) == "AND");
        // The operator is the next token left to the file reader.
        EXPECT_EQ(file_->ReadToken(false, false), ">");
    }
}

// ---- tree definition file ----------------------------------------------------

TEST_F(TreeDataTest, ModulesLevelsFoldersAndOrder) {
    CZqTreeData data;
    ASSERT_TRUE(data.ReadFile(WriteFile(
        "; two modules with folders, one empty module, one with an Orb node\n"
        "MODULE\n"
        "LEVEL 1 \"Floors\" FOLDER\n"
        "LEVEL 2 \"\" Vetra FLOOR ALL , 0\n"
        "LEVEL 3 \"\" Vetra SPACE CHILD , 1 AREA > 0\n"
        "LEVEL 3 \"Second: \" Vetra SPACE CHILD , 0\n"
        "LEVEL 1 \"Other\" FOLDER\n"
        "LEVEL 1 \"Heading \"\"quoted\"\"\" NONE\n"
        "MODULE\n"
        "MODULE\n"
        "LEVEL 1 \"Loops\" FOLDER\n"
        "LEVEL 2 \"\" Vetra CIRCULATION-LOOP ALL , 2 AND SUBTYPE = 1, TYPE != 0\n"
        "LEVEL 3 \"\" Vetra PUMP PARENTKEY 1 LOOP-PUMP , 0\n"
        "LEVEL 3 \"\" Vetra CHILLER CHILDKEY 2 CHW-LOOP CW-LOOP , 0\n"
        "MODULE\n"
        "LEVEL 1 \"Project\" Orb , 0\n"
        "END-OF-FILE\n")));
    EXPECT_TRUE(data.IsLoaded());
    ASSERT_EQ(data.GetNumModules(), 4);
    // Four MODULE records give no tree to modules 4 and 5.
    EXPECT_EQ(data.GetModuleNode(4), nullptr);
    EXPECT_EQ(data.GetModuleNode(5), nullptr);
    EXPECT_EQ(data.GetModuleNode(-1), nullptr);

    const CZqTreeNode* m0 = data.GetModuleNode(0);
    EXPECT_EQ(m0->m_lLevel, 0);
    EXPECT_EQ(m0->m_lRelation, CZqTreeNode::kNoRelation);
    ASSERT_EQ(m0->GetNumChildren(), 3);
    const CZqTreeNode* floors = m0->GetChild(0);
    EXPECT_EQ(floors->m_strLabel, "Floors");
    EXPECT_EQ(floors->m_lSource, CZqTreeNode::kHeading);
    EXPECT_EQ(floors->m_lRelation, CZqTreeNode::kFolder);
    EXPECT_EQ(floors->m_lCommand, 1);  // folder numbers start at 1
    EXPECT_EQ(m0->GetChild(1)->m_lCommand, 2);
    EXPECT_EQ(m0->GetChild(3), nullptr);
    const CZqTreeNode* none = m0->GetChild(2);
    EXPECT_EQ(none->m_strLabel, "Heading \"quoted\"");
    EXPECT_EQ(none->m_lRelation, CZqTreeNode::kNoRelation);
    EXPECT_EQ(none->m_lCommand, 0);

    const CZqTreeNode* floor = floors->GetChild(0);
    EXPECT_EQ(floor->m_lLevel, 2);
    EXPECT_EQ(floor->m_lSource, CZqTreeNode::kVetra);
    EXPECT_EQ(floor->m_lCommand, Cmd("FLOOR"));
    EXPECT_EQ(floor->m_lRelation, CZqTreeNode::kAll);
    // Same-level records under one parent keep file order.
    ASSERT_EQ(floor->GetNumChildren(), 2);
    EXPECT_EQ(floor->GetChild(0)->m_strLabel, "");
    EXPECT_EQ(floor->GetChild(0)->m_conditions.GetSize(), 1);
    EXPECT_EQ(floor->GetChild(1)->m_strLabel, "Second: ");
    EXPECT_EQ(floor->GetChild(1)->m_lRelation, CZqTreeNode::kChild);

    // A module without LEVEL records has no children.
    EXPECT_EQ(data.GetModuleNode(1)->GetNumChildren(), 0);

    // Folder numbers run on across modules.
    const CZqTreeNode* loops = data.GetModuleNode(2)->GetChild(0);
    EXPECT_EQ(loops->m_lCommand, 3);
    const CZqTreeNode* loop = loops->GetChild(0);
    EXPECT_EQ(loop->m_conditions.GetSize(), 2);
    EXPECT_EQ(loop->m_conditions.m_nMode, CZqConditionArray::kAnd);
    const int loopCmd = Cmd("CIRCULATION-LOOP");
    const CZqTreeNode* pump = loop->GetChild(0);
    EXPECT_EQ(pump->m_lRelation, CZqTreeNode::kParentKey);
    // PARENTKEY keys are the parent command's keywords, whole arrays.
    ASSERT_EQ(pump->m_keys.size(), 1u);
    EXPECT_EQ(pump->m_keys[0], Extora_ComKeyArrToDBID(loopCmd, KLOOMGetVetraKeywordIndex("LOOP-PUMP", loopCmd, -1), -1));
    EXPECT_EQ(pump->m_keys[0] % 1000, 999);
    const CZqTreeNode* chiller = loop->GetChild(1);
    const int chillerCmd = Cmd("CHILLER");
    EXPECT_EQ(chiller->m_lRelation, CZqTreeNode::kChildKey);
    ASSERT_EQ(chiller->m_keys.size(), 2u);
    EXPECT_EQ(Extora_DBIDToCommand(chiller->m_keys[1]), chillerCmd);
    EXPECT_EQ(Extora_DBIDToKeyword(chiller->m_keys[1]), KLOOMGetVetraKeywordIndex("CW-LOOP", chillerCmd, -1));

    // An Orb node: command 0, no keys, relation 5, its condition count read.
    const CZqTreeNode* orb = data.GetModuleNode(3)->GetChild(0);
    EXPECT_EQ(orb->m_lSource, CZqTreeNode::kOrb);
    EXPECT_EQ(orb->m_lCommand, 0);
    EXPECT_TRUE(orb->m_keys.empty());
    EXPECT_EQ(orb->m_lRelation, CZqTreeNode::kNoRelation);
    EXPECT_TRUE(boxes.empty());

    // A second read replaces the content.
    ASSERT_TRUE(data.ReadFile(WriteFile("MODULE\nEND\n")));
    EXPECT_EQ(data.GetNumModules(), 1);
}

TEST_F(TreeDataTest, EndTokensMissingFileAndMissingEnd) {
    CZqTreeData data;
    // Any header beginning with END ends the file; what follows is not read.
    EXPECT_TRUE(data.ReadFile(WriteFile("MODULE\nENDS-HERE\nnot a record at all\n")));
    EXPECT_EQ(data.GetNumModules(), 1);
    // No END: not loaded, no message.
    EXPECT_FALSE(data.ReadFile(WriteFile("MODULE\nLEVEL 1 \"A\" FOLDER\n")));
    EXPECT_FALSE(data.IsLoaded());
    // Missing file: not loaded, no message.
    EXPECT_FALSE(data.ReadFile(WriteFile("", "x") + ".missing"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TreeDataTest, FormatErrorsAreRefusedWithTheirPlace) {
    struct Row {
        const char* text;
        int line;
        const char* message;
    } rows[] = {
        {"MODULE\nLEVEL 0 \"A\" FOLDER\nEND\n", 2, "LEVEL 0"},
        {"MODULE\nLEVEL 10 \"A\" FOLDER\nEND\n", 2, "LEVEL 10"},
        {"MODULE\nLEVEL 2 \"A\" FOLDER\nEND\n", 2, "LEVEL 2 without a node of level 1"},
        // The level-2 node of the first branch is not a parent for the second.
        {"MODULE\nLEVEL 1 \"A\" FOLDER\nLEVEL 2 \"B\" FOLDER\nLEVEL 1 \"C\" FOLDER\nLEVEL 3 \"D\" FOLDER\nEND\n", 5,
         "LEVEL 3 without a node of level 2"},
        // A LEVEL before any MODULE has no module to hang on.
        {"LEVEL 1 \"A\" FOLDER\nEND\n", 1, "LEVEL 1 without a node of level 0"},
        {"MODULE\nRECORD\nEND\n", 2, "Invalid line header: 'RECORD'"},
        {"MODULE\nLEVEL 1 \"A\" Vetra NO-SUCH-COMMAND ALL , 0\nEND\n", 2,
         "Invalid Command/Keyword. Control ID: 'NO-SUCH-COMMAND'"},
        {"MODULE\nLEVEL 1 \"A\" Vetra SPACE SIBLING , 0\nEND\n", 2, "Invalid key: 'SIBLING'"},
        {"MODULE\nLEVEL 1 \"A\" Table\nEND\n", 2, "Invalid key: 'Table'"},
        {"MODULE\nLEVEL 1 \"A\" Vetra CHILLER CHILDKEY 1 LOOP-PUMP , 0\nEND\n", 2, "Invalid key: 'LOOP-PUMP'"},
        // PARENTKEY under a heading names no command's keyword.
        {"MODULE\nLEVEL 1 \"A\" FOLDER\nLEVEL 2 \"\" Vetra PUMP PARENTKEY 1 LOOP-PUMP , 0\nEND\n", 3,
         "Invalid key: 'LOOP-PUMP'"},
        {"MODULE\nLEVEL 1 \"A\" Vetra SPACE ALL , 2 AREA > 0, HEIGHT > 0\nEND\n", 2, "Invalid key: 'AREA'"},
        {"MODULE\nLEVEL 1 A FOLDER\nEND\n", 2, ""},  // a label without quotes: the token reader's error
    };
    for (const Row& r : rows) {
        boxes.clear();
        CZqTreeData data;
        const std::string path = WriteFile(r.text);
        EXPECT_FALSE(data.ReadFile(path)) << r.text;
        EXPECT_FALSE(data.IsLoaded());
        ASSERT_EQ(boxes.size(), 1u) << r.text;
        EXPECT_EQ(boxes[0].caption, "Tree Data Error");
        EXPECT_NE(boxes[0].text.find("Error Reading File:"), std::string::npos);
        EXPECT_NE(boxes[0].text.find(path), std::string::npos);
        EXPECT_NE(boxes[0].text.find("Line Number: " + std::to_string(r.line) + "\r\n"), std::string::npos)
            << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(r.message), std::string::npos) << boxes[0].text;
    }
}

// ---- shipped files -------------------------------------------------------------

TEST_F(TreeDataTest, ShippedTreesOfBothEditionsPlaceEveryEditedCommand) {
    ASSERT_TRUE(shell::LoadTypeStringsFile(sctest::Bin() + "/Screens/VetraComponentTypes.txt", true));
    for (const char* folder : {"Screens", "ScreensR"}) {
        CZqTreeData data;
        ASSERT_TRUE(data.ReadFile(sctest::Bin() + "/" + folder + "/TreeData.txt")) << folder;
        ASSERT_EQ(data.GetNumModules(), 6) << folder;
        std::set<int> placed;
        std::function<void(const CZqTreeNode*)> walk = [&](const CZqTreeNode* n) {
            for (int i = 0; i < n->GetNumChildren(); ++i) {
                const CZqTreeNode* c = n->GetChild(i);
                EXPECT_GE(c->m_lLevel, 1);
                EXPECT_LE(c->m_lLevel, 9);
                if (c->m_lSource == CZqTreeNode::kVetra) placed.insert(c->m_lCommand);
                walk(c);
            }
        };
        for (int m = 0; m < 6; ++m) {
            EXPECT_GT(data.GetModuleNode(m)->GetNumChildren(), 0) << folder << " module " << m;
            walk(data.GetModuleNode(m));
        }
        // Every command with a display name that is not another command's
        // alternate form is placed; refrigeration commands only in ScreensR.
        const std::set<std::string> refrigeration = {"REFG-SYSTEM", "REFG-CIRCUIT", "SUCTION-GROUP", "COMPRESSOR",
                                                     "CONDENSER", "SUBCOOLER", "DESUPERHEATER", "REFG-FIXTURE",
                                                     "REFRIGERANT"};
        for (int c = 1; c <= KLOOMGetNumCommands(); ++c) {
            char name[17] = {};
            ASSERT_TRUE(KLOOMGetCommandName(c - 1, name, 1));
            const int base = KLOOMGetVetraCommandIndex(name, 0);
            if (std::string(name).rfind("RESERVED-", 0) == 0 || base != c) continue;
            const bool refg = refrigeration.count(name) > 0;
            const bool expected = !refg || std::string(folder) == "ScreensR";
            EXPECT_EQ(placed.count(c) > 0, expected) << folder << " " << name;
        }
        for (int c : placed) {
            const char* display = shell::GetComponentTypeString(c);
            EXPECT_TRUE(display && *display) << "command " << c;
        }
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
