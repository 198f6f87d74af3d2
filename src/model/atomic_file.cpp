// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomic_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vimbal {

namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return fd_; }
    // Closes now; false when the close itself reports an error (data may not have been written).
    bool close() {
        if (fd_ < 0) {
            return true;
        }
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

  private:
    int fd_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new, exclusive temporary file next to `target`; its name starts with a dot so that a
// crash leaves nothing that looks like the user's file.
int createTemporary(const std::filesystem::path& target, mode_t mode,
                    std::filesystem::path& tempPath) {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto suffix = std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                            std::to_string(seed() & 0xFFFFFF);
        tempPath = target.parent_path() / ("." + target.filename().string() + "." + suffix);
        const int fd =
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The file a plain open for writing would reach: symbolic links followed one by one, the last
// one possibly dangling (the open would create the file it names). Empty with `err` set when
// the links loop or a step cannot be read.
std::optional<std::filesystem::path> followLinks(std::filesystem::path path, int& err) {
    constexpr int MaxLinks = 40; // as the kernel allows
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                return path; // a new file; a missing folder fails when the file is created
            }
            err = errno;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) {
            return path;
        }
        std::error_code ec;
        const auto next = std::filesystem::read_symlink(path, ec);
        if (ec) {
            err = ec.value();
            return std::nullopt;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    err = ELOOP;
    return std::nullopt;
}

// Why an existing target must not be replaced, as a plain write to it would be refused; 0 when
// it may. Root may write anything, but a file without a single write bit is read-only on
// purpose, so it is refused for root too.
int refusalToReplace(const std::filesystem::path& target, const struct stat& st) {
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        return -1; // a pipe, device or socket: no file to replace
    }
    if (S_ISREG(st.st_mode) && ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        return EACCES;
    }
    return 0;
}

void syncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename itself already happened
        ::close(fd);
    }
}

} // namespace

FileReadResult readWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileReadResult r;
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        r.error = errno == ENOENT ? FileError::NotFound : FileError::OpenFailed;
        r.detail = errnoText(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        r.error = FileError::ReadFailed;
        r.detail = errnoText(errno);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = FileError::OpenFailed;
        r.detail = NotARegularFile;
        return r;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        r.error = FileError::TooLarge;
        r.detail = "file larger than " + std::to_string(maxBytes) + " bytes";
        return r;
    }
    // Read to the end rather than trusting the size, and stop one byte past the limit so a
    // file that grows while being read is still refused.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    while (true) {
        if (used == bytes.size()) {
            if (bytes.size() > maxBytes) {
                r.error = FileError::TooLarge;
                r.detail = "file larger than " + std::to_string(maxBytes) + " bytes";
                return r;
            }
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            r.error = FileError::ReadFailed;
            r.detail = errnoText(errno);
            return r;
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) {
        r.error = FileError::TooLarge;
        r.detail = "file larger than " + std::to_string(maxBytes) + " bytes";
        return r;
    }
    bytes.resize(used);
    r.bytes = std::move(bytes);
    return r;
}

FileWriteResult writeFileAtomically(const std::filesystem::path& requested,
                                    std::span<const std::uint8_t> bytes) {
    FileWriteResult r;
    auto fail = [&r](FileError error, int err) {
        r.error = error;
        r.detail = errnoText(err);
        return r;
    };
    int err = 0;
    const auto followed = followLinks(requested, err);
    if (!followed) {
        return fail(FileError::OpenFailed, err);
    }
    const std::filesystem::path& target = *followed;

    mode_t mode = 0666; // the umask applies when the file is created
    struct stat st {};
    const bool replacing = ::stat(target.c_str(), &st) == 0;
    if (replacing) {
        const int refusal = refusalToReplace(target, st);
        if (refusal < 0) {
            r.error = FileError::OpenFailed;
            r.detail = NotARegularFile;
            return r;
        }
        if (refusal > 0) {
            return fail(FileError::OpenFailed, refusal);
        }
        mode = st.st_mode & 07777;
    }

    std::filesystem::path tempPath;
    Fd fd(createTemporary(target, mode, tempPath));
    if (fd.get() < 0) {
        return fail(FileError::OpenFailed, errno);
    }
    auto discard = [&tempPath](FileWriteResult result) {
        ::unlink(tempPath.c_str());
        return result;
    };
    // The creation mode is filtered by the umask; an existing file keeps its own bits exactly.
    if (replacing && ::fchmod(fd.get(), mode) != 0) {
        return discard(fail(FileError::WriteFailed, errno));
    }
    if (!writeAll(fd.get(), bytes)) {
        return discard(fail(FileError::WriteFailed, errno));
    }
    if (::fsync(fd.get()) != 0) {
        return discard(fail(FileError::SyncFailed, errno));
    }
    if (!fd.close()) {
        return discard(fail(FileError::WriteFailed, errno));
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        return discard(fail(FileError::RenameFailed, errno));
    }
    syncDirectory(target.parent_path());
    return r;
}

void ignoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

const char* fileErrorText(FileError error) {
    switch (error) {
    case FileError::None:
        return "no error";
    case FileError::NotFound:
        return "file not found";
    case FileError::OpenFailed:
        return "cannot open file";
    case FileError::TooLarge:
        return "file too large";
    case FileError::ReadFailed:
        return "cannot read file";
    case FileError::WriteFailed:
        return "cannot write file";
    case FileError::SyncFailed:
        return "cannot flush file to disk";
    case FileError::RenameFailed:
        return "cannot replace file";
    }
    return "unknown error";
}

} // namespace vimbal
