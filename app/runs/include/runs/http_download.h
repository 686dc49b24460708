// A file fetched over HTTP or HTTPS with libcurl, with the limits a download
// of outside bytes needs. Qt-free; blocking (the download dialog runs it in a
// worker thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace runs {

struct DownloadLimits {
    long connectTimeoutSeconds = 20;
    // A transfer slower than 1 byte/s for this long is given up.
    long stallSeconds = 30;
    std::int64_t maxBytes = 64LL * 1024 * 1024;
    long maxRedirects = 5;
    // Certificate authorities to trust for https (empty: the system's).
    std::string caFile;
    // The protocols the address may use (the rate files also take "ftp":
    // TLS is then asked for and used when the server offers it).
    std::string protocols = "http,https";
    // A login (FTP) handed to libcurl as options, never part of an address.
    std::string user, password;
};

struct DownloadResult {
    bool ok = false;
    bool cancelled = false;
    long httpStatus = 0;
    std::int64_t bytes = 0;
    // What went wrong, naming the address (empty when ok).
    std::string message;
};

// (bytes received, bytes expected or 0 when unknown).
using DownloadProgress = std::function<void(std::int64_t received, std::int64_t total)>;

// Fetches url into the file at target (created or truncated; left as it is
// on failure, for the caller to remove). Only the limits' protocols (http
// and https unless said otherwise) are followed,
// also on redirects; an answer other than 2xx, a body over the size cap, a
// stall or a set cancel flag end the transfer with a message.
DownloadResult DownloadToFile(const std::string& url, const std::string& target, const DownloadLimits& limits,
                              const std::atomic<bool>* cancel, const DownloadProgress& progress);

}  // namespace runs
