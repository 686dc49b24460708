// The report object: reading the definitions file, page counting, lookups,
// loading and clearing the data, and the corner logos.
#include "reports/report.h"
#include "read_helpers.h"

#include <cmath>
#include <strings.h>

#include "platform/file_exception.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "yieldset/yieldset.h"

namespace reports {

// Comparing sizes first turns away words of different length and keeps a zero byte inside a string
// from making it match a shorter one, because strcasecmp stops at the first zero.
bool SameWord(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Does not return: the message box comes first, then the exception unwinds the read. Callers rely
// on this and go on without an else branch, using values that are valid only if the check before
// the call passed.
void FailReading(const std::string& message) {
    platform::MessageBox(message, std::string(), platform::MB_OK);
    throw platform::UserException();
}

// One margin serves both directions until ReadDefinitionsFile replaces the two values with those
// from the file.
CZq2Report::CZq2Report(void* owningView, int margin)
    : horizontalMargin(margin), verticalMargin(margin), view(owningView) {}

CZq2Report::~CZq2Report() = default;

// Reads the fields in the fixed order of the file, where fileVersion_ decides which are present,
// so a read that is added, dropped or moved shifts all that follow. Entries are appended to the
// lists, and those read before a failure stay there. Returns 1 only when REPORT_END was reached;
// otherwise 0, with the reason in errorText_.
int CZq2Report::ReadDefinitionsFile(const std::string& path) {
    errorText_.clear();
    readResult_ = 0;
    util::CZqTextFile file;
    if (!file.Open(path, util::CZqTextFile::modeRead, nullptr, ';')) {
        errorText_ = "Unable to open report definitions file:\n   " + path;
        return 0;
    }
    const std::string unknownError = "Unknown error reading Report Data file:\n   " + path;
    try {
        fileVersion_ = file.ReadInt();
        title = ReadQuoted(file);
        horizontalMargin = file.ReadInt();
        // Files up to version 3 hold a single margin, which then counts for both directions;
        // reading a second integer there would swallow the next field.
        verticalMargin = fileVersion_ <= 3 ? horizontalMargin : file.ReadInt();
        // Three integers are read and dropped, only to bring the file to the next field in use.
        for (int i = 0; i < 3; ++i) file.ReadInt();
        // Present from version 3 on. Any word but LANDSCAPE gives portrait; older files leave the
        // member as it was.
        if (fileVersion_ > 2) portrait = SameWord(ReadWord(file), "LANDSCAPE") ? 0 : 1;
        if (fileVersion_ > 4) {
            // Present from version 5 on. The integer for runLabelChart follows only when the word
            // is not SINGLE, so it must be read inside this condition.
            const bool single = SameWord(ReadWord(file), "SINGLE");
            runMode = single ? 0 : 1;
            if (!single) runLabelChart = file.ReadInt();
        }
        bool otherEntryRead = false;
        std::string keyword = ReadWord(file);
        while (!SameWord(keyword, "REPORT_END")) {
            file.SkipBlanksAndCommas();
            if (SameWord(keyword, "RPT_COLOR")) {
                // Once another kind of entry has been read, a color ends the read. The return
                // leaves readResult_ at the 0 set on entry.
                if (otherEntryRead) {
                    errorText_ =
                        "All colors must be defined before any other report entry is made in file:\n   " + path;
                    return 0;
                }
                ReportColor color;
                color.name = ReadQuoted(file);
                // Each part is one byte; values outside 0-255 are held at its ends.
                std::uint8_t* parts[3] = {&color.red, &color.green, &color.blue};
                for (std::uint8_t* p : parts) {
                    const int v = file.ReadInt();
                    *p = static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
                }
                colors.push_back(color);
                keyword = ReadWord(file);
                continue;
            }
            otherEntryRead = true;
            if (SameWord(keyword, "RPT_HEADER") || SameWord(keyword, "RPT_FOOTER")) {
                auto& list = SameWord(keyword, "RPT_HEADER") ? headers : footers;
                // The object goes into its list before it is read, so the list owns it even if
                // Read throws.
                list.push_back(std::make_unique<CReportHeaderFooter>(this));
                list.back()->Read(file, fileVersion_);
                keyword = ReadWord(file);
            } else if (SameWord(keyword, "RPT_PAGE")) {
                pages.push_back(std::make_unique<CReportPage>(this));
                // Unlike the other entries, a page hands back the keyword that ended it. Calling
                // ReadWord here as well would skip the entry after the page.
                keyword = pages.back()->Read(file, fileVersion_);
            } else if (fileVersion_ >= 3 && SameWord(keyword, "RPT_CHART_GROUP")) {
                // In files below version 3, chart groups and data are not recognized and end in
                // the unknown token branch.
                chartGroups.push_back(std::make_unique<CReportChartGroup>());
                chartGroups.back()->Read(file, fileVersion_);
                keyword = ReadWord(file);
            } else if (fileVersion_ >= 3 && SameWord(keyword, "RPT_DATA")) {
                data.push_back(std::make_unique<CReportData>(this));
                data.back()->Read(file, fileVersion_);
                keyword = ReadWord(file);
            } else {
                errorText_ = "Unknown token read in Report Data file:\n   " + path;
                return 0;
            }
        }
        readResult_ = 1;
    } catch (const util::CZqFileException& e) {
        // A more precise message set earlier is kept; the general one only fills an empty text.
        if (errorText_.empty()) errorText_ = unknownError;
        util::ReportZqFileException(e);
    } catch (const std::exception&) {
        // End of file before REPORT_END, a message already shown, or any
        // other failure of the read.
        if (errorText_.empty()) errorText_ = unknownError;
    }
    return readResult_;
}

// Number of printed pages one definition yields: one if it has no key type, otherwise one for each
// component of that type. A zero or negative component count gives no page, so it cannot lower the
// totals built from it.
int CZq2Report::pagesOf(const CReportPage& page) const {
    if (page.keyType < 0) return 1;
    const int n = KvR_GetNumComponents(page.keyType, -1);
    return n > 0 ? n : 0;
}

int CZq2Report::GetNumPages() const {
    int total = 0;
    for (const auto& page : pages) total += pagesOf(*page);
    return total;
}

// Pages count from 0, and last is the final page number covered so far. With definitions yielding
// 1, 3 and 1 pages, last runs 0, 3, 4, so page 2 belongs to definition 1. A page past the end
// gives 0, the same as the first definition, so callers need GetNumPages to tell the two apart.
int CZq2Report::GetPageDefIndex(int page) const {
    int last = -1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        last += pagesOf(*pages[i]);
        if (last >= page) return static_cast<int>(i);
    }
    return 0;
}

// Walks the definitions as GetPageDefIndex does, but keeps the last page before the current one.
// With 1, 3 and 1 pages, page 2 meets the second definition with before at 0 and gives component 2
// - 0 - 1 = 1. The result is -1 for a definition without key type and for a page past the end.
int CZq2Report::GetPageComponentIndex(int page) const {
    int before = -1;
    for (const auto& def : pages) {
        const int d = pagesOf(*def);
        if (page <= before + d) return def->keyType < 0 ? -1 : page - before - 1;
        before += d;
    }
    return -1;
}

CReportData* CZq2Report::FindData(int dataId) const {
    for (const auto& d : data)
        if (d->dataId == dataId) return d.get();
    return nullptr;
}

// For data with components, a non-empty firstName picks the sub-entry whose scope matches, and no
// match gives null rather than the item. Sub-entries exist only after a load. The returned pointer
// stays owned by the data group.
CReportDataEntry* CZq2Report::FindDataEntry(int dataId, int entryIndex, const std::string& firstName,
                                            const std::string& /*secondName*/) const {
    CReportData* d = FindData(dataId);
    if (!d || entryIndex < 0 || entryIndex >= static_cast<int>(d->items.size())) return nullptr;
    CReportDataEntry* e = d->items[entryIndex].get();
    if (d->HasComponents() && !firstName.empty()) {
        for (const auto& sub : e->subEntries)
            if (SameWord(sub->scope, firstName)) return sub.get();
        return nullptr;
    }
    return e;
}

CReportChartGroup* CZq2Report::FindChartGroup(int chartId) const {
    for (const auto& g : chartGroups)
        if (g->Holds(chartId)) return g.get();
    return nullptr;
}

CReportChart* CZq2Report::FindChart(int chartId) const {
    for (const auto& page : pages)
        for (const auto& object : page->objects)
            if (object->GetKind() == kObjectChart) {
                // The kind test just above is what makes this static_cast valid.
                auto* chart = static_cast<CReportChart*>(object.get());
                if (chart->chartId == chartId) return chart;
            }
    return nullptr;
}

void CZq2Report::ClearData() {
    for (const auto& d : data) d->ClearValues();
}

// Loads each data group for one run. Since later runs append to what is there, runs must be loaded
// in order from 0, and ClearData has to come before a fresh start. A failing group does not stop
// the others; the result is the last negative code, or 0 if there was none.
int CZq2Report::LoadData(const std::string& listDir, const std::string& projectPath, int runIndex) {
    int result = 0;
    for (const auto& d : data) {
        // The runs after the first add to data of several runs; ruleset data
        // come from each run's own results, except the result sets of the
        // parametric, analysis and life-cycle cost reports, which hold every
        // column already.
        if (runIndex > 0 && (d->runMode == 0 || (d->kind == kRules &&
                                                 ChooseRulesetSource(category, title).kind != kSourceRunResults)))
            continue;
        const int r = d->Load(listDir, projectPath, runIndex);
        if (r < 0) result = r;
    }
    // The chart groups' common ranges are computed by the chart layer from
    // the values loaded here.
    return result;
}

// An index outside the list, such as -1, gives the caller's fallback.
std::uint32_t CZq2Report::ColorValue(int index, std::uint32_t fallback) const {
    if (index < 0 || index >= static_cast<int>(colors.size())) return fallback;
    return colors[index].PaletteRGB();
}

// Fills the corners that have no logo yet and returns how many of the four are loaded, counting
// those from earlier calls. Loaded logos keep their positions, so the frame members and the origin
// must be final before the first call.
int CZq2Report::LoadLogos(const std::string& reportsFolder, const LogoImageLoader& loader, int originX,
                          int originY) {
    // The order must agree with the kLogo corner constants, because the same index picks the
    // pattern, the logo and the side of the page.
    static const char* const kPatterns[4] = {"Logo_TL-*.jpg", "Logo_TR-*.jpg", "Logo_BL-*.jpg", "Logo_BR-*.jpg"};
    std::string folderWithSlash = reportsFolder;
    if (!folderWithSlash.empty() && folderWithSlash.back() != '/' && folderWithSlash.back() != '\\')
        folderWithSlash.push_back('/');
    int loaded = 0;
    for (int c = 0; c < 4; ++c) {
        ReportLogo& logo = logos[c];
        if (logo.IsLoaded()) {
            ++loaded;
            continue;
        }
        std::string pattern = folderWithSlash + kPatterns[c];
        int number = 0;
        if (!util::FindNumberedFile(pattern, number) || number <= 0 || !loader) continue;
        std::unique_ptr<ReportLogoImage> image = loader(pattern);
        if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) continue;
        const int h = number;
        // The number that came with the file is the height to print, and the width follows in
        // proportion. With number 200 and an image of 400 by 100, scale is 2.0 and the width 800;
        // with frameRight at 10000, a right-hand logo then prints from 9200. The checks above
        // exclude a division by zero.
        const double scale = static_cast<double>(number) / image->GetHeight();
        const int w = static_cast<int>(std::lround(image->GetWidth() * scale));
        const bool rightSide = c == kLogoTopRight || c == kLogoBottomRight;
        const bool bottom = c == kLogoBottomLeft || c == kLogoBottomRight;
        logo.image = std::move(image);
        logo.height = h;
        logo.scale = scale;
        logo.scaledWidth = w;
        logo.screenX = rightSide ? originX + frameRight - w : 0;
        logo.printX = rightSide ? frameRight - w : frameLeft;
        logo.screenY = bottom ? frameBottom + originY + h + 90 : 0;
        logo.printY = bottom ? frameBottom + h + 90 : frameTop;
        ++loaded;
    }
    return loaded;
}

// Room to leave beside a corner logo: its scaled width plus 180, so 980 for a width of 800. An
// empty corner or an index outside 0 to 3 needs none.
int CZq2Report::LogoIndent(int corner) const {
    if (corner < 0 || corner > 3 || !logos[corner].IsLoaded()) return 0;
    return logos[corner].scaledWidth + 180;
}

}  // namespace reports
