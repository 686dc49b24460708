// The definition source, its compiled form and the shipped definition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "test_definition.h"

namespace {

// getenv returns null when the variable is not set, and a std::string must not be built from null,
// so the fallback is the working directory.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// The indexes below are places in the class's property list, counted from 0, not property numbers:
// properties[2] is the real that the project file tests reach as Id(1, 3).
TEST(OrlimoDefinition, ParsesClassesAndProperties) {
    orlimo::Definition def = TestDefinition();
    // Stops the test here on a wrong count, because the lines below index into the vector without
    // a check of their own.
    ASSERT_EQ(def.classes().size(), 3u);
    const auto& p = def.classes()[0];
    EXPECT_EQ(p.name, "Project");
    EXPECT_EQ(p.id, 1);
    EXPECT_EQ(p.maxUserObjects, 1);
    ASSERT_EQ(p.properties.size(), 7u);
    EXPECT_EQ(p.properties[2].dataType, orlimo::kReal);
    EXPECT_TRUE(p.properties[2].hasMin && p.properties[2].hasMax);
    EXPECT_EQ(p.properties[3].symbols.size(), 2u);
    EXPECT_EQ(p.properties[3].symbols[1].text, "Metric");
    EXPECT_EQ(p.properties[4].count, 3);
    EXPECT_EQ(p.properties[5].refClass, "Drawing");
    EXPECT_EQ(def.classes()[2].parents, std::vector<std::string>{"Drawing"});
    // Lookups by name ignore case and give an index, not an id: "zone" finds Zone at index 2, and
    // "SIZE" finds the second property of the class at index 1.
    EXPECT_EQ(def.classIndexByName("zone"), 2);
    EXPECT_EQ(def.propertyIndexByName(1, "SIZE"), 1);
}

// The messages from parseSource start with the source's name and the line of the fault, counted
// from 1. The text is compared whole, so a change of wording in the parser has to be made here
// too.
TEST(OrlimoDefinition, RefusesFaultsNamingTheLine) {
    struct Case {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"class A 1\nend\nclass a 2\nend\n", "x.odl(3): duplicate class name 'a'"},
        {"class A 1\nend\nclass B 1\nend\n", "x.odl(3): duplicate class id 1 (class A)"},
        {"class A 1\n 1 P integer\n 2 p real\nend\n", "x.odl(3): duplicate property name 'p' in class A"},
        {"class A 1\n 1 P integer\n 1 Q real\nend\n", "x.odl(3): duplicate property number 1 (property P)"},
        {"class A 1\n 1000 P integer\nend\n", "x.odl(2): invalid property number '1000'"},
        {"class A 1\n 1 P float\nend\n", "x.odl(2): invalid type 'float'"},
        {"class A 1\n 1 P symbol\nend\n", "x.odl(2): symbol property P needs symbols="},
        {"class A 1\n 1 P integer default=x\nend\n", "x.odl(2): invalid default 'x'"},
        {"class A 1\n 1 P text default=\"open\nend\n", "x.odl(2): unterminated quoted text"},
        {"class A 40000\nend\n", "x.odl(1): invalid class id '40000'"},
        {"class A 1\n", "x.odl(1): class A has no end"},
        {" 1 P integer\n", "x.odl(1): property outside a class"},
        {"class A 1\n 1 P integer\nend\nclass B 2 mirrors=A\n 1 Q real\nend\n",
         "x.odl(5): class B mirrors A and has no properties of its own"},
        {"class A 1 mirrors=9x\nend\n", "x.odl(1): invalid mirrored class '9x'"},
        {"class A 1\n 1 P integer list=Files\nend\n", "x.odl(2): list= on a property that is no symbol"},
        {"class A 1\n 1 P symbol list=9x\nend\n", "x.odl(2): invalid property option 'list=9x'"},
    };
    // Each case gets a new Definition, so a class A taken in by one case cannot turn up as a
    // duplicate in the next.
    for (const Case& c : cases) {
        orlimo::Definition def;
        std::string error;
        EXPECT_FALSE(def.parseSource(c.source, "x.odl", error)) << c.source;
        EXPECT_EQ(error, c.expected);
    }
    orlimo::Definition def;
    std::string error;
    // A reference to an unknown class passes the parser and is refused by finish(), which looks at
    // the classes together. Its message therefore names the class and property, not a line.
    ASSERT_TRUE(def.parseSource("class A 1\n 1 R reference ref=Nowhere\nend\n", "x.odl", error));
    EXPECT_FALSE(def.finish(error));
    EXPECT_EQ(error, "property A:R: unknown class 'Nowhere'");
}

