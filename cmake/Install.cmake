# Install rules, the build tree's copy of the data, and the Debian package (scripts/package).

set(CT_MAINTAINER "Caretaker developers <caretaker@caretaker.invalid>")

# Files the game reads at run time: everything under data/, sub-folders kept. Fonts are not
# shipped: text uses DejaVu from fonts-dejavu-core.
file(GLOB_RECURSE CT_DATA_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data ${CMAKE_SOURCE_DIR}/data/*)
list(SORT CT_DATA_FILES)

# The built executable finds its data where an install puts it: <exe dir>/${CT_DATA_RELATIVE}.
get_target_property(ct_exe_dir caretaker BINARY_DIR)
cmake_path(APPEND ct_exe_dir ${CT_DATA_RELATIVE} OUTPUT_VARIABLE ct_build_data_dir)
cmake_path(NORMAL_PATH ct_build_data_dir)
cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${ct_build_data_dir} NORMALIZE ct_inside)
if(NOT ct_inside)
  message(FATAL_ERROR "data folder ${CMAKE_INSTALL_DATADIR} must sit beside ${CMAKE_INSTALL_BINDIR} under the prefix")
endif()
foreach(f ${CT_DATA_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/data/${f} ${ct_build_data_dir}/${f} COPYONLY)
endforeach()

# ---- generated files: manual page, AppStream metainfo and changelog carry the version ----
set(CT_APPSTREAM_ID com.caretaker.game)
set(ct_gen ${CMAKE_BINARY_DIR}/dist)
configure_file(${CMAKE_SOURCE_DIR}/dist/caretaker.6 ${ct_gen}/src/caretaker.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/${CT_APPSTREAM_ID}.metainfo.xml.in ${ct_gen}/${CT_APPSTREAM_ID}.metainfo.xml @ONLY)

# The changelog is dist/changelog, with an entry for this build on top when it is not one of the
# releases listed there.
file(READ ${CMAKE_SOURCE_DIR}/dist/changelog ct_changes)
string(REGEX MATCH "^caretaker \\(([^)]+)\\)" ct_first "${ct_changes}")
if(NOT CMAKE_MATCH_1 STREQUAL CT_VERSION)
  if(CT_VERSION_COMMIT)
    set(ct_what "Development build of commit ${CT_VERSION_COMMIT}.")
  else()
    set(ct_what "Build from a source tree without its history.")
  endif()
  set(ct_changes "caretaker (${CT_VERSION}) unstable; urgency=medium\n\n  * ${ct_what}\n\n -- ${CT_MAINTAINER}  ${CT_VERSION_DATE_RFC2822}\n\n${ct_changes}")
endif()
file(WRITE ${ct_gen}/src/changelog.new "${ct_changes}")
configure_file(${ct_gen}/src/changelog.new ${ct_gen}/src/changelog COPYONLY)

# Debian wants both compressed at the highest level and without a time stamp.
set(ct_gz)
foreach(name caretaker.6 changelog)
  add_custom_command(OUTPUT ${ct_gen}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${ct_gen}/src/${name} ${ct_gen}/${name}
                     COMMAND gzip -9nf ${ct_gen}/${name}
                     DEPENDS ${ct_gen}/src/${name} VERBATIM)
  list(APPEND ct_gz ${ct_gen}/${name}.gz)
endforeach()
add_custom_target(ct_dist_files ALL DEPENDS ${ct_gz})

# ---- install rules ----
# The program: bin/ in a plain install (on the PATH under ~/.local or /usr/local); the Debian
# package is in section games and puts it in /usr/games, as Debian's policy asks. The package
# takes the components in CPACK_COMPONENTS_ALL below; a plain install takes every component not
# excluded from it.
install(TARGETS caretaker RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(TARGETS caretaker RUNTIME DESTINATION games COMPONENT games_program EXCLUDE_FROM_ALL)
foreach(f ${CT_DATA_FILES})
  cmake_path(GET f PARENT_PATH sub)
  install(FILES ${CMAKE_SOURCE_DIR}/data/${f} DESTINATION ${CT_INSTALL_DATADIR}/${sub} COMPONENT game)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/caretaker.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/dist/caretaker.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT game)
install(FILES ${ct_gen}/caretaker.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${ct_gen}/${CT_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${ct_gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT game)

# ---- the Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME caretaker)
set(CPACK_PACKAGE_VERSION ${CT_VERSION})
set(CPACK_PACKAGE_VENDOR "Caretaker developers")
set(CPACK_PACKAGE_CONTACT "${CT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person animal shelter and store simulation")
# CPack puts the summary above it and indents each line by one space: lines of at most 80.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two careers in one world: run an animal shelter over ten levels (feed,
walk, bathe and rehome dogs, a cat and a horse) and a store, as a
customer or as its manager. Each level is a short list of tasks, led by
an instruction line, popups and footprints on the floor.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL game games_program)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# Library dependencies come from what the executable links (dpkg-shlibdeps); the font is read at
# run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
