
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/platform/machine/boot.cpp" "CMakeFiles/zb_platform.dir/platform/machine/boot.cpp.o" "gcc" "CMakeFiles/zb_platform.dir/platform/machine/boot.cpp.o.d"
  "/work/main/platform/pc/clock.cpp" "CMakeFiles/zb_platform.dir/platform/pc/clock.cpp.o" "gcc" "CMakeFiles/zb_platform.dir/platform/pc/clock.cpp.o.d"
  "/work/main/platform/pc/machine.cpp" "CMakeFiles/zb_platform.dir/platform/pc/machine.cpp.o" "gcc" "CMakeFiles/zb_platform.dir/platform/pc/machine.cpp.o.d"
  "/work/main/platform/pc/memory.cpp" "CMakeFiles/zb_platform.dir/platform/pc/memory.cpp.o" "gcc" "CMakeFiles/zb_platform.dir/platform/pc/memory.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
