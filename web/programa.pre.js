// Which program this is: the SHA-256 of its .wasm, written in after linking
// (carimbar_programa.cmake). The page starts it only with that very module.
Module['pintaluzProgram'] = '@PINTALUZ_WASM_SHA256@';
