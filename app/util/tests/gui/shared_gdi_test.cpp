/*
 * Checks that screen sizes, shared drawing objects, status texts and status colours come out right
 * for a given font, screen, settings file and text table. ComputeLayoutMetrics takes its inputs as
 * arguments, while the rest works on state that outlives a test: the measured font, the screen
 * override, the loaded texts and the colours. The order is therefore fixed: point the settings at
 * a temporary folder, write the file, call the loader or InitSharedGDIObjects, then read the
 * results back. Tests that install overrides, hooks or a damaged text table put usual values back
 * before they end.
 */
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include "testsupport/temp_dir.h"

#include "platform/msgbox.h"
#include "pondwick/pondwick.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace util;
using testsupport::TempDir;
using testsupport::writeRaw;

namespace {

// Builds the path of a file the program ships with, such as its text tables. Without
// TERMOVA_BIN_DIR the path starts at the current folder, so the tests that use it then depend on
// where they are started.
std::string binFile(const std::string& name) {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return std::string(bin ? bin : ".") + "/" + name;
}

}  // namespace

// Sizes are n x height / 16, cut down and not rounded: 20 x 30 / 16 = 37.5 gives 37. The 4 of
// ScaledHeight19Plus4 is added after scaling: for height 20, 23 + 4 = 27, whereas scaling 23
// directly would give 28.
TEST(LayoutMetrics, ScaledSizesOfAMeasuredFont) {
    struct Case {
        int h, w;
        int s30, s7, s19, s19p4, f13, f16, f10;
    } cases[] = {
        {20, 8, 37, 8, 23, 27, 16, 20, 12},  // 600/16 = 37.5, 380/16 = 23.75, 260/16 = 16.25, 200/16 = 12.5
        {16, 7, 30, 7, 19, 23, 13, 16, 10},  // the reference font itself
        {13, 6, 24, 5, 15, 19, 10, 13, 8},   // 390/16 = 24.4, 91/16 = 5.7, 247/16 = 15.4, 169/16 = 10.6
    };
    // The streamed font height names the failing row, since the loop goes on after a failed
    // EXPECT.
    for (const Case& c : cases) {
        const LayoutMetrics m = ComputeLayoutMetrics(c.h, c.w, false, QSize(1920, 1080));
        EXPECT_EQ(m.ScaledHeight30, c.s30) << c.h;
        EXPECT_EQ(m.ScaledHeight7, c.s7) << c.h;
        EXPECT_EQ(m.ScaledHeight19, c.s19) << c.h;
        EXPECT_EQ(m.ScaledHeight19Plus4, c.s19p4) << c.h;
        EXPECT_EQ(m.FontHeight13, c.f13) << c.h;
        EXPECT_EQ(m.FontHeight16, c.f16) << c.h;
        EXPECT_EQ(m.FontHeight10, c.f10) << c.h;
    }
}

// The layout needs both the request and a screen that holds the design area of 732 x 541, which is
// meant for a 7 x 16 font and grows with the font. Both limits are inclusive, so rows come in
// pairs, one pixel apart at the edge: width 836 passes for the 8 x 20 font and 835 does not.
TEST(LayoutMetrics, LargeScreenIsOnlyKept) {
    struct Case {
        int h, w;
        bool requested;
        QSize screen;
        bool want;
    } cases[] = {
        {16, 7, true, {1000, 700}, true},
        {16, 7, true, {1000, 520}, false},  // below 541
        {16, 7, true, {732, 541}, true},    // exactly the design area
        {16, 7, true, {731, 700}, false},
        {20, 8, true, {836, 676}, true},    // 8 x 732 / 7 = 836.57 -> 836; 20 x 541 / 16 = 676.25 -> 676
        {20, 8, true, {835, 676}, false},
        {16, 7, false, {1920, 1080}, false},  // never switched on here
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeLayoutMetrics(c.h, c.w, c.requested, c.screen).LargeScreenLayout, c.want)
            << c.screen.width() << "x" << c.screen.height();
}

