// The engine support's files: a compiled ruleset (.bin) read, and when it
// reads its rule text given to a rule processor; a result-set file read,
// and when it reads written again and read back equal.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "quorvel/processor.h"
#include "tesmar/measure_analysis.h"
#include "tesmar/pdf_definition.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/sim_results.h"

namespace fuzz {

int FuzzRulesetFile(const std::uint8_t* data, std::size_t size) {
    try {
        const tesmar::RulesetFile r = tesmar::ReadRulesetBytes(data, size, "fuzz.bin");
        quorvel::Processor p;
        p.ReadText(r.ruleText, "fuzz.rules", 1);
    } catch (const CKelvoLibException&) {
    }
    return 0;
}

int FuzzRulesetVariables(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchPath("results.prr");
    WriteFile(path, data, size);
    CKvRPSimulationResults set;
    try {
        set.ReadRulesetVariables(path);
    } catch (const CKelvoLibException&) {
        return 0;
    }
    const std::string again = ScratchPath("again.prr");
    CKvRPSimulationResults back;
    try {
        set.WriteRulesetVariables(again);
        back.ReadRulesetVariables(again);
    } catch (const CKelvoLibException&) {
        __builtin_trap();  // what was read must write and read back
    }
    if (!(back.m_components == set.m_components)) __builtin_trap();
    return 0;
}

// A measure-analysis batch file: any bytes. Every analysis read has the
// three fields it needs; every problem names the file and a line, and a
// header problem leaves nothing read.
int FuzzMeasureBatchFile(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tesmar::measures::Analysis> analyses;
    std::vector<std::string> errors;
    const bool ok = tesmar::measures::ParseBatch("batch.csv", text, analyses, errors);
    if (!ok && !analyses.empty()) __builtin_trap();
    for (const auto& a : analyses)
        if (a.prototype.empty() || a.measure.empty() || a.weatherFile.empty()) __builtin_trap();
    for (const std::string& e : errors)
        if (e.rfind("batch.csv", 0) != 0) __builtin_trap();
    return 0;
}

// A report definition read and, when it reads, laid out with every
// variable at 1.5 (numbers) or a text, and written; a written file is whole.
int FuzzPdfDefinition(const std::uint8_t* data, std::size_t size) {
    tesmar::PdfDefinition def;
    std::string error;
    if (!tesmar::ParsePdfDefinition(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", def, error)) {
        if (error.rfind("fuzz.txt(", 0) != 0) __builtin_trap();
        return 0;
    }
    const tesmar::PdfVariableReader read = [](const tesmar::PdfValue& v, std::string& text, double& number,
                                              bool& isText) {
        isText = v.element % 2 == 1;
        text = "text";
        number = 1.5;
        return v.element < 5;
    };
    const std::string path = ScratchPath("definition.pdf");
    if (tesmar::WritePdfDefinition(def, ScratchPath(""), read, path, error)) {
        std::string head(5, '\0');
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            if (std::fread(&head[0], 1, 5, f) != 5) head.clear();
            std::fclose(f);
        }
        if (head != "%PDF-") __builtin_trap();
    }
    return 0;
}

}  // namespace fuzz
