# Rooms: one library per source folder, seen by others only through its declared links.
#
# Every room publishes its headers through a tree of its own below the build folder,
# holding links to the room's headers at their paths in the source tree (for instance
# include/platform_kernel/platform/kernel/dos.h). A target therefore reaches a header as
# "platform/kernel/dos.h" only when it links platform_kernel, directly or through a room that
# does; including anything else fails to compile. Headers in a room's internal/ folder are
# the room's own: no other room reaches them.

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
  # A web/ folder holds the room's files for the browser (cmake/ZbWeb.cmake).
  list(FILTER sources EXCLUDE REGEX "/web/[^/]*\\.cpp$")
  if(EMSCRIPTEN)
    zb_web_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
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

# Publishes `dir` through the include tree of `target`, at the folder's path below the
# source root: a link to each header and subfolder, all but internal/. A room's internal/
# folder holds its private headers; they go into a second tree that only the room itself
# (and, through zb_see_internals, the tests) has on its include path.
function(zb_publish target dir)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  zb_link_entries(${target} ${dir} ${CMAKE_BINARY_DIR}/include/${target}/${rel}
                  ${CMAKE_BINARY_DIR}/include/${target}_internal/${rel})
endfunction()

function(zb_link_entries target dir public private)
  if(IS_SYMLINK ${public})
    file(REMOVE ${public})  # a build folder of the time when rooms were published whole
  endif()
  file(MAKE_DIRECTORY ${public})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  foreach(entry ${headers} ${entries})
    if(entry STREQUAL "internal")
      file(MAKE_DIRECTORY ${private})
      zb_link(${dir}/internal ${private}/internal)
      target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/include/${target}_internal)
      set_property(GLOBAL APPEND PROPERTY ZB_INTERNAL_TREES ${CMAKE_BINARY_DIR}/include/${target}_internal)
    elseif(IS_DIRECTORY ${dir}/${entry})
      zb_link_entries(${target} ${dir}/${entry} ${public}/${entry} ${private}/${entry})
    elseif(entry MATCHES "\\.h$")
      zb_link(${dir}/${entry} ${public}/${entry})
    endif()
  endforeach()
endfunction()

function(zb_link from to)
  if(NOT IS_SYMLINK ${to})
    file(CREATE_LINK ${from} ${to} SYMBOLIC)
  endif()
endfunction()

# Gives `target` (a test) the private headers of every room.
function(zb_see_internals target)
  get_property(trees GLOBAL PROPERTY ZB_INTERNAL_TREES)
  if(trees)
    list(REMOVE_DUPLICATES trees)
    target_include_directories(${target} PRIVATE ${trees})
  endif()
endfunction()
