# Which room of the source tree may include which. The program is built in
# floors: app/ over game/ over ui/ over toolkit/ and music/, side by side.
# Every library hands the source root to whatever links it, so a lower
# room that writes #include "game/..." compiles and links as long as the
# higher library happens to be in the same program: the linker cannot tell.
# This reads every source file of the rooms and fails on any include that
# runs from a lower floor to a higher one, or from toolkit/ to music/ and
# back, naming the file, the line and the include.
#   cmake -DROOT=<source tree> -P layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P layers.cmake")
endif()

# A room's floor; the rooms on one floor may not include each other.
set(floor_app 4)
set(floor_game 3)
set(floor_ui 2)
set(floor_toolkit 1)
set(floor_music 1)
set(rooms app game ui toolkit music)

set(wrong "")
set(read 0)
foreach(room IN LISTS rooms)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${ROOT}/${room}/*.h" "${ROOT}/${room}/*.cpp" "${ROOT}/${room}/*.in")
  foreach(source IN LISTS sources)
    math(EXPR read "${read} + 1")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/")
        continue()
      endif()
      set(to "${CMAKE_MATCH_1}")
      if(NOT DEFINED floor_${to} OR to STREQUAL room)
        continue()
      endif()
      if(floor_${to} GREATER_EQUAL floor_${room})
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        string(STRIP "${line}" line)
        string(APPEND wrong "  ${shown}: ${line} (${room}/ may not include ${to}/)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(read EQUAL 0)
  message(FATAL_ERROR "no source file found under ${ROOT}: nothing was checked")
endif()
if(wrong)
  message(FATAL_ERROR "includes that run up the floors or across them:\n${wrong}")
endif()
message(STATUS "${read} files read: every include runs down the floors")