// The property dialogs go with the edition's request on every screen; the
// large-screen layout needs the screen too.
TEST(LayoutMetrics, PropertyDialogsOnEveryScreen) {
    // The second screen is smaller than 732 x 541, so a size check creeping into PropertyDialogs
    // would show up here.
    for (QSize screen : {QSize(1920, 1080), QSize(640, 480)}) {
        EXPECT_TRUE(ComputeLayoutMetrics(16, 7, true, screen).PropertyDialogs) << screen.width();
        EXPECT_FALSE(ComputeLayoutMetrics(16, 7, false, screen).PropertyDialogs) << screen.width();
    }
    // No InitSharedGDIObjects call stands between the setter and the getter: a changed request has
    // to show in the metrics at once.
    SetLargeScreenLayout(false);
    EXPECT_FALSE(GetLayoutMetrics().PropertyDialogs);
    SetLargeScreenLayout(true);
    EXPECT_TRUE(GetLayoutMetrics().PropertyDialogs);
    EXPECT_TRUE(GetLayoutMetrics().LargeScreenLayout);
    // The request outlives the test, so it is switched off again.
    SetLargeScreenLayout(false);
}

// The layout's character width: the letters' advances added one by one,
// their mean rounded to whole pixels, for fonts of several sizes.
TEST(LayoutMetrics, CharacterWidthIsTheLettersMean) {
    for (int pixels : {11, 13, 16, 21, 27}) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        const QFontMetrics fm(font);
        int sum = 0;
        for (char c = 'A'; c <= 'Z'; ++c) sum += fm.horizontalAdvance(QChar(c));
        for (char c = 'a'; c <= 'z'; ++c) sum += fm.horizontalAdvance(QChar(c));
        // There are 52 letters in the two loops. Adding 0.5 before the cast rounds to the nearest
        // pixel: a sum of 390 is a mean of 7.5 and gives 8, where the bare cast would give 7.
        const int rounded = static_cast<int>(sum / 52.0 + 0.5);
        // Kerning may move the whole string by a pixel or so.
        EXPECT_NEAR(DialogBaseWidth(fm), rounded, 1) << pixels;
        // Guards the lower side: a base width under the font's own average would make dialogs too
        // narrow for their texts.
        EXPECT_GE(DialogBaseWidth(fm), fm.averageCharWidth()) << pixels;
    }
}

