// Binary archives in the class library's conventions, so the caches, clipboard
// data and serialised objects the system stores are byte-exact.
//
// Layout rules:
//  * Scalars are little-endian, unpadded: u8/i8/char/bool 1 byte, u16/i16 2,
//    u32/i32/float 4, u64/i64/double 8 (float and double as IEEE 754).
//  * Strings: a length prefix, then the bytes without terminator. The prefix is
//    one byte when the length is below 255; else 0xFF and a u16 when below
//    0xFFFE; else 0xFF, 0xFFFF and a u32. On reading, 0xFF 0xFFFE marks a
//    UTF-16LE string: a second prefix follows, counting 16-bit units; the text
//    is converted to Windows-1252 ("?" for characters it cannot hold).
//  * Counts (WriteCount): a u16 below 0xFFFF; else 0xFFFF and a u32.
//  * Objects (WriteObject): 0x0000 for a null pointer; a u16 index for an object
//    already in the archive (0x7FFF and a u32 index from 0x7FFF up); otherwise
//    the class tag and the object's own Serialize data. The class tag is 0xFFFF,
//    the schema (u16), the name length (u16) and the name for a class not yet in
//    the archive, else 0x8000 | class index (0x7FFF and a u32 0x80000000 | index
//    for big indices). Classes and objects share one index sequence that starts
//    at 1 (0 is the null object), in the order they first appear.
//
// Integers of the home platform: "long" is 32 bits there and 64 bits here, so
// the stream operators refuse long/unsigned long; write int32_t or use
// WriteI64/WriteU64 to say which width is meant.
//
// Reading never runs past the data: a short or damaged archive raises
// ArchiveException naming the archive, the byte offset and what was expected.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Archive;
class Object;

// ---------------------------------------------------------------------------
// Run-time class information and creation by name.

struct RuntimeClass {
    const char* className;           // e.g. "CIntArray"
    unsigned schema;                 // schema number stored with the class tag
    const RuntimeClass* baseClass;   // null for Object itself
    Object* (*create)();             // null when the class cannot be created by name
    bool versionableSchema;          // true: accept any stored schema (see ObjectSchema)

    bool IsDerivedFrom(const RuntimeClass* base) const;
    Object* CreateObject() const;    // null when create is null
};

// Registry of classes that can be created by name while reading an archive.
// Registration happens at static-initialisation time through the macros below;
// a second registration of the same name is ignored (the classes are the same
// when several shared libraries carry one class).
void RegisterRuntimeClass(const RuntimeClass* cls);
const RuntimeClass* FindRuntimeClass(const std::string& className);

struct RuntimeClassRegistrar {
    explicit RuntimeClassRegistrar(const RuntimeClass* cls) { RegisterRuntimeClass(cls); }
};

// Root of every serialisable class.
class Object {
public:
    virtual ~Object() = default;
    virtual const RuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(Archive& ar);
    bool IsKindOf(const RuntimeClass* cls) const;

    static const RuntimeClass classObject;
    static const RuntimeClass* GetThisClass() { return &classObject; }
};

// In the class body: TERMOVA_DECLARE_SERIAL(CMyClass)
// In one source file: TERMOVA_IMPLEMENT_SERIAL(CMyClass, CBase, schema)
// (or TERMOVA_IMPLEMENT_SERIAL_VERSIONABLE to read any stored schema).
#define TERMOVA_DECLARE_SERIAL(cls)                                      \
public:                                                                  \
    static const ::platform::RuntimeClass class##cls;                    \
    static const ::platform::RuntimeClass* GetThisClass() { return &class##cls; } \
    const ::platform::RuntimeClass* GetRuntimeClass() const override {   \
        return &class##cls;                                              \
    }                                                                    \
    static ::platform::Object* CreateObject();

#define TERMOVA_IMPLEMENT_SERIAL_IMPL(cls, base, schema, versionable)             \
    ::platform::Object* cls::CreateObject() { return new cls; }                    \
    const ::platform::RuntimeClass cls::class##cls = {                             \
        #cls, static_cast<unsigned>(schema), &base::class##base, &cls::CreateObject, \
        versionable};                                                               \
    static const ::platform::RuntimeClassRegistrar termovaRegistrar_##cls(&cls::class##cls);

