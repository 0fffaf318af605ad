/*
 * Tests asset packs from the file list to the decoded pictures, sounds and data files. The fixture
 * builds a small pack folder on disk, writes a list with the size and md5 of its files, and wraps
 * the decoders so that they log the names they receive. Tests then damage a file, the list or a
 * decoder and check that loading stops with an error naming the file and the fault. A change made
 * after the list is written counts as damage, while writing the list again makes the new bytes the
 * expected ones. The last test loads a pack from the build folder instead and is skipped if there
 * is none.
 */
#include "platform/Assets.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Audio.hpp"
#include "platform/Formats.hpp"
#include "platform/Md5.hpp"
#include "platform/Texture.hpp"
#include "platform/TypedText.hpp"
#include "platform/headless/CpuTexture.hpp"
#include "platform/headless/HeadlessAudio.hpp"
#include "platform/headless/HeadlessRenderer.hpp"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A mono 16-bit PCM WAV of `frames` silent frames at 8000 Hz.
std::string wav(std::uint32_t frames) {
    // WAV numbers are stored low byte first: 8000 is 0x1F40 and becomes the bytes 40 1F 00 00.
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::uint32_t data = frames * 2;
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36. With
    // 4000 frames the data takes 8000 bytes, the file 8044, and the sound lasts 0.5 seconds.
    return "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) +
           u16(2) + u16(16) + "data" + u32(data) + std::string(data, '\0');
}

// Gives each test its own pack of five files in a temporary folder, with a list that matches them
// and decoders that record their calls.
class AssetPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        root = fs::path(::testing::TempDir()) /
               (std::string("assets-") + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier call left behind. This matters within one test too, as the damage
        // test calls SetUp again for each of its cases.
        fs::remove_all(root);
        dir = root / "my-pack";
        fs::create_directories(dir);
        // One opaque red pixel and one half-transparent blue pixel; the CPU picture test reads
        // both back by value.
        plat::headless::writePng((dir / "pic.png").string(), {2, 1, {255, 0, 0, 255, 0, 0, 255, 128}});
        // The blank before the extension is deliberate: it must survive in the asset's name.
        put("sound/SFX/Hero Jump .wav", wav(4000));
        // An exact copy of pic.png, which is why the expected byte totals count that file's size
        // twice.
        put("blurred-background/sheet1.png", readFile(dir / "pic.png"));
        put("texts.json", R"({"tutorial": {}})");
        put("sheet.dat", "az");
        writeList();
        decoders = plat::AssetDecoders::of(renderer);
        // The capture copies the renderer's own image decoder before the assignment replaces it,
        // so the wrapper logs the name and then hands over to the real one.
        decoders.image = [this, image = decoders.image](const std::string& name, plat::Image picture,
                                                        plat::PictureSource source) {
            decoded.push_back(name);
            return image(name, std::move(picture), std::move(source));
        };
        decoders.sound = [this](const std::string& name, std::span<const std::byte> bytes) {
            decoded.push_back(name);
            return audio.decode(name, bytes);
        };
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes or replaces one pack file and leaves the list alone. Call writeList afterwards if the
    // new bytes should pass the size and md5 checks. The temporary stream closes at the end of its
    // statement, so the file is complete on return.
    void put(const std::string& name, const std::string& bytes) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // The list of every file now in the folder, as the build writes it.
    void writeList() {
        plat::Json list = plat::Json::array();
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir).generic_string());
        // A directory walk has no fixed order, so the names are sorted. The order becomes
        // blurred-background/sheet1.png, pic.png, sheet.dat, the sound, texts.json, and the tests
        // on which failure is reported first depend on it.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string bytes = readFile(dir / name);
            list.push_back({{"bytes", bytes.size()}, {"md5", plat::Md5::hexOf(bytes)}, {"name", name}});
        }
        std::ofstream(listFile()) << list.dump(2);
    }

    // The list lies beside the pack folder, not in it, so writeList does not pick it up as one of
    // the pack's files.
    fs::path listFile() const { return root / "my-pack.list.json"; }

    plat::AssetPack load() { return plat::AssetPack::load(dir, listFile(), decoders); }

    // Passes only if loading throws a runtime_error whose text contains both parts; an exception
    // of another type escapes and fails the test.
    void expectLoadFails(const std::string& part1, const std::string& part2) {
        try {
            load();
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(part1), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(part2), std::string::npos) << e.what();
        }
    }

    fs::path root, dir;
    plat::headless::HeadlessRenderer renderer;
    plat::headless::HeadlessAudio audio;
    plat::AssetDecoders decoders;
    // Names in the order the image and sound decoders were called. Data files such as sheet.dat
    // pass through neither and do not appear.
    std::vector<std::string> decoded;
};

}  // namespace

