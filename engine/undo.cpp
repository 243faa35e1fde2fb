#include "engine/undo.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/bit_cast.h"

namespace pintaluz {

// Pixels as (value, count) runs; a drawing is mostly long runs of background.
// Where runs would take more room than the pixels (a photograph), the pixels
// are kept as they are. Runs are always the longest (no two neighbours of one
// value), so two packs of the same pixels are the same words. A canvas has
// at most 2^28 pixels, so no count overflows. Raw exactly when the runs
// would take n words or more, so the number of words says which.
struct UndoHistory::Pixels {
    std::vector<std::uint32_t> words;
    bool raw(std::size_t n) const { return words.size() >= n; }
    friend bool operator==(const Pixels&, const Pixels&) = default;
};

namespace {

using PackedPixels = UndoHistory::Pixels;

// Runs as they are found, each joined to the last when their values are equal.
class RunBuilder {
public:
    void put(std::uint32_t v) {
        if (len_ != 0 && v == value_) {
            ++len_;
            return;
        }
        flush();
        value_ = v;
        len_ = 1;
    }
    void put(std::uint32_t v, std::size_t count) {
        if (count == 0) return;
        if (len_ != 0 && v == value_) {
            len_ += count;
            return;
        }
        flush();
        value_ = v;
        len_ = count;
    }
    // The runs, at their size (a step's bytes are its capacity), or the
    // pixels themselves where those take no more room.
    PackedPixels finish(std::size_t n) {
        flush();
        PackedPixels p;
        if (runs_.size() >= n) {
            p.words.reserve(n);
            for (std::size_t i = 0; i + 1 < runs_.size(); i += 2) p.words.insert(p.words.end(), runs_[i + 1], runs_[i]);
            return p;
        }
        p.words.assign(runs_.begin(), runs_.end());
        return p;
    }
    // The runs as they are, however many.
    std::vector<std::uint32_t> runs() && {
        flush();
        return std::move(runs_);
    }
    // Whether all that was put is one run of v.
    bool onlyRunOf(std::uint32_t v) const { return runs_.empty() && len_ != 0 && value_ == v; }

private:
    void flush() {
        if (len_ == 0) return;
        runs_.push_back(value_);
        runs_.push_back(std::uint32_t(len_));
        len_ = 0;
    }
    std::vector<std::uint32_t> runs_;
    std::uint32_t value_ = 0;
    std::size_t len_ = 0;
};

// Reads packed pixels as runs, raw or not.
class RunReader {
public:
    RunReader(const PackedPixels& p, std::size_t n) : p_(p), raw_(p.raw(n)) { load(); }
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
        if (raw_) {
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
    bool raw_;
    std::size_t i_ = 0;
    std::uint32_t value_ = 0;
    std::size_t left_ = 0;
};

// a ^ b pixel by pixel, packed, without unpacking either: where a and b are
// two moments of one canvas, the result is the pixels that changed between
// them and long runs of zero. Applied again with b, it gives a back.
PackedPixels xorPacked(const PackedPixels& a, const PackedPixels& b, std::size_t n) {
    RunBuilder runs;
    RunReader ra(a, n), rb(b, n);
    for (std::size_t done = 0; done < n;) {
        const std::size_t take = std::min({ra.left(), rb.left(), n - done});
        if (take == 0) break;  // a pack shorter than its canvas: never made
        runs.put(ra.value() ^ rb.value(), take);
        ra.consume(take);
        rb.consume(take);
        done += take;
    }
    return runs.finish(n);
}

PackedPixels zeros(std::size_t n) {
    RunBuilder runs;
    runs.put(0, n);
    return runs.finish(n);
}

// What a clear would leave, row by row: the background colour with the
// picture over it. The canvas is kept as its difference from that, so that a
// drawing over a photograph packs as well as one over a plain background.
struct Base {
    std::uint32_t background;
    const PixelImage* picture;
    int width;
    // Row y of the image from x0 to x1 in one or two stretches, each handed
    // to f(pixels, under, count) with what lies under pixel i of it, under(i).
    template <class F>
    void row(const PixelImage& image, int y, int x0, int x1, F&& f) const {
        const std::uint32_t* pixels = image.row(y);
        int x = x0;
        if (picture && y < picture->height()) {
            const int end = std::min({picture->width(), width, x1});
            if (x < end) {
                const std::uint32_t* p = picture->row(y) + x;
                f(pixels + x, [p](std::size_t i) { return p[i]; }, std::size_t(end - x));
                x = end;
            }
        }
        if (x < x1) {
            const std::uint32_t bg = background;
            f(pixels + x, [bg](std::size_t) { return bg; }, std::size_t(x1 - x));
        }
    }
};

PackedPixels packCanvas(const PixelImage& image, const Base& base) {
    RunBuilder runs;
    auto stretch = [&](const std::uint32_t* pixels, auto under, std::size_t count) {
        for (std::size_t i = 0; i < count;) {
            const std::uint32_t v = pixels[i] ^ under(i);
            std::size_t j = i + 1;
            while (j < count && (pixels[j] ^ under(j)) == v) ++j;
            runs.put(v, j - i);
            i = j;
        }
    };
    for (int y = 0; y < image.height(); ++y) base.row(image, y, 0, image.width(), stretch);
    return runs.finish(std::size_t(image.width()) * std::size_t(image.height()));
}

// The pack of a canvas whose earlier pack `old` (runs, not raw) is known and
// whose pixels changed only inside `area` (not empty, within the image): the
// runs before and after the area are the old ones, copied as they are; only
// the area is read again, and the old runs between its rows. On the way it
// finds the difference old ^ new, the same words xorPacked would give.
enum class Repacked { same, packed, raw };

Repacked repack(const PackedPixels& old, const PixelImage& image, const Base& base, const PixelRect& area,
                PackedPixels& out, PackedPixels& diff) {
    const std::vector<std::uint32_t>& w = old.words;
    const std::size_t width = std::size_t(image.width());
    const std::size_t n = width * std::size_t(image.height());
    const std::size_t a = std::size_t(area.y0) * width + std::size_t(area.x0);
    const std::size_t b = std::size_t(area.y1 - 1) * width + std::size_t(area.x1);

    // The run holding pixel a (k indexes words), and how far into it a is.
    std::size_t k = 0, at = 0;
    while (at + w[k + 1] <= a) {
        at += w[k + 1];
        k += 2;
    }
    const std::size_t headWords = k;      // the whole runs before a
    const std::size_t headPart = a - at;  // pixels of run k before a

    RunBuilder middle, change;
    std::size_t left = w[k + 1] - headPart;  // of run k, from the pixel we are at
    auto next = [&] {
        if ((k += 2) < w.size()) left = w[k + 1];
    };
    // Pixels read against the old runs: where they match, whole stretches at once.
    auto span = [&](const std::uint32_t* pixels, auto under, std::size_t count) {
        for (std::size_t i = 0; i < count;) {
            const std::uint32_t was = w[k];
            const std::size_t end = i + std::min(left, count - i);
            for (std::size_t j = i; j < end;) {
                const std::size_t from = j;
                while (j < end && (pixels[j] ^ under(j)) == was) ++j;
                middle.put(was, j - from);
                change.put(0, j - from);
                for (; j < end && (pixels[j] ^ under(j)) != was; ++j) {
                    middle.put(pixels[j] ^ under(j));
                    change.put(pixels[j] ^ under(j) ^ was);
                }
            }
            if ((left -= end - i) == 0) next();
            i = end;
        }
    };
    for (int y = area.y0; y < area.y1; ++y) {
        if (y != area.y0)  // from the area's end in the row above to its start in this one
            for (std::size_t gap = width - std::size_t(area.x1) + std::size_t(area.x0); gap != 0;) {
                const std::size_t take = std::min(left, gap);
                middle.put(w[k], take);
                change.put(0, take);
                gap -= take;
                if ((left -= take) == 0) next();
            }
        base.row(image, y, area.x0, area.x1, span);
    }
    if (change.onlyRunOf(0)) return Repacked::same;
    // Now run k holds pixel b, `left` of it from b on (k past the end when b == n).
    const std::size_t tail = k;
    const std::vector<std::uint32_t> mid = std::move(middle).runs();

    // Head, middle and tail joined where their values meet: counted first,
    // so that the vector is made at its size.
    const bool hasHead = headWords != 0 || headPart != 0;
    const bool hasTail = tail < w.size();
    std::size_t words = headWords + (headPart ? 2 : 0) + mid.size() + (hasTail ? w.size() - tail : 0);
    if (hasHead && (headPart ? w[headWords] : w[headWords - 2]) == mid.front()) words -= 2;
    if (hasTail && w[tail] == mid[mid.size() - 2]) words -= 2;
    if (words >= n) return Repacked::raw;

    out.words.clear();
    out.words.reserve(words);
    auto put = [&](std::uint32_t v, std::size_t count) {
        if (!out.words.empty() && out.words[out.words.size() - 2] == v) {
            out.words.back() += std::uint32_t(count);
        } else {
            out.words.push_back(v);
            out.words.push_back(std::uint32_t(count));
        }
    };
    out.words.insert(out.words.end(), w.begin(), w.begin() + std::ptrdiff_t(headWords));
    if (headPart) put(w[headWords], headPart);
    for (std::size_t i = 0; i < mid.size(); i += 2) put(mid[i], mid[i + 1]);
    if (hasTail) {
        put(w[tail], left);
        out.words.insert(out.words.end(), w.begin() + std::ptrdiff_t(tail + 2), w.end());
    }

    RunBuilder d;
    d.put(0, a);
    const std::vector<std::uint32_t> changed = std::move(change).runs();
    for (std::size_t i = 0; i < changed.size(); i += 2) d.put(changed[i], changed[i + 1]);
    d.put(0, n - b);
    diff = d.finish(n);
    return Repacked::packed;
}

PixelImage unpack(const PackedPixels& p, int width, int height) {
    PixelImage image(width, height);
    std::uint32_t* out = image.bits();
    if (p.raw(std::size_t(width) * std::size_t(height))) {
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
        // x carries on from the picture's right edge, or from 0 on rows the picture does not
        // reach.
        for (; x < image.width(); ++x) row[x] ^= bg;
    }
}

// Compares bits, not values: 0 and -0 differ, and a NaN equals an identical NaN.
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
    // The canvas.
    Rgb background;
    bool delta = false;
    Sprite turtle;
    int width, height;
    int penWidth;
    DrawMode mode;
    std::shared_ptr<const PixelImage> picture;
    // Packed as their difference from the bare background and picture, or,
    // with `delta`, from those of the next newer step in the same stack
    // (same size): the newest step of a stack is always whole. Never
    // changed once made, so steps of the same pixels share them; each step
    // counts them as its own all the same.
    std::shared_ptr<const PackedPixels> pixels;

