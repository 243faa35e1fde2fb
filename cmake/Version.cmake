# The project's version as a header, for --version and the package:
# #include "pintaluz/version.h" after linking pintaluz_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/pintaluz/version.h @ONLY)
add_library(pintaluz_version INTERFACE)
target_include_directories(pintaluz_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
