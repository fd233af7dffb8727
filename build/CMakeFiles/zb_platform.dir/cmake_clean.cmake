file(REMOVE_RECURSE
  "CMakeFiles/zb_platform.dir/platform/machine/boot.cpp.o"
  "CMakeFiles/zb_platform.dir/platform/machine/boot.cpp.o.d"
  "CMakeFiles/zb_platform.dir/platform/pc/clock.cpp.o"
  "CMakeFiles/zb_platform.dir/platform/pc/clock.cpp.o.d"
  "CMakeFiles/zb_platform.dir/platform/pc/machine.cpp.o"
  "CMakeFiles/zb_platform.dir/platform/pc/machine.cpp.o.d"
  "CMakeFiles/zb_platform.dir/platform/pc/memory.cpp.o"
  "CMakeFiles/zb_platform.dir/platform/pc/memory.cpp.o.d"
  "libzb_platform.a"
  "libzb_platform.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/zb_platform.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
