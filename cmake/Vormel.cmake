# Shared build helpers: one library target per module folder, tests and benchmarks
# land in build/bin like every other executable.

set(VORMEL_ROOT ${CMAKE_CURRENT_SOURCE_DIR})

# Unity builds compile each library's and test's files in batches: a clean build (CI) takes a
# quarter of the time. Off by default, so editing one file rebuilds only that file.
option(VORMEL_UNITY "Compile libraries and tests in unity batches" OFF)

# Line tables only: backtraces and profiles still name file and line, and a clean build compiles a
# third faster than with full debug info (a Debug build keeps it all).
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")

add_library(vormel_flags INTERFACE)
target_compile_options(vormel_flags INTERFACE -Wall -Wextra -Wpedantic)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC starts collecting its garbage at 256 MB of heap instead of 128 MB: a batch compiles 5-10%
  # faster for a few tens of MB more.
  target_compile_options(vormel_flags INTERFACE --param=ggc-min-heapsize=262144)
endif()
if(VORMEL_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A batch includes each .cpp into another file, so GCC takes a file's own anonymous-namespace
  # types for header types that could be defined twice.
  target_compile_options(vormel_flags INTERFACE -Wno-subobject-linkage)
endif()
target_include_directories(vormel_flags INTERFACE ${VORMEL_ROOT})
target_compile_definitions(vormel_flags INTERFACE VORMEL_SOURCE_DIR="${VORMEL_ROOT}")
if(VORMEL_SANITIZE)
  # Line tables are all a report needs to name file and line (see the optimised build's flags).
  # The null and alignment checks are left out: they make the sanitized build compile half again
  # as long, and a null dereference still stops the run with AddressSanitizer's report.
  target_compile_options(vormel_flags INTERFACE -fsanitize=address,undefined -fno-sanitize=null,alignment
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
  # lld links a sanitized test in half the time of the default linker.
  target_link_options(vormel_flags INTERFACE -fsanitize=address,undefined -fuse-ld=lld)
endif()

# Adds every direct subfolder of DIR that has its own CMakeLists.txt.
function(vormel_add_subdirs dir)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# vormel_library(<target> [DEPS <targets...>]): a static library of the *.cpp files
# in the calling folder.
function(vormel_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${target}: no *.cpp in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC vormel_flags ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY VORMEL_LIBRARIES ${target})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VORMEL_UNITY} UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# vormel_test(<name> SOURCES <files...> DEPS <targets...> [LABELS <labels...>] [SHARDS <n>])
# SHARDS splits a slow suite into the ctest entries <name>_1 .. <name>_<n>, each running every n-th
# case (gtest sharding), so that ctest -j runs its parts side by side. The entries are listed in
# <name>_TESTS for the caller.
function(vormel_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS;LABELS" ${ARGN})
  # A missing file or target stops the configuration: a test left out would pass unseen.
  # Sources are files of the calling folder; code shared between tests lives in tests/support.
  foreach(src ${ARG_SOURCES})
    if(src MATCHES "/")
      message(FATAL_ERROR "${name}: ${src} is not a file of ${CMAKE_CURRENT_SOURCE_DIR} (shared test code goes in tests/support)")
    endif()
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      message(FATAL_ERROR "${name}: source ${CMAKE_CURRENT_SOURCE_DIR}/${src} does not exist")
    endif()
    set_property(GLOBAL APPEND PROPERTY VORMEL_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name}: dependency ${dep} is not a target")
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VORMEL_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  target_link_libraries(${name} PRIVATE vormel_flags ${ARG_DEPS} vormel_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  # The runs of the real executables and the measuring of the demo content take the longest: ctest
  # starts them first, and the short suites fill the other slots around them.
  set(cost 0)
  if("content" IN_LIST ARG_LABELS)
    set(cost 20)
  elseif("e2e" IN_LIST ARG_LABELS)
    set(cost 10)
  endif()
  if(ARG_SHARDS)
    set(tests)
    foreach(shard RANGE 1 ${ARG_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${name}_${shard} COMMAND ${name})
      set_tests_properties(${name}_${shard} PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${name}_${shard})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(tests ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300 COST ${cost})
  set(${name}_TESTS ${tests} PARENT_SCOPE)
  if("unit" IN_LIST ARG_LABELS OR "e2e" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY VORMEL_SANITIZED_TESTS ${name})
  endif()
endfunction()

# Stops the configuration if a *Test.cpp under DIR is in no vormel_test: it would never run.
function(vormel_check_tests_listed dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*Test.cpp)
  get_property(listed GLOBAL PROPERTY VORMEL_TEST_SOURCES)
  foreach(file ${files})
    # The include checker's fixture trees are read as text, never compiled.
    if(file MATCHES "/tests/scripts/layers/")
      continue()
    endif()
    if(NOT file IN_LIST listed)
      message(FATAL_ERROR "${file} is in no vormel_test")
    endif()
  endforeach()
endfunction()

# vormel_bench(<name> SOURCES <files...> DEPS <targets...>)
function(vormel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vormel_flags ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY VORMEL_BENCHES ${name})
endfunction()

# vormel_header_check(): the target header_check compiles every header of engine/, game/, app/
# and tools/ alone, so a missing include cannot hide behind the headers a unity batch put before
# it. Unoptimised and without debug info: it only has to parse.
function(vormel_header_check)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${VORMEL_ROOT}
       ${VORMEL_ROOT}/engine/*.h ${VORMEL_ROOT}/game/*.h ${VORMEL_ROOT}/app/*.h ${VORMEL_ROOT}/tools/*.h)
  foreach(header ${headers})
    string(MAKE_C_IDENTIFIER ${header} name)
    set(unit ${CMAKE_BINARY_DIR}/header_check/${name}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n")
    list(APPEND units ${unit})
  endforeach()
  add_library(header_check OBJECT EXCLUDE_FROM_ALL ${units})
  get_property(libraries GLOBAL PROPERTY VORMEL_LIBRARIES)
  target_link_libraries(header_check PRIVATE vormel_flags ${libraries})
  target_compile_options(header_check PRIVATE -O0 -g0)
endfunction()
