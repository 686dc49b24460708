// A window program's glazing report, imported as an include file, read by the
// data model as part of a building and written to the standard file: the
// glass record's layered-glass words against the report's own numbers (the
// wing's double argon glazing of examples/wizard/wing-double.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bricolar/bricolar.h"
#include "engine/lds/window_words.h"
#include "standard_support.h"

namespace {

namespace fs = std::filesystem;
namespace gt = engine::glass_type;

// The report's include file written beside the building that includes it.
std::string ImportedInclude(const fs::path& folder, std::string* glassTypeName) {
    const fs::path report = folder / "wing-double.txt";
    fs::copy_file(stdtest::sourceDir() + "/examples/wizard/wing-double.txt", report);
    std::string path = report.string();
    std::vector<std::string> messages;
    const std::string include = (folder / "wing.inc").string();
    const int ok = Dmil_ParseWindowReportFile(nullptr, &path, &messages, 1, 0, glassTypeName, 0, include.c_str());
    std::string all;
    for (const auto& m : messages) all += m + "\n";
    EXPECT_NE(ok, 0) << all;
    return include;
}

TEST(GlazingReportStandardFile, TheGlassRecordHoldsTheReportsNumbers) {
    const fs::path folder = stdtest::freshDir("glazing_report");
    std::string code;
    const std::string include = ImportedInclude(folder, &code);
    ASSERT_FALSE(code.empty());
    std::string text = stdtest::boxText();
    text = stdtest::replaceAll(text, "\"F1\" = FLOOR",
                               "##include " + include + "\n\"Wing\" = GLASS-TYPE TYPE = GLASS-TYPE-CODE GLASS-TYPE-CODE = \"" +
                                   code + "\" ..\n\"F1\" = FLOOR");
    text = stdtest::replaceAll(text, "LOCATION = SPACE-V1 ..",
                               "LOCATION = SPACE-V1 ..\n\"SouthWin\" = WINDOW GLASS-TYPE = \"Wing\" X = 5 Y = 3 HEIGHT = 5 "
                               "WIDTH = 10 ..");
    stdtest::BoxRun run(text);
    ASSERT_EQ(run.readErrors, 0) << run.readMessages;
    ASSERT_EQ(run.writeResult, 0);
    ASSERT_EQ(run.status, 0);
    auto& a = run.rs->aa;
    const std::int64_t g = run.rs->lds.ptrbgn.i(engine::ptrbgn::kIgtb);
    auto R = [&](int w) { return static_cast<double>(a.r(g + w)); };
    EXPECT_EQ(a.i(g + gt::kLayeredFlag), 1);
    // The report: two glazings, SC 0.49, an Argon gap of 12.7 mm (conductivity
    // 0.01630 W/m-K as the gap table gives it), panes 5.70 mm of 175.4 W/m2-K,
    // emissivities 0.84 / 0.84 front and 0.84 / 0.10 back.
    EXPECT_EQ(a.i(g + gt::kLayers), 2);
    EXPECT_NEAR(R(gt::kShadingCoef), 0.49, 1e-6);
    EXPECT_NEAR(R(gt::gapWidthMm(1)), 12.7, 1e-5);
    EXPECT_NEAR(R(gt::conductivityA(1)), 0.0163, 1e-7);
    EXPECT_NEAR(R(gt::layerConductance(1)), 175.4, 1e-3);
    EXPECT_NEAR(R(gt::outsideEmissivity(2)), 0.84, 1e-6);
    EXPECT_NEAR(R(gt::insideEmissivity(2)), 0.10, 1e-6);
    // Solar and visible transmittance at normal incidence and hemispherical,
    // the first pane's absorptance.
    EXPECT_NEAR(R(gt::kNormalTrans), 0.607, 1e-6);
    EXPECT_NEAR(R(gt::kStackDiffuseTrans), 0.521, 1e-6);
    EXPECT_NEAR(R(gt::kVisTrans), 0.786, 1e-6);
    EXPECT_NEAR(R(gt::kStackDiffuseVis), 0.681, 1e-6);
    EXPECT_NEAR(R(gt::normalAbs(1)), 0.094, 1e-6);
    EXPECT_NEAR(R(gt::diffuseAbs(2)), 0.191, 1e-6);
    // The report's centre-of-glass U of 1.592 W/m2-K under its own films
    // (30.84 outside, 8.29 inside): the glass alone conducts
    // 1 / (1 / 1.592 - 1 / 30.84 - 1 / 8.29) = 2.105 W/m2-K.
    EXPECT_NEAR(R(gt::kCenterConductance), 1.0 / (1.0 / 1.592 - 1.0 / 30.84 - 1.0 / 8.29), 1e-3);
}

}  // namespace
