// Cindrel's reader of Vetra input files, its expression evaluator and the
// run's hourly-report key file writer.
//
// The text read (the writer's and the wizard conversion's output, and files
// written by hand):
//
//   INPUT [Vetra] [INPUT-UNITS[=]METRIC|ENGLISH] [OUTPUT-UNITS[=]...] ..
//   LIST <words> ..                       listing options (read and ignored)
//   "name" = COMMAND  <items> ..          a named component (the name may be bare)
//   COMMAND <items> ..                    a component of an unnamed command
//   SET-DEFAULT FOR COMMAND [TYPE = t] <assignments> ..
//   PARAMETER "name" = 3.5 ["other" = "text"] ..
//   END ..   COMPUTE ..   STOP ..         STOP ends the input
//   FUNCTION name                         a user FUNCTION: its lines, through the
//     ...                                 first line that is END or END FUNCTION
//   END [..]                              (a label before it, ".." after it
//                                         allowed), are kept as text for the
//                                         standard-file writer's compiler
//   ##include <file>                      a line of its own; the file is read in place
//   ##<word> ...                          other macro lines are ignored
//   $ ...                                 a comment to the end of the line
//
// Items: KEYWORD = value, KEYWORD[n] = value (n from 1), LIKE [=] "name",
// LIBRARY-ENTRY "name". Values: numbers, bare symbol words, "component
// names", *texts*, {expressions}, &D (keep the default), and lists
// ( v1, v2, ... ) whose commas may be left out. Command, keyword and symbol
// words are matched in any letter case; component names exactly. A component
// of a command that lives under a parent belongs to the latest component read
// of the parent's class. Component references may point forward in the file.
//
// Every problem becomes an error record (file, line and column, component and
// keyword, the input line and a mark under the characters concerned). The read
// goes on where it safely can. A read that cannot complete (the file cannot be
// read, is binary, an include file is missing, the progress callback asks to
// stop, too many errors) leaves the previous model as it was.
//
// The header is valid C: the C++ interface stands behind __cplusplus.
#pragma once

#include "cindrel/cindrel.h"

#ifdef __cplusplus
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cindrel/model.h"
#endif

// The progress callback of the read: kind 1 initialising, 2 a component was
// read (a = its command, b = the symbol index of its name or 0), 3 final
// processing, 4 an error, 5 a warning (details in VetraExpGetErrorStruct).
// A non-zero answer stops the read.
typedef int (*CindrelReadProgressCallback)(int kind, long line, int a, int b);

#ifdef __cplusplus
extern "C" {
#endif

// Names the folder, the engine folder (where VetraKey.bin lies) and the file
// of the next read (also the run file of the key-file writer).
CINDREL_API void CindrelInitFileDirInfo(const char* folder, const char* engineFolder, const char* fileName, int flag);
// Replaces the model by the file named with CindrelInitFileDirInfo (no-file
// flag set: an empty model). Returns the number of errors.
CINDREL_API int ReadKelvoVetraInputFile(int inputUnits, int noFile, int maxDependencies, int edition, int readerFlag,
                                        CindrelReadProgressCallback callback);
// Adds the file's components to the current model. Returns the number of errors.
CINDREL_API int ImportKelvoVetraInputFile(int inputUnits, int flag, CindrelReadProgressCallback callback);
// The two texts used for mirrored polygons; 0 when either is missing.
CINDREL_API int VetraExpSetMirrorPolyStrings(const char* first, const char* second);
// Installs modified values: a Vetra text (may be null or empty) whose
// components are existing ones receiving values (new names create new
// components), then the re-evaluation of everything that depends on a
// component of the modification list. Returns the errors raised.
CINDREL_API int VetraExpInstallValues(const char* text);
// Writes the expression dependency list beside the file of
// CindrelInitFileDirInfo ("<name> - ExpDeps.txt"). Returns the sources listed.
CINDREL_API int VetraExpDumpExpDepList(void);
// Writes <folder><run file without ".inp">.NHK. Returns 0, or -1 without a
// model, -2 when the file cannot be written.
CINDREL_API int CindrelWriteNHKFile(const char* projectFolder, const char* engineFolder, const char* runFile);
// Writes the engine's standard and control files (<folder><run file without
// ".inp">.STD and .CTL) of the current model through the writer library
// (kelvoparse, found as a weak symbol when it is loaded, or the one set
// with Cindrel_SetStdFileWriter). Returns 0; 1 when the model has a problem (error
// records added, no file written); 2 when a file cannot be written; -1
// without a model, -2 without a run file, -3 without the writer.
CINDREL_API int WriteVetraStdFile(void);
typedef int (*CindrelStdFileWriter)(void* model, const char* folder, const char* runName);
CINDREL_API void Cindrel_SetStdFileWriter(CindrelStdFileWriter writer);

#ifdef __cplusplus
}  // extern "C"

