#pragma once
// The window's command line in plain C++, for a shell with no toolkit of its
// own to parse it (the Win32 window): the same options and texts as the Qt
// window's.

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

// `args` (UTF-8) without the program's name; `drawings` and `data` are the
// folders when no --pasta is given. `folder` answers the absolute form of a
// --pasta value, or nothing when it is not a folder. --help and --version end
// the parsing where they stand. On bad usage returns nothing and sets `error`
// to a one-line message in Portuguese.
std::optional<WindowOptions> parseWindowArgs(const std::vector<std::string>& args, std::string drawings,
                                             std::string data,
                                             const std::function<std::optional<std::string>(const std::string&)>& folder,
                                             std::string& error);

}  // namespace pintaluz
