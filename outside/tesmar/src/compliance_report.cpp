// The compliance reports of the engine-support object: the report file's
// name and kind, the built-in report of a code version and the reports laid
// out by a PDF report definition file.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "tesmar/pdf_definition.h"
#include "tesmar/pdf_writer.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/tesmar.h"

namespace tesmar {

namespace {

// Compares the lengths first, so the loop can index both strings with one counter. The casts to
// unsigned char matter because std::tolower is undefined for negative values, which a plain char
// above 127 may be.
bool SameNoCase(const std::string& a, const char* b) {
    const std::string t(b);
    if (a.size() != t.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(t[i])))
            return false;
    return true;
}

// The compliance component the ruleset variables belong to.
struct ComplianceVars {
    // Resolves the command and its first component once, so that the later reads share them. With
    // no current model or no such command both numbers stay 0, and with a command that has no
    // components only the reference is 0. The reads are still attempted with these zeros.
    explicit ComplianceVars(const CKelvoBaseClass& b) : base(b) {
        cindrel::Model* m = cindrel::CurrentModel();
        command = m ? m->CommandIndex("COMPLIANCE") : 0;
        reference = command > 0 && VetraExpGetCommandNumOccurences(command) > 0
                        ? VetraExpGetFirstCommandReference(command)
                        : 0;
    }
    // A nonzero result of the base call means the variable was read, whatever its value is. The
    // element picks one entry of an array variable.
    bool Float(const std::string& name, float& v, int element = 0) const {
        return base.GetRulesetVariableFloat(command, reference, name, &v, element) != 0;
    }
    bool Text(const std::string& name, std::string& v, int element = 0) const {
        return base.GetRulesetVariableString(command, reference, name, v, element) != 0;
    }
    // Held by reference, so this object must not outlive the engine object it reads from.
    const CKelvoBaseClass& base;
    int command = 0, reference = 0;
};

std::string Fixed(float v, int decimals) {
    // Large enough for the decimals used here: the largest float has 39 digits before the point,
    // to which come a sign, the point and two decimals.
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, static_cast<double>(v));
    // A value that rounds to zero prints without its sign.
    const std::string t = b;
    // For example, -0.04 with one decimal prints as "-0.0" and becomes "0.0", while "-0.1"
    // contains a 1 and keeps its sign.
    if (t[0] == '-' && t.find_first_not_of("-0.") == std::string::npos) return t.substr(1);
    return t;
}

// The result lines C-RESULT-1..5 of the compliance component (blank ones
// left out).
std::vector<std::string> ResultLines(const ComplianceVars& vars) {
    std::vector<std::string> lines;
    cindrel::Model* m = cindrel::CurrentModel();
    // Without a model or a component there is nothing to read, and the empty list makes the report
    // print its hint to run the analysis first.
    if (!m || vars.reference <= 0) return lines;
    for (int n = 1; n <= 5; ++n) {
        // The component's own set goes into the lookup. A keyword that is not found skips only its
        // line, so later result lines still appear.
        const int keyword =
            m->KeywordIndex(vars.command, "C-RESULT-" + std::to_string(n), m->ComponentSet(vars.reference));
        if (keyword <= 0) continue;
        std::string text;
        int reserved = 0;
        const int status =
            Extora_RetrieveLiteral(Extora_ComKeyArrToDBID(vars.command, keyword, 0), &text, &reserved, vars.reference, -1);
        // A line is kept only if the read succeeded, the value is not a reserved one and the text
        // is neither empty nor a single blank.
        if (status <= 0 || reserved || text.empty() || text == " ") continue;
        lines.push_back(text);
    }
    return lines;
}

