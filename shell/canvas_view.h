#pragma once
// Shows the persistent canvas image with the turtle arrow painted over it,
// and short notes for the user over both. Only the exposed rectangle is
// copied; neither the arrow nor a note ever enters the image.

#include <QRegion>
#include <QString>
#include <QWidget>
#include <functional>

#include "engine/turtle_state.h"
#include "platform/arrow_raster.h"
#include "platform/pixel_canvas.h"

namespace pintaluz {

class CanvasView : public QWidget {
public:
    CanvasView(const PixelCanvas& canvas, const Sprite& turtle, QWidget* parent = nullptr);

    // Repaints what changed since the last call: the lines drawn and the
    // arrow's old and new places.
    void presentChanges(PixelRect canvasDirty);
    // At a slower speed, while the turtle walks a primitive: `picture` and
    // `arrow` are shown in place of the canvas and the turtle, and differ
    // from them within `area`. They must stay valid until the next call;
    // nullptr for both: the canvas and the turtle again.
    void presentWalk(PixelRect canvasDirty, const PixelImage* picture, const Sprite* arrow, PixelRect area);
    bool showingWalk() const { return walkPicture_ != nullptr; }
    // The engine's arrow, which a new engine («Próximo aluno») replaces.
    void setTurtle(const Sprite& turtle);

    // «Tela cheia» and a maximized window: the design's canvas alone, each
    // of its pixels a `scale` × `scale` block, its corner at `at`; the notes
    // over its lower left corner. scale 0: the canvas as the window shows it
    // normally, from the corner, as far as the view reaches.
    void project(int scale, QPoint at);
    int projectedScale() const { return scale_; }
    // Where the design's canvas is shown, in the view's coordinates.
    QRect canvasRect() const;

    // The notes shown above the command box: a hint about the last line and
    // the note that a figure is being drawn. Empty: none.
    void setHint(const QString& text);
    void setDrawingNote(const QString& text);
    const QString& hint() const { return hint_; }
    const QString& drawingNote() const { return drawingNote_; }
    // Where the notes stand now, in the view's coordinates; empty when none.
    QRect notesRect() const { return notesRect_; }

    // Told the new size whenever the view is resized.
    std::function<void(QSize)> onResize;
    // A mouse button went down on the canvas itself.
    std::function<void()> onPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Draws the arrow as the turtle is now; returns where it is.
    QRect arrowBounds() const;
    void paintArrow(QPainter& p, const QRect& bounds) const;
    void paintNotes(QPainter& p) const;
    void layoutNotes();
    QRect toView(const QRect& canvasRect) const;
    QRect toView(PixelRect r) const { return r.empty() ? QRect() : toView(QRect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0)); }

    const PixelCanvas& canvas_;
    const Sprite* turtle_;
    const PixelImage* walkPicture_ = nullptr;
    const Sprite* walkArrow_ = nullptr;
    QRect walkArea_;  // where the walk's picture was shown differing from the canvas
    int scale_ = 0;   // projected: each canvas pixel a block this wide
    QPoint at_;
    mutable ArrowOverlay arrow_;  // the view's size, in canvas pixels
    QRegion shownArrow_;  // where the arrow may show on screen now
    QString hint_;
    QString drawingNote_;
    struct Note {
        const QString* text;
        QRect rect;
    };
    Note notes_[2] = {{&drawingNote_, {}}, {&hint_, {}}};
    QRect notesRect_;
};

}  // namespace pintaluz
