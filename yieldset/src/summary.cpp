// Summary report files (.lrp, .srp, .erp): the cache of loaded files, the
// block search and the single and multiple result reads.
#include <algorithm>
#include <cstdio>
#include <set>

#include "internal.h"

namespace yieldset {
namespace {

constexpr double kUndefined = -99999.0;
constexpr int kCacheSlots = 10;
constexpr std::size_t kTextSlot = 34;
constexpr int kMaxTextWords = 8;

enum RecordCode { kData = 1, kGroup = 2, kDirectory = 4, kTitle = 6, kEndOfBlock = 7 };

// One record body, kept one byte longer than the record and zero-filled so
// that title texts are terminated.
struct Record {
    std::vector<std::uint8_t> bytes;  // size = length + 1
    std::size_t length = 0;

    std::size_t words() const { return length / 4; }
    // A word that is not wholly inside the record reads as 0: with a length of 14, word 2 ends at
    // byte 12 and is read, while word 3 would end at 16 and gives 0.
    std::int32_t w(std::size_t k) const { return 4 * k + 4 <= length ? Le32(&bytes[4 * k]) : 0; }
    std::int32_t id() const { return w(1); }
    std::int32_t code() const { return w(2); }
    std::int32_t w3() const { return w(3); }
    // Word 4 states how many data words follow, and the count is held to what the record really
    // carries. A record of 40 bytes has 10 words, 5 of them after the header, so a stated 8
    // becomes 5.
    int dataCount() const {
        if (words() < 5) return 0;
        std::int32_t n = w(4);
        std::int32_t have = std::int32_t(words() - 5);
        return n < 0 ? 0 : std::min(n, have);
    }
    // Data position p (1-based) is word 4 + p.
    const std::uint8_t* dataWord(int p) const { return &bytes[4 * (4 + std::size_t(p))]; }
    // Title text character c (0-based, from byte 12).
    char titleChar(std::size_t c) const {
        std::size_t b = 12 + c;
        return b < length ? char(bytes[b]) : '\0';
    }
    std::string titleText(std::size_t from, std::size_t count) const {
        std::string s;
        for (std::size_t i = 0; i < count; ++i) s.push_back(titleChar(from + i));
        return s;
    }
    // Title characters 70 to 79 are bytes 82 to 91 of the record. A shorter title yields zero
    // characters there and so is no design day.
    bool isDesignDay() const { return titleText(70, 10) == "DESIGN DAY"; }
    // Keeps the full 32 characters with their padding, so names have to go through PadName32
    // before they are compared with it.
    std::string titleName() const { return titleText(36, 32); }
};

struct Slot {
    bool used = false;
    std::string name;
    std::vector<Record> records;
    FileStamp stamp;
    // Grows with each load and not with each use, so the slot given up is the one loaded longest
    // ago, even when it was read a moment before.
    std::uint64_t loadSeq = 0;
    std::string version;
};

Slot g_cache[kCacheSlots];
std::uint64_t g_loadSeq = 0;
std::string g_debugFolder;

bool SameNameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ToUpper(a) == ToUpper(b);
}

// Loads a summary report file into the cache; null when it cannot be read.
const Slot* LoadReportFile(const std::string& file) {
    // The choice is, in this order, the slot that already holds the file, an unused slot, and the
    // slot with the lowest loadSeq. The returned pointer is good until a later load reuses the
    // slot.
    Slot* slot = nullptr;
    for (Slot& s : g_cache)
        if (s.used && SameNameNoCase(s.name, file)) {
            slot = &s;
            break;
        }
    if (slot) {
        FileStamp now = StampOf(file);
        if (now.valid && now == slot->stamp) return slot;
    } else {
        for (Slot& s : g_cache)
            if (!s.used) {
                slot = &s;
                break;
            }
        if (!slot) {
            slot = &g_cache[0];
            for (Slot& s : g_cache)
                if (s.loadSeq < slot->loadSeq) slot = &s;
        }
    }
    // Discard what the slot held before reading, so a failed read never
    // leaves old records in use.
    *slot = Slot{};
    std::vector<std::uint8_t> bytes;
    FileStamp stamp;
    if (ReadWholeFile(file, bytes, &stamp) != OpenStatus::Ok) return nullptr;
    ++Counters().reportFileLoads;
    RecordCursor cursor{bytes.data(), bytes.size(), 0};
    std::vector<std::uint8_t> body;
    std::string why;
    std::vector<Record> records;
    for (;;) {
        RecordStatus st = NextRecord(cursor, body, why);
        if (st == RecordStatus::End) break;
        // One bad record rejects the whole file. The slot is filled only after the loop, so it
        // stays unused.
        if (st == RecordStatus::Bad) {
            SetLastError(file + ": " + why);
            return nullptr;
        }
        Record r;
        r.length = body.size();
        r.bytes.assign(body.begin(), body.end());
        r.bytes.push_back(0);
        records.push_back(std::move(r));
    }
    slot->used = true;
    slot->name = file;
    slot->records = std::move(records);
    slot->stamp = stamp;
    slot->loadSeq = ++g_loadSeq;
    // The version is taken from bytes 40 to 47 of the first record, which therefore needs at least
    // 48 bytes; otherwise it stays empty. The text is cut at the first zero byte and then loses
    // trailing blanks, so "3.10" followed by four spaces gives "3.10".
    if (!slot->records.empty() && slot->records[0].length > 47) {
        std::string v(reinterpret_cast<const char*>(&slot->records[0].bytes[40]), 8);
        std::size_t nul = v.find('\0');
        if (nul != std::string::npos) v.resize(nul);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r' ||
                              v.back() == '\n'))
            v.pop_back();
        slot->version = v;
    }
    return slot;
}

