// Decoding the pack's pictures: the decoder the game uses (libspng for PNG) beside SDL_image,
// the one it used before, on the same files in the same run.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/picture/PictureDecoder.hpp"

namespace {

// Times three ways of decoding the same files. sheetArgs registers one run for each index of this
// array, and decodeSheet turns the index back into a name, reads the file once and hands its bytes
// to the decoder under test. A picture added here is therefore measured by all three.
const char* const sheets[] = {"spritesheet1.png",
                              "spritesheet2.png",
                              "spritesheet3.png",
                              "spritesheet4.png",
                              "blurred-background/spritesheet1.png",
                              "VoskGames_brand.png"};

// Looks in assets/game-assets under the parent of the program's directory, or under the current
// directory if the link can't be read. A file that can't be opened gives an empty vector, which
// decodeSheet takes as a missing pack.
std::vector<std::byte> packFile(const char* name) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto path = (ec ? std::filesystem::current_path() : self.parent_path().parent_path()) / "assets" /
                      "game-assets" / name;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto b = std::as_bytes(std::span(bytes));
    return {b.begin(), b.end()};
}

template <class Decode>
void decodeSheet(benchmark::State& state, Decode&& decode) {
    const char* name = sheets[state.range(0)];
    // Read before the loop, so disk time stays out of the result.
    const auto bytes = packFile(name);
    state.SetLabel(name);
    if (bytes.empty()) {
        state.SkipWithError("no built pack beside the benchmark");
        return;
    }
    for (auto _ : state) decode(bytes);
    // Counts the file's compressed bytes, so the rate is not one of pixels.
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}

void BM_DecodePictureSpng(benchmark::State& state) {
    decodeSheet(state, [](const std::vector<std::byte>& bytes) {
        benchmark::DoNotOptimize(plat::decodePicture("sheet", bytes).rgba.data());
    });
}

// Checking every row without keeping the pixels, as the CPU renderer loads them.
void BM_DecodePictureSpngCheckOnly(benchmark::State& state) {
    decodeSheet(state, [](const std::vector<std::byte>& bytes) {
        benchmark::DoNotOptimize(plat::decodePicture("sheet", bytes, false).width);
    });
}

void BM_DecodePictureSdlImage(benchmark::State& state) {
    decodeSheet(state, [](const std::vector<std::byte>& bytes) {
        // SDL reads straight from the vector without copying it; the final 1 makes SDL_image close
        // the stream.
        SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        // The conversion makes a second surface with bytes in RGBA order. Both are freed, and
        // SDL_FreeSurface ignores null when decoding fails.
        SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        benchmark::DoNotOptimize(c);
        SDL_FreeSurface(s);
        SDL_FreeSurface(c);
    });
}

void sheetArgs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < int(std::size(sheets)); ++i) b->Arg(i);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DecodePictureSpng)->Apply(sheetArgs);
BENCHMARK(BM_DecodePictureSpngCheckOnly)->Apply(sheetArgs);
BENCHMARK(BM_DecodePictureSdlImage)->Apply(sheetArgs);

}  // namespace