TEST(AssetNames, StripOnlyThePictureOrSoundExtensionOfTheLastSegment) {
    struct Case {
        const char* file;
        plat::AssetKind kind;
        const char* name;
    };
    // The kind decides whether the extension goes: pictures and sounds lose it, data files keep
    // theirs. Letter case does not matter, as in photo.JPG, and just the last extension is cut, so
    // a.tar.png becomes a.tar.
    const Case cases[] = {
        {"sound/MUSIC/ZUB2 - Background Music_1 NO LOOP .mp3", plat::AssetKind::Sound,
         "sound/MUSIC/ZUB2 - Background Music_1 NO LOOP "},
        {"sound/SFX/ZUB2 - Hero Jump.ogg", plat::AssetKind::Sound, "sound/SFX/ZUB2 - Hero Jump"},
        {"blurred-background/spritesheet1.png", plat::AssetKind::Picture, "blurred-background/spritesheet1"},
        {"handel_0.png", plat::AssetKind::Picture, "handel_0"},
        {"photo.JPG", plat::AssetKind::Picture, "photo"},
        {"a.tar.png", plat::AssetKind::Picture, "a.tar"},
        {"tone.wav", plat::AssetKind::Sound, "tone"},
        {"spritesheet.dat", plat::AssetKind::Data, "spritesheet.dat"},
        {"blurred-background/spritesheet.dat", plat::AssetKind::Data, "blurred-background/spritesheet.dat"},
        {"handel.fnt", plat::AssetKind::Data, "handel.fnt"},
        {"texts.json", plat::AssetKind::Data, "texts.json"},
        {"v1.5/README", plat::AssetKind::Data, "v1.5/README"},  // a dot in a folder is no extension
        {"sound/.ogg", plat::AssetKind::Data, "sound/.ogg"},    // no name before the dot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(plat::assetKind(c.file), c.kind);
        EXPECT_EQ(plat::assetName(c.file), c.name);
    }
}

