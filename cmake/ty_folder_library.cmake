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
#
# With NO_CIRCLES, the library's own files include one another without a circle (a file's .h and
# .cpp counted as one): each can be read, and changed, knowing only those below it. A circle fails
# the configuration, naming the include of each file on it.
# ty_folder_library(<name> FOLDERS <folders...> USES <libraries...> [LINK <other targets...>]
#                   [RUNS_EVENT_LOOPS] [NO_CIRCLES])
function(ty_folder_library name)
    cmake_parse_arguments(arg "RUNS_EVENT_LOOPS;NO_CIRCLES" "" "FOLDERS;USES;LINK" ${ARGN})
    set(allowed ${arg_FOLDERS})
    foreach(used ${arg_USES})
        list(APPEND allowed ${TY_FOLDERS_OF_${used}})
    endforeach()
    set(sources)
    foreach(folder ${arg_FOLDERS})
        file(GLOB folder_sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
        list(APPEND sources ${folder_sources})
    endforeach()
    # The library's own files as nodes of its include graph: a path below the source folder, without
    # its extension.
    set(nodes)
    foreach(f ${sources})
        file(RELATIVE_PATH node ${CMAKE_CURRENT_SOURCE_DIR} ${f})
        string(REGEX REPLACE "\\.[^./]*$" "" node "${node}")
        list(APPEND nodes ${node})
    endforeach()
    list(REMOVE_DUPLICATES nodes)
    set(refused)
    foreach(f ${sources})
        file(RELATIVE_PATH node ${CMAKE_CURRENT_SOURCE_DIR} ${f})
        string(REGEX REPLACE "\\.[^./]*$" "" node "${node}")
        file(STRINGS ${f} include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
        foreach(line ${include_lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" path "${line}")
            set(folder "")
            set(inside "${path}")
            if(path MATCHES "^\\.\\.?/" OR NOT path MATCHES "/")
                get_filename_component(from ${f} DIRECTORY)
                get_filename_component(target "${from}/${path}" ABSOLUTE)
                file(RELATIVE_PATH inside ${CMAKE_CURRENT_SOURCE_DIR} ${target})
            endif()
            if(path MATCHES "^\\.\\.?/")
                if(inside MATCHES "^([^/.][^/]*)/")
                    set(folder ${CMAKE_MATCH_1})
                endif()
            elseif(path MATCHES "^([a-z_]+)/")
                set(folder ${CMAKE_MATCH_1})
            endif()
            if(folder IN_LIST TY_SOURCE_FOLDERS AND NOT folder IN_LIST allowed)
                list(APPEND refused "${f}: ${line}")
            endif()
            # An include of another file of the library's own: an edge of its graph, with the first
            # line that makes it.
            string(REGEX REPLACE "\\.[^./]*$" "" to "${inside}")
            if(arg_NO_CIRCLES AND to IN_LIST nodes AND NOT to STREQUAL node AND NOT to IN_LIST edges_${node})
                list(APPEND edges_${node} ${to})
                set(made_${node}+${to} "${f}: ${line}")
            endif()
        endforeach()
    endforeach()
    if(refused)
        list(JOIN refused "\n  " refused)
        message(FATAL_ERROR "ty_${name} may use only ${allowed}; these includes break the graph:\n  ${refused}")
    endif()
    if(arg_NO_CIRCLES)
        # Files that include none of those left are taken away until none is: those left include
        # one another in a circle, or lead to one.
        set(left ${nodes})
        set(taken TRUE)
        while(taken)
            set(taken FALSE)
            foreach(node ${left})
                set(includes_left FALSE)
                foreach(to ${edges_${node}})
                    if(to IN_LIST left)
                        set(includes_left TRUE)
                        break()
                    endif()
                endforeach()
                if(NOT includes_left)
                    list(REMOVE_ITEM left ${node})
                    set(taken TRUE)
                endif()
            endforeach()
        endwhile()
        if(left)
            # Each file left includes another one left: followed from the first, the includes come
            # back to a file already passed, and from there to it again is the circle.
            list(GET left 0 node)
            set(passed)
            while(NOT node IN_LIST passed)
                list(APPEND passed ${node})
                foreach(to ${edges_${node}})
                    if(to IN_LIST left)
                        set(next ${to})
                        break()
                    endif()
                endforeach()
                set(made_from_${node} "${made_${node}+${next}}")
                set(node ${next})
            endwhile()
            list(FIND passed ${node} at)
            list(SUBLIST passed ${at} -1 circle)
            set(lines)
            foreach(node ${circle})
                list(APPEND lines "${made_from_${node}}")
            endforeach()
            list(JOIN lines "\n  " lines)
            message(FATAL_ERROR "ty_${name}: its files include one another in a circle:\n  ${lines}")
        endif()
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
