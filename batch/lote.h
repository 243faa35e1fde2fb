#pragma once
// pintaluz-lote: command lines with no window, through the same interpreter
// and raster as the program.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pintaluz {

struct LoteOptions {
    std::string nome;                 // UTF-8
    int janelaLargura = 614;
    int janelaAltura = 408;
    std::string pasta = ".";          // the program's folder for picture files
    std::optional<std::string> saida; // BMP or PNG by extension
    bool estado = false;
    std::string entrada = "-";        // file, or "-" for standard input
};

// Parses the arguments; on bad usage returns nothing and sets `error` (Portuguese).
std::optional<LoteOptions> ParseLoteArgs(const std::vector<std::string>& args, std::string& error);

// Runs every line of `in`; returns the exit code.
int RunLote(const LoteOptions& o, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace pintaluz
