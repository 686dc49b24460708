// Importing an input-language (Vetra) file into the open project, directly or
// through the import pre-processor. The pre-processor copies the components
// of the file that fit the project into "<folder>ImportFile yy-mm-dd<suffix>.imp"
// and logs what it did with each statement in the ".log" beside it; the ".imp"
// file is then imported. It skips run-control statements, the commands that
// are never imported, components whose names the project already uses and
// components beyond a command's maximum.
#pragma once

#include <string>

class QWidget;

namespace shell {

class CZq2Doc;

// Membership of the pre-processor's three tables (command numbers of the
// keyword dictionary; statement words compared with case).
bool IsSkippedInputStatement(const std::string& word);
bool IsAlwaysSkippedCommand(int command);
bool IsQuietMaximumCommand(int command);

// The suffix of the n-th name tried: "" (0), "a".."z" (1-26), "za".."zz"
// (27-52), "zza".."zzz" ...
std::string ImportNameSuffix(int n);
// The first free base name in the folder (ends with a separator): the date
// base followed by the first suffix whose ".imp" and ".log" files both do not
// exist; empty when none is free within 100 passes of the letters.
std::string ChooseImportFileBase(const std::string& folder, const std::string& dateBase);
// "ImportFile %y-%m-%d" of the clock's present day.
std::string ImportDateBase();

// The counts of one pre-processing pass.
struct PreprocessCounts {
    int written = 0;
    int duplicates = 0;
    int skipped = 0;
    int errors = 0;
    bool aborted = false;
};

// Filters the input into the ".imp" file, logging every statement through
// LogBatchProgress. A statement whose ".." is missing at the end of the
// file is an error and is not written. False when a file cannot be opened
// (message shown).
bool PreprocessInputFile(const std::string& inputPath, const std::string& impPath, PreprocessCounts& counts);
// The summary text (also logged line by line).
std::string PreprocessSummary(const PreprocessCounts& counts);

// Imports an input file into the document's model. True means "exit the
// program" (the caller posts the Exit command).
bool ImportInputFile(const std::string& inputPath, const std::string& projectFolder, QWidget* parent, CZq2Doc* doc);
// Pre-processes the input file and imports the result; same answer. The
// path of the ".imp" file written goes to impPath when given.
bool PreprocessAndImportInputFile(const std::string& inputPath, const std::string& projectFolder, QWidget* parent,
                                  CZq2Doc* doc, std::string* impPath = nullptr);

}  // namespace shell
