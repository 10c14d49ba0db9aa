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

if(ZAV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Sanitizer reports and the stack walker need functions and line tables,
  # not locals; full debug information made the test programs several
  # gigabytes.
  add_compile_options(-g1)
  # Every test program linked the libraries it uses whole, and the
  # sanitizers' per-check records made each one 50 to 100 MB: shared
  # libraries keep one copy of each library in the sanitized build.
  # (A build that needs static libraries, as the fuzzers do, sets
  # ZAV_LIBRARY_KIND itself.)
  if(NOT DEFINED ZAV_LIBRARY_KIND)
    set(ZAV_LIBRARY_KIND SHARED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
endif()
if(NOT DEFINED ZAV_LIBRARY_KIND)
  set(ZAV_LIBRARY_KIND STATIC)
endif()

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
# Each *_test.cpp below <folder> becomes a program of its own, so that one
# area's tests build and fail apart from another's. Files below <folder>/support
# are shared by all of them.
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
  foreach(locTest ${locTests})
    get_filename_component(locName ${locTest} NAME_WE)
    set(locExe ${locName})
    # Each test program also compiles the per-process home folders and the
    # sanitizer defaults in.
    add_executable(${locExe} ${locTest} ${ZAV_TEST_ROOT}/common/zav_processhome.cpp
      ${ZAV_TEST_ROOT}/common/zav_sanitizeroptions.cpp)
    # Every run, discovery included, goes through env(1) with the test
    # environment, so that no test sees the real user's folders.
    set_target_properties(${locExe} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${ZAV_TEST_ENV}")
    target_compile_options(${locExe} PRIVATE ${ZAV_WARNINGS})
    target_link_libraries(${locExe} PRIVATE ${locSupportLib} ${locLibs} zav_test_common GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${locExe}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      )
  endforeach()
endfunction()
