# Test tiers are ctest labels: unit, integration, ui.
find_package(GTest REQUIRED)
include(GoogleTest)

set(VUMO_TEST_ENV_SCRIPT ${CMAKE_SOURCE_DIR}/tests/harness/vumo-test-env)
set(VUMO_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/lsan.supp)
# Where every test process writes its results; `make test` empties it before a run and summarises it after.
set(VUMO_TEST_REPORTS ${CMAKE_BINARY_DIR}/test-reports)
# A shard runs many unit or ui cases one after the other in one process.
set(VUMO_GROUPED_TEST_TIMEOUT 900)

# The precompiled headers every Qt-based test program shares: compiled once, here, with the flags those
# programs compile with (Qt's position-independent code, GoogleTest's definitions, the sanitizers, and
# glib's threads, which the platform layer's libraries ask for).
if(VUMO_PRECOMPILED_HEADERS)
    file(WRITE ${CMAKE_BINARY_DIR}/vumo_test_pch.cpp "// The precompiled headers' own unit.\n")
    add_library(vumo_test_pch STATIC ${CMAKE_BINARY_DIR}/vumo_test_pch.cpp)
    target_link_libraries(vumo_test_pch PRIVATE Qt6::Gui GTest::gmock vumo_compile_options)
    target_compile_options(vumo_test_pch PRIVATE -pthread)
    target_compile_definitions(vumo_test_pch PRIVATE _REENTRANT)
    target_precompile_headers(vumo_test_pch PRIVATE ${VUMO_PCH_STD} ${VUMO_PCH_QT} ${VUMO_PCH_QT_GUI} ${VUMO_PCH_TEST})
endif()

# vumo_add_tests(<target> LABEL <tier> SOURCES <files...> [LINK <libs...>] [QT|WIDGETS] [WITH <peers...>]
#                [TIMEOUT <seconds>])
#   QT    the tests get a QGuiApplication on the offscreen platform from the shared test main
#   WIDGETS like QT, with a QApplication, for tests that show widgets
#   WITH  peers started around every test process by tests/harness/vumo-test-env (dbus, pulse, x11, eds, postgres, keyring);
#         with x11 the tests run Qt on that display (xcb), otherwise offscreen
#   TIMEOUT each integration case's limit, 120 s unless given: for tests that read many screens back by
#         OCR or start LibreOffice several times, which a slow two-core machine running the sanitizer
#         build takes minutes over; a shard of unit or ui cases has VUMO_GROUPED_TEST_TIMEOUT
# Integration programs and programs with peers run each case as a ctest test of its own; unit and ui
# programs without peers run as shards of one process each (below).
function(vumo_add_tests target)
    cmake_parse_arguments(ARG "QT;WIDGETS" "LABEL;TIMEOUT" "SOURCES;LINK;WITH" ${ARGN})
    get_property(_joining GLOBAL PROPERTY VUMO_TESTS_JOINING_${target})
    if(_joining)
        # All in the order of their file names, wherever they sit, so that the unity batches hold the
        # files they hold with every file in one folder.
        set(_named)
        foreach(_source ${ARG_SOURCES} ${_joining})
            get_filename_component(_name ${_source} NAME)
            list(APPEND _named "${_name}|${_source}")
        endforeach()
        list(SORT _named)
        list(TRANSFORM _named REPLACE "^[^|]*\\|" "")
        set(ARG_SOURCES ${_named})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(NOT ARG_LABEL MATCHES "^(unit|integration|ui)$")
        message(FATAL_ERROR "${target}: LABEL must be unit, integration or ui")
    endif()
    add_executable(${target} ${ARG_SOURCES})
    vumo_unity_guard(${target})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gmock vumo_compile_options)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    if(ARG_WIDGETS)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        target_link_libraries(${target} PRIVATE vumo_qt_widgets_test_main)
    elseif(ARG_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        target_link_libraries(${target} PRIVATE vumo_qt_test_main)
    endif()
    if(ARG_WIDGETS OR ARG_QT)
        if(VUMO_PRECOMPILED_HEADERS)
            # The shared headers were compiled for glib's threads; a program that links no glib-based
            # library asks for them too, which changes nothing else.
            target_compile_options(${target} PRIVATE -pthread)
            target_compile_definitions(${target} PRIVATE _REENTRANT)
            target_precompile_headers(${target} REUSE_FROM vumo_test_pch)
        endif()
    else()
        target_link_libraries(${target} PRIVATE vumo_test_main)
        list(LENGTH ARG_SOURCES _count)
        if(VUMO_PRECOMPILED_HEADERS AND _count GREATER_EQUAL 8)
            target_precompile_headers(${target} PRIVATE ${VUMO_PCH_STD} ${VUMO_PCH_TEST})
        endif()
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
        "VUMO_BUILD_DIR=${CMAKE_BINARY_DIR}"
        "VUMO_TEST_REPORTS=${VUMO_TEST_REPORTS}")
    if(ARG_WITH)
        list(JOIN ARG_WITH "," _with)
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${VUMO_TEST_ENV_SCRIPT};--with=${_with};--")
    endif()

    if(NOT ARG_WITH AND ARG_LABEL MATCHES "^(unit|ui)$")
        # Unit and ui cases share nothing but the process: a program runs them in one process per shard
        # (a shard for about every eight source files, so ctest still spreads them over the cores), and
        # the run's summary counts and names every case from the processes' reports.
        list(LENGTH ARG_SOURCES _sources)
        math(EXPR _shards "(${_sources} + 7) / 8")
        math(EXPR _last "${_shards} - 1")
        foreach(_shard RANGE ${_last})
            math(EXPR _number "${_shard} + 1")
            set(_name "${target}:${_number}/${_shards}")
            add_test(NAME ${_name} COMMAND ${target})
            set_tests_properties(${_name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${VUMO_GROUPED_TEST_TIMEOUT}
                ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_shard}")
        endforeach()
        return()
    endif()

    # Integration cases start their own peers, or work with real files and programs for a long while: each
    # case is a process of its own, so it gets fresh peers and ctest runs the slow ones side by side.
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

# vumo_join_tests(<target> <files...>)
#   test files kept in this folder beside the integration tests of the same thing (a Desk widget's) that
#   run in the shared unit or ui program <target>, made in a folder read later
function(vumo_join_tests target)
    if(TARGET ${target})
        message(FATAL_ERROR "${target} is made before ${CMAKE_CURRENT_SOURCE_DIR}, which gives it files")
    endif()
    foreach(_file ${ARGN})
        get_filename_component(_path ${_file} ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY VUMO_TESTS_JOINING_${target} ${_path})
    endforeach()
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
