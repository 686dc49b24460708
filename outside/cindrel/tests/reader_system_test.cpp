// The reader on the system's own dictionary (VetraKey.bin): a file in the
// wizard conversion's layout, and the hourly-report key file read back by the
// result reader.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "keyloom/keyloom.h"
#include "reader_support.h"
#include "yieldset/yieldset.h"

namespace {

using cindrel::Model;
using cindrel::ReadOptions;
using cindrel::ReadResult;

std::string SystemDictionary() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return std::string(bin ? bin : ".") + "/VetraKey.bin";
}

const char* kWizardStyle =
    "INPUT Vetra INPUT-UNITS METRIC ..\n"
    "LIST COMMENTS ..\n"
    "\n"
    "##set1  NAME  value\n"
    "\n"
    "TITLE\n"
    "   LINE-1           = *Wizard \"house\"*\n"
    "   ..\n"
    "\n"
    "PARAMETER\n"
    "   \"Glass Fraction\" = \"0.40\"  ..\n"
    "$ ----------------------------------------------------------------\n"
    "$ POLYGON commands for ShellWiz component 'Shell'\n"
    "$ ----------------------------------------------------------------\n"
    "\"Flr Polygon\" = POLYGON\n"
    "   V1 = (     0.00,     0.00 )\n"
    "   V2 = (   100.00,     0.00 )\n"
    "   V3 = (   100.00,    50.00 )\n"
    "   V4 = (     0.00,    50.00 )\n"
    "   ..\n"
    "\n"
    "\"Ground Flr\" = FLOOR\n"
    "   SHAPE            = POLYGON\n"
    "   POLYGON          = \"Flr Polygon\"\n"
    "   FLOOR-HEIGHT     = 13\n"
    "   ..\n"
    "\n"
    "\"South Perim Spc, 1\" = SPACE\n"
    "   POLYGON          = \"Flr Polygon\"\n"
    "   ..\n"
    "\"Core Spc\" = SPC\n"
    "   ..\n"
    "\n"
    "\"Sys1 (PSZ)\" = SYSTEM\n"
    "   TYPE             = PSZ\n"
    "   ..\n"
    "\"Zone 1\" = ZONE\n"
    "   SPACE            = \"Core Spc\"\n"
    "   ..\n"
    "\"Elec Rate\" = UTILITY-RATE\n"
    "   TYPE             = ELECTRICITY\n"
    "   ..\n"
    "\"Gas Rate\" = UTILITY-RATE\n"
    "   TYPE             = NATURAL-GAS\n"
    "   ..\n"
    "\n"
    "END ..\n"
    "COMPUTE ..\n"
    "STOP ..\n";

