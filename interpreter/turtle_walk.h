#pragma once
// The slower speeds: each primitive, once it has run, is shown again as the
// turtle walking it, its line drawn as the arrow goes and its turn seen.
// Only the showing is slow; the primitive ran at once, exactly as at full
// speed, so the drawing and the state at the end are the same.
//
//     walk.before(e);                  // before the primitive runs
//     run it;
//     walk.after(e, now, speed);       // shown from now on
//     walk.frame(now, canvasImage);    // each frame: the picture and arrow to show, or
//                                      // nothing once the walk has ended

#include <cstdint>
#include <optional>

#include "engine/turtle_state.h"
#include "platform/pixel_image.h"

namespace pintaluz {

// «Rápida» (no walk), «Normal», «Devagar», «Passo a passo» (the next
// primitive waits for Space; each is walked as at «Normal»).
enum class Speed : std::uint8_t { Fast, Normal, Slow, Step };

class TurtleWalk {
public:
    // Before a primitive runs: remembers the arrow, and the drawing when
    // what is kept of it is not known to be current.
    void before(const Engine& e, const PixelImage* canvas);
    // The primitive has run: it is shown from `nowNs` for as long as its
    // length and turn take at `speed`.
    void after(const Engine& e, const PixelImage* canvas, std::int64_t nowNs, Speed speed);
    // The drawing changed other than by a walked primitive (undo, a new
    // window size): what is kept of it is stale.
    void forget() { beforeValid_ = false; }

    bool walking() const { return walking_; }
    // Ends the walk now (Esc): what ran stays, shown whole.
    void finish(const PixelImage* canvas);
    // When the walk ends; meaningful while walking().
    std::int64_t endNs() const { return endNs_; }

    // The frame at `nowNs`: the drawing with the line revealed up to where
    // the arrow is, and the arrow there. False when not walking (show the
    // canvas and the engine's arrow); the walk ends on the first frame at
    // or after its end.
    bool frame(std::int64_t nowNs, const PixelImage* canvas);
    const PixelImage& shownCanvas() const { return shown_; }
    const Sprite& shownArrow() const { return shownArrow_; }
    // Where the walk's frame changed the picture, in canvas pixels: the
    // revealed line's box (the shell repaints it, with the arrow's).
    PixelRect shownArea() const { return area_; }

private:
    void keep(const PixelImage& canvas, PixelRect r);

    PixelImage before_;  // the drawing before the primitive now walked
    bool beforeValid_ = false;
    Sprite from_{}, to_{};
    float headingFrom_ = 0, headingTo_ = 0;
    bool walking_ = false;
    bool moved_ = false;    // a move: its pixels are revealed along it
    bool drewElse_ = false; // a primitive that may have changed any pixel
    std::int64_t startNs_ = 0, endNs_ = 0;
    PixelRect area_;
    PixelImage shown_;
    Sprite shownArrow_{};
};

}  // namespace pintaluz
