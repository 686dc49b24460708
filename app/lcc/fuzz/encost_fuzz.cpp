// Fuzz entry of the fuel escalation rate file reader: any bytes as the
// blocks of an opened rate file, read into a workbook's table. No rate may
// come out as NaN or infinite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/targets.h"
#include "lcc/lcc_spread.h"

namespace {

// Runs the workbook's rate table reader on in-memory bytes and aborts the process on a rate that
// is not finite. A workbook needs a host and a database, so two stubs stand in for the program:
// database reads report failure, writes are dropped, and messages and log lines go nowhere. The
// entry point builds host, workbook and reader in that order, reads the blocks, then scans the
// table that the workbook holds.
struct NoDatabase : lcc::LccDatabase {
    bool HasMainWizard() override { return false; }
    int NumMeasures() override { return 0; }
    bool GetInt(const std::string&, int, int, int&) override { return false; }
    bool GetFloat(const std::string&, int, int, double&) override { return false; }
    bool GetText(const std::string&, int, int, std::string&) override { return false; }
    void SetInt(const std::string&, int, int, int, int) override {}
    void SetFloat(const std::string&, int, int, double, int) override {}
    void SetText(const std::string&, int, int, const std::string&, int) override {}
    void DefaultProperty(const std::string&, int, int) override {}
    int EvalRuleList(const std::string&, const std::string&, int) override { return 0; }
};

// A host without a wizard folder: the constructor's own load finds no file.
struct QuietHost : lcc::LccHost {
    NoDatabase db;
    CKvRPSimulationResults summary;
    lcc::LccDatabase& Database() override { return db; }
    std::string DocumentPath() override { return "/nonexistent/fuzz.zq2"; }
    std::string WizardFolder() override { return "/nonexistent/"; }
    // Echoing the default back means an empty default yields the bare wizard folder as the path,
    // which the file search rejects because it ends in '/'.
    std::string FuelEscRatesSetting(const std::string& d) override { return d; }
    int LCCDebug() override { return 0; }
    std::string KelvoPath() override { return "/nonexistent/"; }
    void Message(const std::string&, bool) override {}
    void Log(const std::string&) override {}
    std::vector<lcc::ParametricRunTitle> ParametricRuns() override { return {}; }
    std::vector<lcc::ComparedRun> ComparedRuns() override { return {}; }
    CKvRPSimulationResults& LCCSummaryResults() override { return summary; }
    void SetLCCSummaryCurrent(int) override {}
    void SetDocumentModified() override {}
    double FirstYearUtilityCost(const std::string&, int) override { return 0; }
};

}  // namespace

namespace fuzz {

int FuzzEncostFile(const std::uint8_t* data, std::size_t size) {
    // The workbook keeps a reference to the host, so the host is declared first and destroyed
    // last.
    QuietHost host;
    lcc::CDlgLCCSpread w(host, "fuzz", false, false, false, false, false);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    lcc::FuelFileReader reader{in, "ENCOST99.txt"};
    // The result is ignored on purpose: a block without a year gives false, yet the rates of
    // earlier blocks are already in the table and still need the scan below.
    w.ReadFuelEscalationTable(reader);
    for (auto& region : w.FuelEscalationTable)
        for (auto& sector : region)
            for (auto& fuel : sector)
                for (double v : fuel)
                    if (!std::isfinite(v)) std::abort();
    return 0;
}

}  // namespace fuzz
