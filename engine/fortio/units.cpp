/*
 * Serves numbered I/O units holding sequential records, in the manner of Fortran, on top of C
 * streams. The table maps a unit number to a File, which owns the stream and tracks direction, end
 * position and record count. Transfers look the unit up with get(), check its form, then pass
 * through checkWrite() or checkRead(), which prepare the stream before bytes move. Unformatted
 * records are framed by length words before and after the data, formatted ones by line ends.
 * Failed operations surface as IoError with the unit, file and record. A unit must be opened
 * before it is read, written or positioned.
 */
#include "engine/fortio/units.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/paths.h"

namespace engine::fortio {

namespace {

// The top bit of a length word says that another segment of the same record follows; the low 31
// bits are the byte count. 0x80000004 is a segment of 4 bytes with more to come.
constexpr std::uint32_t kContinued = 0x80000000u;
constexpr std::uint32_t kLengthMask = 0x7fffffffu;

// A record of 0 or less is left out, which suits errors about the unit as a whole, such as a
// failed open.
std::string describe(int unit, const std::string& file, std::int64_t record, const std::string& what) {
    std::string s = "unit " + std::to_string(unit);
    if (!file.empty()) s += " (" + file + ")";
    else s += " (scratch)";
    if (record > 0) s += ", record " + std::to_string(record);
    return s + ": " + what;
}

// Built byte by byte, so neither host byte order nor buffer alignment matters: 04 01 00 00 gives 4
// + 256 = 260.
std::uint32_t loadLE(const unsigned char* b) {
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void storeLE(unsigned char* b, std::uint32_t v) {
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace

// The base class is initialized first, so describe() still sees the file name before it is moved
// into file_.
IoError::IoError(Kind kind, int unit, std::string file, std::int64_t record, const std::string& what)
    : std::runtime_error(describe(unit, file, record, what)), kind_(kind), unit_(unit), file_(std::move(file)),
      record_(record) {}

// State of one connected unit. Destroying it closes the stream, which is how both a failed open
// and close() let go of the file. The flags must agree with the stream's real position, so code
// that moves the stream has to update them.
struct UnitTable::File {
    int unit = 0;
    // For a named file open() replaces opts.file with the resolved path, so later messages and
    // deletion use the path really opened.
    OpenOptions opts;
    std::FILE* f = nullptr;
    bool scratch = false;
    bool memory = false;      // an anonymous file in memory: nothing on disk to delete
    std::int64_t record = 0;  // records passed since the last positioning
    enum Op { None, Reading, Writing } last = None;
    // While true, writes simply append; when false, the next write first cuts the file at the
    // current position.
    bool atEnd = false;       // position is the end of the file
    bool pendingEol = false;  // ASA: the last record's line end is not written yet

    // The stream's buffer: records of a few kilobytes go to the system in
    // blocks of this size rather than one page at a time (a year's plot
    // file is half a megabyte). Freed after the stream is closed.
    static constexpr std::size_t kBufferBytes = 64 * 1024;
    // The stream uses this memory until fclose. The destructor's body runs before members are
    // destroyed, which gives the needed order.
    std::unique_ptr<char[]> buffer;

    ~File() {
        if (f) std::fclose(f);
    }
    // Before the stream's first operation. Binary units only: a text unit
    // (the listing, the log) reaches its file as before, line after line.
    void buffered() {
        if (opts.form != Form::Unformatted) return;
        buffer.reset(new char[kBufferBytes]);
        if (std::setvbuf(f, buffer.get(), _IOFBF, kBufferBytes) != 0) buffer.reset();
    }
    std::string name() const { return scratch ? std::string() : opts.file; }
    // Without rec the error names the record in progress, one past those finished. A caller whose
    // record is already counted passes its number.
    [[noreturn]] void fail(IoError::Kind k, const std::string& what, std::int64_t rec = -1) const {
        throw IoError(k, unit, name(), rec < 0 ? record + 1 : rec, what);
    }
    // C streams require a positioning call between reading and writing; a seek by zero meets that
    // without moving. After seek() the direction is None and no extra call is needed.
    void to(Op op) {
        if (last != None && last != op) std::fseek(f, 0, SEEK_CUR);
        last = op;
    }
    std::int64_t tell() const { return static_cast<std::int64_t>(ftello(f)); }
    void seek(std::int64_t pos) {
        if (fseeko(f, static_cast<off_t>(pos), SEEK_SET) != 0) fail(IoError::System, std::strerror(errno));
        last = None;
    }
    // Flushes first, because fstat does not see bytes still waiting in the stream's buffer. The
    // result is 0 if fstat fails.
    std::int64_t size() {
        std::fflush(f);
        struct stat st {};
        if (fstat(fileno(f), &st) != 0) return 0;
        return static_cast<std::int64_t>(st.st_size);
    }
    // Must run before a record's bytes are put. After a rewind or backspace it drops everything
    // behind the position, so rewriting record 2 of 5 leaves a file of two records.
    void checkWrite() {
        if (opts.action == Action::Read) fail(IoError::System, "unit is open for reading only");
        to(Writing);
        if (!atEnd) {
            // A WRITE on a sequential file makes its record the last one.
            std::fflush(f);
            std::int64_t pos = tell();
            if (ftruncate(fileno(f), static_cast<off_t>(pos)) != 0) fail(IoError::System, std::strerror(errno));
            seek(pos);
            // seek() has just cleared the direction, yet a write follows at once.
            last = Writing;
            atEnd = true;
        }
    }
    // The deferred line end goes out first, since it belongs to the last written record and has to
    // land before the stream turns to reading.
    void checkRead() {
        if (opts.action == Action::Write) fail(IoError::System, "unit is open for writing only");
        flushEol();
        to(Reading);
    }
    void put(const void* p, std::size_t n) {
        if (n && std::fwrite(p, 1, n, f) != n) fail(IoError::System, std::string("write failed: ") + std::strerror(errno));
    }
    const char* eol() const { return opts.crlf ? "\r\n" : "\n"; }
    // Completes a listing's last record. Called before reading, positioning, ENDFILE and closing;
    // writeLine() handles the line end itself when another record follows.
    void flushEol() {
        if (pendingEol) {
            to(Writing);
            put(eol(), std::strlen(eol()));
            pendingEol = false;
        }
    }
};

UnitTable::UnitTable() = default;
UnitTable::~UnitTable() { closeAll(); }

// Parses a text once and reuses the result. Clearing the table destroys formats handed out
// earlier, so a caller should not keep the reference across calls with new texts.
const Format& UnitTable::format(std::string_view text) {
    auto it = formats_.find(text);
    if (it != formats_.end()) return it->second;
    // Run-time FORMAT texts are few; the bound only guards against a caller
    // that builds a new text for every record.
    if (formats_.size() >= 4096) formats_.clear();
    return formats_.emplace(std::string(text), Format::parse(text)).first->second;
}

UnitTable::File& UnitTable::get(int unit, const char* op) {
    auto it = units_.find(unit);
    if (it == units_.end()) throw IoError(IoError::NotConnected, unit, "", 0, std::string(op) + " on a unit that is not open");
    return *it->second;
}

void UnitTable::open(int unit, const OpenOptions& opts) {
    // The old connection goes first, so if the open below fails the unit is left closed.
    close(unit);
    auto file = std::make_unique<File>();
    file->unit = unit;
    file->opts = opts;
    auto failOpen = [&](const std::string& why) {
        throw IoError(IoError::OpenFailed, unit, opts.file, 0, "cannot open: " + why);
    };
    // A tmpfile stream has no name to resolve and vanishes when closed. It starts empty, hence at
    // its end.
    if (opts.status == Status::Scratch) {
        file->scratch = true;
        file->f = std::tmpfile();
        if (!file->f) failOpen(std::strerror(errno));
        file->buffered();
        file->atEnd = true;
    } else {
        if (opts.file.empty()) failOpen("no file name");
        // Names may be written with "\\"; a name must carry its folder (no file
        // is opened by bare name in the current directory); an existing file
        // is found whatever the case of its name.
        if (!platform::IsAbsolutePath(opts.file)) failOpen("the name has no folder");
        file->opts.file = platform::ResolvePathNoCase(platform::ToInternalPath(opts.file));
        const std::string& path = file->opts.file;
        struct stat st {};
        bool exists = ::stat(path.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode)) failOpen("it is a folder");
        const bool readOnly = opts.action == Action::Read;
        // Existing files open with r+ and keep their contents; cutting is left to the first write.
        // The w modes start from an empty file.
        const char* mode = nullptr;
        switch (opts.status) {
        case Status::Old:
            if (!exists) failOpen("it does not exist");
            mode = readOnly ? "rb" : "r+b";
            break;
        case Status::New:
            if (exists) failOpen("it exists already");
            // The x makes fopen itself fail if the file appeared after the stat above.
            mode = "w+bx";
            break;
        case Status::Unknown:
            if (!exists && readOnly) failOpen("it does not exist");
            mode = exists ? (readOnly ? "rb" : "r+b") : "w+b";
            break;
        case Status::Replace:
            mode = "w+b";
            break;
        case Status::Scratch:
            break;
        }
        file->f = std::fopen(path.c_str(), mode);
        if (!file->f) failOpen(std::strerror(errno));
        file->buffered();
        if (opts.position == Position::Append) {
            fseeko(file->f, 0, SEEK_END);
            file->atEnd = true;
        } else {
            file->atEnd = file->size() == 0;
        }
    }
    // Stored only once the stream is open and positioned; on an earlier throw the File's
    // destructor cleans up.
    units_[unit] = std::move(file);
}

// Copies the bytes into an anonymous file, so the caller's span need not outlive the call, and
// reading, writing and positioning then work as for a disk file.
void UnitTable::openMemory(int unit, const OpenOptions& opts, std::span<const std::uint8_t> bytes) {
    close(unit);
    auto file = std::make_unique<File>();
    file->unit = unit;
    file->opts = opts;
    file->memory = true;
    auto failOpen = [&](const std::string& why) {
        throw IoError(IoError::OpenFailed, unit, opts.file, 0, "cannot open in memory: " + why);
    };
    const int fd = ::memfd_create("fortio-unit", MFD_CLOEXEC);
    if (fd < 0) failOpen(std::strerror(errno));
    // write() may take only part of the data or be interrupted by a signal, so the loop advances
    // by what was accepted and retries on EINTR.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, because closing the descriptor can change errno.
            const int e = errno;
            ::close(fd);
            failOpen(std::strerror(e));
        }
        done += static_cast<std::size_t>(n);
    }
    // From here the stream owns the descriptor, and fclose closes it too.
    file->f = ::fdopen(fd, opts.action == Action::Read ? "rb" : "r+b");
    if (!file->f) {
        const int e = errno;
        ::close(fd);
        failOpen(std::strerror(e));
    }
    if (opts.position == Position::Append) {
        fseeko(file->f, 0, SEEK_END);
        file->atEnd = true;
    } else {
        // The copying left the shared file offset at the end of the data.
        std::rewind(file->f);
        file->atEnd = bytes.empty();
    }
    units_[unit] = std::move(file);
}

// Closing a unit that is not open does nothing.
void UnitTable::close(int unit, bool deleteFile) {
    auto it = units_.find(unit);
    if (it == units_.end()) return;
    File& f = *it->second;
    // Taken before the erase destroys the File. It stays empty for memory units, whose opts.file
    // may name a real file that must not be deleted.
    std::string name = f.memory ? std::string() : f.name();
    try {
        f.flushEol();
    } catch (const IoError&) {
        // The unit goes away in any case.
    }
    // Closes the stream through the File's destructor, so the removal below acts on a closed file.
    units_.erase(it);
    if (deleteFile && !name.empty()) std::remove(name.c_str());
}

void UnitTable::closeAll() {
    while (!units_.empty()) close(units_.begin()->first);
}

bool UnitTable::isOpen(int unit) const { return units_.count(unit) != 0; }

std::string UnitTable::fileName(int unit) const {
    auto it = units_.find(unit);
    return it == units_.end() ? std::string() : it->second->name();
}

// Counts from the last open or rewind, less any backspaces. A unit that is not open also gives 0.
std::int64_t UnitTable::recordNumber(int unit) const {
    auto it = units_.find(unit);
    return it == units_.end() ? 0 : it->second->record;
}

void UnitTable::rewind(int unit) {
    File& f = get(unit, "REWIND");
    f.flushEol();
    std::fflush(f.f);
    f.seek(0);
    f.record = 0;
    f.atEnd = f.size() == 0;
}

// Makes the current position the end of the file by discarding what follows; the record count
// stays.
void UnitTable::endfile(int unit) {
    File& f = get(unit, "ENDFILE");
    if (f.opts.action == Action::Read) f.fail(IoError::System, "ENDFILE on a unit open for reading only");
    f.flushEol();
    std::fflush(f.f);
    std::int64_t pos = f.tell();
    if (ftruncate(fileno(f.f), static_cast<off_t>(pos)) != 0) f.fail(IoError::System, std::strerror(errno));
    f.seek(pos);
    f.atEnd = true;
}

// Moves back to the start of the previous record. The file is unchanged, but the next write there
// cuts it.
void UnitTable::backspace(int unit) {
    File& f = get(unit, "BACKSPACE");
    // Listing records do not match line ends one to one: '0' writes an extra one and '+' replaces
    // one by a carriage return.
    if (f.opts.carriage == Carriage::Asa) f.fail(IoError::System, "BACKSPACE is not available on a listing");
    f.flushEol();
    std::fflush(f.f);
    std::int64_t pos = f.tell();
    if (pos == 0) return;
    auto byteAt = [&](std::int64_t at) {
        f.seek(at);
        return std::fgetc(f.f);
    };
    std::int64_t start = 0;
    if (f.opts.form == Form::Formatted) {
        // The newline just before the position ends the record itself, so the search starts ahead
        // of it. In "ab\ncd\n" at byte 6 it skips byte 5, stops at byte 2 and yields start 3. With
        // no earlier newline k reaches -1 and start is 0.
        std::int64_t k = pos - 1;
        if (byteAt(k) == '\n') --k;
        for (; k >= 0; --k)
            if (byteAt(k) == '\n') break;
        start = k + 1;
    } else {
        auto wordAt = [&](std::int64_t at) {
            unsigned char b[4];
            f.seek(at);
            if (std::fread(b, 1, 4, f.f) != 4) f.fail(IoError::Damaged, "length word missing before byte " + std::to_string(at));
            return loadLE(b);
        };
        // Even an empty record takes 8 bytes, two length words.
        if (pos < 8) f.fail(IoError::Damaged, "BACKSPACE: no whole record before byte " + std::to_string(pos));
        std::uint32_t trail = wordAt(pos - 4);
        // The closing word gives the way back over the data and both length words. Ten bytes in
        // segments of 4, 4 and 2 occupy 34 bytes: from 34 the start is 34-8-2 = 24, then the
        // flagged words at 20 and 8 lead to 12 and 0.
        start = pos - 8 - static_cast<std::int64_t>(trail & kLengthMask);
        // Earlier segments of the same record carry the continuation flag.
        while (start >= 4) {
            if (start < 0) break;
            std::uint32_t prev = wordAt(start - 4);
            if (!(prev & kContinued)) break;
            start = start - 8 - static_cast<std::int64_t>(prev & kLengthMask);
        }
        if (start < 0) f.fail(IoError::Damaged, "BACKSPACE: record framing does not reach the file start");
    }
    f.seek(start);
    f.atEnd = false;
    // The count may already be 0 with records behind the position, as after opening with Append.
    if (f.record > 0) --f.record;
}

// Writes the data as one or more segments, each between two equal length words. A segmentBytes of
// 0 puts everything into one segment.
void UnitTable::writeRecord(int unit, const void* data, std::size_t bytes) {
    File& f = get(unit, "WRITE");
    if (f.opts.form != Form::Unformatted) f.fail(IoError::Format, "unformatted WRITE on a formatted unit");
    // The top bit is taken by the continuation flag, leaving 31 bits for a length.
    if (bytes > kLengthMask) f.fail(IoError::System, "record too long");
    f.checkWrite();
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t seg = f.opts.segmentBytes ? f.opts.segmentBytes : bytes;
    // Only an empty record gets here with 0. The loop body still runs once and writes two zero
    // length words, so the record exists and can be read back.
    if (seg == 0) seg = 1;
    std::size_t done = 0;
    do {
        std::size_t n = std::min(seg, bytes - done);
        bool more = done + n < bytes;
        unsigned char len[4];
        // Flagged on all segments but the last, in both words, so that the record can be followed
        // forwards and backwards.
        storeLE(len, static_cast<std::uint32_t>(n) | (more ? kContinued : 0u));
        f.put(len, 4);
        f.put(p + done, n);
        f.put(len, 4);
        done += n;
    } while (done < bytes);
    ++f.record;
}

namespace {

// Reads one record (all its segments). Returns false at a clean end of file.
bool readFramed(UnitTable::File& f, std::vector<std::uint8_t>* out) {
    if (out) out->clear();
    std::int64_t segments = 0;
    for (;;) {
        unsigned char b[4];
        std::size_t got = std::fread(b, 1, 4, f.f);
        // Only a file ending exactly between records counts as a normal end. Clearing the flag
        // lets the unit be used further.
        if (got == 0 && segments == 0 && std::feof(f.f)) {
            std::clearerr(f.f);
            return false;
        }
        if (got != 4)
            f.fail(IoError::Damaged, segments ? "record ends inside its segments (file truncated)"
                                              : "file ends inside a record length word (file truncated)");
        std::uint32_t lead = loadLE(b);
        std::uint32_t n = lead & kLengthMask;
        // A damaged length could ask for up to 2 GB, so large ones are compared with the bytes
        // left before memory is reserved. Smaller ones are left to the reads below to catch.
        if (n > 65536) {
            std::int64_t here = ftello(f.f);
            std::int64_t total = f.size();
            // size() flushes the stream, so the position is set again explicitly.
            fseeko(f.f, static_cast<off_t>(here), SEEK_SET);
            if (static_cast<std::int64_t>(n) > total - here)
                f.fail(IoError::Damaged, "record length " + std::to_string(n) + " runs past the end of the file");
        }
        if (out) {
            std::size_t at = out->size();
            out->resize(at + n);
            if (n && std::fread(out->data() + at, 1, n, f.f) != n)
                f.fail(IoError::Damaged, "file ends inside a record (file truncated)");
        } else if (n && fseeko(f.f, static_cast<off_t>(n), SEEK_CUR) != 0) {
            f.fail(IoError::Damaged, "cannot skip the record");
        }
        if (std::fread(b, 1, 4, f.f) != 4) f.fail(IoError::Damaged, "file ends before the closing record length (file truncated)");
        std::uint32_t trail = loadLE(b);
        // The flag bit is compared along with the length.
        if (trail != lead)
            f.fail(IoError::Damaged, "record length words differ (" + std::to_string(lead) + " before, " +
                                         std::to_string(trail) + " after): damaged file");
        ++segments;
        if (!(lead & kContinued)) break;
    }
    // Counted once per record, however many segments it had, and only after the last one checked
    // out.
    ++f.record;
    return true;
}

}  // namespace

bool UnitTable::readRecord(int unit, std::vector<std::uint8_t>& out) {
    File& f = get(unit, "READ");
    if (f.opts.form != Form::Unformatted) f.fail(IoError::Format, "unformatted READ on a formatted unit");
    f.checkRead();
    return readFramed(f, &out);
}

bool UnitTable::readRecord(int unit, std::vector<Word>& out) {
    std::vector<std::uint8_t> bytes;
    if (!readRecord(unit, bytes)) {
        out.clear();
        return false;
    }
    if (bytes.size() % sizeof(Word) != 0) {
        File& f = get(unit, "READ");
        // readFramed() has already counted this record, so its own number is passed.
        f.fail(IoError::Damaged, "record of " + std::to_string(bytes.size()) + " bytes is not a whole number of words",
               f.record);
    }
    out.resize(bytes.size() / sizeof(Word));
    if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
    return true;
}

// Returns false at the end of the file. Unformatted data is passed over by seeking, but its length
// words are still checked.
bool UnitTable::skipRecord(int unit) {
    File& f = get(unit, "READ");
    if (f.opts.form != Form::Unformatted) {
        return readLine(unit).has_value();
    }
    f.checkRead();
    return readFramed(f, nullptr);
}

// On an Asa unit the first character controls the paper and is not printed. The line end is held
// back, because only the next record tells whether to advance or overprint: " A", "+B", "0C" give
// A, CR, B, two line ends, C.
void UnitTable::writeLine(int unit, std::string_view rec) {
    File& f = get(unit, "WRITE");
    if (f.opts.form != Form::Formatted) f.fail(IoError::Format, "formatted WRITE on an unformatted unit");
    f.checkWrite();
    if (f.opts.carriage == Carriage::Asa) {
        char c = rec.empty() ? ' ' : rec[0];
        std::string_view text = rec;
        bool control = c == ' ' || c == '0' || c == '1' || c == '+';
        if (control && !rec.empty()) text = rec.substr(1);
        // An unknown control character counts as a blank, and the text keeps it.
        if (!control) c = ' ';
        std::string prefix;
        if (f.pendingEol) prefix = (c == '+') ? "\r" : f.eol();
        if (c == '0') prefix += f.eol();
        if (c == '1') prefix += '\f';
        f.put(prefix.data(), prefix.size());
        f.put(text.data(), text.size());
        f.pendingEol = true;
    } else {
        f.put(rec.data(), rec.size());
        f.put(f.eol(), std::strlen(f.eol()));
    }
    ++f.record;
}

// All records are formatted before the first is written, so a format error leaves the file
// untouched.
void UnitTable::write(int unit, const Format& fmt, const std::vector<OutItem>& items) {
    std::vector<std::string> recs;
    try {
        recs = fmt.write(items);
    } catch (const FormatError& e) {
        File& f = get(unit, "WRITE");
        f.fail(IoError::Format, e.what());
    }
    for (const auto& r : recs) writeLine(unit, r);
}

// Returns nullopt only when nothing is left to read. An empty line gives an empty string, and a
// last line without a newline still counts.
std::optional<std::string> UnitTable::readLine(int unit) {
    File& f = get(unit, "READ");
    if (f.opts.form != Form::Formatted) f.fail(IoError::Format, "formatted READ on an unformatted unit");
    f.checkRead();
    std::string s;
    int c;
    bool any = false;
    // A line is bounded by the file itself; fgetc ends at EOF.
    while ((c = std::fgetc(f.f)) != EOF) {
        any = true;
        if (c == '\n') break;
        s.push_back(static_cast<char>(c));
    }
    if (!any) {
        std::clearerr(f.f);
        return std::nullopt;
    }
    // Files with CR LF line ends read the same as those with LF alone.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    ++f.record;
    return s;
}

bool UnitTable::read(int unit, const Format& fmt, const std::vector<InItem>& items) {
    get(unit, "READ");
    try {
        // The format pulls lines through the callback as it needs them, so one READ may consume
        // several records.
        return fmt.read([&]() { return readLine(unit); }, items);
    } catch (const FormatError& e) {
        File& f = get(unit, "READ");
        f.fail(IoError::Format, e.what(), f.record);
    }
}

}  // namespace engine::fortio