TEST(PackList, RejectsMalformedListsNamingTheEntryAndFault) {
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    // Builds a list with one entry whose size and md5 are valid, so that the name fields passed in
    // are the sole fault.
    auto entry = [&](const std::string& fields) {
        return "[{\"bytes\": 1, \"md5\": \"" + md5 + "\"," + fields + "}]";
    };
    struct Case {
        std::string text;
        const char* fault;
    };
    // The texts pass through two layers of escaping. Four backslashes here are two in the JSON and
    // one in the name, and \\n reaches the JSON as \n, which makes a real line break in the name.
    const Case cases[] = {
        {"[{\"bytes\": 1,", "list.json: malformed JSON"},
        {"{}", "list.json: the file list is not a JSON array"},
        {"[1]", "entry 1: not an object"},
        {entry("\"nam\": \"a\""), "entry 1: \"name\" is missing"},
        {entry("\"name\": 5"), "\"name\" is missing or not a text"},
        {entry("\"name\": \"\""), "the name is empty"},
        {entry("\"name\": \"../secret.png\""), "leaves its folder with \"..\""},
        {entry("\"name\": \"sound/./a.ogg\""), "leaves its folder with \".\""},
        {entry("\"name\": \"/etc/passwd\""), "absolute path"},
        {entry("\"name\": \"a//b.png\""), "empty folder"},
        {entry("\"name\": \"a/\""), "empty folder"},
        {entry("\"name\": \"a\\\\b.png\""), "backslash"},
        {entry("\"name\": \"a\\nb\""), "control character"},
        {"[{\"bytes\": -1, \"md5\": \"" + md5 + "\", \"name\": \"a\"}]",
         "\"bytes\" is missing or not a whole number"},
        {"[{\"bytes\": 1.5, \"md5\": \"" + md5 + "\", \"name\": \"a\"}]", "\"bytes\" is missing"},
        {"[{\"md5\": \"" + md5 + "\", \"name\": \"a\"}]", "\"bytes\" is missing"},
        {"[{\"bytes\": 1, \"md5\": \"0123456789ABCDEF0123456789ABCDEF\", \"name\": \"a\"}]",
         "\"md5\" is missing or not 32"},
        {"[{\"bytes\": 1, \"md5\": \"abc\", \"name\": \"a\"}]", "not 32 lower-case"},
        {"[{\"bytes\": 1, \"name\": \"a\"}]", "\"md5\" is missing"},
        {"[{\"bytes\": 1, \"md5\": \"" + md5 + "\", \"name\": \"a\"}, {\"bytes\": 2, \"md5\": \"" + md5 +
             "\", \"name\": \"a\"}]",
         "entry 2: \"a\": listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            plat::readPackList(c.text, "list.json");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // A result of 0 from rfind with start 0 means the text begins with the prefix, so the
            // message has to open with the list's own name.
            EXPECT_EQ(std::string(e.what()).rfind("list.json: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    // An empty list is valid and gives no entries, unlike the empty object refused above.
    EXPECT_EQ(plat::readPackList("[]", "list.json").size(), 0u);
}

TEST_F(AssetPackTest, LoadsEveryListedFileAndLooksThemUpByTheirNames) {
    std::vector<std::uint64_t> progress;
    const plat::AssetPack pack =
        plat::AssetPack::load(dir, listFile(), decoders, [&](std::uint64_t loaded, std::uint64_t total) {
            progress.push_back(loaded);
            // The total is known from the first call on: two copies of the picture, 8044 bytes of
            // sound, 16 bytes of texts.json and 2 of sheet.dat.
            EXPECT_EQ(total, fs::file_size(dir / "pic.png") * 2 + 8044 + 16 + 2);
        });
    EXPECT_EQ(pack.name(), "my-pack");
    EXPECT_EQ(pack.entries().size(), 5u);
    EXPECT_EQ(pack.texture("pic")->width(), 2);
    EXPECT_EQ(pack.texture("blurred-background/sheet1")->height(), 1);
    EXPECT_DOUBLE_EQ(pack.sound("sound/SFX/Hero Jump ")->duration(), 0.5);
    EXPECT_EQ(pack.data("texts.json"), R"({"tutorial": {}})");
    EXPECT_EQ(pack.data("sheet.dat"), "az");
    EXPECT_FALSE(pack.hasSound("sound/SFX/Hero Jump"));  // the blank before the extension stays
    EXPECT_FALSE(pack.hasTexture("pic.png"));
    EXPECT_FALSE(pack.hasData("texts"));
    // One report per file, with a running sum that does not fall and ends at the total.
    ASSERT_EQ(progress.size(), 5u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), fs::file_size(dir / "pic.png") * 2 + 8044 + 16 + 2);

    struct Missing {
        std::function<void()> lookUp;
        const char* message;
    };
    // Each kind has its own names: "pic" exists as a picture but not as a sound, and "texts" fails
    // because data files are looked up with their extension.
    const Missing missing[] = {
        {[&] { pack.texture("nothing"); }, "asset pack \"my-pack\" has no picture \"nothing\""},
        {[&] { pack.sound("pic"); }, "asset pack \"my-pack\" has no sound \"pic\""},
        {[&] { pack.data("texts"); }, "asset pack \"my-pack\" has no data file \"texts\""},
    };
    for (const Missing& m : missing) {
        try {
            m.lookUp();
            ADD_FAILURE() << "found";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), m.message);
        }
    }
}

TEST_F(AssetPackTest, LoaderStepsOneFileAtATime) {
    plat::AssetPack::Loader loader(dir, listFile(), decoders);
    // A pack may be taken only once its files are loaded; asking earlier is a caller's mistake,
    // hence logic_error and not the runtime_error used for bad files.
    EXPECT_THROW(loader.take(), std::logic_error);
    // step returns true for each file it hands over and false when none is left, so five files
    // give five counted steps.
    int steps = 0;
    while (loader.step()) ++steps;
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(loader.loadedBytes(), loader.totalBytes());
    EXPECT_TRUE(loader.take().hasData("sheet.dat"));
}

TEST_F(AssetPackTest, EveryDamagedOrMissingFileStopsTheLoadNamingItAndTheFault) {
    const std::string firstPic = (dir / "blurred-background/sheet1.png").string();  // list order
    const std::string pic = (dir / "pic.png").string();
    const std::string sound = (dir / "sound/SFX/Hero Jump .wav").string();
    // As long as the real picture but filled with other bytes, so it gets past the size check and
    // only the md5 can tell it apart.
    const std::string otherPic(readFile(dir / "pic.png").size(), 'x');
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string file;
        std::string fault;
    };
    // The expected texts, including the md5 of the intact pic.png, are worked out while this table
    // is built. The damage functions run later, in the loop, so they cannot spoil those values.
    const Case cases[] = {
        {"a listed file is missing", [&] { fs::remove(dir / "texts.json"); }, (dir / "texts.json").string(),
         "the file is missing from the pack"},
        {"a file has another size", [&] { put("sheet.dat", "azz"); }, (dir / "sheet.dat").string(),
         "3 bytes, the file list says 2"},
        {"a file has the same size but other bytes", [&] { put("sheet.dat", "ay"); },
         (dir / "sheet.dat").string(),
         "md5 " + plat::Md5::hexOf("ay") + ", the file list says " + plat::Md5::hexOf("az")},
        {"a picture has the same size but bytes no decoder takes", [&] { put("pic.png", otherPic); }, pic,
         "md5 " + plat::Md5::hexOf(otherPic) + ", the file list says " +
             plat::Md5::hexOf(readFile(dir / "pic.png"))},
        {"a listed name is a folder",
         [&] {
             // A folder takes the place of the listed file, so the path still exists and a mere
             // check for existence would let it through.
             fs::remove(dir / "texts.json");
             fs::create_directory(dir / "texts.json");
         },
         (dir / "texts.json").string(), "not a regular file"},
        {"the texture maker refuses", [&] { decoders.image = [](auto&, auto, auto) { return nullptr; }; },
         firstPic, "the picture does not decode"},
        {"the texture maker throws",
         [&] {
             // The text of the exception must be appended to the error that names the file, not
             // replace it.
             decoders.image = [](auto&, auto, auto) -> std::shared_ptr<plat::Texture> {
                 throw std::runtime_error("bad header");
             };
         },
         firstPic, "the picture does not decode: bad header"},
        {"the picture decoder throws on its worker",
         [&] {
             // This is the step from bytes to pixels, which comes before the texture maker. Its
             // exception has to reach the caller of load in the same form as one from the maker.
             decoders.picture = [](auto&, auto, bool) -> plat::Image {
                 throw std::runtime_error("bad rows");
             };
         },
         firstPic, "the picture does not decode: bad rows"},
        {"no picture decoder", [&] { decoders.picture = nullptr; }, firstPic, "no decoder for a picture"},
        {"a sound does not decode",
         [&] {
             put("sound/SFX/Hero Jump .wav", "RIFF....WAVEjunk");
             // With the list written again, size and md5 match the bad bytes, so the load gets as
             // far as the sound decoder.
             writeList();
         },
         sound, "the sound does not decode: "},
        {"a picture does not decode",
         [&] {
             put("pic.png", "not a png");
             writeList();
         },
         pic, "neither a PNG nor a JPEG picture"},
        {"no sound decoder", [&] { decoders.sound = nullptr; }, sound, "no decoder for a sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the files, the list and the decoders, as the damage of one case would otherwise
        // show up in the next.
        SetUp();
        c.damage();
        expectLoadFails(c.file + ": ", c.fault);
    }
}

TEST_F(AssetPackTest, FilesBeforeAFailureAreHandedOverAndTheFailureStays) {
    put("texts.json", "{}");  // the last file of the list; the workers read it early
    plat::AssetPack::Loader loader(dir, listFile(), decoders);
    // Four steps cover two pictures, sheet.dat and the sound. Damage further down the list must
    // not hold them back.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(loader.step());
    EXPECT_EQ(decoded.size(), 3u);  // two pictures and the sound
    // The second round checks that a failed loader reports the same fault again instead of going
    // on or claiming to be finished.
    for (int again = 0; again < 2; ++again) {
        try {
            loader.step();
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find((dir / "texts.json").string() + ": 2 bytes"),
                      std::string::npos)
                << e.what();
        }
    }
    // Several damaged files: the first in the list's order is named.
    put("sheet.dat", "damaged");
    // Three files are now damaged. pic.png was changed last but comes first in the list, so it is
    // the one that must be named.
    put("pic.png", "not a picture either");
    expectLoadFails((dir / "pic.png").string() + ": ", "bytes, the file list says");
}