// B stands before the class it mirrors, so its properties can only be filled in by finish(), once
// A is known too.
TEST(OrlimoDefinition, MirroredClassesTakeTheOtherClassesProperties) {
    orlimo::Definition def;
    std::string error;
    ASSERT_TRUE(def.parseSource("class B 2 mirrors=A\nend\nclass A 1\n 3 P integer default=4\n 1 Q real[5]\nend\n",
                                "x.odl", error))
        << error;
    // Up to this call B has no properties of its own; the checks below depend on it.
    ASSERT_TRUE(def.finish(error)) << error;
    const auto& b = def.classes()[static_cast<size_t>(def.classIndexByName("B"))];
    ASSERT_EQ(b.properties.size(), 2u);
    // The copy keeps A's order of declaration and its numbers: P comes first with number 3, Q
    // second with number 1. That is why Q's index is 1 below, which here only happens to equal its
    // number.
    EXPECT_EQ(b.properties[0].name, "P");
    EXPECT_EQ(b.properties[0].number, 3);
    EXPECT_EQ(b.properties[0].defaultText, "4");
    EXPECT_EQ(b.properties[1].count, 5);
    EXPECT_EQ(def.propertyIndexByName(def.classIndexByName("B"), "Q"), 1);
    // The compiled form holds the properties themselves.
    orlimo::Definition back;
    // No finish() follows on this side, so the two properties of B must already be in the bytes. B
    // is class 0 because the source declares it first.
    ASSERT_TRUE(back.fromBinary(def.toBinary(), error)) << error;
    EXPECT_EQ(back.classes()[0].properties.size(), 2u);

    // A mirrored class must have properties of its own. That rules out chains and circles, and a
    // class that mirrors itself falls under the same rule. In the circle of A and B the message
    // names A, the first one declared.
    const std::pair<const char*, const char*> refused[] = {
        {"class B 2 mirrors=Nowhere\nend\n", "class B: unknown mirrored class 'Nowhere'"},
        {"class A 1 mirrors=B\nend\nclass B 2 mirrors=A\nend\n", "class A: mirrored class B mirrors another class"},
        {"class A 1 mirrors=A\nend\n", "class A: mirrored class A mirrors another class"},
    };
    // Parsing has to succeed for each of these, since the mirrored name is only resolved in
    // finish().
    for (const auto& [source, expected] : refused) {
        orlimo::Definition d;
        ASSERT_TRUE(d.parseSource(source, "x.odl", error)) << error;
        EXPECT_FALSE(d.finish(error)) << source;
        EXPECT_EQ(error, expected);
    }
}

// A symbol whose list comes from a source at run time needs no list of its
// own, takes any default, and keeps its source through the compiled form.
TEST(OrlimoDefinition, SymbolsFromARunTimeSourceKeepTheirSource) {
    orlimo::Definition def;
    std::string error;
    // P has no symbols=, which without list= is refused as "needs symbols=". Its default 99
    // matches no symbol, and finish() still accepts it because the symbols are not known yet.
    ASSERT_TRUE(def.parseSource("class A 1\n 1 P symbol[3] list=Reports default=99\n"
                                " 2 Q symbol symbols=\"1:One\" list=Library\nend\n",
                                "x.odl", error))
        << error;
    ASSERT_TRUE(def.finish(error)) << error;
    orlimo::Definition back;
    ASSERT_TRUE(back.fromBinary(def.toBinary(), error)) << error;
    ASSERT_EQ(back.classes().size(), 1u);
    const auto& p = back.classes()[0].properties;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].listSource, "Reports");
    EXPECT_TRUE(p[0].symbols.empty());
    EXPECT_EQ(p[0].count, 3);
    EXPECT_EQ(p[1].listSource, "Library");
    // Q gives both, and neither replaces the other: its own symbol One stays beside the source
    // Library.
    ASSERT_EQ(p[1].symbols.size(), 1u);
    EXPECT_EQ(p[1].symbols[0].text, "One");
}

