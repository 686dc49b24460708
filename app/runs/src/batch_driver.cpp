// The batch driver over its host: the two passes over the directives file,
// the window-library batch, the summary and the early end.
#include "runs/batch_driver.h"

#include "batch_text.h"

#include "platform/file_exception.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "util/ui_strings.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace runs {

namespace {

using batch_detail::EqualNoCase;
using batch_detail::Format;

// A null lookup becomes an empty string, so callers can concatenate the result or use it as a
// format without testing it.
std::string UIText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

void ToBackslashes(std::string& s) {
    for (char& c : s)
        if (c == '/') c = '\\';
}

constexpr const char* kProgressTitle = "Batch Processing Status";
constexpr const char* kAbortText = "Aborting Batch Processing...";
constexpr const char* kMissingTerminator =
    "The final section of the directives file ended without its -1 flag; no record was processed.";

}  // namespace

// The default host forwards to the shared reporter; a host that must not show a box can override
// this.
void BatchHost::ReportFileException(const util::CZqFileException& e, const char* title) {
    util::ReportZqFileException(e, title);
}

// Nothing is shown: the answer is derived from the button style alone, so a quiet run never waits
// for a user.
int QuietBatchHost::Message(const std::string& text, unsigned style) {
    (void)text;
    return platform::SafeDefaultAnswer(style);
}

// Maps a count to the index of its ordinal ending in UI text group 36. 11 to 13 are taken out
// first because they don't follow their last digit: 111 gives last2 = 11 and index 0, while 21
// gives 1 and 22 gives 2. Adding 100 before the second modulo keeps the index non-negative for a
// negative count.
int BatchOrdinalIndex(int count) {
    const int last2 = ((count % 100) + 100) % 100;
    if (last2 >= 11 && last2 <= 13) return 0;
    return last2 % 10;
}

