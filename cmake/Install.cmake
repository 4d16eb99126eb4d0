# Installing the desktop game, and its Debian package.
#
#   cmake --install build --prefix P      P/bin/bramblewick, the assets in P/share/bramblewick/,
#                                         the menu entry, the icons, the AppStream metadata and
#                                         the manual page under P/share/
#   cpack --config build/CPackConfig.cmake   build/bramblewick_<version>_<arch>.deb
#
# The program finds its assets at <its folder>/../share/bramblewick (platform/desktop/
# ResourceFolder.h), so bin/ and share/ keep these names whatever the prefix.

set(BW_HOMEPAGE "https://bramblewick.org/" CACHE STRING
    "The game's web page, named in the metadata and the package; the metadata's screenshots are <page>screenshots/")
set(BW_MAINTAINER "The Bramblewick team <team@bramblewick.org>" CACHE STRING
    "The package's maintainer")

set(BW_LINUX_DIR ${CMAKE_CURRENT_SOURCE_DIR}/platform/linux)
set(BW_LINUX_OUT ${CMAKE_CURRENT_BINARY_DIR}/linux)

# The version and the web page go into the metadata and the manual page.
configure_file(${BW_LINUX_DIR}/${BW_APP_ID}.metainfo.xml.in ${BW_LINUX_OUT}/${BW_APP_ID}.metainfo.xml @ONLY)
configure_file(${BW_LINUX_DIR}/bramblewick.6.in ${BW_LINUX_OUT}/bramblewick.6 @ONLY)
# The package's change log, dated with the release (RFC 2822, as Debian's changelogs are).
execute_process(COMMAND date -u -R -d ${BW_RELEASE_DATE}
    OUTPUT_VARIABLE BW_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${BW_LINUX_DIR}/changelog.in ${BW_LINUX_OUT}/changelog @ONLY)
# Debian wants manual pages and change logs compressed, without a time stamp in the gzip header (-n).
find_program(BW_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${BW_LINUX_OUT}/bramblewick.6.gz
    COMMAND ${BW_GZIP} -9 -n -c ${BW_LINUX_OUT}/bramblewick.6 > ${BW_LINUX_OUT}/bramblewick.6.gz
    DEPENDS ${BW_LINUX_OUT}/bramblewick.6 VERBATIM)
add_custom_command(OUTPUT ${BW_LINUX_OUT}/changelog.gz
    COMMAND ${BW_GZIP} -9 -n -c ${BW_LINUX_OUT}/changelog > ${BW_LINUX_OUT}/changelog.gz
    DEPENDS ${BW_LINUX_OUT}/changelog VERBATIM)
add_custom_target(bw_linux_docs ALL DEPENDS ${BW_LINUX_OUT}/bramblewick.6.gz ${BW_LINUX_OUT}/changelog.gz)

install(TARGETS bramblewick RUNTIME DESTINATION bin)
install(DIRECTORY Resources/ DESTINATION share/bramblewick)
install(FILES ${BW_LINUX_DIR}/${BW_APP_ID}.desktop DESTINATION share/applications)
install(DIRECTORY ${BW_LINUX_DIR}/icons/ DESTINATION share/icons/hicolor)
install(FILES ${BW_LINUX_OUT}/${BW_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${BW_LINUX_OUT}/bramblewick.6.gz DESTINATION share/man/man6)
install(FILES ${BW_LINUX_DIR}/copyright ${BW_LINUX_OUT}/changelog.gz DESTINATION share/doc/bramblewick)

# ---------------------------------------------------------------------------------------------
# The Debian package: what `cmake --install` puts under /usr, with the runtime libraries the
# program links (found by dpkg-shlibdeps) as its dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bramblewick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${BW_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "The Bramblewick team")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/package)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "toy train learning game for children of two to six")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A picture-book game: the child colours the wagons of a toy train, then
plays short games (counting, bigger or smaller, pairs, colours, shapes,
a jigsaw, first letters) that each win a toy for the next wagon. A full
train drives off, and a won toy goes on the child's own board.

Sparkles and spoken praise reward every right answer. No reading is
needed. The game sells nothing and uses no network. It shows no
advertisements: the buttons that would show one on a phone (the video
button on the home screen) do nothing here, and those that would open a
store or share page first ask a grown-up a sum, then open nothing.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps section "games" for programs in /usr/games; the program is in bin/ here, and
# the menu entry files it under Game and Education alike.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BW_HOMEPAGE})
# The dependencies: the runtime libraries the program links (cmake/DebianDepends.cmake).
get_target_property(_bw_program_dir bramblewick RUNTIME_OUTPUT_DIRECTORY)
set(CPACK_BW_PROGRAM ${_bw_program_dir}/bramblewick)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/DebianDepends.cmake)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
