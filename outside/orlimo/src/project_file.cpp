// The project file: an SQLite database holding the objects and values of the
// store, matched by class and property names when read back.
//
// Tables:
//   meta(key, value)            format "Termova project", format_version,
//                               database_version
//   classes(id, name)           the definition's classes when written
//   properties(class_id, number, name, data_type, elements)
//   objects(id, class_name, position, name, kind, listed, is_current,
//           parent_class, parent_name)
//   object_values(object_id, property, element, data_type, status, value)
//
// Saving writes the whole database to a temporary file in the project's
// folder, syncs it and renames it over the project, so a failed save leaves
// the previous file as it was. Every statement is prepared with bound values.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "state.h"

using namespace orlimo;
using namespace orlimo::detail;

namespace {

// Written to the meta table and compared exactly on reading, so changing it makes existing project
// files unreadable.
constexpr const char* kFormatName = "Termova project";
// The reader accepts format versions from 1 up to this value, so raising it still lets older files
// through and ReadProject has to keep handling them.
constexpr int kFormatVersion = 1;

// sqlite3_close refuses to close a connection that still has unfinalized statements, so a
// Statement must be destroyed before the Db it was prepared on. Declaring the Db first in the
// enclosing scope gives that order.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Owns one prepared statement and finalizes it on destruction, hence no copying. The bind calls
// drop SQLite's result code, so callers check ok() after construction and then the result of
// step() or run(). Parameters are numbered from 1, result columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() { return st_; }
    void bind(int i, long long v) { sqlite3_bind_int64(st_, i, v); }
    void bindReal(int i, double v) { sqlite3_bind_double(st_, i, v); }
    // SQLITE_TRANSIENT makes SQLite take its own copy at once, so a temporary string can be bound
    // and may be gone before the statement runs.
    void bind(int i, const std::string& s) { sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT); }
    void bindNull(int i) { sqlite3_bind_null(st_, i); }
    int step() { return sqlite3_step(st_); }
    // For statements that return no rows: a result row counts as failure. The result code is kept
    // before the reset, which readies the statement for the next insert; clearing the bindings
    // turns a parameter left unbound next time into NULL instead of the previous row's value.
    bool run() {
        int rc = sqlite3_step(st_);
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return rc == SQLITE_DONE;
    }
    long long integer(int c) { return sqlite3_column_int64(st_, c); }
    double real(int c) { return sqlite3_column_double(st_, c); }
    int type(int c) { return sqlite3_column_type(st_, c); }
    // SQL NULL gives an empty string. The byte count is asked for after the text, because fetching
    // the text may convert the column and change its size.
    std::string text(int c) {
        const unsigned char* t = sqlite3_column_text(st_, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, c)))
                 : std::string();
    }

private:
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = false;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Gives a folder usable for opening and for building sibling names: "a/b.prj" gives "a", "b.prj"
// gives "." and "/b.prj" gives "/".
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The flags are the caller's so that folders can be synced as well as files; syncing a folder is
// what makes a rename inside it durable.
bool SyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The definition's view of one stored value; false when it no longer fits.
// A number stored as text by a project saved before its property became a
// number: the whole text must be the number.
bool NumberFromText(const std::string& text, bool whole, double& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtol and strtod report overflow through errno but do not clear it on success, so an old
    // error would otherwise reject a good number.
    errno = 0;
    out = whole ? static_cast<double>(std::strtol(s, &end, 10)) : std::strtod(s, &end);
    // The end pointer must have reached the terminator: "12" passes, while "12 kg" fails, as does
    // "12.5" when a whole number is wanted. The int range is tested here because long can be wider
    // than int, and the caller casts the result.
    return !text.empty() && end && *end == 0 && errno == 0 && std::isfinite(out) &&
           (!whole || (out >= INT_MIN && out <= INT_MAX));
}

