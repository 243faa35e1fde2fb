#include <fstream>
#include <iostream>

#include "batch/lote.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = pintaluz::ParseLoteArgs(args, error);
    if (!options) {
        std::cerr << "pintaluz-lote: " << error << "\n"
                  << "uso: pintaluz-lote [--nome NOME] [--janela LxA] [--pasta DIR] [--saida FICHEIRO] [--estado] "
                     "[FICHEIRO | -]\n";
        return 2;
    }
    if (options->entrada == "-") return pintaluz::RunLote(*options, std::cin, std::cout, std::cerr);
    std::ifstream in(options->entrada, std::ios::binary);
    if (!in) {
        std::cerr << "pintaluz-lote: não foi possível ler " << options->entrada << "\n";
        return 2;
    }
    return pintaluz::RunLote(*options, in, std::cout, std::cerr);
}
