// The copied-cell record and its archive form.
#include "screens/cell_data.h"

#include <cstring>

namespace screens {

namespace {

void PutU8(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }
// Split by shifts, so the low byte goes first on any host: 0x1234 is written as 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
// Copies the bit pattern instead of converting the number, so -0.0 and the bits of a NaN survive
// the round trip through Reader::Float.
void PutFloat(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}

// Readers over a bounded buffer: false when the bytes end.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    // Moves past what each read consumed. Text can fail after taking its length bytes, so callers
    // copy pos back only when the whole read succeeded.
    std::size_t pos;
    bool U8(std::uint8_t& v) {
        if (pos >= size) return false;
        v = data[pos++];
        return true;
    }
    bool U16(std::uint16_t& v) {
        // The first test keeps size - pos from wrapping to a huge number when the start offset
        // lies beyond the end.
        if (pos > size || size - pos < 2) return false;
        v = static_cast<std::uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (pos > size || size - pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[pos + i]) << (8 * i);
        pos += 4;
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint32_t u = 0;
        if (!U32(u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool Float(float& f) {
        std::uint32_t u = 0;
        if (!U32(u)) return false;
        std::memcpy(&f, &u, 4);
        return true;
    }
    // Undoes WriteArchiveString. A first byte below 0xFF is the length itself; 0xFF announces a
    // 16-bit length, and 0xFFFF there announces a 32-bit one. FF 2C 01 therefore means 300 bytes
    // of text.
    bool Text(std::string& text) {
        std::uint8_t b = 0;
        if (!U8(b)) return false;
        std::uint32_t length = b;
        if (b == 0xFF) {
            std::uint16_t w = 0;
            if (!U16(w)) return false;
            length = w;
            if (w == 0xFFFE) return false;  // a wide-character marker: never written here
            if (w == 0xFFFF && !U32(length)) return false;
        }
        // Compared by subtraction because pos + length could overflow; this comes before the copy,
        // so a length the buffer cannot hold allocates nothing.
        if (pos > size || size - pos < length) return false;
        text.assign(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        return true;
    }
};

}  // namespace

void WriteArchiveString(std::vector<std::uint8_t>& out, const std::string& text) {
    const std::size_t n = text.size();
    // 254 is the longest text with a one-byte length; 255 becomes FF FF 00. A length of 0xFFFE has
    // to take the 32-bit form, since Text rejects that number as a 16-bit length.
    if (n < 0xFF) {
        PutU8(out, static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        PutU8(out, 0xFF);
        PutU16(out, static_cast<std::uint16_t>(n));
    } else {
        PutU8(out, 0xFF);
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<std::uint32_t>(n));
    }
    out.insert(out.end(), text.begin(), text.end());
}

// Leaves text and offset alone on failure. A null buffer passes the check when size is 0 and then
// fails at the first byte.
bool ReadArchiveString(const std::uint8_t* data, std::size_t size, std::size_t& offset, std::string& text) {
    if (!data && size) return false;
    Reader r{data, size, offset};
    std::string t;
    if (!r.Text(t)) return false;
    text = std::move(t);
    offset = r.pos;
    return true;
}

// The order and width of these fields are the format: there is no tag or version, so a change here
// needs the same change in Deserialize.
void CZqVetraSpreadCellData::Serialize(std::vector<std::uint8_t>& out) const {
    PutU32(out, static_cast<std::uint32_t>(m_dbid));
    PutU32(out, static_cast<std::uint32_t>(m_reference));
    PutU32(out, static_cast<std::uint32_t>(m_keywordType));
    PutU32(out, static_cast<std::uint32_t>(m_dataStatus));
    WriteArchiveString(out, m_expression);
    PutFloat(out, m_value);
    WriteArchiveString(out, m_cellText);
    PutU32(out, static_cast<std::uint32_t>(m_reserved));
}

bool CZqVetraSpreadCellData::Deserialize(const std::uint8_t* data, std::size_t size, std::size_t& offset) {
    if (!data && size) return false;
    Reader r{data, size, offset};
    // Filled aside and moved over at the end, so a record cut short leaves both this object and
    // offset as they were.
    CZqVetraSpreadCellData c;
    if (!r.I32(c.m_dbid) || !r.I32(c.m_reference) || !r.I32(c.m_keywordType) || !r.I32(c.m_dataStatus) ||
        !r.Text(c.m_expression) || !r.Float(c.m_value) || !r.Text(c.m_cellText) || !r.I32(c.m_reserved))
        return false;
    *this = std::move(c);
    offset = r.pos;
    return true;
}

std::unique_ptr<CZqVetraSpreadCellData> CZqVetraSpreadCellData::CreateObject() {
    return std::make_unique<CZqVetraSpreadCellData>();
}

bool CZqVetraSpreadCellData::operator==(const CZqVetraSpreadCellData& o) const {
    // Values are compared by bits: a NaN equals an identical NaN, while 0.0 and -0.0 differ, in
    // line with what Serialize writes.
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, &m_value, 4);
    std::memcpy(&b, &o.m_value, 4);
    return m_dbid == o.m_dbid && m_reference == o.m_reference && m_keywordType == o.m_keywordType &&
           m_dataStatus == o.m_dataStatus && m_expression == o.m_expression && a == b &&
           m_cellText == o.m_cellText && m_reserved == o.m_reserved;
}

}  // namespace screens
