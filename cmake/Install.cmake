# What `cmake --install` adds besides the programs and the desktop files: the CMake package
# (find_package(Korvane)).
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KorvaneConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/KorvaneConfig.cmake ${PROJECT_SOURCE_DIR}/cmake/KorvaneFunctions.cmake
              ${PROJECT_SOURCE_DIR}/cmake/KorvaneStampDepfile.cmake
              ${CMAKE_BINARY_DIR}/KorvaneConfigVersion.cmake
        DESTINATION lib/cmake/Korvane)

# Manual pages, made by help2man from the programs' own --help (and, for korvane-cli, every
# command's usage), compressed as Debian keeps them. help2man reads the programs' output in
# the locale given by --locale, and in C without one, where every Chinese character of the
# menus' names would become '?'.
find_program(KORVANE_HELP2MAN help2man)
find_program(KORVANE_GZIP gzip)
if(KORVANE_HELP2MAN AND KORVANE_GZIP)
  set(_man ${CMAKE_BINARY_DIR}/man)
  add_custom_command(OUTPUT ${_man}/korvane-cli.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_man}
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:korvane-cli> -DOUT=${_man}/korvane-cli.h2m
            -P ${PROJECT_SOURCE_DIR}/cmake/ManInclude.cmake
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
            ${KORVANE_HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8
            --name "dot-matrix data, character libraries and serial sending for small displays"
            --include ${_man}/korvane-cli.h2m --output ${_man}/korvane-cli.1 $<TARGET_FILE:korvane-cli>
    COMMAND ${KORVANE_GZIP} -9nf ${_man}/korvane-cli.1
    DEPENDS korvane-cli korvane-cli-draw ${PROJECT_SOURCE_DIR}/cmake/ManInclude.cmake
    VERBATIM)
  file(WRITE ${CMAKE_BINARY_DIR}/man-korvane.h2m "[SEE ALSO]\n.BR korvane-cli (1)\n")
  add_custom_command(OUTPUT ${_man}/korvane.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_man}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
            ${KORVANE_HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8
            --name "turns Chinese text into dot-matrix data for small displays"
            --include ${CMAKE_BINARY_DIR}/man-korvane.h2m --output ${_man}/korvane.1 $<TARGET_FILE:korvane>
    COMMAND ${KORVANE_GZIP} -9nf ${_man}/korvane.1
    DEPENDS korvane
    VERBATIM)
  add_custom_target(manuals ALL DEPENDS ${_man}/korvane-cli.1.gz ${_man}/korvane.1.gz)
  install(FILES ${_man}/korvane-cli.1.gz ${_man}/korvane.1.gz DESTINATION share/man/man1)
else()
  message(STATUS "help2man or gzip not found: no manual pages")
endif()

# Bash completion for korvane-cli, where bash-completion loads it on demand.
install(FILES ${PROJECT_SOURCE_DIR}/res/completion/korvane-cli DESTINATION share/bash-completion/completions)

# The Debian package: `cpack -G DEB` in the build folder gives korvane_VERSION_ARCH.deb, its
# dependencies found by dpkg-shlibdeps from what the programs link.
install(FILES ${PROJECT_SOURCE_DIR}/res/debian/copyright DESTINATION share/doc/korvane)
set(_changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/res/debian/changelog ${_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/res/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${_changelog})
install(FILES ${_changelog} DESTINATION share/doc/korvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korvane developers")
set(CPACK_PACKAGE_CONTACT "Korvane developers <korvane@korvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dot-matrix character data for small displays")
set(CPACK_PACKAGE_DESCRIPTION "Korvane turns Chinese (GBK) text, character sets and pictures into
dot-matrix data for LED panels on 8051 microcontrollers and for LCD, OLED and
TFT panels: blocks of bytes shown in an editable grid, written as A51 or C51
source, as binary files and as fonts for display libraries, and sent over a
serial port. korvane is the window; korvane-cli does the same from scripts and
build systems, and find_package(Korvane) makes character libraries part of a
CMake build.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# korvane-cli's own libraries, which dpkg-shlibdeps finds through the program's run path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib/korvane)
# Qt draws the window's and the command line's text through its platform plugins and fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
