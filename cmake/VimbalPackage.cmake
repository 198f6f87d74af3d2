# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder. Installs under /usr whatever the
# build's own prefix is; the library dependencies come from dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vimbal-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package revision: the package is not native, so its changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VIMBAL_PACKAGE_RELEASE})
set(CPACK_PACKAGE_VENDOR "The Vimbal editor developers")
set(CPACK_PACKAGE_CONTACT "${VIMBAL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the Vimbal hand-percussion instrument")
set(CPACK_PACKAGE_DESCRIPTION "A desktop editor for the Vimbal, a hand-percussion instrument with two
signal processors, connected over its USB-to-UART bridge. It edits every
Inst and Effect value live, saves and reverts tones in the instrument's
project, keeps tone pairs and whole projects in files, and shows the
level and pressure meters. A simulated instrument (vimbal-editor --demo)
lets everything be tried without the hardware.

The package also contains the vimbal command line (backups, tone files,
port listing), the vimbal-sim simulated instrument, and a udev rule that
gives the user at the seat access to the instrument's CP210x bridge
(10c4:ea60) without joining the dialout group.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(VIMBAL_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VIMBAL_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so invisible to dpkg-shlibdeps: the X11/Wayland platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# A stripped install (the package) also drops the compiler's .comment and .note sections, as
# Debian's own packaging does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program vimbal-editor vimbal vimbal-sim)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
include(CPack)
