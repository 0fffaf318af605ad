#pragma once
// The asset pack: every file of its list, checked by size and md5, pictures and sounds decoded.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Image.hpp"

namespace plat {

class Texture;
class Sound;
class Renderer;

/// One file of a pack list.
struct PackEntry {
    std::string name;  // path inside the pack, "/" between folders
    std::uint64_t bytes = 0;
    std::string md5;  // 32 lower-case hexadecimal digits
};

/// Reads a pack list: a JSON array of {"bytes", "md5", "name"}. Throws std::runtime_error
/// naming `source`, the entry and the fault; names that could leave the pack folder are refused.
std::vector<PackEntry> readPackList(std::string_view text, std::string_view source);

enum class AssetKind { Picture, Sound, Data };

/// .png, .jpg and .jpeg are pictures; .ogg, .wav and .mp3 sounds; anything else is data.
AssetKind assetKind(std::string_view fileName);

/// The look-up name: pictures and sounds lose the extension after the last "." of the last
/// path segment (blanks are kept); data files keep their full name.
std::string assetName(std::string_view fileName);

/// Decoders the engine supplies. Each returns the decoded asset, or nullptr or throws on failure.
struct AssetDecoders {
    /// A picture's file to pixels, on a worker thread of its own while the loading thread goes on:
    /// it must be safe to run alongside itself. With `keepPixels` false only the check and the
    /// size are wanted.
    std::function<Image(const std::string& name, std::span<const std::byte> bytes, bool keepPixels)> picture;
    /// The decoded picture to a texture, on the loading thread in the pack's order. `source` reads
    /// the file again, checks it against the list and decodes it again, with its pixels.
    std::function<std::shared_ptr<Texture>(const std::string& name, Image picture, PictureSource source)>
        image;
    bool pixelsAtLoad = true;
    /// On the loading thread, in the pack's order.
    std::function<std::shared_ptr<Sound>(const std::string& name, std::span<const std::byte> bytes)> sound;

    /// The renderer's picture decoders; the sound decoder is left to the caller.
    static AssetDecoders of(Renderer& renderer);
};

class AssetPack {
public:
    /// Called after each file with the bytes loaded so far and the pack's total.
    using Progress = std::function<void(std::uint64_t loaded, std::uint64_t total)>;

    /// Loads a pack a file at a time, so a caller can spread it over frames. The files are read,
    /// checked and (pictures) decoded ahead on worker threads, one per picture and one for the
    /// rest; each step hands over the next file of the list.
    class Loader {
    public:
        /// Reads and checks the list and starts the workers; throws as readPackList does, or
        /// when the list cannot be read.
        Loader(std::filesystem::path packDir, const std::filesystem::path& fileList, AssetDecoders decoders);
        ~Loader();
        Loader(Loader&&) noexcept;
        Loader& operator=(Loader&&) noexcept;
        /// Hands over the next file, waiting for its worker; false once every file is loaded.
        /// Throws std::runtime_error naming the file and the fault (absent, wrong size or md5, does
        /// not decode), the first in the list's order; once failed it throws that again.
        bool step();
        bool done() const { return next_ >= entries_.size(); }
        std::uint64_t loadedBytes() const { return loaded_; }
        std::uint64_t totalBytes() const { return total_; }
        /// The loaded pack; only once done.
        AssetPack take();

    private:
        struct Work;
        std::filesystem::path dir_;
        std::vector<PackEntry> entries_;
        std::size_t next_ = 0;
        std::uint64_t loaded_ = 0;
        std::uint64_t total_ = 0;
        std::unique_ptr<AssetPack> pack_;
        std::unique_ptr<Work> work_;
    };

    /// Loads every file of the list at once.
    static AssetPack load(const std::filesystem::path& packDir, const std::filesystem::path& fileList,
                          const AssetDecoders& decoders, const Progress& progress = {});

    /// Look-ups throw std::runtime_error naming the pack and the name when absent.
    const std::shared_ptr<Texture>& texture(std::string_view name) const;
    const std::shared_ptr<Sound>& sound(std::string_view name) const;
    const std::string& data(std::string_view fullName) const;

    bool hasTexture(std::string_view name) const { return textures_.find(name) != textures_.end(); }
    bool hasSound(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }
    bool hasData(std::string_view fullName) const { return data_.find(fullName) != data_.end(); }

    /// The pack's name: its folder's name, such as "game-assets".
    const std::string& name() const { return name_; }
    const std::vector<PackEntry>& entries() const { return entries_; }

private:
    template <class T>
    using ByName = std::map<std::string, T, std::less<>>;

    std::string name_;
    std::vector<PackEntry> entries_;
    ByName<std::shared_ptr<Texture>> textures_;
    ByName<std::shared_ptr<Sound>> sounds_;
    ByName<std::string> data_;
};

}  // namespace plat
