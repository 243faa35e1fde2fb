#pragma once
// What the engine and the interpreter need from the world, and nothing more.
// Plain C++: the window, the headless renderer and the test fakes all
// implement these interfaces.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixel_image.h"
#include "platform/raster.h"

namespace pintaluz {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    std::uint32_t word() const { return 0xff000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b; }
};

enum class LineStyle { Solid, Dotted };

// One line of the turtle arrow, drawn over the canvas, never into it.
struct LineShape {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool visible = false;
    Rgb color{};
    LineStyle style = LineStyle::Solid;
};

// Everything a canvas holds, taken whole for undo: the persistent image, the
// settings and the background picture. The picture is never changed once
// laid, so the canvas and its snapshots share one copy.
struct CanvasSnapshot {
    PixelImage image;
    Rgb background{};
    int penWidth = 1;
    DrawMode mode = DrawMode::Copy;
    std::shared_ptr<const PixelImage> picture;  // null: no picture
};

// The drawing surface: a persistent image of the client area in canvas pixels.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void drawLine(float x1, float y1, float x2, float y2, Rgb color) = 0;
    virtual void setPenWidth(int width) = 0;  // width >= 1
    virtual int penWidth() const = 0;
    virtual void setMode(DrawMode mode) = 0;
    virtual DrawMode mode() const = 0;

    // Background colour, then the background picture (if any) at the top-left.
    virtual void clear() = 0;
    virtual void setBackground(Rgb color) = 0;  // and clear
    virtual Rgb background() const = 0;
    virtual void removePicture() = 0;  // and clear
    virtual bool hasPicture() const = 0;

    // Picture files. Paths are UTF-8, in the file system's own form. On failure
    // the canvas is unchanged and the result holds the message for the user.
    struct Result {
        bool ok = true;
        std::string message;  // UTF-8, Portuguese; empty when ok
        bool missing = false;  // reading: no file at the path
    };
    virtual Result loadPicture(const std::string& path) = 0;  // and lay out afresh
    virtual Result save(const std::string& path) const = 0;

    // Undo. restore puts back exactly what snapshot took. A canvas that has
    // grown since (the window was enlarged) keeps its size, the area beyond
    // the snapshot in the snapshot's background colour, as growing gives it;
    // a smaller one takes the snapshot's size.
    virtual CanvasSnapshot snapshot() const = 0;
    virtual void restore(const CanvasSnapshot& s) = 0;

    // The persistent image itself, for what shows it some other way than
    // whole (the slower speeds walk a line onto it); null if it has none.
    virtual const PixelImage* pixelImage() const { return nullptr; }
    // The background picture as laid (never changed after); null if none.
    virtual std::shared_ptr<const PixelImage> picture() const { return snapshot().picture; }
    // For undo, which packs only what a line changed: the area whose pixels
    // may have changed since the call that gave `mark`, and a new `mark`.
    // False when that is not known and anything may have changed (a clear,
    // a background or picture laid, a restore, a resize, a mark from another
    // reader): `area` is then the whole image. Apart from the shells' dirty
    // area, which their repaints take.
    virtual bool changedSince(std::uint64_t& mark, PixelRect& area) const {
        mark = 0;
        area = PixelRect{0, 0, 1 << 30, 1 << 30};
        return false;
    }
    // Grows whenever the pixels may have changed (a line, a clear, a
    // restore): a drawing unchanged since a save has the same count.
    virtual std::uint64_t pixelChanges() const { return 0; }
};

// Outer window size and screen resolution, as twips.
struct WindowMetrics {
    float outerWidthTwips = 0;
    float outerHeightTwips = 0;
    float twipsPerPixelX = 0;
    float twipsPerPixelY = 0;
};

// The services of the host, handed to the engine once.
class Host {
public:
    virtual ~Host() = default;
    virtual Canvas& canvas() = 0;
    virtual const Canvas& canvas() const = 0;
    virtual void messageBox(const std::string& textUtf8) = 0;  // modal, OK only, captioned "Logo"
    virtual WindowMetrics metrics() const = 0;
    virtual std::string appFolder() const = 0;  // UTF-8; no trailing separator except at the root
    // The system's path of a file in the application folder. `relative` is
    // UTF-8 with folders separated by "\" or "/" (either works on every
    // system), e.g. "FOTOS\CASA.bmp".
    // By default through the system's own rules (platform/os).
    virtual std::string pathInFolder(std::string_view relative) const;
    // The drawings in a folder of the application folder (`relative` as for
    // pathInFolder, empty for the folder itself): the names of its ".bmp"
    // files without it, UTF-8, in no order. By default from the file system.
    virtual std::vector<std::string> savedDrawings(std::string_view relative) const;
    // A missing drawing's message names its file: for a teacher's tool, not a child's window.
    virtual bool namesFilesInMessages() const { return false; }
    // The screen should show the state now; a windowed host may defer this to its next frame.
    virtual void repaintNow() = 0;
};

}  // namespace pintaluz
