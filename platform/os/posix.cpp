// Files on Linux and the other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "platform/os/arguments.h"
#include "platform/os/memory.h"
#include "platform/os/bounded_read.h"
#include "platform/os/files.h"

namespace pintaluz::os {
namespace {

// --- Small helpers -------------------------------------------------------------

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// --- Reading -------------------------------------------------------------------

FileError lookupFailure(int err) {
    if (err == ENOENT || err == ENOTDIR || err == ELOOP) return FileError::NotFound;
    if (err == EACCES || err == EPERM) return FileError::NotAllowed;
    if (err == ENAMETOOLONG) return FileError::NameTooLong;
    return FileError::ReadFailed;
}

FileError typeFailure(mode_t mode) {
    if (S_ISREG(mode)) return FileError::None;
    return S_ISDIR(mode) ? FileError::IsFolder : FileError::NotRegular;
}

// --- Writing -------------------------------------------------------------------

// The file a write lands on: through every symbolic link, however dangling,
// so that a link into a missing folder is told as the folder missing.
std::string finalTarget(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string link(std::size_t(PATH_MAX), '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n <= 0 || std::size_t(n) >= link.size()) return p;
        link.resize(std::size_t(n));
        p = link.front() == '/' ? link : folderOf(p) + "/" + link;
    }
    return p;  // a loop: the write fails and says why
}

std::optional<std::string> realFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string out(real);
    std::free(real);
    return out;
}

bool within(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// A link at the name is written through only when it is ours, every hop, and
// ends in the name's own folder or below: in a shared folder (sticky, open
// to all, as a class's often is) another user's link to one of our files
// would otherwise have our picture replace it, and the kernel's protection
// of such links does not apply, as we resolve them ourselves. Refused
// rather than replaced: in such a folder the link is not ours to remove,
// and the user's own link, kept, still says where the drawing was meant to go.
FileError linkRefusal(const std::string& path) {
    struct stat st {};
    // A folder on the way that is a link another user left in a shared
    // folder: refused as the kernel's protected_symlinks would refuse it,
    // which many systems leave off.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string step = path.substr(0, slash);
        if (::lstat(step.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid == ::geteuid()) continue;
        struct stat parent {};
        if (::stat(folderOf(step).c_str(), &parent) == 0 && (parent.st_mode & S_ISVTX) && (parent.st_mode & S_IWOTH) &&
            st.st_uid != parent.st_uid)
            return FileError::ForeignLink;
    }
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return FileError::None;
    const std::optional<std::string> home = realFolder(folderOf(path));
    if (!home) return FileError::None;  // no folder: the write says so
    std::string p = path;
    for (int hops = 0; hops < 40 && ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++hops) {
        if (st.st_uid != ::geteuid()) return FileError::ForeignLink;
        std::string link(std::size_t(PATH_MAX), '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n <= 0 || std::size_t(n) >= link.size()) return FileError::LinkLeavesFolder;
        link.resize(std::size_t(n));
        p = link.front() == '/' ? link : folderOf(p) + "/" + link;
    }
    // Its folder, through any links of folders on the way, must be ours.
    const std::optional<std::string> there = realFolder(folderOf(p));
    if (!there) return FileError::None;  // a missing folder: the write says so
    return within(*there, *home) ? FileError::None : FileError::LinkLeavesFolder;
}

// Why the file cannot be written there, as far as can be told beforehand.
FileError obstacle(const std::string& file, const std::string& folder) {
    if (file.size() >= PATH_MAX) return FileError::NameTooLong;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno == EACCES) return FileError::FolderLocked;
        return errno == ENAMETOOLONG ? FileError::NameTooLong : FileError::NoFolder;
    }
    if (!S_ISDIR(st.st_mode)) return FileError::NoFolder;
    const bool exists = ::lstat(file.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return FileError::FolderInTheWay;
    // Renaming over a FIFO or a device would replace it, not write to it.
    if (exists && !S_ISREG(st.st_mode)) return FileError::SpecialInTheWay;
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameOf(file).size() > std::size_t(nameMax > 0 ? nameMax : 255)) return FileError::NameTooLong;
    if (::access(folder.c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        return FileError::FolderLocked;
    if (exists && ::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
        return FileError::FileLocked;
    return FileError::None;
}

FileError writeFailure(int err) {
    if (err == ENOSPC || err == EDQUOT) return FileError::DiskFull;
    if (err == EACCES || err == EPERM || err == EROFS) return FileError::FolderLocked;
    return FileError::WriteFailed;
}

FileError renameFailure(int err) {
    switch (err) {
    case ENAMETOOLONG: return FileError::NameTooLong;
    case ENOENT:
    case ENOTDIR: return FileError::NoFolder;
    case EISDIR: return FileError::FolderInTheWay;
    case EACCES:
    case EPERM:
    case EROFS: return FileError::FolderLocked;
    case ENOSPC:
    case EDQUOT: return FileError::DiskFull;
    default: return FileError::NameRefused;  // EINVAL, EILSEQ: a name the file system refuses
    }
}

// After a failure, with the temporary file gone: what stands in the way now
// says more than the call that failed.
FileError diagnose(const std::string& file, const std::string& folder, FileError fromCall, std::size_t bytes) {
    if (const FileError why = obstacle(file, folder); why != FileError::None) return why;
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) == 0 && std::uint64_t(fs.f_bavail) * fs.f_frsize < bytes)
        return FileError::DiskFull;
    return fromCall;
}

std::string temporaryName(const std::string& folder) {
    static std::mt19937_64 random{std::random_device{}()};
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random()));
    return folder + "/" + std::string(detail::kTemporaryPrefix) + std::to_string(::getpid()) + "-" + hex +
           std::string(detail::kTemporarySuffix);
}