    std::size_t pixelCount() const { return std::size_t(width) * std::size_t(height); }

    std::size_t ownBytes() const {
        return sizeof(Step) + sizeof(PackedPixels) + pixels->words.capacity() * sizeof(std::uint32_t);
    }

    bool operator==(const Step& o) const {
        if (!same(posX, o.posX) || !same(posY, o.posY) || !same(heading, o.heading) || !same(originX, o.originX) ||
            originY != o.originY || !(penColor == o.penColor) || !(backgroundColor == o.backgroundColor))
            return false;
        for (std::size_t i = 0; i < turtle.size(); ++i)
            if (!sameLine(turtle[i], o.turtle[i])) return false;
        return width == o.width && height == o.height && background == o.background && penWidth == o.penWidth &&
               mode == o.mode && samePicture(picture, o.picture) && (pixels == o.pixels || *pixels == *o.pixels);
    }
};

// What the history knows of the canvas: its pixels as the last capture
// packed them, and the difference from the capture before whose pixels
// differed, kept until the step it makes whole is pushed down.
struct UndoHistory::Tracked {
    std::uint64_t mark = 0;  // from the canvas's changedSince
    std::shared_ptr<const PackedPixels> pixels;
    int width = 0, height = 0;
    std::uint32_t background = 0;
    const PixelImage* picture = nullptr;
    // Between two packs: `from` ^ `to` is `diff`. Weak, so that a link
    // never keeps a pack nobody else holds, and an old address never passes
    // for a new pack.
    struct Link {
        std::weak_ptr<const PackedPixels> from, to;
        std::shared_ptr<const PackedPixels> diff;
    };
    Link last;      // of the newest capture whose pixels changed
    Link previous;  // of the one before
};

UndoHistory::UndoHistory(std::size_t limitBytes) : limit_(limitBytes), tracked_(std::make_unique<Tracked>()) {}
UndoHistory::~UndoHistory() = default;

namespace {
bool sameOwner(const std::weak_ptr<const PackedPixels>& a, const std::shared_ptr<const PackedPixels>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

std::unique_ptr<UndoHistory::Step> UndoHistory::capture(const Engine& e) {
    const Canvas& canvas = e.host.canvas();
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
    s->background = canvas.background();
    s->penWidth = canvas.penWidth();
    s->mode = canvas.mode();
    s->picture = canvas.picture();

    Tracked& k = *tracked_;
    PixelRect area;
    const bool known = canvas.changedSince(k.mark, area);
    CanvasSnapshot whole;
    const PixelImage* image = canvas.pixelImage();
    if (!image) {  // a canvas that shows no image of its own: a copy
        whole = canvas.snapshot();
        image = &whole.image;
    }
    s->width = image->width();
    s->height = image->height();
    const std::size_t n = s->pixelCount();
    const Base base{s->background.word(), s->picture.get(), image->width()};
    const bool follows = known && k.pixels && k.width == s->width && k.height == s->height &&
                         k.background == base.background && k.picture == base.picture;

    auto fresh = std::make_shared<PackedPixels>();
    Tracked::Link link;
    Repacked how = Repacked::raw;
    if (follows && !k.pixels->raw(n)) {
        area.x0 = std::max(area.x0, 0);
        area.y0 = std::max(area.y0, 0);
        area.x1 = std::min(area.x1, s->width);
        area.y1 = std::min(area.y1, s->height);
        auto diff = std::make_shared<PackedPixels>();
        how = area.empty() ? Repacked::same : repack(*k.pixels, *image, base, area, *fresh, *diff);
        if (how == Repacked::packed) link = Tracked::Link{k.pixels, fresh, std::move(diff)};
    }
    if (how == Repacked::raw) *fresh = packCanvas(*image, base);
    // A clear of a clear canvas, or the pixels an undo put back, are the ones
    // known: shared, so that the steps around them need not be compared.
    const bool unchanged = how == Repacked::same || (how == Repacked::raw && k.pixels && *fresh == *k.pixels);
    if (unchanged) s->pixels = k.pixels;
    else s->pixels = std::move(fresh);
    if (s->pixels != k.pixels) {
        k.previous = std::move(k.last);
        k.last = std::move(link);
    }
    k.pixels = s->pixels;
    k.width = s->width;
    k.height = s->height;
    k.background = base.background;
    k.picture = base.picture;
    return s;
}

void UndoHistory::apply(Engine& e, const Step& s) {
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
    c.image = unpack(*s.pixels, s.width, s.height);
    xorWithBase(c.image, s.background, s.picture.get());
    c.background = s.background;
    c.penWidth = s.penWidth;
    c.mode = s.mode;
    c.picture = s.picture;
    Canvas& canvas = e.host.canvas();
    canvas.restore(c);
    // The canvas now holds these very pixels, unless it has grown since: the
    // next capture starts from them rather than reading it all.
    Tracked& k = *tracked_;
    PixelRect all;
    (void)canvas.changedSince(k.mark, all);
    const PixelImage* image = canvas.pixelImage();
    if (image && image->width() == s.width && image->height() == s.height) {
        k.pixels = s.pixels;
        k.width = s.width;
        k.height = s.height;
        k.background = s.background.word();
        k.picture = s.picture.get();
    } else {
        k.pixels.reset();
    }
    e.host.repaintNow();
}

// Call once with +1 when a step becomes held and once with -1 when it is let go. A picture's bytes
// count only as its holders go from 0 to 1 or back from 1 to 0: two steps sharing one add it once,
// and only the second removal subtracts it.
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

// older ^ newer, two whole packs of one size. Where the capture that made
// newer found the difference on its way, or the two are one, nothing is read.
std::shared_ptr<const UndoHistory::Pixels> UndoHistory::difference(const std::shared_ptr<const PackedPixels>& older,
                                                            const std::shared_ptr<const PackedPixels>& newer,
                                                            std::size_t n) const {
    if (older == newer) return std::make_shared<const PackedPixels>(zeros(n));
    for (const Tracked::Link* l : {&tracked_->last, &tracked_->previous})
        if (l->diff && sameOwner(l->from, older) && sameOwner(l->to, newer)) return l->diff;
    return std::make_shared<const PackedPixels>(xorPacked(*older, *newer, n));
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
            below.pixels = difference(below.pixels, s->pixels, below.pixelCount());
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
        below.pixels = std::make_shared<const PackedPixels>(xorPacked(*below.pixels, *s->pixels, below.pixelCount()));
        below.delta = false;
        account(below, +1);
    }
    return s;
}

void UndoHistory::trim() {
    while (bytes_ > limit_) {
        // Undo steps go first, then the redo steps farthest from the present, and the pending step
        // last.
        std::deque<std::unique_ptr<Step>>* from = !undo_.empty() ? &undo_ : !redo_.empty() ? &redo_ : nullptr;
        if (!from) {
            if (!pending_) break;
            account(*pending_, -1);
            pending_.reset();
            continue;
        }
        // Accounting comes before the pop, because it reads the step and its picture.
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
    // Without a pending step the costly canvas capture is skipped.
    if (pending_) settle(*capture(e));
}

void UndoHistory::beforeLine(const Engine& e) {
    // The state the last line left is the state before this one: one capture serves both.
    std::unique_ptr<Step> now = capture(e);
    // Must come before pending_ is replaced, since it compares the previous line's starting state
    // with now.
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
    // May push the line just finished, or empty the redo stack, so the emptiness test has to
    // follow it.
    settle(e);
    if (from.empty()) return false;
    // Taken out before the push, so that trimming cannot drop the step about to be restored. With
    // A and B on the undo stack and C on screen, undo takes B, pushes C for redo and leaves A.
    std::unique_ptr<Step> back = take(from);
    push(to, capture(e));
    apply(e, *back);
    return true;
}

// A pending step counts although its line may turn out to have changed nothing.
bool UndoHistory::canUndo() const { return !undo_.empty() || pending_ != nullptr; }

void UndoHistory::clear() {
    pending_.reset();
    undo_.clear();
    redo_.clear();
    pictures_.clear();
    bytes_ = 0;
    *tracked_ = Tracked{};
}

}  // namespace pintaluz