// A query resolved against its list entry, with its values.
struct Query {
    const NHRListEntry* e = nullptr;
    std::string name;    // cut to 32
    std::string second;  // cut to 32
    std::vector<double> values;
    char text[kTextSlot] = {};
    int counter = 0;
    // Says that a data record was accepted, while gotValue says that something could be read from
    // one. A record too short to reach the first position sets this flag without the other.
    bool anyTaken = false;
    bool gotValue = false;
    bool found = false;
    bool hasBlock = false;
    bool designDay = false;
    std::int32_t block = 0;

    bool isText() const { return e->valueType() == 2; }
    // Room for the values the caller can take: at most `wanted` and at most the
    // entry's item count (text goes to the text slot instead).
    void Start(int wanted) {
        // An entry of 12 items with room for 5 gets 5 values; negative numbers count as 0. This
        // has to run before TakeValues, which drops numbers beyond this size.
        int n = std::min(std::max(0, e->itemCount()), std::min(std::max(0, wanted), kMaxResultItems));
        values.assign(std::size_t(n), kUndefined);
        std::memset(text, 0, sizeof text);
        counter = 0;
        anyTaken = gotValue = found = hasBlock = designDay = false;
        block = 0;
    }
};

void PutText(Query& q, std::size_t at, const std::uint8_t* src, std::size_t n) {
    // Text items are at most 8 words long: the slot holds 32 characters.
    for (std::size_t i = 0; i < n && at + i < 4 * kMaxTextWords; ++i) q.text[at + i] = char(src[i]);
}

double NumberOf(const Query& q, const std::uint8_t* word) {
    return q.e->valueType() == 0 ? double(Le32(word)) : double(LeFloat(word));
}

