// The transfer of one published rate file into the update folder, over HTTP
// (HTTPS with the server's certificate checked) or FTP (TLS when the server
// offers it), with libcurl. Qt-free and blocking: the download dialog runs it
// in a worker thread.
//
// The transfer writes "<local file>.part" and renames it to the local file
// only when it is whole: libcurl's result is OK, an HTTP answer has status
// 200, the byte count equals the announced length when there is one, the
// file is at most 4 MB and holds no NUL byte. Anything else removes the part
// file and answers a message naming the address and the cause. The FTP user
// and password go to libcurl as options; they are never part of an address
// or a message.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace rates {

struct RateFileRequest {
    int protocol = 0;  // 0 HTTP, 1 FTP
    std::string url;   // HTTP: the address
    std::string host, user, password, remotePath;  // FTP
    std::string caFile;  // certificate authorities for https (empty: the system's)
    std::int64_t maxBytes = 4LL * 1024 * 1024;
    long connectTimeoutSeconds = 20;
    long stallSeconds = 30;
};

struct RateFileResult {
    bool ok = false;
    bool cancelled = false;
    std::string message;  // empty when ok
};

using RateFileProgress = std::function<void(std::int64_t received, std::int64_t total)>;

// The address shown for a request: the HTTP address, or "ftp://host/path"
// without user or password.
std::string RateRequestAddress(const RateFileRequest& request);

RateFileResult FetchRateFile(const RateFileRequest& request, const std::string& localFile,
                             const std::atomic<bool>* cancel, const RateFileProgress& progress);

}  // namespace rates