// Lays out the built-in report top to bottom, starting new pages as needed.
class ReportPages {
public:
    // Opens the first page at once, because every drawing method assumes that a current page
    // exists.
    explicit ReportPages(PdfWriter& pdf) : m_pdf(pdf) { m_pdf.NewPage(); }
    void Need(float height) {
        // Keeps a bottom margin of 54, equal to the top one. The test comes before drawing, so a
        // row is never split over two pages, and m_y grows downwards from the top edge.
        if (m_y + height <= PdfWriter::kPageHeight - 54) return;
        m_pdf.NewPage();
        m_y = 54;
    }
    void Heading(const std::string& text) {
        // Asks for 40 although the heading uses 34 (14 + 6 + 14), so its text and the line below
        // it stay on one page.
        Need(40);
        m_y += 14;
        m_pdf.Text(kLeft, m_y, text, 12, true);
        m_y += 6;
        m_pdf.Line(kLeft, m_y, kRight, m_y, 0.75f);
        m_y += 14;
    }
    void Field(const std::string& label, const std::string& value) {
        Need(14);
        m_pdf.Text(kLeft, m_y, label, 10, true);
        m_pdf.Text(kLeft + 130, m_y, value, 10);
        m_y += 14;
    }
    void Plain(const std::string& text, float indent = 0, float size = 10) {
        // The line height follows the type size: the report title at size 16 takes 20, body text
        // at size 10 takes 14.
        Need(size + 4);
        m_pdf.Text(kLeft + indent, m_y, text, size);
        m_y += size + 4;
    }
    // A row: text columns, the first left-aligned, the others right-aligned
    // at the given right ends.
    void Row(const std::vector<std::string>& cells, const std::vector<float>& rights, bool bold = false) {
        Need(14);
        // Stops at the shorter of the two lists. The entry rights[0] is never read, since the
        // first column starts at the left margin, but it must be there to keep the indexes in
        // step.
        for (size_t i = 0; i < cells.size() && i < rights.size(); ++i) {
            if (i == 0) m_pdf.Text(kLeft, m_y, cells[i], 10, bold);
            else m_pdf.Text(rights[i], m_y, cells[i], 10, bold, PdfWriter::kRight);
        }
        m_y += 14;
    }
    void Rule() {
        // Belongs to the row just drawn and so asks for no room of its own. A row at 100 leaves
        // m_y at 114, the line falls at 104, just under the row's text, and the next row starts at
        // 116.
        m_pdf.Line(kLeft, m_y - 10, kRight, m_y - 10, 0.5f);
        m_y += 2;
    }
    // A measure line with its check box.
    void Checked(const std::string& order, bool checked, const std::string& text) {
        Need(14);
        m_pdf.Text(kLeft, m_y, order, 10);
        // The box's top is 9 above the baseline and its height is 10, so it sits level with the
        // text. The state is also written as characters beside it.
        m_pdf.CheckBox(kLeft + 30, m_y - 9, 10, checked);
        m_pdf.Text(kLeft + 48, m_y, checked ? "[X]" : "[ ]", 10);
        m_pdf.Text(kLeft + 70, m_y, text, 10);
        m_y += 14;
    }
    // Makes no page check; the Need call of whatever is drawn next takes the moved position into
    // account.
    void Gap(float h) { m_y += h; }
    static constexpr float kLeft = 54, kRight = 558;

private:
    // Not owned: the writer must outlive this object, and saving it is left to the caller.
    PdfWriter& m_pdf;
    // The next baseline, measured from the page's top. It must start at the value that Need sets
    // after a page break.
    float m_y = 54;
};

// The first string of a pair is a piece of the ruleset variable names, the second is the printed
// label. EnergyTable builds "brvTDVHtgEnergyUse" from "brv", "TDV", "Htg" and "EnergyUse", so
// changing a first string changes which variable is read.
const char* const kEndUses[9][2] = {{"Htg", "Space heating"},     {"Clg", "Space cooling"},
                                    {"Fan", "Fans"},              {"HeatReject", "Heat rejection"},
                                    {"Pump", "Pumps"},            {"DHW", "Domestic hot water"},
                                    {"Ltg", "Lighting"},          {"Equip", "Equipment"},
                                    {"RefProc", "Process refrigeration"}};

// The energy table of one kind of use (t: "" site energy, "TDV").
void EnergyTable(ReportPages& page, const ComplianceVars& vars, const std::string& t, const std::string& title) {
    page.Heading(title);
    const std::vector<float> rights = {0, 330, 430, 530};
    page.Row({"End use", "Standard", "Proposed", "Difference"}, rights, true);
    page.Rule();
    // A variable that cannot be read prints as "n/a", which keeps it apart from a real zero and
    // keeps the table's shape the same for each ruleset.
    auto value = [&](const std::string& name, int decimals) {
        float v = 0;
        return vars.Float(name, v) ? Fixed(v, decimals) : std::string("n/a");
    };
    for (const auto& use : kEndUses) {
        const std::string u = use[0];
        page.Row({use[1], value("brv" + t + u + "EnergyUse", 1), value("prv" + t + u + "EnergyUse", 1),
                  value("brv" + t + u + "Difference", 1)},
                 rights);
    }
    page.Rule();
    // The totals are variables of their own and are not summed from the rows above, so rounded
    // rows need not add up to them exactly.
    page.Row({"Total", value("brv" + t + "BdgtTotEnergyUse", 1), value("prv" + t + "PropTotEnergyUse", 1),
              value("brv" + t + "TotalDifference", 1)},
             rights, true);
    page.Row({"Total without process loads", value("brv" + t + "BdgtTotEnergyUseNoProc", 1),
              value("prv" + t + "PropTotEnergyUseNoProc", 1), value("brv" + t + "TotalDiffNoProc", 1)},
             rights);
    // The two empty cells keep the figure in the last column, because Row matches cells and right
    // ends by index.
    page.Row({"Percent below standard", "", "", value("brv" + t + "PctBelow", 1) + " %"}, rights);
    page.Row({"Percent below standard without process loads", "", "", value("brv" + t + "PctBelowNoProc", 1) + " %"},
             rights);
}

