# Shared build rules: warnings as errors everywhere, and small helpers that
# keep each folder's CMakeLists.txt down to its sources and dependencies.

find_package(PkgConfig REQUIRED)
if(NOT EMSCRIPTEN)
    find_package(fmt REQUIRED)
    find_package(glm REQUIRED)
    find_package(SQLite3 REQUIRED)
    find_package(Threads REQUIRED)
endif()

# g++ 12's -Wnull-dereference, -Wmaybe-uninitialized and -Wrestrict report paths that
# inlining at -O3 invents (a checked handle read twice, std::string compares inside
# std::function, string appends), so they are left out rather than silenced case by case.
set(FURNISH_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
    -Wno-maybe-uninitialized -Wno-restrict)

# furnish_library(NAME SOURCES ... DEPS ...): a static library whose headers are
# included by path from the repository root ("engine/core/Event.h").
function(furnish_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${FURNISH_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# furnish_executable(NAME SOURCES ... DEPS ...)
function(furnish_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${FURNISH_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# furnish_test(NAME SOURCES ... DEPS ...): one GoogleTest binary registered with CTest.
function(furnish_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${FURNISH_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "FURNISH_SOURCE_DIR=${PROJECT_SOURCE_DIR};FURNISH_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# except those listed (relative to the source root) in FURNISH_SKIP, which lets a
# developer build around a folder that is mid-change.
set(FURNISH_SKIP "" CACHE STRING "Folders to leave out of the build, e.g. engine/render;tests/engine/render")
function(furnish_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${child})
        if(relative IN_LIST FURNISH_SKIP)
            continue()
        endif()
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

if(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
endif()
