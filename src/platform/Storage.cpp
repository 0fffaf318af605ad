#include "platform/Storage.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace plat {

namespace {

bool readBool(const Json& entries, std::string_view key, bool fallback) {
    const auto it = entries.find(key);
    return it != entries.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::int32_t readInt(const Json& entries, std::string_view key, std::int32_t fallback) {
    const auto it = entries.find(key);
    if (it == entries.end() || !it->is_number_integer()) return fallback;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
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
    for (std::size_t k = i + 1; k < s.size() && k <= i + maxKeyLength; ++k) {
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
        out = Json::parse(s.substr(i, end - i), nullptr, false);
        if (out.is_discarded() || !out.is_number_integer()) return std::string_view::npos;
    }
    // A literal running into the end of the text may have been cut short.
    if (end >= s.size() || !(isBlank(s[end]) || s[end] == ',' || s[end] == '}'))
        return std::string_view::npos;
    return end;
}

std::string errorText(int err) {
    return std::strerror(err);
}

}  // namespace

Json salvageStorageEntries(std::string_view text) {
    Json entries = Json::object();
    std::size_t i = 0;
    while ((i = text.find('"', i)) != std::string_view::npos) {
        const std::size_t keyEnd = stringEnd(text, i);
        if (keyEnd == std::string_view::npos) {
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
        const Json key = Json::parse(text.substr(i, keyEnd - i), nullptr, false);
        if (valueEnd != std::string_view::npos && key.is_string()) {
            entries[key.get<std::string>()] = value;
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

void MemoryStorage::setBool(std::string_view key, bool value) {
    entries_[std::string(key)] = value;
}

void MemoryStorage::setInt(std::string_view key, std::int32_t value) {
    entries_[std::string(key)] = value;
}

// ---- FileStorage ----

FileStorage::FileStorage(std::filesystem::path dataDir, Log log)
    : file_(dataDir / fileName), log_(std::move(log)) {
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) log_("storage: cannot create the data directory " + dataDir.string() + ": " + ec.message());
    load();
}

void FileStorage::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;  // a first start: defaults
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in.good() && !in.eof()) {
        keepAside("it cannot be read", {});
        return;
    }
    const std::string text = buffer.str();
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        keepAside("it is not valid JSON", text);
    } else if (!parsed.is_object()) {
        keepAside("it holds no JSON object", text);
    } else {
        entries_ = std::move(parsed);
    }
}

void FileStorage::keepAside(const std::string& fault, const std::string& text) {
    entries_ = salvageStorageEntries(text);
    std::filesystem::path backup = file_.string() + ".damaged";
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(backup, ec) && n < 1000; ++n)
        backup = file_.string() + ".damaged." + std::to_string(n);
    std::filesystem::rename(file_, backup, ec);
    if (ec) {
        log_("storage: " + file_.string() + " is damaged (" + fault + ") and could not be kept aside: " +
             ec.message() + "; leaving it in place, using defaults and saving no changes this run");
        entries_ = Json::object();
        file_ = std::filesystem::path();  // never overwrite what could not be kept
        return;
    }
    log_("storage: " + file_.string() + " is damaged (" + fault + "); kept it as " + backup.string() +
         ", recovered " + std::to_string(entries_.size()) + " entries, defaults apply to the rest");
    save();
}

void FileStorage::save() {
    if (file_.empty()) return;
    const std::string text = entries_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string temp = file_.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        log_("storage: could not write " + file_.string() + ": " + errorText(errno));
        return;
    }
    int err = 0;
    for (std::size_t done = 0; done < text.size() && !err;) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR) err = errno;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), file_.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        log_("storage: could not write " + file_.string() + ": " + errorText(err));
        return;
    }
    // Make the rename itself durable.
    const std::string dir = file_.parent_path().empty() ? "." : file_.parent_path().string();
    if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

bool FileStorage::getBool(std::string_view key, bool fallback) const {
    return readBool(entries_, key, fallback);
}

std::int32_t FileStorage::getInt(std::string_view key, std::int32_t fallback) const {
    return readInt(entries_, key, fallback);
}

void FileStorage::setBool(std::string_view key, bool value) {
    entries_[std::string(key)] = value;
    save();
}

void FileStorage::setInt(std::string_view key, std::int32_t value) {
    entries_[std::string(key)] = value;
    save();
}

}  // namespace plat