void IncentiveSection(ReportPages& page, const ComplianceVars& vars) {
    page.Heading("Incentive Amounts");
    const char* const rows[][2] = {{"brvOwnElecIncenSubtot", "Owner incentive, electricity"},
                                   {"brvOwnFuelIncenSubtot", "Owner incentive, gas"},
                                   {"brvOwnTotalIncentive", "Owner incentive, total"},
                                   {"brvDesElecIncenSubtot", "Design team incentive, electricity"},
                                   {"brvDesFuelIncenSubtot", "Design team incentive, gas"},
                                   {"brvDesTotalIncentive", "Design team incentive, total"},
                                   {"brvTotalIncentive", "Total incentive"}};
    const std::vector<float> rights = {0, 530};
    // Remembers whether some amount was printed, so that the section never ends up as a bare
    // heading.
    bool any = false;
    for (const auto& r : rows) {
        float v = 0;
        // Only a failed read drops the row. The value is not tested, so an amount read as 0 prints
        // as "$ 0.00".
        if (!vars.Float(r[0], v)) continue;
        page.Row({r[1], "$ " + Fixed(v, 2)}, rights);
        any = true;
    }
    if (!any) page.Plain("The ruleset calculated no incentive amounts.");
}

void MeasuresSection(ReportPages& page, const ComplianceVars& vars) {
    page.Heading("Required Green Building Measures");
    std::string text;
    if (vars.Text("crvMainReqMeasureStr", text)) page.Plain(text);
    // The array's length is not known here: the first element without a measure text ends the
    // list, and 1000 is the upper bound should the reads never fail.
    for (int i = 0; i < 1000; ++i) {
        std::string order, measure, doc;
        float checked = 0;
        if (!vars.Text("crvReqMsrReqStr", measure, i)) break;
        // Order, document and check mark are optional. Their results are ignored, and the
        // variables are declared anew in each round so that nothing carries over from the previous
        // measure.
        vars.Text("crvReqMsrOrdStr", order, i);
        vars.Text("crvReqMsrDocStr", doc, i);
        vars.Float("crvReqMsrCheck", checked, i);
        // A "-" as order text stands for no order and is printed blank.
        page.Checked(order == "-" ? std::string() : order, checked > 0, measure);
        // The indent of 70 lines the text up with the measure text that Checked draws.
        if (!doc.empty()) page.Plain("Documentation: " + doc, 70, 9);
    }
    page.Heading("Recommended Green Building Measures");
    if (vars.Text("crvRecMeasureStr", text)) page.Plain(text);
    // Runs on across all recommended measures and is not reset, because their detail lines lie one
    // after another in a single array. If the first measure has 2 details, it reads elements 0 and
    // 1 and the second measure starts at element 2.
    int detail = 0;
    for (int j = 0; j < 1000; ++j) {
        std::string measure;
        if (!vars.Text("crvSelRecMsrStr", measure, j)) break;
        page.Checked("", true, measure);
        float count = 0;
        vars.Float("crvSelRecMsrNumDet", count, j);
        // The count is cut to a whole number and at most 100 lines are taken per measure. A detail
        // that cannot be read still uses up its index, which keeps the following ones aligned.
        for (int d = 0; d < static_cast<int>(count) && d < 100; ++d, ++detail) {
            std::string line;
            if (vars.Text("crvSelRecMsrDetStr", line, detail)) page.Plain(line, 84, 9);
        }
    }
}

std::string DateText(const std::function<std::time_t()>& clock) {
    // An empty clock falls back to the system time; a clock that is set decides the printed date,
    // which makes the report's text repeatable.
    const std::time_t t = clock ? clock() : std::time(nullptr);
    std::tm tm{};
    // UTC keeps the text independent of the machine's time zone.
    gmtime_r(&t, &tm);
    char b[64];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M UTC", &tm);
    return b;
}

