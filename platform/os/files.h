#pragma once
// The operating system's files behind one small interface, so that nothing
// else in platform/ includes a system header: os/posix.cpp or os/windows.cpp,
// chosen by the build. Paths are UTF-8 in the system's own form.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pintaluz::os {

// Why a file could not be read or written, as far as the system tells.
enum class FileError {
    None,
    // Reading.
    NotFound,    // no such file, or a folder on the way is missing
    NotAllowed,  // no permission to read it
    IsFolder,    // the name is a folder's
    NotRegular,  // a FIFO, a device, a socket: reading would block or never end
    ReadFailed,
    // Both.
    NameTooLong,
    // Writing.
    NoFolder,         // the folder to write into does not exist
    FolderLocked,     // no permission to write in the folder
    FileLocked,       // the file exists and is protected against writing
    FolderInTheWay,   // a folder has the name
    SpecialInTheWay,  // something that is not a regular file has the name
    DiskFull,
    NameRefused,  // the file system does not take the name
    // A link at the name that is not followed: another user's (a shared
    // folder's trap: it would replace that user's target with our bytes), or
    // one that leads out of the folder the name is in.
    ForeignLink,
    LinkLeavesFolder,
    WriteFailed,
};

struct FileBytes {
    std::vector<std::uint8_t> bytes;
    FileError error = FileError::None;
    bool cut = false;  // the file goes on past the bytes read
};

// A regular file read once into one buffer, no further than `maxBytes`: what
// lies beyond is left unread, and `cut` says there was more. A FIFO or a
// device is refused without waiting on it.
FileBytes readRegularFile(const std::string& path, std::size_t maxBytes);

// --- Scripts: read as they come ----------------------------------------------

// What reading a script at `path` would meet, told without opening it:
// None for a regular file or a FIFO (read as its writer writes); IsFolder;
// NotRegular for a device or a socket (/dev/zero never ends); NotFound;
// NotAllowed; NameTooLong.
FileError classifyScript(const std::string& path);

// A script open for reading a piece at a time: pintaluz-lote's and the
// window's --executar.
class ScriptFile {
public:
    // What classifyScript takes, opened (a FIFO waits here for its writer);
    // anything else gives a file whose first read fails with the reason.
    static ScriptFile open(const std::string& path);
    // Standard input, whatever it is but a folder; closed, it is NotFound.
    static ScriptFile standardInput();

    ScriptFile(ScriptFile&& other) noexcept
        : handle_(std::exchange(other.handle_, -1)), owned_(std::exchange(other.owned_, false)), error_(other.error_) {}
    ScriptFile& operator=(ScriptFile&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, -1);
            owned_ = std::exchange(other.owned_, false);
            error_ = other.error_;
        }
        return *this;
    }
    ~ScriptFile() { close(); }

    // Up to `room` bytes: how many were read, 0 at the end, or -1 on a
    // failure, which error() then says (and every later read repeats).
    std::ptrdiff_t read(char* at, std::size_t room);
    FileError error() const { return error_; }

private:
    ScriptFile(std::intptr_t handle, bool owned, FileError error) : handle_(handle), owned_(owned), error_(error) {}
    void close();  // the system's own call, where the handle is owned

    std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE
    bool owned_ = false;         // standard input is left open
    FileError error_ = FileError::None;
};

// Puts `bytes` at `path` so that the file there is at every moment either
// the whole new content or exactly what it was, even if the process is
// killed. A symbolic link at the name is followed, its target being what
// gets replaced, only when every link on the way is the writer's own and
// the target lies in the name's folder or below it; otherwise nothing is
// written (ForeignLink, LinkLeavesFolder), the link and its target left as
// they were. An existing file keeps its permissions.
//
// The bytes go first into a temporary file in the same folder. Where the
// system allows it (Linux) that file has no name until the moment it takes
// the file's place, so it cannot outlive the process; elsewhere its name
// marks it as ours, and every write removes the ones left in its folder by
// writers that are gone.
FileError writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// `relative`, folders separated by "\" or "/", as a path inside `folder`:
// one separator between them (none added after a root folder, "/" or
// "C:\"; no folder gives `relative` alone, never a path from the root), and
// every separator in the system's own form.
std::string pathInFolder(std::string_view folder, std::string_view relative);

// The names of the regular files directly in `folder` (UTF-8), links to
// regular files included, in no order; none when it cannot be read.
std::vector<std::string> regularFilesIn(const std::string& folder);

namespace detail {
// Open for the tests, which stand in for a kill in the middle of a write.
// Our temporary files are named kTemporaryPrefix + process id + "-" +
// random hex + kTemporarySuffix.
inline constexpr std::string_view kTemporaryPrefix = ".pintaluz-";
inline constexpr std::string_view kTemporarySuffix = ".tmp";
// Called once the bytes are in the temporary file, before it takes the name.
inline void (*beforeCommit)() = nullptr;
// False: the named temporary file, as on a system without unnamed ones.
inline bool useUnnamedTemporary = true;
// Removes, in `folder`, the temporary files whose writers are gone; returns
// how many it removed.
int removeStaleTemporaries(const std::string& folder);
}  // namespace detail

}  // namespace pintaluz::os
