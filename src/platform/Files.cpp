/*
 * Reads a whole file into a string and throws when a step fails. The path is opened first, and
 * type and size are then taken from the open descriptor, so they describe the very file that is
 * read. The cap is applied twice: to the size the system reports, and to the text as it grows. An
 * owning wrapper closes the descriptor on return and on throw alike.
 */
#include "platform/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace plat {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Copying is barred because two owners would close the same descriptor twice.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    const std::string name = file.string();
    // Non-blocking, so that opening a FIFO never waits for a writer.
    const Fd fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) throw std::runtime_error(name + ": cannot be read: " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw std::runtime_error(name + ": cannot be read: " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error(name + ": " + kindOf(st.st_mode) + ", not a regular file");
    // Turns a large file away before any of it is read; a size equal to the cap passes.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        throw std::runtime_error(name + ": " + std::to_string(st.st_size) + " bytes, more than the " +
                                 std::to_string(maxBytes) + " it may hold");
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        // A signal can interrupt the read before any byte arrives; that is no failure, so the read
        // is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(name + ": cannot be read: " + std::strerror(errno));
        if (n == 0) break;
        // The text can pass the cap by at most one buffer, 16384 bytes, before the throw below.
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (text.size() > maxBytes)
            throw std::runtime_error(name + ": more than the " + std::to_string(maxBytes) +
                                     " bytes it may hold");
    }
    return text;
}

}  // namespace plat
