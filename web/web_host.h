#pragma once
// Where the web edition keeps its drawings: a folder of emscripten's file
// system whose files the page keeps in the browser (IndexedDB) and puts back
// when it opens. The host itself is the headless one: the same pixel canvas
// as everywhere, the messages kept for the page to show as modal boxes.

namespace pintaluz::web {

// What the page stores: the folder of SALVAR and ABRIR lies inside it.
inline constexpr const char* kStoreFolder = "/pintaluz";
inline constexpr const char* kDrawingsFolder = "/pintaluz/desenhos";

}  // namespace pintaluz::web
