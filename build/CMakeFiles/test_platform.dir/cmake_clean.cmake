file(REMOVE_RECURSE
  "CMakeFiles/test_platform.dir/tests/platform/machine_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/machine_test.cpp.o.d"
  "test_platform"
  "test_platform.pdb"
  "test_platform[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_platform.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
