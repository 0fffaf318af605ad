#pragma once
// Random numbers, the analytics and advertising clients, and opening links.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

/// Uniform draws in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual double next() = 0;
};

/// SplitMix64; a draw is (bits >> 11) * 2^-53, the same on every platform.
class SplitMix64Random final : public Random {
public:
    explicit SplitMix64Random(std::uint64_t seed = 0) : state_(seed) {}
    std::uint64_t nextBits();
    double next() override { return static_cast<double>(nextBits() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_;
};

/// Hands out the given values in order, for tests that pin exact outcomes.
class ScriptedRandom final : public Random {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::vector<double> values) { script(std::move(values)); }
    /// Appends values; each must lie in [0, 1) (std::invalid_argument otherwise).
    void script(std::vector<double> values);
    /// Throws std::logic_error when the script has run out.
    double next() override;
    std::size_t remaining() const { return values_.size() - next_; }

private:
    std::vector<double> values_;
    std::size_t next_ = 0;
};

using EventParameters = std::map<std::string, std::string>;

/// Analytics service client. Its key is a secret: no implementation writes it anywhere.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void setLogging(bool on) = 0;
    virtual void setAppVersion(const std::string& version) = 0;
    virtual void setApiKey(const std::string& key) = 0;
    virtual void startTracking() = 0;
    virtual void logEvent(const std::string& name, const EventParameters& parameters = {}) = 0;
};

/// Advertising service client. Its id and signature are secrets, never written anywhere.
class Ads {
public:
    virtual ~Ads() = default;
    virtual void setAppId(const std::string& id) = 0;
    virtual void setSignature(const std::string& signature) = 0;
    virtual void cacheInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual void cacheMoreGames() = 0;
    virtual void showMoreGames() = 0;
};

/// Lines appended to a log file (flushed per line); shared by the offline service clients.
class ServiceLog {
public:
    /// Opens `file` for appending; a file that cannot be opened turns every line into a no-op,
    /// with one note on stderr.
    explicit ServiceLog(const std::filesystem::path& file);
    void line(const std::string& text);
    static constexpr const char* fileName = "services.log";

private:
    std::ofstream out_;
};

/// Analytics without a network: while its logging is on, each call is a line of the log.
class LoggingAnalytics final : public Analytics {
public:
    explicit LoggingAnalytics(std::shared_ptr<ServiceLog> log) : log_(std::move(log)) {}
    void setLogging(bool on) override;
    void setAppVersion(const std::string& version) override;
    void setApiKey(const std::string& key) override;
    void startTracking() override;
    void logEvent(const std::string& name, const EventParameters& parameters = {}) override;

private:
    void write(const std::string& text);
    std::shared_ptr<ServiceLog> log_;
    bool logging_ = false;
    bool tracking_ = false;
    std::string key_;
};

/// Advertising without a network: each call is a line of the log.
class LoggingAds final : public Ads {
public:
    explicit LoggingAds(std::shared_ptr<ServiceLog> log) : log_(std::move(log)) {}
    void setAppId(const std::string& id) override;
    void setSignature(const std::string& signature) override;
    void cacheInterstitial() override { write("ads: cache interstitial"); }
    void showInterstitial() override { write("ads: show interstitial"); }
    void cacheMoreGames() override { write("ads: cache more-games page"); }
    void showMoreGames() override { write("ads: show more-games page"); }

private:
    void write(const std::string& text);
    std::shared_ptr<ServiceLog> log_;
    std::string id_;
    std::string signature_;
};

/// Why `url` is not a well-formed https address, or nothing when it is one.
std::optional<std::string> checkHttpsUrl(std::string_view url);

/// A printable, quoted form of outside text for messages (control bytes escaped, long text cut).
std::string quoteForMessage(std::string_view text);

/// Opens links in the system browser. Only well-formed https addresses are opened; anything else
/// is refused with a message, and no implementation goes through a shell.
class Web {
public:
    using Log = std::function<void(const std::string& line)>;
    explicit Web(Log log = {});
    virtual ~Web() = default;
    /// True when the address was handed to the browser.
    bool openUrl(std::string_view url);

protected:
    virtual bool launch(const std::string& url) = 0;
    void report(const std::string& line) const;

private:
    Log log_;
};

}  // namespace plat
