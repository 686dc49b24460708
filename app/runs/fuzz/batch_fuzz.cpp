// The batch files: the bytes as a directives file, read by the driver's two
// passes over a host that records the records; and as a modification table,
// read as both kinds of table and its first row applied.
#include "fuzz/targets.h"
#include "platform/msgbox.h"
#include "runs/batch_driver.h"
#include "runs/batch_mod_table.h"
#include "runs/prototype_batch.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

namespace {

// The bytes in a file of their own (the readers take paths).
class InputFile {
public:
    InputFile(const char* name, const std::uint8_t* data, std::size_t size) {
        dir_ = std::filesystem::temp_directory_path() / ("termova-fuzz-batch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / name).string();
        if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
            if (size > 0) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    ~InputFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
};

// The records of pass 2 counted, nothing else done.
struct QuietHost : runs::QuietBatchHost {
    int records = 0;
    std::string DocumentPath() override { return "/nowhere/Start.zq2"; }
    void ProcessBatchRecord(runs::CBatchDriver& driver, const runs::BatchSimulationRecord& r) override {
        ++records;
        driver.AddTotals(r.flag == 1 ? 1 : 0, 0, 0);
    }
};

}  // namespace

int FuzzBatchDirectives(const std::uint8_t* data, std::size_t size) {
    platform::ScopedMessageBoxCapture boxes;
    InputFile file("directives.csv", data, size);
    QuietHost host;
    runs::CBatchDriver driver(host, file.Path(), "", "");
    (void)driver.Run();
    return 0;
}

int FuzzBatchModTable(const std::uint8_t* data, std::size_t size) {
    platform::ScopedMessageBoxCapture boxes;
    InputFile file("table.csv", data, size);
    runs::CBatchRunModData tables;
    std::string error;
    for (bool vetra : {false, true}) {
        if (!tables.ReadTable(file.Path(), vetra, error, 2)) continue;
        const runs::CBatchRunModTable* t = vetra ? tables.VetraTable(0) : tables.OrlimoTable(0);
        if (t && !t->m_records.empty()) {
            if (vetra) tables.ApplyVetraMods(0, t->m_records.front()->m_iRecordID, error);
            else tables.ApplyOrlimoMods(0, t->m_records.front()->m_iRecordID, error);
        }
    }
    return 0;
}

// The analyses recorded, every other run failing, every third cancelled
// (the question answered by the capture's safe Cancel), a report of two
// tabs per success. The directives are read from memory; the processing
// folder is nowhere and the documentation folder and the template's copy
// are only recorded, so an input costs no file work beyond the folder
// look-ups (the workbook script finds no folder, which the batch reports).
namespace {
struct RecordingAnalysis : runs::PrototypeBatchHost {
    int runs = 0;
    bool cancelled = false;
    bool HasAnalysis() const override { return true; }
    int PerformMeasureAnalysis(const runs::MeasureAnalysisCall& c) override {
        ++runs;
        cancelled = runs % 3 == 0;
        return (runs + c.a2) % 2;
    }
    bool AnalysisCancelled() const override { return cancelled; }
    long PrototypePropertyId() override { return 1000001; }
    std::string PrototypeText() override { return "Fuzz Proto.bin"; }
    bool GenerateReport(const std::string&, const std::string&, const std::string&, std::string&,
                        std::vector<unsigned long>& rows, std::vector<std::string>& tabs) override {
        rows = {3, 4};
        tabs = {"A", "B\""};
        return true;
    }
    bool CopyFile(const std::string&, const std::string&) override { return true; }
    bool CreateFolder(const std::string&) override { return true; }
    int Message(const std::string& text, unsigned style) override { return platform::MessageBox(text, "", style); }
    void ReportFileException(const util::CZqFileException&, const char*) override {}
};
}  // namespace

int FuzzPrototypeDirectives(const std::uint8_t* data, std::size_t size) {
    platform::ScopedMessageBoxCapture boxes;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RecordingAnalysis host;
    runs::PrototypeBatchArgs args;
    args.directivesFile = "prototype.csv";
    args.directivesText = &text;
    args.processingFolder = "/nowhere/proc/";
    args.workbookTemplate = "template.xls";
    int errors = 0;
    (void)runs::RunPrototypeBatch(host, args, &errors);
    return 0;
}

}  // namespace fuzz