namespace cindrel {

// Error codes of the reader (VetraErrorStruct::code).
enum ReadErrorCode : int {
    kErrFileUnreadable = 601,
    kErrBinaryFile = 602,
    kErrIncludeMissing = 603,
    kErrIncludeDepth = 604,
    kErrUnterminated = 610,      // a command without its ".."
    kErrUnknownCommand = 611,
    kErrUnknownKeyword = 612,
    kErrBadNumber = 613,
    kErrUnbalancedParen = 614,
    kErrUnbalancedBrace = 615,
    kErrUnclosedQuote = 616,
    kErrUndefinedReference = 617,
    kErrDuplicateName = 618,
    kErrBadValue = 619,
    kErrSyntax = 620,
    kErrNoParent = 621,
    kErrTooMany = 622,
    kErrNotStored = 623,
    kErrOutOfRange = 624,
    kErrStopped = 630,           // the progress callback asked to stop
    kErrTooManyErrors = 631,
    kErrExpression = 640,
};

struct ReadOptions {
    int inputUnits = 0;                          // 1 metric unless the file's INPUT line says otherwise
    int maxDependencies = 12;
    CindrelReadProgressCallback progress = nullptr;
    int maxErrors = 1000;                        // more ends the read as incomplete
    CindrelErrorCallback errorCallback = nullptr; // set on a model read anew
    int maxErrorStatus = 2;
    bool modifyExisting = false;                 // a component named as an existing one gets its values
};

struct ReadResult {
    bool completed = false;   // false: the target model was left as it was
    int errors = 0;           // records of status 1
    int warnings = 0;         // records of status 2
    int components = 0;       // components created
};

// Where the reader looks up a LIBRARY-ENTRY the model's library table does
// not hold: given the entry's name and its command's name, the source answers
// true with the entry's keyword lines (the text between the command head and
// its "..") . The values read from them are stored with the library status;
// the component's own keywords then override them. Process-wide; an empty
// source (the default) leaves such entries unknown.
using LibraryEntrySource = std::function<bool(const std::string& entry, const std::string& command, std::string* body)>;
CINDREL_API void SetLibraryEntrySource(LibraryEntrySource source);

// Reads a file into a new model built from the keyword file. Error records
// are in the new model; on an incomplete read the result is null and, when
// `errorSink` is given, the records are copied there.
CINDREL_API std::unique_ptr<Model> ReadModel(const std::string& keywordFile, const std::string& path, const ReadOptions& options,
                                 ReadResult* result, Model* errorSink = nullptr);
// Reads text given in memory into a copy of `empty` (a model of the
// dictionary with nothing in it, made once with Model::Create), as ReadModel
// reads a file: the same reader, results and error records; `name` stands for
// the file in the records, and include files are looked for beside it.
CINDREL_API std::unique_ptr<Model> ReadModelText(const Model& empty, const std::string& name, const std::string& text,
                                                 const ReadOptions& options, ReadResult* result,
                                                 Model* errorSink = nullptr);
// Adds a file's components to a model. An incomplete read takes back every
// component and parameter it created.
CINDREL_API ReadResult ImportFile(Model& model, const std::string& path, const ReadOptions& options);
// Reads text given in memory (name used in error records; include files are
// looked for beside `name`).
CINDREL_API ReadResult ImportText(Model& model, const std::string& name, const std::string& text, const ReadOptions& options);

// The expression evaluator of a model (installed by the reads above): formulon
// parses and evaluates each expression text, names are answered from the
// model, and every evaluation records what it read so that a change
// re-evaluates what depends on it.
//   Local("KW"[, n]), Parent("KW"[, n]), Parent2, Parent3: a value of this
//     component or of its parents (n from 1; a keyword name may also be
//     written bare with "_" for "-": Local:FLOOR_HEIGHT, Parent:AZIMUTH[2])
//   Global("name"): a parameter's value; a bare parameter name works as well
//   SymValue(x): the code of a symbol value
class Evaluator;
CINDREL_API Evaluator& InstallEvaluator(Model& model);   // one per model; installs the hook
CINDREL_API Evaluator* EvaluatorOf(const Model& model);
// Re-evaluates the components whose expressions read a value of `reference`
// (and theirs in turn). Returns the errors raised.
CINDREL_API int EvaluateDependents(Model& model, int reference);
// The components whose expressions read a value of `reference`.
CINDREL_API std::vector<int> Dependents(const Model& model, int reference);
// Re-evaluates what reads the parameter (1-based index), and what depends on that.
CINDREL_API int EvaluateParameterDependents(Model& model, int parameter);
// Writes the dependency list (each value source and its readers) to a file;
// returns the number of sources, -1 when the file cannot be written.
CINDREL_API int DumpDependencies(const Model& model, const std::string& path);
// Evaluates the components tagged for re-evaluation, then what depends on them.
CINDREL_API int EvaluateTaggedAndDependents(Model& model);

// Writes the hourly-report key file of the model. Returns 0 or -2.
CINDREL_API int WriteNHKFile(const Model& model, const std::string& path);
CINDREL_API int KeyTypeOfCommand(int command);  // the hourly-report key type of a command, 0 none

// The keyword file the C exports build models from: the one set here, else
// VetraKey.bin in the engine folder, beside this library, or in $TERMOVA_BIN_DIR.
CINDREL_API void SetKeywordFile(const std::string& path);
CINDREL_API std::string KeywordFile();
// The error callback and top status the next model read gets (the error
// callback export also reaches here, so a callback set before any model
// exists is kept).
CINDREL_API void RememberErrorCallback(CindrelErrorCallback callback, int maxStatus);
// The model a read is building while its callbacks run (the C exports answer
// from it then), else null.
CINDREL_API Model* ModelBeingRead();

// The metric factor of a unit type (metric value = English value x factor;
// temperatures, unit type 8, as (F - 32) x factor), from the program's unit
// table. The dictionary's limits are English: with a source set, a metric
// input's number is converted before its range check and the message gives
// the limits in metric units; without one a metric number is not
// range-checked (the limits would refuse sound values).
using UnitFactorSource = float (*)(int unitType);
CINDREL_API void SetUnitFactorSource(UnitFactorSource source);

}  // namespace cindrel
#endif