// Runs the whole start-up path with a fixed font and screen, so that the expected numbers do not
// depend on the machine. The settings file must be written before InitSharedGDIObjects, which
// takes pen colours and line widths from it. The same frame is then initialised again to check the
// hook and the real font measurement.
TEST(SharedGDI, InitialisationWithInjectedFontAndScreen) {
    TempDir d;
    InitINIFilePaths(d.file("Termova"));
    SetCurrentINIIndex(0);
    writeRaw(d.file("Termova.INI"), "[preferences]\r\nWizBackgroundZoneColorR=356\r\nReportFooterLineThickness=5\r\n");

    SetMeasuredFont(20, 8);
    // Wide enough for the 8 x 20 font (836 needed) but too low (676 needed), so the height alone
    // turns the large layout down although it is requested next.
    SetScreenClientSizeOverride(QSize(1000, 520));
    SetLargeScreenLayout(true);
    QWidget frame;
    InitSharedGDIObjects(&frame);
    const LayoutMetrics& m = GetLayoutMetrics();
    EXPECT_EQ(m.BaseFontHeight, 20);
    EXPECT_EQ(m.BaseFontWidth, 8);
    EXPECT_EQ(m.ScaledHeight30, 37);
    EXPECT_FALSE(m.LargeScreenLayout);  // 520 < 676
    // Integer division, truncating.
    EXPECT_EQ(X(7), 8);
    EXPECT_EQ(X(10), 11);  // 80 / 7 = 11.4
    // X scales by 8 / 7 and Y by 20 / 16, multiplying first: 450 x 8 = 3600, and 3600 / 7 = 514.3
    // gives 514. Dividing first would lose the fraction early and return 450.
    EXPECT_EQ(X(450), 514);
    EXPECT_EQ(Y(16), 20);
    EXPECT_EQ(Y(10), 12);  // 200 / 16 = 12.5
    EXPECT_EQ(Y(300), 375);

    // The font heights are those of the metrics for height 20: 260 / 16 gives 16, the full height
    // is 20, and 200 / 16 gives 12.
    EXPECT_EQ(GetSharedFontHeight(1), 16);
    EXPECT_EQ(GetSharedFontHeight(2), 16);
    EXPECT_EQ(GetSharedFontHeight(2048), 16);
    EXPECT_EQ(GetSharedFontHeight(8), 20);
    EXPECT_EQ(GetSharedFontHeight(4), 12);
    // 3 is 1 and 2 together, yet no font answers to it: the number must match one font exactly.
    // Callers get height 0 and a null pointer, and so have to check before use.
    EXPECT_EQ(GetSharedFontHeight(3), 0);
    EXPECT_EQ(GetSharedFont(3), nullptr);
    EXPECT_EQ(GetSharedFont(0), nullptr);
    // An ASSERT, because the next lines go through the pointer and would crash on null.
    ASSERT_NE(GetSharedFont(1), nullptr);
    EXPECT_EQ(GetSharedFont(1)->family(), "Verdana");
    EXPECT_EQ(GetSharedFont(1)->pixelSize(), 16);
    EXPECT_FALSE(GetSharedFont(1)->bold());
    EXPECT_TRUE(GetSharedFont(2)->bold());
    EXPECT_EQ(GetSharedFont(8)->pixelSize(), 20);
    EXPECT_TRUE(GetSharedFont(8)->bold());
    EXPECT_TRUE(GetSharedFont(2048)->italic());
    EXPECT_NE(GetSharedFont(4), nullptr);

    const SharedGDIObjects& o = GetSharedGDIObjects();
    EXPECT_EQ(o.LightBlueBrush.color(), QColor(153, 204, 255));
    EXPECT_EQ(o.PaleYellowBrush.color(), QColor(255, 255, 204));
    EXPECT_EQ(o.ButtonFaceBrush.color(), GetSystemColor(SystemColor::ButtonFace));
    EXPECT_EQ(o.LavenderPen.color(), QColor(204, 204, 255));
    EXPECT_EQ(o.WizardFootprintPen.color(), QColor(100, 160, 220));  // defaults
    // The file sets just the red part. Green 180 and blue 240 are the defaults, so each part falls
    // back by itself.
    EXPECT_EQ(o.WizardZonePen.color(), QColor(100, 180, 240));        // 356 & 0xFF = 100
    // The header thickness is not in the file and keeps its default of 12, while the footer takes
    // 5 from it.
    EXPECT_EQ(o.ReportHeaderPen.width(), 12);
    EXPECT_EQ(o.ReportFooterPen.width(), 5);
    EXPECT_EQ(o.ShadowPen.color(), GetSystemColor(SystemColor::ButtonShadow));

    // The 3-D view defaults are read through the hook when one is installed.
    int hookCalls = 0;
    // The hook holds a reference to the local hookCalls, so it has to be removed before this test
    // returns.
    SetDefault3DViewSettingsReader([&] { ++hookCalls; });
    InitSharedGDIObjects(&frame);
    EXPECT_EQ(hookCalls, 1);
    SetDefault3DViewSettingsReader(nullptr);
    // The count stays at 1, which shows that a null hook is skipped and the old one is gone.
    InitSharedGDIObjects(&frame);
    EXPECT_EQ(hookCalls, 1);

    // Measuring the frame's font when none is given.
    SetMeasuredFont(0, 0);
    InitSharedGDIObjects(&frame);
    // The real size depends on the fonts installed, so the test asks for no more than a positive
    // one. A zero here would collapse each size scaled from it.
    EXPECT_GT(GetLayoutMetrics().BaseFontHeight, 0);
    EXPECT_GT(GetLayoutMetrics().BaseFontWidth, 0);
    // The override outlives the test. Left in place, the 1000 x 520 screen would decide the layout
    // for whatever runs next.
    SetScreenClientSizeOverride(QSize());
}

// An etched line is two lines: the shadow at the given coordinates and the highlight one pixel
// beside it. Pixels are read back from an image, with pen colours that differ from each other and
// from the background.
TEST(SharedGDI, EtchedLineShadowThenHighlight) {
    QWidget frame;
    InitSharedGDIObjects(&frame);
    // The pens are changed after InitSharedGDIObjects, because that call sets the shadow pen to
    // the system colour.
    SharedGDIObjects& o = GetSharedGDIObjectsForUpdate();
    o.ShadowPen.setColor(QColor(10, 20, 30));
    o.HighlightPen.setColor(QColor(200, 210, 220));
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        const QPen mine(QColor(1, 2, 3));
        p.setPen(mine);
        DrawEtchedLine(p, 1, 2, 8, 2);  // horizontal: highlight one down
        DrawEtchedLine(p, 5, 5, 5, 10);  // vertical: highlight one right
        // DrawEtchedLine uses two pens of its own and must hand the painter back with the caller's
        // pen.
        EXPECT_EQ(p.pen().color(), QColor(1, 2, 3));
    }
    // x = 4 lies on the horizontal line but left of the vertical pair at 5 and 6, and y = 7 lies
    // below the horizontal pair, so no sample mixes the two lines. The white pixel above shows
    // that the highlight goes down and not up.
    EXPECT_EQ(QColor(image.pixel(4, 2)), QColor(10, 20, 30));
    EXPECT_EQ(QColor(image.pixel(4, 3)), QColor(200, 210, 220));
    EXPECT_EQ(QColor(image.pixel(5, 7)), QColor(10, 20, 30));
    EXPECT_EQ(QColor(image.pixel(6, 7)), QColor(200, 210, 220));
    EXPECT_EQ(QColor(image.pixel(4, 1)), QColor(Qt::white));
}

