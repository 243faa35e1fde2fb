#pragma once
// The modal boxes of the system, captioned "Logo": a message with an OK
// button and no icon, and an input box with OK and Cancelar.

#include <QString>

class QWidget;

namespace pintaluz {

void showMessage(QWidget* parent, const QString& text);
// The typed text, or the empty text on Cancelar or close.
QString askText(QWidget* parent, const QString& prompt);

}  // namespace pintaluz
