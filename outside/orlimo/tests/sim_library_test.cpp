// The simulation libraries' text form: items and their value records, the
// faults named by file and line, and reads that change nothing when a file
// is unsound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "test_definition.h"

namespace {

using OrlimoSimLibrary = TestDefinitionStore;

// Reading this text answers 2, one for each library. "HP 3 ton" leaves out its fourth property and
// "HP 5 ton" gives only its first. A doubled quote inside a quoted value stands for one quote
// mark.
constexpr const char* kHeatPumps = R"(# packaged heat pumps
library "Heat Pumps" type HeatPump
  property 2 SYSTEM COOLING-EIR
  property 2 SYSTEM COOL-SH-CAP size
  property 2 SYSTEM COOL-FT-CURVE
  property 2 CURVE-FIT COEFFICIENTS[2]
  item "HP 3 ton"
    COOLING-EIR = 0.31
    COOL-SH-CAP = 36000
    COOL-FT-CURVE = "HP ""A"" curve"
  end
  item "HP 5 ton"
    COOLING-EIR = n/a
  end
end
library "Curves"
  property 2 CURVE-FIT TYPE
end
)";

// An item's values run parallel to its library's properties, so "HP 3 ton" has a fourth value, of
// kind 0, though the text gives only three. The kind comes from how a value is written: 0.31 is a
// real (2, held in f), 36000 an integer (1, in i), a quoted string text (3, in s). The 2 in the
// property lines does not set it.
TEST_F(OrlimoSimLibrary, ReadsLibrariesItemsAndValueRecords) {
    ASSERT_EQ(orlimo::ReadOrbSimLibraryText("hp.lib", kHeatPumps), 2) << ZIV_GetLastError();
    const auto& libs = orlimo::OrbSimLibraries();
    ASSERT_EQ(libs.size(), 2u);
    const OrbSimLibrary& hp = libs[0];
    EXPECT_EQ(hp.name, "Heat Pumps");
    EXPECT_EQ(hp.type, "HeatPump");
    EXPECT_EQ(hp.file, "hp.lib");
    ASSERT_EQ(hp.properties.size(), 4u);
    EXPECT_EQ(hp.properties[1].keyword, "COOL-SH-CAP");
    EXPECT_TRUE(hp.properties[1].sizeProperty);
    EXPECT_FALSE(hp.properties[0].sizeProperty);
    EXPECT_EQ(hp.properties[3].command, "CURVE-FIT");
    EXPECT_EQ(hp.properties[3].keyword, "COEFFICIENTS[2]");
    ASSERT_EQ(hp.items.size(), 2u);
    const OrbSimLibraryItem& a = hp.items[0];
    ASSERT_EQ(a.values.size(), 4u);
    EXPECT_EQ(a.values[0].kind, 2);
    EXPECT_DOUBLE_EQ(a.values[0].f, 0.31);
    EXPECT_EQ(a.values[1].kind, 1);
    EXPECT_EQ(a.values[1].i, 36000);
    EXPECT_EQ(a.values[2].kind, 3);
    EXPECT_EQ(a.values[2].s, "HP \"A\" curve");
    EXPECT_EQ(a.values[3].kind, 0);  // not given
    // "n/a" (not applicable) needs no quotes and reads as text.
    EXPECT_EQ(hp.items[1].values[0].kind, 3);
    EXPECT_EQ(hp.items[1].values[0].s, "n/a");
}

