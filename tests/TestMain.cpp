#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// GoogleTest reports the tests of a suite whose SetUpTestSuite failed as skipped, and ctest
// counts a skip as a pass. End the run as a failure before the skip is printed.
class FailedSuiteSetUpIsFatal : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
        if (info.result()->Skipped() && suite && suite->ad_hoc_test_result().Failed()) {
            std::fprintf(stderr, "FAILED: %s: SetUpTestSuite failed\n", info.test_suite_name());
            std::fflush(nullptr);
            _exit(1);
        }
    }
};

// A test skips when something it reads was not built (an asset pack, the generator). CI builds
// all of them, so there a skip hides a fault: it ends the run as a failure.
class NoSkipInCi : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        const char* ci = std::getenv("CI");
        if (info.result()->Skipped() && ci && std::string_view(ci) == "true") {
            std::fprintf(stderr, "FAILED: %s.%s was skipped, which CI does not allow\n",
                         info.test_suite_name(), info.name());
            std::fflush(nullptr);
            _exit(1);
        }
    }
};

}  // namespace

// Every test binary starts here: no window, no audio device, and the source and
// build folders known to tests that read files from them.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("GAME_SOURCE_DIR", GAME_SOURCE_DIR, 0);
    setenv("GAME_BUILD_DIR", GAME_BUILD_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FailedSuiteSetUpIsFatal);
    testing::UnitTest::GetInstance()->listeners().Append(new NoSkipInCi);
    return RUN_ALL_TESTS();
}
