# One INTERFACE target carries warnings and strictness for every target of the project.
add_library(tresolin_options INTERFACE)
target_compile_options(tresolin_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                       -Wno-sign-conversion)
target_include_directories(tresolin_options INTERFACE ${PROJECT_SOURCE_DIR})
if(TRESOLIN_WERROR)
  target_compile_options(tresolin_options INTERFACE -Werror)
endif()
if(TRESOLIN_SANITIZE)
  target_compile_options(tresolin_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=all)
  target_link_options(tresolin_options INTERFACE -fsanitize=address,undefined)
endif()
if(TRESOLIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TRESOLIN_FUZZ needs clang and its libFuzzer")
  endif()
  # Every library is instrumented, so that libFuzzer sees the coverage of the code it drives.
  target_compile_options(tresolin_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# tresolin_add_core_library(NAME [LIBS ...] [SOURCES] SOURCES...)
# A slice's plain C++ library (or its test support): no Qt, linked by the tool, the tests and the
# benchmarks. LIBS are the core libraries it builds on.
function(tresolin_add_core_library name)
  cmake_parse_arguments(L "" "" "LIBS;SOURCES" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES} ${L_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PUBLIC tresolin_options ${L_LIBS})
endfunction()

# tresolin_add_ui_library(NAME [LIBS ...] [SOURCES] SOURCES...)
# A slice's Qt widgets and dialogs. Dialogs include the ui_<NAME>.h made from the templates in
# resources/dialogs.
function(tresolin_add_ui_library name)
  cmake_parse_arguments(L "" "" "LIBS;SOURCES" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES} ${L_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources/dialogs)
  target_link_libraries(${name} PUBLIC tresolin_options ${L_LIBS} Qt6::Widgets)
endfunction()

# tresolin_add_test(NAME SOURCES... [LIBS ...] [GUI | SCREEN_READER | WINDOW_MANAGER] [PRINTER]
#                   [KEYRING | NO_KEYRING] [TIMEOUT s] [LABELS ...] [DEFINITIONS ...] [ENVIRONMENT ...])
# Adds one GoogleTest program to CTest (nothing without TRESOLIN_TESTS). GUI tests run Qt on the
# offscreen platform, with the leak suppressions for the font libraries. SCREEN_READER tests run
# Qt on a virtual X screen with its accessibility bridge on, in a D-Bus session of their own with
# the accessibility bus up, so that an AT-SPI client reads the windows as a screen reader does.
# WINDOW_MANAGER tests run Qt on a virtual X screen managed by openbox, for what only a real window
# manager does to windows.
# PRINTER tests print on the CUPS scheduler that the fixture `cups` (framework/CMakeLists.txt)
# starts once before them. KEYRING tests run in a D-Bus session of their own with a Secret Service
# and an unlocked keyring of their own (quotes/testing/with_keyring.sh); NO_KEYRING tests run where
# no session bus is reachable, so that their access keys come from the environment and never from
# the keyring of the user who runs them.
function(tresolin_add_test name)
  if(NOT TRESOLIN_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI;PRINTER;SCREEN_READER;WINDOW_MANAGER;KEYRING;NO_KEYRING" "TIMEOUT"
                        "SOURCES;LIBS;LABELS;DEFINITIONS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tresolin_options GTest::gtest GTest::gtest_main ${T_LIBS})
  target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
  if(T_SCREEN_READER)
    add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/framework/testing/with_screen_reader.sh
                                  $<TARGET_FILE:${name}>)
  elseif(T_WINDOW_MANAGER)
    add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/framework/testing/with_window_manager.sh
                                  $<TARGET_FILE:${name}>)
  elseif(T_KEYRING)
    add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/quotes/testing/with_keyring.sh $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(labels ${T_LABELS})
  set(env ${T_ENVIRONMENT})
  if(T_GUI)
    list(APPEND labels gui)
    list(APPEND env "QT_QPA_PLATFORM=offscreen"
         "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/framework/testing/lsan.supp")
  endif()
  if(T_NO_KEYRING)
    list(APPEND env "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tresolin-no-session-bus")
  endif()
  if(T_SCREEN_READER)
    list(APPEND labels gui)
    list(APPEND env "QT_QPA_PLATFORM=xcb" "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"
         "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/framework/testing/lsan.supp")
  endif()
  if(T_WINDOW_MANAGER)
    list(APPEND labels gui)
    list(APPEND env "QT_QPA_PLATFORM=xcb"
         "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/framework/testing/lsan.supp")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${labels}" ENVIRONMENT "${env}")
  if(T_PRINTER)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED cups)
  endif()
endfunction()

# tresolin_add_fuzz_target(NAME LIBS...)
# One fuzz target, fuzz/NAME.cpp with its seed corpus in fuzz/corpus/NAME (which must hold seeds).
# With TRESOLIN_FUZZ it is driven by libFuzzer (every library is instrumented, see above); otherwise
# by fuzz/fuzz_driver.cpp, which mutates the seeds at random. CTest runs it for TRESOLIN_FUZZ_RUNS
# inputs from a fixed random seed, so that a run covers the same whatever the machine's load; what
# libFuzzer finds goes to the build folder, never into the sources.
function(tresolin_add_fuzz_target name)
  file(GLOB seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}/*)
  if(NOT seeds)
    message(FATAL_ERROR "fuzz target ${name} has no seed inputs in fuzz/corpus/${name}")
  endif()
  add_executable(${name} ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
  target_link_libraries(${name} PRIVATE tresolin_options ${ARGN})
  if(TRESOLIN_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE tresolin_fuzz_driver)
  endif()
  add_dependencies(fuzz_targets ${name})
  set(found ${CMAKE_CURRENT_BINARY_DIR}/found/${name})
  file(MAKE_DIRECTORY ${found})
  add_test(NAME ${name}
           COMMAND ${name} -runs=${TRESOLIN_FUZZ_RUNS} -seed=1 -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 ${found} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  # A safety net only: the slowest target needs about a minute on an idle machine.
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 LABELS "core;fuzz")
endfunction()

# tresolin_add_benchmark(NAME [GUI] LIBS...)
# One Google Benchmark program, bench/NAME.cpp, with the shared main (bench/bench_main.cpp), which
# makes the Qt application object first for GUI benchmarks. The target `benchmarks` builds them all.
function(tresolin_add_benchmark name)
  cmake_parse_arguments(B "GUI" "" "" ${ARGN})
  add_executable(${name} ${PROJECT_SOURCE_DIR}/bench/${name}.cpp)
  if(B_GUI)
    target_link_libraries(${name} PRIVATE tresolin_bench_main_gui)
  else()
    target_link_libraries(${name} PRIVATE tresolin_bench_main)
  endif()
  target_link_libraries(${name} PRIVATE tresolin_options benchmark::benchmark ${B_UNPARSED_ARGUMENTS})
  add_dependencies(benchmarks ${name})
endfunction()
