# The project's version and the install layout as headers, for --version,
# the package and the program finding its files: #include "pintaluz/version.h"
# or "pintaluz/install_layout.h" after linking pintaluz_version.
include(GNUInstallDirs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/pintaluz/version.h @ONLY)
# Relative, so a copied prefix finds its files too.
file(RELATIVE_PATH PINTALUZ_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/pintaluz)
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_layout.h.in ${CMAKE_BINARY_DIR}/generated/pintaluz/install_layout.h
               @ONLY)
add_library(pintaluz_version INTERFACE)
target_include_directories(pintaluz_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
