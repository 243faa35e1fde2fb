#pragma once
// Scripts as a stream of lines, in bounded memory however long a line is or
// however long its end is in coming: pintaluz-lote and the window's
// --executar share it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/design.h"
#include "platform/os/files.h"

namespace pintaluz {

struct ScriptLine {
    std::string bytes;         // the line without its end, as read (UTF-8 as a rule)
    std::uint64_t number = 0;  // counted from 1
    bool cut = false;          // it was longer than the limit; the rest was skipped
};

// Splits bytes into lines. LF, CR and CR LF each end one line, so files from
// any system read alike; the last line needs no end. A line keeps its first
// `maxCharacters` characters (UTF-8 sequences; a stray byte counts as one)
// and at most four bytes for each of them.
class LineReader {
public:
    explicit LineReader(std::size_t maxCharacters = design::kMaxLineCharacters);

    // One byte. True when it ended a line, which line() then holds until the
    // next call.
    bool put(char byte);
    // As many of `bytes` as put() would take without ending or cutting the
    // line, taken at once (none at the start of a line): how many. The rest
    // goes to put().
    std::size_t putPlain(const char* bytes, std::size_t n);
    // The input has ended: true when an unended last line is left, which
    // line() then holds.
    bool finish();
    const ScriptLine& line() const { return line_; }

private:
    void startLine();

    std::size_t maxCharacters_;
    std::size_t characters_ = 0;
    ScriptLine line_;
    bool ended_ = true;      // line_ is complete and handed out; the next byte starts anew
    bool afterCr_ = false;   // an LF now belongs to the CR before it
    bool pending_ = false;   // bytes of an unended line have come
};

// A line as the command box is to get it: Windows-1252 keys, without the
// bytes that are not UTF-8, the characters Windows-1252 lacks and NUL;
// `warnings` say what was dropped or cut (each program puts its name in
// front). The one decoder of pintaluz-lote and the window's --executar.
struct DecodedLine {
    std::string keys;
    std::uint64_t number = 0;
    std::vector<std::string> warnings;
};
DecodedLine decodeScriptLine(const ScriptLine& raw);

// Why a script cannot be read at all, as the user is told: `shown` is its
// name, or texts::kStandardInput.
std::string scriptProblemText(std::string_view shown, os::FileError why);

// A script's decoded lines from its bytes as they come. `read(at, room,
// why)` gives how many bytes it put at `at`, 0 at the end, or -1 on a
// failure, with `why` set.
class ScriptLines {
public:
    using Source = std::function<std::ptrdiff_t(char* at, std::size_t room, os::FileError& why)>;
    ScriptLines(Source read, std::string shown, std::size_t maxCharacters = design::kMaxLineCharacters);

    // The next line; nothing at the end, or once reading has failed, and
    // then failure() says why. A line cut short by the failure is not given.
    std::optional<DecodedLine> next();
    const std::optional<std::string>& failure() const { return failure_; }
    // Called before each read that may wait for more bytes, when every line
    // read so far has been handed out: the moment to let the output go.
    std::function<void()> beforeRead;

private:
    DecodedLine give();

    Source read_;
    std::string shown_;
    LineReader reader_;
    std::vector<char> buffer_;
    std::size_t at_ = 0, end_ = 0;
    bool ended_ = false;
    std::uint64_t linesGiven_ = 0;
    std::optional<std::string> failure_;
};

// os::ScriptFile as a ScriptLines source.
ScriptLines::Source sourceOf(os::ScriptFile& file);

}  // namespace pintaluz
