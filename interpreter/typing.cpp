#include "interpreter/typing.h"

namespace pintaluz {

TypedLine typeLine(Engine& e, CommandBox& box, std::string_view keys, std::uint64_t figureBudget) {
    // A key other than Enter leaves the box to the box: the typed text is
    // put in once, rather than a character at a time.
    std::string text = box.text();
    text.reserve(text.size() + keys.size());
    for (char c : keys) {
        auto code = static_cast<std::uint8_t>(c);
        if (code == 13) continue;
        KeyPress(e, box, code);
        if (code != 0) text += char(code);
    }
    box.setText(text);
    TypedLine out;
    std::uint8_t enter = 13;
    KeyPress(e, box, enter, &out.report);
    Figure& f = e.figure;
    while (f.running() && out.primitives < figureBudget) out.primitives += f.run(e, figureBudget - out.primitives);
    if (f.running()) {
        out.stopped = f.hasNext();
        f.stop();
    }
    finishLine(box);
    return out;
}

TypedLine typeLine(Engine& e, std::string_view keys, std::uint64_t figureBudget) {
    TextBox box;
    return typeLine(e, box, keys, figureBudget);
}

}  // namespace pintaluz
