#pragma once
// The running program behind the page: the engine on the web host, the
// command box's text as the page last gave it, figures run in slices of a
// few milliseconds, and the frames the page puts on its two canvases.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/turtle_state.h"
#include "engine/undo.h"
#include "interpreter/dispatcher.h"
#include "web/web_host.h"

namespace pintaluz::web {

// The box as the engine sees it: its text is the page's, handed over before
// each key; what the engine puts in it the page takes back.
class PageBox final : public CommandBox {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& text) override {
        text_ = text;
        changed_ = true;
    }
    void focus() override {}
    void fromPage(std::string text) { text_ = std::move(text); }
    bool takeChanged() { return std::exchange(changed_, false); }

private:
    std::string text_;  // Windows-1252
    bool changed_ = false;
};

// What a key did, for the page.
struct KeyOutcome {
    char32_t insert = 0;      // the character the box inserts, 0 for none
    bool ranLine = false;     // Enter ran the line
    bool boxChanged = false;  // the page should take the box's text
    std::string hint;         // UTF-8; empty for none
};

class WebSession {
public:
    WebSession();

    Engine& engine() { return *engine_; }
    WebHost& host() { return host_; }
    bool figureRunning() const { return engine_->figure.running(); }

    // A new session: the canvas, the state and the arrow as at start-up.
    void restart();
    void setUserName(const std::string& utf8);

    // One typed character (13 for Enter); the box's text as it is now, UTF-8.
    // While a figure runs no line starts and the characters wait, upper-cased,
    // to fill the box when the line ends.
    KeyOutcome keyPress(char32_t cp, const std::string& boxUtf8);
    // Runs the figure for about `ms` milliseconds; true while it goes on.
    bool runSlice(double ms);
    // Esc: the figure ends after the primitive that ran last.
    void stopFigure();
    std::string boxText() const;  // UTF-8
    // Whole lines back and forth (Ctrl+Z, Ctrl+Y); false when there is none
    // or a figure runs.
    bool undo() { return history_.undo(*engine_); }
    bool redo() { return history_.redo(*engine_); }

    // The frame: the canvas pixels changed since the last one and the arrow,
    // each as RGBA bytes of the whole canvas, and the rectangles to put.
    struct Frame {
        PixelRect canvas;
        PixelRect arrow;  // where the arrow was or is now
    };
    Frame frame();
    const std::uint8_t* canvasRgba() const { return canvasRgba_.data(); }
    const std::uint8_t* arrowRgba() const { return arrowRgba_.data(); }

private:
    void endLine();
    void drawArrow(PixelRect& bounds);

    WebHost host_;
    PageBox box_;
    std::unique_ptr<Engine> engine_;
    UndoHistory history_;
    std::string typedMeanwhile_;  // Windows-1252
    std::uint64_t chunk_ = 64;
    std::vector<std::uint8_t> canvasRgba_;
    std::vector<std::uint8_t> arrowRgba_;
    PixelImage arrow_;
    PixelImage dots_;  // a dotted line drawn alone before it joins the arrow
    PixelRect shownArrow_;
    bool firstFrame_ = true;
};

}  // namespace pintaluz::web
