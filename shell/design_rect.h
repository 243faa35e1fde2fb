#pragma once
// A design rectangle as Qt takes it.

#include <QRect>

#include "platform/design.h"

namespace pintaluz {

inline QRect toQRect(const design::Rect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace pintaluz