// Weighs three types against each other: the one the property has now, the data_type saved with
// the value, and the type SQLite actually holds. On false, v may be partly filled and the caller
// drops the value. On success v.type is the property's current type, except for an unmatched name
// in a run-time list, which stays text.
bool Convert(const PropertyDef& p, int storedType, Statement& q, int col, Value& v) {
    // Read before any q.text() call, since SQLite leaves the column type undefined once a text
    // conversion has taken place.
    int sqlType = q.type(col);
    v.type = p.dataType;
    double number = 0;
    switch (p.dataType) {
        case kInteger:
        case kSymbol:
            // Numeric text is tried before symbol names, so "42" becomes 42 even for a symbol
            // property, and then still has to pass the symbol check below.
            if (storedType == kText && sqlType == SQLITE_TEXT && NumberFromText(q.text(col), true, number)) {
                v.i = static_cast<int>(number);
            } else if (p.dataType == kSymbol && !p.listSource.empty() && storedType == kText &&
                       sqlType == SQLITE_TEXT) {
                // A name saved as a text before the property became a symbol
                // of a list filled at run time: a definition symbol's text
                // gives its value, any other name is kept as it stands.
                const std::string text = q.text(col);
                for (const Symbol& s : p.symbols)
                    if (LowerAscii(s.text) == LowerAscii(text)) {
                        v.i = s.value;
                        return true;
                    }
                // Overrides the type set at the top. The value is then saved again as text, and
                // the next load comes back through this branch, where it can match a symbol added
                // to the definition meanwhile.
                v.type = kText;
                v.s = text;
                return true;
            } else if (storedType == kReal && (sqlType == SQLITE_FLOAT || sqlType == SQLITE_INTEGER)) {
                // A real saved before its property became an integer: kept when whole.
                number = q.real(col);
                // 3.0 is kept as 3 and 3.5 is refused. The range test must come before the cast,
                // because converting a double outside the int range is undefined behaviour.
                if (!std::isfinite(number) || number != std::floor(number) || number < INT_MIN || number > INT_MAX)
                    return false;
                v.i = static_cast<int>(number);
            } else {
                // Integers and symbols are stored alike, so a property may change between the two
                // and keep its values.
                if ((storedType != kInteger && storedType != kSymbol) || sqlType != SQLITE_INTEGER) return false;
                v.i = static_cast<int>(q.integer(col));
            }
            // With a fixed list, a number matching none of the definition's symbols is refused, so
            // removing a symbol from the definition drops the values that used it.
            if (p.dataType == kSymbol && p.listSource.empty()) {  // a list filled at run time keeps any value
                for (const Symbol& s : p.symbols)
                    if (s.value == v.i) return true;
                return false;
            }
            return true;
        case kReal:
            // A whole number is accepted for a real property whether it was saved as a real or as
            // an integer. A saved symbol is not: it falls through to the refusal.
            if (storedType == kReal && (sqlType == SQLITE_FLOAT || sqlType == SQLITE_INTEGER))
                v.f = static_cast<float>(q.real(col));
            else if (storedType == kInteger && sqlType == SQLITE_INTEGER)
                v.f = static_cast<float>(q.integer(col));
            else if (storedType == kText && sqlType == SQLITE_TEXT && NumberFromText(q.text(col), false, number))
                v.f = static_cast<float>(number);
            else
                return false;
            return true;
        default:
            if ((storedType != kText && storedType != kReference) || sqlType != SQLITE_TEXT) return false;
            // Text and references share a storage form but do not replace each other; a property
            // changed from one to the other loses its stored values.
            if ((p.dataType == kReference) != (storedType == kReference)) return false;
            v.s = q.text(col);
            return true;
    }
}

// Result of the property map lookup: a class index into the definition, -1 when there is none, and
// the property name to use there.
struct UpgradeTarget {
    int cls = -1;
    std::string property;
};

}  // namespace

