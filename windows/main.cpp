// pintaluz.exe: the Win32 window over the core.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "pintaluz/version.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "platform/os/arguments.h"
#include "platform/os/files.h"
#include "platform/os/places.h"
#include "platform/pixel_image.h"
#include "platform/texts.h"
#include "platform/window_options.h"
#include "windows/dialogs.h"
#include "windows/main_window.h"
#include "windows/wide.h"

using namespace pintaluz;

namespace {

// A window program has no console of its own: text goes to the one it was
// started from, to a redirected handle, or, with neither, to a box.
void say(DWORD which, const std::string& utf8) {
    HANDLE h = ::GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
        if (::AttachConsole(ATTACH_PARENT_PROCESS)) h = ::GetStdHandle(which);
    }
    DWORD mode = 0, done = 0;
    if (h && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode)) {
        const std::wstring w = win::widen(utf8);
        ::WriteConsoleW(h, w.c_str(), DWORD(w.size()), &done, nullptr);
    } else if (h && h != INVALID_HANDLE_VALUE) {
        ::WriteFile(h, utf8.data(), DWORD(utf8.size()), &done, nullptr);
    } else {
        win::showMessage(nullptr, utf8);
    }
}

// The lines of --executar as the box gets them, or why they cannot be had:
// the same reading, decoding and words as pintaluz-lote's.
std::optional<std::vector<std::string>> readScript(const std::string& path, std::string& error) {
    // As long as a script may sensibly be; the rest is not read.
    constexpr std::size_t kMaxScriptBytes = std::size_t(kMaxPictureBytes);
    os::ScriptFile file = os::ScriptFile::open(path);
    ScriptLines lines(sourceOf(file), path);
    std::vector<std::string> keys;
    std::string warnings;
    std::size_t bytes = 0;
    while (bytes <= kMaxScriptBytes) {
        std::optional<DecodedLine> line = lines.next();
        if (!line) break;
        for (const std::string& w : line->warnings) warnings += "pintaluz: " + w + "\n";
        bytes += line->keys.size() + 1;
        keys.push_back(std::move(line->keys));
    }
    if (!warnings.empty()) say(STD_ERROR_HANDLE, warnings);
    if (lines.failure()) {
        error = *lines.failure();
        return std::nullopt;
    }
    return keys;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    // Installed under Program Files, nobody may write beside the program: the
    // drawings go in the user's Pictures. A portable copy keeps them beside it.
    const std::string here = os::programFolder();
    const bool installed = os::installedProgram();
    std::string drawings = here;
    if (installed) {
        const std::string pictures = os::picturesFolder();
        if (!pictures.empty()) drawings = os::pathInFolder(pictures, "Pintaluz");
    }
    std::string error;
    const auto folder = [](const std::string& path) -> FolderLookup {
        if (!os::isFolder(path)) return {std::nullopt, os::classifyScript(path) != os::FileError::NotFound};
        std::string absolute = os::absolutePath(path);
        if (absolute.empty()) return {};
        return {absolute};
    };
    const std::optional<WindowOptions> options =
        parseWindowArgs(os::utf8Arguments(0, nullptr), drawings, here, folder, error);
    if (!options) {
        say(STD_ERROR_HANDLE, "pintaluz: " + error + "\n" + std::string(texts::kWindowUsage) + "\n");
        return 2;
    }
    if (options->help) {
        const std::string helpDocument = os::pathInFolder(options->dataFolder, design::kHelpDocumentFile);
        say(STD_OUTPUT_HANDLE, texts::windowHelp(options->appFolder, helpDocument));
        return 0;
    }
    if (options->version) {
        say(STD_OUTPUT_HANDLE, texts::versionLine("pintaluz", kVersion) + "\n");
        return 0;
    }
    std::vector<std::string> script;
    if (options->scriptPath) {
        auto lines = readScript(*options->scriptPath, error);
        if (!lines) {
            say(STD_ERROR_HANDLE, "pintaluz: " + error + "\n");
            return 2;
        }
        script = std::move(*lines);
    }
    std::string folderProblem;
    if (installed && !options->folderGiven && !os::makeFolders(options->appFolder)) {
        folderProblem = texts::cannotMakeDrawingsFolder(options->appFolder);
        say(STD_ERROR_HANDLE, "pintaluz: " + folderProblem + "\n");
    }

    win::MainWindow window(*options);
    window.setScript(std::move(script));
    window.setStartupNote(folderProblem);
    if (!window.create(showCommand)) return 1;
    return window.run();
}
