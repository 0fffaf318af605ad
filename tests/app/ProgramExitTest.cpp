// The real program, run as a child: how each run ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QuitSignals.hpp"
#include "platform/Formats.hpp"
#include "platform/Md5.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path buildDir = APP_TEST_BUILD_DIR;

// The defaults describe a run that did not start. runGame returns them when it gets no pipe, and
// the callers' check of `exited` then fails.
struct Outcome {
    bool exited = false;  // by itself, within the limit
    int code = -1;        // exit code, or 128 + the signal that killed it
    std::string err;
    double seconds = 0;
};

// Whether `pid` has a handler for `sig` yet: before its handlers are in (the loader, the
// sanitizers' start on a busy machine) a signal would only test the default action.
bool catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // SigCgt is a hexadecimal mask with signal n at bit n - 1. For SIGTERM, number 15, the shift
    // is 14, so a mask of 4000 gives 1.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return true;  // no /proc: send on time
}

// Runs the game with `args`, sending each (time, signal) on time, once the game catches it;
// killed after `limit` seconds.
Outcome runGame(const std::vector<std::string>& args, std::vector<std::pair<double, int>> signals = {},
                double limit = 120, bool window = false) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        // Standard output is thrown away; only the error stream is collected for the tests.
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        ::close(pipeFds[0]);
        // Overwrites whatever the environment says, so a window run does not open a real window or
        // audio device.
        if (window) {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        // execv wants a null-terminated array of mutable pointers. They point into the strings of
        // `all`, which must therefore not change once `argv` is filled.
        std::vector<std::string> all{(buildDir / "game").string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    Outcome out;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int status = 0;
    for (;;) {
        // Emptied on every round, because a child that fills the pipe would block in its write and
        // not get to its end. The read end does not block: an empty pipe gives -1, a closed one 0,
        // and both end the inner loop.
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            out.err.append(buffer, std::size_t(n));
        // With WNOHANG the call returns 0 while the child is still running.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            out.exited = true;
            break;
        }
        // Only the first entry is looked at, so `signals` must be sorted by time. A signal that is
        // due waits here until the child has its handler.
        if (!signals.empty() && elapsed() >= signals.front().first && catches(pid, signals.front().second)) {
            ::kill(pid, signals.front().second);
            signals.erase(signals.begin());
        }
        // `exited` stays false on this path, which is how the tests tell a hang from a run that
        // ended.
        if (elapsed() > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child may have written between the last read and its end; that text is still in the
    // pipe.
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.err.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    out.seconds = elapsed();
    // An exit with code 143 and a death by SIGTERM (128 + 15) both come out as 143, so the signal
    // test also looks for the program's message.
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return out;
}

// Empties what an earlier call left behind, so cases that share a name, like "quit", each start
// without saved data.
fs::path scratch(const std::string& name) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("program-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Tests skip when the pack or the program is not built; in CI the listener in TestMain turns that
// skip into a failure.
bool havePack() {
    return fs::exists(buildDir / "assets" / "game-assets.list.json") && fs::exists(buildDir / "game");
}

}  // namespace

TEST(ProgramExit, ARunThatPlayedALevelEndsCleanly) {
    if (!havePack()) GTEST_SKIP() << "no built pack";
    // Under the sanitizers any use of freed memory at exit fails the run.
    const Outcome run =
        runGame({"--headless", "--level", "1", "--seconds", "3", "--data-dir", scratch("level").string()});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
}

// Sends the signal both early and during play, with and without a window. The signal waits for the
// handler, so "at start-up" means as soon as it is in place, not before.
TEST(ProgramExit, AQuitSignalEndsTheRunAtAnyMomentWithAMessage) {
    if (!havePack()) GTEST_SKIP() << "no built pack";
    struct Case {
        const char* what;
        bool window;
        double at;
        int signal;
        const char* message;
    };
    const Case cases[] = {
        {"headless, at start-up", false, 0.3, SIGTERM, "game: stopped by SIGTERM"},
        {"headless, while playing", false, 1.5, SIGINT, "game: stopped by SIGINT"},
        {"window, at start-up", true, 0.3, SIGTERM, "game: stopped by SIGTERM"},
        {"window, while playing", true, 1.5, SIGTERM, "game: stopped by SIGTERM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The run asks for 100000 seconds but may take only 60, so just the signal can end it in
        // time.
        std::vector<std::string> args = {"--level", "2",          "--seconds",
                                         "100000",  "--data-dir", scratch("quit").string()};
        if (!c.window) args.insert(args.begin(), "--headless");
        const Outcome run = runGame(args, {{c.at, c.signal}}, 60, c.window);
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.code, 128 + c.signal) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Forks the test process itself instead of starting the game. The child installs the handlers,
// raises SIGTERM and spins, so no main loop is there to notice the request; the exit has to come
// from what installQuitSignals set up.
TEST(ProgramExit, AQuitSignalEndsEvenARunThatNeverReturnsToItsLoop) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        installQuitSignals();
        ::raise(SIGTERM);
        // volatile keeps the compiler from dropping the loop or assuming that it ends.
        for (volatile bool stuck = true; stuck;) {
        }  // a decoder that never ends
        ::_exit(0);
    }
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        // The 20 seconds on top of the grace period are slack for a busy machine.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(graceSeconds + 20)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "still running";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Death by the signal's default action would not count: the child has to exit with the code
    // itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

TEST(ProgramExit, ADamagedPictureListedAsGoodEndsStartUpNamingIt) {
    if (!havePack()) GTEST_SKIP() << "no built pack";
    // A mod or a bad copy changed both the file and its list entry, so only the reader can tell.
    const fs::path from = buildDir / "assets" / "game-assets";
    const fs::path root = scratch("damaged"), pack = root / "game-assets";
    // Builds a second pack from the real one's list, with a single picture changed.
    plat::Json list = plat::parseJson(
        [&] {
            std::ifstream in(buildDir / "assets" / "game-assets.list.json");
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }(),
        "list");
    for (auto& entry : list) {
        const std::string name = entry["name"];
        // Names may contain folders, which must exist before the link or file is made.
        fs::create_directories((pack / name).parent_path());
        // The other files are only linked; the damaged one is a real copy, so the built pack stays
        // untouched.
        if (name != "background.png") {
            fs::create_symlink(from / name, pack / name);
            continue;
        }
        std::ifstream in(from / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The signature takes 8 bytes and the header chunk 25, so the next length is at offsets 33
        // to 36, high byte first. Byte 34 set to 0x7b makes it at least 0x7b0000, over 8 million.
        bytes[0x22] = 0x7b;  // the length of the chunk after the header
        std::ofstream(pack / name, std::ios::binary) << bytes;
        // Without the new checksum the pack's md5 check would stop the file before the PNG reader
        // sees it.
        entry["md5"] = plat::Md5::hexOf(std::as_bytes(std::span(bytes.data(), bytes.size())));
    }
    std::ofstream(root / "game-assets.list.json") << list.dump();
    const Outcome run = runGame({"--headless", "--assets", root.string(), "--seconds", "5", "--data-dir",
                                 scratch("damaged-data").string()},
                                {}, 60);
    ASSERT_TRUE(run.exited) << run.err;
    // Code 1 with the file's path is an orderly failure; a crash would give 128 plus a signal.
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("game: " + (pack / "background.png").string() + ": PNG chunk"), std::string::npos)
        << run.err;
}