// The bytes into an open temporary file, with the old file's permissions.
FileError fill(int fd, std::span<const std::uint8_t> bytes, const std::string& file) {
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) (void)::fchmod(fd, old.st_mode & 07777);
    if (!writeAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) return writeFailure(errno);
    if (detail::beforeCommit) detail::beforeCommit();
    return FileError::None;
}

void syncFolder(const std::string& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) (void)::fsync(dir.get());
}

// A named temporary file, locked while we write it: the lock, and our process
// id in the name, tell a later writer whether it is stale.
FileError writeThroughNamed(const std::string& file, const std::string& folder, std::span<const std::uint8_t> bytes) {
    Fd fd;
    std::string tmp;
    for (int attempt = 0; !fd; ++attempt) {
        tmp = temporaryName(folder);
        fd.reset(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd && (errno != EEXIST || attempt == 16)) return writeFailure(errno);
    }
    (void)::flock(fd.get(), LOCK_EX);
    FileError why = fill(fd.get(), bytes, file);
    if (why == FileError::None) {
        if (::rename(tmp.c_str(), file.c_str()) == 0) return FileError::None;
        why = renameFailure(errno);
    }
    ::unlink(tmp.c_str());
    return why;
}

#ifdef O_TMPFILE
// An unnamed file in the folder, given a name only once it is whole, and then
// at once the file's: it cannot be left behind, except in the instant between
// the two, and then under a name the next write cleans up.
enum class Unnamed { Done, Failed, Unsupported };

Unnamed writeThroughUnnamed(const std::string& file, const std::string& folder, std::span<const std::uint8_t> bytes,
                            FileError& why) {
    Fd fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!fd) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) return Unnamed::Unsupported;
        why = writeFailure(errno);
        return Unnamed::Failed;
    }
    (void)::flock(fd.get(), LOCK_EX);  // for the instant it has a name
    why = fill(fd.get(), bytes, file);
    if (why != FileError::None) return Unnamed::Failed;
    const std::string tmp = temporaryName(folder);
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ::linkat(fd.get(), "", AT_FDCWD, tmp.c_str(), AT_EMPTY_PATH) != 0) {
        // No /proc and no right to link by descriptor: the named way.
        if (errno == ENOENT || errno == EPERM || errno == EACCES || errno == EOPNOTSUPP) return Unnamed::Unsupported;
        why = renameFailure(errno);
        return Unnamed::Failed;
    }
    if (::rename(tmp.c_str(), file.c_str()) == 0) return Unnamed::Done;
    why = renameFailure(errno);
    ::unlink(tmp.c_str());
    return Unnamed::Failed;
}
#endif

bool isOurTemporary(const std::string& name, pid_t& pid) {
    const std::string_view n = name;
    const auto& pre = detail::kTemporaryPrefix;
    const auto& suf = detail::kTemporarySuffix;
    if (n.size() <= pre.size() + suf.size() || n.substr(0, pre.size()) != pre ||
        n.substr(n.size() - suf.size()) != suf)
        return false;
    const std::string_view middle = n.substr(pre.size(), n.size() - pre.size() - suf.size());
    const auto dash = middle.find('-');
    if (dash == 0 || dash == std::string_view::npos) return false;
    std::int64_t number = 0;
    for (char c : middle.substr(0, dash)) {
        if (c < '0' || c > '9' || number > INT32_MAX) return false;
        number = number * 10 + (c - '0');
    }
    if (number > INT32_MAX) return false;
    pid = pid_t(number);
    return true;
}

}  // namespace

FileBytes readRegularFile(const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    // Looked at before it is opened: opening a device may do something.
    if (::stat(path.c_str(), &st) != 0) return {{}, lookupFailure(errno)};
    if (const FileError why = typeFailure(st.st_mode); why != FileError::None) return {{}, why};
    // Opened without blocking and looked at again: what lies at the path may
    // have changed since, and a FIFO would wait for a writer forever.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return {{}, lookupFailure(errno)};
    if (::fstat(fd.get(), &st) != 0) return {{}, FileError::ReadFailed};
    if (const FileError why = typeFailure(st.st_mode); why != FileError::None) return {{}, why};
    if (st.st_size < 0) return {{}, FileError::ReadFailed};
    return detail::readBounded(std::uint64_t(st.st_size), maxBytes, [&](std::uint8_t* at, std::size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd.get(), at, room);
            if (n < 0 && errno == EINTR) continue;
            return std::ptrdiff_t(n);
        }
    });
}

