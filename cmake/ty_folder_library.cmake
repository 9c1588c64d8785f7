# One folder library of the station, and the checks that keep the graph of libraries.
#
# Every include of a source folder, "folder/...", <folder/...> or a relative "../folder/...",
# must name one of the library's own folders or a folder of a library it uses; any other fails
# the configuration. TY_SOURCE_FOLDERS lists the folders the check knows; an include of any other
# path (Qt, the standard library) is not its business. The compiler keeps the same graph: a
# library's include path reaches its own folders and those of the libraries it uses, and nothing
# further up or further down, so an include the check cannot read (one spelt through a macro)
# does not compile either. Only a relative include escapes the include path; the check reads it.
#
# A nested event loop under a socket, serial, device or timer handler lets other handlers run in
# the middle of it and free what it is using. So outside the library that says RUNS_EVENT_LOOPS
# (the platform layer), such handlers are connected, and modal loops run, only through
# platform/event_handlers.h, which keeps count of the handlers on the stack and never runs a loop
# under one; a raw connection (also one broken over lines, or one made by its SIGNAL name) or a
# loop fails the configuration.
# ty_folder_library(<name> FOLDERS <folders...> USES <libraries...> [LINK <other targets...>]
#                   [RUNS_EVENT_LOOPS])
function(ty_folder_library name)
    cmake_parse_arguments(arg "RUNS_EVENT_LOOPS" "" "FOLDERS;USES;LINK" ${ARGN})
    set(allowed ${arg_FOLDERS})
    foreach(used ${arg_USES})
        list(APPEND allowed ${TY_FOLDERS_OF_${used}})
    endforeach()
    set(sources)
    foreach(folder ${arg_FOLDERS})
        file(GLOB folder_sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
        list(APPEND sources ${folder_sources})
    endforeach()
    set(refused)
    foreach(f ${sources})
        file(STRINGS ${f} include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
        foreach(line ${include_lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" path "${line}")
            set(folder "")
            if(path MATCHES "^\\.\\.?/")
                get_filename_component(from ${f} DIRECTORY)
                get_filename_component(target "${from}/${path}" ABSOLUTE)
                file(RELATIVE_PATH inside ${CMAKE_CURRENT_SOURCE_DIR} ${target})
                if(inside MATCHES "^([^/.][^/]*)/")
                    set(folder ${CMAKE_MATCH_1})
                endif()
            elseif(path MATCHES "^([a-z_]+)/")
                set(folder ${CMAKE_MATCH_1})
            endif()
            if(folder IN_LIST TY_SOURCE_FOLDERS AND NOT folder IN_LIST allowed)
                list(APPEND refused "${f}: ${line}")
            endif()
        endforeach()
    endforeach()
    if(refused)
        list(JOIN refused "\n  " refused)
        message(FATAL_ERROR "ty_${name} may use only ${allowed}; these includes break the graph:\n  ${refused}")
    endif()
    if(NOT arg_RUNS_EVENT_LOOPS)
        set(loops)
        foreach(f ${sources})
            file(STRINGS ${f} loop_lines REGEX
                "QTimer::singleShot|processEvents|QEventLoop|QMessageBox|QFileDialog|QInputDialog|(^|[^A-Za-z_])(exec|SIGNAL)\\(")
            foreach(line ${loop_lines})
                list(APPEND loops "${f}: ${line}")
            endforeach()
            # A connection is read whole, from "connect(" to the signal, over as many lines as it takes.
            file(READ ${f} text)
            string(REGEX MATCHALL
                "(^|[^A-Za-z_])connect\\([^;{}]*&Q(Timer::timeout|SerialPort::|IODevice::|AbstractSocket::|TcpSocket::|TcpServer::|UdpSocket::|SocketNotifier::)[A-Za-z_]*"
                connections "${text}")
            foreach(connection ${connections})
                string(REGEX REPLACE "^[^c]+" "" connection "${connection}")
                string(REGEX REPLACE "[ \t]*\n[ \t]*" " " connection "${connection}")
                list(APPEND loops "${f}: ${connection}")
            endforeach()
        endforeach()
        if(loops)
            list(JOIN loops "\n  " loops)
            message(FATAL_ERROR "ty_${name}: connect handlers and run modal loops through platform/event_handlers.h:\n  ${loops}")
        endif()
    endif()
    add_library(ty_${name} STATIC ${sources})
    # The library's include root holds its own folders alone, as links to them.
    set(include_root ${CMAKE_CURRENT_BINARY_DIR}/include_sets/${name})
    file(REMOVE_RECURSE ${include_root})
    file(MAKE_DIRECTORY ${include_root})
    foreach(folder ${arg_FOLDERS})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${include_root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(ty_${name} PUBLIC ${include_root})
    set(libraries)
    foreach(used ${arg_USES})
        list(APPEND libraries ty_${used})
    endforeach()
    # Linked privately, a used library passes its own include root to this library and to no
    # library above it; its link dependencies still reach the programs.
    target_link_libraries(ty_${name} PRIVATE ${libraries} PUBLIC ${arg_LINK})
    set(TY_FOLDERS_OF_${name} ${arg_FOLDERS} PARENT_SCOPE)
endfunction()
