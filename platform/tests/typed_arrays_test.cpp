/*
 * Checks the bytes that the typed arrays store, and their growth and search rules. Arrays are
 * written through an Archive into a MemoryStream, either bare, by calling Serialize, or as objects
 * with class information, through WriteObject. The bytes are compared with hand-made ones, handed
 * to a separate Python reader, or loaded back through a second Archive. Bare data names no type,
 * so a reader has to ask for the arrays in the order they were written.
 */
#include "platform/typed_arrays.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace platform;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The data is taken while the archive is still alive, so Serialize must have passed its bytes to
// the stream by then. An archive that held them until its destructor ran would give too little
// here.
Bytes storeBare(Object& o) {
    MemoryStream ms;
    Archive ar(ms, Archive::Store);
    o.Serialize(ar);
    return ms.data();
}

template <class A>
void loadBare(A& a, const Bytes& b) {
    MemoryStream ms(b, "arrays.bin");
    Archive ar(ms, Archive::Load);
    a.Serialize(ar);
}

// Runs the independent Python reader on bytes and returns what it prints.
std::string pythonRead(const Bytes& bytes, const std::string& kinds, int* status = nullptr) {
    const auto dir = std::filesystem::temp_directory_path();
    // Both file names depend on the process id alone: calls within one process share them and must
    // run one after another.
    const std::string tag = std::to_string(::getpid());
    const std::string in = (dir / ("typed_arrays_" + tag + ".bin")).string();
    const std::string out = (dir / ("typed_arrays_" + tag + ".txt")).string();
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
    // Paths are quoted because they may contain blanks; the kinds stay unquoted so that the shell
    // splits them into separate arguments. Just standard output is caught in the file.
    const std::string cmd = std::string("\"") + TERMOVA_PYTHON3 + "\" \"" + TERMOVA_PLATFORM_TESTS_DIR +
                            "/read_typed_arrays.py\" \"" + in + "\" " + kinds + " > \"" + out + "\"";
    int rc = std::system(cmd.c_str());
    // This is the raw result of system, not an exit code, so callers should do no more than
    // compare it with 0.
    if (status) *status = rc;
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    return ss.str();
}

}  // namespace

TEST(TypedArrays, IntegersKeepTheirLow16Bits) {
    CIntArray a;
    a.Add(1);
    a.Add(70000);
    a.Add(-1);
    const Bytes b = storeBare(a);
    // The count 3 comes first as 16 bits, low byte first. 70000 is 0x11170, which loses its top
    // bit and is stored as 70 11; -1 becomes FF FF.
    EXPECT_EQ(b, (Bytes{0x03, 0x00, 0x01, 0x00, 0x70, 0x11, 0xFF, 0xFF}));
    CIntArray back;
    loadBare(back, b);
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 4464);
    // Loading does not extend the sign: FF FF comes back as 65535, so a stored -1 does not survive
    // the round trip.
    EXPECT_EQ(back[2], 65535);
}

TEST(TypedArrays, EmptyAndCharPtrLayouts) {
    CLongArray empty;
    EXPECT_EQ(storeBare(empty), (Bytes{0x00, 0x00}));
    CCharPtrArray p;
    const char* text = "abc";
    p.Add(text);
    // Not even a count is written for this type, unlike the empty array above with its two zero
    // bytes.
    EXPECT_TRUE(storeBare(p).empty());
    CCharPtrArray q;
    loadBare(q, Bytes{});  // reads nothing, not even a count
    EXPECT_EQ(q.GetSize(), 0);
}

TEST(TypedArrays, IndependentReaderAgreesOnTheBytes) {
    CIntArray ints;
    for (int v : {0, 1, 70000, -1, 65535}) ints.Add(v);
    CFloatArray floats;
    for (float v : {0.5f, -2.25f, 1e10f}) floats.Add(v);
    CDoubleArray doubles;
    for (double v : {0.1, -3.5}) doubles.Add(v);
    CLongArray longs;
    longs.Add(7);
    CCharPtrArray ptrs;
    ptrs.Add("x");

    MemoryStream ms;
    {
        Archive ar(ms, Archive::Store);
        ints.Serialize(ar);
        floats.Serialize(ar);
        doubles.Serialize(ar);
        // Numbering starts here, as the bare arrays before it take no index: the class CLongArray
        // gets 1 and this object 2.
        ar.WriteObject(&longs);
        ar.WriteObject(&ints);     // new class CIntArray (index 3), object 4
        ar.WriteObject(&ptrs);
        ar.WriteObject(&longs);    // back-reference to object 2
        CLongArray second;
        second.Add(9);
        ar.WriteObject(&second);   // class reference 1
        ar.WriteObject(nullptr);
    }
    int status = -1;
    // Three bare arrays, then six objects, in the order written above. A wrong kind would misread
    // its own bytes and all that follow.
    const std::string got = pythonRead(ms.data(),
                                       "words floats doubles object object object object object object", &status);
    EXPECT_EQ(status, 0) << got;
    // Expected values worked out by hand: 70000 - 65536 = 4464, -1 -> 65535;
    // floats are exact in single precision; 0.1 as a double prints 0.1.
    EXPECT_EQ(got,
              "words - 0 1 4464 65535 65535\n"
              "floats - 0.5 -2.25 10000000000.0\n"
              "doubles - 0.1 -3.5\n"
              "CLongArray 0 7\n"
              "CIntArray 0 0 1 4464 65535 65535\n"
              "CCharPtrArray 0\n"
              "ref 2\n"
              "CLongArray 0 9\n"
              "null None\n");

    // And our own reader reads the same objects back, creating them by name.
    MemoryStream in(ms.data(), "arrays.bin");
    Archive ar(in, Archive::Load);
    CIntArray i2;
    CFloatArray f2;
    CDoubleArray d2;
    i2.Serialize(ar);
    f2.Serialize(ar);
    d2.Serialize(ar);
    EXPECT_EQ(f2[2], 1e10f);
    EXPECT_EQ(d2[0], 0.1);
    // The caller owns the objects that the archive creates, hence the unique_ptr.
    std::unique_ptr<CLongArray> l(ar.ReadObjectAs<CLongArray>());
    std::unique_ptr<CIntArray> i3(ar.ReadObjectAs<CIntArray>());
    std::unique_ptr<CCharPtrArray> p3(ar.ReadObjectAs<CCharPtrArray>());
    // A back-reference yields the object already loaded. It must not go into a second unique_ptr,
    // or the array would be deleted twice.
    EXPECT_EQ(ar.ReadObjectAs<CLongArray>(), l.get());
    std::unique_ptr<CLongArray> l2(ar.ReadObjectAs<CLongArray>());
    EXPECT_EQ(ar.ReadObject(), nullptr);
    EXPECT_EQ(l->GetAt(0), 7);
    EXPECT_EQ(i3->GetAt(2), 4464);
    EXPECT_EQ(l2->GetAt(0), 9);
    EXPECT_EQ(p3->GetSize(), 0);
}