// The status number selects a group and an index, and the flag selects the label or the tip.
// Statuses up to 15 use groups 5 and 6 with the status as index. From 20 to 28 groups 7 and 8 are
// used with the status less 20, so 28 is text 8 of group 7. Status 16 has no text at all, and the
// other numbers tried come back as a marker such as " (29?)".
TEST(DataStatus, TextsFromTheProgramsTable) {
    // Both editions' copies exist and hold the 50 texts.
    for (const char* folder : {"Screens/UIStrings.txt", "ScreensR/UIStrings.txt"}) {
        // LoadDataStatusStrings takes its texts from the table loaded here, so the order matters
        // and a failed load ends the test. After the loop the second folder's table stays loaded
        // and is the one compared below.
        ASSERT_EQ(LoadUIStrings(binFile(folder)), 1) << folder;
        EXPECT_EQ(LoadDataStatusStrings(), 1) << folder;
    }
    EXPECT_EQ(GetDataStatusString(16, false), std::nullopt);
    EXPECT_EQ(GetDataStatusString(16, true), std::nullopt);
    EXPECT_EQ(GetDataStatusString(29, false), std::optional<std::string>(" (29?)"));
    EXPECT_EQ(GetDataStatusString(-1, true), std::optional<std::string>(" (-1?)"));
    EXPECT_EQ(GetDataStatusString(17, false), std::optional<std::string>(" (17?)"));
    EXPECT_EQ(GetDataStatusString(20, true), std::optional<std::string>(GetUIString(8, 0)));
    EXPECT_EQ(GetDataStatusString(1, false), std::optional<std::string>("Default"));
    EXPECT_EQ(GetDataStatusString(3, false), std::optional<std::string>("Library"));
    EXPECT_EQ(GetDataStatusString(5, false), std::optional<std::string>("User"));
    EXPECT_EQ(GetDataStatusString(6, false), std::optional<std::string>("User expression"));
    EXPECT_EQ(GetDataStatusString(15, true), std::optional<std::string>(GetUIString(6, 15)));
    EXPECT_EQ(GetDataStatusString(28, false), std::optional<std::string>(GetUIString(7, 8)));
    // Texts are values: a later call does not change an earlier answer.
    const auto first = GetDataStatusString(30, false);
    const auto second = GetDataStatusString(31, false);
    // Both answers are read after the second call, so a text buffer shared between calls would
    // fail here.
    EXPECT_EQ(*first, " (30?)");
    EXPECT_EQ(*second, " (31?)");
    // Labels within a group are distinct.
    for (int g : {5, 6, 7, 8}) {
        std::set<std::string> seen;
        // The group sizes add up to the 50 texts: 16 + 16 + 9 + 9.
        const int n = g <= 6 ? 16 : 9;
        // insert reports false for a text already seen, which catches a copied row. The set is new
        // for each group, so a label and a tip may be equal.
        for (int i = 0; i < n; ++i) EXPECT_TRUE(seen.insert(GetUIString(g, i)).second) << g << "," << i;
    }
}

// A gap in the texts makes the load return 0 with one message that names the first missing text,
// searched by group and then by index. The capture takes the message box, so the test can read its
// text.
TEST(DataStatus, LoadStopsAtTheFirstMissingText) {
    TempDir d;
    std::string text;
    for (int i = 0; i < 16; ++i) text += "5," + std::to_string(i) + ",\"label\",\n";
    for (int i = 0; i < 16; ++i)
        if (i != 3) text += "6," + std::to_string(i) + ",\"tip\",\n";
    text += "6,5,\"\",\n";  // an empty text counts as missing too, but 3 comes first
    text += "-1\n";
    writeRaw(d.file("UIStrings.txt"), text);
    ASSERT_EQ(LoadUIStrings(d.file("UIStrings.txt")), 1);
    platform::ScopedMessageBoxCapture capture;
    EXPECT_EQ(LoadDataStatusStrings(), 0);
    // Groups 7 and 8 are absent from this table too, so a load that went on after the first gap
    // would raise more than one message.
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "Error retrieving UI string:  group=6, string=3");

    // Groups 7 and 8 missing entirely.
    text.clear();
    for (int g : {5, 6})
        for (int i = 0; i < 16; ++i) text += std::to_string(g) + "," + std::to_string(i) + ",\"x\",\n";
    // Text 0 of group 7 is present, so the search passes it and reports string 1.
    text += "7,0,\"only one\",\n-1\n";
    writeRaw(d.file("UIStrings.txt"), text);
    ASSERT_EQ(LoadUIStrings(d.file("UIStrings.txt")), 1);
    // The capture still holds the first message and would make the count 2.
    capture.clear();
    EXPECT_EQ(LoadDataStatusStrings(), 0);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "Error retrieving UI string:  group=7, string=1");
    // Puts the program's own texts back, since the table and the status texts outlive this test.
    LoadUIStrings(binFile("Screens/UIStrings.txt"));
    LoadDataStatusStrings();
}

