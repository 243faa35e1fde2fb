#pragma once
// PINTALUZ_MEDIR=1: timestamps on standard error for bench/medir.py, one
// line per event, "pintaluz-medir WHAT NANOSECONDS [DETAIL]", on the
// monotonic clock (std::chrono::steady_clock, CLOCK_MONOTONIC on Linux) so
// that another process can set them beside its own.

#include <QList>
#include <QObject>
#include <cstdint>

namespace pintaluz {

class BenchMeter final : public QObject {
public:
    explicit BenchMeter(QObject* parent);

    static std::int64_t now();
    static void log(const char* what, const char* detail = "");

    void sliceTook(std::int64_t ns);
    // Logs the figure's end (what) with its slice count and longest slice.
    void figureEnded(const char* what);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QObject*> seen_;
    std::int64_t slices_ = 0;
    std::int64_t longest_ = 0;
};

}  // namespace pintaluz
