# One throwaway PostgreSQL server for the whole test run (scripts/pg-test-server.sh): the test
# quira_pg_server_start starts it before the first test that needs it, quira_pg_server_stop stops
# it after the last. Its socket folder lives under /tmp (a socket path has at most 107 bytes),
# named after the build folder so that two build folders never share a server.
string(MD5 QUIRA_PG_HASH "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${QUIRA_PG_HASH}" 0 12 QUIRA_PG_HASH)
set(QUIRA_PG_DIR "/tmp/quira-pg-${QUIRA_PG_HASH}")
set(QUIRA_TEST_PG "postgresql:///postgres?host=${QUIRA_PG_DIR}")
add_test(NAME quira_pg_server_start
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-test-server.sh start ${QUIRA_PG_DIR})
add_test(NAME quira_pg_server_stop
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-test-server.sh stop ${QUIRA_PG_DIR})
set_tests_properties(quira_pg_server_start PROPERTIES FIXTURES_SETUP quira_pg TIMEOUT 120)
set_tests_properties(quira_pg_server_stop PROPERTIES FIXTURES_CLEANUP quira_pg TIMEOUT 120)

# quira_add_test(NAME SOURCES <files> LIBS <targets> [GUI] [PG])
# Builds one GoogleTest binary and registers each of its tests with CTest. GUI tests get a
# main() that creates a QApplication on the offscreen platform. PG tests need the test server
# (tests/support/BancoServidor makes a database per test on the server QUIRA_TEST_PG names).
function(quira_add_test name)
    cmake_parse_arguments(ARG "GUI;PG" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE quira_test_gui_main ${ARG_LIBS} GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE quira_test_main ${ARG_LIBS} GTest::gtest GTest::gmock)
    endif()
    # One variable only: gtest_discover_tests flattens PROPERTIES into name/value pairs, so a
    # second "A=1;B=2" entry would shift every property after it.
    set(fixture "")
    if(ARG_PG)
        set(fixture FIXTURES_REQUIRED quira_pg)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${fixture}
        DISCOVERY_TIMEOUT 60)
endfunction()
