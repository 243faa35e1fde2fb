# WebAssembly with Debian's emscripten (3.1.6): emscripten's own toolchain
# file, with node as the emulator that runs what it builds.
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake -DPINTALUZ_QT=OFF
#
# (or `emcmake cmake ...`, which gives emscripten's file directly.) The build
# needs NODE_PATH to name the folder of Debian's node modules when node is
# not Debian's own; scripts/comum.sh sets it (usar_emscripten).
if(NOT EMSCRIPTEN_ROOT_PATH)
  if(DEFINED ENV{EMSCRIPTEN})
    set(EMSCRIPTEN_ROOT_PATH "$ENV{EMSCRIPTEN}")
  else()
    set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten)
  endif()
endif()
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

# The generated loader of this emscripten fetches the .wasm file with fetch()
# whenever node has one (node 18 and later), which cannot read a local path:
# node runs with fetch turned off.
find_program(PINTALUZ_NODE NAMES node nodejs)
if(PINTALUZ_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PINTALUZ_NODE};--no-experimental-fetch" CACHE STRING
      "How to run what the build makes" FORCE)
endif()
