# Test tiers are ctest labels: unit, integration, ui.
find_package(GTest REQUIRED)
include(GoogleTest)

set(VUMO_TEST_ENV_SCRIPT ${CMAKE_SOURCE_DIR}/tests/harness/vumo-test-env)
set(VUMO_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/lsan.supp)

# vumo_add_tests(<target> LABEL <tier> SOURCES <files...> [LINK <libs...>] [QT|WIDGETS] [WITH <peers...>]
#                [TIMEOUT <seconds>])
#   QT    the tests get a QGuiApplication on the offscreen platform from the shared test main
#   WIDGETS like QT, with a QApplication, for tests that show widgets
#   WITH  peers started around every test process by tests/harness/vumo-test-env (dbus, pulse, x11, eds, postgres, keyring);
#         with x11 the tests run Qt on that display (xcb), otherwise offscreen
#   TIMEOUT each test's limit, 120 s unless given: for tests that read many screens back by OCR or start
#         LibreOffice several times, which a slow two-core machine running the sanitizer build takes
#         minutes over
function(vumo_add_tests target)
    cmake_parse_arguments(ARG "QT;WIDGETS" "LABEL;TIMEOUT" "SOURCES;LINK;WITH" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(NOT ARG_LABEL MATCHES "^(unit|integration|ui)$")
        message(FATAL_ERROR "${target}: LABEL must be unit, integration or ui")
    endif()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gmock vumo_compile_options)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    if(ARG_WIDGETS)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        target_link_libraries(${target} PRIVATE vumo_qt_widgets_test_main)
    elseif(ARG_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        target_link_libraries(${target} PRIVATE vumo_qt_test_main)
    else()
        target_link_libraries(${target} PRIVATE GTest::gtest_main)
    endif()

    # Tests given a display run Qt on it; all others on the offscreen platform.
    if("x11" IN_LIST ARG_WITH)
        set(_qpa "QT_QPA_PLATFORM=xcb")
    else()
        set(_qpa "QT_QPA_PLATFORM=offscreen")
    endif()
    set(_env
        "${_qpa}"
        "QT_QUICK_BACKEND=software"
        "LSAN_OPTIONS=suppressions=${VUMO_LSAN_SUPPRESSIONS}:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "VUMO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        "VUMO_BUILD_DIR=${CMAKE_BINARY_DIR}")
    if(ARG_WITH)
        list(JOIN ARG_WITH "," _with)
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${VUMO_TEST_ENV_SCRIPT};--with=${_with};--")
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
    # Discovery would spread a list-valued property over several arguments, so the environment is set
    # by a script that ctest runs once the discovered tests are known.
    set(_env_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
    file(WRITE ${_env_script}
         "foreach(_test IN LISTS ${target}_TESTS)\n"
         "    set_tests_properties(\"\${_test}\" PROPERTIES ENVIRONMENT \"${_env}\")\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_env_script})
endfunction()

# Adds every immediate subfolder of the current test folder that has a CMakeLists.txt, so each
# facility keeps its integration and ui test targets in its own folder.
function(vumo_add_test_subdirectories)
    file(GLOB _children CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(_child ${_children})
        if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
            add_subdirectory(${_child})
        endif()
    endforeach()
endfunction()
