#pragma once
// Free names for drawings: the same rule in the window and in the page.

#include <functional>
#include <string>
#include <string_view>

namespace pintaluz {

// Whether a drawing of this name is already kept (its file, without ".bmp").
using NameTaken = std::function<bool(const std::string&)>;

// The name «Salvar» offers before leaving: DESENHO1, DESENHO2, …, the first
// one free, with no ceiling.
std::string freeDrawingName(const NameTaken& taken);

// A picture brought in under `base`: `base` itself when free, else base2,
// base3, …, with no ceiling.
std::string freeImportName(std::string_view base, const NameTaken& taken);

}  // namespace pintaluz
