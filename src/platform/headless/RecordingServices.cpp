/*
 * Turns each analytics or ad call into a list entry and stores the values it carried, with no
 * service contacted.
 */
#include "platform/headless/RecordingServices.hpp"

namespace plat::headless {

void RecordingAnalytics::setApiKey(const std::string& key) {
    key_ = key;
    calls.push_back("key");
}

void RecordingAnalytics::startTracking() {
    tracking_ = true;
    calls.push_back("start tracking");
}

void RecordingAnalytics::logEvent(const std::string& name, const EventParameters& parameters) {
    calls.push_back("event " + name);
    // The event keeps the tracking state of this moment, so one logged before startTracking()
    // stays false.
    events.push_back({name, parameters, tracking_});
}

void RecordingAds::setAppId(const std::string& id) {
    id_ = id;
    calls.push_back("app id");
}

void RecordingAds::setSignature(const std::string& signature) {
    signature_ = signature;
    calls.push_back("signature");
}

}  // namespace plat::headless
