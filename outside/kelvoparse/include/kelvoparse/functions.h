// The FUNCTION compiler of the input processor: turns the text of user
// FUNCTIONs into the compiled FUNCTION records the engine reads from the
// standard file (layout: engine/fnrecord.h), and writes the FUNCTION block.
// The statement language is described in this folder's README.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoparse {

// One compile error: file, line and column (1-based) and what is wrong.
struct FunctionCompileError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    // "file:line:column: message" (no file part when the file has no name).
    std::string text() const;
};

struct CompiledFunction {
    std::string name;                  // upper case, at most 16 characters (as in the record)
    int line = 0;                      // line of its FUNCTION statement
    std::vector<std::int32_t> words;   // the whole record, word 1 first
};

struct FunctionCompileResult {
    std::vector<CompiledFunction> functions;
    std::vector<FunctionCompileError> errors;
    bool ok() const { return errors.empty(); }
};

// Compiles every FUNCTION of the text. Errors are collected (the compiler
// goes on with the next statement); a text with errors yields no records.
FunctionCompileResult compileFunctions(std::string_view source, std::string_view fileName = "");

// The records of the FUNCTION block in standard-file order: for each
// FUNCTION a record of two INTEGERs (kind 1, length L) and the record of L
// words; then the pair (0, 0) that ends the block.
std::vector<std::vector<std::int32_t>> functionBlockRecords(const std::vector<CompiledFunction>& functions);

// Writes the FUNCTION block as unformatted sequential records (a
// little-endian int32 byte count before and after each record). Returns
// false when the stream fails.
bool writeFunctionBlock(std::FILE* out, const std::vector<CompiledFunction>& functions);

}  // namespace kelvoparse
