# game_library(NAME <target> GLOBS <patterns...>): a static library of every
# source matching the patterns. An empty generated source keeps a library that
# has no files yet valid.
set(GAME_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/generated/empty.cpp)
if(NOT EXISTS ${GAME_EMPTY_SOURCE})
  file(WRITE ${GAME_EMPTY_SOURCE} "// intentionally empty\n")
endif()

function(game_library)
  cmake_parse_arguments(ARG "RECURSE" "NAME" "GLOBS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_GLOBS})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_GLOBS})
  endif()
  add_library(${ARG_NAME} STATIC ${sources} ${GAME_EMPTY_SOURCE})
endfunction()

# game_tests(NAME <target> DIR <folder> LIBS <libs...> [RECURSE]): one GoogleTest binary
# of every *.cpp in the folder (and its subfolders with RECURSE), registered with ctest test
# by test. The folder is on the include path, so its shared fixtures are found from anywhere.
function(game_tests)
  cmake_parse_arguments(ARG "RECURSE" "NAME;DIR" "LIBS;LABELS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} game_test_main)
  target_include_directories(${ARG_NAME} PRIVATE ${ARG_DIR})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# game_pack_list(PACK_DIR <folder> OUTPUT <list file> STAMP <file written by the pack's generator>):
# regenerates the pack's file list whenever its generator has run.
function(game_pack_list)
  cmake_parse_arguments(ARG "" "PACK_DIR;OUTPUT;STAMP" "" ${ARGN})
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DPACK_DIR=${ARG_PACK_DIR} -DOUTPUT=${ARG_OUTPUT} -P ${PROJECT_SOURCE_DIR}/cmake/make_pack_list.cmake
    DEPENDS ${ARG_STAMP} ${PROJECT_SOURCE_DIR}/cmake/make_pack_list.cmake
    COMMENT "Listing the files of ${ARG_PACK_DIR}"
    VERBATIM)
endfunction()
