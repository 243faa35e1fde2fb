# Writes SITE/sw.js from MODELO: every file of the site with the SHA-256 of
# its bytes, which the worker checks before it keeps a file, and a cache name
# from them all, so that a new build replaces the old cache and an unchanged
# one keeps it.
file(GLOB_RECURSE _arquivos RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM _arquivos sw.js)
list(SORT _arquivos)
set(_tudo "")
set(_lista "")
foreach(f IN LISTS _arquivos)
  file(SHA256 ${SITE}/${f} _h)
  string(APPEND _tudo "${f} ${_h}\n")
  string(APPEND _lista "  ['./${f}', '${_h}'],\n")
endforeach()
string(SHA256 _versao "${_tudo}")
string(SUBSTRING ${_versao} 0 16 _versao)
file(READ ${MODELO} _modelo)
string(REPLACE "@VERSAO@" "${_versao}" _modelo "${_modelo}")
string(REPLACE "@ARQUIVOS@\n" "${_lista}" _modelo "${_modelo}")
file(WRITE ${SITE}/sw.js.tmp "${_modelo}")
file(RENAME ${SITE}/sw.js.tmp ${SITE}/sw.js)
