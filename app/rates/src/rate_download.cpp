// The rate file's transfer: HTTP through the program's web download, FTP
// through libcurl here, both into a part file checked before it is renamed.
#include "rates/rate_download.h"

#include <curl/curl.h>

#include <cctype>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "runs/http_download.h"

namespace rates {
namespace fs = std::filesystem;
namespace {

struct FtpTransfer {
    std::FILE* file = nullptr;
    std::int64_t received = 0;
    std::int64_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    const std::atomic<bool>* cancel = nullptr;
    const RateFileProgress* progress = nullptr;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<FtpTransfer*>(user);
    const std::size_t n = size * count;
    if (t->received + std::int64_t(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (std::fwrite(data, 1, n, t->file) != n) {
        t->writeFailed = true;
        return 0;
    }
    t->received += std::int64_t(n);
    return n;
}

int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<FtpTransfer*>(user);
    if (t->cancel && t->cancel->load()) return 1;
    if (t->progress && *t->progress) (*t->progress)(std::int64_t(now), std::int64_t(total));
    return 0;
}

// The remote path as an address part: every byte but the unreserved ones
// and '/' escaped.
std::string EscapedPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = path.empty() || path[0] != '/' ? "/" : "";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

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
    const std::string at = RateRequestAddress(rq) + "\n";
    if (!PlainHost(rq.host)) {
        r.message = "The FTP host \"" + rq.host + "\" is not a plain host name.";
        return r;
    }
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    FtpTransfer t;
    t.maxBytes = rq.maxBytes;
    t.cancel = cancel;
    t.progress = &progress;
    t.file = std::fopen(part.c_str(), "wb");
    if (!t.file) {
        r.message = "Cannot write the downloaded file:\n   " + part;
        return r;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(t.file);
        r.message = at + "The download could not be started.";
        return r;
    }
    const std::string url = "ftp://" + rq.host + EscapedPath(rq.remotePath);
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, rq.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, rq.password.c_str());
    // TLS when the server offers it, with its certificate checked.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!rq.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, rq.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);  // binary
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, rq.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, rq.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(rq.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode code = curl_easy_perform(curl);
    curl_off_t expected = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    curl_easy_cleanup(curl);
    const bool closed = std::fclose(t.file) == 0;
    if (code == CURLE_OK && !closed) {
        r.message = "Cannot write the downloaded file:\n   " + part;
    } else if (code == CURLE_OK && expected >= 0 && expected != t.received) {
        r.message = at + "The answer was cut short (" + std::to_string(t.received) + " of " +
                    std::to_string(std::int64_t(expected)) + " bytes).";
    } else if (code == CURLE_OK) {
        r.ok = true;
    } else if (code == CURLE_ABORTED_BY_CALLBACK && cancel && cancel->load()) {
        r.cancelled = true;
        r.message = at + "The download was cancelled.";
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.message = at + "The file is larger than the " + std::to_string(rq.maxBytes) + " bytes allowed.";
    } else if (code == CURLE_PARTIAL_FILE) {
        r.message = at + "The answer was cut short (" + std::to_string(t.received) + " of " +
                    std::to_string(std::int64_t(expected)) + " bytes).";
    } else if (t.writeFailed) {
        r.message = "Cannot write the downloaded file:\n   " + part;
    } else {
        r.message = at + Scrubbed(error[0] ? std::string(error) : std::string(curl_easy_strerror(code)), rq.password);
    }
    return r;
}

bool HoldsNul(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char buffer[65536];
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
    if (!r.ok) fs::remove(part, ec);
    return r;
}

}  // namespace rates
