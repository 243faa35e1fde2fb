// Writes Logo.txt, the help document, from the command table.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "resources/help/referencia.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: gerar-ajuda ARQUIVO\n";
        return 2;
    }
    try {
        const std::string text = pintaluz::commandReference();
        // Written beside the target and renamed over it: never half a file.
        const std::filesystem::path target = argv[1];
        std::filesystem::path temp = target;
        temp += ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            out.close();
            if (!out) {
                std::cerr << "gerar-ajuda: não foi possível escrever " << temp << "\n";
                std::filesystem::remove(temp);
                return 1;
            }
        }
        std::filesystem::rename(temp, target);
    } catch (const std::exception& e) {
        std::cerr << "gerar-ajuda: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
