#include "platform/line_reader.h"

#include <algorithm>
#include <utility>

#include "platform/cp1252.h"
#include "platform/texts.h"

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

std::size_t LineReader::putPlain(const char* bytes, std::size_t n) {
    if (ended_) return 0;
    std::size_t i = 0;
    if (line_.cut) {
        while (i < n && bytes[i] != '\n' && bytes[i] != '\r') ++i;
    } else {
        const std::size_t roomBytes = 4 * maxCharacters_ - line_.bytes.size();
        std::size_t starts = 0;  // bytes that begin a character
        for (; i < n; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == '\n' || byte == '\r') break;
            starts += (byte & 0xC0) != 0x80;
        }
        if (i <= roomBytes && starts <= maxCharacters_ - characters_) {
            // No cut anywhere in them: all taken.
            characters_ += starts;
            line_.bytes.append(bytes, i);
            if (i) pending_ = true;
            return i;
        }
        i = 0;
        std::size_t characters = characters_;
        for (; i < n && i < roomBytes; ++i) {
            const char byte = bytes[i];
            if (byte == '\n' || byte == '\r') break;
            const bool continuation = (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
            if (!continuation && characters == maxCharacters_) break;
            characters += !continuation;
        }
        characters_ = characters;
        line_.bytes.append(bytes, i);
    }
    if (i) pending_ = true;
    return i;
}

bool LineReader::finish() {
    afterCr_ = false;
    if (!pending_) return false;
    pending_ = false;
    ended_ = true;
    return true;
}

DecodedLine decodeScriptLine(const ScriptLine& raw) {
    DecodedLine out;
    out.number = raw.number;
    // ASCII without NUL, as nearly every line is, is its own Windows-1252.
    bool plain = true;
    for (char c : raw.bytes) plain &= static_cast<unsigned char>(c) - 1u < 0x7Fu;
    if (plain) {
        out.keys = raw.bytes;
        if (raw.cut) out.warnings.push_back(texts::lineCut(raw.number, design::kMaxLineCharacters));
        return out;
    }
    int invalid = 0, unmapped = 0;
    out.keys = cp1252::fromUtf8(raw.bytes, &invalid, &unmapped);
    const auto nul = std::erase(out.keys, '\0');
    if (invalid) out.warnings.push_back(texts::invalidUtf8Skipped(raw.number, invalid));
    // «F 1✓0» would run as «F 10»: say so, as for a byte that is not UTF-8.
    if (unmapped) out.warnings.push_back(texts::unmappedSkipped(raw.number, unmapped));
    if (nul) out.warnings.push_back(texts::nulSkipped(raw.number, int(nul)));
    if (raw.cut) out.warnings.push_back(texts::lineCut(raw.number, design::kMaxLineCharacters));
    return out;
}

std::string scriptProblemText(std::string_view shown, os::FileError why) {
    using os::FileError;
    const bool input = shown == texts::kStandardInput;
    switch (why) {
    case FileError::IsFolder: return texts::scriptIsFolder(shown);
    case FileError::NotRegular: return texts::scriptNotFileOrFifo(shown);
    case FileError::NotFound:
        return input ? std::string(texts::kStandardInputClosed) : texts::cannotReadScript(shown, texts::kFileDoesNotExist);
    case FileError::NotAllowed: return texts::cannotReadScript(shown, texts::kNoPermissionToRead);
    case FileError::NameTooLong: return texts::cannotReadScript(shown, texts::kNameTooLong);
    default: return texts::cannotReadScript(shown, texts::kReadError);
    }
}

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
}

ScriptLines::ScriptLines(Source read, std::string shown, std::size_t maxCharacters)
    : read_(std::move(read)), shown_(std::move(shown)), reader_(maxCharacters) {}

std::optional<DecodedLine> ScriptLines::next() {
    for (;;) {
        while (at_ < end_) {
            at_ += reader_.putPlain(buffer_.data() + at_, end_ - at_);
            if (at_ < end_ && reader_.put(buffer_[at_++])) return give();
        }
        if (ended_) return std::nullopt;
        if (buffer_.empty()) buffer_.resize(kReadChunk);
        if (beforeRead) beforeRead();
        os::FileError why = os::FileError::ReadFailed;
        const std::ptrdiff_t n = read_(buffer_.data(), buffer_.size(), why);
        at_ = 0;
        end_ = n > 0 ? std::size_t(n) : 0;
        if (n < 0) {
            ended_ = true;
            // Before its first line the script, as far as anyone can tell, was never there.
            failure_ = linesGiven_ == 0 ? scriptProblemText(shown_, why) : texts::scriptReadFailedAfter(shown_, linesGiven_);
            return std::nullopt;
        }
        if (n == 0) {
            ended_ = true;
            if (reader_.finish()) return give();
            return std::nullopt;
        }
    }
}

DecodedLine ScriptLines::give() {
    ++linesGiven_;
    return decodeScriptLine(reader_.line());
}

ScriptLines::Source sourceOf(os::ScriptFile& file) {
    return [&file](char* at, std::size_t room, os::FileError& why) {
        const std::ptrdiff_t n = file.read(at, room);
        if (n < 0) why = file.error();
        return n;
    };
}

}  // namespace pintaluz
