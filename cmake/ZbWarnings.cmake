# Compiler warnings, set per target: our own targets get them, the libraries we use do not.
# ZB_WERROR turns them into errors; developers and CI build with it, a packager's build
# with another compiler version does not stop on a warning that version adds.
option(ZB_WERROR "Treat compiler warnings as errors (for developers and CI)" OFF)

function(zb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${ZB_WERROR}>:-Werror>)
  if(ZB_SANITIZE)
    # GCC 12 reports false maybe-uninitialized warnings inside libstdc++ under the sanitizers.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  endif()
endfunction()