TEST(ReaderSystem, WizardStyleFileAndKeyFile) {
    rtest::TempDir dir;
    std::string text = kWizardStyle;
    ReadResult r;
    auto m = cindrel::ReadModel(SystemDictionary(), dir.Write("wiz.inp", text), ReadOptions(), &r);
    ASSERT_TRUE(m);
    std::string messages;
    for (int i = 0; i < m->NumErrors(); ++i) messages += rtest::Trim(m->ErrorStruct(i)->message, 1024) + "\n";
    EXPECT_EQ(r.errors, 0) << messages;
    EXPECT_EQ(m->InputUnits(), 1);
    int floorCmd = m->CommandIndex("FLOOR"), spaceCmd = m->CommandIndex("SPACE");
    ASSERT_EQ(floorCmd, 41);
    ASSERT_EQ(spaceCmd, 8);
    int floor = m->NameToReference("Ground Flr");
    int south = m->NameToReference("South Perim Spc, 1");
    int core = m->NameToReference("Core Spc");
    ASSERT_GT(floor, 0);
    ASSERT_GT(south, 0);
    EXPECT_EQ(m->Parent(south), floor);
    EXPECT_EQ(m->Parent(core), floor);
    EXPECT_FLOAT_EQ(m->Get(floor, m->KeywordIndex(41, "FLOOR-HEIGHT"), 0).number, 13.0f);
    int poly = m->NameToReference("Flr Polygon");
    EXPECT_FLOAT_EQ(m->Get(poly, m->KeywordIndex(40, "V3"), 1).number, 50.0f);
    int zone = m->NameToReference("Zone 1");
    EXPECT_EQ(m->Parent(zone), m->NameToReference("Sys1 (PSZ)"));
    EXPECT_EQ(m->Get(zone, m->KeywordIndex(55, "SPACE"), 0).word, m->SymbolOfReference(core));
    EXPECT_EQ(m->ParameterIndex("Glass Fraction"), 1);

    // The key file, read back by the result reader.
    std::string base = (dir.path / "wiz").string();
    ASSERT_EQ(cindrel::WriteNHKFile(*m, base + ".NHK"), 0);
    ASSERT_EQ(KvR_LoadNHKData(base.c_str()), 0);
    EXPECT_EQ(KvR_GetNumComponents(2070, -1), 2);  // spaces
    EXPECT_EQ(KvR_GetNumComponents(2010, -1), 1);  // systems
    EXPECT_EQ(KvR_GetNumComponents(2010, 19), 1);  // of TYPE PSZ
    EXPECT_EQ(KvR_GetNumComponents(2019, -1), 1);  // zones
    EXPECT_EQ(KvR_GetNumComponents(2005, -1), 2);  // utility rates
    EXPECT_EQ(KvR_GetNumComponents(2005, 3), 1);   // electricity
    EXPECT_EQ(KvR_GetNumComponents(2005, 4), 1);   // natural gas
    EXPECT_EQ(KvR_GetNumComponents(2020, -1), 0);  // no walls
    char name[64];
    int subtype = -1;
    ASSERT_GT(KvR_GetComponentName(2070, -1, 0, name, sizeof name), 0);
    EXPECT_STREQ(name, "South Perim Spc, 1");
    ASSERT_GT(KvR_GetComponentNameAndType(2005, -1, 1, name, sizeof name, &subtype), 0);
    EXPECT_STREQ(name, "Gas Rate");
    EXPECT_EQ(subtype, 4);

    // A name holding a double quote survives the key file (doubled there).
    ASSERT_TRUE(m->RenameComponent(core, "Core \"B\""));
    ASSERT_EQ(cindrel::WriteNHKFile(*m, base + ".NHK"), 0);
    ASSERT_EQ(KvR_LoadNHKData(base.c_str()), 0);
    ASSERT_GT(KvR_GetComponentName(2070, -1, 1, name, sizeof name), 0);
    EXPECT_STREQ(name, "Core \"B\"");

    // The C export names the file after the run file.
    cindrel::InstallModel(std::move(m));
    std::string folder = dir.path.string() + "/";
    EXPECT_EQ(CindrelWriteNHKFile(folder.c_str(), "", "wiz - Run 1.inp"), 0);
    std::ifstream nhk(folder + "wiz - Run 1.NHK");
    std::string first;
    std::getline(nhk, first);
    EXPECT_EQ(first.rfind("KEYOBJ ", 0), 0u) << first;
    cindrel::InstallModel(nullptr);
    EXPECT_EQ(CindrelWriteNHKFile(folder.c_str(), "", "x.inp"), -1);
}

TEST(ReaderSystem, TheCReadFindsTheDictionaryBesideTheLibrary) {
    rtest::TempDir dir;
    dir.Write("w.inp", kWizardStyle);
    std::string folder = dir.path.string() + "/";
    CindrelInitFileDirInfo(folder.c_str(), "/nonexistent/engine/", "w.inp", 0);
    ASSERT_TRUE(std::filesystem::exists(cindrel::KeywordFile()));
    EXPECT_EQ(std::filesystem::path(cindrel::KeywordFile()).filename(), "VetraKey.bin");
    EXPECT_EQ(ReadKelvoVetraInputFile(0, 0, 12, 0, 0, nullptr), 0);
    ASSERT_TRUE(cindrel::CurrentModel());
    EXPECT_EQ(VetraExpGetCommandNumOccurences(8), 2);
    EXPECT_EQ(VetraExpGetInputUnitsType(), 1);
    cindrel::InstallModel(nullptr);
}

