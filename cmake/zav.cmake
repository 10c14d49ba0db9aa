# Shared build rules: warnings, sanitizers, and the helpers that turn a folder
# into a static library or a set of test programs without hand-kept file lists.

set(ZAV_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# Three more that only GCC knows.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZAV_WARNINGS
    # A local that hides another local or a parameter of the same function.
    -Wshadow=local
    # An if/else or ?: whose two branches are the same code.
    -Wduplicated-branches
    # && or || whose operands are the same, or that is always true or false.
    -Wlogical-op
    )
endif()
list(APPEND ZAV_WARNINGS
  # printf-style calls: formats that are not literals (and so go unchecked),
  # formats built from outside text, and two-digit years.
  -Wformat=2
  )

# Sanitizer reports, the stack walker and a debugger's backtrace need
# functions and line tables, not locals: full debug information made the test
# programs several gigabytes and took a third of the normal build's compile
# time. (A Debug build without the sanitizers keeps the compiler's -g.)
if(ZAV_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  add_compile_options(-g1)
endif()

if(ZAV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitized test build (Debug) is optimised a little: unoptimised, its
  # tests took most of CI's time. Its reports still name the file and line of
  # the fault (tests/cmake/zav_sanitizer_test.cpp), and no call is made a
  # jump, so that every caller stays on the reported stacks.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-O1 -fno-optimize-sibling-calls)
    # GCC's flow warnings see the sanitizers' checks as paths of their own and
    # warn of overflows and uninitialised values no input can reach; the
    # normal build, which has no such paths, keeps them.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_compile_options(-Wno-maybe-uninitialized -Wno-format-truncation -Wno-stringop-overflow
                          -Wno-array-bounds)
    endif()
  endif()
  # Every test runs in a process of its own, and a sanitized process of one of
  # the larger test programs spent most of its start (0.4 s, a third of the
  # sanitized tests' time) loading shared libraries and relocating itself:
  # the sanitized build links its libraries statically, as the normal build
  # does, into programs at fixed addresses, which start in 0.15 s.
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
  include(CheckPIESupported)
  check_pie_supported()
endif()
if(NOT DEFINED ZAV_LIBRARY_KIND)
  set(ZAV_LIBRARY_KIND STATIC)
endif()

# The linker of every program: mold where it is installed (the setup script
# installs it), else lld (which comes with clang), else the compiler's own;
# ZAV_LINKER names one by hand ("default" for the compiler's own). Most of a
# build's linking is the test programs' static libraries, which mold and lld
# read many times faster than ld.
include(CheckLinkerFlag)
set(ZAV_LINKER "" CACHE STRING "The linker: mold, lld, default, or empty for the fastest installed")
set(locLinkers ${ZAV_LINKER})
if(NOT locLinkers)
  set(locLinkers mold lld)
endif()
set(ZAV_LINKER_USED default)
foreach(locLinker ${locLinkers})
  if(NOT locLinker STREQUAL "default")
    string(MAKE_C_IDENTIFIER "ZAV_HAVE_LD_${locLinker}" locCheck)
    check_linker_flag(CXX "-fuse-ld=${locLinker}" ${locCheck})
    if(${locCheck})
      set(ZAV_LINKER_USED ${locLinker})
      add_link_options(-fuse-ld=${locLinker})
      break()
    endif()
  endif()
endforeach()
if(ZAV_LINKER AND NOT ZAV_LINKER STREQUAL ZAV_LINKER_USED)
  message(FATAL_ERROR "The linker ZAV_LINKER=${ZAV_LINKER} does not work with ${CMAKE_CXX_COMPILER}")
endif()
message(STATUS "Linker: ${ZAV_LINKER_USED}")

# The compiler cache, where ccache is installed (in its own folder, outside the
# tree). Paths below the tree's top are hashed as relative ones and debug
# information names the build folder ".", so that a clone of the tree at
# another path (CI's next run) finds what an earlier clone compiled, with
# debug information that is right for it.
get_filename_component(ZAV_SOURCE_TOP ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(ZAV_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
find_program(ZAV_CCACHE ccache)
if(ZAV_CCACHE)
  # The precompiled headers (zav_test_program) are cached too: ccache then
  # needs to be told that a header compiled a moment ago is not one being
  # edited, and that the header's own macros and times are its content.
  set(CMAKE_C_COMPILER_LAUNCHER /usr/bin/env CCACHE_BASEDIR=${ZAV_SOURCE_TOP}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ZAV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()
add_compile_options(-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)

# Debug sections compressed in objects and programs (the stack walker and the
# sanitizers' symbolizer read them as they are).
add_compile_options(-gz=zlib)
add_link_options(-gz=zlib)

# The system keeps LC_NUMERIC at "C" and rounds by truncation where it says so;
# nothing relies on fast-math.
add_compile_options(-fno-strict-aliasing)

# zav_library(<name> <folder>... [DEPS <targets>...])
# Every .cpp/.c below the folders is compiled; every folder that holds a header
# is on the include path of the library and of everything that links it.
# A folder that is missing or holds neither sources nor headers stops the
# configuration, so that a misspelt folder never builds an empty library.
function(zav_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(locSources "")
  set(locHeaders "")
  set(locDirs "")
  foreach(locFolder ${ARG_UNPARSED_ARGUMENTS})
    if(NOT IS_DIRECTORY ${locFolder})
      message(FATAL_ERROR "Library ${name}: folder ${locFolder} does not exist")
    endif()
    file(GLOB_RECURSE locFolderSources CONFIGURE_DEPENDS ${locFolder}/*.cpp ${locFolder}/*.c)
    file(GLOB_RECURSE locFolderHeaders CONFIGURE_DEPENDS ${locFolder}/*.h)
    if(NOT locFolderSources AND NOT locFolderHeaders)
      message(FATAL_ERROR "Library ${name}: folder ${locFolder} holds no sources or headers")
    endif()
    list(APPEND locSources ${locFolderSources})
    list(APPEND locHeaders ${locFolderHeaders})
    list(APPEND locDirs ${locFolder})
  endforeach()
  foreach(locHeader ${locHeaders})
    get_filename_component(locDir ${locHeader} DIRECTORY)
    list(APPEND locDirs ${locDir})
  endforeach()
  list(REMOVE_DUPLICATES locDirs)
  list(LENGTH locSources locSourceCount)
  list(LENGTH locHeaders locHeaderCount)
  message(STATUS "Library ${name}: ${locSourceCount} sources, ${locHeaderCount} headers")
  if(locSources)
    add_library(${name} ${ZAV_LIBRARY_KIND} ${locSources} ${locHeaders})
    target_include_directories(${name} PUBLIC ${locDirs})
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ZAV_WARNINGS}>)
    if(ARG_DEPS)
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${locDirs})
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
  endif()
endfunction()

# zav_tests(<folder> <libraries>...)
# The *_test.cpp files below <folder> make one program, named after the folder's
# path below tests/ ("tests/zav/sy_3d" -> "zav_sy_3d_tests"): one link of the
# area's libraries instead of one per file; ctest runs its tests one suite to
# a process, or one test to a process where the test needs it
# (cmake/zav_discover_tests.cmake). Files below <folder>/support are shared by all of them. A file
# named *_alone_test.cpp is a program of its own, named after it, for tests
# that replace something of the whole program (such as its allocator).
# Each program's sources see ZAV_TEST_PROGRAM, the program's file name.
function(zav_tests folder)
  set(locLibs ${ARGN})
  file(GLOB_RECURSE locTests CONFIGURE_DEPENDS ${folder}/*_test.cpp)
  file(GLOB_RECURSE locSupport CONFIGURE_DEPENDS ${folder}/support/*.cpp)
  file(RELATIVE_PATH locRel ${ZAV_TEST_ROOT} ${folder})
  string(REPLACE "/" "_" locPrefix "${locRel}")
  set(locSupportLib "")
  if(locSupport)
    set(locSupportLib test_support_${locPrefix})
    add_library(${locSupportLib} STATIC ${locSupport})
    target_link_libraries(${locSupportLib} PUBLIC ${locLibs} zav_test_common GTest::gtest GTest::gmock)
    target_include_directories(${locSupportLib} PUBLIC ${folder}/support)
    target_compile_options(${locSupportLib} PRIVATE ${ZAV_WARNINGS})
  endif()
  set(locShared "")
  foreach(locTest ${locTests})
    if(locTest MATCHES "_alone_test\\.cpp$")
      get_filename_component(locName ${locTest} NAME_WE)
      zav_test_program(${locName} "${locSupportLib};${locLibs}" ${locTest})
    else()
      list(APPEND locShared ${locTest})
    endif()
  endforeach()
  if(locShared)
    zav_test_program(${locPrefix}_tests "${locSupportLib};${locLibs}" ${locShared})
  endif()
endfunction()

# The headers every test program compiles once, before its files: the test
# framework's and the standard library's that the tests use most.
set(ZAV_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <deque>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <thread> <unordered_map> <unordered_set> <vector>)

# zav_test_program(<name> <libraries> <test sources>...)
# One test program and the discovery of its tests.
function(zav_test_program name libs)
  # Each test program also compiles the per-process home folders and the
  # sanitizer defaults in.
  add_executable(${name} ${ARGN} ${ZAV_TEST_ROOT}/common/zav_processhome.cpp
    ${ZAV_TEST_ROOT}/common/zav_sanitizeroptions.cpp)
  # Most of a test file's compile was reading the test framework's and the
  # standard library's headers again: each program reads them once.
  target_precompile_headers(${name} PRIVATE ${ZAV_TEST_PRECOMPILED_HEADERS})
  # Every run, discovery included, goes through env(1) with the test
  # environment, so that no test sees the real user's folders.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${ZAV_TEST_ENV}")
  target_compile_options(${name} PRIVATE ${ZAV_WARNINGS})
  target_compile_definitions(${name} PRIVATE ZAV_TEST_PROGRAM="${name}")
  target_link_libraries(${name} PRIVATE ${libs} zav_test_common GTest::gmock GTest::gtest_main)
  # Its tests are listed when ctest runs (zav_write_test_properties).
  set_property(GLOBAL APPEND PROPERTY ZAV_TEST_PROGRAMS ${name})
endfunction()

# The test programs whose tests each run in a process of their own, not one
# suite to a process (cmake/zav_discover_tests.cmake): the editor's window
# tests, each of which starts the editor and its X server, and the programs
# whose tests set process-wide state (the floating-point rounding mode, the
# embedded interpreter, the GUI's OpenGL contexts). A suite whose name
# matches ZAV_TESTS_ALONE_SUITES runs each test alone in any program.
set(ZAV_TESTS_EACH_ALONE editors_zaved2_zaved_tests framework_kgui_tests zav_scripting_tests zav_sy_3d_tests)
set(ZAV_TESTS_ALONE_SUITES "Window")

# zav_test_properties(<regular expression> PROPERTIES <property> <value>...)
# Gives the ctest properties (TIMEOUT, LABELS, RUN_SERIAL, ENVIRONMENT, ...) to
# every test whose name (Suite.Test) matches the expression, in whichever
# program it is; each such test runs in a process of its own. The tests are
# found only when ctest runs, so the rules are applied then, after the
# discovery (zav_write_test_properties).
function(zav_test_properties regex)
  cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
  if(NOT ARG_PROPERTIES OR ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zav_test_properties(${regex}): expected PROPERTIES <property> <value>...")
  endif()
  set(locRule "[==[${regex}]==]")
  foreach(locItem ${ARG_PROPERTIES})
    string(APPEND locRule " [==[${locItem}]==]")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ZAV_TEST_PROPERTY_RULES "${locRule}")
  set_property(GLOBAL APPEND PROPERTY ZAV_TEST_PROPERTY_REGEXES "${regex}")
endfunction()

# Writes the tests' discovery and the rules of zav_test_properties for ctest;
# called once, at the end of the tests' folder, so that every program and
# rule is known.
function(zav_write_test_properties)
  get_property(locPrograms GLOBAL PROPERTY ZAV_TEST_PROGRAMS)
  get_property(locRules GLOBAL PROPERTY ZAV_TEST_PROPERTY_RULES)
  get_property(locRegexes GLOBAL PROPERTY ZAV_TEST_PROPERTY_REGEXES)
  set(locText "# Written by zav_write_test_properties: the test programs' tests and their per-test properties.\n")
  set(locEmulator "")
  foreach(locItem /usr/bin/env ${ZAV_TEST_ENV})
    string(APPEND locEmulator " [==[${locItem}]==]")
  endforeach()
  string(APPEND locText "set(ZAV_DISCOVER_EMULATOR${locEmulator})\n")
  string(APPEND locText "set(ZAV_DISCOVER_ALONE_SUITES [==[${ZAV_TESTS_ALONE_SUITES}]==])\n")
  set(locRegexText "")
  foreach(locRegex IN LISTS locRegexes)
    string(APPEND locRegexText " [==[${locRegex}]==]")
  endforeach()
  string(APPEND locText "set(ZAV_DISCOVER_RULE_REGEXES${locRegexText})\n")
  string(APPEND locText "include([==[${ZAV_CMAKE_DIR}/zav_discover_tests.cmake]==])\n")
  foreach(locProgram ${locPrograms})
    set(locAlone FALSE)
    if(locProgram IN_LIST ZAV_TESTS_EACH_ALONE)
      set(locAlone TRUE)
    endif()
    string(APPEND locText "zav_discover([==[${locProgram}]==] [==[$<TARGET_FILE:${locProgram}>]==] ${locAlone} "
           "[==[${CMAKE_CURRENT_BINARY_DIR}]==])\n")
    foreach(locRule IN LISTS locRules)
      string(APPEND locText "zav_apply_rule([==[${locProgram}]==] ${locRule})\n")
    endforeach()
  endforeach()
  set(locFile ${CMAKE_CURRENT_BINARY_DIR}/zav_tests.cmake)
  file(GENERATE OUTPUT ${locFile} CONTENT "${locText}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${locFile})
endfunction()
