#pragma once
// The windows' command line in plain C++, the Qt window's and the Win32
// window's: the same options and texts; each shell only looks folders up.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pintaluz {

struct WindowOptions {
    std::string appFolder;                  // --pasta: the picture files of SALVAR and ABRIR
    std::string dataFolder;                 // Logo.txt and the about box's picture
    bool folderGiven = false;               // appFolder came from --pasta
    std::optional<std::string> name;        // --nome, UTF-8
    bool greet = true;                      // --sem-saudacao
    std::optional<std::string> scriptPath;  // --executar
    bool quitWhenDone = false;              // --sair
    bool help = false;                      // --help
    bool version = false;                   // --version
};

// What the system says of a --pasta value: the folder's absolute form, or
// that there is none, telling a file in the way from nothing at all.
struct FolderLookup {
    std::optional<std::string> absolute;
    bool somethingElse = false;  // the name exists and is not a folder
};

// `args` (UTF-8) without the program's name; `drawings` and `data` are the
// folders when no --pasta is given; `folder` looks a --pasta value up.
// --help and --version end the parsing where they stand. On bad usage
// returns nothing and sets `error` to a one-line message in Portuguese.
std::optional<WindowOptions> parseWindowArgs(const std::vector<std::string>& args, std::string drawings,
                                             std::string data,
                                             const std::function<FolderLookup(const std::string&)>& folder,
                                             std::string& error);

}  // namespace pintaluz
