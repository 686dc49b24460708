// A small tagged value and a two-dimensional array of them: the error data
// the engine support hands the error list (rows x fields).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tesmar {

struct KvVariant {
    enum Tag : int { Empty, Null, Int16, Int32, Real4, Real8, String, Boolean, Byte, Date, Currency };
    Tag tag = Empty;
    std::int32_t integer = 0;  // Int16, Int32, Boolean (0 / 1), Byte
    double real = 0;           // Real4, Real8, Date, Currency
    std::string text;          // String

    static KvVariant I2(int v) { return Make(Int16, static_cast<std::int16_t>(v), 0); }
    static KvVariant I4(std::int32_t v) { return Make(Int32, v, 0); }
    static KvVariant R4(float v) { return Make(Real4, 0, v); }
    static KvVariant R8(double v) { return Make(Real8, 0, v); }
    static KvVariant Bool(bool v) { return Make(Boolean, v ? 1 : 0, 0); }
    static KvVariant UI1(unsigned char v) { return Make(Byte, v, 0); }
    static KvVariant DateValue(double v) { return Make(Date, 0, v); }
    static KvVariant CurrencyValue(double v) { return Make(Currency, 0, v); }
    static KvVariant NullValue() { return Make(Null, 0, 0); }
    static KvVariant Str(std::string s) {
        KvVariant v;
        v.tag = String;
        v.text = std::move(s);
        return v;
    }

    // The number of an integer tag (0 for any other).
    std::int32_t AsInteger() const { return tag == Int16 || tag == Int32 || tag == Byte || tag == Boolean ? integer : 0; }

private:
    static KvVariant Make(Tag t, std::int32_t i, double r) {
        KvVariant v;
        v.tag = t;
        v.integer = i;
        v.real = r;
        return v;
    }
};

// The text of a value by its tag: empty and null give "", integers "%d",
// reals "%f", strings as they are, booleans "TRUE" / "FALSE", a byte its
// character, any other tag (date, currency) "".
inline std::string VariantText(const KvVariant& v) {
    char b[64];
    switch (v.tag) {
        case KvVariant::Int16:
        case KvVariant::Int32:
            std::snprintf(b, sizeof b, "%d", static_cast<int>(v.integer));
            return b;
        case KvVariant::Real4:
        case KvVariant::Real8:
            std::snprintf(b, sizeof b, "%f", v.real);
            return b;
        case KvVariant::String:
            return v.text;
        case KvVariant::Boolean:
            return v.integer ? "TRUE" : "FALSE";
        case KvVariant::Byte:
            return std::string(1, static_cast<char>(v.integer));
        default:
            return std::string();
    }
}

// A value that is a two-dimensional array (isArray) or a single value.
struct KvVariantArray {
    bool isArray = false;
    int rows = 0, fields = 0;
    std::vector<KvVariant> cells;  // row-major: cells[row * fields + field]
    KvVariant single;

    void Resize(int r, int f) {
        isArray = true;
        rows = r < 0 ? 0 : r;
        fields = f < 0 ? 0 : f;
        cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(fields), KvVariant());
    }
    KvVariant& At(int r, int f) { return cells[static_cast<std::size_t>(r) * fields + f]; }
    const KvVariant& At(int r, int f) const { return cells[static_cast<std::size_t>(r) * fields + f]; }
};

}  // namespace tesmar
