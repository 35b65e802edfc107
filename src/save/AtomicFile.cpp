/*
 * Replaces a file through a temporary one beside it, and reads a file back under a size cap, both
 * on POSIX descriptors held by Fd. The write runs in a fixed order: create, write two halves,
 * fsync, close, rename, fsync the folder. Renaming before the first fsync could leave the target's
 * name on content that never reached the disk. A failure up to the rename removes the temporary
 * file and leaves the target as it was.
 */
#include "save/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Log.h"

namespace {

// Takes the reason from errno, so it has to run before another system call can change it: the fail
// lambda below calls it ahead of unlink.
void SetError(std::string* error, const std::string& what) {
    if (error)
        *error = what + ": " + std::strerror(errno);
}

// write() may take fewer bytes than asked: of 10,000 bytes, a return of 4,096 leaves 5,904 for the
// next turn. Size 0 succeeds without a call, as for the first half of a one-byte file.
bool WriteAll(int fd, const std::uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Owns one descriptor, with a negative number meaning none. Copying is barred because two owners
// would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // close() can report a late write error, so it is checked where it matters.
    bool Close() {
        // Cleared before closing, so the destructor cannot close a number that the system may have
        // given out again.
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void Forget() { m_fd = -1; }

private:
    int m_fd;
};

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                         std::string* error, const AtomicWriteOptions& options) {
    auto crash = [&](AtomicWriteStep step) { return options.crashAt && options.crashAt(step); };
    // A bare file name has an empty parent path, which the open() of the folder further down would
    // refuse.
    const std::filesystem::path dir =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");

    // A unique name, so two writers never share a temporary file.
    std::string temp = (dir / (file.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the X's in place, so from here on `temp` holds the real name.
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) {
        SetError(error, "cannot create a temporary file in " + dir.string());
        return false;
    }
    auto fail = [&](const std::string& what) {
        SetError(error, what);
        ::unlink(temp.c_str());
        return false;
    };
    if (crash(AtomicWriteStep::TempCreated)) {
        fd.Forget();
        return false;
    }
    const size_t half = bytes.size() / 2;
    if (!WriteAll(fd.get(), bytes.data(), half))
        return fail("cannot write " + temp);
    if (crash(AtomicWriteStep::HalfWritten)) {
        fd.Forget();
        return false;
    }
    if (!WriteAll(fd.get(), bytes.data() + half, bytes.size() - half))
        return fail("cannot write " + temp);
    if (crash(AtomicWriteStep::Written)) {
        fd.Forget();
        return false;
    }
    if (::fsync(fd.get()) != 0)
        return fail("cannot flush " + temp);
    if (!fd.Close())
        return fail("cannot close " + temp);
    // Close() has already emptied fd, so no Forget() is needed from here on.
    if (crash(AtomicWriteStep::Synced))
        return false;
    if (::rename(temp.c_str(), file.c_str()) != 0)
        return fail("cannot rename over " + file.string());
    // Stopping here returns false although the target already holds the new content.
    if (crash(AtomicWriteStep::Renamed))
        return false;

    // The new content is in place; flushing the folder makes the rename survive a power loss.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Only logged: the file is already replaced, so the write still counts as done.
    if (dirFd.get() < 0 || ::fsync(dirFd.get()) != 0)
        pl::Log::Warn(pl::Str("Could not flush the folder ", dir.string(), ": ", std::strerror(errno)));
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadFileCapped(const std::filesystem::path& file, size_t maxBytes,
                                                        std::string* error) {
    // Non-blocking so that a pipe in the file's place cannot stall the game.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        SetError(error, "cannot open " + file.string());
        return std::nullopt;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file tested is the one read.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = file.string() + " is not a regular file";
        return std::nullopt;
    }
    // Read in chunks and stop at the cap rather than trusting the size the
    // file system reports (the file may grow while it is read).
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[4096];
    while (true) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetError(error, "cannot read " + file.string());
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Tested before adding, so `out` stays within the cap. With a cap of 10 and 8 bytes held,
        // 2 more pass and 3 are refused.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            if (error)
                *error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}