TEST(TypedArrays, IndependentReaderRejectsShortData) {
    int status = 0;
    // The count promises three elements but the data holds one. The reader must fail and also
    // print "error" on standard output, as that is the stream pythonRead catches.
    std::string got = pythonRead(Bytes{0x03, 0x00, 0x01, 0x00}, "words", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(got.find("error"), std::string::npos);
}

TEST(TypedArrays, TruncatedArchivesGiveClearErrors) {
    // In turn: no count at all, half a count, a count of 3 with too few bytes after it, and FF FF
    // with nothing behind it.
    const Bytes cases[] = {{}, {0x01}, {0x03, 0x00, 0x01, 0x00}, {0xFF, 0xFF}};
    for (const Bytes& b : cases) {
        CIntArray a;
        EXPECT_THROW(loadBare(a, b), ArchiveException);
        CDoubleArray d;
        EXPECT_THROW(loadBare(d, b), ArchiveException);
    }
}

TEST(TypedArrays, TooLongToStore) {
    CFloatArray a;
    // One more than a 16-bit count can hold; 65535 is the longest array that can be stored.
    a.SetSize(65536);
    MemoryStream ms;
    Archive ar(ms, Archive::Store);
    EXPECT_THROW(a.Serialize(ar), ArchiveException);
    // The length is checked before anything is written, so the stream stays empty and the same
    // archive can go on to store the shorter array.
    EXPECT_TRUE(ms.data().empty());
    a.SetSize(65535);
    a.Serialize(ar);
    EXPECT_EQ(ms.data().size(), 2u + 4u * 65535u);
}

TEST(TypedArrays, SetSizeFollowsItsSteps) {
    CIntArray a;
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetGrowBy(), 0);
    a.SetAtGrow(5, 9);  // six elements, the first five zero
    ASSERT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a.GetCapacity(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], 0);
    EXPECT_EQ(a[5], 9);
    // A value other than zero is left here so that the later check proves the slot was cleared,
    // not merely untouched.
    a[3] = 4;
    a.SetSize(2);  // shrinking keeps the capacity
    EXPECT_EQ(a.GetCapacity(), 6);
    a.SetSize(5);  // growing within it zero-fills the re-used elements
    EXPECT_EQ(a[3], 0);
    a.SetSize(7);  // grow-by 0: exactly the size needed
    EXPECT_EQ(a.GetCapacity(), 7);
    // Capacity 7 plus grow-by 10 gives 17, more than the 8 needed. The grow-by then stays at 10.
    a.SetSize(8, 10);  // capacity + grow-by beats the new size
    EXPECT_EQ(a.GetCapacity(), 17);
    EXPECT_EQ(a.GetGrowBy(), 10);
    // Size 0 frees the storage, whereas shrinking to 2 kept it.
    a.SetSize(0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_THROW(a.GetAt(0), std::out_of_range);
    EXPECT_THROW(a.SetSize(-1), std::out_of_range);
}

TEST(TypedArrays, IntegerSearches) {
    CLongArray a;
    for (int v : {4, 7, 7, -2}) a.Add(v);
    // The value stands at 1 and 2, and the first place is returned.
    EXPECT_EQ(a.Find(7), 1);
    EXPECT_EQ(a.Find(5), -1);
    EXPECT_TRUE(a.Contains(-2));
    // A count of -1 searches the whole array and 0 searches nothing; 3 covers 4, 7, 7 and so
    // misses the -2.
    EXPECT_TRUE(a.ContainsInFirst(-2, -1));
    EXPECT_FALSE(a.ContainsInFirst(4, 0));
    EXPECT_FALSE(a.ContainsInFirst(-2, 3));
    EXPECT_EQ(a.Sum(), 16);
    a.RemoveAt(1, 2);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[1], -2);
    // Just two elements are left, so removing two from index 1 would run past the end.
    EXPECT_THROW(a.RemoveAt(1, 2), std::out_of_range);
    CIntArray big;
    big.Add(0x7FFFFFFF);
    big.Add(1);
    EXPECT_EQ(big.Sum(), static_cast<std::int32_t>(0x80000000u));  // wraps as 32-bit arithmetic does
    CIntArray empty;
    EXPECT_EQ(empty.Sum(), 0);
}
