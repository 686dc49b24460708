// FORMAT interpreter: the edit descriptors of Fortran FORMAT texts, giving the
// same characters a Fortran compiler's run-time library gives. Always C locale.
//
// Supported: Iw[.m], Fw.d, Ew.d[Ee], Dw.d, ESw.d[Ee], Gw.d[Ee] (and G with
// INTEGER, LOGICAL and character items), Lw, A[w], nX, Tn, TLn, TRn, /, :,
// nH literals, quoted literals ('..' and ".." with doubled quotes), kP, S, SP,
// SS, BN, BZ, repeat counts, nested groups and format reversion.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::fortio {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

// One output list item.
using OutItem = std::variant<std::int32_t, float, double, bool, std::string_view>;

// A character variable of fixed length read by A.
struct CharTarget {
    std::string* s;
    std::size_t len;
};
// One input list item.
using InItem = std::variant<std::int32_t*, float*, double*, bool*, CharTarget>;

struct FormatNode;

class Format {
public:
    // Parses a FORMAT text, with its outer parentheses: "(1X,I5,F8.3)".
    static Format parse(std::string_view text);

    // The records (lines) that a WRITE with this format and these items gives.
    std::vector<std::string> write(const std::vector<OutItem>& items) const;

    // Reads items; nextRecord returns the next record, or nullopt at end of file
    // (then FormatError is not thrown: the caller's end-of-file handler runs).
    // Returns false when end of file was met before all items were read.
    bool read(const std::function<std::optional<std::string>()>& nextRecord,
              const std::vector<InItem>& items) const;

    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::shared_ptr<const std::vector<FormatNode>> nodes_;
};

// Convenience: the single record of a format that writes one record.
std::string formatLine(std::string_view fmt, const std::vector<OutItem>& items);

// Single-field helpers with the descriptors' exact output.
std::string editI(std::int64_t v, int w, int m = -1, bool plus = false);
std::string editF(double x, int w, int d, int scale = 0, bool plus = false);
std::string editE(double x, int w, int d, int e = -1, int scale = 0, bool plus = false, char letter = 'E');
std::string editES(double x, int w, int d, int e = -1, bool plus = false);
std::string editG(double x, int w, int d, int e = -1, int scale = 0, bool plus = false);

}  // namespace engine::fortio
