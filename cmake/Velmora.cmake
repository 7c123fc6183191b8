# Helpers shared by every layer's CMakeLists.txt.

# velmora_library(<target> INCLUDE_ROOT <dir> [EXCLUDE <regex>] [PUBLIC <deps>...] [PRIVATE <deps>...])
# Builds every .cpp below the calling folder into one static library. A folder without sources
# yet becomes an interface library, so layers above can already link it.
function(velmora_library target)
    cmake_parse_arguments(ARG "" "INCLUDE_ROOT;EXCLUDE" "PUBLIC;PRIVATE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${ARG_INCLUDE_ROOT})
        target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${ARG_INCLUDE_ROOT})
        target_link_libraries(${target} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
    endif()
endfunction()

# velmora_test(<name> [LIBS <deps>...] [PROPERTIES <test properties>...]): one GoogleTest executable
# from every .cpp in the calling folder; PROPERTIES are added to each of its tests.
function(velmora_test name)
    cmake_parse_arguments(ARG "" "" "LIBS;PROPERTIES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE TestSupport ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Instrumented tests run many times slower (the screenshot tests that play movies take
    # minutes under ThreadSanitizer), most of all on a loaded machine.
    if(VELMORA_TSAN OR VELMORA_SANITIZE)
        set(timeout 1500)
    else()
        set(timeout 600)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        # Listing the tests starts the instrumented program, slow on a loaded machine.
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        PROPERTIES TIMEOUT ${timeout} LABELS ${name} ${ARG_PROPERTIES})
endfunction()

# velmora_test_programs(<test> <target>...): the test executable <test> runs the programs built for
# the targets: they are built before it, and TestSupport::builtProgram (support/BuildPaths.h) finds them.
function(velmora_test_programs test)
    add_dependencies(${test} ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VELMORA_TEST_PROGRAMS ${ARGN})
endfunction()

# velmora_benchmark(<name> SOURCES <files>... [LIBS <deps>...])
function(velmora_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# velmora_fuzzer(<name> SOURCES <files>... [LIBS <deps>...])
# One fuzz target defining LLVMFuzzerTestOneInput. With VELMORA_FUZZ (clang) it is a libFuzzer
# program; otherwise it is linked with a driver that replays the inputs named on its command line.
# Either way CTest replays the target's seed corpus, tests/fuzz/corpus/<name>, so every build
# runs every case a fuzzer ever found.
function(velmora_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(VELMORA_FUZZ)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        # The same target under the replay driver, to time each input of a corpus.
        add_executable(${name}-replay ${ARG_SOURCES})
        target_link_libraries(${name}-replay PRIVATE FuzzReplay ${ARG_LIBS})
        set_target_properties(${name}-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
        add_dependencies(fuzzers ${name} ${name}-replay)
        add_test(NAME Fuzz.${name} COMMAND ${name} -runs=0 ${corpus})
    else()
        target_link_libraries(${name} PRIVATE FuzzReplay)
        add_dependencies(fuzzers ${name})
        add_test(NAME Fuzz.${name} COMMAND ${name} ${corpus})
    endif()
    set_tests_properties(Fuzz.${name} PROPERTIES LABELS Fuzz TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
