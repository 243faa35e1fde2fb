#include "engine/undo.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/bit_cast.h"

namespace pintaluz {
namespace {

// Pixels as (value, count) runs; a drawing is mostly long runs of background.
// Where runs would take more room than the pixels (a photograph), the pixels
// are kept as they are.
struct PackedPixels {
    bool raw = false;
    std::vector<std::uint32_t> words;
    friend bool operator==(const PackedPixels&, const PackedPixels&) = default;
};

PackedPixels pack(const std::uint32_t* pixels, std::size_t n) {
    std::size_t runs = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (i == 0 || pixels[i] != pixels[i - 1]) ++runs;
    PackedPixels p;
    if (2 * runs >= n) {  // runs no smaller than the pixels: keep these
        p.raw = true;
        p.words.assign(pixels, pixels + n);
        return p;
    }
    p.words.reserve(2 * runs);
    for (std::size_t i = 0; i < n;) {
        const std::uint32_t v = pixels[i];
        std::size_t j = i + 1;
        while (j < n && pixels[j] == v && j - i < 0xffffffffu) ++j;
        p.words.push_back(v);
        p.words.push_back(std::uint32_t(j - i));
        i = j;
    }
    return p;
}

// Reads packed pixels as runs, raw or not.
class RunReader {
public:
    explicit RunReader(const PackedPixels& p) : p_(p) { load(); }
    std::uint32_t value() const { return value_; }
    std::size_t left() const { return left_; }
    void consume(std::size_t n) {
        left_ -= n;
        if (left_ == 0) load();
    }

private:
    void load() {
        if (i_ >= p_.words.size()) return;
        value_ = p_.words[i_];
        if (p_.raw) {
            std::size_t j = i_ + 1;
            while (j < p_.words.size() && p_.words[j] == value_) ++j;
            left_ = j - i_;
            i_ = j;
        } else {
            left_ = p_.words[i_ + 1];
            i_ += 2;
        }
    }
    const PackedPixels& p_;
    std::size_t i_ = 0;
    std::uint32_t value_ = 0;
    std::size_t left_ = 0;
};

// a ^ b pixel by pixel, packed, without unpacking either: where a and b are
// two moments of one canvas, the result is the pixels that changed between
// them and long runs of zero. Applied again with b, it gives a back.
PackedPixels xorPacked(const PackedPixels& a, const PackedPixels& b, std::size_t n) {
    std::vector<std::uint32_t> runs;  // then copied to its size: a step's bytes are its capacity
    RunReader ra(a), rb(b);
    for (std::size_t done = 0; done < n;) {
        const std::size_t take = std::min({ra.left(), rb.left(), n - done});
        if (take == 0) break;  // a pack shorter than its canvas: never made
        const std::uint32_t v = ra.value() ^ rb.value();
        if (!runs.empty() && runs[runs.size() - 2] == v && runs.back() <= 0xffffffffu - take) {
            runs.back() += std::uint32_t(take);
        } else {
            runs.push_back(v);
            runs.push_back(std::uint32_t(take));  // a run of a or b is no longer than this
        }
        ra.consume(take);
        rb.consume(take);
        done += take;
    }
    PackedPixels p;
    if (runs.size() >= n) {  // runs no smaller than the pixels: keep these
        p.raw = true;
        p.words.reserve(n);
        for (std::size_t i = 0; i + 1 < runs.size(); i += 2) p.words.insert(p.words.end(), runs[i + 1], runs[i]);
        return p;
    }
    p.words.assign(runs.begin(), runs.end());
    return p;
}

PixelImage unpack(const PackedPixels& p, int width, int height) {
    PixelImage image(width, height);
    std::uint32_t* out = image.bits();
    if (p.raw) {
        std::copy(p.words.begin(), p.words.end(), out);
        return image;
    }
    for (std::size_t i = 0; i + 1 < p.words.size(); i += 2) out = std::fill_n(out, p.words[i + 1], p.words[i]);
    return image;
}

// What a clear would leave: the background colour with the picture over it.
// The canvas is kept as its difference from that, so that a drawing over a
// photograph packs as well as one over a plain background. Applied twice,
// it gives the pixels back.
void xorWithBase(PixelImage& image, Rgb background, const PixelImage* picture) {
    const std::uint32_t bg = background.word();
    for (int y = 0; y < image.height(); ++y) {
        std::uint32_t* row = image.row(y);
        int x = 0;
        if (picture && y < picture->height()) {
            const std::uint32_t* p = picture->row(y);
            const int w = std::min(picture->width(), image.width());
            for (; x < w; ++x) row[x] ^= p[x];
        }
        for (; x < image.width(); ++x) row[x] ^= bg;
    }
}

bool same(float a, float b) { return bitCast<std::uint32_t>(a) == bitCast<std::uint32_t>(b); }

bool sameLine(const LineShape& a, const LineShape& b) {
    return same(a.x1, b.x1) && same(a.y1, b.y1) && same(a.x2, b.x2) && same(a.y2, b.y2) && a.visible == b.visible &&
           a.color == b.color && a.style == b.style;
}

bool samePicture(const std::shared_ptr<const PixelImage>& a, const std::shared_ptr<const PixelImage>& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

std::size_t pictureBytes(const PixelImage& p) { return sizeof p + p.byteCount(); }

}  // namespace

struct UndoHistory::Step {
    // The turtle: everything of TurtleState a line can change.
    float posX, posY, heading, originX;
    std::int16_t originY;
    Rgb penColor, backgroundColor;
    Sprite turtle;
    // The canvas.
    int width, height;
    Rgb background;
    int penWidth;
    DrawMode mode;
    std::shared_ptr<const PixelImage> picture;
    // Packed as their difference from the bare background and picture, or,
    // with `delta`, from those of the next newer step in the same stack
    // (same size): the newest step of a stack is always whole.
    PackedPixels pixels;
    bool delta = false;

