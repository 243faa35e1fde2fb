#include "batch/batch.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <istream>
#include <filesystem>
#include <limits>
#include <ostream>
#include <utility>

#include "batch/state_json.h"
#include "engine/commands.h"
#include "interpreter/hints.h"
#include "interpreter/line_session.h"
#include "pintaluz/version.h"
#include "platform/cp1252.h"
#include "platform/headless/headless_host.h"
#include "platform/line_reader.h"
#include "platform/os/memory.h"
#include "platform/picture_files.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxWindowSide = 100000;
constexpr std::int64_t kRunToTheEnd = std::numeric_limits<std::int64_t>::max();

class StillClock final : public SessionClock {
public:
    std::int64_t nowNs() override { return 0; }
};

// Going through char8_t makes the path read the bytes as UTF-8 on every platform; a plain char
// string would be taken in the native encoding.
fs::path pathFromUtf8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

// The folder's full path, as the window reports its own: no trailing
// separator except at the root.
std::string folderPath(const std::string& p) {
    std::error_code ec;
    fs::path full = fs::absolute(pathFromUtf8(p), ec);
    // When no absolute path can be had, the folder is kept as it was given.
    if (ec) full = pathFromUtf8(p);
    full = full.lexically_normal();
    // For "." in /a/b the normal form is "/a/b/", whose file name is empty, so parent_path gives
    // "/a/b". The root has no relative part and keeps its separator.
    if (full.has_relative_path() && !full.has_filename()) full = full.parent_path();
    const std::u8string s = full.u8string();
    return std::string(s.begin(), s.end());
}

// For "614x408" the split is at index 3, and each number must fill its side exactly, so "614x", "6
// x4" and "1x2x3" fail. A number too large for int fails through ec. On failure w and h may
// already be changed, so the caller must drop them.
bool parseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    const char* b = s.data();
    auto r1 = std::from_chars(b, b + x, w);
    auto r2 = std::from_chars(b + x + 1, b + s.size(), h);
    return r1.ec == std::errc() && r1.ptr == b + x && r2.ec == std::errc() && r2.ptr == b + s.size() && w > 0 &&
           h > 0 && w <= kMaxWindowSide && h <= kMaxWindowSide;
}

// The whole text must be one unsigned number: a sign, a space or an overflow is refused. Zero is
// accepted.
bool parseLimit(const std::string& s, std::uint64_t& n) {
    const char* b = s.data();
    const auto r = std::from_chars(b, b + s.size(), n);
    return !s.empty() && r.ec == std::errc() && r.ptr == b + s.size();
}

}  // namespace

std::optional<BatchOptions> parseBatchArgs(const std::vector<std::string>& args, std::string& error) {
    BatchOptions o;
    bool haveInput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = texts::optionNeedsValue(a);
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--nome") {
            if (!value(o.userName)) return std::nullopt;
        } else if (a == "--janela") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.windowWidth, o.windowHeight)) {
                error = texts::badWindowSize(v);
                return std::nullopt;
            }
        } else if (a == "--pasta") {
            if (!value(o.folder)) return std::nullopt;
            // An empty name would be the current folder, unasked.
            if (o.folder.empty()) {
                error = std::string(texts::kEmptyFolderName);
                return std::nullopt;
            }
        } else if (a == "--saida") {
            if (!value(v)) return std::nullopt;
            if (!pictureFormatOf(v)) {
                error = texts::badOutputName(v);
                return std::nullopt;
            }
            o.output = v;
        } else if (a == "--estado") {
            o.state = true;
        } else if (a == "--limite") {
            if (!value(v)) return std::nullopt;
            std::uint64_t n = 0;
            if (!parseLimit(v, n)) {
                error = texts::badLimit(v);
                return std::nullopt;
            }
            o.limit = n;
        } else if (a == "--dicas") {
            o.hints = true;
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            error = texts::unknownOption(a);
            return std::nullopt;
        } else if (!haveInput) {
            o.input = a;
            haveInput = true;
        } else {
            error = std::string(texts::kOnlyOneScript);
            return std::nullopt;
        }
    }
    return o;
}

