// Files on Windows, through the wide-character calls: a UTF-8 path becomes
// UTF-16 here and nowhere else, so «SALVAR\AÇÃO» makes AÇÃO.bmp.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <random>
#include <string>
#include <utility>

#include "platform/os/arguments.h"
#include "platform/os/bounded_read.h"
#include "platform/os/files.h"
#include "platform/os/memory.h"
#include "platform/os/places.h"

namespace pintaluz::os {
namespace {

// --- Small helpers -------------------------------------------------------------

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    // Both empty values count, because CreateFileW reports failure with INVALID_HANDLE_VALUE while
    // OpenProcess reports it with null.
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    // On an empty Handle this makes no system call, so the retry loop in writeFileAtomically can
    // still ask GetLastError why CreateFileW failed.
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (*this) ::CloseHandle(h_);
        h_ = h;
    }

private:
    HANDLE h_;
};

// Empty when the text is not valid UTF-8 (or holds a NUL).
std::wstring widen(const std::string& utf8) {
    // A NUL inside would end the path early in the calls that take c_str(), naming a different
    // file. Callers treat the empty result as a failure.
    if (utf8.empty() || utf8.find('\0') != std::string::npos) return {};
    // The first call only measures. With an explicit length no terminator is counted, so the 6
    // bytes of «AÇÃO» give n = 4 units.
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), w.data(), n);
    return w;
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// «A\B.bmp» gives «A», a bare name gives «.», and «C:\B.bmp» gives «C:\» once the separator cut
// off at index 2 is put back.
std::wstring folderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        // «C:NAME» is relative to the drive's current folder.
        if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
        return L".";
    }
    std::wstring folder = path.substr(0, slash);
    // The root of a drive keeps its separator: «C:» alone is another folder.
    if (folder.empty() || (folder.size() == 2 && folder[1] == L':')) folder += L'\\';
    return folder;
}

// The colon ends a folder part too, so «C:NAME» yields «NAME» and the device and length checks see
// the bare name.
std::wstring nameOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/:");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A folder that already ends in a separator, such as the «C:\» from folderOf, must not get a
// second one.
std::wstring join(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && isSeparator(folder.back())) return folder + name;
    return folder + L'\\' + name;
}

// CON, NUL, COM1 and the like name a device in every folder, whatever the
// extension; reading the console would wait for input forever.
bool isDeviceName(const std::wstring& fileName) {
    // Cut at the first dot, not the last: «nul.tar.gz» is tested as «nul». Trailing spaces go
    // next, so «con .txt» is still found to be CON.
    std::wstring base = fileName.substr(0, fileName.find(L'.'));
    while (!base.empty() && (base.back() == L' ' || base.back() == L'.')) base.pop_back();
    // Only ASCII letters are raised, which is enough for the device names and does not depend on
    // the locale.
    for (wchar_t& c : base)
        if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
    for (const wchar_t* d : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (base == d) return true;
    // Exactly four characters: COM1 is a device, while COM10 is an ordinary name.
    if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0)) return false;
    const wchar_t n = base[3];
    // Windows takes the superscript digits one, two and three as port numbers as well.
    return (n >= L'0' && n <= L'9') || n == L'\u00B9' || n == L'\u00B2' || n == L'\u00B3';
}

// NTFS, FAT32 and exFAT all take 255 UTF-16 units in a name.
constexpr std::size_t kNameMax = 255;

// --- Reading -------------------------------------------------------------------

FileError lookupFailure(DWORD err) {
    // A sharing violation means that another process holds the file open in a way that shuts us
    // out, so it is told as a lack of permission.
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE: return FileError::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return FileError::NotAllowed;
    case ERROR_FILENAME_EXCED_RANGE: return FileError::NameTooLong;
    default: return FileError::ReadFailed;
    }
}

// --- Writing -------------------------------------------------------------------

