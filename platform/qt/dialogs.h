#pragma once
// The modal boxes of the system, captioned "Logo": a message with an OK
// button and no icon, and an input box with OK and Cancelar.

#include <QString>
#include <optional>

#include "interpreter/leaving.h"

class QWidget;

namespace pintaluz {

void showMessage(QWidget* parent, const QString& text);
// The typed text, or the empty text on Cancelar or close.
QString askText(QWidget* parent, const QString& prompt);
// The same with `offered` in the box; nothing on Cancelar or close.
std::optional<QString> askText(QWidget* parent, const QString& prompt, const QString& offered);

// «Salvar o desenho antes de sair?»: Esc and the close box are Cancelar.
LeaveAnswer askSaveBeforeLeaving(QWidget* parent);

}  // namespace pintaluz