// Statuses map to named colour entries whose parts are read from the settings one by one. A part
// that is absent keeps its default, and a value above 255 keeps its low byte. The entry's index
// differs from the status: status 5 uses entry 7 and status 28 uses entry 26.
TEST(DataStatus, TextColoursFromTheSettings) {
    TempDir d;
    InitINIFilePaths(d.file("Termova"));
    SetCurrentINIIndex(0);
    writeRaw(d.file("Termova.INI"),
             "[TextColors]\r\nVetraUserDataG=300\r\nOrbSimResultR=1\r\nOrbSimResultG=2\r\nOrbSimResultB=3\r\n"
             "DefaultB=7\r\n");
    ReadTextColors();
    EXPECT_EQ(GetDataStatusTextColor(false, 5), MakeCOLORREF(255, 44, 0));  // 300 & 0xFF = 44
    EXPECT_EQ(GetGValue(GetDataStatusTextColor(false, 5)), 44);
    EXPECT_EQ(GetDataStatusTextColor(false, 28), MakeCOLORREF(1, 2, 3));
    // Status 17 has no text and takes the Default entry, as 16 does. The file gives only its blue
    // part, hence 0, 0, 7.
    EXPECT_EQ(GetDataStatusTextColor(false, 17), MakeCOLORREF(0, 0, 7));   // Default
    EXPECT_EQ(GetDataStatusTextColor(false, 16), MakeCOLORREF(0, 0, 7));
    // With the flag set, status 5 loses its own colour and takes the grey of the Unused entry.
    EXPECT_EQ(GetDataStatusTextColor(true, 5), MakeCOLORREF(128, 128, 128));  // Unused
    EXPECT_EQ(GetDataStatusTextColor(false, 0), MakeCOLORREF(128, 128, 128));
    EXPECT_EQ(GetDataStatusTextColor(false, 6), MakeCOLORREF(255, 0, 255));
    EXPECT_EQ(GetDataStatusTextColor(false, 23), MakeCOLORREF(0, 0, 128));
    // Red sits in the low byte, then green, then blue: 255 + 256 x 44 = 11519. QColor packs its
    // parts the other way round, so values must go through ToQColor and FromQColor.
    EXPECT_EQ(MakeCOLORREF(255, 44, 0), 255u + 256u * 44u);
    EXPECT_EQ(ToQColor(MakeCOLORREF(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(FromQColor(QColor(9, 8, 7)), 9u + 256u * 8u + 65536u * 7u);

    SetWizardTextColors();
    // Comes after ReadTextColors, so the wizard has to show the file's colours, for example 1, 2,
    // 3 for status 28.
    for (int s = 20; s <= 28; ++s) EXPECT_EQ(BDWX_GetTextColor(s), GetDataStatusTextColor(false, s)) << s;

    // The key names follow the table's order.
    EXPECT_STREQ(TextColorKeyName(0), "Unused");
    EXPECT_STREQ(TextColorKeyName(1), "Default");
    EXPECT_STREQ(TextColorKeyName(7), "VetraUserData");
    EXPECT_STREQ(TextColorKeyName(26), "OrbSimResult");
    // One past the last entry gives null, so a caller can detect the end.
    EXPECT_EQ(TextColorKeyName(27), nullptr);

    // Reading an empty file must bring the defaults back: the green 44 from the first read may not
    // survive.
    writeRaw(d.file("Termova.INI"), "");
    ReadTextColors();
    for (int i = 0; i < kTextColorCount; ++i) EXPECT_NE(TextColorKeyName(i), nullptr);
    EXPECT_EQ(GetDataStatusTextColor(false, 5), MakeCOLORREF(255, 0, 0));
}
