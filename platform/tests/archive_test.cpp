/*
 * Pins down the archive's byte format and its errors by storing values into memory, comparing the
 * result with hand-written bytes and loading it back. The small classes at the top feed the object
 * tests: the archive runs their Serialize for an object it meets for the first time and writes a
 * bare index for one it has already seen. store() and load() each pair a fresh stream with a fresh
 * archive, so class and object indices start again at 1 on each call. loadFailure() runs load() on
 * damaged bytes and turns the exception into a cause that can be compared.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A small serialisable class: one int32 and an optional member object.
class TNode : public Object {
    TERMOVA_DECLARE_SERIAL(TNode)
public:
    std::int32_t value = 0;
    TNode* next = nullptr;  // not owned
    unsigned schemaSeen = 0;
    // The two branches must keep the same order, value and then next, because the stream holds no
    // field names. Following next recurses into that object's own Serialize, and a null next is
    // stored as the two-byte tag 0.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar << value;
            ar.WriteObject(next);
        } else {
            // Taken before the nested ReadObjectAs, so that the check below can show that the
            // schema is still this object's own after another object has been read inside it.
            schemaSeen = ar.ObjectSchema();
            ar >> value;
            next = ar.ReadObjectAs<TNode>();
            EXPECT_EQ(ar.ObjectSchema(), schemaSeen);  // a member does not change ours
        }
    }
};
// The 1 is the schema written after the new-class tag, and a stream with another number for TNode
// is refused with badSchema.
TERMOVA_IMPLEMENT_SERIAL(TNode, Object, 1)

class TOther : public Object {
    TERMOVA_DECLARE_SERIAL(TOther)
public:
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) ar << std::uint8_t(7);
        else (void)ar.ReadU8();
    }
};
// Unlike TNode, this class accepts a stored schema that differs from its own: a later test loads
// it with schema 2 although 3 is declared here.
TERMOVA_IMPLEMENT_SERIAL_VERSIONABLE(TOther, Object, 3)

class TBase : public Object {
    TERMOVA_DECLARE_DYNAMIC(TBase)
};
// Gives the class runtime type information but no way to be created by name, so it can serve as a
// base in kind tests while storing a plain TBase throws.
TERMOVA_IMPLEMENT_DYNAMIC(TBase, Object)

class TDerived : public TBase {
    TERMOVA_DECLARE_SERIAL(TDerived)
public:
    void Serialize(Archive&) override {}
};
TERMOVA_IMPLEMENT_SERIAL(TDerived, TBase, 4)

Bytes store(const std::function<void(Archive&)>& f) {
    MemoryStream ms;
    Archive ar(ms, Archive::Store);
    f(ar);
    // The bytes are copied out while ar is still alive, so the tests count on each write having
    // reached the stream by the time f returns.
    return ms.data();
}

// A failed ASSERT inside f returns from f alone, so checks placed after load() in the calling test
// still run.
template <class F>
void load(const Bytes& b, F f) {
    MemoryStream ms(b, "test.bin");
    Archive ar(ms, Archive::Load);
    f(ar);
}

// Returns the cause and also checks that the message names the stream, which load() calls
// "test.bin". If nothing is thrown, the failure is recorded here and generic is returned just to
// give the caller a value.
ArchiveException::Cause loadFailure(const Bytes& b, const std::function<void(Archive&)>& f) {
    try {
        load(b, f);
    } catch (const ArchiveException& e) {
        EXPECT_NE(std::string(e.what()).find("test.bin"), std::string::npos) << e.what();
        return e.cause();
    }
    ADD_FAILURE() << "no exception";
    return ArchiveException::generic;
}

}  // namespace

TEST(Archive, ScalarsAreLittleEndianAndUnpadded) {
    Bytes b = store([](Archive& ar) {
        ar << std::uint8_t(0xAB) << std::uint16_t(0x1234) << std::int16_t(-2) << std::uint32_t(0x01020304)
           << std::int32_t(-1) << static_cast<long long>(0x0102030405060708LL) << 1.0f << 1.0 << true;
    });
    // Signed values are stored as two's complement, so int16 -2 is 0xFFFE and appears as FE FF.
    // The sizes add up to 1+2+2+4+4+8+4+8+1 = 34 bytes, with nothing inserted for alignment.
    const Bytes expect = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,
                          0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                          0x00, 0x00, 0x80, 0x3F,                                // 1.0f
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,        // 1.0
                          0x01};
    EXPECT_EQ(b, expect);
    load(b, [](Archive& ar) {
        EXPECT_EQ(ar.ReadU8(), 0xAB);
        EXPECT_EQ(ar.ReadU16(), 0x1234);
        EXPECT_EQ(ar.ReadI16(), -2);
        EXPECT_EQ(ar.ReadU32(), 0x01020304u);
        EXPECT_EQ(ar.ReadI32(), -1);
        EXPECT_EQ(ar.ReadI64(), 0x0102030405060708LL);
        EXPECT_EQ(ar.ReadFloat(), 1.0f);
        EXPECT_EQ(ar.ReadDouble(), 1.0);
        bool t = false;
        ar >> t;
        EXPECT_TRUE(t);
    });
}

TEST(Archive, StringLengthPrefixes) {
    // Lengths up to 254 take one byte. From 255 an FF is followed by 16 bits, and when those are
    // FFFF, 32 bits follow. 0xFFFE already needs the longest form, because FF FFFE is the Unicode
    // marker. 70000 is 0x11170, hence 70 11 01 00.
    struct Case { std::size_t len; Bytes prefix; } cases[] = {
        {0, {0x00}},
        {3, {0x03}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        std::string s(c.len, 'x');
        Bytes b = store([&](Archive& ar) { ar << s; });
        ASSERT_EQ(b.size(), c.prefix.size() + c.len) << c.len;
        EXPECT_EQ(Bytes(b.begin(), b.begin() + c.prefix.size()), c.prefix) << c.len;
        load(b, [&](Archive& ar) { EXPECT_EQ(ar.ReadString(), s); });
    }
}

TEST(Archive, ReadsUnicodeMarkedStrings) {
    // 0xFF 0xFFFE marks UTF-16LE; then the ordinary prefix counts code units.
    const Bytes b = {0xFF, 0xFE, 0xFF, 0x04, 'A', 0, 0xE9, 0, 0xAC, 0x20, 0x00, 0x04};
    // The count 4 stands for four 16-bit units, so eight bytes follow it. They are 0x0041, 0x00E9,
    // 0x20AC and 0x0400. The result has one byte per unit: the euro sign 0x20AC becomes 0x80, and
    // 0x0400, which has no match there, becomes a question mark.
    load(b, [](Archive& ar) { EXPECT_EQ(ar.ReadString(), std::string("A\xE9\x80?")); });
}

// Counts start at 16 bits and use FFFF alone as the escape to 32 bits. 0xFFFE is therefore an
// ordinary count here, unlike in string prefixes.
TEST(Archive, Counts) {
    EXPECT_EQ(store([](Archive& ar) { ar.WriteCount(3); }), (Bytes{0x03, 0x00}));
    EXPECT_EQ(store([](Archive& ar) { ar.WriteCount(0xFFFE); }), (Bytes{0xFE, 0xFF}));
    EXPECT_EQ(store([](Archive& ar) { ar.WriteCount(0xFFFF); }), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    load(Bytes{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, [](Archive& ar) { EXPECT_EQ(ar.ReadCount(), 0x10000u); });
}

TEST(Archive, ObjectsWithClassTagsAndBackReferences) {
    TNode a, b;
    a.value = 5;
    b.value = 6;
    a.next = &b;
    b.next = &a;  // a cycle: the second visit is a back-reference
    // Classes and objects draw their indices from one sequence. A class reference sets the top
    // bit, so class 1 is 0x8001 and appears as 01 80, while object 2 is plain 02 00.
    Bytes bytes = store([&](Archive& ar) {
        ar.WriteObject(&a);
        ar.WriteObject(&b);
        ar.WriteObject(nullptr);
    });
    // Index 1: class TNode, 2: a, 3: b.
    const Bytes expect = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'T', 'N', 'o', 'd', 'e',  // new class, schema 1
                          0x05, 0x00, 0x00, 0x00,                                         // a.value
                          0x01, 0x80,                                                     // class ref 1
                          0x06, 0x00, 0x00, 0x00,                                         // b.value
                          0x02, 0x00,                                                     // b.next -> a
                          0x03, 0x00,                                                     // b again
                          0x00, 0x00};                                                    // null
    EXPECT_EQ(bytes, expect);
    load(bytes, [](Archive& ar) {
        // This one call loads both nodes, since b is nested in a. For b.next to resolve to a, a
        // must have its index before its body is read. The second call then finds just a
        // back-reference to b.
        TNode* ra = ar.ReadObjectAs<TNode>();
        TNode* rb = ar.ReadObjectAs<TNode>();
        EXPECT_EQ(ar.ReadObject(), nullptr);
        ASSERT_NE(ra, nullptr);
        EXPECT_EQ(ra->value, 5);
        EXPECT_EQ(ra->next, rb);
        EXPECT_EQ(rb->value, 6);
        EXPECT_EQ(rb->next, ra);
        EXPECT_EQ(ra->schemaSeen, 1u);
        EXPECT_TRUE(ra->IsKindOf(TERMOVA_RUNTIME_CLASS(TNode)));
        EXPECT_TRUE(ra->IsKindOf(&Object::classObject));
        EXPECT_FALSE(ra->IsKindOf(TERMOVA_RUNTIME_CLASS(TOther)));
        // next is not owned, so each node is deleted exactly once in spite of the cycle.
        delete ra;
        delete rb;
    });
}

TEST(Archive, BigIndicesUseTheEscape) {
    // 0x7FFF objects take indices 1.. so the class written again after them
    // needs the 32-bit form.
    std::vector<TNode> nodes(0x7FFF);
    Bytes bytes = store([&](Archive& ar) {
        for (auto& n : nodes) ar.WriteObject(&n);  // class index 1, objects 2..0x8000
        ar.WriteObject(&nodes[0x7FFE]);            // index 0x8000: big object reference
    });
    // The last reference takes six bytes: the escape 0x7FFF and then the 32-bit index 0x00008000.
    // Node 0x7FFE has that index because the class took 1 and the nodes start at 2. As a 16-bit
    // tag, 0x8000 would have the class bit set.
    const std::size_t tail = bytes.size() - 6;
    EXPECT_EQ(Bytes(bytes.begin() + tail, bytes.end()), (Bytes{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}));
    load(bytes, [&](Archive& ar) {
        // Owns each loaded node once. The final ReadObject returns a pointer already held here, so
        // it is compared raw; wrapping it as well would delete the node twice.
        std::vector<std::unique_ptr<Object>> owned;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            Object* o = ar.ReadObject();
            ASSERT_NE(o, nullptr);
            owned.emplace_back(o);
        }
        EXPECT_EQ(ar.ReadObject(), owned.back().get());
    });
    // A big class reference: 0x7FFF then 0x80000000 | 1.
    const Bytes big = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'T', 'N', 'o', 'd', 'e', 1, 0, 0, 0, 0, 0,
                       0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80, 2, 0, 0, 0, 0, 0};
    // The wide form is accepted even for an index that would fit in 16 bits. In it the class bit
    // moves to bit 31, so 0x80000001 means class 1.
    load(big, [](Archive& ar) {
        std::unique_ptr<TNode> x(ar.ReadObjectAs<TNode>());
        std::unique_ptr<TNode> y(ar.ReadObjectAs<TNode>());
        EXPECT_EQ(x->value, 1);
        EXPECT_EQ(y->value, 2);
    });
}

TEST(Archive, VersionableSchemaIsReported) {
    // The schema in these bytes is 2, while TOther is declared with 3. The object still loads,
    // where the same mismatch in TNode would raise badSchema.
    const Bytes b = {0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00, 'T', 'O', 't', 'h', 'e', 'r', 0x07};
    load(b, [](Archive& ar) {
        std::unique_ptr<Object> o(ar.ReadObject());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(std::string(o->GetRuntimeClass()->className), "TOther");
    });
}

TEST(Archive, DamagedDataGivesClearErrors) {
    using C = ArchiveException;
    // The unique_ptr frees the object should a damaged stream load after all.
    auto readObj = [](Archive& ar) { std::unique_ptr<Object> o(ar.ReadObject()); };
    // Each entry breaks one step of reading. The huge string claims 0x7FFFFFFE characters and must
    // end as endOfFile. The dangling references use indices 5 and 3 in archives that have assigned
    // none. In the last entry the tag 2 lacks the class bit, so ReadClass refuses it.
    struct Case { const char* what; Bytes bytes; std::function<void(Archive&)> f; C::Cause cause; } cases[] = {
        {"short u32", {1, 2, 3}, [](Archive& ar) { ar.ReadU32(); }, C::endOfFile},
        {"empty", {}, [](Archive& ar) { ar.ReadU8(); }, C::endOfFile},
        {"string longer than data", {0x05, 'a', 'b'}, [](Archive& ar) { ar.ReadString(); }, C::endOfFile},
        {"huge string length", {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F}, [](Archive& ar) { ar.ReadString(); },
         C::endOfFile},
        {"cut string prefix", {0xFF, 0x01}, [](Archive& ar) { ar.ReadString(); }, C::endOfFile},
        {"double Unicode marker", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, [](Archive& ar) { ar.ReadString(); },
         C::badFormat},
        {"unknown class", {0xFF, 0xFF, 0x00, 0x00, 0x03, 0x00, 'Z', 'z', 'z'}, readObj, C::badClass},
        {"wrong schema", {0xFF, 0xFF, 0x09, 0x00, 0x05, 0x00, 'T', 'N', 'o', 'd', 'e'}, readObj, C::badSchema},
        {"dangling object ref", {0x05, 0x00}, readObj, C::badIndex},
        {"dangling class ref", {0x03, 0x80}, readObj, C::badIndex},
        {"class name cut", {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'T', 'N'}, readObj, C::endOfFile},
        {"object body cut", {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'T', 'N', 'o', 'd', 'e', 1, 0}, readObj,
         C::endOfFile},
        {"object of other class",
         {0xFF, 0xFF, 0x03, 0x00, 0x06, 0x00, 'T', 'O', 't', 'h', 'e', 'r', 7},
         [](Archive& ar) { ar.ReadObjectAs<TNode>(); }, C::badClass},
        {"bare class tag as class", {0x02, 0x00}, [](Archive& ar) { ar.ReadClass(); }, C::badClass},
    };
    for (const auto& c : cases) EXPECT_EQ(loadFailure(c.bytes, c.f), c.cause) << c.what;
}

TEST(Archive, ModeIsChecked) {
    MemoryStream ms;
    Archive ar(ms, Archive::Store);
    EXPECT_THROW(ar.ReadU8(), ArchiveException);
    MemoryStream ms2(Bytes{1});
    Archive ar2(ms2, Archive::Load);
    EXPECT_THROW(ar2.WriteU8(1), ArchiveException);
}

TEST(Archive, FileBackendRoundTrip) {
    const auto path = std::filesystem::temp_directory_path() / "termova_archive_test.bin";
    {
        FileStream fs(path.string(), FileStream::ForWriting);
        Archive ar(fs, Archive::Store);
        ar << std::string("hello") << std::int32_t(42);
        // Closed by hand so that the data is in the file before the next block opens the same path
        // for reading.
        fs.Close();
    }
    {
        FileStream fs(path.string(), FileStream::ForReading);
        Archive ar(fs, Archive::Load);
        EXPECT_EQ(ar.ReadString(), "hello");
        EXPECT_EQ(ar.ReadI32(), 42);
        try {
            ar.ReadU8();
            ADD_FAILURE();
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::endOfFile);
            EXPECT_EQ(e.archiveName(), path.string());
            // The offset is where the data ran out: one length byte, five characters and four
            // bytes of int32 make 10.
            EXPECT_EQ(e.offset(), 10u);
        }
    }
    std::filesystem::remove(path);
    EXPECT_THROW(FileStream("/nonexistent/dir/x.bin", FileStream::ForReading), ArchiveException);
}

TEST(Archive, ObjectAndStringLists) {
    TNode a, b;
    a.value = 1;
    b.value = 2;
    // Holds a duplicate and a null on purpose: the second &a must come out as a back-reference and
    // the null as tag 0, and both still count towards the four entries.
    std::vector<TNode*> list = {&a, &b, &a, nullptr};
    std::vector<std::string> names = {"x", "", "yz"};
    Bytes bytes = store([&](Archive& ar) {
        SerializeObjectArray(ar, list);
        SerializeStringArray(ar, names);
    });
    const Bytes expect = {0x04, 0x00,                                                  // count
                          0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'T', 'N', 'o', 'd', 'e', 1, 0, 0, 0, 0, 0,
                          0x01, 0x80, 2, 0, 0, 0, 0, 0,                                // b
                          0x02, 0x00,                                                  // a again
                          0x00, 0x00,                                                  // null
                          0x03, 0x00, 0x01, 'x', 0x00, 0x02, 'y', 'z'};
    EXPECT_EQ(bytes, expect);
    load(bytes, [](Archive& ar) {
        std::vector<TNode*> back;
        std::vector<std::string> strings;
        SerializeObjectArray(ar, back);
        SerializeStringArray(ar, strings);
        ASSERT_EQ(back.size(), 4u);
        EXPECT_EQ(back[0]->value, 1);
        EXPECT_EQ(back[1]->value, 2);
        EXPECT_EQ(back[2], back[0]);
        EXPECT_EQ(back[3], nullptr);
        EXPECT_EQ(strings, (std::vector<std::string>{"x", "", "yz"}));
        // back[2] is the same pointer as back[0], so deleting the first two entries frees
        // everything.
        delete back[0];
        delete back[1];
    });
    // A count far beyond the data fails before anything is allocated.
    EXPECT_EQ(loadFailure(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, [](Archive& ar) {
                  // The bytes are the FFFF escape and then 0x7FFFFFFF as the count, with no data
                  // after it.
                  std::vector<std::string> s;
                  SerializeStringArray(ar, s);
              }),
              ArchiveException::endOfFile);
}

TEST(Archive, DynamicBasesTakePartInKindTests) {
    TDerived d;
    Bytes bytes = store([&](Archive& ar) { ar.WriteObject(&d); });
    load(bytes, [](Archive& ar) {
        // Asking for the base accepts the derived object, because the kind test follows the chain
        // of base classes. The object is deleted through TBase, which relies on a virtual
        // destructor.
        std::unique_ptr<TBase> o(ar.ReadObjectAs<TBase>());
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->IsKindOf(TERMOVA_RUNTIME_CLASS(TBase)));
        EXPECT_FALSE(o->IsKindOf(TERMOVA_RUNTIME_CLASS(TNode)));
    });
    TBase base;
    EXPECT_THROW(store([&](Archive& ar) { ar.WriteObject(&base); }), ArchiveException);  // not creatable by name
}
