/*
 * Stores and loads graphs of objects in a little-endian binary format, over a stream held in
 * memory or in a file. Numbers and strings pass through WriteBytes and ReadBytes, which check the
 * archive's direction and, when loading, the bytes left. Classes and objects share one index
 * sequence: the first mention writes the content and takes an index, and later mentions write that
 * index. Loading must therefore add entries to loadMap_ in the order in which storing numbered
 * them. Class names are turned into creatable classes by a registry shared across the process, and
 * failures surface as ArchiveException.
 */
#include "platform/archive.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace platform {
namespace {

// The first word of a class or object decides how the rest is read: 0 is a null object, 0xFFFF
// announces a class spelled out by name, and the top bit marks a reference to a class already
// seen. Any other value below 0x7FFF is the index of an object already seen.
constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
// Escape word for indexes that do not fit beside the class bit: a 32-bit tag follows, with
// kBigClassTag as its class bit. Index 0x7FFF itself must take this form, because the word is
// reserved.
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
// Longest class name a stored class tag may carry (the class library keeps
// names in 64-character buffers, terminator included).
constexpr std::uint16_t kMaxClassName = 63;

// The mutex guards byName. Only pointers are kept, so a registered RuntimeClass must outlive its
// use through the registry.
struct Registry {
    std::mutex mutex;
    std::map<std::string, const RuntimeClass*> byName;
};

Registry& registry() {
    // Built on the first call, so classes may register from static initialisers whatever order the
    // source files are initialised in.
    static Registry r;
    return r;
}

std::string hexTag(std::uint32_t v) {
    // The longest result is "0x", eight digits and the terminator, 11 characters.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Windows-1252 code points of the bytes 0x80-0x9F (0 where the byte is unused).
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

// ---------------------------------------------------------------------------

bool RuntimeClass::IsDerivedFrom(const RuntimeClass* base) const {
    // Walks up the base classes, the class itself included. Names are compared as well as
    // addresses, so two descriptions of one class count as the same. base is dereferenced, which
    // is why the readers test requested for null before asking.
    for (const RuntimeClass* c = this; c; c = c->baseClass)
        if (c == base || std::strcmp(c->className, base->className) == 0) return true;
    return false;
}

// The caller owns the new object. The result is null for a class without a create function.
Object* RuntimeClass::CreateObject() const { return create ? create() : nullptr; }

void RegisterRuntimeClass(const RuntimeClass* cls) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // emplace leaves an existing entry alone, so the first class registered under a name stays in
    // force.
    r.byName.emplace(cls->className, cls);
}

void EnsureTypedArraysRegistered();  // typed_arrays.cpp

const RuntimeClass* FindRuntimeClass(const std::string& className) {
    // The shared typed arrays are always creatable by name, even in a program
    // that never names them itself.
    EnsureTypedArraysRegistered();
    // The lock is taken only after the call above: std::mutex is not recursive, and a registration
    // made through RegisterRuntimeClass while it was held would block.
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(className);
    return it == r.byName.end() ? nullptr : it->second;
}

// The root that ends the walk in IsDerivedFrom. It has no create function, so WriteClass refuses
// an object that reports this class as its own.
const RuntimeClass Object::classObject = {"CObject", 0xFFFF, nullptr, nullptr, false};

const RuntimeClass* Object::GetRuntimeClass() const { return &classObject; }
// A class that does not override this stores its class tag and no content.
void Object::Serialize(Archive&) {}
bool Object::IsKindOf(const RuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

// ---------------------------------------------------------------------------

static std::string describe(const std::string& name, std::uint64_t offset, const std::string& detail) {
    return name + ": " + detail + " (at byte " + std::to_string(offset) + ")";
}

ArchiveException::ArchiveException(Cause cause, const std::string& archiveName, std::uint64_t offset,
                                   const std::string& detail)
    : std::runtime_error(describe(archiveName, offset, detail)),
      cause_(cause),
      archiveName_(archiveName),
      offset_(offset) {}

// ---------------------------------------------------------------------------

MemoryStream::MemoryStream(std::vector<std::uint8_t> data, std::string name)
    : data_(std::move(data)), name_(std::move(name)) {}

// Returns fewer bytes than asked for at the end of the data, and 0 once it is used up. pos_ never
// passes the size, so the subtraction cannot wrap.
std::size_t MemoryStream::Read(void* buffer, std::size_t n) {
    std::size_t k = std::min(n, data_.size() - pos_);
    if (k) std::memcpy(buffer, data_.data() + pos_, k);
    pos_ += k;
    return k;
}

// Appends at the end of the data and leaves the reading position alone.
void MemoryStream::Write(const void* buffer, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    data_.insert(data_.end(), p, p + n);
}

FileStream::FileStream(const std::string& path, Mode mode) : path_(path), mode_(mode) {
    file_ = std::fopen(path.c_str(), mode == ForReading ? "rb" : "wb");
    if (!file_)
        throw ArchiveException(ArchiveException::ioError, path, 0,
                               std::string("cannot open the file: ") + std::strerror(errno));
    // Remaining needs a fixed length, so only regular files are accepted for reading; a pipe or a
    // folder has none to offer.
    if (mode == ForReading) {
        struct stat st {};
        if (fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode)) {
            size_ = static_cast<std::uint64_t>(st.st_size);
        } else {
            // The destructor does not run when the constructor throws, so the file has to be
            // closed here.
            std::fclose(file_);
            file_ = nullptr;
            throw ArchiveException(ArchiveException::ioError, path, 0, "not a regular file");
        }
    }
}

// A failure while closing goes unreported here. A writer that must know whether its data was
// stored calls Close first.
FileStream::~FileStream() {
    if (file_) std::fclose(file_);
}

std::size_t FileStream::Read(void* buffer, std::size_t n) {
    if (!file_ || mode_ != ForReading) return 0;
    std::size_t k = std::fread(buffer, 1, n, file_);
    // A short count alone means the end of the file and is returned as it is; only a stream error
    // throws. pos_ has not moved yet, so k is added to name the place of the failure.
    if (k < n && std::ferror(file_))
        throw ArchiveException(ArchiveException::ioError, path_, pos_ + k, "read error");
    pos_ += k;
    return k;
}

// Success means the stream accepted the bytes, possibly just into its buffer; a later disk error
// shows up in Flush or Close.
void FileStream::Write(const void* buffer, std::size_t n) {
    if (!file_ || mode_ != ForWriting)
        throw ArchiveException(ArchiveException::ioError, path_, pos_, "file not open for writing");
    if (std::fwrite(buffer, 1, n, file_) != n)
        throw ArchiveException(ArchiveException::ioError, path_, pos_,
                               std::string("write error: ") + std::strerror(errno));
    pos_ += n;
}

std::uint64_t FileStream::Remaining() const {
    // size_ was taken at opening. If the file has grown since and been read past that size, the
    // unsigned difference would wrap to a huge number.
    if (mode_ != ForReading || pos_ > size_) return 0;
    return size_ - pos_;
}

void FileStream::Flush() {
    if (file_ && mode_ == ForWriting && std::fflush(file_) != 0)
        throw ArchiveException(ArchiveException::ioError, path_, pos_,
                               std::string("write error: ") + std::strerror(errno));
}

void FileStream::Close() {
    if (!file_) return;
    std::FILE* f = file_;
    // Cleared before anything can throw, so neither the destructor nor a second Close closes the
    // same stream again.
    file_ = nullptr;
    bool ok = std::fflush(f) == 0;
    // fclose stands on the left of && so that it runs even after a failed flush; otherwise the
    // stream would stay open.
    ok = std::fclose(f) == 0 && ok;
    if (!ok && mode_ == ForWriting)
        throw ArchiveException(ArchiveException::ioError, path_, pos_, "error closing the file");
}

// ---------------------------------------------------------------------------

Archive::Archive(ArchiveStream& stream, Mode mode) : stream_(stream), mode_(mode) {
    if (mode_ == Load) loadMap_.push_back({});  // index 0: the null object
}

Archive::~Archive() = default;

// Adds the stream's name and current position to the error, so callers supply just the cause and
// the detail.
void Archive::Fail(ArchiveException::Cause cause, const std::string& detail) const {
    throw ArchiveException(cause, stream_.Name(), stream_.Position(), detail);
}

void Archive::RequireStoring() const {
    if (mode_ != Store) Fail(ArchiveException::readOnly, "archive is open for reading, not writing");
}

void Archive::RequireLoading() const {
    if (mode_ != Load) Fail(ArchiveException::writeOnly, "archive is open for writing, not reading");
}

void Archive::WriteBytes(const void* data, std::size_t n) {
    RequireStoring();
    if (n) stream_.Write(data, n);
}

void Archive::WriteU8(std::uint8_t v) { WriteBytes(&v, 1); }

void Archive::WriteU16(std::uint16_t v) {
    // The low byte goes first, whatever the byte order of the machine: 0x1234 is stored as 34 12.
    // The wider writers follow the same rule.
    std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    WriteBytes(b, 2);
}

void Archive::WriteU32(std::uint32_t v) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    WriteBytes(b, 4);
}