// The compiled form has to be stable (reading and writing again gives the same bytes) and has to
// notice when its end is missing.
TEST(OrlimoDefinition, BinaryRoundTripAndTruncation) {
    orlimo::Definition def = TestDefinition();
    auto bytes = def.toBinary();
    orlimo::Definition back;
    std::string error;
    ASSERT_TRUE(back.fromBinary(bytes, error)) << error;
    // Comparing bytes covers everything the compiled form holds, without naming the fields one by
    // one.
    EXPECT_EQ(back.toBinary(), bytes);
    // The cuts run from an empty input through the first few bytes and the middle to a file that
    // lacks only its last byte.
    for (size_t cut : {size_t(0), size_t(5), size_t(20), bytes.size() / 2, bytes.size() - 1}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        orlimo::Definition broken;
        EXPECT_FALSE(broken.fromBinary(part, error)) << cut;
        // A refused load must not leave behind the classes it had read before the cut.
        EXPECT_TRUE(broken.classes().empty());
    }
}

// Two kinds of refusal: a file name that is not accepted, which shows a message box, and an
// accepted name whose content is no definition.
TEST(OrlimoDefinition, InitRefusesBadFiles) {
    // Records the message boxes raised while it is in scope, so the test can count them and read
    // their text.
    platform::ScopedMessageBoxCapture capture;
    EXPECT_EQ(ZIV_InitOrlimo("Orlimo.dat"), 0);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "Invalid Orlimo filename:\n   Orlimo.dat");
    std::string junk = testing::TempDir() + "/junk.bin";
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before the library opens it.
    std::ofstream(junk) << "not a definition";
    EXPECT_EQ(ZIV_InitOrlimo(junk.c_str()), 0);
    EXPECT_NE(std::string(ZIV_GetLastError()).find(junk), std::string::npos);
}

