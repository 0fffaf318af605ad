/*
 * Keeps settings as one JSON object in memory, with a file-backed kind that mirrors the object to
 * disk. Construction removes leftover temporary files and loads the main file, or the
 * highest-numbered backup when the main file is missing. Damaged text goes through a salvage scan,
 * and its file is copied aside before a fresh one replaces it. Each later set changes the object
 * first and then rewrites the whole file. An empty `file_` means saving is off for the rest of the
 * run, while reads and sets go on in memory.
 */
#include "platform/Storage.hpp"

#include "platform/Files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace plat {

namespace {

// The type must match exactly: a stored 1 is not taken for true but gives the fallback.
bool readBool(const Json& entries, std::string_view key, bool fallback) {
    const auto it = entries.find(key);
    return it != entries.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// A number outside 32 bits gives the fallback instead of being cut down: 2147483648 is one above
// `hi`, so it is refused.
std::int32_t readInt(const Json& entries, std::string_view key, std::int32_t fallback) {
    const auto it = entries.find(key);
    if (it == entries.end() || !it->is_number_integer()) return fallback;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Unsigned values are compared as unsigned. Read as int64, 18446744073709551615 would turn
    // into -1 and pass the range check.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(hi) ? static_cast<std::int32_t>(v) : fallback;
    }
    const auto v = it->get<std::int64_t>();
    return v >= lo && v <= hi ? static_cast<std::int32_t>(v) : fallback;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

// Keys are short; a longer "string" is damage, and the cap keeps the scan linear.
constexpr std::size_t maxKeyLength = 256;

// End of the JSON string token that opens at s[i], or npos when it is not closed.
std::size_t stringEnd(std::string_view s, std::size_t i) {
    // The closing quote may stand at most 256 bytes after the opening one, which leaves room for
    // 255 raw bytes of key.
    for (std::size_t k = i + 1; k < s.size() && k <= i + maxKeyLength; ++k) {
        // The byte after a backslash is skipped unread, so in "a\"b" the inner quote does not end
        // the token.
        if (s[k] == '\\') {
            ++k;
        } else if (s[k] == '"') {
            return k + 1;
        } else if (s[k] == '\n') {
            return std::string_view::npos;  // strings never span lines here
        }
    }
    return std::string_view::npos;
}

// A literal true, false or integer at s[i] followed by a delimiter; its end, or npos.
std::size_t literalEnd(std::string_view s, std::size_t i, Json& out) {
    // `out` may already be set when npos is returned, so the caller must test the returned end
    // before using it.
    std::size_t end = i;
    if (s.substr(i, 4) == "true") {
        out = true;
        end = i + 4;
    } else if (s.substr(i, 5) == "false") {
        out = false;
        end = i + 5;
    } else {
        if (end < s.size() && s[end] == '-') ++end;
        const std::size_t digits = end;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
        if (end == digits) return std::string_view::npos;
        // The JSON parser has the last word on the digits: 007 is refused, and so is a number too
        // big for 64 bits, which it would read as floating point.
        out = Json::parse(s.substr(i, end - i), nullptr, false);
        if (out.is_discarded() || !out.is_number_integer()) return std::string_view::npos;
    }
    // A literal running into the end of the text may have been cut short.
    if (end >= s.size() || !(isBlank(s[end]) || s[end] == ',' || s[end] == '}'))
        return std::string_view::npos;
    // The delimiter itself is not consumed. The check before this also refuses 12.5, whose digits
    // stop at the point.
    return end;
}

std::string errorText(int err) {
    return std::strerror(err);
}

}  // namespace

// Looks for pairs without tracking nesting, so a pair inside an inner object lands at the top
// level. From {"a":1,"b":tr it keeps a=1: the value of b is no full literal, and no later quote
// opens a pair.
Json salvageStorageEntries(std::string_view text) {
    Json entries = Json::object();
    std::size_t i = 0;
    while ((i = text.find('"', i)) != std::string_view::npos) {
        const std::size_t keyEnd = stringEnd(text, i);
        if (keyEnd == std::string_view::npos) {
            // Step past this one quote only; a later quote may still open a sound pair.
            ++i;
            continue;
        }
        const std::size_t colon = skipBlanks(text, keyEnd);
        if (colon >= text.size() || text[colon] != ':') {
            ++i;  // perhaps the closing quote opens the next key
            continue;
        }
        Json value;
        const std::size_t valueAt = skipBlanks(text, colon + 1);
        const std::size_t valueEnd = literalEnd(text, valueAt, value);
        // Parsing the key token resolves its escapes and rejects malformed ones.
        const Json key = Json::parse(text.substr(i, keyEnd - i), nullptr, false);
        if (valueEnd != std::string_view::npos && key.is_string()) {
            entries[key.get<std::string>()] = value;
            // Resume after the value, so the quotes of an accepted key are not tried again.
            i = valueEnd;
        } else {
            ++i;
        }
    }
    return entries;
}

// ---- MemoryStorage ----

MemoryStorage::MemoryStorage(Json entries)
    : entries_(entries.is_object() ? std::move(entries) : Json::object()) {}

bool MemoryStorage::getBool(std::string_view key, bool fallback) const {
    return readBool(entries_, key, fallback);
}

std::int32_t MemoryStorage::getInt(std::string_view key, std::int32_t fallback) const {
    return readInt(entries_, key, fallback);
}

// Replaces an entry of any other type too. `entries_` must be an object here, because indexing a
// JSON array by a string key throws.
void MemoryStorage::setBool(std::string_view key, bool value) {
    entries_[std::string(key)] = value;
}

void MemoryStorage::setInt(std::string_view key, std::int32_t value) {
    entries_[std::string(key)] = value;
}

// ---- FileStorage ----

FileStorage::FileStorage(std::filesystem::path dataDir, Log log)
    : file_(dataDir / fileName), log_(std::move(log)) {
    // The fallback log must be in place before the first step that can report a failure.
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Not fatal: the object still works from memory, and each failing save logs its own line.
    if (ec) log_("storage: cannot create the data directory " + dataDir.string() + ": " + ec.message());
    removeStaleTemps();
    load();
}

namespace {

// Both writers of temporary files append this mark and six characters filled in by mkstemp;
// removeStaleTemps() recognises leftovers by that shape.
const std::string tempMark = ".tmp-";

// The entries of a stored text, or the reason it is damaged.
Json storedEntries(const std::string& text, std::string& fault) {
    // Measured on the raw text, before a tree of that depth is built.
    if (jsonNesting(text) > maxJsonNesting) {
        fault = "it nests deeper than " + std::to_string(maxJsonNesting) + " levels";
        return nullptr;
    }
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        fault = "it is not valid JSON";
    } else if (!parsed.is_object()) {
        fault = "it holds no JSON object";
    } else {
        return parsed;
    }
    // The null result carries no meaning; callers decide by whether `fault` is empty.
    return nullptr;
}

// Number 1 gives storage.json.damaged, number 2 gives storage.json.damaged.2.
std::filesystem::path backupName(const std::filesystem::path& file, int n) {
    return file.string() + ".damaged" + (n < 2 ? std::string() : "." + std::to_string(n));
}

// Exclusive bound: backup numbers run from 1 to 999.
constexpr int maxBackups = 1000;

// Writes `text` to a new temporary file beside `target`, synced; its name, or empty with `err`.
std::string writeTemp(const std::filesystem::path& target, const std::string& text, int& err) {
    // The temporary file shares the target's folder because rename cannot cross file systems.
    std::string temp = target.string() + tempMark + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        err = errno;
        return {};
    }
    err = 0;
    // A write may take only part of the data, so the loop goes on from `done`; an interrupted call
    // is simply repeated.
    for (std::size_t done = 0; done < text.size() && !err;) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR) err = errno;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the caller renames the file, or a power loss could leave
    // the final name on incomplete contents.
    if (!err && ::fsync(fd) != 0) err = errno;
    // The file is closed even after an error, and the first error is the one reported.
    if (::close(fd) != 0 && !err) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

