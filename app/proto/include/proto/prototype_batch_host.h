// The prototype batch over the measure-analysis engine support: a batch
// record's integers select the analysis from the installed measure data
// (region, building type, vintage, measure, each numbered from 1), the
// selection rule lists name the prototype, weather year and run acronym, and
// the engine support's analysis runs them (its simulations through the
// program's run queue). Qt-free: the report writer and the message boxes
// come in as functions.
#pragma once

#include "runs/prototype_batch.h"

#include <functional>
#include <string>
#include <vector>

class CKelvoBaseClass;

namespace proto {

// The numbered choices of the installed measure data.
const std::vector<std::string>& DeerRegions();        // F2
const std::vector<std::string>& DeerBuildingTypes();  // F1
const std::vector<std::string>& DeerVintages();       // F3

class KelvoPrototypeBatchHost : public runs::PrototypeBatchHost {
public:
    using ReportWriter = std::function<bool(const std::string& definition, const std::string& base,
                                            std::string& message, std::vector<unsigned long>& rows,
                                            std::vector<std::string>& tabs)>;
    using Box = std::function<int(const std::string& text, unsigned style)>;
    using FileErrorBox = std::function<void(const util::CZqFileException& e, const char* title)>;

    KelvoPrototypeBatchHost(CKelvoBaseClass* kelvo, std::string logFile, ReportWriter report, Box box,
                            FileErrorBox fileError)
        : kelvo_(kelvo), logFile_(std::move(logFile)), report_(std::move(report)), box_(std::move(box)),
          fileError_(std::move(fileError)) {}

    bool HasAnalysis() const override { return kelvo_ != nullptr; }
    int PerformMeasureAnalysis(const runs::MeasureAnalysisCall& call) override;
    // The engine support's cancel flag: a run of the last analysis was
    // cancelled in its progress window.
    bool AnalysisCancelled() const override;
    long PrototypePropertyId() override;
    std::string PrototypeText() override;
    bool GenerateReport(const std::string& definitionFile, const std::string& folder, const std::string& report,
                        std::string& message, std::vector<unsigned long>& rowCounts,
                        std::vector<std::string>& tabNames) override;
    int Message(const std::string& text, unsigned style) override { return box_ ? box_(text, style) : 1; }
    void ReportFileException(const util::CZqFileException& e, const char* title) override {
        if (fileError_) fileError_(e, title);
    }

private:
    CKelvoBaseClass* kelvo_;
    std::string logFile_, prototype_;
    ReportWriter report_;
    Box box_;
    FileErrorBox fileError_;
};

}  // namespace proto
