// The paper table, the choice of a paper code for a page size, and the
// descriptions of the common dialogs' error codes.
#include "platform/common_dialog.h"
#include "platform/msgbox.h"
#include "platform/paper.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace platform;

TEST(Paper, TableHoldsTheThirtyEightCodesInOrder) {
    const int order[] = {1,  5,  9,  24, 25, 26, 2,  3,  4,  6,  7,  8,  11, 12, 13, 14, 15, 16, 19,
                         20, 21, 22, 23, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};
    const auto& table = PaperSizeTable();
    ASSERT_EQ(table.size(), 38u);
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].code, order[i]) << i;
    // The five sizes worked out from the papers' inches and millimetres.
    const PaperSize given[] = {{1, 12240, 15840}, {5, 12240, 20160}, {9, 11906, 16837}, {4, 24480, 15840}, {39, 21420, 15840}};
    for (const PaperSize& size : given) {
        PaperSize found;
        ASSERT_TRUE(FindPaperSize(size.code, found));
        EXPECT_EQ(found.widthTwips, size.widthTwips) << size.code;
        EXPECT_EQ(found.heightTwips, size.heightTwips) << size.code;
    }
    PaperSize none;
    EXPECT_FALSE(FindPaperSize(10, none));
    EXPECT_FALSE(FindPaperSize(256, none));
}

TEST(Paper, PageSizesChooseCodeAndOrientation) {
    const struct {
        int width, height;
        int code, orientation, length, paperWidth;
    } cases[] = {
        // The viewer's page: letter turned. 12240 twips = 8.5 in = 215.9 mm.
        {15840, 12240, 1, DMORIENT_LANDSCAPE, 2159, 2794},
        {12240, 15840, 1, DMORIENT_PORTRAIT, 2794, 2159},
        {11906, 16837, 9, DMORIENT_PORTRAIT, 2970, 2100},
        {16837, 11906, 9, DMORIENT_LANDSCAPE, 2100, 2970},
        {12240, 20160, 5, DMORIENT_PORTRAIT, 3556, 2159},
        // Within 29 twips of letter turned matches; 30 does not (and no other code is near).
        {15840 + 29, 12240 - 29, 1, DMORIENT_LANDSCAPE, 2154, 2799},
        {15840 + 30, 12240, 256, DMORIENT_LANDSCAPE, 2159, 2799},
        {12240, 15840 - 30, 256, DMORIENT_LANDSCAPE, 2789, 2159},
        // No paper near: the user size in landscape, 1000 twips = 17.64 mm.
        {1000, 2000, 256, DMORIENT_LANDSCAPE, 353, 176},
    };
    for (const auto& c : cases) {
        const PaperChoice choice = SetPaperForPageSize(c.width, c.height);
        EXPECT_EQ(choice.paperCode, c.code) << c.width << " x " << c.height;
        EXPECT_EQ(choice.orientation, c.orientation) << c.width << " x " << c.height;
        EXPECT_EQ(choice.paperLengthTenthsMm, c.length) << c.width << " x " << c.height;
        EXPECT_EQ(choice.paperWidthTenthsMm, c.paperWidth) << c.width << " x " << c.height;
    }
}

TEST(CommonDialog, ErrorTextsAndWhatShows) {
    const struct {
        unsigned long code;
        const char* text;  // nullptr: nothing shows
    } cases[] = {
        {4103, "No printer drivers were found. "},
        {4104, "A default printer does not exist. "},
        {8193, "No fonts exist. "},
        {12290, "A file name is invalid. "},
        {65535, "The dialog box could not be created. "},
        {0, nullptr},
        {13, nullptr},
        {4096, nullptr},
        {4109, nullptr},
        {12292, nullptr},
    };
    for (const auto& c : cases) {
        ScopedMessageBoxCapture capture(IDOK);
        const bool shown = ShowCommonDialogError(c.code, "Tabulo");
        EXPECT_EQ(shown, c.text != nullptr) << c.code;
        if (c.text) {
            ASSERT_EQ(capture.requests().size(), 1u);
            EXPECT_EQ(capture.requests()[0].text, c.text);
            EXPECT_EQ(capture.requests()[0].caption, "Tabulo");
        } else {
            EXPECT_TRUE(capture.requests().empty()) << c.code;
        }
    }
    // Every listed code of the five groups has a text that ends with its blank.
    std::set<unsigned long> codes;
    for (unsigned long c = 1; c <= 12; ++c) codes.insert(c);
    for (unsigned long c = 4097; c <= 4108; ++c) codes.insert(c);
    for (unsigned long c : {8193ul, 8194ul, 12289ul, 12290ul, 12291ul, 16385ul, 65535ul}) codes.insert(c);
    for (unsigned long c : codes) {
        const char* text = CommonDialogErrorText(c);
        ASSERT_NE(text, nullptr) << c;
        EXPECT_EQ(std::string(text).back(), ' ') << c;
    }
}

}  // namespace