std::string Stem(const std::string& path) {
    // Accepts both kinds of separator, so a Windows path is cut correctly on other platforms too.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "jobs/b.v2.xyz" gives "b.v2". A name whose only dot comes
    // first, such as ".cfg", stays whole instead of becoming empty.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

}  // namespace tesmar

// Replaces the project's extension by an optional suffix and " Rpt.pdf". "jobs/Office.prj" with
// incentive 1 gives "jobs/Office ECW Rpt.pdf"; with noSuffix and no incentive it gives
// "jobs/Office Rpt.pdf".
std::string CKelvoBaseClass::ComplianceReportFileName(const std::string& projectPath, int incentive, bool noSuffix,
                                                      const std::string& setting, const std::string& rulesetPath) {
    std::string name = projectPath;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    // The incentive suffix is decided first and is added even when noSuffix is set.
    if (incentive == 1) name += " ECW";
    else if (!noSuffix) {
        if (tesmar::SameNoCase(setting, "Pemvar")) name += " Lk";
        else if (setting.empty() && rulesetPath.find("Title24") != std::string::npos) name += " T24";
    }
    return name + " Rpt.pdf";
}

// An explicit setting wins over the incentive flag: "Pemvar" gives 10 even while incentives are
// active. Any other nonblank setting falls through to the code version. WriteComplianceReport adds
// its extra sections for the kinds 9 and 10.
int CKelvoBaseClass::ComplianceReportKind(const std::string& setting, int codeVersion, bool incentiveActive) {
    if (tesmar::SameNoCase(setting, "Pemvar")) return 10;
    if (tesmar::SameNoCase(setting, "ECW")) return 9;
    if (setting.empty() && incentiveActive) return 9;
    return codeVersion;
}

// Whatever is neither blank nor one of the two reserved words counts as a file name. The file
// itself is not looked for here; LoadAndGeneratePDFFile reports one that cannot be opened.
bool CKelvoBaseClass::IsReportDefinitionFile(const std::string& setting) {
    return !setting.empty() && !tesmar::SameNoCase(setting, "Pemvar") && !tesmar::SameNoCase(setting, "ECW");
}

// Builds all pages in memory and writes them only at the end, so an early return leaves the output
// file untouched. Returns 1 on success, otherwise 0 with the reason in m_lastReportError.
int CKelvoBaseClass::WriteComplianceReport(const std::string& file, int kind) {
    m_lastReportError.clear();
    if (file.empty()) {
        m_lastReportError = "No report file was named.";
        return 0;
    }
    // Must come before the ruleset file is used below, where its pointer is dereferenced without a
    // test.
    if (!IsRulesetLoaded()) {
        m_lastReportError = file + ": no compliance ruleset is loaded.";
        return 0;
    }
    const tesmar::ComplianceVars vars(*this);
    tesmar::PdfWriter pdf;
    tesmar::ReportPages page(pdf);
    const char* title = kind == 9 ? "Compliance Report - Incentive Program"
                        : kind == 10 ? "Compliance Report - Green Building Measures"
                                     : "Compliance Report";
    page.Plain(title, 0, 16);
    page.Gap(6);
    page.Heading("Project and Ruleset");
    // Without a project path the report file's own name serves as the project name.
    page.Field("Project", tesmar::Stem(m_projectPath.empty() ? file : m_projectPath));
    if (!m_projectPath.empty()) page.Field("Project file", m_projectPath);
    const tesmar::RulesetFile* rules = GetRulesetFile();
    page.Field("Ruleset", rules->identifier + (rules->version.empty() ? "" : " " + rules->version));
    std::string label;
    // Several entries may share one value, so the first available one is preferred. Only if none
    // is available does the second loop accept any match, the last one winning, and after that the
    // bare number is printed.
    for (const auto& c : rules->codeVersions)
        if (c.value == m_codeVersion && c.available) {
            label = c.label;
            break;
        }
    if (label.empty())
        for (const auto& c : rules->codeVersions)
            if (c.value == m_codeVersion) label = c.label;
    page.Field("Code version", label.empty() ? std::to_string(m_codeVersion) : label);
    page.Field("Date", tesmar::DateText(m_reportClock));
    if (!m_reportProgramVersion.empty()) page.Field("Program", m_reportProgramVersion);
    page.Heading("Compliance Results");
    const std::vector<std::string> results = tesmar::ResultLines(vars);
    // Missing results do not stop the report; the sections below still print, with "n/a" for
    // variables that cannot be read.
    if (results.empty()) page.Plain("No compliance results are stored; perform the compliance analysis first.");
    for (const std::string& r : results) page.Plain(r);
    tesmar::EnergyTable(page, vars, "", "Annual Energy Use (MBtu/yr)");
    // Depends on the code version and not on the report kind, so incentive and measure reports
    // carry this table too.
    if (m_codeVersion > 2) tesmar::EnergyTable(page, vars, "TDV", "Time Dependent Valuation Energy Use");
    if (kind == 9) tesmar::IncentiveSection(page, vars);
    if (kind == 10) tesmar::MeasuresSection(page, vars);
    std::string error;
    if (!pdf.Save(file, error)) {
        m_lastReportError = error;
        return 0;
    }
    // Set only after a successful save, so after a failure it still names the last report that was
    // written.
    m_lastReportFile = file;
    return 1;
}

