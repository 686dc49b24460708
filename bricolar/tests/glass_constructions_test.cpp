// Step 12 of the conversion through the SD box: the shells' glass types
// (user values, library codes, glazing reports) and constructions (by
// U-value, by layers with finish layers, resistance layers and fictitious
// insulation), each case's expected text worked out from the wizard values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bricolar/bricolar.h"
#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "platform/clock.h"
#include "test_support.h"
#include "wizard_fixture.h"

namespace fs = std::filesystem;
using namespace bricolar;

namespace {

class GlassAndConstructions : public btest::WizardProjectTest {
protected:
    void SetUp() override {
        btest::WizardProjectTest::SetUp();
        dir_ = btest::FreshDir("glass-constructions");
    }
    // Converts; the text written (the conversion stops at later sections).
    std::string Convert(std::string* messages) {
        const std::string out = dir_ + "/box.inp";
        Dmil_WizardToVetraFile(out.c_str(), "", messages, 1, reports_.c_str(), nullptr, nullptr, nullptr, nullptr,
                               nullptr);
        return btest::ReadConverted(out);
    }
    // The section of the text from the line starting with head to the next "..".
    static std::string Command(const std::string& text, const std::string& head) {
        const size_t at = text.find(head);
        if (at == std::string::npos) return "";
        const size_t end = text.find("..", at);
        return text.substr(at, end - at);
    }
    // The text with wrapped list lines joined (a line end and the blanks after it become one blank).
    static std::string Flat(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' && i + 2 < text.size() &&
                text[i + 2] == ' ' && i + 3 < text.size() && text.compare(i + 2, 18, std::string(18, ' ')) == 0) {
                i += 2;
                while (i < text.size() && text[i] == ' ') ++i;
                --i;
                out += ' ';
                continue;
            }
            out += text[i];
        }
        return out;
    }
    std::string dir_, reports_;
};