// Takes values of a query from one data record; false when the record does not
// carry the query's second name.
bool TakeValues(const Record& r, Query& q, int& counter) {
    const NHRListEntry& e = *q.e;
    int dc = r.dataCount();
    if (e.secondKeyType() > 0) {
        int nl = std::max(0, e.nameLength());
        int np = e.namePosition();
        // The name fills nl words from data position np, so np 3 and nl 4 need at least 6 data
        // words.
        if (np < 1 || dc < np + nl - 1) return false;
        std::string recText;
        for (int k = 0; k < nl; ++k)
            recText.append(reinterpret_cast<const char*>(r.dataWord(np + k)), 4);
        recText = ToUpper(recText);
        // The wanted name is cut to the field's width and compared, without regard to case, over
        // its own length only. It therefore matches a longer name that begins with it: "pump"
        // matches "PUMP 1".
        std::string want = ToUpper(q.second.substr(0, std::size_t(nl) * 4));
        if (recText.compare(0, want.size(), want) != 0) return false;
    }
    int first = e.firstPosition();
    if (e.singleRecord()) {
        // A lone text item is walked word by word, so n is its length in words; otherwise n is the
        // number of items, one word each.
        int n = (q.isText() && e.itemCount() == 1) ? e.itemLength() : e.itemCount();
        // Only the items inside the record's data words: positions first .. dc.
        const long from = std::max(0L, 1L - long(first));
        // Items whose position lies outside the record keep what Start gave them. With first 6, 12
        // items and 10 data words, to is 5, and items 0 to 4 come from positions 6 to 10.
        const long to = std::min(long(n), long(dc) - long(first) + 1);
        for (long i = from; i < to; ++i) {
            long p = long(first) + i;
            if (q.isText()) {
                PutText(q, std::size_t(i) * 4, r.dataWord(int(p)), 4);
            } else if (std::size_t(i) < q.values.size()) {
                q.values[std::size_t(i)] = NumberOf(q, r.dataWord(int(p)));
            }
            q.gotValue = true;
        }
    } else if (counter < e.itemCount() && first >= 1 && first <= dc) {
        // One item per data record.
        if (q.isText()) {
            // The text is clipped at the record's end. Each item has its own stretch of the text
            // slot: item 1 of length 2 starts at byte 8.
            int len = std::min(std::max(e.itemLength(), 0), dc - first + 1);
            for (int k = 0; k < len; ++k)
                PutText(q, (std::size_t(counter) * std::size_t(e.itemLength()) + std::size_t(k)) * 4,
                        r.dataWord(first + k), 4);
        } else if (std::size_t(counter) < q.values.size()) {
            q.values[std::size_t(counter)] = NumberOf(q, r.dataWord(first));
        }
        q.gotValue = true;
        ++counter;
    }
    return true;
}

// The title record of a block that follows record i, or null.
const Record* TitleAfter(const std::vector<Record>& recs, std::size_t i, std::int32_t id) {
    for (std::size_t j = i + 1; j < recs.size(); ++j)
        if (recs[j].id() == id && recs[j].code() == kTitle) return &recs[j];
    return nullptr;
}

// Finds the block of one query: its identifier, or false. The search starts
// after the common header record.
bool FindBlock(const std::vector<Record>& recs, const Query& q, std::int32_t& block) {
    // The walk goes on as long as the identifiers are new, and the first repeat ends it without a
    // block: of the identifiers 10, 11, 12, 10 only the first three are considered.
    std::set<std::int32_t> seen;
    std::string padded = q.name.empty() ? std::string() : PadName32(q.name);
    for (std::size_t i = 1; i < recs.size(); ++i) {
        std::int32_t id = recs[i].id();
        if (!seen.insert(id).second) return false;
        if (recs[i].w3() != q.e->reportType()) continue;
        const Record* title = TitleAfter(recs, i, id);
        // Without a title there is no name to check, so the block is taken whatever name was asked
        // for.
        if (!title) {
            block = id;
            return true;
        }
        // A design-day block is passed over even when its name matches; ReadOnePass instead keeps
        // one as a fallback.
        if (title->isDesignDay()) continue;
        if (q.name.empty() || title->titleName() == padded) {
            block = id;
            return true;
        }
    }
    return false;
}

void ReadOneQuery(const std::vector<Record>& recs, Query& q, int wanted) {
    q.Start(wanted);
    std::int32_t block = 0;
    if (!FindBlock(recs, q, block)) return;
    for (std::size_t i = 1; i < recs.size(); ++i) {
        const Record& r = recs[i];
        if (r.id() != block) continue;
        switch (r.code()) {
        case kEndOfBlock:
            // Only the end record can set found, so values already taken from a block that breaks
            // off are not handed out.
            q.found = q.anyTaken;
            return;
        case kGroup:
            // A new group begins again at item 0, so its one-item records overwrite what an
            // earlier group stored under the same numbers.
            q.counter = 0;
            break;
        case kData:
            if (r.w3() == q.e->recordType() && TakeValues(r, q, q.counter)) q.anyTaken = true;
            break;
        default:
            break;
        }
    }
    // The records ended before the block's end: the block is incomplete.
}

