# Helpers that keep each module's CMakeLists to a couple of lines.

function(ct_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter
    -Wno-missing-field-initializers
    # GCC 12 reports false restrict overlaps inside std::string concatenation at -O2.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# Every .cpp in the calling folder and in its subfolders DIRS.
function(ct_sources out)
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d ${ARGN})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# ct_library(NAME [DIRS sub ...] [DEPS a b ...]) : static library from every .cpp in the calling
# folder (and its subfolders DIRS).
function(ct_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  ct_sources(srcs ${A_DIRS})
  if(NOT srcs)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  ct_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY CT_LIBRARY_TARGETS ${name})
endfunction()

# Lets every target in the global property LIST reuse the precompiled headers of HOLDER, but for
# those linked to a library whose pkg-config flags define macros (SDL's): the compiler refuses
# headers built without them.
function(ct_reuse_pch list holder)
  get_property(targets GLOBAL PROPERTY ${list})
  foreach(t ${targets})
    get_target_property(libs ${t} LINK_LIBRARIES)
    ct_has_pkg_flags(flagged ${libs})
    if(NOT flagged)
      target_precompile_headers(${t} REUSE_FROM ${holder})
    endif()
  endforeach()
endfunction()

# Whether any of the targets, or what they link, is a pkg-config target with compile flags.
function(ct_has_pkg_flags out)
  set(todo ${ARGN})
  set(seen "")
  set(found FALSE)
  while(todo)
    list(POP_FRONT todo t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t MATCHES "^PkgConfig::" AND NOT TARGET ${t})
      set(found TRUE)  # out of sight: assume it has flags
      break()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^PkgConfig::")
      get_target_property(opts ${t} INTERFACE_COMPILE_OPTIONS)
      if(opts)
        set(found TRUE)
        break()
      endif()
    endif()
    get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# ct_test(NAME [EACH] [DIRS sub ...] [DEPS a b ...]) : GoogleTest executable from every .cpp in the
# calling folder (and its subfolders DIRS).
# EACH makes every TEST its own ctest entry (named Suite.Test), so long suites share the cores.
function(ct_test name)
  cmake_parse_arguments(A "EACH" "" "DIRS;DEPS" ${ARGN})
  ct_sources(srcs ${A_DIRS})
  if(NOT srcs)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  ct_warnings(${name})
  # Test files compile in batches: the test framework's headers and templates are read once per
  # batch, not once per file. A suite whose files share helper names turns UNITY_BUILD off.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  # The code under test keeps the build's optimisation; the test files themselves need little of
  # it and compile in half the time at -O1.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  set_property(GLOBAL APPEND PROPERTY CT_TEST_TARGETS ${name})
  if(A_EACH)
    gtest_add_tests(TARGET ${name} SOURCES ${srcs} EXTRA_ARGS --gtest_brief=1 TEST_LIST each)
    set_tests_properties(${each} PROPERTIES TIMEOUT 600)
    set(${name}_TESTS ${each} PARENT_SCOPE)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  endif()
endfunction()
