# Helpers shared by every CMakeLists.txt of the project.

# Strict warnings for our own code; third-party headers come in as SYSTEM includes. They are
# errors only with RUNEBOARD_WERROR: other compilers than ours warn where nothing is wrong. The
# fuzz build uses clang, whose warning set differs: there only -Wall -Wextra.
function(runeboard_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
      -Wnon-virtual-dtor -Wno-missing-field-initializers $<$<BOOL:${RUNEBOARD_WERROR}>:-Werror>)
    # g++ 12 warns about overlapping copies inside std::string's own appends at -O3 (GCC bug
    # 105329): a warning about the library, not about our code.
    if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
endfunction()

# runeboard_library(name SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# A static library whose headers are included as "subsystem/File.h" from src/.
function(runeboard_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  runeboard_warnings(${name})
endfunction()

# runeboard_test(name SOURCES ... DEPS ... [LABELS ...])
# One GoogleTest executable; every TEST in it becomes a CTest case.
function(runeboard_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock runeboard_test_support)
  target_link_options(${name} PRIVATE -rdynamic)  # readable stack traces in logged errors
  runeboard_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}"
               ENVIRONMENT "RUNEBOARD_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
endfunction()

# runeboard_tool(name SOURCES ... DEPS ...): a small command-line program in tools/.
function(runeboard_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  runeboard_warnings(${name})
endfunction()
