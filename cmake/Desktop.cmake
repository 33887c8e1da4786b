# What cmake --install puts beside the programs: the desktop entry and MIME
# type for screensaver files, the icon, the manual pages, bash completion,
# and the copyright file and changelog. Everything is placed by
# GNUInstallDirs, so the prefix and DESTDIR apply as usual; paths written
# into files (the desktop entry's command, the manual's media folder) are
# those of the configured prefix.
set(_qlc_dist ${PROJECT_SOURCE_DIR}/dist)
set(_qlc_out ${PROJECT_BINARY_DIR}/dist)
set(QLC_MAN_DATE ${QLC_RELEASE_DATE})

configure_file(${_qlc_dist}/qlcsaver.desktop.in ${_qlc_out}/qlcsaver.desktop @ONLY)

# Manual pages and the changelog, compressed as distributions ship them
# (-n: no name or time stamp, so that the files are reproducible).
set(_qlc_generated)
foreach(page qlcsaver qlcpack qlcdemo)
  configure_file(${_qlc_dist}/man/${page}.1.in ${_qlc_out}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${_qlc_out}/man/${page}.1.gz
    COMMAND gzip -9n -c ${_qlc_out}/man/${page}.1 > ${_qlc_out}/man/${page}.1.gz
    DEPENDS ${_qlc_out}/man/${page}.1 VERBATIM)
  list(APPEND _qlc_generated ${_qlc_out}/man/${page}.1.gz)
endforeach()
add_custom_command(OUTPUT ${_qlc_out}/changelog.gz
  COMMAND gzip -9n -c ${_qlc_dist}/debian/changelog > ${_qlc_out}/changelog.gz
  DEPENDS ${_qlc_dist}/debian/changelog VERBATIM)
list(APPEND _qlc_generated ${_qlc_out}/changelog.gz)

# The icon as drawn, plus pictures at the theme's usual sizes for desktops
# that draw no SVG (made with rsvg-convert where it is installed).
set(_qlc_icon_sizes 16 22 24 32 48 64 128 256)
find_program(QLC_RSVG_CONVERT rsvg-convert)
if(QLC_RSVG_CONVERT)
  foreach(size ${_qlc_icon_sizes})
    set(png ${_qlc_out}/icons/${size}/qlcsaver.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_qlc_out}/icons/${size}
      COMMAND ${QLC_RSVG_CONVERT} -w ${size} -h ${size} ${_qlc_dist}/icons/qlcsaver.svg -o ${png}
      DEPENDS ${_qlc_dist}/icons/qlcsaver.svg VERBATIM)
    list(APPEND _qlc_generated ${png})
  endforeach()
else()
  message(STATUS "qlcsaver: rsvg-convert not found; only the scalable icon is installed")
endif()
add_custom_target(qlc_dist_files ALL DEPENDS ${_qlc_generated})

install(FILES ${_qlc_out}/qlcsaver.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_qlc_dist}/qlcsaver-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME qlcsaver.xml)
install(FILES ${_qlc_dist}/icons/qlcsaver.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(QLC_RSVG_CONVERT)
  foreach(size ${_qlc_icon_sizes})
    install(FILES ${_qlc_out}/icons/${size}/qlcsaver.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
foreach(page qlcsaver qlcpack qlcdemo)
  install(FILES ${_qlc_out}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # bash-completion loads a command's completion from a file of its name.
  install(FILES ${_qlc_dist}/completion/qlcsaver.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${page})
endforeach()
install(FILES ${_qlc_dist}/debian/copyright ${_qlc_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Installed straight into a live prefix (no DESTDIR), the desktop's caches
# are brought up to date; a package leaves that to its system's triggers. A
# cache that cannot be rebuilt does not fail the install.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    foreach(step \"update-mime-database;\${share}/mime\" \"update-desktop-database;-q;\${share}/applications\"
                 \"gtk-update-icon-cache;-q;-t;\${share}/icons/hicolor\")
      list(GET step 0 tool)
      find_program(found_\${tool} \${tool})
      if(found_\${tool})
        list(REMOVE_AT step 0)
        execute_process(COMMAND \${found_\${tool}} \${step} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
        if(NOT rc EQUAL 0)
          message(STATUS \"\${tool} failed (\${rc}); the desktop may see the new files only later\")
        endif()
      endif()
    endforeach()
  endif()
")
