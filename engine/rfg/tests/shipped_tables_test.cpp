// The refrigerant tables shipped in data/refrigerants against published
// saturation values (normal boiling point, 32 F and 104 F), read through the
// engine's property functions after the table set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/services.h"
#include "test_util.h"

namespace engine {
namespace {

namespace rr = rfgwords::refrigerant;

using Component = std::map<std::string, std::vector<float>>;

// The REFRIGERANT components of a Vetra text: name -> keyword -> values.
// Enough of the language for this file: "$" comments, quoted names,
// KEYWORD = ( v, v, ... ) lists, ".." ending a component.
std::map<std::string, Component> readRefrigerants(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::string text, line;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a CRLF line still ends in a carriage return here;
        // left in place, it would hide a blank line's emptiness from nothing but stay in the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto dollar = line.find('$');
        if (dollar != std::string::npos) line.resize(dollar);
        // The newline keeps the last token of one line apart from the first of the next.
        text += line + "\n";
    }
    // With the punctuation blanked, KEYWORD = ( 1, 2 ) splits on white space into KEYWORD, 1 and
    // 2. A quoted name must therefore hold no blanks, or it would split too.
    for (char& c : text)
        if (c == '(' || c == ')' || c == ',' || c == '=') c = ' ';
    std::istringstream ts(text);
    std::vector<std::string> tok;
    for (std::string t; ts >> t;) tok.push_back(t);
    std::map<std::string, Component> out;
    for (std::size_t i = 0; i + 1 < tok.size(); ++i) {
        if (tok[i + 1] != "REFRIGERANT" || tok[i].front() != '"') continue;
        // Drops the two quotes: "R-22" with its quotes is six characters, so four are kept from
        // index 1.
        const std::string name = tok[i].substr(1, tok[i].size() - 2);
        Component c;
        std::string kw;
        // Starts past the name and REFRIGERANT and stops on "..", which the outer loop's increment
        // then steps over.
        for (i += 2; i < tok.size() && tok[i] != ".."; ++i) {
            char* end = nullptr;
            const float v = std::strtof(tok[i].c_str(), &end);
            // A token is a value only if strtof consumes it whole; otherwise it becomes the
            // keyword that the following values are appended to.
            if (end && *end == '\0' && end != tok[i].c_str()) c[kw].push_back(v);
            else kw = tok[i];
        }
        out[name] = c;
    }
    return out;
}

// In the order of the table's rows: row j is read from entry j - 1, so reordering these would load
// values into the wrong rows.
const char* const kRowKeywords[] = {"TEMPERATURES",    "PRESSURES",      "LIQUID-DENSITY", "VAPOR-VOLUME",
                                    "LIQUID-ENTHALPY", "VAPOR-ENTHALPY", "LIQUID-CP",      "VAPOR-CP"};

struct Published {
    const char* name;
    float boilsAt;         // F at 14.696 psia
    float p32, hfg32, rho32;  // psia, Btu/lb, lb/ft3 at 32 F (rho 0: not checked)
    float p104;            // psia at 104 F
};

const Published kPublished[] = {
    {"R-134a", -14.9f, 42.47f, 85.4f, 80.8f, 147.4f},
    {"R-22", -41.5f, 72.17f, 88.3f, 0.0f, 222.4f},
    {"R-717", -28.0f, 62.28f, 542.6f, 39.9f, 225.5f},
};

TEST(ShippedTables, AgreeWithPublishedSaturationValues) {
    const auto comps = readRefrigerants(RFG_REFRIGERANTS_INP);
    ASSERT_EQ(comps.size(), 3u);
    test::RunFixture fx(20000);
    RunState& rs = fx.rs;
    INITIALSIM(rs);
    GETAA(rs, 10000);
    std::map<std::string, std::int32_t> at;
    // Records start at word 1001 and lie 600 words apart; last = 0 marks that none is linked yet.
    std::int32_t r = 1001, last = 0;
    for (const auto& [name, c] : comps) {
        rs.aa.setTxt(r + rr::kName, rr::kNameWords, name);
        // Every point starts as not given, so whatever the file's 40 values per row do not
        // overwrite stays marked that way.
        for (int j = 1; j <= rr::kRows; ++j)
            for (int k = 1; k <= rr::kPoints; ++k) rs.aa.setR(r + rr::point(j, k), rr::kNotGiven);
        for (int j = 1; j <= rr::kFilledRows; ++j) {
            const auto it = c.find(kRowKeywords[j - 1]);
            ASSERT_NE(it, c.end()) << name << " " << kRowKeywords[j - 1];
            ASSERT_EQ(it->second.size(), 40u) << name << " " << kRowKeywords[j - 1];
            for (int k = 1; k <= 40; ++k) rs.aa.setR(r + rr::point(j, k), it->second[static_cast<std::size_t>(k - 1)]);
        }
        // The plant pointer leads to the first record and each later one hangs from its
        // predecessor's next word, in the map's name order: R-134a at 1001, R-22 at 1601, R-717 at
        // 2201.
        if (last == 0) rs.plt.ptrplt.setI(rr::kKind, r);
        else rs.aa.setI(last + rr::kNext, r);
        at[name] = r;
        last = r;
        r += 600;
    }
    REFGTABLESETUP(rs);
    for (const auto& pub : kPublished) {
        SCOPED_TRACE(pub.name);
        // Checked before the lookup, since operator[] would insert a missing name with record 0.
        ASSERT_TRUE(at.count(pub.name));
        const std::int32_t q = at[pub.name];
        EXPECT_EQ(rs.aa.i(q + rr::kCount), 40);
        for (int j = 1; j <= rr::kFilledRows; ++j) EXPECT_NE(rs.aa.i(q + rr::direction(j)), 0) << "row " << j;
        float tmin = 0, tmax = 0;
        REFGT_LIMITS(rs, q, tmin, tmax);
        EXPECT_LE(tmin, -60.0f);
        EXPECT_GE(tmax, 140.0f);
        EXPECT_NEAR(REFGT_FP(rs, q, 14.696f), pub.boilsAt, 1.0f);
        EXPECT_NEAR(REFGT_FP(rs, q, pub.p32), 32.0f, 1.0f);
        EXPECT_NEAR(REFGT_FP(rs, q, pub.p104), 104.0f, 1.0f);
        // Latent heat is vapour less liquid enthalpy at 32 F, held to 3 %: about 2.6 Btu/lb for
        // R-134a.
        const float hfg = REFGH_VAPOR_FT(rs, q, 32.0f) - REFGH_LIQUID_FT(rs, q, 32.0f);
        EXPECT_NEAR(hfg, pub.hfg32, 0.03f * pub.hfg32);
        if (pub.rho32 > 0.0f) {
            EXPECT_NEAR(REFGD_FP(rs, q, REFGP_FT(rs, q, 32.0f)), pub.rho32, 0.10f * pub.rho32);
        }
        // Enthalpy reference: 200 kJ/kg for the liquid at 32 F.
        EXPECT_NEAR(REFGH_LIQUID_FT(rs, q, 32.0f), 200.0f / 2.326f, 0.01f);
    }
    EXPECT_EQ(rs.status(), 0);
    EXPECT_EQ(rs.aa.i(at["R-22"] + rr::kWarned), 0);
}

}  // namespace
}  // namespace engine
