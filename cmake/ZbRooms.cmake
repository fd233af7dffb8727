# Rooms: one library per source folder, seen by others only through its declared links.
#
# Every room publishes its headers through a tree of its own below the build folder,
# holding a link to the room's folder at its path in the source tree (for instance
# include/platform_kernel/platform/kernel). A target therefore reaches a header as
# "platform/kernel/dos.h" only when it links platform_kernel, directly or through a room that
# does; including anything else fails to compile.

# Makes the library `target` of the sources in the calling folder (below it too with
# RECURSE; STATIC, or INTERFACE with INTERFACE), links it to the targets after LINKS with
# their own keywords (PUBLIC, PRIVATE, INTERFACE), and publishes the folder.
function(zb_room target)
  cmake_parse_arguments(ROOM "INTERFACE;RECURSE" "" "LINKS" ${ARGN})
  if(ROOM_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ROOM_INTERFACE)
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  else()
    add_library(${target} STATIC ${sources})
    zb_warnings(${target})
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_BINARY_DIR}/include/${target})
  zb_publish(${target} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ROOM_LINKS)
    target_link_libraries(${target} ${ROOM_LINKS})
  endif()
endfunction()

# Links `dir` into the include tree of `target` at its path below the source root.
function(zb_publish target dir)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  set(link ${CMAKE_BINARY_DIR}/include/${target}/${rel})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${dir} ${link} SYMBOLIC)
  endif()
endfunction()
