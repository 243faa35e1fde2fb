#include "platform/window_options.h"

#include "platform/texts.h"

namespace pintaluz {

std::optional<WindowOptions> parseWindowArgs(const std::vector<std::string>& args, std::string drawings,
                                             std::string data,
                                             const std::function<FolderLookup(const std::string&)>& folder,
                                             std::string& error) {
    WindowOptions o;
    o.appFolder = std::move(drawings);
    o.dataFolder = std::move(data);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 < args.size()) return args[++i];
            error = texts::optionNeedsValue(a);
            return std::nullopt;
        };
        if (a == "--help") {
            o.help = true;
            return o;
        } else if (a == "--version") {
            o.version = true;
            return o;
        } else if (a == "--nome") {
            if (!(o.name = value())) return std::nullopt;
        } else if (a == "--sem-saudacao") {
            o.greet = false;
        } else if (a == "--pasta") {
            const auto v = value();
            if (!v) return std::nullopt;
            // An empty name would be the current folder, unasked.
            const FolderLookup found = v->empty() ? FolderLookup{} : folder(*v);
            if (!found.absolute) {
                error = found.somethingElse ? texts::folderIsNotAFolder(*v) : texts::folderDoesNotExist(*v);
                return std::nullopt;
            }
            o.appFolder = *found.absolute;
            o.folderGiven = true;
        } else if (a == "--executar") {
            if (!(o.scriptPath = value())) return std::nullopt;
        } else if (a == "--sair") {
            o.quitWhenDone = true;
        } else {
            error = texts::unknownOption(a);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace pintaluz
