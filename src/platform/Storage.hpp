#pragma once
// Local key-value storage of booleans and 32-bit integers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Formats.hpp"

namespace plat {

/// Reads name a default, returned when nothing readable of that type is stored under the key.
/// A write takes effect at once.
class Storage {
public:
    virtual ~Storage() = default;
    virtual bool getBool(std::string_view key, bool fallback) const = 0;
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback) const = 0;
    virtual void setBool(std::string_view key, bool value) = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
};

/// Storage held in memory only; tests pre-fill it and hand it on to simulate a restart.
class MemoryStorage final : public Storage {
public:
    MemoryStorage() = default;
    explicit MemoryStorage(Json entries);

    bool getBool(std::string_view key, bool fallback) const override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override;
    void setBool(std::string_view key, bool value) override;
    void setInt(std::string_view key, std::int32_t value) override;

    /// Every entry as a JSON object, entries of unexpected types included.
    const Json& entries() const { return entries_; }

private:
    Json entries_ = Json::object();
};

/// Storage kept in one JSON file, "storage.json" in a data directory. Every write rewrites the
/// file through a temporary file, fsync and rename, so a crash never loses the previous contents.
/// A damaged file is first copied aside as a backup, then replaced by what can still be read of
/// it, with a line in the log; when only a backup is left, the next start recovers from it.
/// Temporary files that a crash left behind are removed at start. Only a regular file of at most
/// `maxFileBytes` is read. Failed writes are logged; the value still takes effect for this run.
class FileStorage final : public Storage {
public:
    using Log = std::function<void(const std::string& line)>;

    /// Creates the directory when needed. The log defaults to stderr.
    explicit FileStorage(std::filesystem::path dataDir, Log log = {});

    bool getBool(std::string_view key, bool fallback) const override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override;
    void setBool(std::string_view key, bool value) override;
    void setInt(std::string_view key, std::int32_t value) override;

    const std::filesystem::path& file() const { return file_; }
    const Json& entries() const { return entries_; }

    static constexpr const char* fileName = "storage.json";
    /// A save is a few KB; anything larger is damage.
    static constexpr std::size_t maxFileBytes = 1 << 20;

private:
    void load();
    void recover(const std::filesystem::path& backup);
    void keepAside(const std::string& fault, const std::string& text);
    bool keepCopy(const std::filesystem::path& backup);
    void removeStaleTemps();
    void save();

    std::filesystem::path file_;
    Log log_;
    Json entries_ = Json::object();
};

/// Reads what is still readable of a damaged storage text: every `"key": true|false|integer`
/// pair that stands complete. Later pairs of one key win.
Json salvageStorageEntries(std::string_view text);

}  // namespace plat
