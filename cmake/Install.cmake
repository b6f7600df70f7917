# Install rules, the build tree's copy of the data, and the Debian package (scripts/package).

# Files the game reads at run time. Fonts are not shipped: text uses DejaVu from fonts-dejavu-core.
set(CT_DATA_FILES ${CMAKE_SOURCE_DIR}/data/settings.ini)

# The built executable finds its data where an install puts it: <exe dir>/${CT_DATA_RELATIVE}.
get_target_property(ct_exe_dir caretaker BINARY_DIR)
cmake_path(APPEND ct_exe_dir ${CT_DATA_RELATIVE} OUTPUT_VARIABLE ct_build_data_dir)
cmake_path(NORMAL_PATH ct_build_data_dir)
cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${ct_build_data_dir} NORMALIZE ct_inside)
if(NOT ct_inside)
  message(FATAL_ERROR "data folder ${CMAKE_INSTALL_DATADIR} must sit beside ${CMAKE_INSTALL_BINDIR} under the prefix")
endif()
foreach(f ${CT_DATA_FILES})
  cmake_path(GET f FILENAME name)
  configure_file(${f} ${ct_build_data_dir}/${name} COPYONLY)
endforeach()
# The music and effects (data/audio), kept in their folders beside settings.ini.
file(GLOB_RECURSE CT_AUDIO_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data ${CMAKE_SOURCE_DIR}/data/audio/*)
foreach(f ${CT_AUDIO_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/data/${f} ${ct_build_data_dir}/${f} COPYONLY)
endforeach()

install(TARGETS caretaker RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CT_DATA_FILES} DESTINATION ${CT_INSTALL_DATADIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/audio DESTINATION ${CT_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/caretaker.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/caretaker.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME caretaker)
set(CPACK_PACKAGE_VENDOR "Caretaker developers")
set(CPACK_PACKAGE_CONTACT "Caretaker developers <caretaker@caretaker.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person animal shelter and store simulation")
set(CPACK_PACKAGE_DESCRIPTION "Two careers in one world: run an animal shelter over ten levels (feed, walk, bathe and rehome dogs, a cat and a horse) and a store, as a customer or as its manager.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Library dependencies come from what the executable links (dpkg-shlibdeps); the font is read at
# run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
