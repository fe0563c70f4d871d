# Rules of the web build (Emscripten). The libraries the native build finds as
# packages are header-only here: Debian's headers of fmt, glm, RapidJSON,
# nlohmann-json and stb are offered to em++ through a folder of links to just
# those folders, since putting all of /usr/include on the path would hide
# Emscripten's own C library behind glibc's headers. fmt runs header-only
# because Debian's libfmt.so is built for the host, not for wasm.

set(FURNISH_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${FURNISH_WEB_HEADERS})
foreach(folder fmt glm rapidjson nlohmann stb)
    if(NOT EXISTS /usr/include/${folder})
        message(FATAL_ERROR "the web build takes the headers of /usr/include/${folder}; "
                            "run scripts/install-deps.sh")
    endif()
    if(NOT EXISTS ${FURNISH_WEB_HEADERS}/${folder})
        file(CREATE_LINK /usr/include/${folder} ${FURNISH_WEB_HEADERS}/${folder} SYMBOLIC)
    endif()
endforeach()

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${FURNISH_WEB_HEADERS})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${FURNISH_WEB_HEADERS})
# find_package(RapidJSON) in the folders that parse JSON reads cmake/web/RapidJSONConfig.cmake,
# which points at the same links.
set(RapidJSON_DIR ${CMAKE_CURRENT_LIST_DIR}/web CACHE PATH "RapidJSON's package file for the web build" FORCE)

# clang 14 warns of the experimental coroutine header that libc++ 13 still has
# (engine/core picks it); the rest of the warnings stay errors. The two g++ warnings the native
# build turns off are unknown to clang.
list(REMOVE_ITEM FURNISH_WARNINGS -Wno-maybe-uninitialized -Wno-restrict)
# RapidJSON's member iterators compare through an operator that C++20 also finds reversed,
# which clang reports at every loop over an object's members.
list(APPEND FURNISH_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-ambiguous-reversed-operator)

# The tasks' coroutines hand control to each other by symmetric transfer, which clang compiles to
# guaranteed tail calls: wasm needs its tail-call feature for those (Chrome 112, Firefox 121,
# Safari 18.2 and later).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

# The tests and the benchmarks need SQLite, Google Benchmark and a file system of their own; the
# web build is the game alone. FURNISH_WEB_BENCH adds the wasm half of bench/web (run under node),
# which takes the solver from the content tool's library.
option(FURNISH_WEB_BENCH "Build bench/web's native-against-wasm program for node" OFF)
set(FURNISH_TESTS OFF CACHE BOOL "Build the unit tests" FORCE)
set(FURNISH_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)
if(FURNISH_WEB_BENCH)
    add_subdirectory(${PROJECT_SOURCE_DIR}/bench/web ${CMAKE_BINARY_DIR}/bench/web)
else()
    list(APPEND FURNISH_SKIP apps/furnish-content)
endif()

# The font baker has to run on the build machine, so it is compiled by the host's compiler when
# the build is configured (again whenever its source changes).
set(host_bake_font_source ${PROJECT_SOURCE_DIR}/tools/bake-font/BakeFont.cpp)
set(host_bake_font ${CMAKE_BINARY_DIR}/host-tools/bake_font)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${host_bake_font_source})
if(NOT FURNISH_HOST_BAKE_FONT OR FURNISH_HOST_BAKE_FONT STREQUAL host_bake_font)
    if(NOT EXISTS ${host_bake_font} OR ${host_bake_font_source} IS_NEWER_THAN ${host_bake_font})
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-tools)
        find_program(FURNISH_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
        execute_process(
            COMMAND ${FURNISH_HOST_CXX} -std=c++20 -O2 -o ${host_bake_font} ${host_bake_font_source}
            RESULT_VARIABLE host_result ERROR_VARIABLE host_errors)
        if(NOT host_result EQUAL 0)
            message(FATAL_ERROR "cannot build the font baker for the build machine:\n${host_errors}")
        endif()
    endif()
    set(FURNISH_HOST_BAKE_FONT ${host_bake_font} CACHE FILEPATH "bake-font built for the build machine" FORCE)
endif()

# The UI font is found on the build machine, outside Emscripten's sysroot (engine/render falls back
# to DejaVu in the same order).
find_file(FURNISH_UI_FONT Quicksand-Bold.ttf PATHS /usr/share/fonts/truetype/quicksand
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT FURNISH_UI_FONT)
    unset(FURNISH_UI_FONT CACHE)
    find_file(FURNISH_UI_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endif()

# The page's first download, gzipped, may be at most this many bytes; the build fails beyond it.
set(FURNISH_WEB_BUDGET_BYTES 1572864 CACHE STRING "Size budget of the web page's first download (gzip)")

# furnish_web_page(TARGET): links the target as the page build/web/page/index.html with its
# script, wasm and packed content, and checks the size budget after each link.
function(furnish_web_page target)
    set(page_dir ${CMAKE_BINARY_DIR}/page)
    set(shell ${PROJECT_SOURCE_DIR}/web/shell.html)
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${page_dir}
        LINK_DEPENDS ${shell})
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=web
        # Debian's emcc calls its HTML minifier wrongly; the shell is small and written by hand.
        -sMINIFY_HTML=0
        -sALLOW_MEMORY_GROWTH=1
        -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_furnish_web_aim
        -sEXPORTED_RUNTIME_METHODS=ccall,FS
        --shell-file ${shell}
        # The content tool's authoring sources are not read by the game.
        "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
        "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/content/authoring")
    # The content is packed at link time, so a changed content file links the page again.
    file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content_files})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page_dir} -DBUDGET=${FURNISH_WEB_BUDGET_BYTES}
                -P ${PROJECT_SOURCE_DIR}/cmake/web/CheckPageSize.cmake
        VERBATIM)
endfunction()
