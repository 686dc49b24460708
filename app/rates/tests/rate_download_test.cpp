// The rate file's transfer against local servers on 127.0.0.1: the web
// server of the weather tests and a small FTP responder (ftp_server.py).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "ftp_responder.h"
#include "local_server.h"
#include "rates/rate_download.h"

namespace fs = std::filesystem;


namespace {

// Runs the rate file's transfer from end to end and checks both the returned result and the folder
// it wrote to. The fixture gives each test two places: root, which the local server publishes, and
// folder, which receives the file. Http builds a web request and Folder lists what is left
// afterwards, which is how the tests show that a failed or cancelled transfer leaves neither the
// target nor a part file. The FTP test fills one request by hand and changes it step by step. An
// arrived file is compared with this text byte for byte.
const char* kRate = "$RateID: Flat electric\n$RateVer: 2.0\n\"Elec Rate\" = UTILITY-RATE ENERGY-CHG = 0.11 ..\n";

class RateDownload : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::path(testing::TempDir()) / ("rate-download-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = base / "site";
        folder = base / "Rates" / "Updates";
        fs::create_directories(root / "rates");
        fs::create_directories(folder);
        std::ofstream(root / "rates" / "elec.inp", std::ios::binary) << kRate;
        // The length is given because a string made from the bare literal would end at the NUL.
        // The 14 bytes are ten of "$RateID: x", the newline, and the bytes 0, 1 and 2.
        std::ofstream(root / "rates" / "binary.inp", std::ios::binary) << std::string("$RateID: x\n\0\1\2", 14);
    }
    void TearDown() override { fs::remove_all(base); }
    std::vector<std::string> Folder() const {
        std::vector<std::string> out;
        // Goes down into subfolders as well, so a stray file at a deeper level is also listed, by
        // its last name part only.
        for (const auto& e : fs::recursive_directory_iterator(folder)) out.push_back(e.path().filename());
        return out;
    }
    rates::RateFileResult Http(const std::string& url, const std::string& name, const std::atomic<bool>* cancel = nullptr,
                               const rates::RateFileProgress& progress = {}) {
        rates::RateFileRequest rq;
        rq.url = url;
        rq.stallSeconds = 5;
        return rates::FetchRateFile(rq, (folder / name).string(), cancel, progress);
    }
    fs::path base, root, folder;
};

TEST_F(RateDownload, AGoodRateFileArrivesWhole) {
    runs_test::LocalServer server(root);
    ASSERT_TRUE(server.Started());
    const auto r = Http(server.Address() + "/rates/elec.inp", "elec.inp");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(runs_test::ReadBytes(folder / "elec.inp"), kRate);
    // Comparing the whole listing, not just the one file, also rules out a part file left beside
    // the finished one.
    EXPECT_EQ(Folder(), std::vector<std::string>{"elec.inp"});
}

TEST_F(RateDownload, FailuresLeaveNothingAndNameTheAddress) {
    runs_test::LocalServer server(root);
    ASSERT_TRUE(server.Started());
    struct Case {
        std::string path, words;
    };
    // Three ways to fail: the server refuses the path, the transfer ends early, and a file that
    // arrives whole has content that is not text. Each has its own words in the message, so one
    // failure can't pass for another.
    const Case cases[] = {
        {"/rates/missing.inp", "status 404"},
        {"/cut/rates/elec.inp", "cut short"},
        {"/rates/binary.inp", "NUL"},
    };
    for (const Case& c : cases) {
        const auto r = Http(server.Address() + c.path, "elec.inp");
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_NE(r.message.find(server.Address() + c.path), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.words), std::string::npos) << r.message;
        // All cases share the target name elec.inp, so a file left by one case would also show up
        // in the next.
        EXPECT_TRUE(Folder().empty()) << c.path;
    }
    // A refused connection.
    rates::RateFileRequest rq;
    // Nothing is expected to listen on port 1, so the failure comes from connecting and no server
    // has to be started for it.
    rq.url = "http://127.0.0.1:1/rates/elec.inp";
    const auto r = rates::FetchRateFile(rq, (folder / "elec.inp").string(), nullptr, {});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("127.0.0.1:1/rates/elec.inp"), std::string::npos);
    EXPECT_TRUE(Folder().empty());
}

TEST_F(RateDownload, CancelDuringTheTransferLeavesNoPart) {
    runs_test::LocalServer server(root);
    ASSERT_TRUE(server.Started());
    std::atomic<bool> cancel{false};
    bool sawPart = false;
    // The progress callback runs while FetchRateFile is still working, which makes it the one
    // place here to look at the part file and to cancel in mid-transfer.
    const auto r = Http(server.Address() + "/slow.inp", "slow.inp", &cancel, [&](std::int64_t got, std::int64_t) {
        if (got > 3) {
            // Once true, sawPart stays true, since the callback may be called again after the
            // cancel, when the part file need not be there.
            sawPart = sawPart || fs::exists(folder / "slow.inp.part");
            cancel = true;
        }
    });
    EXPECT_FALSE(r.ok);
    // A cancel is reported apart from other failures: ok is false in both cases, and only this
    // flag tells them apart.
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(sawPart);
    EXPECT_TRUE(Folder().empty());
}

TEST_F(RateDownload, FtpWithUserAndPasswordAsOptions) {
    rates_test::FtpResponder ftp(root, "rates", "s3cret-Pw");
    ASSERT_TRUE(ftp.Started());
    rates::RateFileRequest rq;
    rq.protocol = 1;
    rq.host = ftp.Host();
    rq.user = "rates";
    rq.password = "s3cret-Pw";
    rq.remotePath = "/rates/elec.inp";
    // The address is built without user or password, which is why it can stand in messages.
    EXPECT_EQ(rates::RateRequestAddress(rq), "ftp://" + ftp.Host() + "/rates/elec.inp");
    auto r = rates::FetchRateFile(rq, (folder / "elec.inp").string(), nullptr, {});
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(runs_test::ReadBytes(folder / "elec.inp"), kRate);
    const std::string log = ftp.Log();
    EXPECT_NE(log.find("USER rates"), std::string::npos) << log;
    EXPECT_NE(log.find("AUTH"), std::string::npos) << log;  // TLS asked for first
    // The good file has to go first, or the empty-folder check after the failed login would find
    // this one.
    fs::remove(folder / "elec.inp");
    // A wrong password: nothing, and the message never holds the password.
    rq.password = "wrong-Pw-77";
    r = rates::FetchRateFile(rq, (folder / "elec.inp").string(), nullptr, {});
    EXPECT_FALSE(r.ok);
    // The wrong password is a text that appears nowhere else in the request, so finding it in the
    // message could only mean it leaked from there.
    EXPECT_EQ(r.message.find("wrong-Pw-77"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("ftp://" + ftp.Host() + "/rates/elec.inp"), std::string::npos) << r.message;
    EXPECT_TRUE(Folder().empty());
    // A missing remote file.
    rq.password = "s3cret-Pw";
    rq.remotePath = "/rates/none.inp";
    r = rates::FetchRateFile(rq, (folder / "none.inp").string(), nullptr, {});
    // The right password is back in place, so the login holds and the missing path alone makes
    // this fail.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(Folder().empty());
    // A host with a user part is refused before any connection.
    rq.host = "evil@" + ftp.Host();
    r = rates::FetchRateFile(rq, (folder / "none.inp").string(), nullptr, {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(Folder().empty());
}

}  // namespace