// Needs the built Orlimo.bin in the folder BinDir() gives. It checks the names, types and counts
// that callers rely on, so a change to the shipped classes that breaks one of them shows up here.
TEST(OrlimoDefinition, ShippedDefinitionLoads) {
    std::string path = BinDir() + "/Orlimo.bin";
    ASSERT_EQ(ZIV_InitOrlimo(path.c_str(), 1), 1) << ZIV_GetLastError();
    // A lower bound, so that adding classes to the definition does not break the test.
    EXPECT_GE(orlimo::CurrentDefinition().classes().size(), 44u);
    EXPECT_EQ(ZIV_GetDBComponentID("Project"), 1);
    // A property's id is the class id times 1000000 plus a part for the property, so everything in
    // Project (class 1) lies above 1000000.
    EXPECT_GT(ZIV_GetDatabaseID("Project:ClippingRange"), 1000000);
    // DEFAULT is the key of the object a screen shows, in any case.
    EXPECT_EQ(ZIV_GetDatabaseID("DEFAULT"), ORLIMO_DEFAULT_KEY_ID);
    EXPECT_EQ(ZIV_GetDatabaseID("default"), ORLIMO_DEFAULT_KEY_ID);
    EXPECT_EQ(ZIV_GetNumElements(ZIV_GetDatabaseID("Project:ClippingRange")), 2);
    EXPECT_EQ(ZIV_GetNumElements(ZIV_GetDatabaseID("Project:Render3DObjtype")), 20);
    // Element numbers in brackets start at 0. With 99 elements, [98] is the last one, and [99]
    // gives 0, the answer for a name that is not found.
    EXPECT_GT(ZIV_GetDatabaseID("ShellWiz:GTC_WindowFile[98]"), 0);
    EXPECT_EQ(ZIV_GetDatabaseID("ShellWiz:GTC_WindowFile[99]"), 0);
    EXPECT_EQ(ZIV_GetBDDataType(ZIV_GetDatabaseID("DiagData:CADFileComp")), orlimo::kReference);
    // A third part in the name goes through the reference: ScaleValue is looked up in the class
    // that CADFileComp refers to.
    EXPECT_GT(ZIV_GetDatabaseID("DiagData:CADFileComp:ScaleValue"), 0);
    EXPECT_EQ(ZIV_GetBDDataType(ZIV_GetDatabaseID("FacetColor:ColorScheme")), orlimo::kSymbol);
    // The measure components have the wizard components' properties in the
    // same order; the measure references name their classes.
    const std::pair<const char*, const char*> mirrored[] = {{"ShellEEM", "ShellWiz"}, {"HVACEEM", "HVACWiz"},
                                                            {"DXCWEEM", "DXCWWiz"},   {"WLHPEEM", "WLHPWiz"},
                                                            {"PrimEEM", "PrimWiz"},   {"DHWEEM", "DHWWiz"}};
    for (const auto& [eem, wiz] : mirrored) {
        const int e = ZIV_GetDBComponentID(eem), w = ZIV_GetDBComponentID(wiz);
        // Without this, two classes that are both missing or empty would compare as equal and the
        // loop would check nothing.
        ASSERT_GT(ZIV_GetNumPropertyTypes(w), 0) << wiz;
        // The loop below takes its limit from the wizard class and uses it for both, so the counts
        // have to agree first.
        ASSERT_EQ(ZIV_GetNumPropertyTypes(e), ZIV_GetNumPropertyTypes(w)) << eem;
        for (int p = 0; p < ZIV_GetNumPropertyTypes(w); ++p) {
            EXPECT_EQ(ZIV_GetPropertyType(e, p)->name, ZIV_GetPropertyType(w, p)->name);
            EXPECT_EQ(ZIV_GetPropertyType(e, p)->dataType, ZIV_GetPropertyType(w, p)->dataType);
            EXPECT_EQ(ZIV_GetPropertyType(e, p)->count, ZIV_GetPropertyType(w, p)->count);
        }
        // Cuts the three letters EEM off the name: "ShellEEM" gives "Shell", and the reference
        // looked up is "Measure:ShellDisplay".
        const std::string kind = std::string(eem).substr(0, std::string(eem).size() - 3);
        int referred = 0;
        long filter = 0;
        int filterValue = 0;
        // Only the referred class matters here; the filter and its value are taken because the
        // call hands them back as well.
        ZIV_GetPropertyTypeFromDBID(ZIV_GetDatabaseID(("Measure:" + kind + "Display").c_str()), &referred, &filter,
                                    &filterValue);
        EXPECT_EQ(referred, e) << kind;
    }
    EXPECT_EQ(ZIV_GetBDDataType(ZIV_GetDatabaseID("Measure:OperateOn")), orlimo::kReference);
    EXPECT_EQ(ZIV_GetBDDataType(ZIV_GetDatabaseID("Measure:MultiScrnDetails")), orlimo::kInteger);
    EXPECT_EQ(ZIV_GetBDDataType(ZIV_GetDatabaseID("Project:NotProjFile")), orlimo::kText);
    for (const char* name : {"MainWiz:Coverage", "MainWiz:State", "MainWiz:Location"})
        EXPECT_EQ(ZIV_GetBDDataType(ZIV_GetDatabaseID(name)), orlimo::kInteger) << name;
    // The kept wizard values: element counts and kinds (0 integer, 1 real,
    // 2 symbol, 3 text).
    struct Kept {
        const char* name;
        int count, kind;
    };
    const Kept kept[] = {
        {"BaselineEEMName", 1, 3},   {"LCC_FiscalYearRng", 2, 0}, {"LCC_FiscalYear", 1, 0},
        {"LCC_FederalIncTax", 1, 1}, {"LCC_StateIncTax", 1, 1},   {"LCC_DiscRateType", 1, 2},
        {"LCC_DiscPrePostTax", 1, 2}, {"LCC_InflationRate", 1, 1}, {"LCC_DiscountRate", 1, 1},
        {"LCC_NumYears", 1, 0},      {"LCC_DOEFPERegion", 1, 2},  {"LCC_AnalSector", 1, 2},
        {"LCC_SecondFuel", 1, 2},    {"LCC_UserDefRates", 2, 0},  {"LCC_UniformRates", 2, 1},
        {"LCC_BR_FirstCost", 1, 1},  {"LCC_BR_AnnMaint", 1, 1},   {"LCC_BR_InvestDesc", 25, 3},
        {"LCC_BR_InvestCost", 25, 1}, {"LCC_BR_OperDesc", 25, 3}, {"LCC_BR_OperCost", 25, 1},
    };
    for (const Kept& k : kept) {
        // The name has no class in front of it, so the class id goes in as the second argument and
        // limits the search to MainWiz.
        const long id = ZIV_GetDatabaseID(k.name, ZIV_GetDBComponentID("MainWiz"));
        ASSERT_GT(id, 0) << k.name;
        EXPECT_EQ(ZIV_GetNumElements(id), k.count) << k.name;
        EXPECT_EQ(ZIV_GetBDDataType(id), k.kind) << k.name;
    }
    // Names several classes share are listed, one line each.
    std::string dups = testing::TempDir() + "/duplicate-names.txt";
    // The result is the number of lines written, or a negative number when the file cannot be
    // created, as the missing folder below shows.
    int lines = ZIV_WriteDuplicatePropertyNamesToFile(dups.c_str());
    EXPECT_GT(lines, 0);
    std::ifstream in(dups, std::ios::binary);
    std::string line;
    // rfind with position 0 tests the start of the line only, so further classes may follow
    // HVACWiz without breaking the match.
    bool found = false;
    while (std::getline(in, line)) found = found || line.rfind("ScreenIDArray: MainWiz, ShellWiz, HVACWiz", 0) == 0;
    EXPECT_TRUE(found);
    EXPECT_LT(ZIV_WriteDuplicatePropertyNamesToFile((testing::TempDir() + "/no/such/folder.txt").c_str()), 0);
    // The definition is held by the library for the whole process, so it is released here and does
    // not reach the next test.
    ZIV_CloseOrlimo();
}

}  // namespace

