/*
 * Cuts a byte stream into numbered lines: put takes the bytes in order, and finish, called after
 * the last one, yields a line without an end.
 */
#include "platform/line_reader.h"

namespace pintaluz {

LineReader::LineReader(std::size_t maxCharacters) : maxCharacters_(maxCharacters) {}

void LineReader::startLine() {
    line_.bytes.clear();
    line_.cut = false;
    ++line_.number;
    characters_ = 0;
    ended_ = false;
}

bool LineReader::put(char byte) {
    // The CR already ended the line, so CR LF counts once.
    if (byte == '\n' && afterCr_) {
        afterCr_ = false;
        return false;
    }
    afterCr_ = byte == '\r';
    if (ended_) startLine();
    if (byte == '\n' || byte == '\r') {
        ended_ = true;
        pending_ = false;
        return true;
    }
    pending_ = true;
    if (line_.cut) return false;
    const bool continuation = (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
    // Continuation bytes pass at the character limit, so the last character stays whole; the byte
    // limit stops an endless run of them.
    if ((!continuation && characters_ == maxCharacters_) || line_.bytes.size() == 4 * maxCharacters_) {
        line_.cut = true;
        return false;
    }
    if (!continuation) ++characters_;
    line_.bytes += byte;
    return false;
}

bool LineReader::finish() {
    afterCr_ = false;
    if (!pending_) return false;
    pending_ = false;
    ended_ = true;
    return true;
}

}  // namespace pintaluz