void Archive::WriteU64(std::uint64_t v) {
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    WriteBytes(b, 8);
}

void Archive::WriteFloat(float v) {
    // The bits are copied unchanged into an integer, so a float gets the same byte order as
    // WriteU32 and its exact value returns on loading.
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    WriteU32(u);
}

void Archive::WriteDouble(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    WriteU64(u);
}

// Checks without consuming anything. Readers call it before allocating for a stored length, so a
// damaged length ends in an exception and not in a huge allocation.
void Archive::EnsureAvailable(std::uint64_t n, const char* what) {
    RequireLoading();
    std::uint64_t left = stream_.Remaining();
    if (left < n)
        Fail(ArchiveException::endOfFile, std::string("unexpected end of data reading ") + what + ": " +
                                              std::to_string(n) + " bytes needed, " + std::to_string(left) +
                                              " left");
}

void Archive::ReadBytes(void* data, std::size_t n) {
    EnsureAvailable(n, "bytes");
    if (n == 0) return;
    std::size_t got = stream_.Read(data, n);
    // Still possible after the check above, for instance when a file has become shorter since its
    // size was taken.
    if (got != n)
        Fail(ArchiveException::endOfFile, "unexpected end of data: " + std::to_string(n) + " bytes needed, " +
                                              std::to_string(got) + " read");
}

