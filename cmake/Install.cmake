# Installing like any other desktop program: `cmake --install BUILD --prefix P`
# and the Debian package (`cpack -G DEB` in BUILD). The programs find their
# files relative to their own folder (see install_layout.h), so any prefix works.
include(GNUInstallDirs)

set(PINTALUZ_RELEASE_DATE 2026-12-23)
set(PINTALUZ_RELEASE_DATE_RFC "Wed, 23 Dec 2026 12:00:00 +0000")
# Placeholders until the project has a public page and address of its own;
# set them when packaging for a school network.
set(PINTALUZ_MAINTAINER "Pintaluz <pintaluz@example.org>" CACHE STRING "Maintainer of the package, name <address>")
set(PINTALUZ_HOMEPAGE "https://pintaluz.example.org/" CACHE STRING "The project's page, for the software centre")
set(PINTALUZ_SCREENSHOT_URL "${PINTALUZ_HOMEPAGE}captura.png" CACHE STRING
    "Where the software centre fetches docs/captura.png from")
set(PINTALUZ_APPSTREAM_ID "org.example.pintaluz" CACHE STRING "AppStream id, reverse DNS of the project's page")

set(_in ${PROJECT_SOURCE_DIR}/resources/install)
set(_out ${CMAKE_BINARY_DIR}/install)
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/pintaluz)

# Installed programs resolve every library call at start and keep the
# relocation table read-only, as Debian builds its own packages.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(_program pintaluz pintaluz-lote)
    if(TARGET ${_program})
      target_link_options(${_program} PRIVATE LINKER:-z,relro LINKER:-z,now)
    endif()
  endforeach()
endif()

if(TARGET pintaluz-lote)
  install(TARGETS pintaluz-lote RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET pintaluz)
  install(TARGETS pintaluz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PINTALUZ_BIN_DIR}/Logo.txt ${PINTALUZ_BIN_DIR}/logotavo.jpg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/pintaluz)
  # The lessons of «Aula > Exemplos», for a teacher to read or run with pintaluz-lote.
  file(GLOB _examples ${PROJECT_SOURCE_DIR}/resources/exemplos/*.txt)
  install(FILES ${_examples} DESTINATION ${CMAKE_INSTALL_DATADIR}/pintaluz/exemplos)

  foreach(_size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pintaluz-${_size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME pintaluz.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pintaluz.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${_in}/pintaluz.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${_in}/pintaluz.metainfo.xml.in ${_out}/${PINTALUZ_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${_out}/${PINTALUZ_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Manual pages and the changelog go compressed, as Debian keeps them.
configure_file(${_in}/pintaluz.1.in ${_out}/pintaluz.1 @ONLY)
configure_file(${_in}/pintaluz-lote.1.in ${_out}/pintaluz-lote.1 @ONLY)
configure_file(${_in}/changelog.in ${_out}/changelog @ONLY)
find_program(PINTALUZ_GZIP gzip)
set(_manuals)
if(TARGET pintaluz)
  list(APPEND _manuals pintaluz.1)
endif()
if(TARGET pintaluz-lote)
  list(APPEND _manuals pintaluz-lote.1)
endif()
set(_compressed)
foreach(_f IN LISTS _manuals ITEMS changelog)
  if(PINTALUZ_GZIP)
    # -n: no name or time inside, so the same sources give the same package.
    add_custom_command(OUTPUT ${_out}/${_f}.gz
      COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${PINTALUZ_GZIP} ${_out}/${_f} ${_out}/${_f}.gz
      DEPENDS ${_out}/${_f}
      VERBATIM)
    list(APPEND _compressed ${_out}/${_f}.gz)
    set(_installed_${_f} ${_out}/${_f}.gz)
  else()
    set(_installed_${_f} ${_out}/${_f})
  endif()
endforeach()
add_custom_target(pintaluz_manuais ALL DEPENDS ${_compressed})
foreach(_f IN LISTS _manuals)
  install(FILES ${_installed_${_f}} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${_in}/copyright ${_installed_changelog} DESTINATION ${_doc})

# The Debian package: cpack -G DEB.
set(CPACK_PACKAGE_NAME pintaluz)
set(CPACK_PACKAGE_VENDOR Pintaluz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "aprender a programar desenhando com a tartaruga")
# Lines of the extended description as Debian wants them: at most 80
# characters; an empty line between paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "O Pintaluz ensina programação a crianças: na tela há uma tartaruga, e a\n"
  "criança digita comandos em português (FRENTE 100, DIREITA 90, COR 4,\n"
  "CIRCULOE 50, ARVORE 8) que a fazem andar, girar e desenhar. Cada linha é um\n"
  "comando que roda na hora; não há nada para configurar.\n"
  "\n"
  "Vem junto o pintaluz-lote, que faz os mesmos desenhos sem janela, a partir\n"
  "de um arquivo de comandos.")
set(CPACK_PACKAGE_CONTACT "${PINTALUZ_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PINTALUZ_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A font for the command box and the boxes; Qt's own words in Portuguese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")
include(CPack)
