file(REMOVE_RECURSE
  "libzb_programs.a"
)