// Makes a rename in the folder of `file` durable.
void syncFolder(const std::filesystem::path& file) {
    const std::string dir = file.parent_path().empty() ? "." : file.parent_path().string();
    // Failure is ignored: the rename has already taken effect, and only its durability is at
    // stake.
    if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace

void FileStorage::removeStaleTemps() {
    // Left by a run killed between writing a temporary file and renaming it.
    std::error_code ec;
    const std::string prefix = std::string(fileName);
    for (std::filesystem::directory_iterator it(file_.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        // For example storage.json.tmp-Ab12Cd, or storage.json.damaged.2.tmp-Ab12Cd from an
        // unfinished backup. The main file and finished backups lack the mark and stay.
        const std::string name = it->path().filename().string();
        const std::size_t mark = name.rfind(tempMark);
        if (name.rfind(prefix, 0) != 0 || mark == std::string::npos ||
            name.size() != mark + tempMark.size() + 6 || !it->is_regular_file())
            continue;
        // A separate error code, since the loop stops once `ec` is set and one file that cannot be
        // removed should not end the sweep.
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

void FileStorage::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        // A run killed while it kept a damaged file aside may have left only the backup.
        std::filesystem::path backup;
        // Goes through all the numbers instead of stopping at a gap, so the highest existing one
        // wins.
        for (int n = 1; n < maxBackups; ++n)
            if (std::filesystem::exists(backupName(file_, n), ec)) backup = backupName(file_, n);
        if (!backup.empty()) recover(backup);
        return;  // otherwise a first start: defaults
    }
    std::string text;
    try {
        text = readRegularFile(file_, maxFileBytes);
    } catch (const std::runtime_error& e) {
        // An oversized file counts as damage and is set aside; any other read failure turns saving
        // off below.
        if (std::filesystem::is_regular_file(file_, ec) &&
            std::filesystem::file_size(file_, ec) > maxFileBytes) {
            // No text was read, so nothing is salvaged and a file without entries takes its place.
            keepAside("it is larger than " + std::to_string(maxFileBytes) + " bytes", {});
            return;
        }
        log_(std::string("storage: ") + e.what() + "; using defaults and saving no changes this run");
        file_ = std::filesystem::path();  // never overwrite what could not be read
        return;
    }
    std::string fault;
    Json entries = storedEntries(text, fault);
    if (fault.empty()) {
        entries_ = std::move(entries);
    } else {
        keepAside(fault, text);
    }
}

void FileStorage::recover(const std::filesystem::path& backup) {
    std::string text;
    try {
        text = readRegularFile(backup, maxFileBytes);
    } catch (const std::runtime_error& e) {
        log_("storage: " + file_.string() + " is missing and its backup cannot be used (" + e.what() +
             "); defaults apply");
        // `file_` stays set, so the next write creates a new file.
        return;
    }
    std::string fault;
    Json entries = storedEntries(text, fault);
    // A backup is normally a copy of damaged text, so salvage is the usual path; one that parses
    // whole is taken as it is.
    entries_ = fault.empty() ? std::move(entries) : salvageStorageEntries(text);
    log_("storage: " + file_.string() + " is missing; recovered " + std::to_string(entries_.size()) +
         " entries from " + backup.string() + ", which is kept");
    // Recreates the main file, so the next start reads that and not the backup.
    save();
}

void FileStorage::keepAside(const std::string& fault, const std::string& text) {
    entries_ = salvageStorageEntries(text);
    std::filesystem::path backup = backupName(file_, 1);
    std::error_code ec;
    // Takes the first free number, so earlier backups are kept while numbers last.
    for (int n = 2; std::filesystem::exists(backup, ec) && n < maxBackups; ++n) backup = backupName(file_, n);
    // The damaged file stays in place until both its copy and the file that replaces it are
    // written, so a run killed at any moment leaves the progress readable.
    if (!keepCopy(backup)) {
        log_("storage: " + file_.string() + " is damaged (" + fault + ") and no copy of it could be kept; " +
             "leaving it in place, using the " + std::to_string(entries_.size()) +
             " entries recovered from it and saving no changes this run");
        file_ = std::filesystem::path();  // never overwrite what could not be kept
        return;
    }
    log_("storage: " + file_.string() + " is damaged (" + fault + "); kept a copy as " + backup.string() +
         ", recovered " + std::to_string(entries_.size()) + " entries, defaults apply to the rest");
    // Must follow the copy, because saving renames a new file over the damaged one.
    save();
}

// Copies under a temporary name and renames at the end, so the backup name never stands for a
// half-written copy. False means no usable backup was made.
bool FileStorage::keepCopy(const std::filesystem::path& backup) {
    std::string temp = backup.string() + tempMark + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    ::close(fd);
    std::error_code ec;
    // Overwriting is needed because mkstemp has already created the empty file.
    bool ok = std::filesystem::copy_file(file_, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (ok) {
        // The copy call leaves no descriptor to sync, so the file is opened again for that.
        const int copy = ::open(temp.c_str(), O_RDONLY);
        ok = copy >= 0 && ::fsync(copy) == 0;
        if (copy >= 0) ::close(copy);
    }
    if (ok) ok = ::rename(temp.c_str(), backup.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(backup);
    return true;
}

void FileStorage::save() {
    if (file_.empty()) return;
    // Invalid UTF-8 in a key is written as replacement characters; the default handler would throw
    // here.
    const std::string text = entries_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    int err = 0;
    const std::string temp = writeTemp(file_, text, err);
    // The rename swaps the whole file at once: a reader finds either the old contents or the new.
    if (!temp.empty() && ::rename(temp.c_str(), file_.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
    }
    if (err) {
        log_("storage: could not write " + file_.string() + ": " + errorText(err));
        return;
    }
    syncFolder(file_);
}

bool FileStorage::getBool(std::string_view key, bool fallback) const {
    return readBool(entries_, key, fallback);
}

std::int32_t FileStorage::getInt(std::string_view key, std::int32_t fallback) const {
    return readInt(entries_, key, fallback);
}

// Costs a full rewrite with syncs of file and folder, even when the value is unchanged.
void FileStorage::setBool(std::string_view key, bool value) {
    entries_[std::string(key)] = value;
    save();
}

void FileStorage::setInt(std::string_view key, std::int32_t value) {
    entries_[std::string(key)] = value;
    save();
}

}  // namespace plat
