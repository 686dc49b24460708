// The tag, name and item rules, case by case.
#include <gtest/gtest.h>

#include "rates/rate_tags.h"

namespace {

// Checks the text rules that the rate update rests on, mostly by tables: the tags at the head of a
// rate file, the comparison of versions, the local file name taken from an address, and the text
// and check mark of a list item. A table test sends its rows through one loop and prints the row's
// own text on failure, so a new case needs only a new row. The tests call plain functions on
// strings, with no files, servers or model to set up.
struct TagCase {
    const char* text;
    const char* description;
    const char* version;
};

TEST(RateTags, FirstTwoLinesGiveDescriptionAndVersion) {
    // Both tags are nine characters long, but they count differently. "$RateID: " includes its
    // space, so the description starts at offset 9. "$RateVer:" does not, and the character after
    // it is dropped whatever it is, so the version starts at offset 10: "$RateVer: 2.0" gives
    // "2.0" and "$RateVer:x" gives nothing.
    const TagCase cases[] = {
        {"$RateID: Flat electric\n$RateVer: 2.0\n", "Flat electric", "2.0"},
        {"$rateid: lower case\n", "lower case", ""},                 // any case
        {"$RateID:NoSpace\n$RateVer: 1\n", "", "1"},                 // the space belongs to the tag
        {"$RateVer:\n", "", ""},                                     // 9 characters: no version
        {"$RateVer:x\n", "", ""},                                    // the 10th character is skipped
        {"$RateVer: 2.10\r\n$RateID: CRLF\r\n", "CRLF", "2.10"},     // either order, CR not kept
        {"$RateID: first\n\"A\" = UTILITY-RATE ..\n$RateVer: 9\n", "first", ""},  // only lines 1-2
        {"$RateID: ", "", ""},                                       // exactly 9: nothing
        {"", "", ""},
        {"$RATEVER: 3", "", "3"},
    };
    for (const TagCase& c : cases) {
        const rates::RateFileTags t = rates::ReadRateTags(c.text);
        EXPECT_EQ(t.description, c.description) << c.text;
        EXPECT_EQ(t.version, c.version) << c.text;
    }
}

TEST(RateTags, VersionsCompareExactly) {
    // Versions are texts, not numbers: 2.10 and 2.1 would be equal as numbers but count as a
    // change here.
    EXPECT_TRUE(rates::RateVersionsDiffer("2.10", "2.1"));
    EXPECT_TRUE(rates::RateVersionsDiffer("2.1", ""));
    EXPECT_FALSE(rates::RateVersionsDiffer("2.1", "2.1"));
}

struct NameCase {
    const char* address;
    bool downloadable;  // a '/' and a non-empty last part
    bool ok;
    const char* name;
};

TEST(RateTags, LocalNameStaysInTheUpdateFolder) {
    // Query and fragment go before the last slash is looked for, so "elec.inp?v=2/3#top" gives
    // elec.inp and not 3. Escapes count as what they stand for: "%20" becomes a space, and
    // "..%2F.." is refused as "../..". In "/rates/?x=1" something follows the slash, but no name
    // is left without the query.
    const NameCase cases[] = {
        {"http://127.0.0.1:8000/rates/elec.inp", true, true, "elec.inp"},
        {"http://h/rates/elec.inp?v=2/3#top", true, true, "elec.inp"},
        {"http://h/rates/my%20rate.inp", true, true, "my rate.inp"},
        {"/pub/rates/gas.inp", true, true, "gas.inp"},
        {"elec.inp", false, false, ""},
        {"http://h/rates/", false, false, ""},
        {"http://h/rates/..", true, false, ""},
        {"http://h/rates/.", true, false, ""},
        {"http://h/rates/..%2F..", true, false, ""},
        {"http://h/rates/..%2f..%2fetc", true, false, ""},
        {"http://h/rates/a\\b.inp", true, false, ""},
        {"http://h/rates/a%5Cb.inp", true, false, ""},
        {"http://h/rates/a%0Ab.inp", true, false, ""},
        {"http://h/rates/?x=1", true, false, ""},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(rates::HasRateFileName(c.address), c.downloadable) << c.address;
        std::string name, reason;
        EXPECT_EQ(rates::RateUpdateFileName(c.address, name, &reason), c.ok) << c.address;
        EXPECT_EQ(name, c.name) << c.address;
        // A reason is given exactly when the name is refused, so a caller always has something to
        // show.
        EXPECT_EQ(reason.empty(), c.ok) << c.address;
    }
    std::string name;
    // 255 characters is the usual limit for one file name. The reason argument is left out here,
    // so it is optional.
    EXPECT_TRUE(rates::RateUpdateFileName("http://h/" + std::string(255, 'a'), name));
    EXPECT_FALSE(rates::RateUpdateFileName("http://h/" + std::string(256, 'a'), name));
}

TEST(RateTags, ItemTextsAndCheckMarks) {
    struct ItemCase {
        const char* current;
        const char* update;
        const char* text;
        bool checked;
    };
    // An empty version drops out of the text along with its label. A row is checked only if the
    // update has a version and it differs: 1.0 against nothing stays unchecked, nothing against
    // 2.0 is checked.
    const ItemCase cases[] = {
        {"1.0", "2.0", " Elec Rate (current: 1.0  update: 2.0)", true},
        {"2.0", "2.0", " Elec Rate (current: 2.0  update: 2.0)", false},
        {"2.1", "2.10", " Elec Rate (current: 2.1  update: 2.10)", true},
        {"1.0", "", " Elec Rate (current: 1.0)", false},
        {"", "2.0", " Elec Rate (update: 2.0)", true},
        {"", "", " Elec Rate", false},
    };
    for (const ItemCase& c : cases) {
        EXPECT_EQ(rates::RateItemText("Elec Rate", c.current, c.update), c.text);
        EXPECT_EQ(rates::RateItemChecked(c.current, c.update), c.checked) << c.text;
    }
}

}  // namespace
