// The calendar and site sections of the converted file: run period, design
// days, holidays, compliance data, site and building parameters and the
// baseline line; and the readers of wizard values the sections share.
#include <cmath>
#include <cstdlib>

#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {

// --- reading wizard values ------------------------------------------------------------

bool ReadWizInt(long id, int* value, int element) {
    // The value goes through a local, so a failed read leaves the caller's variable alone; callers
    // rely on this by setting a default first and ignoring the result. The test is on the base id,
    // before element is added, so an id the dictionary does not have cannot turn into a valid one.
    // A null value only asks whether the number can be read.
    int v = 0;
    if (id <= 0 || !ZIV_SetDataInteger(id + element, &v, 0, -1, -1)) return false;
    if (value) *value = v;
    return true;
}

bool ReadWizFloat(long id, float* value, int element) {
    float v = 0;
    // Infinite and NaN values count as unread, so callers only receive finite numbers.
    if (id <= 0 || !ZIV_SetDataFloat(id + element, &v, 0, 0, -1) || !std::isfinite(v)) return false;
    if (value) *value = v;
    return true;
}

bool ReadWizText(long id, std::string* value, int element) {
    std::string v;
    // Success does not promise any characters: callers that need some test for an empty string
    // themselves, as WriteLimitedText does.
    if (id <= 0 || !ZIV_SetDataString(id + element, v, 1, 0, -1, -1)) return false;
    if (value) *value = v;
    return true;
}

bool WizValueIsText(long id, int element) {
    if (id <= 0) return false;
    // The declared type is asked first; if that is not text, the type of the value actually held
    // decides. error starts at 1, so a call that leaves it untouched counts as nothing held.
    if (ZIV_GetBDDataType(id + element) == orlimo::kText) return true;
    int type = -1, error = 1;
    const void* held = ZIV_GetBDData(id + element, &type, nullptr, &error, -1);
    return held && error == 0 && type == orlimo::kText;
}

// Splits a selection into a code and a text, whether it is stored as a number or as text. A stored
// number gives its code, plus the text of the same id if that can be read. A text that is wholly a
// number from -100000 to 100000 gives that number and an empty text; other text gives 1001 and
// itself. So "12" yields 12 and "", while "12a" and "250000" yield 1001 and their own text.
bool ReadRateSelection(long id, int* code, std::string* text) {
    int v = 0;
    // Text is ruled out before the integer read so that it reaches the parsing below.
    if (id > 0 && !WizValueIsText(id) && ZIV_SetDataInteger(id, &v, 0, -1, -1)) {
        if (code) *code = v;
        if (text) ReadWizText(id, text);
        return true;
    }
    std::string t;
    if (!ReadWizText(id, &t)) return false;
    char* end = nullptr;
    const long n = std::strtol(t.c_str(), &end, 10);
    // *end == 0 demands that strtol used up the whole string. An empty string would pass that test
    // too, hence the separate check, and the range keeps the cast to int from changing the number.
    if (!t.empty() && end && *end == 0 && n >= -100000 && n <= 100000) {
        if (code) *code = static_cast<int>(n);
        if (text) text->clear();
        return true;
    }
    // A name: the base name of a rate file of the user.
    if (code) *code = 1001;
    if (text) *text = t;
    return true;
}

// --- the sections ------------------------------------------------------------------------

namespace {

void WriteLimitedText(CZqTextFile* file, const char* keyword, long id, size_t limit) {
    std::string text;
    if (!ReadWizText(id, &text) || text.empty()) return;
    // The cut comes before the quote search, so only a double quote that survives it switches the
    // delimiter to an asterisk, which keeps that quote from being taken for the closing one.
    if (text.size() > limit) text.resize(limit);
    WriteStringKeyword(file, keyword, text.c_str(), text.find('"') != std::string::npos ? kAsterisk : kDoubleQuote);
}

// Both bounds are excluded: 0.5 to 12.5 accepts the months 1 to 12 held as floats.
bool InOpenRange(float v, float low, float high) { return v > low && v < high; }

}  // namespace

