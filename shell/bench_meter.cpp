/*
 * Watches the application's events and writes a timed line to standard error when the canvas
 * paints or a window first appears. Slice times build up through sliceTook until figureEnded
 * reports and clears them.
 */
#include "shell/bench_meter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace pintaluz {

BenchMeter::BenchMeter(QObject* parent) : QObject(parent) {
    // Windows reaching the screen: the main window, the name prompt.
    QCoreApplication::instance()->installEventFilter(this);
}

std::int64_t BenchMeter::now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BenchMeter::log(const char* what, const char* detail) {
    std::fprintf(stderr, "pintaluz-medir %s %lld %s\n", what, static_cast<long long>(now()), detail);
    std::fflush(stderr);
}

void BenchMeter::sliceTook(std::int64_t ns) {
    ++slices_;
    if (ns > longest_) longest_ = ns;
}

void BenchMeter::figureEnded(const char* what) {
    char detail[96];
    // Whole microseconds, rounded down: a longest slice of 1999 ns prints as maior_us=1.
    std::snprintf(detail, sizeof detail, "fatias=%lld maior_us=%lld", static_cast<long long>(slices_),
                  static_cast<long long>(longest_ / 1000));
    log(what, detail);
    slices_ = longest_ = 0;
}

bool BenchMeter::eventFilter(QObject* watched, QEvent* event) {
    // The filter runs before delivery, so this marks the paint's start.
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("canvas")) log("pintura");
    if (event->type() == QEvent::Expose) {
        auto* w = qobject_cast<QWindow*>(watched);
        // Expose also comes when a window is hidden or uncovered; these tests keep one line per
        // window.
        if (w && w->isExposed() && !seen_.contains(w)) {
            seen_.append(w);
            log("janela", w->title().toUtf8().constData());
        }
    }
    // False lets the event reach its receiver.
    return false;
}

}  // namespace pintaluz
