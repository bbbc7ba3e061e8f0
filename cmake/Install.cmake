# Installation: the program, its help, its place in the desktop menu, its manual,
# and the Debian package made from them (scripts/package.sh).
include(GNUInstallDirs)

# The desktop entry, the icons and the metainfo are named after this id, as desktops
# and software centres expect. The default is a placeholder (example.org is reserved
# for examples); a packager sets the real one.
set(CORVANE_APP_ID "org.example.Corvane" CACHE STRING
  "Reverse-DNS id of the desktop entry, icons and metainfo (placeholder by default)")
set(CORVANE_PACKAGE_MAINTAINER "The Corvane developers <corvane@example.org>" CACHE STRING
  "Maintainer of the Debian package (placeholder by default)")
foreach(setting CORVANE_APP_ID CORVANE_PACKAGE_MAINTAINER)
  if("${${setting}}" MATCHES "example\\.org|org\\.example\\.")
    message(STATUS "${setting} is a placeholder: ${${setting}}")
  endif()
endforeach()
# A release is recorded in data/changelog (Debian's format), newest first: its first
# entry must name the version in project(), and its date goes into the manual and the
# metainfo.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/changelog changelog)
list(GET changelog 0 changelog_head)
if(NOT changelog_head MATCHES "^corvane \\(([^)]+)\\) ")
  message(FATAL_ERROR "data/changelog does not start with an entry: ${changelog_head}")
elseif(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "data/changelog's newest entry is ${CMAKE_MATCH_1}; add one for ${PROJECT_VERSION}")
endif()
list(FILTER changelog INCLUDE REGEX "^ -- ")
list(GET changelog 0 changelog_trailer)
if(NOT changelog_trailer MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "data/changelog's newest entry has no date: ${changelog_trailer}")
endif()
set(year ${CMAKE_MATCH_3})
math(EXPR day "${CMAKE_MATCH_1}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
if(month EQUAL 0)
  message(FATAL_ERROR "data/changelog's newest entry has no month: ${changelog_trailer}")
endif()
if(day LESS 10)
  set(day 0${day})
endif()
if(month LESS 10)
  set(month 0${month})
endif()
set(CORVANE_RELEASE_DATE ${year}-${month}-${day})
set(CORVANE_RELEASE_YEAR ${year})

set(help_dir ${CMAKE_INSTALL_DATADIR}/corvane)
# The program finds the installed help through this path from its own folder, so an
# installation can be moved or staged under another root and still finds it.
file(RELATIVE_PATH help_from_program
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/corvane)
target_compile_definitions(corvane_platform PRIVATE
  CORVANE_HELP_FROM_PROGRAM="${help_from_program}")
# Wayland compositors find the window's desktop entry, and so its name and icon, by
# this id.
target_compile_definitions(corvane_app PRIVATE CORVANE_APP_ID="${CORVANE_APP_ID}")

# Files made from data/ at build time, beside each other in the build tree.
set(data_src ${PROJECT_SOURCE_DIR}/data)
set(data_out ${PROJECT_BINARY_DIR}/data)
configure_file(${data_src}/corvane.desktop.in ${data_out}/${CORVANE_APP_ID}.desktop @ONLY)
configure_file(${data_src}/corvane.metainfo.xml.in ${data_out}/${CORVANE_APP_ID}.metainfo.xml
  @ONLY)
configure_file(${data_src}/corvane.1.in ${data_out}/corvane.1 @ONLY)
configure_file(${data_src}/copyright.in ${data_out}/copyright @ONLY)

# Debian wants manuals and changelogs compressed, without a time stamp (-n) so builds
# repeat.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${data_out}/corvane.1.gz
  COMMAND ${GZIP} -9 -n -c ${data_out}/corvane.1 > ${data_out}/corvane.1.gz
  DEPENDS ${data_out}/corvane.1 VERBATIM)
add_custom_command(OUTPUT ${data_out}/changelog.gz
  COMMAND ${GZIP} -9 -n -c ${data_src}/changelog > ${data_out}/changelog.gz
  DEPENDS ${data_src}/changelog VERBATIM)

# Menu icons at the sizes desktops ask for, rendered from the one drawing; the small
# sizes from drawings laid out on their own pixel grid (corvane-<size>.svg), which
# stay sharp where the large one scaled down would blur.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_sizes 16 22 24 32 48 64 128)
set(icon_files)
foreach(size ${icon_sizes})
  set(png ${data_out}/icons/${size}x${size}/${CORVANE_APP_ID}.png)
  set(svg ${data_src}/corvane.svg)
  if(EXISTS ${data_src}/corvane-${size}.svg)
    set(svg ${data_src}/corvane-${size}.svg)
  endif()
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --format png
      --output ${png} ${svg}
    DEPENDS ${svg} VERBATIM)
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

add_custom_target(corvane_data DEPENDS ${data_out}/corvane.1.gz ${data_out}/changelog.gz
  ${icon_files})
# Building the program makes what its installation needs.
add_dependencies(corvane corvane_data)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/help/CORVANE.HLP DESTINATION ${help_dir})
install(FILES ${data_out}/${CORVANE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data_src}/corvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${CORVANE_APP_ID}.svg)
install(FILES ${data_out}/${CORVANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${data_out}/corvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's place, named after the package rather than the project.
install(FILES ${data_out}/copyright ${data_out}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/corvane)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "memory monitor that frees physical memory on request")
# CPack puts the summary above this as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Corvane shows how much physical memory (RAM) and swap is free, in gauges,
as text, in a history graph and in its tray icon's tooltip. On request it
fills one large buffer step by step until the chosen share of memory should
be free, which makes the kernel move idle pages out to swap and drop caches,
then releases it at once. A pass never leaves the system short of memory.
It also runs unattended from the command line (corvane /O).")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fixed-pixel layout is measured in Liberation Sans (metric-compatible with
# Arial); with another sans font captions run into each other. CPack adds the linked
# libraries' packages to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
# Qt loads its Wayland platform at run time, so no linked library names it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
