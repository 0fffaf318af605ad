/*
 * Loads a pack of pictures, sounds and data files named by a JSON list that gives each file's size
 * and md5. The Loader constructor checks the list and starts worker threads, which read and verify
 * the files and decode the pictures. Each step() then takes one result in list order on the
 * caller's thread, makes the texture or sound from it and stores it in the pack; take() hands the
 * finished pack over. A worker's failure travels through its future and is thrown by step().
 */
#include "platform/Assets.hpp"

#include <atomic>
#include <fstream>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/Backend.hpp"
#include "platform/Formats.hpp"
#include "platform/Md5.hpp"
#include "platform/PictureCheck.hpp"
#include "platform/Texture.hpp"

namespace plat {

namespace {

constexpr std::size_t maxNameLength = 1024;

bool isLowerHex(const std::string& s) {
    // The digest is later compared as text, so just one spelling of it is accepted.
    if (s.size() != 32) return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Why a pack name cannot be used as a path inside the pack folder, or empty when it can.
std::string nameFault(const std::string& name) {
    if (name.empty()) return "the name is empty";
    if (name.size() > maxNameLength)
        return "the name is longer than " + std::to_string(maxNameLength) + " bytes";
    for (const char c : name) {
        // Without the cast, bytes of 0x80 and up would be negative where char is signed, and UTF-8
        // names would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20) return "the name holds a control character";
        if (c == '\\') return "the name holds a backslash; folders are separated by \"/\"";
    }
    // Joining a folder with an absolute path drops the folder, so such a name would lead out of
    // the pack.
    if (name.front() == '/') return "the name is an absolute path";
    std::size_t start = 0;
    for (;;) {
        // When no slash is left, find gives npos and min turns it into the end of the name. "a/b"
        // yields "a" and "b"; "a/" yields "a" and then an empty segment, which is refused.
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view segment = std::string_view(name).substr(start, slash - start);
        if (segment.empty()) return "the name has an empty folder";
        // Refuses whole segments only: "a..b" and "..a" are ordinary names.
        if (segment == "." || segment == "..")
            return "the name leaves its folder with \"" + std::string(segment) + "\"";
        if (slash == name.size()) return {};
        start = slash + 1;
    }
}

std::string lowerCase(std::string_view s) {
    std::string out(s);
    // Changes ASCII letters only, so the result does not depend on the locale and UTF-8 bytes stay
    // intact.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Position of the extension's "." in the last segment, when it has a non-empty stem.
std::size_t extensionDot(std::string_view fileName) {
    const std::size_t segment = fileName.rfind('/') == std::string_view::npos ? 0 : fileName.rfind('/') + 1;
    const std::size_t dot = fileName.rfind('.');
    // "snd/hit.ogg" gives 7. ".png" has no stem and "a.b/c" has its dot in a folder, so both count
    // as having no extension.
    if (dot == std::string_view::npos || dot <= segment) return std::string_view::npos;
    return dot;
}

const char* kindWord(AssetKind kind) {
    switch (kind) {
        case AssetKind::Picture:
            return "picture";
        case AssetKind::Sound:
            return "sound";
        case AssetKind::Data:
            return "data file";
    }
    return "file";
}

}  // namespace

// Throws at the first bad entry, so the caller gets a fully checked list or none. Messages count
// entries from 1.
std::vector<PackEntry> readPackList(std::string_view text, std::string_view source) {
    const std::string where(source);
    const Json list = parseJson(text, source);
    if (!list.is_array()) throw std::runtime_error(where + ": the file list is not a JSON array");
    std::vector<PackEntry> entries;
    std::set<std::string, std::less<>> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        const std::string at = where + ": entry " + std::to_string(i + 1) + ": ";
        if (!item.is_object()) throw std::runtime_error(at + "not an object");
        const auto bytes = item.find("bytes");
        const auto md5 = item.find("md5");
        const auto name = item.find("name");
        // The name is checked before the other fields, so that their messages can quote it.
        if (name == item.end() || !name->is_string())
            throw std::runtime_error(at + "\"name\" is missing or not a text");
        PackEntry entry;
        entry.name = name->get<std::string>();
        const std::string named = at + "\"" + entry.name + "\": ";
        if (const std::string fault = nameFault(entry.name); !fault.empty())
            throw std::runtime_error(named + fault);
        // Negative numbers and fractions are refused, and so is 10.0, which the JSON parser stores
        // as floating point.
        if (bytes == item.end() || !bytes->is_number_unsigned())
            throw std::runtime_error(named + "\"bytes\" is missing or not a whole number of bytes");
        entry.bytes = bytes->get<std::uint64_t>();
        if (md5 == item.end() || !md5->is_string() || !isLowerHex(md5->get<std::string>()))
            throw std::runtime_error(named + "\"md5\" is missing or not 32 lower-case hexadecimal digits");
        entry.md5 = md5->get<std::string>();
        if (!names.insert(entry.name).second) throw std::runtime_error(named + "listed twice");
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Goes by the extension alone, in either case: "Hit.OGG" is a sound. Unknown or absent extensions
// make the file data.
AssetKind assetKind(std::string_view fileName) {
    const std::size_t dot = extensionDot(fileName);
    if (dot == std::string_view::npos) return AssetKind::Data;
    const std::string ext = lowerCase(fileName.substr(dot + 1));
    if (ext == "png" || ext == "jpg" || ext == "jpeg") return AssetKind::Picture;
    if (ext == "ogg" || ext == "wav" || ext == "mp3") return AssetKind::Sound;
    return AssetKind::Data;
}

std::string assetName(std::string_view fileName) {
    // Data files keep their extension, so "a.json" and "a.txt" stay apart. Pictures and sounds
    // lose it but keep their folder: "ui/ok.png" becomes "ui/ok".
    if (assetKind(fileName) == AssetKind::Data) return std::string(fileName);
    return std::string(fileName.substr(0, extensionDot(fileName)));
}

// ---- Loader ----

AssetDecoders AssetDecoders::of(Renderer& renderer) {
    // The functions hold the renderer by reference, so it must outlive them and their copies,
    // including those kept in picture sources. The sound decoder is not set here; a pack that
    // lists sounds needs one from the caller.
    AssetDecoders d;
    // The loader calls this on its worker threads, several at a time when the pack has several
    // pictures; image is called on the thread that runs step().
    d.picture = [&renderer](const std::string& name, std::span<const std::byte> bytes, bool keepPixels) {
        return renderer.decodePicture(name, bytes, keepPixels);
    };
    d.image = [&renderer](const std::string& name, Image picture, PictureSource source) {
        return std::make_shared<Texture>(renderer.adoptPicture(name, std::move(picture), std::move(source)),
                                         name);
    };
    d.pixelsAtLoad = renderer.pixelsAtLoad();
    return d;
}

namespace {

// A file's bytes, checked against its entry of the list.
std::vector<std::byte> readChecked(const std::filesystem::path& dir, const PackEntry& e) {
    const std::filesystem::path path = dir / e.name;
    const std::string file = path.string();
    std::error_code ec;
    // The error_code overload reports a missing file through the status instead of throwing, so
    // the message can name the file.
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        throw std::runtime_error(file + ": the file is missing from the pack");
    if (!std::filesystem::is_regular_file(status)) throw std::runtime_error(file + ": not a regular file");
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw std::runtime_error(file + ": cannot be read: " + ec.message());
    // Compared before the buffer is made, so a file of the wrong size costs neither the memory nor
    // the reading.
    if (size != e.bytes)
        throw std::runtime_error(file + ": " + std::to_string(size) + " bytes, the file list says " +
                                 std::to_string(e.bytes));

    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also catches a file that became shorter after its size was taken.
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size()))
        throw std::runtime_error(file + ": cannot be read");
    if (const std::string md5 = Md5::hexOf(bytes); md5 != e.md5)
        throw std::runtime_error(file + ": md5 " + md5 + ", the file list says " + e.md5 +
                                 " (the file is damaged or the list is out of date)");
    return bytes;
}

// Runs a decoder, turning its failures into one naming the file.
template <class Decode>
auto decodeNamed(const std::string& file, AssetKind kind, bool haveDecoder, Decode&& decode) {
    // Tested first, as calling an empty std::function would throw and be reported as a file that
    // does not decode.
    if (!haveDecoder) throw std::runtime_error(file + ": no decoder for a " + kindWord(kind));
    // Declared outside the try block so it can be returned after it; the decoder's result type
    // must therefore be default constructible.
    decltype(decode()) asset;
    try {
        asset = decode();
    } catch (const std::exception& ex) {
        throw std::runtime_error(file + ": the " + kindWord(kind) + " does not decode: " + ex.what());
    }
    return asset;
}

template <class Asset>
Asset present(Asset asset, const std::string& file, AssetKind kind) {
    // A decoder may also fail by returning null; this turns that into an exception, so no null
    // asset enters the pack.
    if (!asset) throw std::runtime_error(file + ": the " + kindWord(kind) + " does not decode");
    return asset;
}

// The file's structure is checked before a decoder sees its bytes.
Image decodePictureFile(const AssetDecoders& d, const std::filesystem::path& dir, const PackEntry& e,
                        std::span<const std::byte> bytes, bool keepPixels) {
    const std::string file = (dir / e.name).string();
    checkPicture(file, bytes);
    // The decoder gets the look-up name, while error messages carry the full path.
    return decodeNamed(file, AssetKind::Picture, bool(d.picture),
                       [&] { return d.picture(assetName(e.name), bytes, keepPixels); });
}

}  // namespace

// What the workers share with the loading thread: one result per file of the list.
struct AssetPack::Loader::Work {
    struct Ready {
        std::vector<std::byte> bytes;  // sounds and data files; a picture's are dropped once decoded
        Image picture;
    };