    std::size_t pixelCount() const { return std::size_t(width) * std::size_t(height); }

    std::size_t ownBytes() const { return sizeof(Step) + pixels.words.capacity() * sizeof(std::uint32_t); }

    bool operator==(const Step& o) const {
        if (!same(posX, o.posX) || !same(posY, o.posY) || !same(heading, o.heading) || !same(originX, o.originX) ||
            originY != o.originY || !(penColor == o.penColor) || !(backgroundColor == o.backgroundColor))
            return false;
        for (std::size_t i = 0; i < turtle.size(); ++i)
            if (!sameLine(turtle[i], o.turtle[i])) return false;
        return width == o.width && height == o.height && background == o.background && penWidth == o.penWidth &&
               mode == o.mode && samePicture(picture, o.picture) && pixels == o.pixels;
    }
};

UndoHistory::UndoHistory(std::size_t limitBytes) : limit_(limitBytes) {}
UndoHistory::~UndoHistory() = default;

std::unique_ptr<UndoHistory::Step> UndoHistory::capture(const Engine& e) const {
    CanvasSnapshot c = e.host.canvas().snapshot();
    PixelImage& image = c.image;
    xorWithBase(image, c.background, c.picture.get());
    auto s = std::make_unique<Step>();
    const TurtleState& t = e.state;
    s->posX = t.posX;
    s->posY = t.posY;
    s->heading = t.heading;
    s->originX = t.originX;
    s->originY = t.originY;
    s->penColor = t.penColor;
    s->backgroundColor = t.backgroundColor;
    s->turtle = e.turtle();
    s->width = image.width();
    s->height = image.height();
    s->background = c.background;
    s->penWidth = c.penWidth;
    s->mode = c.mode;
    s->picture = std::move(c.picture);
    s->pixels = pack(image.bits(), std::size_t(image.width()) * std::size_t(image.height()));
    return s;
}

void UndoHistory::apply(Engine& e, const Step& s) const {
    TurtleState& t = e.state;
    t.posX = s.posX;
    t.posY = s.posY;
    t.heading = s.heading;
    t.originX = s.originX;
    t.originY = s.originY;
    t.penColor = s.penColor;
    t.backgroundColor = s.backgroundColor;
    e.setTurtle(s.turtle);
    CanvasSnapshot c;
    c.image = unpack(s.pixels, s.width, s.height);
    xorWithBase(c.image, s.background, s.picture.get());
    c.background = s.background;
    c.penWidth = s.penWidth;
    c.mode = s.mode;
    c.picture = s.picture;
    e.host.canvas().restore(c);
    e.host.repaintNow();
}

void UndoHistory::account(const Step& s, int sign) {
    std::size_t b = s.ownBytes();
    if (s.picture) {
        int& refs = pictures_[s.picture.get()];
        const bool counted = sign > 0 ? refs++ == 0 : --refs == 0;
        if (counted) b += pictureBytes(*s.picture);
        if (refs == 0) pictures_.erase(s.picture.get());
    }
    if (sign > 0) bytes_ += b;
    else bytes_ -= b;
}

// Between one step and the next the canvas changes by one line's pixels, so
// all but the newest step of a stack keep only the difference from the step
// after them. Dropping the oldest (trim) touches no other step; taking the
// newest (undo, redo) makes the one below it whole again.
void UndoHistory::push(std::deque<std::unique_ptr<Step>>& stack, std::unique_ptr<Step> s) {
    if (!stack.empty()) {
        Step& below = *stack.back();
        if (below.width == s->width && below.height == s->height) {
            account(below, -1);
            below.pixels = xorPacked(below.pixels, s->pixels, below.pixelCount());
            below.delta = true;
            account(below, +1);
        }
    }
    account(*s, +1);
    stack.push_back(std::move(s));
    trim();
}

std::unique_ptr<UndoHistory::Step> UndoHistory::take(std::deque<std::unique_ptr<Step>>& stack) {
    std::unique_ptr<Step> s = std::move(stack.back());
    stack.pop_back();
    account(*s, -1);
    if (!stack.empty() && stack.back()->delta) {
        Step& below = *stack.back();
        account(below, -1);
        below.pixels = xorPacked(below.pixels, s->pixels, below.pixelCount());
        below.delta = false;
        account(below, +1);
    }
    return s;
}

void UndoHistory::trim() {
    while (bytes_ > limit_) {
        std::deque<std::unique_ptr<Step>>* from = !undo_.empty() ? &undo_ : !redo_.empty() ? &redo_ : nullptr;
        if (!from) {
            if (!pending_) break;
            account(*pending_, -1);
            pending_.reset();
            continue;
        }
        account(*from->front(), -1);
        from->pop_front();
    }
}

// The line that ran since pending_ was taken is over, and `now` is the state
// it left: a step if it changed something.
void UndoHistory::settle(const Step& now) {
    if (!pending_) return;
    std::unique_ptr<Step> before = std::move(pending_);
    account(*before, -1);
    if (now == *before) return;  // the line changed nothing
    for (const std::unique_ptr<Step>& r : redo_) account(*r, -1);
    redo_.clear();
    push(undo_, std::move(before));
}

void UndoHistory::settle(const Engine& e) {
    if (pending_) settle(*capture(e));
}

void UndoHistory::beforeLine(const Engine& e) {
    // The state the last line left is the state before this one: one capture serves both.
    std::unique_ptr<Step> now = capture(e);
    settle(*now);
    pending_ = std::move(now);
    account(*pending_, +1);
    trim();
}

void UndoHistory::afterLine(const Engine& e) { settle(e); }

bool UndoHistory::undo(Engine& e) { return travel(e, undo_, redo_); }

bool UndoHistory::redo(Engine& e) { return travel(e, redo_, undo_); }

bool UndoHistory::travel(Engine& e, std::deque<std::unique_ptr<Step>>& from,
                         std::deque<std::unique_ptr<Step>>& to) {
    if (e.figure.running()) return false;
    settle(e);
    if (from.empty()) return false;
    std::unique_ptr<Step> back = take(from);
    push(to, capture(e));
    apply(e, *back);
    return true;
}

bool UndoHistory::canUndo() const { return !undo_.empty() || pending_ != nullptr; }

void UndoHistory::clear() {
    pending_.reset();
    undo_.clear();
    redo_.clear();
    pictures_.clear();
    bytes_ = 0;
}

}  // namespace pintaluz
