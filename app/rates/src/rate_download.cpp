// The rate file's transfer through the program's download (libcurl), over
// HTTP or FTP, into a part file checked before it is renamed.
#include "rates/rate_download.h"

#include <cctype>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "runs/http_download.h"

namespace rates {
namespace fs = std::filesystem;
namespace {

// The remote path as an address part: every byte but the unreserved ones
// and '/' escaped.
std::string EscapedPath(const std::string& path) {
    // A path that arrives already escaped is escaped again, since '%' is not among the kept bytes:
    // "a b%.inp" becomes "/a%20b%25.inp", while "%20" becomes "/%2520".
    static const char* hex = "0123456789ABCDEF";
    // The result has to start with '/', because the caller puts it straight after the host name.
    // An empty path gives "/".
    std::string out = path.empty() || path[0] != '/' ? "/" : "";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits pick the first digit and the low four the second, so a blank
            // (0x20) gives "20". The loop variable is unsigned so that bytes from 0x80 up index
            // the digit table from 0 to 15, not below it.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The host goes into the address unescaped, so it must not hold a character that ends the host
// part or turns its front into a user name. A ':' is let through, so "name:2121" passes.
bool PlainHost(const std::string& host) {
    if (host.empty()) return false;
    for (unsigned char c : host)
        if (c <= 0x20 || c == 0x7f || c == '@' || c == '/' || c == '\\' || c == '?' || c == '#') return false;
    return true;
}

// Removes every occurrence of the secret from a text shown to the user.
std::string Scrubbed(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), "********");
    return text;
}

RateFileResult FetchFtp(const RateFileRequest& rq, const std::string& part, const std::atomic<bool>* cancel,
                        const RateFileProgress& progress) {
    RateFileResult r;
    if (!PlainHost(rq.host)) {
        r.message = "The FTP host \"" + rq.host + "\" is not a plain host name.";
        return r;
    }
    runs::DownloadLimits limits;
    limits.maxBytes = rq.maxBytes;
    limits.caFile = rq.caFile;
    limits.connectTimeoutSeconds = rq.connectTimeoutSeconds;
    limits.stallSeconds = rq.stallSeconds;
    limits.protocols = "ftp";
    limits.user = rq.user;
    limits.password = rq.password;
    const std::string url = "ftp://" + rq.host + EscapedPath(rq.remotePath);
    // The user and password travel in the limits, not in the address, so the address can be put
    // into messages.
    const runs::DownloadResult d = runs::DownloadToFile(url, part, limits, cancel, progress);
    r.ok = d.ok;
    r.cancelled = d.cancelled;
    // The address shown is the one without escapes; no password in it.
    r.message = Scrubbed(d.message, rq.password);
    // Only a message that begins with the escaped address is rewritten. The address is cut off by
    // its length and the rest of the message is kept.
    if (!r.message.empty() && r.message.compare(0, url.size(), url) == 0)
        r.message = RateRequestAddress(rq) + r.message.substr(url.size());
    return r;
}

bool HoldsNul(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char buffer[65536];
    // The last block is usually short: the read then fails but gcount() is still above zero, so
    // its bytes are scanned before the loop ends. A 70000-byte file is scanned as 65536 and then
    // 4464 bytes.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            if (buffer[i] == '\0') return true;
        if (!in) break;
    }
    return false;
}

}  // namespace

std::string RateRequestAddress(const RateFileRequest& rq) {
    if (rq.protocol != 1) return rq.url;
    return "ftp://" + rq.host + (rq.remotePath.empty() || rq.remotePath[0] != '/' ? "/" : "") + rq.remotePath;
}

RateFileResult FetchRateFile(const RateFileRequest& rq, const std::string& localFile, const std::atomic<bool>* cancel,
                             const RateFileProgress& progress) {
    // The part file lies beside the target, so the final rename stays in one folder, and an
    // earlier local file keeps its content until the new one has passed the checks.
    const std::string part = localFile + ".part";
    RateFileResult r;
    if (rq.protocol == 1) {
        r = FetchFtp(rq, part, cancel, progress);
    } else {
        runs::DownloadLimits limits;
        limits.maxBytes = rq.maxBytes;
        limits.caFile = rq.caFile;
        limits.connectTimeoutSeconds = rq.connectTimeoutSeconds;
        limits.stallSeconds = rq.stallSeconds;
        const runs::DownloadResult d = runs::DownloadToFile(rq.url, part, limits, cancel, progress);
        r.ok = d.ok;
        r.cancelled = d.cancelled;
        r.message = d.message;
        // A finished transfer may still carry an error page, so an HTTP answer counts only with
        // status 200. FTP has no such status and skips this test.
        if (r.ok && d.httpStatus != 200) {
            r.ok = false;
            r.message = rq.url + "\nThe server answered with status " + std::to_string(d.httpStatus) + ".";
        }
    }
    std::error_code ec;
    if (r.ok && HoldsNul(part)) {
        r.ok = false;
        r.message = RateRequestAddress(rq) + "\nThe file is not text (it holds NUL bytes).";
    }
    if (r.ok) {
        fs::rename(part, localFile, ec);
        if (ec) {
            r.ok = false;
            r.message = "Cannot write the downloaded file:\n   " + localFile;
        }
    }
    // Whatever step failed, no part file is meant to stay behind. The error code form of remove
    // does not throw, and a part file that was never made is no error.
    if (!r.ok) fs::remove(part, ec);
    return r;
}

}  // namespace rates
