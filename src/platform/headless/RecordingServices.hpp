#pragma once
// Service clients that only record their calls, for tests.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Services.hpp"

namespace plat::headless {

/// Records every call in order. The key is kept apart from the call list, which tests may print.
class RecordingAnalytics final : public Analytics {
public:
    struct Event {
        std::string name;
        EventParameters parameters;
        bool tracking;  // whether tracking had started
    };

    void setLogging(bool on) override { calls.push_back(on ? "logging on" : "logging off"); }
    void setAppVersion(const std::string& version) override { calls.push_back("version " + version); }
    void setApiKey(const std::string& key) override;
    void startTracking() override;
    void logEvent(const std::string& name, const EventParameters& parameters = {}) override;

    bool keyIs(std::string_view key) const { return key_ == key; }

    std::vector<std::string> calls;  // "logging on", "version 1.0", "key", "start tracking", "event <name>"
    std::vector<Event> events;

private:
    std::string key_;
    bool tracking_ = false;
};

class RecordingAds final : public Ads {
public:
    void setAppId(const std::string& id) override;
    void setSignature(const std::string& signature) override;
    void cacheInterstitial() override { calls.push_back("cache interstitial"); }
    void showInterstitial() override { calls.push_back("show interstitial"); }
    void cacheMoreGames() override { calls.push_back("cache more games"); }
    void showMoreGames() override { calls.push_back("show more games"); }

    bool appIdIs(std::string_view id) const { return id_ == id; }
    bool signatureIs(std::string_view signature) const { return signature_ == signature; }

    std::vector<std::string> calls;  // "app id", "signature", then the requests

private:
    std::string id_;
    std::string signature_;
};

/// Records the addresses it would have opened and the messages of those it refused.
class RecordingWeb final : public Web {
public:
    RecordingWeb() : Web([this](const std::string& line) { messages.push_back(line); }) {}

    std::vector<std::string> opened;
    std::vector<std::string> messages;

protected:
    bool launch(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

}  // namespace plat::headless
