#pragma once
// Closing the window with a drawing not saved: the same question, the same
// name offered and the same saving in every window; each shell only shows
// the boxes.

#include <functional>
#include <optional>
#include <string>

#include "platform/drawing_names.h"

namespace pintaluz {

class LineSession;

// «Salvar o desenho antes de sair?»: Salvar, Sair sem salvar, Cancelar.
enum class LeaveAnswer { Save, Leave, Stay };

struct LeaveQuestions {
    std::function<LeaveAnswer()> saveBeforeLeaving;
    // The drawing's name, `offered` standing in the box (Windows-1252, both):
    // nothing when the child gives up, or when the window ends meanwhile.
    std::function<std::optional<std::string>(const std::string& offered)> drawingName;
    // Whether the drawings folder has a drawing of that name.
    NameTaken taken;
};

// True when the window may close: nothing changed since the drawing was
// saved, the child leaves without saving, or «Salvar» saved it as SALVAR
// does (with SALVAR's messages when it cannot). A figure still drawing has
// changed the drawing too.
bool mayLeave(LineSession& session, const LeaveQuestions& ask);

}  // namespace pintaluz
