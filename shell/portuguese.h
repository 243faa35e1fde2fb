#pragma once
// Everything the user sees is Portuguese, including the parts of the widgets
// that Qt itself draws (context menus, standard buttons).

class QCoreApplication;

namespace pintaluz {

// Installs Qt's own Brazilian Portuguese translation when it is on the
// system; true when it was found. Our boxes set their button texts anyway.
bool installPortuguese(QCoreApplication& app);

}  // namespace pintaluz
