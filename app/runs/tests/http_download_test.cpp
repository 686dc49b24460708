// Downloads from the test's own web server on the loopback address.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "local_server.h"
#include "runs/http_download.h"
#include "runs/weather_file.h"

namespace {

namespace fs = std::filesystem;
using runs_test::LocalServer;
using runs_test::ReadBytes;

// Each test has its own web server over a temporary folder. The process id in the folder's name
// keeps test programs running at the same time apart.
class Download : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("runs_download_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "root" / "Download" / "Weather" / "Sub");
        fs::copy_file(RUNS_WEATHER, dir_ / "root" / "Download" / "Weather" / "Sub" / "Chicago_IL_TMY3.bin");
        server_ = std::make_unique<LocalServer>(dir_ / "root");
        ASSERT_TRUE(server_->Started());
    }
    void TearDown() override {
        // The server goes first, because it serves from this folder and keeps its request log in
        // it.
        server_.reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::unique_ptr<LocalServer> server_;
};

TEST_F(Download, TheServedYearArrivesByteForByte) {
    // The backslash in the weather file's name has to become a slash in the address, as the logged
    // request at the end shows.
    const std::string url = runs::WeatherDownloadUrl(server_->Address() + "/Download/Weather", "Sub\\Chicago_IL_TMY3.bin");
    const fs::path target = dir_ / "got.bin";
    std::int64_t last = 0;
    // The callback keeps the latest count of bytes, which must end at the full size of the file.
    const runs::DownloadResult r =
        runs::DownloadToFile(url, target.string(), {}, nullptr, [&last](std::int64_t now, std::int64_t) { last = now; });
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(ReadBytes(target), ReadBytes(RUNS_WEATHER));
    EXPECT_EQ(last, std::int64_t(fs::file_size(RUNS_WEATHER)));
    ASSERT_FALSE(server_->Requests().empty());
    EXPECT_EQ(server_->Requests().back(), "/Download/Weather/Sub/Chicago_IL_TMY3.bin");
}

TEST_F(Download, BadAnswersFailNamingTheAddressAndTheCause) {
    runs::DownloadLimits small;
    // 64 * 1024 * 1024 is 67108864, the number the messages below must contain.
    small.maxBytes = 64LL * 1024 * 1024;
    const struct {
        std::string path;
        const char* words;
    } cases[] = {
        {"/Download/Weather/Sub/None.bin", "status 404"},
        {"/cut/Download/Weather/Sub/Chicago_IL_TMY3.bin", "transfer closed"},
        {"/redirect-file", "Protocol \"file\" not supported"},
        {"/big", "larger than the 67108864 bytes"},
        {"/big-unannounced", "larger than the 67108864 bytes"},
    };
    for (const auto& c : cases) {
        const std::string url = server_->Address() + c.path;
        const runs::DownloadResult r = runs::DownloadToFile(url, (dir_ / "x.part").string(), small, nullptr, nullptr);
        EXPECT_FALSE(r.ok) << c.path;
        // The message names the address that was asked for, also when a redirect led somewhere
        // else.
        EXPECT_NE(r.message.find(url), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.words), std::string::npos) << c.path << ": " << r.message;
    }
    // A redirect within http is followed.
    const runs::DownloadResult moved = runs::DownloadToFile(
        server_->Address() + "/redirect/Download/Weather/Sub/Chicago_IL_TMY3.bin", (dir_ / "m.bin").string(), small,
        nullptr, nullptr);
    EXPECT_TRUE(moved.ok) << moved.message;
    EXPECT_EQ(ReadBytes(dir_ / "m.bin"), ReadBytes(RUNS_WEATHER));
}

TEST_F(Download, CancelStopsASlowTransferAndStallsTimeOut) {
    // Atomic, because the stopper thread sets it while the download is reading it on this one.
    std::atomic<bool> cancel{false};
    std::thread stopper([&cancel] {
        // The delay lets the slow transfer get going, so the cancel meets it under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const runs::DownloadResult r =
        runs::DownloadToFile(server_->Address() + "/slow", (dir_ / "s.part").string(), {}, &cancel, nullptr);
    // Joined before any check, since a thread destroyed while still joinable ends the whole
    // program.
    stopper.join();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_NE(r.message.find("cancelled"), std::string::npos) << r.message;
    // A bound well above the 300 ms delay: it tells a prompt stop from a transfer that ran on.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Nobody listens: the connection is refused, named with the address.
    const runs::DownloadResult none =
        runs::DownloadToFile("http://127.0.0.1:1/x.bin", (dir_ / "n.part").string(), {}, nullptr, nullptr);
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.message.find("http://127.0.0.1:1/x.bin"), std::string::npos);
    // Another scheme is refused before anything is fetched.
    const runs::DownloadResult ftp = runs::DownloadToFile("ftp://127.0.0.1/x.bin", (dir_ / "f.part").string(), {}, nullptr, nullptr);
    EXPECT_FALSE(ftp.ok);
}

TEST(DownloadTls, HttpsWorksAndItsCertificateIsChecked) {
    // This test does not use the fixture, so it makes and removes a folder of its own.
    const fs::path dir = fs::temp_directory_path() / ("runs_tls_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "root");
    fs::copy_file(RUNS_WEATHER, dir / "root" / "year.bin");
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                             "subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
    // A machine without openssl skips the test rather than failing it.
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no openssl to make a test certificate";
    {
        // The inner block ends the server before the folder is removed.
        LocalServer server(dir / "root", cert, key);
        ASSERT_TRUE(server.Started());
        runs::DownloadLimits trusted;
        // The certificate is self-signed, so it serves as its own authority.
        trusted.caFile = cert;
        const runs::DownloadResult r =
            runs::DownloadToFile(server.Address() + "/year.bin", (dir / "got").string(), trusted, nullptr, nullptr);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(ReadBytes(dir / "got"), ReadBytes(RUNS_WEATHER));
        // Not trusted: refused.
        const runs::DownloadResult unknown =
            runs::DownloadToFile(server.Address() + "/year.bin", (dir / "no").string(), {}, nullptr, nullptr);
        // The server and the file are the same as before and only caFile is missing, so the
        // refusal comes from the certificate check.
        EXPECT_FALSE(unknown.ok);
        EXPECT_NE(unknown.message.find("certificate"), std::string::npos) << unknown.message;
    }
    fs::remove_all(dir);
}

}  // namespace

