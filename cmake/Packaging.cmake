# cpack: a Debian package and a .tar.gz of what cmake --install installs.
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for a package (scripts/package
# does), so that the paths built into the programs are the package's.
#
# The configuration is written under a name of its own, and cpack is run as
# `cpack --config build/QLCPackConfig.cmake`: under its default name CMake
# would claim the target name "package", which is the package/ library's.
set(QLC_MAINTAINER "The qlcsaver team <qlcsaver@example.org>" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME qlcsaver)
set(CPACK_PACKAGE_VENDOR "The qlcsaver team")
set(CPACK_PACKAGE_CONTACT "${QLC_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "engine for generated slideshow screensavers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME qlcsaver-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The classic faces of configuration windows map to these; qlcpack strips
# the engine it appends to with objcopy.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-liberation, binutils, qt6-wayland")
# The long description; CPack indents it and marks the empty line.
set(CPACK_PACKAGE_DESCRIPTION "A screensaver file is the qlcsaver engine with a screensaver package
appended: the project settings, the pictures (image containers with
animated water, snow, rain and sprites, or plain JPEG, PNG, BMP and GIF
pictures), sounds and music, and the description of its configuration
window. Started as a screensaver file, the engine shows the slideshow with
transition effects, the configuration window or a small preview.

The package also holds qlcpack, which builds screensaver files from a
project folder or from a folder of one's own photos, and qlcdemo, which
writes the demo screensaver's project.")

set(CPACK_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/QLCPackConfig.cmake)
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/QLCPackSourceConfig.cmake)
include(CPack)