// Reads the definition, parses it, chooses the output name and lets the writer fetch values
// through a callback. The return value and *ok agree on every path.
int CKelvoBaseClass::LoadAndGeneratePDFFile(const std::string& definitionFile, const std::string& projectPath,
                                            int* ok) {
    // Cleared first, so that each early return below reports failure. A null pointer is allowed.
    if (ok) *ok = 0;
    m_lastReportError.clear();
    std::ifstream in(definitionFile, std::ios::binary);
    if (!in) {
        m_lastReportError = definitionFile + ": the report definition file cannot be opened.";
        return 0;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The limit is 8 * 1024 * 1024 = 8388608 bytes; a file of exactly that size is still accepted.
    if (text.str().size() > (8u << 20)) {
        m_lastReportError = definitionFile + ": the report definition file is larger than 8 MB.";
        return 0;
    }
    tesmar::PdfDefinition def;
    std::string error;
    if (!tesmar::ParsePdfDefinition(text.str(), definitionFile, def, error)) {
        m_lastReportError = error;
        return 0;
    }
    // Tested after parsing, so a mistake in the definition is reported even when no project is
    // open.
    if (projectPath.empty()) {
        m_lastReportError = definitionFile + ": no project is open to report on.";
        return 0;
    }
    std::string file;
    // A definition that names no report file gets the plain project name, without any suffix.
    // Otherwise its name is placed in the project's folder: "jobs/Office.prj" with "Form.pdf"
    // gives "jobs/Form.pdf".
    if (def.reportFile.empty()) {
        file = ComplianceReportFileName(projectPath, 0, true, std::string(), std::string());
    } else {
        const size_t slash = projectPath.find_last_of("/\\");
        file = (slash == std::string::npos ? std::string() : projectPath.substr(0, slash + 1)) + def.reportFile;
    }
    const size_t slash = definitionFile.find_last_of("/\\");
    // The definition's own folder, with its trailing separator, or empty for a bare file name.
    const std::string folder = slash == std::string::npos ? std::string() : definitionFile.substr(0, slash + 1);
    cindrel::Model* m = cindrel::CurrentModel();
    // Captures this object and the model pointer, so it is meant for use during this call only.
    tesmar::PdfVariableReader read = [this, m](const tesmar::PdfValue& v, std::string& s, double& number,
                                               bool& isText) {
        int command = 0, reference = 0;
        // The command text "0" marks a variable that belongs to no component, and both numbers
        // then stay 0. An unknown command fails the read, whereas a known one without components
        // goes on with reference 0.
        if (v.command != "0") {
            command = m ? m->CommandIndex(v.command) : 0;
            if (command <= 0) return false;
            reference = VetraExpGetCommandNumOccurences(command) > 0 ? VetraExpGetFirstCommandReference(command) : 0;
        }
        float f = 0;
        // A numeric read is tried first and text only after it fails. The flag isText tells the
        // writer which of the two outputs holds the value.
        if (GetRulesetVariableFloat(command, reference, v.name, &f, v.element)) {
            number = f;
            isText = false;
            return true;
        }
        if (!GetRulesetVariableString(command, reference, v.name, s, v.element)) return false;
        isText = true;
        return true;
    };
    if (!tesmar::WritePdfDefinition(def, folder, read, file, error)) {
        m_lastReportError = error;
        return 0;
    }
    m_lastReportFile = file;
    if (ok) *ok = 1;
    return 1;
}