TEST_F(GlassAndConstructions, LayerOrdersWithFinishResistanceAndFictitiousInsulation) {
    const auto& S = Wiz().ShellWiz;
    // Exterior wall: brick finish, brick again as layer 1 (written once),
    // gypsum; insulation R-11 goes between them.
    SetI(S.ExtConsNumLayers, 2);
    SetI(S.ExtWallConsLayer, 4);
    SetI(S.ExtConsLayer, 4);
    SetI(S.ExtConsLayer + 1, 1);
    SetF(S.EWallFictInsRVal, 11);
    SetF(S.VertExtAbsorp, 0.7f);
    // Roof: three layers: plywood, a resistance layer of R-2, gypsum; R-20 insulation.
    SetI(S.RoofConsNumLayers, 3);
    SetI(S.RoofConsLayer, 3);
    SetI(S.RoofConsLayer + 1, 1010);
    SetF(S.RoofConsRValue + 1, 2);
    SetI(S.RoofConsLayer + 2, 1);
    SetF(S.RoofFictInsRVal, 20);
    // Exposed floor: one layer and insulation.
    SetI(S.AFlrConsNumLayers, 1);
    SetI(S.AFlrConsLayer, 5);
    SetF(S.AFlrFictInsRVal, 5);
    // Interior wall by U-value; slab perimeters by U-value write nothing.
    SetI(S.IntWConsNumLayers, 0);
    SetF(S.IntWConsRValue, 0.25f);
    SetI(S.GFSHLConsNumLayers, 0);
    SetF(S.GFSHLConsRValue, 0.5f);
    // Ceiling: 1010 with resistance 0 silent, then a bad code 0 and a bad 1005.
    SetI(S.CeilConsNumLayers, 3);
    SetI(S.CeilConsLayer, 1010);
    SetF(S.CeilConsRValue, 0);
    SetI(S.CeilConsLayer + 1, 2);
    std::string messages;
    const std::string text = Flat(Convert(&messages));
    EXPECT_NE(text.find("$ CONSTRUCTION commands for ShellWiz component 'Shell 1'"), std::string::npos) << text;
    const std::string ew = Command(text, "\"EWall Cons Layers\" = LAYERS");
    EXPECT_NE(ew.find("( \"Face Brick 4in\", \"EWall R-val Material\", \"Gypsum Board 1/2in\" )"), std::string::npos)
        << ew << "\n" << text;
    EXPECT_NE(text.find("\"EWall R-val Material\" = MATERIAL\r\n   TYPE             = RESISTANCE\r\n"
                        "   RESISTANCE       = 11\r\n"),
              std::string::npos);
    EXPECT_NE(Command(text, "\"EWall Construction\" = CONSTRUCTION").find("ABSORPTANCE      = 0.7"), std::string::npos);
    const std::string roof = Command(text, "\"Roof Cons Layers\" = LAYERS");
    EXPECT_NE(roof.find("\"Plywood 3/4in\", \"Roof Cons Mat 2 (2)\", \"Roof R-val Material\","), std::string::npos)
        << roof;
    EXPECT_NE(roof.find("\"Gypsum Board 1/2in\" )"), std::string::npos) << roof;
    EXPECT_NE(Command(text, "\"AFlr Cons Layers\" = LAYERS").find("( \"Concrete 140lb 8in\", \"AFlr R-val Material\" )"),
              std::string::npos);
    EXPECT_NE(Command(text, "\"IWall Construction\" = CONSTRUCTION").find("U-VALUE          = 0.25"), std::string::npos);
    EXPECT_EQ(text.find("\"GFSHL Construction\""), std::string::npos);
    EXPECT_NE(Command(text, "\"Ceilg Cons Layers\" = LAYERS").find("( \"Gypsum Board 5/8in\" )"), std::string::npos);
    EXPECT_NE(messages.find("Error Loading Construction Layer!  'Ceilg Cons Layers', layer #3, ID 0"), std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("layer #1"), std::string::npos) << "a 1010 layer of resistance 0 is silent";
    // Each library material once, as a MATERIAL taking its entry.
    size_t count = 0;
    for (size_t at = text.find("\"Gypsum Board 1/2in\" = MATERIAL"); at != std::string::npos;
         at = text.find("\"Gypsum Board 1/2in\" = MATERIAL", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

TEST_F(GlassAndConstructions, GlassTypesOfUserValuesCodesAndReports) {
    const auto& S = Wiz().ShellWiz;
    reports_ = btest::SourceDir() + "/bricolar/tests/data/glazing/";
    platform::ScopedFixedTime clock(1798448400);  // 2026-12-28 09:00:00 UTC
    const platform::LocalTime t = platform::LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d-%02d%02d%02d", t.year % 100, t.month, t.day, t.hour, t.minute,
                  t.second);
    // Window glass 1: user values; 2: a report; 3: a report that is missing
    // (glass types are elements 1-3).
    SetI(S.GTCCategory + 1, 99);
    SetF(S.GP_VetraShadingCoef + 1, 0.6f);
    SetF(S.GP_VetraGlassCond + 1, 0.5f);
    SetI(S.GlassTypeCode + 1, 99);
    SetI(S.GTCCategory + 2, 98);
    SetI(S.GlassTypeCode + 2, 98);
    SetT(S.GTC_WindowFile + 2, "double-5217a");
    SetI(S.GTCCategory + 3, 98);
    SetI(S.GlassTypeCode + 3, 98);
    SetT(S.GTC_WindowFile + 3, "no-such-report");
    // A glass door (type 4) with a library code.
    SetI(S.DoorType + 2, 4);
    SetI(S.DGlassTypeCode + 2, 1);
    SetI(S.DGTCCategory + 2, 5);
    SetT(S.DLibGlassTypeCode + 2, "Double Clear 3mm 13mm Air");
    // Skylight glass of user values, named by its text with the shell's affixes.
    SetI(S.GlazingCategory, 99);
    SetT(S.SkyltGlassType, "Sky Glass");
    SetF(S.SGP_VetraShadingCoef, 0.45f);
    std::string messages;
    const std::string text = Convert(&messages);
    EXPECT_NE(text.find("$ GLASS-TYPE commands for ShellWiz component 'Shell 1'"), std::string::npos) << text;
    const std::string user = Command(text, "= GLASS-TYPE\r\n   TYPE             = SHADING-COEF");
    EXPECT_NE(user.find("SHADING-COEF     = 0.6\r\n   GLASS-CONDUCT    = 0.5\r\n"), std::string::npos) << user;
    const std::string window2 = std::string("WG-1-2_") + stamp + ".inc";
    EXPECT_NE(text.find("##include " + window2 + "\r\n\r\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(dir_ + "/" + window2));
    // Entry number 0 + 0 x 7 + 1 + 1 = 2.
    EXPECT_NE(text.find("GLASS-TYPE-CODE  = \"Double Clear Air-2\""), std::string::npos) << text;
    EXPECT_NE(messages.find("Paneview Report file not found (Shell #1, Window glass type #3):"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find(reports_ + "no-such-report.txt"), std::string::npos);
    EXPECT_EQ(text.find("Window 3"), std::string::npos);
    EXPECT_NE(text.find("GLASS-TYPE-CODE  = \"Double Clear 3mm 13mm Air\""), std::string::npos);
    EXPECT_NE(Command(text, "\"Sky Glass\" = GLASS-TYPE").find("SHADING-COEF     = 0.45"), std::string::npos) << text;
    EXPECT_EQ(text.find("C-PRODUCT-TYPE"), std::string::npos) << "no compliance keywords without the flag";
}

// The skylight's report is a symbol of the report folder's files (values
// from 99 in name order, the text its base name), filled by the conversion
// from its report folder: the value of "double-5217a.txt", the first file,
// imports that report.
TEST_F(GlassAndConstructions, TheSkylightReportIsNamedByItsSymbolInTheReportFolder) {
    const auto& S = Wiz().ShellWiz;
    reports_ = btest::SourceDir() + "/bricolar/tests/data/glazing/";
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(reports_))
        if (e.path().extension() == ".txt") files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    ASSERT_EQ(files[0], "double-5217a.txt");
    SetI(S.SkyltOption, 1);
    SetF(S.SkyltCoverage, 5);
    SetI(S.GlazingCategory, 98);
    SetT(S.SkyltGlassType, "");
    SetI(S.GlazingType, 99);
    std::string messages;
    const std::string text = Convert(&messages);
    EXPECT_EQ(messages.find("Paneview Report"), std::string::npos) << messages;
    EXPECT_NE(text.find("\"Skylight GT\" = GLASS-TYPE"), std::string::npos) << messages;
    // A value past the folder's files names no report.
    SetI(S.GlazingType, 99 + static_cast<int>(files.size()));
    Convert(&messages);
    EXPECT_NE(messages.find("Unable to retrieve Paneview Report file name (Shell #1, Skylight glass type)"),
              std::string::npos)
        << messages;
}

TEST_F(GlassAndConstructions, AReportNameOutsideTheFolderIsRefused) {
    const auto& S = Wiz().ShellWiz;
    reports_ = btest::SourceDir() + "/bricolar/tests/data/glazing/";
    SetI(S.GTCCategory + 1, 98);
    SetI(S.GlassTypeCode + 1, 98);
    SetT(S.GTC_WindowFile + 1, "../glazing/double-5217a");
    std::string messages;
    const std::string text = Convert(&messages);
    EXPECT_NE(messages.find("Paneview Report file name is not a plain file name (Shell #1, Window glass type #1)"),
              std::string::npos)
        << messages;
    EXPECT_EQ(text.find("##include"), std::string::npos);
}

}  // namespace
