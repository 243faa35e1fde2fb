#include "interpreter/leaving.h"

#include "engine/commands.h"
#include "interpreter/line_session.h"

namespace pintaluz {

bool mayLeave(LineSession& session, const LeaveQuestions& ask) {
    if (!session.unsavedDrawing() && !session.figureRunning()) return true;
    switch (ask.saveBeforeLeaving()) {
    case LeaveAnswer::Leave: return true;
    case LeaveAnswer::Stay: return false;
    case LeaveAnswer::Save: break;
    }
    const std::optional<std::string> name = ask.drawingName(freeDrawingName(ask.taken));
    return name && Salvar(session.engine(), *name) == PictureOutcome::Done;
}

}  // namespace pintaluz