// Writes its commands in a fixed order to state.file, which the driver must have opened. What
// happens to a value that cannot be read depends on the keyword: some are left out, others are
// written as 0.
void WriteCalendarAndSiteSections(ConversionState& state) {
    CZqTextFile* f = state.file;
    const WizardDictionary& d = Wiz();
    const auto& m = d.MainWiz;
    const bool observed = HasObservedHolidaySelection();
    // HOLIDAYS is written under this name and BUILD-PARAMETERS refers to it by the same name, so
    // both must keep using this variable.
    const char* holidayName = observed ? "Observed Holidays" : "Standard US Holidays";

    // Run period. A year the calendar routines do not cover is left out with
    // a message (the reader then asks for it) instead of being written as is.
    float year = 0;
    const bool yearRead = ReadWizFloat(m.AnalysisYear, &year);
    // The cast drops a fraction, so 2009.5 becomes 2009. A year that could not be read becomes 0
    // and is left out without a message.
    const int wholeYear = yearRead ? static_cast<int>(year) : 0;
    const bool yearKnown = yearRead && wholeYear >= 1901 && wholeYear <= 2050;
    if (yearRead && !yearKnown)
        state.Message("Error:  The analysis year " + std::to_string(wholeYear) +
                      " lies outside 1901 to 2050; the run period is written without its year.");
    WriteCommandHead(f, "RUN-PERIOD-ZQ", "Entire Year", state.collect, state.messages);
    WriteFloatKeyword(f, "BEGIN-MONTH", 1);
    WriteFloatKeyword(f, "BEGIN-DAY", 1);
    if (yearKnown) WriteFloatKeyword(f, "BEGIN-YEAR", static_cast<float>(wholeYear));
    WriteFloatKeyword(f, "END-MONTH", 12);
    WriteFloatKeyword(f, "END-DAY", 31);
    if (yearKnown) WriteFloatKeyword(f, "END-YEAR", static_cast<float>(wholeYear));
    WriteCommandEnd(f);

    // Design days.
    float db = 0, wb = 0, range = 0, winter = 0;
    ReadWizFloat(m.DesDaySumDB, &db);
    ReadWizFloat(m.DesDaySumWB, &wb);
    ReadWizFloat(m.DesDaySumRange, &range);
    ReadWizFloat(m.DesDayWinExtreme, &winter);
    // A failed read leaves its 0, so four zeros mean that no design data was given and both days
    // are left out. One nonzero value is enough to write both, with 0 for whatever is missing.
    if (db != 0 || wb != 0 || range != 0 || winter != 0) {
        WriteCommandHead(f, "DESIGN-DAY", "Cooling Design Day", state.collect, state.messages);
        WriteRawKeyword(f, "TYPE", "COOLING");
        WriteFloatKeyword(f, "DRYBULB-HIGH", db);
        WriteFloatKeyword(f, "DRYBULB-RANGE", range);
        WriteFloatKeyword(f, "WETBULB-AT-HIGH", wb);
        float v = 0;
        // The three reads share v; the && keeps a failed read from writing the number left by the
        // one before. A value out of range drops only its own keyword.
        if (ReadWizFloat(m.DesDayClStartMonth, &v) && InOpenRange(v, 0.5f, 12.5f)) WriteFloatKeyword(f, "MONTH", v);
        if (ReadWizFloat(m.DesDayClStartDay, &v) && InOpenRange(v, 0.5f, 31.5f)) WriteFloatKeyword(f, "DAY", v);
        if (ReadWizFloat(m.DesDayClNumDays, &v) && InOpenRange(v, 0.5f, 365.5f))
            WriteFloatKeyword(f, "NUMBER-OF-DAYS", v);
        WriteCommandEnd(f);
        WriteCommandHead(f, "DESIGN-DAY", "Heating Design Day", state.collect, state.messages);
        WriteRawKeyword(f, "TYPE", "HEATING");
        WriteFloatKeyword(f, "DRYBULB-HIGH", winter);
        // The wizard gives no date for the heating day, and the design day's
        // own default date is the cooling day's (July 21): the heating day
        // then ran in summer sun and sized the heating by July's gains.
        // It runs on January 21.
        WriteFloatKeyword(f, "MONTH", 1);
        WriteFloatKeyword(f, "DAY", 21);
        WriteCommandEnd(f);
    }

    // Holidays.
    WriteCommandHead(f, "HOLIDAYS", holidayName, state.collect, state.messages);
    if (observed)
        WriteHolidayLists(f, wholeYear);
    else
        WriteStringKeyword(f, "LIBRARY-ENTRY", "US", kDoubleQuote);
    WriteCommandEnd(f);

    // Compliance data.
    if (state.ComplianceOn()) {
        WriteCommandHead(f, "COMPLIANCE", "Compliance Data", state.collect, state.messages);
        struct Code {
            const char* keyword;
            long id;
        };
        for (const Code& c : {Code{"C-PERMIT-SCOPE", m.PermitScope}, Code{"C-BUILDING-TYPE", m.BuildingType},
                              Code{"C-CONS-PHASE", m.ConsPhase}, Code{"C-NR-DHW-INCL", m.DHWIncluded}}) {
            // v starts at 0 for each code, so these four keywords are written even when their
            // value cannot be read, unlike C-LOC-BLDG-TYPE below.
            int v = 0;
            ReadWizInt(c.id, &v);
            WriteFloatKeyword(f, c.keyword, static_cast<float>(v));
        }
        struct Text {
            const char* keyword;
            long id;
            size_t limit;
        };
        // The table's order is the order in the output. Each limit is the longest text kept, in
        // bytes: an 80-byte address is cut to 76. Empty texts get no keyword.
        const Text texts[] = {{"C-PROJ-NAME", d.Project.Name, 76},        {"C-PROJ-ADDRESS", m.Address, 76},
                              {"C-DATE-OF-PLANS", m.DateOfPlans, 32},     {"C-DOCU-AUTHOR", m.DocuAuthor, 76},
                              {"C-DOCU-AUTHOR-PH", m.DocuAuthorPh, 32},   {"C-DESIGNER-ENV", m.EnvDesigner, 76},
                              {"C-DESIGNER-PHONE", m.EnvDesignerPh, 32},  {"C-ENV-MAND-LOC", m.EnvMandLoc, 76},
                              {"C-DESIGNER-LTG", m.LtgDesigner, 76},      {"C-DSNR-LTG-PH", m.LtgDesignerPh, 32},
                              {"C-LTG-MAND-LOC", m.LtgMandLoc, 76},       {"C-DESIGNER-MECH", m.MechDesigner, 76},
                              {"C-DSNR-MECH-PH", m.MechDesignerPh, 32},   {"C-MECH-MAND-LOC", m.MechMandLoc, 76}};
        for (const Text& t : texts) WriteLimitedText(f, t.keyword, t.id, t.limit);
        int local = 0;
        if (ReadWizInt(m.LocalBldgType, &local)) WriteFloatKeyword(f, "C-LOC-BLDG-TYPE", static_cast<float>(local));
        WriteCommandEnd(f);
    }

    // Site parameters: latitude, longitude and time zone come from the weather file.
    WriteCommandHead(f, "SITE-PARAMETERS", "Site Data", state.collect, state.messages);
    float elevation = 0;
    // An elevation of 0 is left out just like an unread one; negative elevations are written.
    if (ReadWizFloat(m.Elevation, &elevation) && elevation != 0) WriteFloatKeyword(f, "ALTITUDE", elevation);
    if (state.ComplianceOn()) {
        float v = 0;
        if (ReadWizFloat(m.CountyID, &v) && v > 0) WriteFloatKeyword(f, "C-REGION", v);
        if (ReadWizFloat(m.Location, &v) && v > 0) WriteFloatKeyword(f, "C-LOCATION", v);
    }
    WriteCommandEnd(f);

    WriteCommandHead(f, "BUILD-PARAMETERS", "Building Data", state.collect, state.messages);
    WriteStringKeyword(f, "HOLIDAYS", holidayName, kDoubleQuote);
    WriteCommandEnd(f);

    f->WriteTextAndBreaks("\"Baseline Data\" = BASELINE", 1);
    f->WriteTextAndBreaks("   ..", 2);
}

}  // namespace bricolar
