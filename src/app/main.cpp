/*
 * Reads the options, runs the program and turns the outcome into an exit code: 2 for a usage
 * error, 1 for another standard exception, otherwise what runProgram returns.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Options.hpp"
#include "Program.hpp"
#include "QuitSignals.hpp"

int main(int argc, char** argv) {
    // Comes before parsing and loading, so that a signal during either already meets the handlers.
    installQuitSignals();
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "game: %s\n%s", e.what(), usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    try {
        return runProgram(options, argc > 0 ? argv[0] : "game");
    } catch (const UsageError& e) {
        std::fprintf(stderr, "game: %s\n%s", e.what(), usage().c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game: %s\n", e.what());
        showStartupError(options, e.what());
        return 1;
    }
}
