// Keyloom's dictionary records and their owning arrays, and read access to the
// process-wide tables that LoadVetraKeyFile fills.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "keyloom/keyloom.h"
#include "platform/archive.h"

// One command of the input language.
class KLOOM_API CVetraCom : public platform::Object {
    TERMOVA_DECLARE_SERIAL(CVetraCom)
public:
    void Serialize(platform::Archive& ar) override;

    std::string m_name;          // at most 16 characters
    std::string m_abbreviation;  // at most 8 characters
    std::int32_t m_firstKeyword = 0;    // keyword number of the command's first keyword
    std::int32_t m_keywordsPerSet = 0;  // keywords in one keyword set
    std::int32_t m_symbolType = 0;      // symbol type naming the command's components (0 none)
    std::int32_t m_keywordSetCode = 0;  // below -1: that many keyword sets; otherwise one
    std::int32_t m_occurrences = 0;     // maximum components; negative: alternate form of command |value|
    std::int32_t m_class = 0;           // parent/child class
    std::int32_t m_parentClass = 0;     // class a parent must have (0 none)

    // Number of keyword sets: the magnitude of a keyword-set code below -1, else 1.
    int NumKeywordSets() const {
        if (m_keywordSetCode >= -1) return 1;
        return m_keywordSetCode == INT32_MIN ? INT32_MAX : -m_keywordSetCode;
    }
};

// One keyword.
class KLOOM_API CVetraKey : public platform::Object {
    TERMOVA_DECLARE_SERIAL(CVetraKey)
public:
    void Serialize(platform::Archive& ar) override;

    std::string m_name;          // at most 16 characters
    std::string m_abbreviation;  // at most 8 characters
    std::int32_t m_unitsIndex = 0;
    std::int32_t m_type = 0;        // keyword type code 1-20
    std::int32_t m_numValues = 0;   // 1 for a single value, the array length for an array
    std::int32_t m_symbolType = 0;  // for the symbol-typed keyword types, else 0
};

// One symbolic value.
class KLOOM_API CVetraSym : public platform::Object {
    TERMOVA_DECLARE_SERIAL(CVetraSym)
public:
    void Serialize(platform::Archive& ar) override;

    std::string m_name;  // at most 32 characters
    std::int32_t m_symbolType = 0;
    std::int32_t m_value = 0;
};

// An array that owns its elements. Serialize writes a 16-bit element count and
// then each element's own data (no class tags); loading appends one new
// element per count. More than 65,535 elements cannot be stored: storing them
// raises ArchiveException(badFormat) before anything is written.
template <class T>
class VetraOwningArray : public platform::Object {
public:
    void Serialize(platform::Archive& ar) override {
        if (ar.IsStoring()) {
            if (m_items.size() > 0xFFFF)
                ar.Fail(platform::ArchiveException::badFormat, "more than 65,535 elements to store");
            ar.WriteU16(static_cast<std::uint16_t>(m_items.size()));
            for (auto& item : m_items) item->Serialize(ar);
        } else {
            std::uint16_t n = ar.ReadU16();
            for (std::uint16_t i = 0; i < n; ++i) Add().Serialize(ar);
        }
    }

    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsValidIndex(int i) const { return i >= 0 && i < GetSize(); }
    const T& operator[](int i) const { return *m_items[static_cast<size_t>(i)]; }
    T& operator[](int i) { return *m_items[static_cast<size_t>(i)]; }
    T& Add() {
        m_items.push_back(std::make_unique<T>());
        return *m_items.back();
    }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

class KLOOM_API CVetraComArray : public VetraOwningArray<CVetraCom> {
    TERMOVA_DECLARE_SERIAL(CVetraComArray)
};
class KLOOM_API CVetraKeyArray : public VetraOwningArray<CVetraKey> {
    TERMOVA_DECLARE_SERIAL(CVetraKeyArray)
};
class KLOOM_API CVetraSymArray : public VetraOwningArray<CVetraSym> {
    TERMOVA_DECLARE_SERIAL(CVetraSymArray)
};

// True for the keyword types whose keywords carry a symbol type.
inline bool VetraIsSymbolTypedKeywordType(int type) {
    switch (type) {
    case 2: case 3: case 4: case 8: case 10: case 12: case 13: case 14: case 18: case 20:
        return true;
    default:
        return false;
    }
}

namespace keyloom {

// The most values one keyword may hold. The compiled dictionary's widest
// keyword holds a few hundred; a larger count only comes from a damaged file,
// and the models built from the dictionary size their tables by these counts.
inline constexpr std::int32_t kMaxKeywordValues = 10000;

// The process-wide tables (read-only outside the loader).
KLOOM_API const CVetraComArray& Commands();
KLOOM_API const CVetraKeyArray& Keywords();
KLOOM_API const CVetraSymArray& Symbols();
KLOOM_API std::int32_t FirstKeywordNumber();
KLOOM_API std::int32_t LastKeywordNumber();

}  // namespace keyloom
