file(REMOVE_RECURSE
  "CMakeFiles/zb_programs.dir/platform/run/programs.cpp.o"
  "CMakeFiles/zb_programs.dir/platform/run/programs.cpp.o.d"
  "libzb_programs.a"
  "libzb_programs.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/zb_programs.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
