#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Autoplay.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << autoplayUsage();
        return 0;
    }
    std::error_code ec;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) self = argv[0];
    AutoplayOptions options;
    try {
        options = parseAutoplayOptions(args, self.parent_path() / "assets");
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "autoplay: %s\n%s", e.what(), autoplayUsage().c_str());
        return 2;
    }
    try {
        const AutoplayResult result = autoplay(options, std::cout);
        if (result.score && options.requireScore && *result.score != *options.requireScore) {
            std::fprintf(stderr, "autoplay: score %d, %d required\n", *result.score, *options.requireScore);
            return 1;
        }
        return result.score ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "autoplay: %s\n", e.what());
        return 1;
    }
}
