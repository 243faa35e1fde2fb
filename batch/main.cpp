#include <filesystem>
#include <fstream>
#include <iostream>

#include "batch/lote.h"
#include "platform/os/arguments.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    pintaluz::os::useUtf8Console();
    const std::vector<std::string> args = pintaluz::os::utf8Arguments(argc, argv);
    std::string error;
    const auto options = pintaluz::ParseLoteArgs(args, error);
    if (!options) {
        std::cerr << "pintaluz-lote: " << error << "\n"
                  << "uso: pintaluz-lote [--nome NOME] [--janela LxA] [--pasta DIR] [--saida FICHEIRO] [--estado] "
                     "[FICHEIRO | -]\n";
        return 2;
    }
    if (options->entrada == "-") return pintaluz::RunLote(*options, std::cin, std::cout, std::cerr);
    std::ifstream in(std::filesystem::path(std::u8string(options->entrada.begin(), options->entrada.end())),
                     std::ios::binary);
    if (!in) {
        std::cerr << "pintaluz-lote: não foi possível ler " << options->entrada << "\n";
        return 2;
    }
    return pintaluz::RunLote(*options, in, std::cout, std::cerr);
}
