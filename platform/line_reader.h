#pragma once
// Scripts as a stream of lines, in bounded memory however long a line is or
// however long its end is in coming: pintaluz-lote and the window's
// --executar share it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/design.h"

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

}  // namespace pintaluz