FileError obstacle(const std::wstring& file, const std::wstring& folder) {
    // The folder is tested first, since a missing one would make the questions about the file
    // meaningless. The function runs before a write and again from diagnose after a failed one.
    const DWORD dir = ::GetFileAttributesW(folder.c_str());
    if (dir == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_ACCESS_DENIED) return FileError::FolderLocked;
        return err == ERROR_FILENAME_EXCED_RANGE ? FileError::NameTooLong : FileError::NoFolder;
    }
    if (!(dir & FILE_ATTRIBUTE_DIRECTORY)) return FileError::NoFolder;
    const std::wstring name = nameOf(file);
    // Tested by name alone, before the system is asked about the path, because a device name does
    // not refer to a file in the folder.
    if (isDeviceName(name)) return FileError::SpecialInTheWay;
    const DWORD attrs = ::GetFileAttributesW(file.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) return FileError::FolderInTheWay;
    if (name.size() > kNameMax) return FileError::NameTooLong;
    // Only the read-only attribute can be told beforehand; Windows ignores it on a folder.
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) return FileError::FileLocked;
    // None is no promise: access lists are not examined here, so creating or replacing the file
    // can still be refused.
    return FileError::None;
}

// The path a name leads to once every link and junction is followed; empty
// when it leads nowhere.
std::wstring finalPath(const std::wstring& path) {
    Handle h(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return {};
    std::wstring out(32768, L'\0');
    const DWORD n = ::GetFinalPathNameByHandleW(h.get(), out.data(), DWORD(out.size()), FILE_NAME_NORMALIZED);
    if (n == 0 || n >= out.size()) return {};
    out.resize(n);
    return out;
}

std::wstring upper(std::wstring s) {
    ::CharUpperBuffW(s.data(), DWORD(s.size()));
    return s;
}

// A symbolic link or a junction at the name (or, under Wine, a link of the
// system below) is written through only when it leads into the name's own
// folder or below, and then the file it leads to is what gets replaced;
// one that leads out, or nowhere that can be told, is refused and left as
// it is, its target untouched. Who made it is not asked: making a symbolic
// link takes an administrator or developer mode. `file` becomes the path
// to write.
FileError linkRefusal(std::wstring& file, const std::wstring& folder) {
    const DWORD attrs = ::GetFileAttributesW(file.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return FileError::None;
    const std::wstring home = finalPath(folder), target = finalPath(file);
    if (home.empty() || target.empty())
        return (attrs & FILE_ATTRIBUTE_REPARSE_POINT) ? FileError::LinkLeavesFolder : FileError::None;
    const std::wstring h = upper(home), t = upper(target);
    const std::wstring self = h + (isSeparator(h.back()) ? L"" : L"\\") + upper(nameOf(file));
    if (t == self) return FileError::None;  // the name is the file itself
    const bool inside = t.size() > h.size() && t.compare(0, h.size(), h) == 0 &&
                        (isSeparator(h.back()) || isSeparator(t[h.size()]));
    if (!inside) return FileError::LinkLeavesFolder;
    file = target;
    return FileError::None;
}

// For creating, filling and flushing the temporary file. That file is new, so a denied access is
// blamed on the folder; replaceFailure reads the same code differently.
FileError writeFailure(DWORD err) {
    switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileError::DiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return FileError::FolderLocked;
    case ERROR_PATH_NOT_FOUND: return FileError::NoFolder;
    case ERROR_FILENAME_EXCED_RANGE: return FileError::NameTooLong;
    default: return FileError::WriteFailed;
    }
}

// By now a temporary file has been created in the folder, so a denied access points at the file
// being replaced and becomes FileLocked.
FileError replaceFailure(DWORD err) {
    switch (err) {
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return FileError::NameRefused;
    case ERROR_FILENAME_EXCED_RANGE: return FileError::NameTooLong;
    case ERROR_PATH_NOT_FOUND: return FileError::NoFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED: return FileError::FileLocked;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileError::DiskFull;
    default: return FileError::WriteFailed;
    }
}

// The caller has already turned its error code into fromCall, so the calls here may overwrite
// GetLastError. The order is an obstacle first, then lack of room, then fromCall: with 2 MB free
// and 5 MB to write, the answer is DiskFull.
FileError diagnose(const std::wstring& file, const std::wstring& folder, FileError fromCall, std::size_t bytes) {
    if (const FileError why = obstacle(file, folder); why != FileError::None) return why;
    ULARGE_INTEGER free{};
    if (::GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr) && free.QuadPart < bytes)
        return FileError::DiskFull;
    return fromCall;
}

