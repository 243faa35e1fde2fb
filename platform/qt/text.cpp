/*
 * Converts text both ways, one character at a time, through the cp1252 lookups.
 */
#include "platform/qt/text.h"

#include <QList>

#include "platform/cp1252.h"

namespace pintaluz {

QString fromCp1252(const std::string& text) {
    QString s;
    s.reserve(qsizetype(text.size()));
    // Where char is signed, byte 0x80 would otherwise arrive as -128.
    for (char c : text) s.append(QChar(char16_t(cp1252::toUnicode(static_cast<unsigned char>(c)))));
    return s;
}

std::string toCp1252(const QString& text) {
    std::string out;
    // By code point, so a surrogate pair is one lookup, not two.
    for (char32_t cp : text.toUcs4())
        if (auto b = cp1252::fromUnicode(cp)) out += char(*b);
    return out;
}

}  // namespace pintaluz