TEST(ReaderSystem, RoundTripOnTheSystemDictionary) {
    rtest::TempDir dir;
    std::string text = kWizardStyle;
    auto first = cindrel::ReadModel(SystemDictionary(), dir.Write("a.inp", text), ReadOptions(), nullptr);
    ASSERT_TRUE(first);
    std::string written = rtest::Writer(*first).Text();
    ReadResult r;
    auto second = cindrel::ReadModel(SystemDictionary(), dir.Write("b.inp", written), ReadOptions(), &r);
    ASSERT_TRUE(second);
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(rtest::Dump(*first), rtest::Dump(*second)) << written;
}

// Text in memory read into copies of one empty model gives what the file
// read gives, the copies are models of their own, and the empty one stays empty.
TEST(ReaderSystem, TextReadIntoACopyOfAnEmptyModelMatchesTheFileRead) {
    rtest::TempDir dir;
    const std::string text = kWizardStyle;
    ReadResult fromFile;
    auto file = cindrel::ReadModel(SystemDictionary(), dir.Write("a.inp", text), ReadOptions(), &fromFile);
    ASSERT_TRUE(file);
    std::string error;
    auto empty = Model::Create(SystemDictionary(), &error);
    ASSERT_TRUE(empty) << error;
    const auto emptyDump = rtest::Dump(*empty);
    for (int round = 0; round < 2; ++round) {
        ReadResult fromText;
        auto m = cindrel::ReadModelText(*empty, (dir.path / "a.inp").string(), text, ReadOptions(), &fromText);
        ASSERT_TRUE(m);
        EXPECT_EQ(fromText.errors, fromFile.errors);
        EXPECT_EQ(fromText.components, fromFile.components);
        EXPECT_EQ(rtest::Dump(*m), rtest::Dump(*file));
    }
    EXPECT_EQ(rtest::Dump(*empty), emptyDump);
    // The model built from the keyword file's bytes in memory is the file's.
    std::ifstream in(SystemDictionary(), std::ios::binary);
    const std::vector<std::uint8_t> keyBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fromBytes = Model::CreateFromBytes("VetraKey.bin", keyBytes, &error);
    ASSERT_TRUE(fromBytes) << error;
    EXPECT_EQ(rtest::Dump(*fromBytes), emptyDump);
    EXPECT_EQ(fromBytes->NumKeywords(), empty->NumKeywords());
    EXPECT_FALSE(Model::CreateFromBytes("cut.bin", {keyBytes.begin(), keyBytes.begin() + 1000}, &error));
    EXPECT_NE(error.find("cut.bin"), std::string::npos) << error;
    // A text the reader refuses gives no model, and its errors name the place.
    ReadResult bad;
    auto sink = Model::Create(SystemDictionary(), &error);
    ASSERT_TRUE(sink);
    EXPECT_FALSE(cindrel::ReadModelText(*empty, "bad.inp", std::string("SPACE\0\1\2 ..\n", 12), ReadOptions(), &bad,
                                        sink.get()));
    ASSERT_GT(sink->NumErrors(), 0);
    EXPECT_EQ(sink->ErrorStruct(0)->code, cindrel::kErrBinaryFile);
}

