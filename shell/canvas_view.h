#pragma once
// Shows the persistent canvas image with the turtle arrow painted over it.
// Only the exposed rectangle is copied; the arrow never enters the image.

#include <QRegion>
#include <functional>
#include <QWidget>

#include "engine/turtle_state.h"
#include "platform/pixel_canvas.h"

namespace pintaluz {

class CanvasView : public QWidget {
public:
    CanvasView(const PixelCanvas& canvas, const Sprite& turtle, QWidget* parent = nullptr);

    // Repaints what changed since the last call: the lines drawn and the
    // arrow's old and new places.
    void presentChanges(PixelRect canvasDirty);

    // Told the new size whenever the view is resized.
    std::function<void(QSize)> onResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect arrowBounds() const;

    const PixelCanvas& canvas_;
    const Sprite& turtle_;
    QRegion shownArrow_;  // where the arrow may show on screen now
};

}  // namespace pintaluz
