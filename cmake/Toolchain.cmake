# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)

if(ORVEX_SANITIZE)
  # float-cast-overflow: a NaN or out-of-range value converted to an integer
  # (GCC leaves it out of "undefined").
  set(ORVEX_SANITIZER_FLAGS
      -fsanitize=address,undefined,float-cast-overflow
      -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  # -g1 (after the build type's -g, so it wins): the function names and
  # line tables that the reports show, at less compile and link time.
  add_compile_options(${ORVEX_SANITIZER_FLAGS} -g1)
  add_link_options(${ORVEX_SANITIZER_FLAGS})

  # The runtime settings and leak suppressions, built into every program.
  set(lsan_supp "${PROJECT_SOURCE_DIR}/scripts/lsan-system.supp")
  file(READ "${lsan_supp}" ORVEX_LSAN_SUPPRESSIONS)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${lsan_supp}")
  configure_file(cmake/sanitizer_options.cpp.in "${PROJECT_BINARY_DIR}/sanitizer_options.cpp" @ONLY)
  add_library(orvex_sanitizer_options OBJECT "${PROJECT_BINARY_DIR}/sanitizer_options.cpp")
endif()

# Gives a program of a sanitizer build its runtime settings (no effect
# otherwise). Every executable of the project calls it.
function(orvex_sanitized_program target)
  if(TARGET orvex_sanitizer_options)
    target_link_libraries(${target} PRIVATE orvex_sanitizer_options)
  endif()
endfunction()

if(ORVEX_SANITIZE_THREAD)
  if(ORVEX_SANITIZE)
    message(FATAL_ERROR "ORVEX_SANITIZE_THREAD and ORVEX_SANITIZE exclude each other")
  endif()
  set(ORVEX_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${ORVEX_TSAN_FLAGS} -g -O1)
  add_link_options(${ORVEX_TSAN_FLAGS})
endif()

# The fuzz build: libFuzzer's coverage hooks in every object, and the same
# sanitizers as the test build; the fuzz targets link libFuzzer itself
# (tests/fuzz). Optimised a little for speed, with line tables for traces.
if(ORVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVEX_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  if(ORVEX_TESTS OR ORVEX_SANITIZE OR ORVEX_SANITIZE_THREAD)
    message(FATAL_ERROR "ORVEX_FUZZ builds only the fuzz targets: configure it with ORVEX_TESTS=OFF and no other sanitizer")
  endif()
  set(ORVEX_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION: the usual mark of a fuzz
  # build, where limits that only cost time may be lower (see kMaxPixels).
  add_compile_options(${ORVEX_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link -O1 -gline-tables-only)
  add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
  add_link_options(${ORVEX_FUZZ_SANITIZERS})
endif()

# Test helper: one GoogleTest binary with our own main, discovered at test time
# (so GUI binaries only start a window when the suite runs under a display).
# Its tests carry the label unit or gui and the name of their folder under
# tests/ (threads, instrument, ...); the target orvex_tests_<folder> builds
# every test binary of that folder. WORKERS puts a binary whose tests start
# threads into the ThreadSanitizer run (scripts/test --tsan): its tests also
# carry the label workers, and the target orvex_tests_workers builds it.
#   orvex_add_test(NAME name SOURCES ... LIBS ... [GUI] [WORKERS])
function(orvex_add_test)
  cmake_parse_arguments(T "GUI;WORKERS" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  orvex_sanitized_program(${T_NAME})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE orvex_test_main_gui)
  else()
    target_link_libraries(${T_NAME} PRIVATE orvex_test_main_core)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_GUI)
    set(label gui)
  else()
    set(label unit)
  endif()
  get_filename_component(area "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  if(NOT TARGET orvex_tests_${area})
    add_custom_target(orvex_tests_${area})
  endif()
  set_property(DIRECTORY PROPERTY LABELS ${area})
  add_dependencies(orvex_tests_${area} ${T_NAME})
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT 300)
  if(T_WORKERS)
    if(NOT TARGET orvex_tests_workers)
      add_custom_target(orvex_tests_workers)
    endif()
    add_dependencies(orvex_tests_workers ${T_NAME})
    # The second label is set after discovery (this include follows the
    # discovery's): two labels as one value do not survive its PROPERTIES.
    set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_workers_label.cmake")
    file(WRITE "${labels_file}"
         "foreach(test IN LISTS ${T_NAME}_TESTS)\n"
         "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${label};workers\")\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endif()
endfunction()

# Test of the program's own code against the simulated instrument: the binary
# sits in one folder beside a copy of libusb2.so, where the program's library
# loading finds it first (as in the program folder), and steers that same
# instance through the simulator's control API (tests/sim/sim_library.h).
#   orvex_add_sim_test(NAME name SOURCES ... LIBS ... [GUI] [WORKERS])
function(orvex_add_sim_test)
  cmake_parse_arguments(T "GUI;WORKERS" "NAME" "SOURCES;LIBS" ${ARGN})
  set(flags)
  foreach(flag GUI WORKERS)
    if(T_${flag})
      list(APPEND flags ${flag})
    endif()
  endforeach()
  orvex_add_test(NAME ${T_NAME} SOURCES ${T_SOURCES} LIBS ${T_LIBS} sim_test_support ${flags})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ORVEX_SIM_TEST_DIR}")
  add_dependencies(${T_NAME} orvex_sim_beside_tests)
endfunction()
