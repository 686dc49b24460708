// Shared records and kept values of the component framework: the chain
// heads of nodes, lists, histories and end uses, the statistics and report
// chain heads, the record tags, the attachment-name table and the meter and
// fuel names of the summaries. Included by the run state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/blocks.h"

namespace engine {

struct RunState;

// XPTRS: heads of the framework chains.
namespace xptrs {
inline constexpr int kFirstNode = 1;
inline constexpr int kNewestList = 2;
inline constexpr int kFirstHistory = 3;
inline constexpr int kFirstEndUse = 4;
inline constexpr int kEndMark = 5;
inline constexpr int kSize = 5;
}  // namespace xptrs

// XPTRST: word t (1-11) the first statistics block of type t.
namespace xptrst {
inline constexpr int kTypes = 11;
inline constexpr int kEndMark = 12;
inline constexpr int kSize = 12;
}  // namespace xptrst

// XPTRRP: first report blocks of the plant and meter summaries.
namespace xptrrp {
inline constexpr int kPsE = 5;
inline constexpr int kPsF = 6;
inline constexpr int kPsH = 7;
inline constexpr int kPsI = 8;
inline constexpr int kSsO = 9;
inline constexpr int kEndMark = 10;
inline constexpr int kSize = 10;
}  // namespace xptrrp

// IDENTS: the record tags, in this order.
namespace idents {
inline constexpr int kNode = 1;
inline constexpr int kHistory = 2;
inline constexpr int kEndUse = 3;
inline constexpr int kNodeList = 4;
inline constexpr int kVarList = 5;
inline constexpr int kOtherList = 6;
inline constexpr int kStat1 = 7;  // types 1-11 at words 7-17
inline constexpr int kRemoved = 18;
inline constexpr int kSize = 18;
inline constexpr std::array<std::string_view, kSize> kTexts = {
    "$Kno", "$Khi", "$Keu", "$LiN", "$LiV", "$LiO", "$s1 ", "$s2 ", "$s3 ",
    "$s4 ", "$s5 ", "$s6 ", "$s7 ", "$s8 ", "$s9 ", "$s10", "$s11", "$xxx"};
constexpr int statWord(int type) { return kStat1 + type - 1; }
}  // namespace idents

// ATTACH: three categories of up to 100 names of 8 words; word 2401 the
// largest category count.
namespace attach {
inline constexpr int kCategoryWords = 800;
inline constexpr int kNameWords = 8;
inline constexpr int kMaxNames = 100;
inline constexpr int kCategories = 3;
inline constexpr int kLargestCount = 2401;
inline constexpr int kSize = 2401;
constexpr int nameWord(int category, int index) {
    return kCategoryWords * (category - 1) + kNameWords * (index - 1) + 1;
}
}  // namespace attach

// MTRNAM: meter-type names (types 1-6) then fuel names (kinds 1-7), 4 words each.
namespace mtrnam {
inline constexpr int kNameWords = 4;
inline constexpr int kMeterTypes = 6;
inline constexpr int kFuelKinds = 7;
inline constexpr int kSize = kNameWords * (kMeterTypes + kFuelKinds);
inline constexpr std::array<std::string_view, kMeterTypes> kMeterTypeNames = {
    "STEAM", "CHILLED-WATER", "ELECTRICITY", "FUEL", "ELECTRIC-SALE", "WATER"};
inline constexpr std::array<std::string_view, kFuelKinds> kFuelNames = {
    "NATURAL-GAS", "LPG", "FUEL-OIL", "DIESEL-OIL", "COAL", "METHANOL", "OTHER-FUEL"};
constexpr int meterTypeWord(int type) { return kNameWords * (type - 1) + 1; }
constexpr int fuelWord(int kind) { return kNameWords * (kMeterTypes + kind - 1) + 1; }
}  // namespace mtrnam

// The framework's part of the csupport unit.
struct FrameworkState {
    Block<xptrs::kSize> xptrs;
    Block<xptrst::kSize> xptrst;
    Block<xptrrp::kSize> xptrrp;
    Block<idents::kSize> idents;
    Block<attach::kSize> attach;
    Block<mtrnam::kSize> mtrnam;

    // Kept between calls: the last node and the last history of their chains
    // (the chain heads alone do not say where a chain ends).
    std::int32_t lastNode = 0;
    std::int32_t lastHistory = 0;
    // Name counts of the three attachment categories of the last GETATTACHMENTS.
    std::array<std::int32_t, attach::kCategories> attachCounts{};

    // The plant's dispatchers that the summary-report driver passes its step
    // codes to (ALLCOMPONENTS, PLANTREPORTS, REFGREPORTS). The plant program
    // installs them when it reads its input; while none is installed the
    // driver writes only the framework's own reports.
    using StepHook = std::function<void(RunState&, std::int32_t)>;
    StepHook allComponents;
    StepHook plantReports;
    StepHook refgReports;
    // The curve-limits summary of the performance curves, written by the
    // statistics pass at the end of the run (installed by the air side).
    StepHook curvesSummary;

    void reset() {
        xptrs.clear();
        xptrst.clear();
        xptrrp.clear();
        idents.clear();
        for (int k = 1; k <= idents::kSize; ++k) idents.setTxt(k, 1, idents::kTexts[static_cast<std::size_t>(k - 1)]);
        attach.clear();
        mtrnam.clear();
        for (int t = 1; t <= mtrnam::kMeterTypes; ++t)
            mtrnam.setTxt(mtrnam::meterTypeWord(t), mtrnam::kNameWords, mtrnam::kMeterTypeNames[static_cast<std::size_t>(t - 1)]);
        for (int f = 1; f <= mtrnam::kFuelKinds; ++f)
            mtrnam.setTxt(mtrnam::fuelWord(f), mtrnam::kNameWords, mtrnam::kFuelNames[static_cast<std::size_t>(f - 1)]);
        lastNode = 0;
        lastHistory = 0;
        attachCounts = {};
        allComponents = nullptr;
        plantReports = nullptr;
        refgReports = nullptr;
        curvesSummary = nullptr;
    }
};

}  // namespace engine
