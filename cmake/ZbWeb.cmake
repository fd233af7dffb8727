# The WebAssembly build (emcmake, scripts/web.sh): the libraries come from the prefix
# that scripts/web_libs.sh builds from Debian's sources, the build tools that run during
# the build (zb_msgconv, zb_fontconv) from a native build of this project, and a room's
# web/ folder holds the files that stand in, in the browser, for the room's files of the
# same name (the Linux calls and the terminal that a page does not have).
set(ZB_WEB_PREFIX ${CMAKE_SOURCE_DIR}/build-web/prefix CACHE PATH "The web build's libraries (scripts/web_libs.sh)")
set(ZB_HOST_TOOLS "" CACHE PATH "The folder of a native build whose zb_msgconv and zb_fontconv run during the build")

# C++ exceptions are off in emscripten unless asked for, at compile and at link.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Optimised across the whole program at link: the page loads a smaller program.
add_compile_options(-flto)
add_link_options(-flto)

foreach(lib ZLIB:z LIBPNG:png16)
  string(REPLACE ":" ";" pair ${lib})
  list(GET pair 0 name)
  list(GET pair 1 file)
  add_library(PkgConfig::${name} STATIC IMPORTED)
  set_target_properties(PkgConfig::${name} PROPERTIES IMPORTED_LOCATION ${ZB_WEB_PREFIX}/lib/lib${file}.a
                        INTERFACE_INCLUDE_DIRECTORIES ${ZB_WEB_PREFIX}/include)
endforeach()
set_target_properties(PkgConfig::LIBPNG PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::ZLIB)
set(X86EMU_INCLUDE_DIR ${ZB_WEB_PREFIX}/include CACHE PATH "libx86emu's header for the web build")
set(X86EMU_LIBRARY ${ZB_WEB_PREFIX}/lib/libx86emu.a CACHE FILEPATH "libx86emu for the web build")
# The tests': GoogleTest, and libzip, with which they make packages.
set(GTest_DIR ${ZB_WEB_PREFIX}/lib/cmake/GTest CACHE PATH "GoogleTest for the web build's tests")
add_library(PkgConfig::LIBZIP STATIC IMPORTED)
set_target_properties(PkgConfig::LIBZIP PROPERTIES IMPORTED_LOCATION ${ZB_WEB_PREFIX}/lib/libzip.a
                      INTERFACE_INCLUDE_DIRECTORIES ${ZB_WEB_PREFIX}/include INTERFACE_LINK_LIBRARIES PkgConfig::ZLIB)
add_library(PkgConfig::TOMLPP INTERFACE IMPORTED)
set_target_properties(PkgConfig::TOMLPP PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ZB_WEB_PREFIX}/include)

foreach(tool zb_msgconv zb_fontconv)
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${ZB_HOST_TOOLS}/${tool})
endforeach()

# Replaces in the list variable `var` of the calling scope each file that the
# folder's web/ has a file of the same name for by that file, and adds web/'s others.
function(zb_web_sources var dir)
  file(GLOB web CONFIGURE_DEPENDS ${dir}/web/*.cpp)
  set(kept)
  foreach(s ${${var}})
    get_filename_component(name ${s} NAME)
    if(NOT EXISTS ${dir}/web/${name})
      list(APPEND kept ${s})
    endif()
  endforeach()
  set(${var} ${kept} ${web} PARENT_SCOPE)
endfunction()

# Asyncify's remove list (web/program/asyncify_remove.txt without its comments) as the
# JSON list that emscripten reads from a file.
file(STRINGS ${CMAKE_SOURCE_DIR}/web/program/asyncify_remove.txt zb_asyncify_remove REGEX "^[^#]")
list(JOIN zb_asyncify_remove "\",\n\"" zb_asyncify_remove)
file(WRITE ${CMAKE_BINARY_DIR}/asyncify_remove.json "[\"${zb_asyncify_remove}\"]\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/program/asyncify_remove.txt)

# A program of the site: `exe` with the folders it needs preloaded (each "host@page"),
# waiting for keys through the page (Asyncify), started by the page with its arguments.
function(zb_web_program exe)
  set(preload)
  foreach(folder ${ARGN})
    list(APPEND preload "SHELL:--preload-file ${folder}")
  endforeach()
  set(page ${CMAKE_SOURCE_DIR}/web/program)
  target_link_options(${exe} PRIVATE ${preload}
    "SHELL:--js-library ${page}/page_library.js"
    "SHELL:--pre-js ${page}/page_pre.js"
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 "SHELL:-s ASYNCIFY_IMPORTS=['zb_page_wait']"
    -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/asyncify_remove.json
    -sALLOW_MEMORY_GROWTH=1 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_zb_page_resized']")
  set_property(TARGET ${exe} APPEND PROPERTY LINK_DEPENDS ${page}/page_library.js ${page}/page_pre.js
               ${CMAKE_BINARY_DIR}/asyncify_remove.json)
endfunction()
