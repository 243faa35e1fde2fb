#pragma once
// A window that does not fit its screen hides the command box. Before the
// window is made, the scale (device pixels per logical pixel) is lowered by
// whole steps until the design fits the screen it opens on.

#include <QSize>
#include <optional>

namespace pintaluz {

// `ratio` lowered by whole steps, never below 1, until a window of
// `windowLogical` logical pixels fits a screen of `screenDevice` device pixels.
// A ratio of 1 or less is kept: the window never grows past its design.
double fittingPixelRatio(QSize windowLogical, QSize screenDevice, double ratio);

// With the application made: the value QT_SCALE_FACTOR must take for the
// main window to fit the primary screen, or nothing when it fits already.
std::optional<double> scaleFactorToFit();

}  // namespace pintaluz
