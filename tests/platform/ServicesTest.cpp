/*
 * Tests the services around the game: random numbers, analytics and ads, opening web addresses,
 * and quoting outside text for messages. The analytics and ads services that write to a log share
 * one file, so a test can check the order of calls across both. Their recording counterparts keep
 * the calls in memory instead. In both forms keys and ids may be set and checked but must not
 * appear in the output. The web tests go through a recorder that notes the addresses it accepted
 * and the reasons for its refusals.
 */
#include "platform/Services.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/BuildSettings.hpp"
#include "platform/headless/RecordingServices.hpp"

namespace fs = std::filesystem;

// Fixes the exact output for seed 0, so a change to the generator that would alter seeded
// sequences is caught.
TEST(Random, SplitMix64GivesTheReferenceSequenceAndDrawsInTheUnitInterval) {
    plat::SplitMix64Random bits(0);
    EXPECT_EQ(bits.nextBits(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(bits.nextBits(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(bits.nextBits(), 0x06C45D188009454Full);

    // `a` and `b` must stay in step, while `reference` supplies the raw bits behind each draw.
    plat::SplitMix64Random a(1234), b(1234), reference(1234);
    for (int i = 0; i < 1000; ++i) {
        const double x = a.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        ASSERT_EQ(x, b.next());
        // The top 53 bits over 2^53: the largest result is (2^53 - 1) / 2^53, just below 1. A
        // double holds each of these values exactly, so comparing for equality is sound.
        ASSERT_EQ(x, static_cast<double>(reference.nextBits() >> 11) / 9007199254740992.0);
    }
    EXPECT_NE(plat::SplitMix64Random(1).next(), plat::SplitMix64Random(2).next());
}

TEST(Random, ScriptedSourceHandsOutItsValuesThenRefuses) {
    plat::ScriptedRandom random({0.25, 0.75});
    // script() adds to the values still waiting and doesn't replace them. Values must lie in [0,
    // 1), so 0.0 is accepted while 1.0 and -0.1 are refused.
    random.script({0.0});
    EXPECT_EQ(random.next(), 0.25);
    EXPECT_EQ(random.next(), 0.75);
    EXPECT_EQ(random.next(), 0.0);
    EXPECT_THROW(random.next(), std::logic_error);
    EXPECT_THROW(random.script({1.0}), std::invalid_argument);
    EXPECT_THROW(random.script({-0.1}), std::invalid_argument);
}

namespace {

// Gives each test its own log file in a temporary folder that is removed afterwards.
class ServiceLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name make the folder unique, so tests running at the same time
        // don't share a log.
        dir = fs::path(::testing::TempDir()) /
              (std::string("services-") + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        log = std::make_shared<plat::ServiceLog>(dir / plat::ServiceLog::fileName);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads the file while the log object is still alive, so lines must have reached the file by
    // then. A missing file gives an empty string.
    std::string text() const {
        std::ifstream in(dir / plat::ServiceLog::fileName);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::shared_ptr<plat::ServiceLog> log;
};

}  // namespace

TEST_F(ServiceLogTest, RecordsTheStartUpCallsAndEventsWithoutAnySecret) {
    plat::LoggingAnalytics analytics(log);
    plat::LoggingAds ads(log);
    analytics.logEvent("before logging");  // logging is off until switched on
    analytics.setLogging(true);
    analytics.setAppVersion("1.0");
    analytics.setApiKey(plat::build::analyticsKey);
    ads.setAppId(plat::build::adsAppId);
    ads.setSignature(plat::build::adsSignature);
    ads.cacheMoreGames();
    ads.cacheInterstitial();
    analytics.startTracking();
    ads.showInterstitial();
    analytics.logEvent("Start level 3");
    analytics.logEvent("Finish level 3", {{"score", "2"}});
    // Puts the key inside an event name, followed by a line break. The log must show [hidden] in
    // place of the key and the break as a backslash and n, which keeps the event on one line.
    analytics.logEvent(std::string("leak ") + plat::build::analyticsKey + "\n");
    ads.showMoreGames();

    const std::string lines = text();
    EXPECT_EQ(lines,
              "analytics: logging on\n"
              "analytics: application version \"1.0\"\n"
              "analytics: API key set\n"
              "ads: application id set\n"
              "ads: application signature set\n"
              "ads: cache more-games page\n"
              "ads: cache interstitial\n"
              "analytics: tracking started\n"
              "ads: show interstitial\n"
              "analytics: event \"Start level 3\"\n"
              "analytics: event \"Finish level 3\" {\"score\":\"2\"}\n"
              "analytics: event \"leak [hidden]\\n\"\n"
              "ads: show more-games page\n");
    // The names of the settings may appear in the log, but none of the three values may.
    for (const char* secret : {plat::build::analyticsKey, plat::build::adsAppId, plat::build::adsSignature})
        EXPECT_EQ(lines.find(secret), std::string::npos);
}

// Events sent before startTracking are logged with a note, not dropped. Switching logging off
// writes one last line, and the later event leaves no trace.
TEST_F(ServiceLogTest, EventsBeforeTrackingAreMarkedAndLoggingOffStopsTheLog) {
    plat::LoggingAnalytics analytics(log);
    analytics.setLogging(true);
    analytics.logEvent("early");
    analytics.setLogging(false);
    analytics.logEvent("silent");
    EXPECT_EQ(text(),
              "analytics: logging on\nanalytics: event \"early\" (before tracking started)\nanalytics: "
              "logging off\n");
}

TEST(RecordingServices, RecordCallsInOrderAndKeepTheSecretsOutOfTheList) {
    plat::headless::RecordingAnalytics analytics;
    plat::headless::RecordingAds ads;
    analytics.setLogging(true);
    analytics.setApiKey("K7Q2");
    ads.setAppId("5f3c");
    ads.setSignature("9c1e");
    analytics.logEvent("Start level 1");
    analytics.startTracking();
    analytics.logEvent("Finish level 1", {{"score", "3"}});
    ads.showInterstitial();
    // The list shows that a key was set, not its value, and gives events by name only; parameters
    // are kept in `events`. The values can be tested only through keyIs, appIdIs and signatureIs.
    EXPECT_EQ(analytics.calls, (std::vector<std::string>{"logging on", "key", "event Start level 1",
                                                         "start tracking", "event Finish level 1"}));
    ASSERT_EQ(analytics.events.size(), 2u);
    // Each event remembers whether tracking had started when it was logged, and this one came
    // first.
    EXPECT_FALSE(analytics.events[0].tracking);
    EXPECT_EQ(analytics.events[1].parameters, (plat::EventParameters{{"score", "3"}}));
    EXPECT_TRUE(analytics.keyIs("K7Q2"));
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"app id", "signature", "show interstitial"}));
    EXPECT_TRUE(ads.appIdIs("5f3c") && ads.signatureIs("9c1e"));
}

TEST(Web, OpensOnlyWellFormedHttpsAddresses) {
    // `fault` is a part of the expected message, so a row can check just the reason or the
    // position as well.
    struct Case {
        std::string url;
        const char* fault;  // nullptr when accepted
    };
    const Case cases[] = {
        {"https://example.com", nullptr},
        {"https://example.com/more-games?from=title#top", nullptr},
        {"HTTPS://Example.COM:8443/a%20b", nullptr},
        {"https://[2001:db8::1]/x", nullptr},
        {"http://example.com", "only https:// addresses"},
        {"file:///etc/passwd", "only https:// addresses"},
        {"javascript:alert(1)", "only https:// addresses"},
        {"https:/example.com", "only https:// addresses"},
        {"https://", "no host"},
        {"https:///path", "no host"},
        {"https://:443/", "no host"},
        {"https://user:pw@example.com", "user name or password"},
        {"https://exa mple.com", "blank, control or non-ASCII byte at position 11"},
        {"https://example.com/\n", "blank, control or non-ASCII byte"},
        {"https://ex\xC3\xA4mple.com", "non-ASCII"},
        {"https://example.com/`rm -rf`", "character '`'"},
        {"https://example.com/a|b", "character '|'"},
        {"https://example.com/%zz", "bad percent-encoding at position 20"},
        {"https://example.com/%4", "bad percent-encoding"},
        {"https://-bad.com", "not a valid host name"},
        {"https://a..b", "not a valid host name"},
        {"https://example.com.", "not a valid host name"},
        {"https://exa_mple.com", "not a valid host name"},
        {"https://example.com:0", "port"},
        {"https://example.com:99999", "port"},
        {"https://example.com:", "port"},
        {"https://example.com:8x", "port"},
        {"https://" + std::string(2100, 'a') + ".com", "longer than 2048"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that the overlong address doesn't flood the trace.
        SCOPED_TRACE(c.url.substr(0, 60));
        // A new recorder for each address, so the counts below belong to this case alone.
        plat::headless::RecordingWeb web;
        const bool opened = web.openUrl(c.url);
        if (!c.fault) {
            EXPECT_TRUE(opened);
            // An accepted address is passed on unchanged, with its capitals and percent-encoding.
            EXPECT_EQ(web.opened, std::vector<std::string>{c.url});
            EXPECT_TRUE(web.messages.empty());
        } else {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(web.opened.empty());
            // This has to be an ASSERT, because the next lines read messages[0].
            ASSERT_EQ(web.messages.size(), 1u);
            EXPECT_EQ(web.messages[0].rfind("web: refused to open \"", 0), 0u) << web.messages[0];
            EXPECT_NE(web.messages[0].find(c.fault), std::string::npos) << web.messages[0];
        }
    }
}

TEST(Web, MessagesShowOutsideTextSafely) {
    // Quotes and backslashes get a backslash; control and non-ASCII bytes become \x and two
    // capital hex digits. A line break is therefore \x0A here, unlike the \n in the service log.
    EXPECT_EQ(plat::quoteForMessage("a\"b\\c\n\x01\xC3"), "\"a\\\"b\\\\c\\x0A\\x01\\xC3\"");
    // Text is cut after 200 characters, and the dots come after the closing quote, so they can't
    // be taken for part of the text.
    EXPECT_EQ(plat::quoteForMessage(std::string(300, 'x')), "\"" + std::string(200, 'x') + "\"...");
}