namespace {
FileError scriptKind(mode_t mode) {
    if (S_ISREG(mode) || S_ISFIFO(mode)) return FileError::None;
    return S_ISDIR(mode) ? FileError::IsFolder : FileError::NotRegular;
}
}  // namespace

FileError classifyScript(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return lookupFailure(errno);
    if (const FileError why = scriptKind(st.st_mode); why != FileError::None) return why;
    if (::access(path.c_str(), R_OK) != 0) return lookupFailure(errno);
    return FileError::None;
}

ScriptFile ScriptFile::open(const std::string& path) {
    if (const FileError why = classifyScript(path); why != FileError::None) return {-1, false, why};
    struct stat st {};
    const bool fifo = ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    // A regular file opened without blocking, so that a device put in its
    // place meanwhile is seen before it is waited on.
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | (fifo ? 0 : O_NONBLOCK));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return {-1, false, lookupFailure(errno)};
    ScriptFile file(fd, true, FileError::None);
    if (::fstat(fd, &st) != 0) file.error_ = FileError::ReadFailed;
    else file.error_ = scriptKind(st.st_mode);
    if (file.error_ != FileError::None) file.close();
    else if (!fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

ScriptFile ScriptFile::standardInput() {
    struct stat st {};
    if (::fstat(0, &st) != 0) return {-1, false, errno == EBADF ? FileError::NotFound : FileError::ReadFailed};
    if (S_ISDIR(st.st_mode)) return {-1, false, FileError::IsFolder};
    return {0, false, FileError::None};
}

void ScriptFile::close() {
    if (owned_ && handle_ >= 0) ::close(int(handle_));
    handle_ = -1;
    owned_ = false;
}

std::ptrdiff_t ScriptFile::read(char* at, std::size_t room) {
    if (error_ == FileError::None && handle_ < 0) error_ = FileError::ReadFailed;
    while (error_ == FileError::None) {
        const ssize_t n = ::read(int(handle_), at, room);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        // Standard input may come without blocking: wait for it here.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{int(handle_), POLLIN, 0};
            if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
        }
        error_ = errno == EISDIR ? FileError::IsFolder : FileError::ReadFailed;
    }
    return -1;
}

FileError writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (const FileError why = linkRefusal(path); why != FileError::None) return why;
    const std::string file = finalTarget(path);
    const std::string folder = folderOf(file);
    if (const FileError why = obstacle(file, folder); why != FileError::None) return why;
    detail::removeStaleTemporaries(folder);

    FileError why = FileError::None;
#ifdef O_TMPFILE
    if (detail::useUnnamedTemporary) {
        switch (writeThroughUnnamed(file, folder, bytes, why)) {
        case Unnamed::Done: syncFolder(folder); return FileError::None;
        case Unnamed::Failed: return diagnose(file, folder, why, bytes.size());
        case Unnamed::Unsupported: break;
        }
    }
#endif
    why = writeThroughNamed(file, folder, bytes);
    if (why != FileError::None) return diagnose(file, folder, why, bytes.size());
    syncFolder(folder);
    return FileError::None;
}

int detail::removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        pid_t pid = 0;
        if (!isOurTemporary(entry->d_name, pid)) continue;
        // A writer that is alive holds its file locked; one of our own
        // process is alive by definition. Only files both tests call dead go.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM) continue;
        const std::string path = folder + "/" + entry->d_name;
        Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::string pathInFolder(std::string_view folder, std::string_view relative) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    for (char c : relative) path += c == '\\' ? '/' : c;
    return path;
}

// The command line: arguments are already UTF-8 here, and so is the console.

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void useUtf8Console() {}

namespace {
int endRequestWriter = -1;

void noteEndRequest(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(endRequestWriter, &byte, 1);
    errno = saved;
}
}  // namespace

int endRequestDescriptor() {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    for (int fd : fds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    endRequestWriter = fds[1];
    struct sigaction action {};
    action.sa_handler = noteEndRequest;
    sigemptyset(&action.sa_mask);
    // The first request is handled by the event loop; a second one, should
    // that loop not answer, takes the system's own way out.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
    return fds[0];
}

std::vector<std::string> regularFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (const dirent* entry = ::readdir(d)) {
        struct stat st {};
        if (::fstatat(::dirfd(d), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) names.emplace_back(entry->d_name);
    }
    ::closedir(d);
    return names;
}

void* takeLargeBlock(std::size_t bytes) {
    // Aligned to a large page, so that the whole block can be made of them.
    void* block = nullptr;
    if (posix_memalign(&block, std::size_t(2) << 20, bytes) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
    (void)madvise(block, bytes, MADV_HUGEPAGE);  // a hint: refused, the small pages serve
#endif
    return block;
}

void giveLargeBlock(void* block, std::size_t) { std::free(block); }

}  // namespace pintaluz::os
