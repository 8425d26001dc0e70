# Compiler settings shared by every target of the project.
add_library(vumo_compile_options INTERFACE)
target_compile_options(vumo_compile_options INTERFACE -Wall -Wextra -Wpedantic)
if(VUMO_WARNINGS_AS_ERRORS)
    target_compile_options(vumo_compile_options INTERFACE -Werror)
endif()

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

# A static library, or an interface library when there is nothing to compile.
function(_vumo_library name files links qt)
    set(_cpp ${files})
    list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
    if(_cpp)
        add_library(${name} STATIC ${files})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${links} PRIVATE vumo_compile_options)
        if(qt)
            set_target_properties(${name} PROPERTIES AUTOMOC ON)
        endif()
    else()
        add_library(${name} INTERFACE ${files})
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${links})
    endif()
endfunction()
