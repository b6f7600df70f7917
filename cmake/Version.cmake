# The game's version, read from the repository at configure time:
#   a tag v1.2.0 (or 1.2.0) on the commit    -> 1.2.0
#   n commits after that tag                 -> 1.2.0+git<n>.<hash>
#   no tag yet                               -> <project version>+git<commits>.<hash>
#   a shallow clone without its tag          -> <project version>+git.<hash> (its commit count would be wrong)
#   no git history (a source tarball)        -> the project version
# Every form is a valid Debian version, and each sorts after the project version (0.1.0, the
# version every package carried before it came from the repository), so installed packages upgrade. CT_VERSION_DATE is the commit's date (the changelog and
# the AppStream release use it), so two builds of one commit are the same.
set(CT_VERSION ${PROJECT_VERSION})
# Without history, the date of the newest release in dist/changelog.
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog ct_trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" CT_VERSION_DATE_RFC2822 "${ct_trailer}")
set(CT_VERSION_COMMIT "")

find_package(Git QUIET)
set(ct_git_ok FALSE)
if(GIT_FOUND)
  # Only this tree's own history: a tarball unpacked inside some other checkout must not take its version.
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE ct_top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE ct_rc ERROR_QUIET)
  if(ct_rc EQUAL 0)
    file(REAL_PATH "${ct_top}" ct_top)
    file(REAL_PATH "${CMAKE_SOURCE_DIR}" ct_src)
    if(ct_top STREQUAL ct_src)
      set(ct_git_ok TRUE)
    endif()
  endif()
endif()

if(ct_git_ok)
  macro(ct_git out)
    execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE ${out} OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE ct_rc ERROR_QUIET)
    if(NOT ct_rc EQUAL 0)
      set(${out} "")
    endif()
  endmacro()
  ct_git(ct_hash rev-parse --short=7 HEAD)
  ct_git(ct_date log -1 --format=%cD HEAD)
  ct_git(ct_describe describe --tags --long --match "v[0-9]*" --match "[0-9]*" HEAD)
  ct_git(ct_shallow rev-parse --is-shallow-repository)
  if(ct_hash)
    set(CT_VERSION_COMMIT ${ct_hash})
    if(ct_date)
      set(CT_VERSION_DATE_RFC2822 "${ct_date}")
    endif()
    if(ct_describe MATCHES "^v?([0-9][0-9A-Za-z.+~]*)-([0-9]+)-g[0-9a-f]+$")
      set(ct_tag ${CMAKE_MATCH_1})
      set(ct_after ${CMAKE_MATCH_2})
      if(ct_after EQUAL 0)
        set(CT_VERSION ${ct_tag})
      else()
        set(CT_VERSION ${ct_tag}+git${ct_after}.${ct_hash})
      endif()
    elseif(ct_shallow STREQUAL "true")
      set(CT_VERSION ${PROJECT_VERSION}+git.${ct_hash})
    else()
      ct_git(ct_count rev-list --count HEAD)
      set(CT_VERSION ${PROJECT_VERSION}+git${ct_count}.${ct_hash})
    endif()
  endif()
  # A commit, a checkout or a new tag configures again, so the version never goes stale.
  foreach(ct_ref HEAD logs/HEAD packed-refs refs/tags)
    ct_git(ct_path rev-parse --path-format=absolute --git-path ${ct_ref})
    if(ct_path AND EXISTS ${ct_path})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ct_path})
    endif()
  endforeach()
endif()

# YYYY-MM-DD of the commit, for the AppStream release.
if(CT_VERSION_DATE_RFC2822 MATCHES "^[A-Za-z]+, ([0-9]+) ([A-Za-z]+) ([0-9]+)")
  set(ct_day ${CMAKE_MATCH_1})
  set(ct_year ${CMAKE_MATCH_3})
  set(ct_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND ct_months ${CMAKE_MATCH_2} ct_m)
  math(EXPR ct_m "${ct_m} + 1")
  string(LENGTH "${ct_day}" ct_len)
  if(ct_len EQUAL 1)
    set(ct_day 0${ct_day})
  endif()
  if(ct_m LESS 10)
    set(ct_m 0${ct_m})
  endif()
  set(CT_VERSION_DATE ${ct_year}-${ct_m}-${ct_day})
endif()
message(STATUS "Caretaker version ${CT_VERSION} (${CT_VERSION_DATE})")
