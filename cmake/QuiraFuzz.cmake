# quira_add_fuzz_target(NAME SOURCES <files> LIBS <targets> CORPUS <folders>)
# A libFuzzer target, built only when the compiler offers -fsanitize=fuzzer (clang, see
# scripts/fuzz.sh), registered as a test that fuzzes for QUIRA_FUZZ_SECONDS starting from the
# folders of CORPUS (read only; what it finds goes to <name>-corpus in the build folder). A hang
# longer than 10 seconds on one input is a failure.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
check_cxx_source_compiles(
    "#include <cstddef>
     #include <cstdint>
     extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
    QUIRA_HAS_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
set(QUIRA_FUZZ_SECONDS 9 CACHE STRING "Seconds each fuzz target runs as a test")

function(quira_add_fuzz_target name)
    if(NOT QUIRA_HAS_LIBFUZZER)
        return()
    endif()
    cmake_parse_arguments(ARG "" "MAX_LEN" "SOURCES;LIBS;CORPUS" ${ARGN})
    if(NOT ARG_MAX_LEN)
        set(ARG_MAX_LEN 4096)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    add_test(NAME ${name}
             COMMAND ${name} -max_total_time=${QUIRA_FUZZ_SECONDS} -seed=1
                     -max_len=${ARG_MAX_LEN} -timeout=10
                     ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus ${ARG_CORPUS})
endfunction()