// A copy made in the storage of a model that went (read full of components
// and then gone) holds, byte for byte over all of its open storage, what a
// copy in storage of its own holds; both read a text as a model of its own.
TEST(ReaderSystem, ACopyInTheStorageOfAModelThatWentIsAFreshCopy) {
    std::string error;
    auto empty = Model::Create(SystemDictionary(), &error);
    ASSERT_TRUE(empty) << error;
    std::string many = "\"F\" = FLOOR FLOOR-HEIGHT = 13 ..\n";
    for (int k = 0; k < 200; ++k)
        many += "\"S" + std::to_string(k) + "\" = SPACE AREA = " + std::to_string(100 + k) + " VOLUME = 900 ..\n";
    auto open = [](const Model& m) {
        const cindrel::Tables t = m.tables();
        return static_cast<size_t>(t.Word(cindrel::kHdrDataBase)) + 4 * static_cast<size_t>(t.listAllocator()[1]);
    };
    for (int round = 0; round < 3; ++round) {
        const void* went = nullptr;
        {
            ReadResult r;
            auto dirty = cindrel::ReadModelText(*empty, "many.inp", many, ReadOptions(), &r);
            ASSERT_TRUE(dirty);
            ASSERT_EQ(r.components, 201) << r.errors;
            ASSERT_GT(dirty->tables().listAllocator()[0], empty->tables().listAllocator()[0]);
            went = dirty->Header();
        }
        auto reused = empty->Copy();  // the storage of the model that went
        auto fresh = empty->Copy();   // storage of its own
        ASSERT_TRUE(reused && fresh);
        EXPECT_EQ(reused->Header(), went);
        ASSERT_EQ(open(*reused), open(*fresh));
        EXPECT_EQ(std::memcmp(reused->Header(), fresh->Header(), open(*fresh)), 0) << "round " << round;
    }
    ReadResult a, b;
    auto first = cindrel::ReadModelText(*empty, "w.inp", kWizardStyle, ReadOptions(), &a);
    auto second = cindrel::ReadModelText(*empty, "w.inp", kWizardStyle, ReadOptions(), &b);
    ASSERT_TRUE(first && second);
    first.reset();
    auto third = cindrel::ReadModelText(*empty, "w.inp", kWizardStyle, ReadOptions(), nullptr);
    ASSERT_TRUE(third);
    EXPECT_EQ(rtest::Dump(*third), rtest::Dump(*second));
}

// Copies of one empty model share the dictionary's name look-ups: texts of
// different commands read into copies in turn, and side by side in threads,
// each give what a read into a model of its own gives.
TEST(ReaderSystem, CopiesReadInTurnAndSideBySideMatchTheirOwnReads) {
    rtest::TempDir dir;
    const std::vector<std::string> texts = {
        kWizardStyle,
        "\"S1\" = SPACE AREA = 100 ..\n\"S2\" = SPC LIKE \"S1\" AREA = 2 * 60 ..\n",
        "\"Sys\" = SYSTEM TYPE = PSZ ..\n\"Z\" = ZONE SPACE = \"nowhere\" ..\nNOT-A-COMMAND ..\n",
    };
    using Dumped = std::vector<std::string>;
    std::vector<Dumped> own;
    for (size_t i = 0; i < texts.size(); ++i) {
        ReadResult r;
        auto m = cindrel::ReadModel(SystemDictionary(), dir.Write("t" + std::to_string(i) + ".inp", texts[i]),
                                    ReadOptions(), &r);
        ASSERT_TRUE(m) << i;
        own.push_back(rtest::Dump(*m));
    }
    std::string error;
    auto empty = Model::Create(SystemDictionary(), &error);
    ASSERT_TRUE(empty) << error;
    auto readCopy = [&](size_t i) {
        auto m = cindrel::ReadModelText(*empty, (dir.path / ("t" + std::to_string(i) + ".inp")).string(), texts[i],
                                        ReadOptions(), nullptr);
        return m ? rtest::Dump(*m) : Dumped{"no model"};
    };
    for (int round = 0; round < 2; ++round)
        for (size_t i = texts.size(); i-- > 0;) EXPECT_EQ(readCopy(i), own[i]) << "text " << i << ", round " << round;
    auto fresh = Model::Create(SystemDictionary(), &error);
    ASSERT_TRUE(fresh) << error;
    empty = std::move(fresh);  // look-ups not yet built: the threads build them
    std::vector<Dumped> got(2 * texts.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = readCopy(i % texts.size()); });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], own[i % texts.size()]) << "thread " << i;
    // No read is under way here: the reads that overlapped on the other
    // threads leave none of their (freed) models as the one being read,
    // which the C interface would otherwise use before the installed model.
    EXPECT_EQ(cindrel::ModelBeingRead(), nullptr);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> more;
        for (size_t i = 0; i < texts.size(); ++i) more.emplace_back([&, i] { readCopy(i); });
        for (auto& t : more) t.join();
        ASSERT_EQ(cindrel::ModelBeingRead(), nullptr) << "round " << round;
    }
}