std::uint8_t Archive::ReadU8() {
    std::uint8_t b;
    ReadBytes(&b, 1);
    return b;
}

std::uint16_t Archive::ReadU16() {
    std::uint8_t b[2];
    ReadBytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t Archive::ReadU32() {
    std::uint8_t b[4];
    ReadBytes(b, 4);
    std::uint32_t v = 0;
    // Starts with the last byte, which is the highest: 78 56 34 12 gives 0x12345678.
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

std::uint64_t Archive::ReadU64() {
    std::uint8_t b[8];
    ReadBytes(b, 8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

float Archive::ReadFloat() {
    std::uint32_t u = ReadU32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

double Archive::ReadDouble() {
    std::uint64_t u = ReadU64();
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// ---------------------------------------------------------------------------

void Archive::WriteString(const std::string& s) {
    RequireStoring();
    const std::uint64_t n = s.size();
    // The length prefix takes 1, 3 or 7 bytes. Length 254 is the byte FE, 255 becomes FF FF 00,
    // and 300 becomes FF 2C 01. Lengths from 0xFFFE on use the 32-bit form, because the word
    // 0xFFFE is the Unicode marker when read.
    if (n < 0xFF) {
        WriteU8(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<std::uint16_t>(n));
    } else {
        if (n > 0xFFFFFFFEull) Fail(ArchiveException::badFormat, "string too long for the archive");
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(n));
    }
    WriteBytes(s.data(), s.size());
}

// Reads the prefix written by WriteString and also accepts the bytes FF FE FF, which mark a
// Unicode string and precede a second, ordinary prefix. The result counts characters, so a Unicode
// string takes twice as many bytes. unicode must be false on the first call; since a repeated
// marker fails, the recursion goes one level deep at most.
std::uint32_t Archive::ReadStringLength(bool& unicode) {
    std::uint8_t b = ReadU8();
    if (b < 0xFF) return b;
    std::uint16_t w = ReadU16();
    if (w == 0xFFFE) {
        // Unicode marker: the real length prefix follows.
        if (unicode) Fail(ArchiveException::badFormat, "repeated Unicode string marker");
        unicode = true;
        return ReadStringLength(unicode);
    }
    if (w < 0xFFFF) return w;
    std::uint32_t d = ReadU32();
    if (d == 0xFFFFFFFFu) Fail(ArchiveException::badFormat, "string length beyond 4 GB");
    return d;
}

std::string Archive::ReadString() {
    RequireLoading();
    bool unicode = false;
    std::uint32_t n = ReadStringLength(unicode);
    if (!unicode) {
        EnsureAvailable(n, "a string");
        std::string s(n, '\0');
        ReadBytes(s.data(), n);
        return s;
    }
    // The product is formed in 64 bits; in 32 bits a large n would wrap and pass the check.
    EnsureAvailable(2ull * n, "a Unicode string");
    std::vector<std::uint16_t> units(n);
    for (auto& u : units) u = ReadU16();
    return Utf16ToWindows1252(units);
}

// Gives one byte for each unit, except that a surrogate pair gives a single '?', so the result can
// be shorter than the input. Characters without a Windows-1252 byte, lone surrogates among them,
// also become '?'.
std::string Utf16ToWindows1252(const std::vector<std::uint16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            ++i;  // a surrogate pair: outside Windows-1252
            out.push_back('?');
            continue;
        }
        // These ranges have the same values in both encodings. The rest is looked up in the table:
        // 0x20AC stands at position 0 and becomes byte 0x80.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == c && c != 0) mapped = static_cast<char>(0x80 + k);
        out.push_back(mapped);
    }
    return out;
}

// ---------------------------------------------------------------------------

void Archive::WriteCount(std::uint32_t n) {
    // 0xFFFF is the escape word, so a count of exactly 65,535 already takes the long form: FF FF,
    // then FF FF 00 00.
    if (n < 0xFFFF) {
        WriteU16(static_cast<std::uint16_t>(n));
    } else {
        WriteU16(0xFFFF);
        WriteU32(n);
    }
}

std::uint32_t Archive::ReadCount() {
    std::uint16_t w = ReadU16();
    if (w != 0xFFFF) return w;
    return ReadU32();
}

// One function for both directions, so the layout stays the same: a count, then the strings.
// Loading appends to what items already holds; a caller that wants just the stored list passes an
// empty vector.
void SerializeStringArray(Archive& ar, std::vector<std::string>& items) {
    if (ar.IsStoring()) {
        if (items.size() > 0xFFFFFFFEu) ar.Fail(ArchiveException::badFormat, "list too long for the archive");
        ar.WriteCount(static_cast<std::uint32_t>(items.size()));
        for (const std::string& s : items) ar.WriteString(s);
    } else {
        const std::uint32_t n = ar.ReadCount();
        ar.EnsureAvailable(n, "a list of strings");  // every string takes at least its length byte
        items.reserve(items.size() + n);
        for (std::uint32_t i = 0; i < n; ++i) items.push_back(ar.ReadString());
    }
}

// ---------------------------------------------------------------------------

void Archive::WriteClass(const RuntimeClass* cls) {
    RequireStoring();
    if (!cls) Fail(ArchiveException::badClass, "no class to write");
    // Refused while storing, because ReadClassTag could not create such a class again.
    if (!cls->create)
        Fail(ArchiveException::badClass, std::string("class ") + cls->className + " cannot be stored by name");
    // Classes and objects are looked up by address in the same map. An object must stay alive
    // until storing is finished, or another one at the same address would be written as a
    // reference to it.
    auto it = storeMap_.find(cls);
    if (it != storeMap_.end()) {
        std::uint32_t index = it->second;
        if (index < kBigObjectTag) {
            WriteU16(static_cast<std::uint16_t>(kClassTag | index));
        } else {
            WriteU16(kBigObjectTag);
            WriteU32(kBigClassTag | index);
        }
        return;
    }
    std::size_t len = std::strlen(cls->className);
    if (len == 0 || len > kMaxClassName) Fail(ArchiveException::badClass, "class name too long to store");
    // For CIntArray with schema 0 this gives FF FF, 00 00, 09 00 and the nine letters of the name,
    // without a terminator.
    WriteU16(kNewClassTag);
    WriteU16(static_cast<std::uint16_t>(cls->schema));
    WriteU16(static_cast<std::uint16_t>(len));
    WriteBytes(cls->className, len);
    // The class takes its index before the object that follows it, as ReadClassTag and ReadObject
    // do on loading.
    storeMap_[cls] = mapCount_++;
}

void Archive::WriteObject(const Object* obj) {
    RequireStoring();
    if (!obj) {
        WriteU16(kNullTag);
        return;
    }
    auto it = storeMap_.find(obj);
    if (it != storeMap_.end()) {
        std::uint32_t index = it->second;
        if (index < kBigObjectTag) {
            WriteU16(static_cast<std::uint16_t>(index));
        } else {
            WriteU16(kBigObjectTag);
            WriteU32(index);
        }
        return;
    }
    WriteClass(obj->GetRuntimeClass());
    // Numbered before its content is written, so an object that refers back to itself, directly or
    // through its members, is stored as a reference instead of recursing without end.
    storeMap_[obj] = mapCount_++;
    // Serialize is not const in the class library's convention; storing does
    // not change the object.
    const_cast<Object*>(obj)->Serialize(*this);
}

// Reads the rest of a class tag whose first word is wTag (tag is the widened
// form). Sets objectSchema_ to the schema stored with the class.
const RuntimeClass* Archive::ReadClassTag(std::uint16_t wTag, std::uint32_t tag, const RuntimeClass* requested) {
    const RuntimeClass* cls = nullptr;
    // Has to be tested before the class bit: ReadTag widens 0xFFFF to 0x80007FFF, which would
    // otherwise pass for a reference to class 32,767.
    if (wTag == kNewClassTag) {
        std::uint16_t schema = ReadU16();
        std::uint16_t len = ReadU16();
        if (len == 0 || len > kMaxClassName)
            Fail(ArchiveException::badClass, "class name of " + std::to_string(len) + " characters");
        std::string name(len, '\0');
        ReadBytes(name.data(), len);
        cls = FindRuntimeClass(name);
        if (!cls || !cls->create) Fail(ArchiveException::badClass, "unknown class \"" + name + "\"");
        // A versionable class accepts any stored schema, and its Serialize can adapt to the one
        // left in objectSchema_. Other classes need an exact match.
        if (!cls->versionableSchema && schema != cls->schema)
            Fail(ArchiveException::badSchema, "class " + name + " stored with schema " + std::to_string(schema) +
                                                  ", expected " + std::to_string(cls->schema));
        loadMap_.push_back({cls, nullptr, schema});
        ++mapCount_;
        objectSchema_ = schema;
    } else if (tag & kBigClassTag) {
        std::uint32_t index = tag & ~kBigClassTag;
        // A class entry has cls set and obj null, an object entry has both set. A reference to an
        // object's index is therefore rejected here, as are index 0 and indexes not yet given out.
        if (index == 0 || index >= loadMap_.size() || !loadMap_[index].cls || loadMap_[index].obj)
            Fail(ArchiveException::badIndex, "class reference " + hexTag(index) + " points to no class");
        cls = loadMap_[index].cls;
        objectSchema_ = loadMap_[index].schema;
    } else {
        Fail(ArchiveException::badClass, "expected a class tag, found " + hexTag(wTag));
    }
    // Checked before ReadObject creates anything, so an object of an unwanted class is never
    // constructed.
    if (requested && !cls->IsDerivedFrom(requested))
        Fail(ArchiveException::badClass,
             std::string("found class ") + cls->className + ", expected " + requested->className);
    return cls;
}

// Brings both tag forms to one 32-bit form with the class bit on top: the word 0x8005 becomes
// 0x80000005 and 0x0005 stays 5. After the escape word the 32-bit tag is taken as stored. wTag
// keeps the first word, which ReadClassTag needs to recognise a new class.
std::uint32_t Archive::ReadTag(std::uint16_t& wTag) {
    wTag = ReadU16();
    if (wTag == kBigObjectTag) return ReadU32();
    return (static_cast<std::uint32_t>(wTag & kClassTag) << 16) | (wTag & ~kClassTag & 0xFFFF);
}

// Reads a class without an object. Unlike ReadObject, it leaves objectSchema_ set to the schema of
// the class just read.
const RuntimeClass* Archive::ReadClass(const RuntimeClass* requested) {
    RequireLoading();
    std::uint16_t wTag;
    std::uint32_t tag = ReadTag(wTag);
    return ReadClassTag(wTag, tag, requested);
}

// Returns null, an object already loaded, or a new one owned by the caller. In a fresh archive the
// first object puts its class at index 1 and itself at 2; a second object of that class starts
// with 0x8001 and gets 3, and a later 0x0002 means the first object again.
Object* Archive::ReadObject(const RuntimeClass* requested) {
    RequireLoading();
    // Inside a parent's Serialize the parent's schema must still be seen after
    // a member object has been read.
    struct SchemaRestore {
        unsigned& ref;
        unsigned saved;
        ~SchemaRestore() { ref = saved; }
    } restore{objectSchema_, objectSchema_};
    std::uint16_t wTag;
    std::uint32_t tag = ReadTag(wTag);
    const bool isClass = wTag == kNewClassTag || (tag & kBigClassTag);
    if (!isClass) {
        if (tag == 0) return nullptr;
        if (tag >= loadMap_.size() || !loadMap_[tag].obj)
            Fail(ArchiveException::badIndex, "object reference " + hexTag(tag) + " points to no object");
        // The same pointer as handed out before, so the receiver must not delete it a second time.
        // Inside a cycle the object may still be in the middle of its own Serialize.
        Object* obj = loadMap_[tag].obj;
        if (requested && !obj->IsKindOf(requested))
            Fail(ArchiveException::badClass, std::string("object of class ") + obj->GetRuntimeClass()->className +
                                                 ", expected " + requested->className);
        return obj;
    }

    const RuntimeClass* cls = ReadClassTag(wTag, tag, requested);
    std::unique_ptr<Object> obj(cls->CreateObject());
    if (!obj) Fail(ArchiveException::badClass, std::string("class ") + cls->className + " cannot be created");
    const std::size_t slot = loadMap_.size();
    // Entered before Serialize runs, matching WriteObject, so that references from its members
    // back to this object can be resolved.
    loadMap_.push_back({cls, obj.get(), objectSchema_});
    ++mapCount_;
    try {
        obj->Serialize(*this);
    } catch (...) {
        // The object never reaches the caller: forget it before it is freed.
        loadMap_[slot] = LoadEntry{};
        throw;
    }
    // Ownership passes to the caller; loadMap_ keeps the plain pointer for later references, so
    // the object must live while the archive is still being read.
    return obj.release();
}

}  // namespace platform
