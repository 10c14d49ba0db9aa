# Read by ctest (through the tests folder's zav_tests.cmake, which
# zav_write_test_properties writes): the tests of every test program, found
# by asking the program for its list when ctest runs.
#
# A program's tests run one suite to a process: each process pays the
# program's start and its sanitizers' set-up and exit check once for all
# the tests of a suite, each of which still gets a home of its own
# (zav_processhome.cpp). A program listed as running each test on its own
# (the window tests, whose editors and X server outlive a test, and the
# programs whose tests set process-wide state), a suite whose name matches
# the "alone" expression, and every test that a per-test rule names (its
# own time limit, its own labels) run one test to a process, under their
# Suite.Test names. A suite's ctest name is the suite's.
#
# The listing of a program is kept beside the build (<program>_tests.cmake)
# and made again only when the program is newer than it.

# zav_discover(<program> <file> <each test alone> <working folder>): the
# program's tests added, and for each of its Suite.Test names the ctest test
# that runs it in ZAV_TEST_NAME_<Suite.Test>; the names in <program>_TESTS.
macro(zav_discover aProgram aFile aEachAlone aWorkDir)
  zav_list_tests("${aProgram}" "${aFile}" "${aEachAlone}" "${aWorkDir}")
  include("${aWorkDir}/${aProgram}_tests.cmake")
endmacro()

# zav_list_tests(<program> <file> <each test alone> <working folder>): writes
# the program's <program>_tests.cmake unless it is newer than the program.
function(zav_list_tests aProgram aFile aEachAlone aWorkDir)
  set(locCache "${aWorkDir}/${aProgram}_tests.cmake")
  if(EXISTS "${locCache}" AND EXISTS "${aFile}" AND NOT "${aFile}" IS_NEWER_THAN "${locCache}")
    return()
  endif()
  if(NOT EXISTS "${aFile}")
    # Not built: one test that says so, as a missing program must not pass.
    file(WRITE "${locCache}" "add_test([==[${aProgram}_NOT_BUILT]==] [==[${aFile}]==])\n")
    return()
  endif()
  execute_process(COMMAND ${ZAV_DISCOVER_EMULATOR} "${aFile}" --gtest_list_tests
                  WORKING_DIRECTORY "${aWorkDir}" TIMEOUT 60
                  OUTPUT_VARIABLE locOutput ERROR_VARIABLE locErrors RESULT_VARIABLE locResult)
  if(NOT locResult EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${aProgram} failed (${locResult}):\n${locOutput}\n${locErrors}")
  endif()

  # The listing: "Suite." lines, each followed by "  Test" lines; a
  # parameterised suite or test carries a "  # ..." comment after its name.
  string(REPLACE ";" "\\;" locOutput "${locOutput}")
  string(REPLACE "\n" ";" locLines "${locOutput}")
  set(locSuites "")
  set(locSuite "")
  foreach(locLine IN LISTS locLines)
    string(REGEX REPLACE " *#.*$" "" locLine "${locLine}")
    if(locLine MATCHES "^([^ ].*)\\.$")
      set(locSuite "${CMAKE_MATCH_1}")
      list(APPEND locSuites "${locSuite}")
      set(locTests_${locSuite} "")
    elseif(locLine MATCHES "^  ([^ ]+)$" AND NOT locSuite STREQUAL "")
      list(APPEND locTests_${locSuite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(locEmulator "")
  foreach(locItem IN LISTS ZAV_DISCOVER_EMULATOR)
    string(APPEND locEmulator " [==[${locItem}]==]")
  endforeach()
  set(locSkip "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  set(locText "")
  set(locNames "")
  foreach(locSuite IN LISTS locSuites)
    set(locGrouped "")
    set(locAloneSuite ${aEachAlone})
    if(NOT ZAV_DISCOVER_ALONE_SUITES STREQUAL "" AND locSuite MATCHES "${ZAV_DISCOVER_ALONE_SUITES}")
      set(locAloneSuite TRUE)
    endif()
    foreach(locTest IN LISTS locTests_${locSuite})
      set(locName "${locSuite}.${locTest}")
      list(APPEND locNames "${locName}")
      set(locAlone ${locAloneSuite})
      foreach(locRegex IN LISTS ZAV_DISCOVER_RULE_REGEXES)
        if(locName MATCHES "${locRegex}")
          set(locAlone TRUE)
        endif()
      endforeach()
      if(locAlone)
        string(APPEND locText "add_test([==[${locName}]==]${locEmulator} [==[${aFile}]==] "
               "[==[--gtest_filter=${locName}]==] --gtest_also_run_disabled_tests)\n"
               "set_tests_properties([==[${locName}]==] PROPERTIES WORKING_DIRECTORY [==[${aWorkDir}]==] ${locSkip}")
        if(locSuite MATCHES "^DISABLED_" OR locTest MATCHES "^DISABLED_")
          string(APPEND locText " DISABLED TRUE")
        endif()
        string(APPEND locText ")\n")
        string(APPEND locText "set([==[ZAV_TEST_NAME_${locName}]==] [==[${locName}]==])\n")
      elseif(NOT locTest MATCHES "^DISABLED_")
        list(APPEND locGrouped "${locTest}")
      endif()
    endforeach()
    if(locGrouped AND NOT locSuite MATCHES "^DISABLED_")
      # The suite's tests but those that run alone.
      set(locFilter "${locSuite}.*")
      set(locFirst TRUE)
      foreach(locTest IN LISTS locTests_${locSuite})
        list(FIND locGrouped "${locTest}" locAt)
        if(locAt EQUAL -1)
          if(locFirst)
            string(APPEND locFilter ":-")
            set(locFirst FALSE)
          else()
            string(APPEND locFilter ":")
          endif()
          string(APPEND locFilter "${locSuite}.${locTest}")
        endif()
      endforeach()
      set(locSuiteName "${locSuite}")
      string(APPEND locText "add_test([==[${locSuiteName}]==]${locEmulator} [==[${aFile}]==] "
             "[==[--gtest_filter=${locFilter}]==])\n"
             "set_tests_properties([==[${locSuiteName}]==] PROPERTIES WORKING_DIRECTORY [==[${aWorkDir}]==])\n")
      foreach(locTest IN LISTS locGrouped)
        string(APPEND locText "set([==[ZAV_TEST_NAME_${locSuite}.${locTest}]==] [==[${locSuiteName}]==])\n")
      endforeach()
    endif()
  endforeach()
  string(APPEND locText "set([==[${aProgram}_TESTS]==] [==[${locNames}]==])\n")
  file(WRITE "${locCache}" "${locText}")
endfunction()

# zav_apply_rule(<program> <expression> <property> <value>...): the
# properties of a per-test rule, given to every test of the program it names.
function(zav_apply_rule aProgram aRegex)
  foreach(locTest IN LISTS ${aProgram}_TESTS)
    if(locTest MATCHES "${aRegex}")
      set_tests_properties("${ZAV_TEST_NAME_${locTest}}" PROPERTIES ${ARGN})
    endif()
  endforeach()
endfunction()