std::wstring temporaryName(const std::wstring& folder) {
    // Seeded once per process. The tick count and process id still vary the seed if random_device
    // repeats itself.
    static std::mt19937_64 random{std::random_device{}() ^ ::GetTickCount64() ^ ::GetCurrentProcessId()};
    // Sixteen hex digits and the terminating NUL.
    wchar_t hex[17];
    std::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(random()));
    const std::wstring prefix(detail::kTemporaryPrefix.begin(), detail::kTemporaryPrefix.end());
    const std::wstring suffix(detail::kTemporarySuffix.begin(), detail::kTemporarySuffix.end());
    // Process 4312 gets a name like «.pintaluz-4312-00000000000a1f3c.tmp». isOurTemporary takes
    // the id back out of it, so the two must change together.
    return join(folder, prefix + std::to_wstring(::GetCurrentProcessId()) + L"-" + hex + suffix);
}

bool writeAll(HANDLE h, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // WriteFile counts in a DWORD, so large data goes in pieces of at most 1 GiB; 3 GiB take
        // at least three rounds.
        const DWORD chunk = DWORD(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        // A successful call that wrote nothing counts as a failure, or the loop would never end.
        if (!::WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

// Once the temporary file is whole: ReplaceFileW keeps the old file's
// attributes and access lists; a new name is a move.
bool commit(const std::wstring& tmp, const std::wstring& file) {
    // ReplaceFileW needs an existing file to replace. On false, the caller reads the reason from
    // GetLastError, so nothing may be called between the failure and the return.
    if (::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (::ReplaceFileW(file.c_str(), tmp.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
            return true;
        if (::GetLastError() != ERROR_FILE_NOT_FOUND) return false;  // gone meanwhile: a move will do
    }
    // The replace flag covers a file that appeared since the check. Write-through makes the call
    // wait until the move has reached the disk.
    return ::MoveFileExW(tmp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool isOurTemporary(const std::wstring& name, DWORD& pid) {
    const std::wstring prefix(detail::kTemporaryPrefix.begin(), detail::kTemporaryPrefix.end());
    const std::wstring suffix(detail::kTemporarySuffix.begin(), detail::kTemporarySuffix.end());
    // Strictly longer than both ends together, so that they cannot overlap and something is left
    // between them.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::wstring middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto dash = middle.find(L'-');
    // A process id has at most 10 digits (4294967295). The limit also keeps n far from
    // overflowing; 9999999999 still fits and is refused by the range check below.
    if (dash == 0 || dash == std::wstring::npos || dash > 10) return false;
    unsigned long long n = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (middle[i] < L'0' || middle[i] > L'9') return false;
        n = n * 10 + unsigned(middle[i] - L'0');
    }
    if (n > 0xFFFFFFFFull) return false;
    pid = DWORD(n);
    return true;
}

// A denied open still proves that the process exists. A successful one does not prove that it
// runs, since an ended process can be opened while someone holds a handle to it; the wait of zero
// tells them apart, timing out only while it runs. An id reused by another process merely keeps
// the stale file for longer.
bool processAlive(DWORD pid) {
    Handle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
    return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

int removeStale(const std::wstring& folder) {
    const std::wstring prefix(detail::kTemporaryPrefix.begin(), detail::kTemporaryPrefix.end());
    const std::wstring suffix(detail::kTemporarySuffix.begin(), detail::kTemporarySuffix.end());
    WIN32_FIND_DATAW found;
    // The pattern only narrows the search; isOurTemporary decides, and supplies the process id.
    HANDLE search = ::FindFirstFileW(join(folder, prefix + L"*" + suffix).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int removed = 0;
    do {
        DWORD pid = 0;
        // In a do-while loop, continue goes to the condition, so FindNextFileW still moves on to
        // the next entry.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // Files of our own process are spared, as another write here may be using them. The id is
        // set only when isOurTemporary returns true, hence the order of the tests.
        if (!isOurTemporary(found.cFileName, pid) || pid == ::GetCurrentProcessId() || processAlive(pid)) continue;
        // A writer still at work holds its file open without sharing: the delete fails.
        if (::DeleteFileW(join(folder, found.cFileName).c_str())) ++removed;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return removed;
}

}  // namespace

FileBytes readRegularFile(const std::string& path, std::size_t maxBytes) {
    const std::wstring w = widen(path);
    if (w.empty()) return {{}, FileError::NotFound};
    // Refused before anything is opened.
    if (isDeviceName(nameOf(w))) return {{}, FileError::NotRegular};
    const DWORD attrs = ::GetFileAttributesW(w.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return {{}, lookupFailure(::GetLastError())};
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return {{}, FileError::IsFolder};
    // Sharing everything lets others write, rename or delete the file meanwhile; readBounded copes
    // with a size that changes.
    Handle h(::CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return {{}, lookupFailure(::GetLastError())};
    // The name check cannot catch everything: a pipe, for one, is recognised only by the type of
    // its open handle.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return {{}, FileError::NotRegular};
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h.get(), &size) || size.QuadPart < 0) return {{}, FileError::ReadFailed};
    return detail::readBounded(std::uint64_t(size.QuadPart), maxBytes, [&](std::uint8_t* at, std::size_t room) {
        DWORD n = 0;
        // A shorter read than asked for is fine, because readBounded comes back for the rest. At
        // the end of the file ReadFile succeeds with n = 0, which stops it.
        const DWORD want = DWORD(std::min<std::size_t>(room, 1u << 30));
        if (!::ReadFile(h.get(), at, want, &n, nullptr)) return std::ptrdiff_t(-1);
        return std::ptrdiff_t(n);
    });
}

FileError classifyScript(const std::string& path) {
    const std::wstring w = widen(path);
    if (w.empty()) return FileError::NotFound;
    if (isDeviceName(nameOf(w))) return FileError::NotRegular;
    const DWORD attrs = ::GetFileAttributesW(w.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return lookupFailure(::GetLastError());
    return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? FileError::IsFolder : FileError::None;
}

ScriptFile ScriptFile::open(const std::string& path) {
    if (const FileError why = classifyScript(path); why != FileError::None) return {-1, false, why};
    HANDLE h = ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {-1, false, lookupFailure(::GetLastError())};
    ScriptFile file(reinterpret_cast<std::intptr_t>(h), true, FileError::None);
    // A file on a disk or a named pipe; a console or a printer is not a script.
    const DWORD type = ::GetFileType(h);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
        file.close();
        file.error_ = FileError::NotRegular;
    }
    return file;
}

ScriptFile ScriptFile::standardInput() {
    const HANDLE h = ::GetStdHandle(STD_INPUT_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return {-1, false, FileError::NotFound};
    return {reinterpret_cast<std::intptr_t>(h), false, FileError::None};
}

void ScriptFile::close() {
    if (owned_ && handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
    owned_ = false;
}

std::ptrdiff_t ScriptFile::read(char* at, std::size_t room) {
    if (error_ == FileError::None && handle_ == -1) error_ = FileError::ReadFailed;
    if (error_ != FileError::None) return -1;
    DWORD n = 0;
    const DWORD want = DWORD(std::min<std::size_t>(room, 1u << 30));
    if (::ReadFile(reinterpret_cast<HANDLE>(handle_), at, want, &n, nullptr)) return std::ptrdiff_t(n);
    const DWORD err = ::GetLastError();
    // A pipe whose writer has gone has ended, as a file does.
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
    error_ = FileError::ReadFailed;
    return -1;
}

FileError writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::wstring file = widen(path);
    if (file.empty()) return FileError::NameRefused;
    if (const FileError why = linkRefusal(file, folderOf(file)); why != FileError::None) return why;
    const std::wstring folder = folderOf(file);
    if (const FileError why = obstacle(file, folder); why != FileError::None) return why;
    removeStale(folder);

    std::wstring tmp;
    Handle h;
    for (int attempt = 0; !h; ++attempt) {
        tmp = temporaryName(folder);
        // No sharing while we write: a later writer's clean-up cannot take it.
        h.reset(::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h && (::GetLastError() != ERROR_FILE_EXISTS || attempt == 16))
            return diagnose(file, folder, writeFailure(::GetLastError()), bytes.size());
    }
    FileError why = FileError::None;
    if (!writeAll(h.get(), bytes.data(), bytes.size()) || !::FlushFileBuffers(h.get()))
        why = writeFailure(::GetLastError());
    else if (detail::beforeCommit)
        detail::beforeCommit();
    h.reset();
    if (why == FileError::None) {
        if (commit(tmp, file)) return FileError::None;
        why = replaceFailure(::GetLastError());
    }
    ::DeleteFileW(tmp.c_str());
    return diagnose(file, folder, why, bytes.size());
}

int detail::removeStaleTemporaries(const std::string& folder) {
    const std::wstring w = widen(folder);
    return w.empty() ? 0 : removeStale(w);
}

std::string pathInFolder(std::string_view folder, std::string_view relative) {
    std::string path(folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    // Going byte by byte cannot damage UTF-8, where the bytes of a multi-byte character are all
    // above 0x7F.
    for (char c : relative) path += c == '/' ? '\\' : c;
    return path;
}

// --- The command line ------------------------------------------------------------

namespace {

// Unpaired surrogates become U+FFFD.
std::string fromWide(const wchar_t* w) {
    // With length -1 the count includes the terminating NUL, so 1 means an empty text and 0 a
    // failure; both give an empty string.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(std::size_t(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.pop_back();  // the terminating NUL
    return s;
}

}  // namespace

// argv comes in the system's code page and may have lost characters, so the wide command line is
// split anew. argv serves only if that fails. Either way the program's name is left out.
std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int n = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    if (!wide) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
    std::vector<std::string> out;
    for (int i = 1; i < n; ++i) out.push_back(fromWide(wide[i]));
    ::LocalFree(wide);
    return out;
}

void useUtf8Console() { ::SetConsoleOutputCP(CP_UTF8); }

// The value the POSIX version returns when it has no pipe: there is no descriptor to watch.
int endRequestDescriptor() { return -1; }

// --- Places ------------------------------------------------------------------------

namespace {

std::wstring knownFolder(REFKNOWNFOLDERID id) {
    PWSTR p = nullptr;
    std::wstring out;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &p)) && p) out = p;
    ::CoTaskMemFree(p);
    return out;
}

std::wstring withoutTrailingSeparator(std::wstring path) {
    while (path.size() > 1 && isSeparator(path.back()) && !(path.size() == 3 && path[1] == L':')) path.pop_back();
    return path;
}

// `inner` is `outer` or lies inside it, letters compared as the file system does.
bool liesIn(const std::wstring& inner, const std::wstring& outer) {
    if (outer.empty() || inner.size() < outer.size()) return false;
    if (::CompareStringOrdinal(inner.data(), int(outer.size()), outer.data(), int(outer.size()), TRUE) != CSTR_EQUAL)
        return false;
    return inner.size() == outer.size() || isSeparator(inner[outer.size()]) || isSeparator(outer.back());
}

std::wstring programFolderWide() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);
    }
    return folderOf(buf);
}

}  // namespace

std::string programFolder() { return fromWide(programFolderWide().c_str()); }

std::string picturesFolder() { return fromWide(knownFolder(FOLDERID_Pictures).c_str()); }

bool installedProgram() {
    const std::wstring here = withoutTrailingSeparator(programFolderWide());
    for (REFKNOWNFOLDERID id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86})
        if (liesIn(here, withoutTrailingSeparator(knownFolder(id)))) return true;
    return false;
}

bool isFolder(const std::string& path) {
    const std::wstring w = widen(path);
    if (w.empty()) return false;
    const DWORD a = ::GetFileAttributesW(w.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool makeFolders(const std::string& path) {
    const std::wstring w = widen(absolutePath(path));
    if (w.empty()) return false;
    // SHCreateDirectoryExW wants an absolute path and makes the parents too.
    const int r = ::SHCreateDirectoryExW(nullptr, w.c_str(), nullptr);
    return (r == ERROR_SUCCESS || r == ERROR_ALREADY_EXISTS || r == ERROR_FILE_EXISTS) && isFolder(path);
}

std::string absolutePath(const std::string& path) {
    const std::wstring w = widen(path);
    if (w.empty()) return {};
    const DWORD n = ::GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    const DWORD m = ::GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
    if (m == 0 || m >= n) return {};
    full.resize(m);
    return fromWide(withoutTrailingSeparator(full).c_str());
}

std::vector<std::string> regularFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    const std::wstring w = widen(folder);
    if (w.empty()) return names;
    WIN32_FIND_DATAW found;
    const HANDLE h = ::FindFirstFileW((w + (isSeparator(w.back()) ? L"*" : L"\\*")).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
            names.push_back(fromWide(found.cFileName));
    } while (::FindNextFileW(h, &found));
    ::FindClose(h);
    return names;
}

// Large pages need a privilege a pupil's account does not have.
void* takeLargeBlock(std::size_t bytes) { return std::malloc(bytes); }

void giveLargeBlock(void* block, std::size_t) { std::free(block); }

}  // namespace pintaluz::os