    Work(std::filesystem::path d, AssetDecoders dec, const std::vector<PackEntry>& list)
        : dir(std::move(d)), decoders(std::move(dec)), entries(list), promises(list.size()) {
        // All futures are taken before a thread starts. The promises vector is never resized
        // afterwards, so each worker can fulfil its own element without a lock.
        for (auto& p : promises) results.push_back(p.get_future());
        std::vector<std::size_t> rest;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Each picture gets its own thread, while sounds and data files share one. The threads
            // start inside the constructor, which works because the members they use are declared
            // before workers and already built.
            if (assetKind(entries[i].name) == AssetKind::Picture)
                workers.emplace_back([this, i] { prepare(i); });
            else
                rest.push_back(i);
        }
        workers.emplace_back([this, rest = std::move(rest)] {
            for (const std::size_t i : rest) prepare(i);
        });
    }
    ~Work() {
        // Files not yet begun are cancelled; those in progress run to their end. The joins must
        // finish before the other members go, since the workers still use them.
        stop = true;
        workers.clear();  // joins
    }

    void prepare(std::size_t i) {
        // A skipped file still fulfils its promise, so no future is left without a result.
        if (stop) return promises[i].set_exception(std::make_exception_ptr(std::runtime_error("cancelled")));
        try {
            Ready r;
            r.bytes = readChecked(dir, entries[i]);
            if (assetKind(entries[i].name) == AssetKind::Picture) {
                r.picture = decodePictureFile(decoders, dir, entries[i], r.bytes, decoders.pixelsAtLoad);
                r.bytes = {};
            }
            promises[i].set_value(std::move(r));
        } catch (...) {
            // An exception leaving a thread function would end the program; stored here, it is
            // thrown again by get() in step().
            promises[i].set_exception(std::current_exception());
        }
    }

