// The pack as a whole: its files match the list the build made, the engine loads every one,
// and the generator writes the same bytes every time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "PackFixture.hpp"
#include "platform/Md5.hpp"
#include "platform/TypedText.hpp"

namespace fs = std::filesystem;

namespace {

using assets_test::loadedPack;
using assets_test::packDir;
using assets_test::packList;

// Binary mode keeps the bytes unchanged, which the size and md5 comparisons depend on. A file that
// cannot be opened yields an empty string instead of an error.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> filesUnder(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) names.insert(fs::relative(e.path(), dir).generic_string());
    return names;
}

TEST(Pack, TheEngineLoadsEveryListedFileAndTheListHoldsEveryFile) {
    const auto& loaded = loadedPack();  // checks every size and md5 against the list
    std::set<std::string> listed;
    for (const plat::PackEntry& e : loaded.pack.entries()) listed.insert(e.name);
    // Comparing whole sets works both ways: a stray file on disk fails the test just as a listed
    // but absent one does.
    EXPECT_EQ(listed, filesUnder(packDir()));
    EXPECT_EQ(loaded.pack.name(), "game-assets");
}

TEST(Pack, HoldsEveryFileTheGameAddressesByName) {
    const auto& pack = loadedPack().pack;
    for (const char* data :
         {"spritesheet.dat", "blurred-background/spritesheet.dat", "texts.json", "handel.fnt"})
        EXPECT_TRUE(pack.hasData(data)) << data;
    // Pictures are addressed without a file extension, unlike the data files above.
    for (const char* picture : {"background", "VoskGames_brand", "QuadrelGamesSplash", "handel_0",
                                "blurred-background/spritesheet1"})
        EXPECT_TRUE(pack.hasTexture(picture)) << picture;
}

TEST(Pack, SheetFileRoundTripsThroughTheReaderAndWriter) {
    for (const char* file : {"spritesheet.dat", "blurred-background/spritesheet.dat"}) {
        SCOPED_TRACE(file);
        const std::string& text = loadedPack().pack.data(file);
        const auto doc = plat::typedtext::Document::parse(text, file);
        plat::typedtext::Writer w;
        w.value(doc.root());
        // The text must come back byte for byte, so the writer has to make the same choices of
        // form and order as whatever wrote the file.
        EXPECT_EQ(w.str(), text);
        // Repeated texts are written as references, and no separators.
        EXPECT_NE(text.find('R'), std::string::npos);
        EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos);
    }
}

TEST(Pack, TheGeneratorWritesTheSameBytesEveryTime) {
    const char* build = std::getenv("GAME_BUILD_DIR");
    const fs::path generator = fs::path(build ? build : ".") / "assetgen";
    if (!fs::exists(generator)) GTEST_SKIP() << "no generator at " << generator;
    // The process id keeps test runs going on at the same time out of each other's output
    // directory.
    const fs::path again = fs::temp_directory_path() / ("game-assets-again-" + std::to_string(::getpid()));
    const std::string command = "\"" + generator.string() + "\" \"" + again.string() + "\"";
    // Without a successful run there is nothing to compare, so this stops the test. The checks
    // below only record failures, which lets the loop report each differing file and still reach
    // the clean-up.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto list = plat::readPackList(readFile(packList()), packList().string());
    // The count catches extra files, which the loop cannot see because it visits only listed
    // names. A listed file that was not written reads as empty and shows up as a wrong size or
    // md5.
    EXPECT_EQ(filesUnder(again).size(), list.size());
    for (const plat::PackEntry& e : list) {
        SCOPED_TRACE(e.name);
        const std::string bytes = readFile(again / e.name);
        EXPECT_EQ(bytes.size(), e.bytes);
        EXPECT_EQ(plat::Md5::hexOf(bytes), e.md5);
    }
    fs::remove_all(again);
}

}  // namespace
