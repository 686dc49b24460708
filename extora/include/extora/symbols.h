// Symbol entries the layer hands out in lists: a text, a symbol type and a
// value (for component lists the value is the component's reference).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "extora/api.h"

class EXTORA_API CVetraSymbol {
public:
    CVetraSymbol() = default;
    CVetraSymbol(std::string text, int symbolType, int value)
        : m_text(std::move(text)), m_symbolType(symbolType), m_value(value) {}
    std::string m_text;
    int m_symbolType = 0;
    int m_value = 0;
};

// The symbols of one list; owns its entries.
class EXTORA_API CVetraSymTypeArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    const CVetraSymbol& operator[](int i) const { return *m_items[static_cast<size_t>(i)]; }
    CVetraSymbol& operator[](int i) { return *m_items[static_cast<size_t>(i)]; }
    CVetraSymbol& Add(std::string text, int symbolType, int value) {
        m_items.push_back(std::make_unique<CVetraSymbol>(std::move(text), symbolType, value));
        return *m_items.back();
    }
    // Empties the list and deletes its symbols.
    void DeleteContents() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<CVetraSymbol>> m_items;
};
