// storage.json as the game finds it at start: read, salvaged when damaged, then written back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Storage.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        const char* shm = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        return std::filesystem::path(shm) / ("storage-fuzz-" + std::to_string(::getpid()));
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / plat::FileStorage::fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    plat::FileStorage storage(dir, [](const std::string&) {});
    (void)storage.getInt("level1", -1);
    (void)storage.getBool("music", true);
    storage.setBool("sfx", false);  // a settings toggle writes everything back
    plat::salvageStorageEntries(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