TEST_F(AssetPackTest, ALoaderLeftEarlyStopsItsWorkers) {
    // Destroys loaders that have not stepped at all and loaders that have stepped once, in turn.
    // The test has no value to compare: it passes if no destructor hangs or crashes.
    for (int i = 0; i < 20; ++i) {
        plat::AssetPack::Loader loader(dir, listFile(), decoders);
        if (i % 2) loader.step();
    }
    SUCCEED();
}

TEST_F(AssetPackTest, CpuPicturesComeFromThePackWhenFirstDrawnAndAgainAfterALostGpu) {
    const plat::AssetPack pack = load();
    // The pointer does not own the texture, so the pack has to stay in scope as long as pic is
    // used.
    auto* pic = dynamic_cast<plat::headless::CpuTexture*>(pack.texture("pic")->resource());
    ASSERT_NE(pic, nullptr);
    EXPECT_FALSE(pic->hasPixels());  // checked at loading, not kept
    // Asking for the surface brings the pixels in. They are packed with red in the highest byte
    // and alpha in the lowest, so blue with alpha 128 reads 0x0000ff80.
    EXPECT_EQ(pic->surface().rgbaAt(0, 0), 0xff0000ffu);
    EXPECT_EQ(pic->surface().rgbaAt(1, 0), 0x0000ff80u);
    renderer.loseGpu();
    EXPECT_FALSE(pic->hasPixels());
    renderer.restoreGpu();
    // restoreGpu reads the pixels back by itself: they are there before surface() is called again.
    EXPECT_TRUE(pic->hasPixels());
    EXPECT_EQ(pic->surface().rgbaAt(1, 0), 0x0000ff80u);

    // Read again, the file is checked against the list as at loading.
    plat::headless::writePng((dir / "pic.png").string(), {2, 1, {0, 255, 0, 255, 0, 0, 255, 128}});
    renderer.loseGpu();
    try {
        renderer.restoreGpu();
        ADD_FAILURE() << "restored from a changed file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind((dir / "pic.png").string() + ": ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("the file list says"), std::string::npos) << e.what();
    }
}