void WriteDebugListing(const std::vector<Record>& recs) {
    // An empty folder switches the listing off. Each call replaces the previous listing, and a
    // file that cannot be opened is skipped silently.
    if (g_debugFolder.empty()) return;
    std::string path = g_debugFolder;
    if (path.back() != '/') path += '/';
    path += "FindUniqueID_Mult Dbg.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return;
    std::fputs("   UID Cod  PrimID / Title\n", f);
    std::fputs(" ---------------------------\n", f);
    for (const Record& r : recs) {
        if (r.code() == kTitle) {
            const char* t = r.length > 12 ? reinterpret_cast<const char*>(&r.bytes[12]) : "";
            std::fprintf(f, "%6d%4d  %68s\n", r.id(), r.code(), t);
        } else if (r.code() == kDirectory) {
            std::fprintf(f, "%6d%4d%4d\n", r.id(), 4, r.w3());
        } else {
            std::fprintf(f, "%6d%4d\n", r.id(), r.code());
        }
    }
    std::fclose(f);
}

// Several one-item queries served by one walk of the records.
void ReadOnePass(const std::vector<Record>& recs, std::vector<Query*>& qs, int wanted) {
    WriteDebugListing(recs);
    // The work has two stages: the first loop binds queries to blocks, the second gathers values
    // from the bound blocks. Start comes before both because it clears the bindings.
    for (Query* q : qs) q->Start(wanted);
    std::set<std::int32_t> seen;
    for (std::size_t i = 1; i < recs.size(); ++i) {
        std::int32_t id = recs[i].id();
        if (!seen.insert(id).second) break;
        bool allFinal = true;
        for (Query* q : qs)
            if (!q->hasBlock || q->designDay) allFinal = false;
        if (allFinal) break;
        std::int32_t rt = recs[i].w3();
        bool relevant = false;
        for (Query* q : qs)
            if (q->e->reportType() == rt && (!q->hasBlock || q->designDay)) relevant = true;
        if (!relevant) continue;
        const Record* title = TitleAfter(recs, i, id);
        if (title) {
            bool dd = title->isDesignDay();
            std::string tname = title->titleName();
            for (Query* q : qs) {
                if (q->e->reportType() != rt) continue;
                // The first matching block stays, unless it is a design-day block and this one is
                // not. A design-day block followed by an ordinary one of the same name thus ends
                // with the ordinary one.
                if (q->hasBlock && !(q->designDay && !dd)) continue;
                if (q->name.empty() || PadName32(q->name) == tname) {
                    q->block = id;
                    q->hasBlock = true;
                    q->designDay = dd;
                }
            }
        } else {
            for (Query* q : qs) {
                // An untitled block goes only to queries that have none yet; it does not displace
                // a design-day block.
                if (q->e->reportType() != rt || q->hasBlock) continue;
                q->block = id;
                q->hasBlock = true;
                q->designDay = false;
            }
        }
    }
    bool any = false;
    std::int32_t lo = 0, hi = 0;
    for (Query* q : qs) {
        if (!q->hasBlock) continue;
        if (!any) lo = hi = q->block;
        lo = std::min(lo, q->block);
        hi = std::max(hi, q->block);
        any = true;
    }
    if (!any) return;
    int counter = 0;
    std::int32_t previous = 0;
    bool havePrevious = false;
    for (std::size_t i = 1; i < recs.size(); ++i) {
        const Record& r = recs[i];
        // A query without a block cannot get a value, so only bound ones keep the walk going, and
        // it ends once each of these has its value.
        bool pending = false;
        for (Query* q : qs)
            if (q->hasBlock && !q->gotValue) pending = true;
        if (!pending) break;
        if (havePrevious && r.id() != previous) counter = 0;
        previous = r.id();
        havePrevious = true;
        if (r.code() == kGroup) {
            counter = 0;
            continue;
        }
        if (r.code() != kData || r.id() < lo || r.id() > hi) continue;
        bool advanced = false;
        for (Query* q : qs) {
            if (!q->hasBlock || q->block != r.id() || q->gotValue) continue;
            if (r.w3() != q->e->recordType()) continue;
            // A copy, so that several queries reading the same record start from the same item;
            // the shared count then moves on at most once per record.
            int c = counter;
            if (TakeValues(r, *q, c)) {
                q->anyTaken = true;
                if (c != counter) advanced = true;
            }
        }
        if (advanced) ++counter;
    }
    // Unlike in ReadOneQuery, a value is enough here and the block's end record is not required,
    // since the walk may stop before reaching it.
    for (Query* q : qs) q->found = q->gotValue;
}

