// Out of memory: node allocations made to fail one at a time. The library
// takes nodes and list heads from calloc; this test replaces calloc in the
// test program and fails a chosen call. Under AddressSanitizer the allocator
// belongs to the sanitizer, so the test is left out there.
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// GCC names AddressSanitizer with a macro; clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define FORMULON_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FORMULON_TEST_ASAN 1
#endif
#endif

#if !defined(FORMULON_TEST_ASAN)

extern "C" void* __libc_calloc(std::size_t count, std::size_t size);

namespace {
int g_failAt = -1;  // calls to go before one fails; -1: never
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    if (g_failAt >= 0 && g_failAt-- == 0) return nullptr;
    return __libc_calloc(count, size);
}

namespace {

struct FailNth {
    explicit FailNth(int n) { g_failAt = n; }
    ~FailNth() { g_failAt = -1; }
};

TEST(OutOfMemory, ParseGoesOnWithoutTheNode) {
    ft::resetHost();
    ft::Parsed p;
    {
        FailNth fail(0);  // the node of "1"
        ft::parseInto(p, "1 + 2");
    }
    EXPECT_EQ(p.error.code, 1);
    EXPECT_STREQ(p.error.text, "Out of memory");
    EXPECT_EQ(p.dump(), "2 +");
    {
        FailNth fail(0);  // the first node of a later parse: replaces nothing, no crash
        ft::parseInto(p, "sqrt(1, 2)");
    }
    EXPECT_EQ(p.error.code, 12);  // the later argument-count error replaces it
}

TEST(OutOfMemory, EvaluationStopsWithCodeOne) {
    ft::resetHost();
    ft::Parsed p;
    ft::parseInto(p, "1 + 2");
    ASSERT_EQ(p.error.code, 0);
    ft::Result r;
    {
        FailNth fail(0);  // the stack copy of 1
        r = ft::evalList(&p.list);
    }
    EXPECT_EQ(r.error.code, 1);
    EXPECT_STREQ(r.error.text, "Out of memory");
    EXPECT_EQ(ft::evalList(&p.list).number, 3);
}

TEST(OutOfMemory, BlobReadingLeavesTheListAlone) {
    ft::resetHost();
    ft::Parsed p;
    ft::parseInto(p, "1 + \"t\"");
    int size = 0;
    ExpGetBlobSize(&p.list, &size);
    std::vector<int> buffer(static_cast<std::size_t>(size + 3) / 4);
    ASSERT_TRUE(ExpMakeBlob(&p.list, buffer.data(), size));
    for (int n = 0; n < 4; ++n) {
        ft::Parsed target;
        ft::parseInto(target, "9");
        ExpError e{};
        bool ok;
        {
            FailNth fail(n);
            ok = ExpBlobToParsedChecked(&target.list, buffer.data(), size, &e);
        }
        EXPECT_FALSE(ok) << n;
        EXPECT_EQ(e.code, 1) << n;
        EXPECT_EQ(target.dump(), "9") << n;
    }
}

}  // namespace

#endif
