// Token reading shared by the definitions readers.
#pragma once

#include <string>

#include "platform/zq_text_file.h"

namespace reports {

// A keyword or word (letters, digits, underscores; ended by a blank or comma).
inline std::string ReadWord(util::CZqTextFile& file) { return file.ReadToken(true, false); }

// A quoted string and the comma or blanks after it, so a number that follows
// a comma reads as the next token.
inline std::string ReadQuoted(util::CZqTextFile& file) {
    std::string text = file.ReadQuotedString(false);
    file.SkipBlanksAndCommas();
    return text;
}

}  // namespace reports
