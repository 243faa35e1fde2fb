#pragma once
// Windows-1252 <-> QString at the edge of the window, by our own table
// (QString::fromLatin1 is wrong for 0x80-0x9F).

#include <QString>
#include <string>
#include <string_view>

namespace pintaluz {

QString fromCp1252(const std::string& text);
// Characters outside the set are dropped.
std::string toCp1252(const QString& text);
// One of our own texts (UTF-8) as Qt shows it.
inline QString qtText(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

}  // namespace pintaluz
