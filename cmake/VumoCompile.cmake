# Compiler settings shared by every target of the project.
add_library(vumo_compile_options INTERFACE)
target_compile_options(vumo_compile_options INTERFACE -Wall -Wextra -Wpedantic)
if(VUMO_WARNINGS_AS_ERRORS)
    target_compile_options(vumo_compile_options INTERFACE -Werror)
endif()

# Unity builds: each target compiles its sources in batches, so the Qt, GoogleTest and project headers
# that every file includes are parsed once a batch rather than once a file. A file that cannot share a
# batch says why and sets SKIP_UNITY_BUILD_INCLUSION.
option(VUMO_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${VUMO_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
if(VUMO_UNITY_BUILD)
    # A fixture in an anonymous namespace is flagged once its file is included into a batch; each batch
    # is still one translation unit, so there is nothing to warn about.
    target_compile_options(vumo_compile_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# Precompiled headers: the standard library and Qt headers that nearly every file of a module includes
# are parsed once for the module; the tests share one set with GoogleTest's (vumo_test_pch). Only the
# system's headers go in, so a change to a project header never rebuilds a precompiled one. The
# optimised build precompiles none (its preset turns this off): there the optimiser, not the headers,
# takes most of each batch's time, while every module's precompiled header (some 125 MB each) made up
# most of its folder.
option(VUMO_PRECOMPILED_HEADERS "Precompile the standard library, Qt and GoogleTest headers" ON)
set(VUMO_PCH_STD <algorithm> <chrono> <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
    <utility> <variant> <vector>)
set(VUMO_PCH_QT <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer>
    <QUrl> <QVariant>)
set(VUMO_PCH_QT_GUI <QColor> <QImage>)
set(VUMO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# Linking is much of an incremental build's time: mold, when present, links in a fraction of ld's.
find_program(VUMO_MOLD mold)
if(VUMO_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# The optimised application places the functions it runs from start-up to rest first, side by side, and
# those the drawer adds after them (scripts/startup-order.py): the kernel maps code in 64 KiB groups
# around each page run, so start-up code spread over the whole binary keeps all of it resident. mold
# cannot order functions; lld can. lld 15 also packs the relative relocations, which the loader reads
# whole at start and which stay resident: a quarter of a megabyte of them, in the table's old form.
find_program(VUMO_LLD_15 ld.lld PATHS /usr/lib/llvm-15/bin NO_DEFAULT_PATH)
if(VUMO_LLD_15 AND CMAKE_BUILD_TYPE STREQUAL "Release")
    get_filename_component(VUMO_LLD_FOLDER ${VUMO_LLD_15} DIRECTORY)
    target_compile_options(vumo_compile_options INTERFACE -ffunction-sections)
    set(VUMO_STARTUP_ORDER ${PROJECT_SOURCE_DIR}/src/VumoNotch/app/startup-order.txt)
endif()

# glib's headers name struct members `signals`, which Qt defines as a keyword: a source that includes a
# glib-based library, itself or through one of the project's headers, compiles on its own, without the
# Qt headers of its batch or of the precompiled header before its own.
set(_VUMO_GLIB_INCLUDE "^#include <(gio|glib|libecal|libedataserver|libsecret|vips|gst)/")
function(vumo_unity_guard target)
    get_target_property(_sources ${target} SOURCES)
    foreach(_source ${_sources})
        if(NOT _source MATCHES "\\.cpp$")
            continue()
        endif()
        if(NOT IS_ABSOLUTE ${_source})
            set(_source ${CMAKE_CURRENT_SOURCE_DIR}/${_source})
        endif()
        file(STRINGS ${_source} _glib REGEX "${_VUMO_GLIB_INCLUDE}")
        file(STRINGS ${_source} _own REGEX "^#include \"[^\"]+\\.h\"")
        foreach(_line ${_own})
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" _header "${_line}")
            foreach(_root ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
                if(EXISTS ${_root}/${_header})
                    file(STRINGS ${_root}/${_header} _inner REGEX "${_VUMO_GLIB_INCLUDE}")
                    list(APPEND _glib ${_inner})
                endif()
            endforeach()
        endforeach()
        if(_glib)
            set_source_files_properties(${_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()

# moc cannot parse the C++20 library (<compare>, <concepts>); the compiler's predefined macros would make
# it try, so headers with Q_OBJECT could not include the core's types.
set(CMAKE_AUTOMOC_COMPILER_PREDEFINES OFF)

if(VUMO_BUILD_FUZZ)
    # Every library is instrumented for libFuzzer's coverage; only the targets link its driver
    # (fuzz/CMakeLists.txt). Undefined behaviour stops the run like a crash.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(VUMO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The libraries' kind. The optimised application links them statically. The test build links a
# hundred programs against the same libraries: shared there, each library is linked, and stored, once
# rather than into every program (the sanitizers' data made each program some 250 MB, 20 GB in all).
if(VUMO_SHARED_LIBRARIES)
    set(VUMO_LIBRARY_TYPE SHARED)
else()
    set(VUMO_LIBRARY_TYPE STATIC)
endif()

# vumo_add_module(<name> [QT] [LINK <libs...>] [FAKES_LINK <libs...>])
# Declares a module library whose sources are the .cpp/.h files under its folder. Folders named
# fake/ hold test doubles and go into a separate <name>Fakes library, which only tests link. Folders
# named module/ hold code of a loadable module, which the module's own CMakeLists declares.
# QT turns on moc.
function(vumo_add_module name)
    cmake_parse_arguments(ARG "QT" "" "LINK;FAKES_LINK" ${ARGN})
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER _sources EXCLUDE REGEX "/module/")
    set(_fakes ${_sources})
    list(FILTER _sources EXCLUDE REGEX "/fake/")
    list(FILTER _fakes INCLUDE REGEX "/fake/")
    _vumo_library(${name} "${_sources}" "${ARG_LINK}" ${ARG_QT})
    _vumo_library(${name}Fakes "${_fakes}" "${name};${ARG_FAKES_LINK}" ${ARG_QT})
endfunction()

# A library of VUMO_LIBRARY_TYPE, or an interface library when there is nothing to compile.
function(_vumo_library name files links qt)
    set(_cpp ${files})
    list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
    if(_cpp)
        add_library(${name} ${VUMO_LIBRARY_TYPE} ${files})
        vumo_unity_guard(${name})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${links} PRIVATE vumo_compile_options)
        if(qt)
            set_target_properties(${name} PROPERTIES AUTOMOC ON)
        endif()
        # A precompiled header pays for itself from about a batch of files on.
        list(LENGTH _cpp _count)
        if(VUMO_PRECOMPILED_HEADERS AND _count GREATER_EQUAL 8)
            if(qt)
                target_precompile_headers(${name} PRIVATE ${VUMO_PCH_STD} ${VUMO_PCH_QT})
            else()
                target_precompile_headers(${name} PRIVATE ${VUMO_PCH_STD})
            endif()
        endif()
    else()
        add_library(${name} INTERFACE ${files})
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${links})
    endif()
endfunction()

# A QML module compiled into `target` (no plugin). Every file loads as qrc:/<URI>/<File>.qml, whichever
# folder of the target it is in. The type registration includes the QML types' headers by file name,
# from INCLUDE_DIRECTORIES.
function(vumo_add_qml_module target)
    cmake_parse_arguments(ARG "" "URI;OUTPUT_DIRECTORY" "QML_FILES;INCLUDE_DIRECTORIES" ${ARGN})
    foreach(_file ${ARG_QML_FILES})
        get_filename_component(_name ${_file} NAME)
        set_source_files_properties(${_file} PROPERTIES QT_RESOURCE_ALIAS ${_name})
    endforeach()
    set(_output)
    if(ARG_OUTPUT_DIRECTORY)
        set(_output OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
    endif()
    qt_add_qml_module(${target} URI ${ARG_URI} VERSION 1.0 NO_PLUGIN ${_output} QML_FILES ${ARG_QML_FILES})
    target_include_directories(${target} PRIVATE ${ARG_INCLUDE_DIRECTORIES})
endfunction()