#define TERMOVA_IMPLEMENT_SERIAL(cls, base, schema) \
    TERMOVA_IMPLEMENT_SERIAL_IMPL(cls, base, schema, false)
#define TERMOVA_IMPLEMENT_SERIAL_VERSIONABLE(cls, base, schema) \
    TERMOVA_IMPLEMENT_SERIAL_IMPL(cls, base, schema, true)

// Classes that are not created by name (abstract bases of serialised
// classes) still get run-time class information for IsKindOf:
// TERMOVA_DECLARE_DYNAMIC(CBase) in the class, TERMOVA_IMPLEMENT_DYNAMIC(CBase,
// Object) in one source file.
#define TERMOVA_DECLARE_DYNAMIC(cls)                                     \
public:                                                                  \
    static const ::platform::RuntimeClass class##cls;                    \
    static const ::platform::RuntimeClass* GetThisClass() { return &class##cls; } \
    const ::platform::RuntimeClass* GetRuntimeClass() const override {   \
        return &class##cls;                                              \
    }

#define TERMOVA_IMPLEMENT_DYNAMIC(cls, base)                                       \
    const ::platform::RuntimeClass cls::class##cls = {#cls, 0xFFFF, &base::class##base, \
                                                      nullptr, false};

#define TERMOVA_RUNTIME_CLASS(cls) (&cls::class##cls)

// ---------------------------------------------------------------------------
// Errors.

class ArchiveException : public std::runtime_error {
public:
    enum Cause {
        generic = 1,
        readOnly = 2,      // writing to an archive that is loading
        endOfFile = 3,     // the data ends before the value being read
        writeOnly = 4,     // reading from an archive that is storing
        badIndex = 5,      // an object or class reference points nowhere
        badClass = 6,      // unknown class name, or an object of the wrong class
        badSchema = 7,     // stored schema differs from the class's schema
        badFormat = 8,     // a value that cannot be (e.g. a length beyond the data)
        ioError = 9,       // the file could not be opened, read or written
    };
    ArchiveException(Cause cause, const std::string& archiveName, std::uint64_t offset,
                     const std::string& detail);

    Cause cause() const { return cause_; }
    const std::string& archiveName() const { return archiveName_; }
    std::uint64_t offset() const { return offset_; }

private:
    Cause cause_;
    std::string archiveName_;
    std::uint64_t offset_;
};

// ---------------------------------------------------------------------------
// Byte streams under an archive.

class ArchiveStream {
public:
    virtual ~ArchiveStream() = default;
    // Reads up to n bytes; returns how many were read (fewer only at the end).
    virtual std::size_t Read(void* buffer, std::size_t n) = 0;
    // Writes n bytes or throws ArchiveException(ioError).
    virtual void Write(const void* buffer, std::size_t n) = 0;
    // Bytes left to read from the current position.
    virtual std::uint64_t Remaining() const = 0;
    virtual std::uint64_t Position() const = 0;
    virtual void Flush() {}
    virtual std::string Name() const = 0;
};

// An in-memory stream: writes append to the buffer; reads consume it.
class MemoryStream : public ArchiveStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> data, std::string name = "memory archive");

    std::size_t Read(void* buffer, std::size_t n) override;
    void Write(const void* buffer, std::size_t n) override;
    std::uint64_t Remaining() const override { return data_.size() - pos_; }
    std::uint64_t Position() const override { return pos_; }
    std::string Name() const override { return name_; }

    const std::vector<std::uint8_t>& data() const { return data_; }
    std::vector<std::uint8_t> TakeData() { pos_ = 0; return std::move(data_); }

private:
    std::vector<std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::string name_ = "memory archive";
};