// Models read, evaluated and freed on four threads at once, many times over:
// each keeps and drops its expression evaluator in a registry the threads
// share, and every read still gives what a read of its own gives.
TEST(ReaderSystem, ModelsReadAndFreedOnManyThreadsAtOnce) {
    const std::string text = "\"S1\" = SPACE AREA = 100 ..\n\"S2\" = SPC LIKE \"S1\" AREA = {2 * 60} ..\n";
    std::string error;
    auto empty = Model::Create(SystemDictionary(), &error);
    ASSERT_TRUE(empty) << error;
    auto m = cindrel::ReadModelText(*empty, "own.inp", text, ReadOptions(), nullptr);
    ASSERT_TRUE(m);
    const std::vector<std::string> own = rtest::Dump(*m);
    m.reset();
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 60; ++k) {
                auto copy = cindrel::ReadModelText(*empty, "t.inp", text, ReadOptions(), nullptr);
                if (!copy || rtest::Dump(*copy) != own) ++mismatches[static_cast<size_t>(t)];
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// A copy of the system dictionary with keyword value counts overwritten, the
// way a damaged file would hold them. The counts sit at byte 32 of each
// 64-byte keyword definition, after the symbols in the third record.
struct DamagedDictionary {
    std::vector<char> bytes;
    std::int64_t keywords = 0, firstKeywordAt = 0;

    DamagedDictionary() {
        std::ifstream in(SystemDictionary(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::int64_t pos = 4 + static_cast<std::int64_t>(Word(0)) + 4;  // past the list record
        const std::int64_t counts = pos + 4;
        const std::int64_t symbols = Word(counts + 4);
        keywords = static_cast<std::int64_t>(Word(counts + 12)) - Word(counts + 16) + 1;
        pos = counts + 44 + 4;
        firstKeywordAt = pos + 4 + symbols * 64;
    }
    std::int32_t Word(std::int64_t at) const {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return static_cast<std::int32_t>(u);
    }
    void SetCount(std::int64_t keyword, std::int32_t n) {
        const std::int64_t at = firstKeywordAt + (keyword - 1) * 64 + 32;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(n) >> (8 * i));
    }
    std::string Write(const rtest::TempDir& dir) const {
        return dir.Write("VetraKey.bin", std::string(bytes.begin(), bytes.end()));
    }
};

TEST(ReaderSystem, DamagedValueCountsAreRefusedNamingKeywordAndCount) {
    struct Case {
        const char* what;
        std::int64_t keyword;   // 0: every keyword
        std::int32_t count;
        std::vector<std::string> named;  // parts of the error
    };
    const std::vector<Case> cases = {
        {"a count that wraps the layout", 1, 0x40000000, {"keyword 1 (TYPE)", "1073741824"}},
        {"a negative count", 1, -5, {"keyword 1 (TYPE)", "-5"}},
        {"a few hundred thousand on every keyword", 0, 300000, {"keyword 1 (TYPE)", "300000"}},
        // Each count is allowed, but together they need more default table
        // than a dictionary may: the command where they overflow is named.
        {"allowed counts too many together", 0, 9000, {"command ", "default tables"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedDictionary d;
        ASSERT_GT(d.keywords, 1);
        ASSERT_EQ(d.Word(d.firstKeywordAt + 32), 1);  // TYPE of SCHEDULE holds one value
        for (std::int64_t k = 1; k <= d.keywords; ++k)
            if (c.keyword == 0 || c.keyword == k) d.SetCount(k, c.count);
        rtest::TempDir dir;
        const std::string path = d.Write(dir);
        std::string error;
        EXPECT_FALSE(Model::Create(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        for (const std::string& part : c.named) EXPECT_NE(error.find(part), std::string::npos) << error;
        if (c.named[0].rfind("keyword", 0) == 0) {
            EXPECT_EQ(LoadVetraKeyFile(path.c_str(), "", nullptr), 0);
            EXPECT_NE(keyloom::LastLoadMessage().find(c.named[0]), std::string::npos) << keyloom::LastLoadMessage();
        }
        ReadResult r;
        EXPECT_FALSE(cindrel::ReadModel(path, dir.Write("a.inp", kWizardStyle), ReadOptions(), &r));
    }
}

}  // namespace

// A metric input's numbers are range-checked against the dictionary's
// English limits through the program's unit factors (temperatures as
// (F - 32) x 5/9): MIN-SUPPLY-T's 35 .. 120 F is 1.67 .. 48.9 C, so 12.8 C
// is kept and 0.5 C refused with the limits in C; English input is checked
// as it stands; without a factor source a metric number is not checked.
TEST(ReaderSystem, MetricNumbersAreCheckedInTheirOwnUnits) {
    rtest::TempDir dir;
    struct Read {
        int errors = 0;
        std::string messages;
    };
    auto read = [&](const char* units, const char* value) {
        const std::string text = std::string("INPUT Vetra INPUT-UNITS ") + units + " ..\n\"S\" = SYSTEM TYPE = SUM MIN-SUPPLY-T = " +
                                 value + " ..\nEND ..\n";
        ReadResult r;
        auto sink = Model::Create(SystemDictionary());
        auto m = cindrel::ReadModel(SystemDictionary(), dir.Write("m.inp", text), ReadOptions(), &r, sink.get());
        const Model& records = m ? *m : *sink;
        Read out;
        out.errors = r.errors;
        for (int i = 0; i < records.NumErrors(); ++i) out.messages += rtest::Trim(records.ErrorStruct(i)->message, 1024) + "\n";
        return out;
    };
    cindrel::SetUnitFactorSource([](int type) { return type == 8 ? 0.5555556f : 1.0f; });
    EXPECT_EQ(read("METRIC", "12.8").errors, 0);
    const Read low = read("METRIC", "0.5");
    EXPECT_EQ(low.errors, 1);
    EXPECT_NE(low.messages.find("MIN-SUPPLY-T = 0.5 lies outside 1.66667 to 48.8889"), std::string::npos) << low.messages;
    EXPECT_EQ(read("ENGLISH", "55").errors, 0);
    EXPECT_EQ(read("ENGLISH", "12.8").errors, 1);
    cindrel::SetUnitFactorSource(nullptr);
    EXPECT_EQ(read("METRIC", "0.5").errors, 0);
}

namespace {

// A report block's VARIABLE-TYPE is one of its words or a quoted name of a
// SYSTEM, ZONE, SPACE or surface (a ROOF counts as an exterior wall); the
// name of any other component is refused with the line and the keyword.
TEST(ReaderSystem, ReportBlockVariableTypeTakesWordsAndComponentNames) {
    const std::string head =
        "\"F1\" = FLOOR ..\n\"Sp\" = SPACE ..\n\"Top\" = ROOF ..\n\"Sys\" = SYSTEM TYPE = PSZ ..\n"
        "\"Zn\" = ZONE SPACE = \"Sp\" ..\n";
    const struct {
        const char* value;
        const char* named;  // the component it names; nullptr: a word
        bool good;
    } cases[] = {{"GLOBAL", nullptr, true}, {"\"Sys\"", "Sys", true}, {"\"Zn\"", "Zn", true},
                 {"\"Sp\"", "Sp", true},    {"\"Top\"", "Top", true},  {"\"F1\"", nullptr, false},
                 {"\"None\"", nullptr, false}, {"SYSTEM", nullptr, false}};
    for (const auto& c : cases) {
        rtest::TempDir dir;
        const std::string text = head + "\"B\" = REPORT-BLOCK VARIABLE-TYPE = " + c.value + " VARIABLE-LIST = ( 1 ) ..\nEND ..\n";
        ReadResult r;
        auto m = cindrel::ReadModel(SystemDictionary(), dir.Write("rb.inp", text), ReadOptions(), &r);
        if (!c.good) {
            EXPECT_GE(r.errors, 1) << c.value;
            if (!m) continue;
            std::string messages;
            for (int i = 0; i < m->NumErrors(); ++i) messages += rtest::Trim(m->ErrorStruct(i)->message, 1024) + "\n";
            EXPECT_NE(messages.find("VARIABLE-TYPE"), std::string::npos) << c.value << ": " << messages;
            continue;
        }
        ASSERT_TRUE(m) << c.value;
        EXPECT_EQ(r.errors, 0) << c.value;
        const int rb = m->CommandIndex("REPORT-BLOCK");
        const int word = m->Get(m->NameToReference("B"), m->KeywordIndex(rb, "VARIABLE-TYPE"), 0).word;
        if (c.named)
            EXPECT_EQ(word, m->SymbolOfReference(m->NameToReference(c.named))) << c.value;
        else
            EXPECT_EQ(word, m->EnumSymbol(m->tables().keyword(m->KeywordIndex(rb, "VARIABLE-TYPE")).symbolType, "GLOBAL"));
    }
}

}  // namespace

namespace {

// Reads the text on the system dictionary; the first error record, when
// there is one, fails the test.
std::unique_ptr<Model> ReadWithoutErrors(rtest::TempDir& dir, const char* name, const std::string& text) {
    ReadResult r;
    auto m = cindrel::ReadModel(SystemDictionary(), dir.Write(name, text), ReadOptions(), &r);
    if (m) EXPECT_EQ(m->NumErrors(), 0) << rtest::Trim(m->ErrorStruct(0)->message, 1024);
    return m;
}

// "&D" after the first element of a day's hours, a month's charges and a
// week's day types repeats another element: the one before it, or by the
// week rule.
TEST(ReaderSystem, DefaultMarksRepeatTheElementTheDictionaryNames) {
    rtest::TempDir dir;
    const std::string text =
        "INPUT Vetra ..\n"
        "\"Wd\" = DAY-SCHEDULE TYPE = FRACTION\n"
        "   VALUES = ( 0.1, &D, &D, 0.5, &D, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.2, &D ) ..\n"
        "\"Sat\" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 0.3 ) ..\n"
        "\"Sun\" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 0.4 ) ..\n"
        "\"Wk\" = WEEK-SCHEDULE TYPE = FRACTION\n"
        "   DAY-SCHEDULES = ( \"Wd\", &D, &D, &D, &D, \"Sat\", \"Sun\", &D, &D, &D ) ..\n"
        "\"Wk2\" = WEEK-SCHEDULE TYPE = FRACTION\n"
        "   DAY-SCHEDULES = ( \"Wd\", &D, &D, &D, &D, &D, &D, &D, \"Sun\", &D ) ..\n"
        "\"Rate\" = UTILITY-RATE TYPE = ELECTRICITY MONTH-CHGS = ( &D, 5, &D, &D, 7, &D ) ..\n"
        "END ..\nCOMPUTE ..\nSTOP ..\n";
    auto m = ReadWithoutErrors(dir, "fill.inp", text);
    ASSERT_TRUE(m);
    const int day = m->CommandIndex("DAY-SCHEDULE"), week = m->CommandIndex("WEEK-SCHEDULE");
    const int values = m->KeywordIndex(day, "VALUES"), days = m->KeywordIndex(week, "DAY-SCHEDULES");
    const int wd = m->NameToReference("Wd");
    const float hours[6] = {0.1f, 0.1f, 0.1f, 0.5f, 0.5f, 1.0f};
    for (int h = 0; h < 6; ++h) EXPECT_FLOAT_EQ(m->Get(wd, values, h).number, hours[h]) << h;
    EXPECT_FLOAT_EQ(m->Get(wd, values, 23).number, 0.2f);
    const int symWd = m->SymbolOfReference(wd), symSat = m->SymbolOfReference(m->NameToReference("Sat")),
              symSun = m->SymbolOfReference(m->NameToReference("Sun"));
    // Mon Tue Wed Thu Fri Sat Sun Hol HDD CDD.
    const int expected[10] = {symWd, symWd, symWd, symWd, symWd, symSat, symSun, symSun, symWd, symWd};
    const int wk = m->NameToReference("Wk");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m->Get(wk, days, i).word, expected[i]) << i;
    // Sat's &D takes Mon's, Sun's then Sat's, Hol's Sun's; CDD takes Mon's, not HDD's.
    const int expected2[10] = {symWd, symWd, symWd, symWd, symWd, symWd, symWd, symWd, symSun, symWd};
    const int wk2 = m->NameToReference("Wk2");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m->Get(wk2, days, i).word, expected2[i]) << i;
    // The first month's &D keeps the default (0); later ones repeat the month before.
    const int rate = m->NameToReference("Rate");
    const int charges = m->KeywordIndex(m->CommandIndex("UTILITY-RATE"), "MONTH-CHGS", m->ComponentSet(rate));
    const float months[6] = {0, 5, 5, 5, 7, 7};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(m->Get(rate, charges, i).number, months[i]) << i;
}

// A layer's "&D" thickness is not given: the material's own thickness counts.
TEST(ReaderSystem, ALayersDefaultThicknessIsNotGiven) {
    rtest::TempDir dir;
    const std::string text =
        "INPUT Vetra ..\n"
        "\"Brick\" = MATERIAL THICKNESS = 0.33 CONDUCTIVITY = 0.5 DENSITY = 120 SPECIFIC-HEAT = 0.2 ..\n"
        "\"Gyp\" = MATERIAL THICKNESS = 0.05 CONDUCTIVITY = 0.1 DENSITY = 50 SPECIFIC-HEAT = 0.2 ..\n"
        "\"Wall Lay\" = LAYERS MATERIAL = ( \"Brick\", \"Gyp\" ) THICKNESS = ( &D, 0.06 ) ..\n"
        "END ..\nCOMPUTE ..\nSTOP ..\n";
    auto m = ReadWithoutErrors(dir, "layers.inp", text);
    ASSERT_TRUE(m);
    const int layers = m->NameToReference("Wall Lay");
    const int thickness = m->KeywordIndex(m->CommandIndex("LAYERS"), "THICKNESS");
    EXPECT_EQ(m->ListCount(layers, thickness), 2);
    EXPECT_EQ(cindrel::ReservedKindOf(m->Get(layers, thickness, 0).word), cindrel::kReservedUndefined);
    EXPECT_FLOAT_EQ(m->Get(layers, thickness, 1).number, 0.06f);
}

TEST(ReaderSystem, ADefaultMarkWithNothingBeforeItIsAnError) {
    rtest::TempDir dir;
    const std::string text =
        "INPUT Vetra ..\n"
        "\"Wd\" = DAY-SCHEDULE TYPE = FRACTION VALUES[3] = &D ..\n"
        "END ..\nCOMPUTE ..\nSTOP ..\n";
    ReadResult r;
    auto m = cindrel::ReadModel(SystemDictionary(), dir.Write("gap.inp", text), ReadOptions(), &r);
    ASSERT_TRUE(m);
    EXPECT_EQ(r.errors, 1);
    ASSERT_GE(m->NumErrors(), 1);
    const std::string message = rtest::Trim(m->ErrorStruct(0)->message, 1024);
    EXPECT_NE(message.find("VALUES: &D repeats element 2, which has no value."), std::string::npos) << message;
}

}  // namespace
