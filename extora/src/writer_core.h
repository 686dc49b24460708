// The input-file writer's shared pieces (keyword lines, messages), used by the
// file writer and by the library-entry writer.
#pragma once

#include <string>

#include "extora/writer.h"
#include "internal.h"

namespace extora::wr {

// A keyword line being built, with the line breaking of the format.
struct Line {
    std::string text;
    std::size_t sinceBreak = 0;
    // Before a piece: a line end when the piece would pass column 77, then
    // nine blanks when they and the piece fit.
    void Piece(const std::string& piece);
    void Expression(const std::string& expression, bool insideBrackets, bool firstElement);
};

void ClearMessages();
void Message(const std::string& text);
// Recorded with the messages and written to standard error, without a box.
void Note(const std::string& text);
std::string ValueExpression(int command, int keyword, int element, int ref);
std::string DefaultExpression(int command, int keyword, int element, int set);
int SymbolToWrite(const ModelTables& t, std::int32_t stored, int keywordType, bool& errant);
std::string SymbolText(const ModelTables& t, int symbol);

bool KeywordLine(std::string& out, const ModelTables& t, int command, int ref, int keyword, const StatusChoice& choice,
                 const char* context);
int ComponentLines(std::string& out, const ModelTables& t, int command, int ref, const StatusChoice& choice,
                   const char* context);

// The command word of a header line: trimmed + "-ZQ" for the schedule
// commands 1 to 3 (or an alternate form among 1 to 4) and for names beginning
// "RUN-PERIOD ", otherwise the 16-character field.
std::string HeaderCommandWord(const ModelTables& t, int command, int alternate);

// Installs the dictionary's command lookup in the component library.
void UseDictionaryInLibraries();
bool NameInLibrary(const std::string& name, int command, int library);

}  // namespace extora::wr