TEST_F(OrlimoSimLibrary, FaultsNameTheFileAndLineAndChangeNothing) {
    platform::ScopedMessageBoxCapture capture;
    ASSERT_EQ(orlimo::ReadOrbSimLibraryText("first.lib", "library \"Keep\"\n property 2 SYSTEM A\nend\n"), 1);
    // A library name given twice within one text is a fault, while a later read with the same name
    // replaces the library.
    const std::pair<const char*, const char*> cases[] = {
        {"library \"L\"\n property 2 S K\n item \"I\"\n  K = 3\n", "x.lib(4): item I has no end"},
        {"library \"L\"\n", "x.lib(1): library L has no end"},
        {"item \"I\"\n", "x.lib(1): 'item' outside a library"},
        {"library L\nend\n", "x.lib(1): a library needs a quoted name"},
        {"library \"L\"\n property x S K\nend\n", "x.lib(2): invalid property kind"},
        {"library \"L\"\n property 2 S K big\nend\n", "x.lib(2): unknown property option 'big'"},
        {"library \"L\"\n property 2 S K\n property 2 S K\nend\n", "x.lib(3): property K given twice"},
        {"library \"L\"\n property 2 S K\n item \"I\"\n  Q = 1\n end\nend\n", "x.lib(4): no property Q in library \"L\""},
        {"library \"L\"\n property 2 S K\n item \"I\"\n  K = 1x\n end\nend\n", "x.lib(4): invalid value '1x'"},
        {"library \"L\"\n property 2 S K\n item \"I\"\n  K = \"open\n end\nend\n", "x.lib(4): open quote"},
        {"library \"L\"\n item \"I\"\n end\n property 2 S K\nend\n", "x.lib(4): properties come before the first item"},
        {"library \"L\"\n item \"I\"\n end\n item \"I\"\n end\nend\n", "x.lib(4): item \"I\" given twice"},
        {"library \"L\"\nend\nlibrary \"L\"\nend\n", "x.lib(3): library \"L\" given twice"},
        {"library \"L\"\n frobnicate\nend\n", "x.lib(2): unknown statement 'frobnicate'"},
        // A sound library before the fault is not kept either.
        {"library \"Keep\"\nend\nlibrary \"M\"\n", "x.lib(3): library M has no end"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(orlimo::ReadOrbSimLibraryText("x.lib", text), 0) << text;
        EXPECT_EQ(std::string(ZIV_GetLastError()), expected) << text;
    }
    ASSERT_EQ(orlimo::OrbSimLibraries().size(), 1u);
    // The last case holds a "Keep" without properties; still finding one property here shows that
    // it did not replace the stored library.
    EXPECT_EQ(orlimo::OrbSimLibraries()[0].properties.size(), 1u);
    // One message box for each faulty read, and none for the good read before them.
    EXPECT_EQ(capture.requests().size(), std::size(cases));
}

TEST_F(OrlimoSimLibrary, FilesAreReadAndLibrariesOfTheSameNameReplaced) {
    platform::ScopedMessageBoxCapture capture;
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "orlimo-sim-libraries";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string one = (dir / "one.txt").string(), two = (dir / "two.txt").string();
    std::ofstream(one) << kHeatPumps;
    std::ofstream(two) << "library \"Curves\"\n property 2 CURVE-FIT TYPE\n item \"Flat\"\n  TYPE = \"LINEAR\"\n end\nend\n";
    EXPECT_EQ(ZIV_ReadOrbSimLibraryFile(one.c_str(), 0), 2);
    // Both files define "Curves". The second read replaces it in its place, so the count stays 2
    // and index 1 now holds the version with the item "Flat".
    EXPECT_EQ(ZIV_ReadOrbSimLibraryFile(two.c_str(), 0), 1);
    const auto& libs = orlimo::OrbSimLibraries();
    ASSERT_EQ(libs.size(), 2u);
    EXPECT_EQ(libs[1].name, "Curves");
    EXPECT_EQ(libs[1].file, two);
    ASSERT_EQ(libs[1].items.size(), 1u);
    EXPECT_EQ(libs[1].items[0].values[0].s, "LINEAR");
    // A missing file is named.
    EXPECT_EQ(ZIV_ReadOrbSimLibraryFile((dir / "none.txt").c_str(), 0), 0);
    EXPECT_NE(std::string(ZIV_GetLastError()).find("none.txt"), std::string::npos);
    EXPECT_EQ(ZIV_ReadOrbSimLibraryFile(nullptr, 0), 0);
    // Closing the database forgets them.
    ZIV_CloseOrlimo();
    // TearDown closes the database once more, so closing has to work on one that is already
    // closed.
    EXPECT_TRUE(orlimo::OrbSimLibraries().empty());
    std::filesystem::remove_all(dir);
}

TEST_F(OrlimoSimLibrary, LibrariesItemsAndCurvesAreFoundByName) {
    // The literal needs its own delimiter: the curve names end in a parenthesis followed by a
    // quote, which would end a plain raw string early.
    ASSERT_EQ(orlimo::ReadOrbSimLibraryText("c.lib", R"lib(library "Wiz Curves" type Curve
  property 2 CURVE-FIT NAME
  property 2 CURVE-FIT TYPE
  item "first"
    NAME = "Cap f(T)"
    TYPE = "QUADRATIC"
  end
end
library "More" type curve
  property 2 CURVE-FIT NAME
  item "EIR f(T)"
    NAME = "EIR f(T)"
  end
end
)lib"),
              2)
        << ZIV_GetLastError();
    ASSERT_EQ(orlimo::ReadOrbSimLibraryText("hp.lib", kHeatPumps), 2) << ZIV_GetLastError();
    ASSERT_NE(ZIV_GetOrbSimLibrary("Heat Pumps"), nullptr);
    // Library names match by exact case, unlike the types and property keywords in the curve
    // lookups below.
    EXPECT_EQ(ZIV_GetOrbSimLibrary("heat pumps"), nullptr);
    EXPECT_EQ(ZIV_GetOrbSimLibrary(nullptr), nullptr);
    // By the item's name, or by the second name when the first finds none.
    const OrbSimLibraryItem* item = ZIV_GetOrbSimLibraryItem("Heat Pumps", "HP 5 ton", nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, "HP 5 ton");
    EXPECT_EQ(ZIV_GetOrbSimLibraryItem("Heat Pumps", "", "HP 3 ton")->name, "HP 3 ton");
    EXPECT_EQ(ZIV_OrbSimLibraryItemExists("Heat Pumps", "HP 9 ton"), 0);
    EXPECT_EQ(ZIV_OrbSimLibraryItemExists("No Such", "HP 3 ton"), 0);
    EXPECT_TRUE(OrbSimValueIsNotApplicable(item->values[0]));
    // Curves by their NAME value, in every library of the type (any case).
    const OrbSimLibrary* lib = nullptr;
    const OrbSimLibraryItem* curve = ZIV_GetOrbSimLibraryItemByTypeAndName("Curve", 0, "Cap f(T)", "NAME", &lib);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->name, "first");
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->name, "Wiz Curves");
    // The type "Curve" also finds the library typed "curve", and the keyword "name" finds NAME.
    curve = ZIV_GetOrbSimLibraryItemByTypeAndName("Curve", 0, "EIR f(T)", "name", &lib);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(lib->name, "More");
    // The lookup compares the NAME value and not the item's own name, so "first" finds nothing. A
    // failed search also resets lib, which still pointed at "More".
    EXPECT_EQ(ZIV_GetOrbSimLibraryItemByTypeAndName("Curve", 0, "first", "NAME", &lib), nullptr);
    EXPECT_EQ(lib, nullptr);
    // The curve exists, but only in a library of type Curve, and the search keeps to the type
    // asked for.
    EXPECT_EQ(ZIV_GetOrbSimLibraryItemByTypeAndName("HeatPump", 0, "Cap f(T)", "NAME", &lib), nullptr);
}

}  // namespace
