// Corner logos: found by their numbered names, scaled to the number's height
// and placed against the frame and the page origin. The pictures are written
// here by the image files' own JPEG writer.
#include <gtest/gtest.h>

#include "platform/zq_text_file.h"
#include "report_fixtures.h"
#include "reports/logo_image.h"
#include "reports/report.h"
#include "util/image_file.h"
#include "util/ini_settings.h"

using reports::CZq2Report;

namespace {

// Writes a patterned 24-bit JPEG. The ASSERTs leave only this helper, so after a failure the
// calling test still goes on and fails at its own checks.
void WriteJpeg(const std::string& path, int width, int height) {
    util::CImageFile image;
    ASSERT_TRUE(image.Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.SetPixelColor(x, y, 20 * x % 256, 30 * y % 256, 128);
    image.SetType(util::kImageJPEG);
    ASSERT_EQ(image.Write(path), 1) << path;
}

// A frame in twips with y negative downwards; the right and bottom logos are placed against these
// edges.
void SetFrame(CZq2Report& r) {
    r.frameLeft = 100;
    r.frameTop = -50;
    r.frameRight = 11000;
    r.frameBottom = -15000;
}

TEST(Logos, NumberZeroIsFoundAndLoadsNothing) {
    const std::string dir = reports_test::Scratch("logo_zero");
    WriteJpeg(dir + "Logo_TL-0.jpg", 40, 20);
    std::string pattern = dir + "Logo_TL-*.jpg";
    // Starts at -1 so that a found number 0 can be told from nothing found.
    int number = -1;
    ASSERT_TRUE(util::FindNumberedFile(pattern, number));
    EXPECT_EQ(number, 0);
    CZq2Report r(nullptr, 0);
    // The number in the name is the height in twips, so 0 means no logo: the file is found, yet
    // the corner stays empty and the header gets no indent.
    EXPECT_EQ(r.LoadLogos(dir, reports::ImageFileLogoLoader(), 0, 0), 0);
    EXPECT_FALSE(r.logos[reports::kLogoTopLeft].IsLoaded());
    EXPECT_EQ(r.LogoIndent(reports::kLogoTopLeft), 0);
}

TEST(Logos, FourCornersScaledAndPlaced) {
    const std::string dir = reports_test::Scratch("logo_corners");
    WriteJpeg(dir + "Logo_TL-300.jpg", 40, 20);
    WriteJpeg(dir + "Logo_TR-300.jpg", 30, 7);
    WriteJpeg(dir + "Logo_BL-300.jpg", 40, 20);
    WriteJpeg(dir + "Logo_BR-300.jpg", 40, 20);
    CZq2Report r(nullptr, 0);
    SetFrame(r);
    const int x0 = 200, y0 = -30;
    // Returns the number of corners that hold a logo.
    ASSERT_EQ(r.LoadLogos(dir, reports::ImageFileLogoLoader(), x0, y0), 4);
    // 40 x 20 pixels at 300 twips high: scale 15, width 600.
    const auto& tl = r.logos[reports::kLogoTopLeft];
    EXPECT_EQ(tl.height, 300);
    EXPECT_DOUBLE_EQ(tl.scale, 15.0);
    EXPECT_EQ(tl.scaledWidth, 600);
    // 30 x 7 pixels: scale 300 / 7, width 1285.71 rounded to 1286.
    const auto& tr = r.logos[reports::kLogoTopRight];
    EXPECT_DOUBLE_EQ(tr.scale, 300.0 / 7.0);
    EXPECT_EQ(tr.scaledWidth, 1286);
    struct Place {
        int corner, screenX, screenY, printX, printY;
    } places[] = {
        {reports::kLogoTopLeft, 0, 0, 100, -50},
        {reports::kLogoTopRight, 200 + 11000 - 1286, 0, 11000 - 1286, -50},
        {reports::kLogoBottomLeft, 0, -15000 - 30 + 300 + 90, 100, -15000 + 300 + 90},
        {reports::kLogoBottomRight, 200 + 11000 - 600, -15000 - 30 + 300 + 90, 11000 - 600, -15000 + 300 + 90},
    };
    for (const Place& p : places) {
        const auto& logo = r.logos[p.corner];
        EXPECT_EQ(logo.screenX, p.screenX) << p.corner;
        EXPECT_EQ(logo.screenY, p.screenY) << p.corner;
        EXPECT_EQ(logo.printX, p.printX) << p.corner;
        EXPECT_EQ(logo.printY, p.printY) << p.corner;
    }
    // Scaled width plus a gap of 180: 600 + 180 and 1286 + 180.
    EXPECT_EQ(r.LogoIndent(reports::kLogoTopLeft), 780);
    EXPECT_EQ(r.LogoIndent(reports::kLogoTopRight), 1466);
    // Loaded logos stay with the positions of their loading.
    r.frameRight = 5000;
    // The second call still reports 4 corners, but neither the new frame edge nor the new origin
    // moves them.
    EXPECT_EQ(r.LoadLogos(dir, reports::ImageFileLogoLoader(), 0, 0), 4);
    EXPECT_EQ(r.logos[reports::kLogoTopRight].printX, 11000 - 1286);
}

TEST(Logos, DamagedPictureLeavesTheCornerEmpty) {
    const std::string dir = reports_test::Scratch("logo_damaged");
    // Opens with JPEG marker bytes, so only decoding can reject it. The space after \xE0 matters:
    // a hex digit there would become part of the escape.
    reports_test::WriteText(dir + "Logo_BR-300.jpg", std::string("\xFF\xD8\xFF\xE0 not a picture"));
    WriteJpeg(dir + "Logo_BL-200.jpg", 10, 10);
    CZq2Report r(nullptr, 0);
    SetFrame(r);
    // One bad picture does not stop the others: the 10-pixel square at 200 twips loads with a
    // width of 200.
    EXPECT_EQ(r.LoadLogos(dir, reports::ImageFileLogoLoader(), 0, 0), 1);
    EXPECT_FALSE(r.logos[reports::kLogoBottomRight].IsLoaded());
    EXPECT_TRUE(r.logos[reports::kLogoBottomLeft].IsLoaded());
    EXPECT_EQ(r.logos[reports::kLogoBottomLeft].scaledWidth, 200);
}

TEST(Logos, TheReportsFolderOfTheSettings) {
    const std::string dir = reports_test::Scratch("logo_ini");
    util::InitINIFilePaths(dir + "Termova");
    EXPECT_EQ(reports::ReportsFolder(), dir + "Reports/");
    reports_test::WriteText(dir + "Termova.INI", "[paths]\r\nReportPath=Shared\\Reports\r\n");
    // The setting is read without another InitINIFilePaths call. A relative path is taken from the
    // settings' folder, backslashes become slashes and a final slash is added.
    EXPECT_EQ(reports::ReportsFolder(), dir + "Shared/Reports/");
    // Puts the default paths back, since they are shared by the whole program. The checks above
    // are EXPECTs, so a failure among them does not skip this line.
    util::InitINIFilePaths();
}

}  // namespace
