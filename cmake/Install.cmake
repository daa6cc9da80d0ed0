# What `cmake --install` puts where, and the Debian package made from the same rules (cpack -G DEB).
#
#   <prefix>/lib/<arch>/kyr/          the program folder: programs, libKYRLib, libkyr, libpim
#   <prefix>/lib/<arch>/kyr/data  ->  <prefix>/share/kyr/data, the read-only shipped data
#   <prefix>/bin/kyr              ->  the front command in the program folder
#   <prefix>/bin/kyr-session          the X session (and --nested for theme work)
#   <prefix>/share/xsessions/kyr.desktop, the man page, the documentation
#   <prefix>/include/kyr/, <prefix>/lib/<arch>/pkgconfig/kyr.pc for plug-in and tool authors

set(KYR_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kyr)

kyr_install_library(KYRLib SOVERSION 0)
kyr_install_library(kyr_filebrowser SOVERSION 0)
kyr_install_library(kyr_pim)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${KYR_INSTALL_DATA_DIR}/data)

# Links made relative so that the tree works wherever DESTDIR or the prefix puts it.
function(kyr_install_link link_dir link_name target_path)
    cmake_path(RELATIVE_PATH target_path BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}/${link_dir} OUTPUT_VARIABLE relative)
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link_dir}/${link_name}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link_dir}\")
        file(REMOVE \"\${link}\")
        file(CREATE_LINK \"${relative}\" \"\${link}\" SYMBOLIC)
        message(STATUS \"Installing link: \${link} -> ${relative}\")")
endfunction()
kyr_install_link(${KYR_INSTALL_PROGRAM_DIR} data ${CMAKE_INSTALL_PREFIX}/${KYR_INSTALL_DATA_DIR}/data)
kyr_install_link(${CMAKE_INSTALL_BINDIR} kyr ${CMAKE_INSTALL_PREFIX}/${KYR_INSTALL_PROGRAM_DIR}/kyr)

install(PROGRAMS ${CMAKE_SOURCE_DIR}/session/kyr-session DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/session/kyr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/xsessions)
install(FILES ${CMAKE_SOURCE_DIR}/docs/kyr.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md")

install(FILES ${CMAKE_SOURCE_DIR}/library/include/KYRLib.h ${CMAKE_SOURCE_DIR}/library/include/kyr_plugin.h
              ${CMAKE_SOURCE_DIR}/filebrowser/include/kyr_filebrowser.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kyr)
configure_file(${CMAKE_SOURCE_DIR}/cmake/kyr.pc.in ${CMAKE_BINARY_DIR}/kyr.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kyr.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kyr)
set(CPACK_PACKAGE_VENDOR "KYR")
set(CPACK_PACKAGE_CONTACT "KYR developers <kyr@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Themable touch shell for small Linux screens")
set(CPACK_PACKAGE_DESCRIPTION "A full-screen desktop of freely placed items on pages and layers, a themed taskbar,
a tabbed launcher, a settings program, theme packages and small tools, for handheld and kiosk screens.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${KYR_PROGRAM_DIR})
# What the programs start, read or load (dlopen: libpulse0, libical3, libcrypt1, libxtst6, libxext6) at run
# time rather than link.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "dbus, xdg-utils, qt6-qpa-plugins, libqt6svg6, hicolor-icon-theme, fonts-dejavu-core, libpulse0, libical3, libcrypt1, libxtst6, libxext6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "openbox, adwaita-icon-theme, x11-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xserver-xephyr")
include(CPack)