namespace orlimo::detail {

// Works in stages: check the file and its versions, create the objects, link parents, then fill in
// values. Names no longer defined are skipped, whereas malformed rows fail the whole read. On
// failure, out may already hold part of the data, so it must not be used. Both maps are needed
// just for database version 5 and end with an entry whose fileVersion is 0.
bool ReadProject(const std::string& path, const OrlimoTypeMapEntry* typeMap, const OrlimoPropertyMapEntry* propMap,
                 Store& out, std::string& error, int* fileVersion) {
    const Definition& def = S().def;
    const std::string prefix = "Error reading the project file '" + path + "': ";
    struct stat sb;
    if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) {
        error = prefix + "the file cannot be opened.";
        return false;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Takes ownership before the result is checked, because SQLite usually hands back a connection
    // even when opening fails, and that one must be closed too.
    Db db(raw);
    if (rc != SQLITE_OK) {
        error = prefix + "the file cannot be opened.";
        return false;
    }
    const std::string notProject = prefix + "it is not a project file or it is damaged.";
    {
        // SQLite opens files lazily, so a file that is not a database is typically detected here
        // and not at open. An intact database gives a first row reading "ok".
        Statement check(db.get(), "PRAGMA quick_check");
        if (!check.ok() || check.step() != SQLITE_ROW || check.text(0) != "ok") {
            error = notProject;
            return false;
        }
    }
    std::map<std::string, std::string> meta;
    {
        Statement q(db.get(), "SELECT key, value FROM meta");
        if (!q.ok()) {
            error = notProject;
            return false;
        }
        while ((rc = q.step()) == SQLITE_ROW) meta[q.text(0)] = q.text(1);
        if (rc != SQLITE_DONE) {
            error = notProject;
            return false;
        }
    }
    if (meta["format"] != kFormatName) {
        error = notProject;
        return false;
    }
    // A missing key reads as an empty string, which atoi turns into 0, so the lower bounds below
    // reject it.
    int formatVersion = std::atoi(meta["format_version"].c_str());
    int dbVersion = std::atoi(meta["database_version"].c_str());
    if (formatVersion < 1 || formatVersion > kFormatVersion || dbVersion > ORLIMO_DATABASE_VERSION || dbVersion < 1) {
        error = prefix + "it was written by a version this program does not read.";
        return false;
    }
    // Set before the check for the upgrade maps, so a caller that passed none still learns the
    // file's version from the failed call.
    if (fileVersion) *fileVersion = dbVersion;
    const bool upgrade = dbVersion == 5;
    if (upgrade && (!typeMap || !propMap)) {
        error = prefix + "it needs the upgrade of database version 5.";
        return false;
    }

    // Indexes in out.classes run parallel to def.classes(); the rest of the code uses one class
    // index for both.
    out.classes.assign(def.classes().size(), {});
    // Object row id -> (class index, object index); for an upgraded file every
    // new object made from the old one.
    struct Placed {
        int cls;
        int index;
    };
    // Indexes are kept instead of pointers because the object vectors grow while rows are read,
    // which would leave pointers dangling.
    std::map<long long, std::vector<Placed>> placed;
    std::map<long long, int> oldTypeOfObject;
    std::vector<std::pair<Placed, std::pair<std::string, std::string>>> parents;

    // Finds or creates an object by its exact name within a class. If the name is already there,
    // the existing object is returned and its kind, listed and current settings stay as they are,
    // so two old objects of one name sent to the same class share one object.
    auto place = [&](int cls, const std::string& name, int kind, bool listed, bool current) -> Placed {
        ClassData& cd = out.classes[cls];
        for (size_t i = 0; i < cd.objects.size(); ++i)
            if (cd.objects[i].name == name) return {cls, static_cast<int>(i)};
        orlimo::detail::Object o;
        o.name = name;
        o.kind = kind;
        o.listed = listed;
        cd.objects.push_back(std::move(o));
        int index = static_cast<int>(cd.objects.size()) - 1;
        if (current) cd.current = index;
        return {cls, index};
    };

    {
        // An object's place in its vector is its position, so sorting by position restores the
        // order it was saved in.
        Statement q(db.get(),
                    "SELECT id, class_name, name, kind, listed, is_current, parent_class, parent_name "
                    "FROM objects ORDER BY class_name, position");
        if (!q.ok()) {
            error = notProject;
            return false;
        }
        while ((rc = q.step()) == SQLITE_ROW) {
            long long id = q.integer(0);
            std::string className = q.text(1);
            std::string name = q.text(2);
            int kind = static_cast<int>(q.integer(3));
            bool listed = q.integer(4) != 0;
            bool current = q.integer(5) != 0;
            if (name.empty() || kind < 0 || kind > 2) {
                error = notProject;
                return false;
            }
            std::vector<int> classes;
            if (upgrade) {
                for (const OrlimoTypeMapEntry* t = typeMap; t->fileVersion != 0; ++t) {
                    if (t->fileVersion != 5 || !t->oldName || LowerAscii(t->oldName) != LowerAscii(className)) continue;
                    // Recorded even if none of the new class names resolve. The object's values
                    // then go through the property map, while objects without a type map entry are
                    // matched by name like those of other versions.
                    oldTypeOfObject[id] = t->oldType;
                    for (const char* nt : t->newTypes) {
                        // The list of new types ends at the first null or empty name. One old
                        // object can thus become several, one in each class listed.
                        if (!nt || !*nt) break;
                        int c = def.classIndexByName(nt);
                        if (c >= 0) classes.push_back(c);
                    }
                    break;
                }
            }
            // Used for files that need no upgrade, and in an upgrade when the type map gave no
            // defined class: the class of the same name, if there is one. Otherwise the object is
            // skipped, and later its values too.
            if (classes.empty()) {
                int c = def.classIndexByName(className);
                if (c >= 0) classes.push_back(c);
            }
            for (int c : classes) {
                Placed p = place(c, name, kind, listed, current);
                placed[id].push_back(p);
                if (q.type(6) == SQLITE_TEXT && !q.text(6).empty()) parents.push_back({p, {q.text(6), q.text(7)}});
            }
        }
        if (rc != SQLITE_DONE) {
            error = notProject;
            return false;
        }
    }
    for (auto& [p, parent] : parents) {
        int pc = def.classIndexByName(parent.first);
        // When the parent's class is no longer defined, the object stays and simply has no parent.
        if (pc < 0) continue;
        auto& obj = out.classes[p.cls].objects[p.index];
        obj.parentClass = def.classes()[pc].id;
        obj.parentName = parent.second;
    }

    // Where an old property goes: the first record naming it, else the
    // record for every other property of its type.
    auto upgradeTarget = [&](int oldType, const std::string& prop, UpgradeTarget& t) -> bool {
        const OrlimoPropertyMapEntry* fallback = nullptr;
        // The whole map is searched before the fallback is used, so a record naming the property
        // wins wherever it stands. If that record has a zero flag the value is dropped, even when
        // the fallback would have taken it.
        for (const OrlimoPropertyMapEntry* m = propMap; m->fileVersion != 0; ++m) {
            if (m->fileVersion != 5 || m->oldType != oldType) continue;
            if (m->property && *m->property) {
                if (LowerAscii(m->property) == LowerAscii(prop)) {
                    if (!m->flag) return false;
                    t.cls = m->newType ? def.classIndexByName(m->newType) : -1;
                    // An empty new name means the property keeps its old one.
                    t.property = m->newProperty && *m->newProperty ? m->newProperty : prop;
                    return t.cls >= 0;
                }
            } else if (!fallback) {
                fallback = m;
            }
        }
        if (!fallback || !fallback->flag) return false;
        t.cls = fallback->newType ? def.classIndexByName(fallback->newType) : -1;
        t.property = fallback->newProperty && *fallback->newProperty ? fallback->newProperty : prop;
        return t.cls >= 0;
    };

    {
        Statement q(db.get(), "SELECT object_id, property, element, data_type, status, value FROM object_values");
        if (!q.ok()) {
            error = notProject;
            return false;
        }
        while ((rc = q.step()) == SQLITE_ROW) {
            long long objectId = q.integer(0);
            std::string prop = q.text(1);
            long long element = q.integer(2);
            int storedType = static_cast<int>(q.integer(3));
            int status = static_cast<int>(q.integer(4));
            // Elements stay below 1000 because a value's key holds the property number and the
            // element together, split again on saving by dividing by 1000.
            if (status < 0 || status > 8 || element < 0 || element > 998) {
                error = notProject;
                return false;
            }
            auto where = placed.find(objectId);
            if (where == placed.end()) continue;  // an object of a class no longer defined
            int cls = -1, index = -1;
            std::string propName = prop;
            if (upgrade && oldTypeOfObject.count(objectId)) {
                UpgradeTarget t;
                if (!upgradeTarget(oldTypeOfObject[objectId], prop, t)) continue;
                for (const Placed& p : where->second)
                    if (p.cls == t.cls) index = p.index;
                cls = t.cls;
                if (index < 0) {
                    // The map sends the value to a class the type map did not
                    // list for this object: make the object there too.
                    const auto& src = out.classes[where->second.front().cls].objects[where->second.front().index];
                    // src stays valid while this adds an object: index is still negative, so the
                    // object has no place in t.cls and the vector that grows is another class's.
                    // The new object is not made current, and adding it to the list lets later
                    // values of the same object find it.
                    Placed p = place(t.cls, src.name, src.kind, src.listed, false);
                    where->second.push_back(p);
                    index = p.index;
                }
                propName = t.property;
            } else {
                // Outside the property map an object was placed in a single class, so the first
                // entry is the one.
                cls = where->second.front().cls;
                index = where->second.front().index;
            }
            // Matching by name lets a property's number change between definitions; the value is
            // filed under the current number.
            int pi = def.propertyIndexByName(cls, propName);
            if (pi < 0) continue;  // a property no longer defined
            const PropertyDef& pd = def.classes()[cls].properties[pi];
            // An array that has become shorter loses the elements past its new end: with a count
            // of 4, elements 0 to 3 are kept.
            if (element >= pd.count) continue;
            Value v;
            if (!Convert(pd, storedType, q, 5, v)) continue;
            v.status = status;
            // If an upgrade sends two old properties to the same property and element, the row
            // read later replaces the earlier one.
            out.classes[cls].objects[index].values[ValueKey(pd.number, static_cast<int>(element))] = std::move(v);
        }
        if (rc != SQLITE_DONE) {
            error = notProject;
            return false;
        }
    }
    // Every class with objects has a current one.
    for (ClassData& cd : out.classes)
        if (cd.current < 0 && !cd.objects.empty()) cd.current = 0;
    return true;
}

// Builds a complete new database in one transaction and leaves the file at path alone until the
// final rename. Object ids are handed out afresh from 1 on each save, so they link rows within one
// file and do not identify an object across saves.
bool WriteProject(const std::string& path, const Store& store, std::string& error) {
    const Definition& def = S().def;
    const std::string prefix = "Error saving the project file '" + path + "': ";
    std::string folder = FolderOf(path);
    // Placed in the same folder because rename can replace a file atomically just within one file
    // system.
    std::string temp = folder + "/." + BaseOf(path) + ".tmp-XXXXXX";
    // mkstemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer; the real name is copied back afterwards.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = prefix + std::strerror(errno) + ".";
        return false;
    }
    temp = name.data();
    // mkstemp creates files readable by their owner alone. The permissions of the project being
    // replaced are carried over, or 0644 is used for a new one, so that saving does not lock out
    // other users.
    struct stat old;
    ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    ::close(fd);