namespace {

// These types answer an index out of range with a default value (a zero point, a null surface)
// instead of failing, and the calls that add something return the index of the new entry.
TEST(OrlimoSharedTypes, RoofSurfaceAndZone) {
    CRoofSurface s("R1");
    EXPECT_EQ(s.NumVertices(), 2);
    EXPECT_EQ(s.GetEdgePoint1(), Roof3DPoint());
    EXPECT_EQ(s.GetEdgePoint2(), Roof3DPoint());
    EXPECT_EQ(s.NumPolyVertices(), 0);
    // There is no polygon vertex yet, so index 0 is already out of range and gives the zero point.
    EXPECT_EQ(s.GetPolyVertex(0), Roof3DPoint());
    EXPECT_EQ(s.AddMissingSegIdx(4), 0);
    EXPECT_EQ(s.AddMissingSegIdx(7), 1);
    s.RemoveSegIdxs();
    EXPECT_TRUE(s.m_missingSegs.empty());
    s.SetProjectionMaximumVertex({1, 2, 3});
    EXPECT_EQ(s.GetMaxProjectionVertex().z, 3);
    Roof3DPoint p{1, 2, 3};
    p.Clear();
    EXPECT_EQ(p, Roof3DPoint());

    CRoofZone z;
    // A null surface is refused with -1 and not counted, so the next surface still gets index 0.
    EXPECT_EQ(z.AddSurface(nullptr), -1);
    EXPECT_EQ(z.NumSurfaces(), 0);
    EXPECT_EQ(z.AddSurface(new CRoofSurface("a")), 0);
    EXPECT_EQ(z.GetSurface(1), nullptr);
    EXPECT_EQ(z.GetSurface(-1), nullptr);
    EXPECT_EQ(z.GetSurface(0)->m_name, "a");
    EXPECT_EQ(z.AddVertex({1, 0, 0}), 0);
    // Inserting at 0 moves the earlier vertex to index 1. With two vertices in the zone, index 2
    // is then the first one out of range.
    z.InsertVertex(0, {2, 0, 0});
    EXPECT_EQ(z.GetVertex(0).x, 2);
    EXPECT_EQ(z.GetVertex(2), Roof3DPoint());
    // Polygon vertices are a list of their own: this one gets index 0 although the zone already
    // has two ordinary vertices.
    EXPECT_EQ(z.AddPolyVertex({5, 5, 0}), 0);
    EXPECT_EQ(z.NumPolyVertices(), 1);
}

}  // namespace
