// The input-language defaults tree of Formvane: one entry per command,
// keyword set and keyword with the label a data screen shows for the
// keyword, its two help contexts, two integers kept for the main program and
// an item text. SizeArrays builds the shape from the keyword dictionary with
// generated labels; the defaults file then overwrites the entries it names.
#pragma once

#include <string>

#include "formvane/screen_data.h"

class FORMVANE_API CVetraDefaultData {
public:
    explicit CVetraDefaultData(int keyword = 0, const char* label = nullptr)
        : m_keyword(keyword), m_label(label ? label : "") {}

    int m_keyword;  // absolute keyword index, 1-based
    std::string m_label;
    int m_itemHelpID = 0;
    int m_topicHelpID = 0;
    int m_value3 = 0;
    int m_value4 = 0;
    std::string m_itemText;

    template <class V>
    void Fields(V& v) {
        v.i(m_keyword);
        v.s(m_label);
        v.i(m_itemHelpID);
        v.i(m_topicHelpID);
        v.i(m_value3);
        v.i(m_value4);
        v.s(m_itemText);
    }
};

class FORMVANE_API CVetraDefaultCommandType : public CSKList<CVetraDefaultData> {
public:
    explicit CVetraDefaultCommandType(int keywordSet = 0, int firstKeyword = 0)
        : m_keywordSet(keywordSet), m_firstKeyword(firstKeyword) {}

    int m_keywordSet;    // 0 for a command with one keyword set, else 1..n
    int m_firstKeyword;  // absolute index of the set's first keyword

    template <class V>
    void Fields(V& v) {
        v.i(m_keywordSet);
        v.i(m_firstKeyword);
        v.listI(*this);
    }
};

class FORMVANE_API CVetraDefaultCommand : public CSKList<CVetraDefaultCommandType> {
public:
    explicit CVetraDefaultCommand(int command = 0) : m_command(command) {}

    int m_command;  // 1-based

    template <class V>
    void Fields(V& v) {
        v.i(m_command);
        v.listI(*this);
    }
};

// Element n is command n + 1. A command whose name the dictionary cannot
// give still has its (empty) element, so positions stay aligned.
class FORMVANE_API CVetraDefaultCommandArray : public CSKList<CVetraDefaultCommand> {
public:
    void SizeArrays();
    // The entry of (command, keyword set, keyword), or NULL: a command with
    // one keyword set accepts any set number, set 0 of a typed command gives
    // its first set.
    CVetraDefaultData* Find(int command, int keywordSet, int keyword) const;

    template <class V>
    void Fields(V& v) {
        v.listI(*this);
    }
};