int ResolveQuery(std::int32_t id, const char* name, const char* second, Query& q) {
    const NHRListEntry* e = LookupResult(id);
    if (!e) return YS_ERR_NOT_LISTED;
    q.e = e;
    q.name = CutName(name);
    q.second = CutName(second);
    // A group bound to a page title reads that page when no name is given.
    if (q.name.empty())
        if (const std::string* title = GroupPageTitle(id / 1000)) q.name = *title;
    // The second name is tested first, so a query that lacks both reports this error. A page title
    // filled in above counts as the name in the next test.
    if (e->secondKeyType() > 0 && q.second.empty()) return YS_ERR_NEEDS_SECOND_NAME;
    if (e->keyType() > 0 && q.name.empty()) return YS_ERR_NEEDS_NAME;
    return 0;
}

bool IsSummaryFile(const std::string& file) {
    std::string t = LastThree(file);
    return t == "lrp" || t == "srp" || t == "erp";
}

}  // namespace

void SetDebugListingFolder(const std::string& folder) { g_debugFolder = folder; }

void ResetReportCache() {
    for (Slot& s : g_cache) s = Slot{};
    g_loadSeq = 0;
}

int ResultFileOfKind(const char* listDir, const char* projectPath, int kind, std::string& file) {
    // For kind 5 projectPath is already the full file name, and the list is not loaded. For the
    // other kinds an error of the list is reported before one of the path.
    if (kind != 5) {
        int r = LoadNHRList(listDir);
        if (r != 0) return r;
    }
    if (!projectPath || projectPath[0] == '\0') return YS_ERR_EMPTY_PATH;
    static const char* const kExt[5] = {".lrp", ".srp", ".erp", ".lin", ".sin"};
    if (kind >= 0 && kind <= 4) {
        file = std::string(projectPath) + kExt[kind];
        // On a file system that tells case apart, a run written with upper-case
        // extensions is found too.
        if (!CanOpenForReading(file)) {
            std::string upper = std::string(projectPath) + ToUpper(kExt[kind]);
            if (CanOpenForReading(upper)) file = upper;
        }
    } else if (kind == 5) {
        file = projectPath;
    } else {
        return YS_ERR_FILE_KIND;
    }
    if (!CanOpenForReading(file)) {
        SetLastError(file + ": cannot be opened for reading");
        return YS_ERR_OPEN;
    }
    return 0;
}

int SummarySingle(const std::string& file, const NHRListEntry& entry, const std::string& name,
                  const std::string& secondName, float* values, int maxValues) {
    if (!IsSummaryFile(file)) {
        SetLastError(file + ": not a summary report file");
        return YS_ERR_READ;
    }
    const Slot* slot = LoadReportFile(file);
    if (!slot) return YS_ERR_READ;
    Query q;
    q.e = &entry;
    q.name = name;
    q.second = secondName;
    ReadOneQuery(slot->records, q, maxValues);
    // This count is returned whether or not the query was found. When it was not, values keeps
    // what the caller put there, which is why KvR_GetSingleResult fills it beforehand.
    int n = std::max(0, std::min(maxValues, entry.itemCount()));
    if (n == 1 && q.isText()) {
        if (q.found) {
            // Text is copied as raw bytes over the floats, one word to a float: length 8 with
            // maxValues 5 copies 20 bytes. The return value is still 1.
            std::size_t bytes = std::size_t(std::min(std::max(entry.itemLength(), 0), kMaxTextWords));
            bytes = std::min(bytes, std::size_t(maxValues)) * 4;
            std::memcpy(values, q.text, bytes);
        }
        return 1;
    }
    if (q.found && !q.isText())
        for (int i = 0; i < n && std::size_t(i) < q.values.size(); ++i) values[i] = float(q.values[std::size_t(i)]);
    return n;
}

