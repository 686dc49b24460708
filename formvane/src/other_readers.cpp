// Readers of the picture-identifier file and of the defaults file, and the
// shape of the defaults tree.
#include <cstdio>
#include <memory>

#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "readers.h"

namespace formvane {

using util::CZqFileException;
using util::CZqTextFile;

namespace {

// The set position of a keyword set for a command with n sets, or -1.
int SetPosition(int set, int n, bool lookup) {
    int pos;
    // A lookup is lenient about a command that holds a single set: with set 3 and n 1 it answers
    // position 0. The strict form takes the next branch instead, gets pos 2 and ends with -1.
    if (lookup && set > n && n == 1) pos = 0;
    else if (set > 0) pos = set - 1;
    else if (lookup) pos = set;
    else pos = set == 0 ? 0 : -1;
    // Set numbers count from 1, so set 2 of 3 is position 1, while set 0 also means the first
    // position. With n 0 the answer is -1 whatever set is asked for.
    return pos >= 0 && pos < n ? pos : -1;
}

}  // namespace

// Pairs of picture ID and quoted file name; the first token that is not an
// integer where an ID is due (END, say) ends the file.
bool ReadPictureFile(const std::string& path, CPictureDataArray& store) {
    CZqTextFile file;
    if (!file.Open(path, CZqTextFile::modeRead, nullptr, ';')) return false;
    try {
        for (;;) {
            int id = 0;
            // The inner try covers the ID alone. Error 12 here is the normal end and returns true;
            // the same error in a record's file name goes to the outer handlers and fails the
            // load.
            try {
                id = file.ReadInt();
            } catch (const CZqFileException& e) {
                if (e.errorCode() == 12) return true;
                throw;
            }
            // The unique_ptr owns the record while ReadQuotedString may still throw. Records added
            // before a failure stay in the store.
            auto picture = std::make_unique<CPictureData>();
            picture->m_pictureID = id;
            picture->m_fileName = file.ReadQuotedString(true);
            store.Add(picture.release());
        }
    } catch (const CZqFileException& e) {
        util::ReportZqFileException(e);
    } catch (const platform::FileException& e) {
        ReportEndOfFile(file, e, "Bitmap Data");
    } catch (const std::exception&) {
        platform::MessageBox("Unexpected error Reading Bitmap Data", "", platform::MB_OK | platform::MB_ICONERROR);
    }
    return false;
}

bool ReadDefaultsFile(const std::string& path, CVetraDefaultCommandArray& store) {
    // The records below only fill entries that already exist, so the tree is built first. It is
    // rebuilt before Open, even when the file then cannot be opened.
    store.SizeArrays();
    CZqTextFile file;
    if (!file.Open(path, CZqTextFile::modeRead, nullptr, ';')) return false;
    try {
        std::string word = file.ReadToken(true, false);
        while (word != "END") {
            const int set = file.ReadInt();
            const std::string keywordWord = file.ReadToken(true, false);
            const std::string detail = word + " / " + keywordWord;
            // The checks below use their index right after calling fail(), so they depend on
            // ThrowZqFileException not returning.
            auto fail = [&]() { util::ThrowZqFileException(28, BaseName(path), detail, 0, 0); };
            VetraInfo info{};
            // info borrows the characters of both strings, so neither may change before
            // GetVetraInfo has run; word is reassigned only at the end of the loop.
            info.commandName = word.c_str();
            info.keywordName = keywordWord.c_str();
            if (!GetVetraInfo(&info, set)) fail();
            if (info.commandIndex < 1 || info.commandIndex > store.GetSize()) fail();
            CVetraDefaultCommand* c = store.GetAt(info.commandIndex - 1);
            const int pos = SetPosition(set, c->GetSize(), false);
            if (pos < 0) fail();
            CVetraDefaultCommandType* t = c->GetAt(pos);
            // Turns the keyword's number into its place in the set: with m_firstKeyword 10,
            // keyword 12 is element 2.
            const int k = info.keywordIndex - t->m_firstKeyword;
            if (k < 0 || k >= t->GetSize()) fail();
            CVetraDefaultData* d = t->GetAt(k);
            // Fields are overwritten in place, so a later record for the same keyword replaces the
            // earlier one, and a failure midway leaves what was read so far.
            d->m_label = file.ReadQuotedString(true);
            d->m_itemHelpID = file.ReadInt();
            d->m_topicHelpID = file.ReadInt();
            d->m_value3 = file.ReadInt();
            d->m_value4 = file.ReadInt();
            d->m_itemText = file.ReadQuotedString(true);
            word = file.ReadToken(true, false);
        }
        return true;
    } catch (const CZqFileException& e) {
        util::ReportZqFileException(e);
    } catch (const platform::FileException& e) {
        ReportEndOfFile(file, e, "Default Data");
    } catch (const std::exception&) {
        platform::MessageBox("Unexpected error Reading Default Data", "", platform::MB_OK | platform::MB_ICONERROR);
    }
    return false;
}

}  // namespace formvane

void CVetraDefaultCommandArray::SizeArrays() {
    DeleteContents();
    const int commands = KLOOMGetNumCommands();
    for (int i = 0; i < commands; ++i) {
        auto command = std::make_unique<CVetraDefaultCommand>(i + 1);
        char name[32] = {0};
        // A command without a name keeps its (empty) place, so element n
        // stays command n + 1.
        if (KLOOMGetCommandName(i, name, 1)) {
            const int sets = GetVetraNumKeywordSets(i + 1);
            // A command with at most one set gets a single pass with s 0; with three sets s runs
            // from 1 to 3. Adding them in that order puts set s at position s - 1, as SetPosition
            // expects.
            const int firstSet = sets <= 1 ? 0 : 1;
            const int lastSet = sets <= 1 ? 0 : sets;
            for (int s = firstSet; s <= lastSet; ++s) {
                const int first = KLOOMGetFirstKeywordIdx(i, s == 0 ? 1 : s);
                const int count = KLOOMGetNumKeywords(i, 0);
                auto set = std::make_unique<CVetraDefaultCommandType>(s, first);
                std::string prefix = name;
                if (s == 0) {
                    prefix += ":";
                } else {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "(type=%d):", s);
                    prefix += buf;
                }
                // k counts keywords from 1, as the reader and Find do, while the name call counts
                // from 0.
                for (int k = first; k < first + count; ++k) {
                    char keyword[32] = {0};
                    if (KLOOMGetKeywordName(k - 1, keyword, 1))
                        set->Add(new CVetraDefaultData(k, (prefix + keyword).c_str()));
                }
                command->Add(set.release());
            }
        }
        Add(command.release());
    }
}


using formvane::SetPosition;

// Commands and keywords count from 1, and a number out of range gives null. The result points at
// the entry in the tree, so changes through it are seen by later lookups.
CVetraDefaultData* CVetraDefaultCommandArray::Find(int command, int keywordSet, int keyword) const {
    if (command < 1 || command > GetSize()) return nullptr;
    const CVetraDefaultCommand* c = GetAt(command - 1);
    const int pos = SetPosition(keywordSet, c->GetSize(), true);
    if (pos < 0) return nullptr;
    const CVetraDefaultCommandType* t = c->GetAt(pos);
    const int k = keyword - t->m_firstKeyword;
    if (k < 0 || k >= t->GetSize()) return nullptr;
    return t->GetAt(k);
}

