#pragma once
// pintaluz-lote: command lines with no window, through the same interpreter
// and raster as the program.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/design.h"
#include "platform/line_reader.h"

namespace pintaluz {

// The exit statuses; when several apply, the largest.
enum BatchExit : int {
    kBatchOk = 0,
    kBatchPictureFailed = 1,  // a SALVAR or ABRIR failed, or --saida could not be written
    kBatchUsage = 2,          // bad usage, or the script could not be read
    kBatchLimit = 3,          // --limite stopped the run
    kBatchOutputLost = 4,     // standard output could not be written: the records are lost
};

struct BatchOptions {
    std::string userName;  // UTF-8
    int windowWidth = design::kCanvasWidth;
    int windowHeight = design::kCanvasHeight;
    std::string folder = ".";           // the program's folder for picture files
    std::optional<std::string> output;  // .bmp or .png
    bool state = false;                 // a JSON record per line on standard output
    std::optional<std::uint64_t> limit; // primitives: each line, and each move and turn of its figure
    bool hints = false;                 // the hints the window would show, on standard error
    std::string input = "-";            // a file, or "-" for standard input
    bool help = false;
    bool version = false;
};

// Parses the arguments; on bad usage returns nothing and sets `error` (Portuguese).
std::optional<BatchOptions> parseBatchArgs(const std::vector<std::string>& args, std::string& error);

// Runs every line of the script `in`, which messages call `shown`; returns
// the exit status.
int runBatch(const BatchOptions& options, const ScriptLines::Source& in, const std::string& shown, std::ostream& out,
             std::ostream& err);

// The same with the script in a stream, as text already in memory is.
int runBatch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// The whole program: arguments, --help and --version, opening the script;
// `standardInput` is the script for "-".
int batchMain(const std::vector<std::string>& args, const ScriptLines::Source& standardInput, std::ostream& out,
              std::ostream& err);

}  // namespace pintaluz
