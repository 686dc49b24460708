// The download with libcurl.
#include "runs/http_download.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

namespace runs {
namespace {

// Downloads one address into a local file with libcurl. DownloadToFile opens the target and blocks
// in curl_easy_perform, which calls WriteBody for arriving data and Progress for reporting and
// cancelling. These callbacks share one Transfer on DownloadToFile's stack, whose flags and byte
// count help explain the outcome afterwards. On failure, whatever was already written stays in the
// target.
struct Transfer {
    std::FILE* file = nullptr;
    std::int64_t received = 0;
    std::int64_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    const std::atomic<bool>* cancel = nullptr;
    const DownloadProgress* progress = nullptr;
};

// Returning anything but n makes libcurl stop with a write error; the two flags record which cause
// it was.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // A server that sends no length (or a wrong one) is held to the cap here.
    if (t->received + std::int64_t(n) > t->maxBytes) {
        // The whole chunk is refused: with a cap of 1000 and 900 received, 200 more bytes write
        // nothing, while 100 more still fit.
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

// A nonzero return ends the transfer with CURLE_ABORTED_BY_CALLBACK. The total is 0 while the size
// is unknown.
int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancel && t->cancel->load()) return 1;
    if (t->progress && *t->progress) (*t->progress)(std::int64_t(now), std::int64_t(total));
    return 0;
}

// libcurl's global setup must come before the first handle; call_once makes simultaneous first
// downloads wait for it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

DownloadResult DownloadToFile(const std::string& url, const std::string& target, const DownloadLimits& limits,
                              const std::atomic<bool>* cancel, const DownloadProgress& progress) {
    DownloadResult r;
    GlobalInit();
    Transfer t;
    t.maxBytes = limits.maxBytes;
    t.cancel = cancel;
    t.progress = &progress;
    // Opening with "wb" empties an existing target before the server is contacted.
    t.file = std::fopen(target.c_str(), "wb");
    if (!t.file) {
        r.message = "Cannot write the downloaded file:\n   " + target;
        return r;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(t.file);
        r.message = url + "\nThe download could not be started.";
        return r;
    }
    // The buffer must outlive the transfer. If it stays empty, the messages fall back to
    // curl_easy_strerror.
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Only the allowed protocols, and only web addresses where a redirect points.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, limits.protocols.c_str());
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    if (!limits.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, limits.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, limits.password.c_str());
    }
    if (limits.protocols.find("ftp") != std::string::npos) {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    }
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    // Less than 1 byte per second for stallSeconds ends the transfer. No total time limit is set,
    // so a slow but moving download continues.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    // This refuses a size announced as too large; WriteBody enforces the cap on the bytes that
    // actually arrive.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    // Without this, the error page of a 404 answer would be saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Certificates are always checked.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, limits.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // libcurl calls Progress only with this switched off, and cancelling depends on that call.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode code = curl_easy_perform(curl);
    // The handle's details must be read before the cleanup frees it.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.httpStatus);
    curl_off_t expected = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    curl_easy_cleanup(curl);
    // Closing flushes buffered data, so a full disk may show only here.
    const bool closed = std::fclose(t.file) == 0;
    r.bytes = t.received;
    const std::string at = url + "\n";
    if (code == CURLE_OK && !closed) {
        r.message = "Cannot write the downloaded file:\n   " + target;
    } else if (code == CURLE_OK && expected >= 0 && expected != t.received) {
        r.message = at + "The answer was cut short (" + std::to_string(t.received) + " of " +
                    std::to_string(std::int64_t(expected)) + " bytes).";
    } else if (code == CURLE_OK) {
        // Reached only when the transfer and the close succeeded and the length matched or was
        // unknown.
        r.ok = true;
    } else if (code == CURLE_ABORTED_BY_CALLBACK && cancel && cancel->load()) {
        r.cancelled = true;
        r.message = at + "The download was cancelled.";
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.message = at + "The file is larger than the " + std::to_string(limits.maxBytes) + " bytes allowed.";
    } else if (code == CURLE_PARTIAL_FILE) {
        r.message = at + "The answer was cut short (" + std::to_string(t.received) + " of " +
                    std::to_string(std::int64_t(expected)) + " bytes): " +
                    (error[0] ? std::string(error) : std::string(curl_easy_strerror(code)));
    } else if (code == CURLE_HTTP_RETURNED_ERROR) {
        r.message = at + "The server answered with status " + std::to_string(r.httpStatus) + ".";
    } else if (t.writeFailed) {
        r.message = "Cannot write the downloaded file:\n   " + target;
    } else {
        r.message = at + (error[0] ? std::string(error) : std::string(curl_easy_strerror(code)));
    }
    return r;
}

}  // namespace runs
