# One folder library of the station, and the check that keeps the graph of libraries: every
# '#include "folder/..."' of its files must name one of its own folders or a folder of a library
# it uses. TY_SOURCE_FOLDERS lists the folders the check knows; an include of any other path
# (Qt, the standard library) is not its business.
#
# A nested event loop under a socket, serial, device or timer handler lets other handlers run in
# the middle of it and free what it is using. So outside the library that says RUNS_EVENT_LOOPS
# (the platform layer), such handlers are connected, and modal loops run, only through
# platform/event_handlers.h, which keeps count of the handlers on the stack and never runs a loop
# under one; a raw connection or loop fails the configuration.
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
        file(STRINGS ${f} include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
        foreach(line ${include_lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*$" "\\1" folder "${line}")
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
                "connect\\([^)]*&Q(Timer::timeout|SerialPort::|IODevice::|AbstractSocket::|TcpSocket::|TcpServer::|UdpSocket::|SocketNotifier::)|QTimer::singleShot|processEvents|QEventLoop|QMessageBox|QFileDialog|QInputDialog|(^|[^A-Za-z_])exec\\(")
            foreach(line ${loop_lines})
                list(APPEND loops "${f}: ${line}")
            endforeach()
        endforeach()
        if(loops)
            list(JOIN loops "\n  " loops)
            message(FATAL_ERROR "ty_${name}: connect handlers and run modal loops through platform/event_handlers.h:\n  ${loops}")
        endif()
    endif()
    add_library(ty_${name} STATIC ${sources})
    target_include_directories(ty_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    set(libraries)
    foreach(used ${arg_USES})
        list(APPEND libraries ty_${used})
    endforeach()
    target_link_libraries(ty_${name} PUBLIC ${libraries} ${arg_LINK})
    set(TY_FOLDERS_OF_${name} ${arg_FOLDERS} PARENT_SCOPE)
endfunction()
