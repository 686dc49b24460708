// Arbitrary bytes as requests on a viewer's socket: as one request, and as a
// stream of lines. A request splits into a verb without blanks; an open
// request's path and choice hold no control character, and the line a later
// start would send for them reads back as the same two strings.
#include <cstdint>
#include <cstdlib>

#include "fuzz/targets.h"
#include "tabulo/viewer_link.h"

namespace fuzz {

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void OneRequest(const QByteArray& line) {
    QString verb, text;
    if (!tabulo::SplitLinkRequest(line, verb, text)) {
        Check(verb.isEmpty() && text.isEmpty());
        return;
    }
    Check(!verb.contains(QLatin1Char(' ')));
    QString path, choice;
    if (verb != QLatin1String("OPEN") || !tabulo::ParseOpenRequest(text, path, choice)) return;
    for (const QString& s : {path, choice})
        for (QChar c : s) Check(c.unicode() >= 0x20 && c.unicode() != 0x7f);
    QString verb2, text2, path2, choice2;
    const QByteArray again = tabulo::OpenRequestLine(path, choice);
    if (again.size() > tabulo::kMaxRequestLine) return;  // percent-encoding may lengthen it
    Check(tabulo::SplitLinkRequest(again, verb2, text2));
    Check(verb2 == QLatin1String("OPEN") && tabulo::ParseOpenRequest(text2, path2, choice2));
    Check(path2 == path && choice2 == choice);
}

}  // namespace

int FuzzTabuloLinkMessage(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    OneRequest(bytes);
    int start = 0;
    while (start < bytes.size()) {
        const int end = bytes.indexOf('\n', start);
        const int stop = end < 0 ? bytes.size() : end + 1;
        OneRequest(bytes.mid(start, stop - start));
        start = stop;
    }
    return 0;
}

}  // namespace fuzz