    // Reads the picture again, checked as at loading, and decodes it with its pixels.
    PictureSource sourceOf(std::size_t i) const {
        // Captures copies instead of this, because the source may be called after the loader and
        // its Work are gone. Pixels are kept here whatever pixelsAtLoad says.
        return [dir = dir, entry = entries[i], decoders = decoders] {
            return decodePictureFile(decoders, dir, entry, readChecked(dir, entry), true);
        };
    }

    const std::filesystem::path dir;
    const AssetDecoders decoders;
    const std::vector<PackEntry> entries;
    std::vector<std::promise<Ready>> promises;
    // get() empties a future, so each can be read only once.
    std::vector<std::future<Ready>> results;
    std::exception_ptr failed;
    std::atomic<bool> stop{false};
    std::vector<std::jthread> workers;  // last: stopped first
};

AssetPack::Loader::Loader(std::filesystem::path packDir, const std::filesystem::path& fileList,
                          AssetDecoders decoders)
    : dir_(std::move(packDir)), pack_(std::make_unique<AssetPack>()) {
    std::ifstream in(fileList, std::ios::binary);
    if (!in) throw std::runtime_error(fileList.string() + ": the file list cannot be read");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    entries_ = readPackList(text, fileList.string());

    // Two files of one kind must not share a look-up name ("a.png" and "a.jpg").
    std::map<std::pair<AssetKind, std::string>, std::string> seen;
    for (const PackEntry& e : entries_) {
        const AssetKind kind = assetKind(e.name);
        // On a clash emplace leaves the first entry in place, so the message can name both files.
        // The kind is part of the key: "a.png" and "a.ogg" may stand side by side.
        const auto [it, added] = seen.emplace(std::pair(kind, assetName(e.name)), e.name);
        if (!added)
            throw std::runtime_error(fileList.string() + ": \"" + e.name + "\" and \"" + it->second +
                                     "\" would both be the " + kindWord(kind) + " \"" + it->first.second +
                                     "\"");
        total_ += e.bytes;
    }
    // A path ending in a slash has an empty filename: for "packs/main/" the parent path is
    // "packs/main", which gives "main".
    pack_->name_ =
        dir_.filename().empty() ? dir_.parent_path().filename().string() : dir_.filename().string();
    pack_->entries_ = entries_;
    // Comes last, so a faulty list throws before a thread has started.
    work_ = std::make_unique<Work>(dir_, std::move(decoders), entries_);
}

// Defaulted here because deleting the Work behind the unique_ptr needs its complete type.
AssetPack::Loader::~Loader() = default;
// Moving a loader passes on the pointer and leaves Work at its address, so the running threads
// keep a valid this.
AssetPack::Loader::Loader(Loader&&) noexcept = default;
AssetPack::Loader& AssetPack::Loader::operator=(Loader&&) noexcept = default;

bool AssetPack::Loader::step() {
    // Must come before work_ is used, which is null once the last file has been taken.
    if (done()) return false;
    // After a failure each further call throws the same exception; the failed file's future is
    // already spent and cannot be asked again.
    if (work_->failed) std::rethrow_exception(work_->failed);
    try {
        const PackEntry& e = entries_[next_];
        // Waits until the worker has finished this file. Results are taken in list order, so a
        // slow file holds back later ones that are ready.
        Work::Ready ready = work_->results[next_].get();
        const std::string file = (dir_ / e.name).string();
        const std::string name = assetName(e.name);
        const AssetKind kind = assetKind(e.name);
        const AssetDecoders& d = work_->decoders;
        switch (kind) {
            case AssetKind::Picture:
                // The texture is made here on the calling thread from the picture a worker
                // decoded, together with a source that can read the file again.
                pack_->textures_.emplace(name, present(decodeNamed(file, kind, bool(d.image),
                                                                   [&] {
                                                                       return d.image(
                                                                           name, std::move(ready.picture),
                                                                           work_->sourceOf(next_));
                                                                   }),
                                                       file, kind));
                break;
            case AssetKind::Sound:
                pack_->sounds_.emplace(
                    name, present(decodeNamed(
                                      file, kind, bool(d.sound),
                                      [&] { return d.sound(name, std::span<const std::byte>(ready.bytes)); }),
                                  file, kind));
                break;
            case AssetKind::Data:
                // Copies the bytes unchanged by length, so zero bytes inside the file are kept.
                pack_->data_.emplace(
                    name, std::string(reinterpret_cast<const char*>(ready.bytes.data()), ready.bytes.size()));
                break;
        }
        // Counted only after the asset is stored, with the size from the list, so the sum reaches
        // total_ exactly at the last file.
        loaded_ += e.bytes;
        ++next_;
        // Joins the workers and frees the shared state as soon as it is no longer needed. The
        // references d and ready's source must not be used past this point.
        if (done()) work_.reset();
        return true;
    } catch (...) {
        work_->failed = std::current_exception();
        throw;
    }
}

AssetPack AssetPack::Loader::take() {
    // A second take() ends here too, since the first one leaves pack_ null.
    if (!done() || !pack_) throw std::logic_error("asset pack " + dir_.string() + " is not loaded yet");
    AssetPack pack = std::move(*pack_);
    pack_.reset();
    return pack;
}

// ---- AssetPack ----

AssetPack AssetPack::load(const std::filesystem::path& packDir, const std::filesystem::path& fileList,
                          const AssetDecoders& decoders, const Progress& progress) {
    // If a step or the progress function throws, the loader's destructor stops and joins the
    // workers before the exception leaves.
    Loader loader(packDir, fileList, decoders);
    while (loader.step())
        if (progress) progress(loader.loadedBytes(), loader.totalBytes());
    return loader.take();
}

namespace {

template <class Map>
const typename Map::mapped_type& lookUp(const Map& map, std::string_view name, const std::string& pack,
                                        const char* kind) {
    // Searches by string_view without building a string, so the map type must support transparent
    // look-up.
    if (auto it = map.find(name); it != map.end()) return it->second;
    throw std::runtime_error("asset pack \"" + pack + "\" has no " + kind + " \"" + std::string(name) + "\"");
}

}  // namespace

// Takes the name without its extension. The reference points into the pack's own map, so copy the
// shared_ptr to keep the texture longer than the pack.
const std::shared_ptr<Texture>& AssetPack::texture(std::string_view name) const {
    return lookUp(textures_, name, name_, "picture");
}

const std::shared_ptr<Sound>& AssetPack::sound(std::string_view name) const {
    return lookUp(sounds_, name, name_, "sound");
}

// Takes the name with its extension, such as "level.json", because assetName() leaves data names
// whole.
const std::string& AssetPack::data(std::string_view fullName) const {
    return lookUp(data_, fullName, name_, "data file");
}

}  // namespace plat
