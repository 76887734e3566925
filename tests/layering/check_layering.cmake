# Checks that every arrow between the program's folders points down: a file may
# include its own folder and the folders below it, never one above it, nor the
# tests, benchmarks, tools or fuzz targets. Run as a test, or by hand:
#   cmake -DSOURCE_DIR=<tree> -P tests/layering/check_layering.cmake
# It prints every include that points up and fails if there is one.

# The folders from the bottom up. The engine knows nothing of the game; the
# shell sits on top. Folders joined by "+" share a level and may include each
# other (the save record's writes go through the runtime's scheduler, and the
# runtime's registries are keyed maps of the data layer).
set(levels platform context data+runtime formula text sdk framework ui board screens app)
# Folders of the tree that no part of the program may include.
set(outside tests bench tools fuzz)

# Links are not followed: what they lead to is no part of the tree.
cmake_policy(SET CMP0009 NEW)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layering: SOURCE_DIR is not set")
endif()

set(rank 0)
foreach(level IN LISTS levels)
  string(REPLACE "+" ";" folders "${level}")
  foreach(folder IN LISTS folders)
    set(rank_of_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
foreach(folder IN LISTS outside)
  set(rank_of_${folder} ${rank})
endforeach()

# A folder that the build takes in (one with a CMakeLists.txt of its own) and
# that holds C++ sources would escape the check if it were not placed above.
# Build folders and other leftovers have no CMakeLists.txt at their top.
file(GLOB tops RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(unplaced "")
foreach(top IN LISTS tops)
  if(NOT EXISTS ${SOURCE_DIR}/${top}/CMakeLists.txt OR DEFINED rank_of_${top})
    continue()
  endif()
  file(GLOB_RECURSE cxx ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  if(cxx)
    list(APPEND unplaced ${top})
  endif()
endforeach()
if(unplaced)
  message(FATAL_ERROR "check_layering: folders of sources without a level: ${unplaced} (place them in `levels`)")
endif()

set(upward "")
set(files_read 0)
foreach(level IN LISTS levels)
  string(REPLACE "+" ";" folders "${level}")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp ${SOURCE_DIR}/${folder}/*.cpp
         ${SOURCE_DIR}/${folder}/*.c ${SOURCE_DIR}/${folder}/*.in)
    foreach(source IN LISTS sources)
      math(EXPR files_read "${files_read} + 1")
      file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
        string(REGEX REPLACE "/.*" "" target "${included}")
        # Quoted includes of other libraries ("bullet/...") name no folder here.
        if(DEFINED rank_of_${target} AND rank_of_${target} GREATER rank_of_${folder})
          list(APPEND upward "${source} includes ${included}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(upward)
  list(LENGTH upward count)
  list(JOIN upward "\n  " lines)
  list(JOIN levels " < " order)
  message(FATAL_ERROR "check_layering: ${count} include(s) point up (${order}):\n  ${lines}")
endif()
if(files_read EQUAL 0)
  message(FATAL_ERROR "check_layering: no source files under ${SOURCE_DIR}")
endif()
message(STATUS "check_layering: ${files_read} files, every include points down")
