#pragma once
// The window's design values, which every shell and the batch renderer share.

#include <cstddef>

#include "platform/host.h"

namespace pintaluz::design {

// The drawing surface at the design size, in pixels.
inline constexpr int kCanvasWidth = 614;
inline constexpr int kCanvasHeight = 408;
inline constexpr Rgb kBackground{192, 255, 255};
// Design positions are in twips; at the design resolution a pixel is 15 of them.
inline constexpr float kTwipsPerPixel = 15.0f;

// A control's place and size in pixels, relative to its parent.
struct Rect {
    int x, y, width, height;
};

// Where the canvas's top-left corner opens, from the screen's corner.
inline constexpr int kClientLeft = 14;
inline constexpr int kClientTop = 41;
// The command box reaches below the canvas and beyond its right edge; only
// its upper part shows.
inline constexpr Rect kCommandBox{0, 384, 617, 41};
inline constexpr double kCommandFontPoints = 7.8;
// The help object, over the canvas in the top-right corner.
inline constexpr Rect kHelpObject{568, 0, 41, 33};
inline constexpr const char* kHelpDocumentFile = "Logo.txt";

// The about box and its controls.
inline constexpr int kAboutWidth = 333;
// The design's 94, one line more for the folder of the drawings, then the
// version and the licence, and an OK button that closes the box with no
// window manager to give it a frame.
inline constexpr int kAboutHeight = 178;
inline constexpr Rect kAboutImage{112, 32, 41, 57};
inline constexpr Rect kAboutLabel2{0, 48, 329, 25};
inline constexpr Rect kAboutLabel1{0, 8, 329, 25};
inline constexpr Rect kAboutFolderLine{0, 92, 329, 20};
inline constexpr Rect kAboutVersionLine{0, 112, 329, 18};
inline constexpr Rect kAboutLicenceLine{0, 130, 329, 18};
inline constexpr Rect kAboutOkButton{129, 150, 75, 23};
// Where the about box's picture is cut from the flower the program draws
// (resources/about/flor.txt) on a canvas of the design size.
inline constexpr Rect kAboutFlowerCut{287, 174, kAboutImage.width, kAboutImage.height};
inline constexpr const char* kAboutPictureFile = "logotavo.jpg";

// The longest line a script may have, in characters: as many as the
// window's command box holds. The rest of a longer line is skipped.
inline constexpr std::size_t kMaxLineCharacters = 32767;

// A running line: how long one slice of it may hold the shell's thread, when
// the note that a figure is being drawn appears (only for one that takes
// long enough to be noticed), and how long a hint stays over the drawing.
inline constexpr int kSliceMs = 7;
inline constexpr int kDrawingNoteDelayMs = 300;
inline constexpr int kHintMs = 6000;

}  // namespace pintaluz::design