// A leading separator of either kind or a drive letter with a colon counts as absolute, so "C:x"
// does too. The cast to unsigned char is needed because isalpha is undefined for negative char
// values.
bool IsAbsoluteBatchPath(const std::string& path) {
    if (path.empty()) return false;
    if (path[0] == '\\' || path[0] == '/') return true;
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The trailing separator is kept so that a file name can be appended directly: "C:\runs\a.txt"
// gives "C:\runs\". A bare name gives an empty folder, which leaves appended names relative.
std::string BatchFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Returns a copy with forward slashes for file access. The stored paths and the ones in messages
// keep their own form.
std::string BatchLocalPath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// The host is held by reference and must outlive the driver.
CBatchDriver::CBatchDriver(BatchHost& host, std::string directivesPath, std::string logPath, std::string resultsPath)
    : host_(host),
      directivesPath_(std::move(directivesPath)),
      logPath_(std::move(logPath)),
      resultsPath_(std::move(resultsPath)) {}

CBatchDriver::~CBatchDriver() = default;

// The host's answer doubles as the abort signal: a non-zero result is what the callers store in
// abort_.
int CBatchDriver::Log(const std::string& text, int steps) { return host_.Log(text, steps); }

// Returns 0 when the batch never started or went through EarlyEnd, and 1 when it reached
// EndOfBatch. A read error also ends in EndOfBatch, so 1 doesn't mean that the records succeeded;
// the counters tell that.
int CBatchDriver::Run() {
    // 1. Nothing to do without a directives file.
    if (directivesPath_.empty() || !util::FileExists(BatchLocalPath(directivesPath_))) return 0;
    // 2.
    debugLevel_ = host_.BatchDebugID();
    // 3.
    if (!host_.HasDocument()) {
        host_.Message("Missing or Invalid Document.", platform::MB_OK);
        return 0;
    }
    // Taken before any record is processed, because EndOfBatch offers to reopen this project.
    startPath_ = host_.DocumentPath();
    // 4. The question is asked also when the save prompt was cancelled.
    if (!host_.PromptSaveModified() || host_.IsDocumentModified()) {
        if (host_.Message("Any edits made to the current project will be lost if you perform the batch processing."
                          "\n\nWould you still like to continue with the batch processing?",
                          platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return 0;
    }
    // 5.
    host_.SetDocumentModified(false);
    // Drawing stays off until EndOfBatch or EarlyEnd turns it on again, so each return below this
    // point has to go through one of the two.
    host_.SetViewDrawing(0);
    // 6.
    host_.CreateProgressWindow(kProgressTitle, true, "Current Status:", logPath_, kAbortText);
    // 7.
    directivesFolder_ = BatchFolderOf(directivesPath_);
    projectsRoot_ = host_.ProjectsRoot();
    // Kept in a member because the section readers share its read position and both end methods
    // close it.
    file_ = std::make_unique<util::CZqTextFile>();
    bool early = false;
    try {
        platform::FileException openError;
        if (!file_->Open(BatchLocalPath(directivesPath_), util::CZqTextFile::modeRead, &openError, ';'))
            throw platform::FileException(platform::FileException::genericException, openError.osError(),
                                          directivesPath_);
        // 8. The passes.
        for (pass_ = 1; pass_ <= 2 && !abort_; ++pass_) {
            // A window library needs one pass only: pass 1 collects its entries, and they are
            // generated in a single call after the loop.
            if (pass_ == 2 && type_ == kBatchWindowLibrary) break;
            if (pass_ == 1) {
                abort_ = Log("Initializing Batch Processing...", 0);
            } else {
                // Each active record is worth ten steps, so 3 records give a range of 0 to 30. The
                // count is known only once pass 1 is complete, which is why the range is set here.
                host_.SetProgressRange(0, 10 * activeRecords_, 1);
                file_->Rewind();
            }
            // Reset for each pass, otherwise the second reading would count the same lines twice.
            recordLines_ = 0;
            ReadFirstSection();
            // The sections must be read in file order, as each reader leaves the position at the
            // start of the next one. A false result comes with its reason in recordError_, which
            // EarlyEnd shows.
            if (!ReadSecondSection() || !ReadFinalSection()) {
                early = true;
                break;
            }
        }
    } catch (const util::CZqFileException& e) {
        // This error has its own report, so the summary must not blame a missing -1 flag as well.
        missingTerminator_ = false;
        file_->Close();
        host_.ReportFileException(e, "Batch Directives File Error");
        return EndOfBatch();
    } catch (const platform::FileException& e) {
        // The open failure, a read error, or the end of the file; only the
        // end of the file inside the final section is a missing -1 flag.
        if (e.cause() != platform::FileException::endOfFile) missingTerminator_ = false;
        file_->Close();
        return EndOfBatch();
    } catch (const platform::UserException&) {
        missingTerminator_ = false;
        file_->Close();
        return EndOfBatch();
    } catch (const std::exception&) {
        missingTerminator_ = false;
        file_->Close();
        host_.Message("Unknown error reading Batch Directives file", platform::MB_OK);
        return EndOfBatch();
    }
    if (early) return EarlyEnd(recordError_);
    // 9. The window library.
    if (type_ == kBatchWindowLibrary && !abort_) {
        const WindowLibraryRequest& r = library_;
        const std::size_t n = static_cast<std::size_t>(activeRecords_);
        // The four entry lists run in parallel, one element per active record, so every size must
        // equal activeRecords_ before the host may index them together.
        if (r.reportFile.empty() || r.libraryFile.empty() || r.libraryName.empty() || r.units.empty() ||
            !util::FileExists(BatchLocalPath(r.reportFile)) || activeRecords_ < 1 || r.categories.size() != n ||
            r.entryNames.size() != n || r.descriptions1.size() != n || r.descriptions2.size() != n)
            return EarlyEnd("The window library was not generated: the batch names no report file, no library, "
                            "or no active record.");
        host_.SetProgressRange(0, 10 * activeRecords_, 1);
        // The callback stores each log answer in abort_, so a cancel during generation also
        // reaches the summary. A negative result means the operation is unavailable; otherwise it
        // is the number of entries written.
        const int written = host_.GenerateWindowLibrary(
            r, [this](const std::string& text, int steps) { return abort_ = Log(text, steps); });
        if (written < 0)
            return EarlyEnd("The window library cannot be generated: the operation Dmil_GenerateWindowLibrary "
                            "is not available in this program.");
        succeeded_ = written;
        // With 5 active entries and 3 written, 3 count as succeeded and 2 as failed.
        failed_ = activeRecords_ - written;
        recordLines_ = activeRecords_;
    }
    // 10, 11.
    return EndOfBatch();
}

// Versions up to 1 carry no type text and are simulations. Later versions have it, and pass 2 must
// still read it to move past it, although type_ keeps the value from pass 1.
void CBatchDriver::ReadFirstSection() {
    version_ = file_->ReadInt();
    if (version_ <= 1) {
        type_ = kBatchSimulation;
        return;
    }
    const std::string type = ReadBatchText(*file_, false);
    if (pass_ != 1) return;
    if (EqualNoCase(type, "Simulation")) {
        type_ = kBatchSimulation;
    } else if (EqualNoCase(type, "WindowLibrary")) {
        type_ = kBatchWindowLibrary;
    } else {
        abort_ = Log(Format("Error in 1st section record 1:  Unrecognized Batch Type '%s'", type.c_str()), 0);
        type_ = kBatchSimulation;
    }
}

// Reads either the four library settings or the two lists of modification tables, depending on
// type_. On failure it returns false with the reason in recordError_.
bool CBatchDriver::ReadSecondSection() {
    recordError_.clear();
    if (type_ == kBatchWindowLibrary) {
        std::string* entries[4] = {&library_.reportFile, &library_.libraryFile, &library_.libraryName,
                                   &library_.units};
        // Each setting follows an integer that is read only to get past it.
        for (std::string* entry : entries) {
            (void)file_->ReadInt();
            *entry = ReadBatchText(*file_, false);
        }
        // Relative paths are taken from the folder of the directives file, not from the current
        // directory.
        for (std::string* path : {&library_.reportFile, &library_.libraryFile})
            if (!path->empty() && !IsAbsoluteBatchPath(*path)) *path = directivesFolder_ + *path;
        if (!util::FileExists(BatchLocalPath(library_.reportFile))) {
            recordError_ = Format("Error in 2nd section:  Window Report file not found\n   %s",
                                  library_.reportFile.c_str());
        } else if (library_.units != "ENGLISH" && library_.units != "METRIC") {
            recordError_ = Format("Error in 2nd section:  Vetra Library Units '%s' not valid - must "
                                  "be either 'ENGLISH' or 'METRIC'",
                                  library_.units.c_str());
        }
        return recordError_.empty();
    }
    // The Orlimo list comes first, then the Vetra list, each as a count followed by that many
    // names. A count of zero or less means no tables.
    for (int list = 1; list <= 2 && recordError_.empty() && !abort_; ++list) {
        const int count = file_->ReadInt();
        const char* kind = list == 1 ? "Orlimo" : "Vetra";
        for (int i = 1; i <= count && recordError_.empty(); ++i) {
            const std::string name = ReadBatchText(*file_, false);
            // The tables loaded in pass 1 stay in modData_; pass 2 reads the names only to reach
            // the final section.
            if (pass_ != 1) continue;
            if (name.empty()) {
                recordError_ = Format("Error in 2nd section record %d:  Missing %s data modification table (%d of %d)",
                                      list, kind, i, count);
                break;
            }
            // Names are given without extension and relative to the directives folder: "walls" in
            // "C:\runs\" becomes "C:\runs\walls.csv".
            const std::string path = directivesFolder_ + name + ".csv";
            if (!util::FileExists(BatchLocalPath(path))) {
                recordError_ = Format(
                    "Error in 2nd section record %d:  %s data modification table (%d of %d) file not found\n   %s", list,
                    kind, i, count, path.c_str());
                break;
            }
            std::string error;
            if (modData_.ReadTable(BatchLocalPath(path), list == 2, error, version_)) {
                // These counts fix how many row numbers ReadFinalSection takes from each record,
                // so they must grow only with a table that was really added.
                ++(list == 1 ? orlimoTables_ : vetraTables_);
            } else {
                recordError_ = Format("Error in 2nd section record %d:  '%s' reading modification table file\n   %s",
                                      list, error.empty() ? "Unknown error" : error.c_str(), path.c_str());
            }
        }
    }
    return recordError_.empty();
}

// Reads records until the flag -1. Flag 1 marks an active record; any other flag has its fields
// read and is then skipped. The flags 1, 0, 1, -1 give recordLines_ = 3 and activeRecords_ = 2.
bool CBatchDriver::ReadFinalSection() {
    // If the file ends early, the exception leaves this method with the flag still set, and that
    // is how Run and EndOfBatch recognise the case.
    missingTerminator_ = true;  // until the -1 flag is read
    int flag = file_->ReadInt();
    while (!abort_ && flag != -1) {
        recordError_.clear();
        ++recordLines_;
        if (type_ == kBatchWindowLibrary) {
            std::string fields[4];
            // All four fields are read for inactive records too, because the next flag stands
            // behind them.
            for (std::string& f : fields) f = ReadBatchText(*file_, true);
            if (pass_ == 1 && flag == 1) {
                ++activeRecords_;
                // The messages number the active records only, so inactive lines before the bad
                // one are not counted.
                const int n = activeRecords_;
                if (fields[0].size() > 16)
                    recordError_ = Format(
                        "Error in last section record %d:  Category Name '%s' too long - must be <= 16 characters.", n,
                        fields[0].c_str());
                else if (fields[1].size() > 32)
                    recordError_ = Format("Error in last section record %d:  Library Entry Name '%s' too long - must "
                                          "be <= 32 characters.",
                                          n, fields[1].c_str());
                else if (fields[2].size() > 79)
                    recordError_ = Format("Error in last section record %d:  Description #1 field '%s' too long - "
                                          "must be <= 79 characters.",
                                          n, fields[2].c_str());
                else if (fields[3].size() > 79)
                    recordError_ = Format("Error in last section record %d:  Description #2 field '%s' too long - "
                                          "must be <= 79 characters.",
                                          n, fields[3].c_str());
                if (!recordError_.empty()) {
                    missingTerminator_ = false;
                    return false;
                }
                // Added together, and only after all the length checks, so the four lists keep
                // equal lengths.
                library_.categories.push_back(fields[0]);
                library_.entryNames.push_back(fields[1]);
                library_.descriptions1.push_back(fields[2]);
                library_.descriptions2.push_back(fields[3]);
            }
        } else {
            BatchSimulationRecord record;
            record.flag = flag;
            record.recordLine = recordLines_;
            record.source = ReadBatchText(*file_, false);
            record.target = ReadBatchText(*file_, false);
            record.ruleset = ReadBatchText(*file_, false);
            // The field order is fixed: one row number per Orlimo table, the wizard flag, then one
            // per Vetra table. Two Orlimo tables and one Vetra table make four integers between
            // the ruleset and the analysis text.
            for (int i = 0; i < orlimoTables_; ++i) record.orlimoRows.push_back(file_->ReadInt());
            record.wizardFlag = file_->ReadInt();
            for (int i = 0; i < vetraTables_; ++i) record.vetraRows.push_back(file_->ReadInt());
            record.analysis = ReadBatchText(*file_, false);
            record.outputs = ReadBatchText(*file_, false);
            ToBackslashes(record.source);
            ToBackslashes(record.target);
            if (flag == 1) {
                if (pass_ == 1) {
                    // Pass 1 only counts, which gives pass 2 its progress range; the host sees a
                    // record in pass 2 alone.
                    ++activeRecords_;
                } else {
                    ++processed_;
                    host_.ProcessBatchRecord(*this, record);
                }
            }
        }
        // The next flag is read before the loop tests abort_ again.
        flag = file_->ReadInt();
    }
    missingTerminator_ = false;
    return true;
}

// Writes the heading and the totals to the log and returns the same lines for the message box.
// Totals of zero are left out.
std::string CBatchDriver::LogTotals() {
    const std::string heading = UIText(10, 147);
    Log(heading, 0);
    std::string text = heading + "\n";
    const int totals[3] = {succeeded_, failed_, aborted_};
    for (int i = 0; i < 3; ++i) {
        if (totals[i] <= 0) continue;
        // The texts 148, 149 and 150 belong to succeeded, failed and aborted in that order, so the
        // array above must keep it. Each text serves as a format for one integer.
        const std::string line = Format(UIText(10, 148 + i).c_str(), totals[i]);
        Log(line, 0);
        text += line + "\n";
    }
    return text;
}

// The normal end, also used after read errors: it closes the file, hands over deferred runs, logs
// and shows the summary, and may reopen the starting project. The handover comes before the totals
// and receives the three counters.
int CBatchDriver::EndOfBatch() {
    if (file_) file_->Close();
    // Runs handed to the cluster leave with their tables and scripts now.
    const std::string handedOver = type_ == kBatchSimulation ? host_.HandOverDeferredRuns(succeeded_, failed_, aborted_) : std::string();
    // The answer can only set abort_, so an abort recorded earlier isn't lost here.
    if (Log("----------", 0)) abort_ = 1;
    host_.SetViewDrawing(1);
    std::string text;
    // An unfinished file would otherwise look like a batch with nothing to do.
    if (missingTerminator_) {
        Log(kMissingTerminator, 0);
        text = std::string(kMissingTerminator) + "\n\n";
    }
    if (recordLines_ < 1) {
        const char* none = "No batch records processed.";
        Log(none, 0);
        text += none;
        summary_ = text;
        host_.Message(text, platform::MB_OK);
    } else {
        if (abort_) {
            // The line joins the record count with its ordinal ending; 22 records pick index 2 of
            // group 36.
            const std::string line =
                Format(UIText(10, 153).c_str(), recordLines_, UIText(36, BatchOrdinalIndex(recordLines_)).c_str());
            Log(line, 0);
            text += line + "\n\n";
        }
        text += LogTotals();
        if (!handedOver.empty()) {
            Log(handedOver, 0);
            text += handedOver + "\n";
        }
        // Only a simulation batch that started from a saved project offers to go back to it; the
        // other cases get a plain OK box.
        if (!startPath_.empty() && type_ == kBatchSimulation) {
            text += UIText(10, 151);
            summary_ = text;
            if (host_.Message(text, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES) {
                if (!host_.OpenDocumentFile(startPath_))
                    host_.Message("Error restoring original project data.", platform::MB_OK);
            }
        } else {
            summary_ = text;
            host_.Message(text, platform::MB_OK);
        }
    }
    host_.HideProgressWindow();
    host_.RedrawFrame();
    return 1;
}

// Ends the batch without totals or a handover and returns 0 for Run to pass on. An empty text
// closes everything without a message.
int CBatchDriver::EarlyEnd(const std::string& text) {
    if (!text.empty()) Log(text, 0);
    if (file_) file_->Close();
    host_.SetViewDrawing(1);
    host_.DestroyProgressWindow();
    // The window closes at once: the text is shown too, not only logged.
    if (!text.empty()) {
        summary_ = text;
        host_.Message(text, platform::MB_OK | platform::MB_ICONERROR);
    }
    return 0;
}

}  // namespace runs
