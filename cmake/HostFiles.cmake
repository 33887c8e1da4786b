# The screensaver hosts' files: xscreensaver's description of the entries
# that "qlcsaver --register FILE" adds to its list. Its settings tool shows
# the description for each entry and takes the options from it when it runs
# one (its preview, its settings dialog). xscreensaver reads these files
# from its own folder only (/usr/share/xscreensaver/config on Debian), so
# that is where they go for the prefix /usr; scripts/install copies the file
# there for other prefixes when it runs with root rights.
set(QLC_XSCREENSAVER_CONFIG_DIR "${CMAKE_INSTALL_DATADIR}/xscreensaver/config"
    CACHE STRING "Where xscreensaver's settings tool finds the descriptions of its display modes")
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/app/hosts/qlcsaver.xml
        DESTINATION ${QLC_XSCREENSAVER_CONFIG_DIR} COMPONENT hosts)
