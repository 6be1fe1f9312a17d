# quira_add_test(NAME SOURCES <files> LIBS <targets> [GUI])
# Builds one GoogleTest binary and registers each of its tests with CTest. GUI tests get a
# main() that creates a QApplication on the offscreen platform.
function(quira_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE quira_test_gui_main ${ARG_LIBS} GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE quira_test_main ${ARG_LIBS} GTest::gtest GTest::gmock)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUIRA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data-files"
        DISCOVERY_TIMEOUT 60)
endfunction()