int SummaryMultiple(const std::string& file, ResultQuery* queries, int queryCount, float* values,
                    int maxValues) {
    // Sized once at the start, so the pointers kept in resolved stay valid.
    std::vector<Query> all(std::size_t(std::max(queryCount, 0)));
    std::vector<Query*> resolved;
    for (int i = 0; i < queryCount; ++i) {
        char name[41], second[41];
        // The name fields are read as 40 bytes and terminated here, so they may be full without a
        // zero byte of their own.
        std::memcpy(name, queries[i].name, 40);
        std::memcpy(second, queries[i].secondName, 40);
        name[40] = second[40] = '\0';
        queries[i].status = ResolveQuery(queries[i].resultId, name, second, all[std::size_t(i)]);
        // A query that fails keeps its error in status and takes no room in values; the ones after
        // it move up.
        if (queries[i].status == 0) resolved.push_back(&all[std::size_t(i)]);
    }
    if (resolved.empty()) return 0;
    int items = resolved[0]->e->itemCount();
    // The results stand in rows of equal length, so a differing item count refuses the whole call
    // before the file is read.
    for (Query* q : resolved)
        if (q->e->itemCount() != items) return YS_ERR_ITEM_COUNTS;
    if (!IsSummaryFile(file)) {
        SetLastError(file + ": not a summary report file");
        return YS_ERR_READ;
    }
    const Slot* slot = LoadReportFile(file);
    if (!slot) return YS_ERR_READ;
    // The choice affects results too: only ReadOnePass falls back on design-day blocks and accepts
    // a value from a block without its end record.
    if (queryCount > 1 && items == 1) {
        ReadOnePass(slot->records, resolved, maxValues);
    } else {
        for (Query* q : resolved) ReadOneQuery(slot->records, *q, std::min(items, maxValues));
    }
    // Each resolved query has a row of items places: with 12 items the third one begins at place
    // 24. The type is wide because rows times items may exceed an int.
    long long place = 0;
    for (Query* q : resolved) {
        for (int k = 0; k < items; ++k, ++place) {
            if (place >= maxValues) break;
            // Skipping still counts place up, so the rows behind a query that was not found keep
            // their position.
            if (!q->found) continue;
            if (q->isText()) {
                if (k < kMaxTextWords) std::memcpy(&values[place], q->text + 4 * k, 4);
            } else if (std::size_t(k) < q->values.size()) {
                values[place] = float(q->values[std::size_t(k)]);
            }
        }
        if (place >= maxValues) break;
    }
    // Includes rows that were not found or that maxValues cut off, so it may be larger than the
    // number of values written.
    return int(resolved.size()) * items;
}

int SummaryVersion(const std::string& file, char* output, int outputSize) {
    if (!IsSummaryFile(file)) return 0;
    const Slot* slot = LoadReportFile(file);
    if (!slot || slot->version.empty() || !output || outputSize <= 0) return 0;
    // A version of 6 characters with outputSize 5 is cut to 4 and the terminator, and 4 is
    // returned.
    std::size_t n = std::min(slot->version.size(), std::size_t(outputSize - 1));
    std::memcpy(output, slot->version.data(), n);
    output[n] = '\0';
    return int(n);
}

}  // namespace yieldset

using namespace yieldset;

extern "C" {

int KvR_GetSingleResult(const char* listDir, const char* projectPath, int resultId,
                        float* values, int maxValues, const char* name, const char* secondName) {
    // Filled before anything can fail, so an error return leaves no stale numbers in values.
    if (values)
        for (int i = 0; i < maxValues; ++i) values[i] = YIELDSET_UNDEFINED;
    std::string file;
    // The kind comes from the identifier's millions: 2001005 gives 1, the ".srp" file. This call
    // also loads the list that ResolveQuery needs, so it has to come first.
    int r = ResultFileOfKind(listDir, projectPath, resultId / 1000000 - 1, file);
    if (r != 0) return r;
    if (!values) return YS_ERR_NULL_OUTPUT;
    Query q;
    r = ResolveQuery(resultId, name, secondName, q);
    if (r != 0) return r;
    return SummarySingle(file, *q.e, q.name, q.second, values, maxValues);
}

int KvR_GetMultipleResult(const char* listDir, const char* projectPath, int fileKind,
                          float* values, int maxValues, int queryCount, ResultQuery* queries) {
    if (values)
        for (int i = 0; i < maxValues; ++i) values[i] = YIELDSET_UNDEFINED;
    std::string file;
    // The kind comes from the caller and not from the identifiers. With kind 5 no list is loaded
    // here, so the queries resolve only against one loaded by an earlier call.
    int r = ResultFileOfKind(listDir, projectPath, fileKind, file);
    if (r != 0) return r;
    if (!values) return YS_ERR_NULL_OUTPUT;
    if (queryCount <= 0 || !queries) return 0;
    return SummaryMultiple(file, queries, queryCount, values, maxValues);
}

int KvR_GetResultFileKelvoVersion(const char* fileName, char* output, int outputSize) {
    if (!fileName || fileName[0] == '\0') return 0;
    return SummaryVersion(fileName, output, outputSize);
}

}  // extern "C"
