#pragma once
// The lenient number reader of parameter texts and the conversions of its value.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pintaluz {

// The number at the start of `text` (Windows-1252). Never fails on text that
// holds no number: that reads as 0. A value beyond the double range reads as
// an infinity, a radix number wider than 32 bits as NaN; neither fits any
// conversion. Independent of the locale.
double LerNumero(std::string_view text);

// Each conversion gives nothing when the value does not fit it.
std::optional<float> convertSingle(double v);
std::optional<std::int16_t> convertInteger(double v);  // half to even
std::optional<double> convertDouble(double v);

}  // namespace pintaluz