TEST_F(AssetPackTest, ListProblemsStopTheLoadBeforeAnyFileIsRead) {
    // Both names become "pic" without their extension. The content is no JPEG, but the clash must
    // be reported before that could matter.
    put("pic.jpg", "x");
    writeList();
    expectLoadFails(listFile().string() + ": \"pic.png\" and \"pic.jpg\"",
                    "would both be the picture \"pic\"");
    // No decoder was called, so the clash was found from the list alone.
    EXPECT_TRUE(decoded.empty());
    fs::remove(listFile());
    expectLoadFails(listFile().string(), "the file list cannot be read");
}

TEST(TestPack, LoadsWithTheListTheBuildMade) {
    // ctest runs the tests in the build folder.
    const char* build = std::getenv("GAME_BUILD_DIR");
    // GAME_BUILD_DIR names the build folder for runs started elsewhere; without it the current
    // folder is used.
    const fs::path assets = fs::path(build ? build : ".") / "assets";
    if (!fs::exists(assets / "test-pack.list.json")) GTEST_SKIP() << "no test pack in " << assets;
    plat::headless::HeadlessRenderer renderer;
    plat::headless::HeadlessAudio audio;
    plat::AssetDecoders decoders = plat::AssetDecoders::of(renderer);
    decoders.sound = [&](const std::string& name, std::span<const std::byte> bytes) {
        return audio.decode(name, bytes);
    };
    const plat::AssetPack pack =
        plat::AssetPack::load(assets / "test-pack", assets / "test-pack.list.json", decoders);
    EXPECT_EQ(pack.name(), "test-pack");
    const auto sheet = plat::typedtext::Document::parse(pack.data("spritesheet.dat"), "spritesheet.dat");
    // Follows a reference between assets: the first record of the sheet names its texture without
    // an extension, and the pack must hold a picture under exactly that name.
    EXPECT_TRUE(pack.hasTexture(sheet.root().at(0).field("textureName").text()));
    EXPECT_TRUE(pack.hasData("font.fnt"));
    EXPECT_TRUE(pack.hasTexture("font_0"));
    // The name ends in a blank because the file is called "tone .ogg".
    EXPECT_NEAR(pack.sound("sound/tone ")->duration(), 0.5, 0.01);
    EXPECT_NEAR(pack.sound("click")->duration(), 0.12, 0.001);
    EXPECT_NO_THROW(plat::parseJson(pack.data("texts.json"), "texts.json"));
}
