# Shared settings for every target of ours.

function(kyr_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wsuggest-override>)
endfunction()

# kyr_library(name [STATIC|SHARED] SOURCES ... LIBS ...)
function(kyr_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    kyr_warnings(${name})
endfunction()

# kyr_program(name SOURCES ... LIBS ...): a program in the program folder, installed into the installed
# program folder unless the folder that defines it sets KYR_INSTALL_PROGRAMS to OFF (benchmarks and
# developer tools).
function(kyr_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    kyr_warnings(${name})
    add_dependencies(${name} kyr_data)
    if(NOT DEFINED KYR_INSTALL_PROGRAMS OR KYR_INSTALL_PROGRAMS)
        install(TARGETS ${name} RUNTIME DESTINATION ${KYR_INSTALL_PROGRAM_DIR})
    endif()
endfunction()

# kyr_install_library(target [SOVERSION n]): a shared library of the program folder, installed beside
# the programs (they find it through their $ORIGIN run path).
function(kyr_install_library target)
    cmake_parse_arguments(ARG "" "SOVERSION" "" ${ARGN})
    if(DEFINED ARG_SOVERSION)
        set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${ARG_SOVERSION})
    endif()
    # The unversioned name stays with the programs: they load libkyr.so and libpim.so by that name.
    install(TARGETS ${target} LIBRARY DESTINATION ${KYR_INSTALL_PROGRAM_DIR})
endfunction()

# kyr_test(name SOURCES ... LIBS ... [LABELS ...]): a QtTest executable run by CTest with the fakes,
# offscreen, its program folder pointing at the build's program folder, and a session bus of its own so
# that tests running side by side never see each other's windows.
function(kyr_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
    target_link_libraries(${name} PRIVATE kyr_testsupport Qt6::Test ${ARG_LIBS})
    kyr_warnings(${name})
    find_program(KYR_DBUS_RUN_SESSION dbus-run-session REQUIRED)
    add_test(NAME ${name} COMMAND ${KYR_DBUS_RUN_SESSION} -- $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "KYR_DEVICE=fake;KYR_PROGRAM_DIR=${KYR_PROGRAM_DIR}/;KYR_SOURCE_DIR=${CMAKE_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=0"
        TIMEOUT 300
        LABELS "${ARG_LABELS}")
endfunction()