    // Returns false so that callers can write "return fail(...)". The message is built before the
    // call, so the strerror text at the rename is taken before unlink can change errno.
    auto fail = [&](const std::string& why) {
        ::unlink(temp.c_str());
        error = prefix + why;
        return false;
    };

    {
        sqlite3* raw = nullptr;
        // Opened without the create flag because mkstemp has already made the file; SQLite treats
        // an empty file as a new database.
        int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) return fail("the file cannot be written.");
        // Journal and syncing can be off because a half-written temporary file is deleted, and the
        // finished one is synced once before the rename. The value column of object_values has no
        // declared type on purpose of the reader: SQLite then keeps each value's type as bound,
        // and Convert tests that type.
        if (!Exec(db.get(), "PRAGMA journal_mode=OFF") || !Exec(db.get(), "PRAGMA synchronous=OFF") ||
            !Exec(db.get(), "BEGIN") ||
            !Exec(db.get(),
                  "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                  "CREATE TABLE classes(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
                  "CREATE TABLE properties(class_id INTEGER NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL,"
                  " data_type INTEGER NOT NULL, elements INTEGER NOT NULL, PRIMARY KEY(class_id, number));"
                  "CREATE TABLE objects(id INTEGER PRIMARY KEY, class_name TEXT NOT NULL, position INTEGER NOT NULL,"
                  " name TEXT NOT NULL, kind INTEGER NOT NULL, listed INTEGER NOT NULL, is_current INTEGER NOT NULL,"
                  " parent_class TEXT, parent_name TEXT);"
                  "CREATE TABLE object_values(object_id INTEGER NOT NULL, property TEXT NOT NULL,"
                  " element INTEGER NOT NULL, data_type INTEGER NOT NULL, status INTEGER NOT NULL, value,"
                  " PRIMARY KEY(object_id, property, element)) WITHOUT ROWID;"))
            return fail("the file cannot be written.");
        // Prepared after the tables exist, since preparing checks table and column names. Being
        // declared after db, the statements are finalized before it closes.
        Statement meta(db.get(), "INSERT INTO meta(key, value) VALUES(?, ?)");
        Statement cls(db.get(), "INSERT INTO classes(id, name) VALUES(?, ?)");
        Statement prop(db.get(),
                       "INSERT INTO properties(class_id, number, name, data_type, elements) VALUES(?, ?, ?, ?, ?)");
        Statement obj(db.get(),
                      "INSERT INTO objects(id, class_name, position, name, kind, listed, is_current, parent_class,"
                      " parent_name) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Statement val(db.get(),
                      "INSERT INTO object_values(object_id, property, element, data_type, status, value)"
                      " VALUES(?, ?, ?, ?, ?, ?)");
        if (!meta.ok() || !cls.ok() || !prop.ok() || !obj.ok() || !val.ok()) return fail("the file cannot be written.");
        const std::pair<const char*, std::string> metaRows[] = {
            {"format", kFormatName},
            {"format_version", std::to_string(kFormatVersion)},
            {"database_version", std::to_string(ORLIMO_DATABASE_VERSION)},
        };
        for (const auto& [k, v] : metaRows) {
            meta.bind(1, std::string(k));
            meta.bind(2, v);
            if (!meta.run()) return fail("the file cannot be written.");
        }
        // ReadProject does not query the classes and properties tables; it matches the names held
        // in the object and value rows against the current definition.
        for (const ClassDef& c : def.classes()) {
            cls.bind(1, c.id);
            cls.bind(2, c.name);
            if (!cls.run()) return fail("the file cannot be written.");
            for (const PropertyDef& p : c.properties) {
                prop.bind(1, c.id);
                prop.bind(2, p.number);
                prop.bind(3, p.name);
                prop.bind(4, p.dataType);
                prop.bind(5, p.count);
                if (!prop.run()) return fail("the file cannot be written.");
            }
        }
        long long objectId = 0;
        long written = 0;
        // A negative value turns this off. Otherwise the save fails once that many values have
        // been written: 0 fails before the first, 2 before the third. Triggering it resets the
        // setting to -1, so the following save runs normally.
        const long failAfter = S().failAfterValues;
        for (size_t c = 0; c < store.classes.size() && c < def.classes().size(); ++c) {
            const ClassDef& cdef = def.classes()[c];
            const ClassData& cd = store.classes[c];
            for (size_t i = 0; i < cd.objects.size(); ++i) {
                const auto& o = cd.objects[i];
                ++objectId;
                obj.bind(1, objectId);
                obj.bind(2, cdef.name);
                obj.bind(3, static_cast<long long>(i));
                obj.bind(4, o.name);
                obj.bind(5, o.kind);
                obj.bind(6, o.listed ? 1 : 0);
                obj.bind(7, static_cast<int>(i) == cd.current ? 1 : 0);
                // The parent's class is stored by name, so the link survives a change of class
                // ids. With no parent, or a class id the definition does not know, both columns
                // are NULL and the reader sets no parent.
                int pc = o.parentClass > 0 ? def.classIndexById(o.parentClass) : -1;
                if (pc >= 0) {
                    obj.bind(8, def.classes()[pc].name);
                    obj.bind(9, o.parentName);
                } else {
                    obj.bindNull(8);
                    obj.bindNull(9);
                }
                if (!obj.run()) return fail("the file cannot be written.");
                for (const auto& [key, v] : o.values) {
                    // The key is the property number times 1000 plus the element: 12003 is element
                    // 3 of property 12. Values whose property is not in the definition are left
                    // out of the file.
                    int pi = def.propertyIndexByNumber(static_cast<int>(c), key / 1000);
                    if (pi < 0) continue;
                    if (failAfter >= 0 && written >= failAfter) {
                        S().failAfterValues = -1;
                        return fail("the write was interrupted.");
                    }
                    val.bind(1, objectId);
                    val.bind(2, cdef.properties[pi].name);
                    val.bind(3, key % 1000);
                    // The value's own type is saved, not the property's, because the two differ
                    // for a symbol name kept as text. It also decides below which member is bound.
                    val.bind(4, v.type);
                    val.bind(5, v.status);
                    // Widening a float to a double is exact, so the cast back in Convert restores
                    // the same number.
                    if (v.type == kReal)
                        val.bindReal(6, static_cast<double>(v.f));
                    else if (v.type == kInteger || v.type == kSymbol)
                        val.bind(6, v.i);
                    else
                        val.bind(6, v.s);
                    if (!val.run()) return fail("the file cannot be written.");
                    ++written;
                }
            }
        }
        // The block ends right after this, finalizing the statements and closing the database, so
        // the sync and rename work on a finished file.
        if (!Exec(db.get(), "COMMIT")) return fail("the file cannot be written.");
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the project's
    // name pointing at incomplete contents.
    if (!SyncPath(temp, O_RDONLY)) return fail("the file cannot be synced.");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(std::string(std::strerror(errno)) + ".");
    // Makes the rename itself durable. The result is ignored because the new project is already in
    // place and can no longer be undone by fail.
    SyncPath(folder, O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace orlimo::detail
