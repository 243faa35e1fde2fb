#pragma once
// A BMP file from the computer, opened onto the canvas as ABRIR would; the
// page keeps it under a name the command box can type.

#include <cstdint>
#include <span>
#include <string>

namespace pintaluz::web {

class WebSession;

// The name the folder keeps a picture under: the file's name without ".bmp",
// upper-cased key by key as the box types it (characters outside
// Windows-1252 dropped, separators and controls as "_"), "IMAGEM" when
// nothing is left. UTF-8.
std::string folderNameFor(const std::string& fileNameUtf8);

// False, with the message queued and nothing changed, when the bytes are not
// a picture we read. True when the picture is on the canvas; the page then
// keeps it in the browser under a free name, chosen and written in one
// transaction (site/storage.js, pz_free_import_name).
bool importPicture(WebSession& session, const std::string& fileNameUtf8, std::span<const std::uint8_t> bytes);

}  // namespace pintaluz::web
