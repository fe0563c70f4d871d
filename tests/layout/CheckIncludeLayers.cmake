# Fails on an include that points up: the engine never includes the game, the
# services or the apps; the services never include the game or the apps; the
# game never includes the apps; and inside the engine a folder includes only
# folders of a lower layer than its own (besides itself).
#
#   cmake -DROOT=<source root> -P CheckIncludeLayers.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT)
    message(FATAL_ERROR "CheckIncludeLayers: -DROOT= is required")
endif()

# The engine's folders by layer, lowest first. A new folder joins the lowest
# layer above everything it includes.
set(engine_layers
    "core"
    "scene storage net render pointer"
    "content"
    "physics graphics animation audio"
    "ui"
    "input present"
    "platform automation picking")
set(rank 0)
foreach(layer IN LISTS engine_layers)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        set(rank_of_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

# What each top folder must not include.
set(forbidden_engine "game/" "services/" "apps/" "tests/" "bench/")
set(forbidden_services "game/" "apps/" "tests/" "bench/")
set(forbidden_game "apps/" "tests/" "bench/")

set(faults "")
set(files_checked 0)
foreach(top engine services game)
    file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
    list(SORT sources)
    foreach(source IN LISTS sources)
        math(EXPR files_checked "${files_checked} + 1")
        string(REGEX MATCH "^${top}/([^/]+)/" folder_match "${source}")
        set(folder "${CMAKE_MATCH_1}")
        if(top STREQUAL "engine" AND NOT DEFINED rank_of_${folder})
            list(APPEND faults "${source}: engine/${folder}/ has no layer in tests/layout/CheckIncludeLayers.cmake")
            continue()
        endif()
        file(STRINGS ${ROOT}/${source} lines)
        set(line_number 0)
        foreach(line IN LISTS lines)
            math(EXPR line_number "${line_number} + 1")
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
                continue()
            endif()
            set(included "${CMAKE_MATCH_1}")
            foreach(prefix IN LISTS forbidden_${top})
                string(FIND "${included}" "${prefix}" at)
                if(at EQUAL 0)
                    list(APPEND faults "${source}:${line_number}: includes ${included}, a layer above ${top}/")
                endif()
            endforeach()
            if(top STREQUAL "engine" AND included MATCHES "^engine/([^/]+)/")
                set(target_folder "${CMAKE_MATCH_1}")
                if(NOT target_folder STREQUAL folder)
                    if(NOT DEFINED rank_of_${target_folder})
                        list(APPEND faults "${source}:${line_number}: includes ${included}, from a folder with no layer")
                    elseif(NOT rank_of_${target_folder} LESS rank_of_${folder})
                        list(APPEND faults
                             "${source}:${line_number}: includes ${included}: engine/${target_folder}/ is not below engine/${folder}/")
                    endif()
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(files_checked EQUAL 0)
    message(FATAL_ERROR "CheckIncludeLayers: no sources under ${ROOT}/engine, services or game")
endif()
if(faults)
    # One plain line a fault (an error message would be wrapped).
    foreach(fault IN LISTS faults)
        message("${fault}")
    endforeach()
    list(LENGTH faults count)
    message(FATAL_ERROR "${count} includes that point up" )
endif()
message(STATUS "${files_checked} sources, every include points down")
