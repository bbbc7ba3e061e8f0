# One ctest test per gtest suite, run as `binary --gtest_filter=Suite.*`: a process per
# case costs more than most cases do, and a failing suite's output still names each
# failing case. The suites are listed from the binary after every build, so a new
# suite needs no new configure.

if(CMAKE_SCRIPT_MODE_FILE)
  # Run after a build: exe, target and out are given with -D.
  execute_process(COMMAND "${exe}" --gtest_list_tests OUTPUT_VARIABLE listing
    RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${exe} --gtest_list_tests ended with ${rc}:\n${listing}")
  endif()
  set(tests "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suites start at the margin ("Suite." or "Prefix/Suite.  # TypeParam = ..."),
    # their cases are indented.
    if(line MATCHES "^([^ .]+)\\.")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND tests
        "add_test([==[${target}.${suite}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${target}.${suite}]==] PROPERTIES LABELS ${target} TIMEOUT 300)\n")
    endif()
  endforeach()
  file(WRITE "${out}" "${tests}")
  return()
endif()

function(corvane_add_gtest_suites target)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D exe=$<TARGET_FILE:${target}> -D target=${target} -D out=${out}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    BYPRODUCTS ${out} VERBATIM)
  # Until the first build, ctest shows the binary as not built.
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include}"
    "if(EXISTS [==[${out}]==])\n  include([==[${out}]==])\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()