// A binary file: opened for reading or created/truncated for writing.
class FileStream : public ArchiveStream {
public:
    enum Mode { ForReading, ForWriting };
    // Throws ArchiveException(ioError) naming the file when it cannot be opened.
    FileStream(const std::string& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t n) override;
    void Write(const void* buffer, std::size_t n) override;
    std::uint64_t Remaining() const override;
    std::uint64_t Position() const override { return pos_; }
    void Flush() override;
    std::string Name() const override { return path_; }
    // Flushes and closes; throws when the data could not be written.
    void Close();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    Mode mode_;
    std::uint64_t pos_ = 0;
    std::uint64_t size_ = 0;  // file size when reading
};

// ---------------------------------------------------------------------------
// The archive.

class Archive {
public:
    enum Mode { Store, Load };

    Archive(ArchiveStream& stream, Mode mode);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return mode_ == Store; }
    bool IsLoading() const { return mode_ == Load; }
    ArchiveStream& stream() { return stream_; }
    std::string Name() const { return stream_.Name(); }
    std::uint64_t Position() const { return stream_.Position(); }

    // Scalars.
    void WriteU8(std::uint8_t v);
    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v);
    void WriteU64(std::uint64_t v);
    void WriteI8(std::int8_t v) { WriteU8(static_cast<std::uint8_t>(v)); }
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteI64(std::int64_t v) { WriteU64(static_cast<std::uint64_t>(v)); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBytes(const void* data, std::size_t n);

    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::uint64_t ReadU64();
    std::int8_t ReadI8() { return static_cast<std::int8_t>(ReadU8()); }
    std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    std::int64_t ReadI64() { return static_cast<std::int64_t>(ReadU64()); }
    float ReadFloat();
    double ReadDouble();
    // Reads exactly n bytes or throws endOfFile.
    void ReadBytes(void* data, std::size_t n);

    // Throws endOfFile unless at least n more bytes can be read. Readers call it
    // before allocating for a stored count.
    void EnsureAvailable(std::uint64_t n, const char* what);

    // Strings with the length-prefix rules above.
    void WriteString(const std::string& s);
    std::string ReadString();

    // Element counts of arrays and lists.
    void WriteCount(std::uint32_t n);
    std::uint32_t ReadCount();

    // Objects with class tags and back-references. ReadObject returns a new
    // object owned by the caller, the object read earlier for a back-reference
    // (same pointer), or null. When requested is given, an object of another
    // class raises badClass.
    void WriteObject(const Object* obj);
    Object* ReadObject(const RuntimeClass* requested = nullptr);
    template <class T>
    T* ReadObjectAs() {
        return static_cast<T*>(ReadObject(T::GetThisClass()));
    }

    // Class tags on their own (for callers that store the class and then the
    // data without the object machinery).
    void WriteClass(const RuntimeClass* cls);
    const RuntimeClass* ReadClass(const RuntimeClass* requested = nullptr);

    // The schema stored with the class of the object being read (inside its
    // Serialize); for a class registered with a versionable schema it may differ
    // from the class's own schema.
    unsigned ObjectSchema() const { return objectSchema_; }

    void Flush() { stream_.Flush(); }

    // Stream operators for the fixed-width types.
    Archive& operator<<(std::uint8_t v) { WriteU8(v); return *this; }
    Archive& operator<<(std::int8_t v) { WriteI8(v); return *this; }
    Archive& operator<<(char v) { WriteU8(static_cast<std::uint8_t>(v)); return *this; }
    Archive& operator<<(bool v) { WriteU8(v ? 1 : 0); return *this; }
    Archive& operator<<(std::uint16_t v) { WriteU16(v); return *this; }
    Archive& operator<<(std::int16_t v) { WriteI16(v); return *this; }
    Archive& operator<<(std::uint32_t v) { WriteU32(v); return *this; }
    Archive& operator<<(std::int32_t v) { WriteI32(v); return *this; }
    Archive& operator<<(long long v) { WriteI64(v); return *this; }
    Archive& operator<<(unsigned long long v) { WriteU64(v); return *this; }
    Archive& operator<<(long) = delete;
    Archive& operator<<(unsigned long) = delete;
    Archive& operator<<(float v) { WriteFloat(v); return *this; }
    Archive& operator<<(double v) { WriteDouble(v); return *this; }
    Archive& operator<<(const std::string& v) { WriteString(v); return *this; }
    Archive& operator<<(const char* v) { WriteString(v ? std::string(v) : std::string()); return *this; }
    Archive& operator<<(const Object* v) { WriteObject(v); return *this; }

    Archive& operator>>(std::uint8_t& v) { v = ReadU8(); return *this; }
    Archive& operator>>(std::int8_t& v) { v = ReadI8(); return *this; }
    Archive& operator>>(char& v) { v = static_cast<char>(ReadU8()); return *this; }
    Archive& operator>>(bool& v) { v = ReadU8() != 0; return *this; }
    Archive& operator>>(std::uint16_t& v) { v = ReadU16(); return *this; }
    Archive& operator>>(std::int16_t& v) { v = ReadI16(); return *this; }
    Archive& operator>>(std::uint32_t& v) { v = ReadU32(); return *this; }
    Archive& operator>>(std::int32_t& v) { v = ReadI32(); return *this; }
    Archive& operator>>(long long& v) { v = ReadI64(); return *this; }
    Archive& operator>>(unsigned long long& v) { v = ReadU64(); return *this; }
    Archive& operator>>(long&) = delete;
    Archive& operator>>(unsigned long&) = delete;
    Archive& operator>>(float& v) { v = ReadFloat(); return *this; }
    Archive& operator>>(double& v) { v = ReadDouble(); return *this; }
    Archive& operator>>(std::string& v) { v = ReadString(); return *this; }

    [[noreturn]] void Fail(ArchiveException::Cause cause, const std::string& detail) const;

private:
    void RequireStoring() const;
    void RequireLoading() const;
    std::uint32_t ReadStringLength(bool& unicode);
    std::uint32_t ReadTag(std::uint16_t& wTag);
    const RuntimeClass* ReadClassTag(std::uint16_t wTag, std::uint32_t tag, const RuntimeClass* requested);

    ArchiveStream& stream_;
    Mode mode_;
    // Storing: index of each class and object written so far.
    std::unordered_map<const void*, std::uint32_t> storeMap_;
    // Loading: entry i is a class or an object, in the order they were read.
    struct LoadEntry {
        const RuntimeClass* cls = nullptr;
        Object* obj = nullptr;
        unsigned schema = 0;
    };
    std::vector<LoadEntry> loadMap_;
    std::uint32_t mapCount_ = 1;  // next index; 0 is the null object
    unsigned objectSchema_ = 0;
};

// Object and string lists in the class library's list layout: WriteCount,
// then each element (WriteObject / WriteString). Loading appends to items;
// the objects read belong to the caller (a back-reference may repeat one).
template <class T>
void SerializeObjectArray(Archive& ar, std::vector<T*>& items) {
    if (ar.IsStoring()) {
        if (items.size() > 0xFFFFFFFEu) ar.Fail(ArchiveException::badFormat, "list too long for the archive");
        ar.WriteCount(static_cast<std::uint32_t>(items.size()));
        for (const T* item : items) ar.WriteObject(item);
    } else {
        const std::uint32_t n = ar.ReadCount();
        ar.EnsureAvailable(2ull * n, "a list of objects");  // every element takes at least its tag
        items.reserve(items.size() + n);
        for (std::uint32_t i = 0; i < n; ++i) items.push_back(ar.ReadObjectAs<T>());
    }
}

void SerializeStringArray(Archive& ar, std::vector<std::string>& items);

// Converts UTF-16LE code units to Windows-1252 bytes ("?" for characters
// outside it). Exposed for the readers of other formats.
std::string Utf16ToWindows1252(const std::vector<std::uint16_t>& units);

}  // namespace platform
