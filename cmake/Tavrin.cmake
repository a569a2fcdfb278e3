# Helpers shared by the folders' build files.

# The autogen step of CMake 3.25 does not notice a header added to a globbed
# source list: when the list changed since the last configure, its stamp is
# removed so that moc runs again.
function(tavrin_autogen_follows_sources target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(JOIN "\n" content ${ARGN})
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# tavrin_folder_library(<target> [DEPENDS ...])
# A static library from every source file of the calling folder and its
# sub-folders (.cpp, .h, .ui, .qrc).
function(tavrin_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${stub} "// ${target} has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${target} STATIC ${sources})
  tavrin_autogen_follows_sources(${target} ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# tavrin_platform_library(<name> [DEPENDS ...])
# One stand-in under platform/<name>, built as platform_<name> and gathered
# into the interface target `platform`.
function(tavrin_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  tavrin_folder_library(platform_${name} DEPENDS ${ARG_DEPENDS})
  target_include_directories(platform_${name} PUBLIC ${CMAKE_SOURCE_DIR}/platform)
  set_property(GLOBAL APPEND PROPERTY TAVRIN_PLATFORM_LIBRARIES platform_${name})
endfunction()

# Every test has a time limit, so that a test that hangs fails on its own,
# with its name, instead of holding the whole run; a test that needs longer
# sets its own TIMEOUT.
set(TAVRIN_TEST_TIMEOUT 300 CACHE STRING "Seconds a test may run before ctest stops it")

# tavrin_test(<target> DEPENDS ...)
# One GoogleTest executable from every .cpp of the calling test folder. Its
# tests are listed by running it after the build: on a busy machine a large
# executable takes a while to start.
function(tavrin_test target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  tavrin_autogen_follows_sources(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} testsupport GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 300
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${TAVRIN_TEST_TIMEOUT})
endfunction()