int runBatch(const BatchOptions& o, const ScriptLines::Source& in, const std::string& shown, std::ostream& out,
             std::ostream& err) {
    HeadlessHost host(o.windowWidth, o.windowHeight, folderPath(o.folder));
    host.setNamesFilesInMessages(true);  // a teacher reads them, and needs the path
    host.pixelCanvas().watchChanges(false);  // no window looks
    // No one waits between two slices: the clock may stand still.
    StillClock clock;
    LineSession session(host, clock);
    session.keep({.undo = false, .history = false, .hints = o.hints, .endedLines = true});
    session.start();
    Engine& e = session.engine();
    // With no record of the state, nothing reads the arrow but the commands
    // themselves: its changes may wait.
    if (!o.state) e.watchArrow(false, Engine::kArrowLogLimit, {os::takeLargeBlock, os::giveLargeBlock});
    e.state.userName = cp1252::fromUtf8(o.userName);
    if (o.limit) session.setPrimitiveLimit(*o.limit);
    StateRecords records;
    if (o.state) out << records.write(e, std::nullopt, std::nullopt) << '\n';

    const std::string me = "pintaluz-lote: ";
    int status = kBatchOk;
    ScriptLines lines(in, shown);
    // Before the script is waited on, the records so far reach whoever reads
    // them: a program that writes a line and waits for its record gets it.
    // A file read ahead waits rarely, so the output still goes in large writes.
    if (o.state) lines.beforeRead = [&] { out.flush(); };
    // The records and messages of the lines that ended; false when the limit
    // stops the run. `record`: a state record for each (one per script line).
    std::uint64_t lastLine = 0;
    SessionEffects fx;
    auto settle = [&](std::uint64_t number, bool record) {
        session.takeEffects(fx);
        for (EndedLine& ended : fx.lines) {
            if (ended.refused) {
                err << me << texts::limitReached(*o.limit, number) << '\n';
                return false;
            }
            std::optional<std::string> message;
            for (std::string& m : host.takeMessages()) {
                err << m << '\n';
                if (message) *message += "\n" + m;
                else message = std::move(m);
            }
            if (o.hints && ended.hint) err << me << texts::hintOnLine(number, *ended.hint) << '\n';
            // A SALVAR or ABRIR with no name saved or opened nothing either.
            if (ended.report.picture && *ended.report.picture != PictureOutcome::Done)
                status = std::max(status, int(kBatchPictureFailed));
            if (o.state && record) out << records.write(e, ended.report.line, message) << '\n';
            if (ended.limitReached) {
                err << me << texts::limitReached(*o.limit, number) << '\n';
                return false;
            }
        }
        return true;
    };

    // One line as the window's box would take it, then its record; false
    // when the limit stops the run.
    auto run = [&](const DecodedLine& line) {
        lastLine = line.number;
        if (!session.limitSpent())
            for (const std::string& w : line.warnings) err << me << w << '\n';

        session.enterLine(line.keys);
        session.runFor(kRunToTheEnd);
        return settle(line.number, true);
    };

    bool stopped = false, lost = false;
    while (!stopped && !lost) {
        const std::optional<DecodedLine> line = lines.next();
        if (!line) break;
        stopped = !run(*line);
        // Records no one can read: running on would only hide it.
        lost = !out;
    }
    // A REPITA, APRENDA or SE still open when the script ends: refused, and said.
    if (!stopped && session.continuing()) {
        session.closeInput();
        stopped = !settle(lastLine, false);
    }
    if (stopped) status = std::max(status, int(kBatchLimit));
    if (lines.failure() && !lost) {
        err << me << *lines.failure() << '\n';
        status = std::max(status, int(kBatchUsage));
    }
    out.flush();
    if (!out) {
        err << me << texts::kOutputLost << '\n';
        status = std::max(status, int(kBatchOutputLost));
    }
    if (o.output) {
        const Canvas::Result r = writePicture(host.pixelCanvas().image(), *o.output);
        if (!r.ok) {
            err << r.message << '\n';
            status = std::max(status, int(kBatchPictureFailed));
        }
    }
    return status;
}

int runBatch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    const ScriptLines::Source source = [&in](char* at, std::size_t room, os::FileError& why) -> std::ptrdiff_t {
        try {
            std::streambuf* buffer = in.rdbuf();
            return buffer ? std::ptrdiff_t(buffer->sgetn(at, std::streamsize(room))) : 0;
        } catch (const std::exception&) {
            why = os::FileError::ReadFailed;
            return -1;
        }
    };
    return runBatch(options, source, std::string(texts::kStandardInput), out, err);
}

int batchMain(const std::vector<std::string>& args, const ScriptLines::Source& standardInput, std::ostream& out,
              std::ostream& err) {
    const std::string me = "pintaluz-lote: ";
    std::string error;
    const auto options = parseBatchArgs(args, error);
    if (!options) {
        err << me << error << '\n' << texts::kBatchUsage << '\n';
        return kBatchUsage;
    }
    if (options->help) {
        out << texts::batchHelp(design::kMaxLineCharacters) << std::flush;
        return out ? kBatchOk : kBatchOutputLost;
    }
    if (options->version) {
        out << texts::versionLine("pintaluz-lote", kVersion) << '\n' << std::flush;
        return out ? kBatchOk : kBatchOutputLost;
    }
    // Said now, not at the first SALVAR: every save would fail the same way.
    std::error_code ec;
    if (fs::exists(pathFromUtf8(options->folder), ec) && !fs::is_directory(pathFromUtf8(options->folder), ec)) {
        err << me << texts::folderIsNotAFolder(options->folder) << '\n';
        return kBatchUsage;
    }
    if (options->input == "-") return runBatch(*options, standardInput, std::string(texts::kStandardInput), out, err);

    // A regular file or a FIFO; a folder or a device is refused before
    // anything runs, as the window's --executar refuses it.
    os::ScriptFile file = os::ScriptFile::open(options->input);
    if (file.error() != os::FileError::None) {
        err << me << scriptProblemText(options->input, file.error()) << '\n';
        return kBatchUsage;
    }
    return runBatch(*options, sourceOf(file), options->input, out, err);
}

}  // namespace pintaluz
