# Writes the version header OUT at build time (cmake -DSOURCE_DIR=... -DVERSION=...
# -DOUT=... -P ZbVersion.cmake): the project's version, the commit the source tree is at
# ("unknown" outside a git checkout) and the day of the build (from SOURCE_DATE_EPOCH
# when set, for a reproducible build). The file is rewritten only when one of them
# changes, so an unchanged tree does not recompile.
# A source tree unpacked inside another checkout is not that checkout's commit.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --show-toplevel
                OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
set(ZB_COMMIT unknown)
if(NOT failed AND top)
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${SOURCE_DIR}" source)
  if(top STREQUAL source)
    execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                    OUTPUT_VARIABLE ZB_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT ZB_COMMIT)
  set(ZB_COMMIT unknown)
endif()
string(TIMESTAMP ZB_BUILD_DATE "%Y-%m-%d" UTC)
set(ZB_VERSION ${VERSION})
configure_file(${CMAKE_CURRENT_LIST_DIR}/zb_version.h.in ${OUT} @ONLY)
