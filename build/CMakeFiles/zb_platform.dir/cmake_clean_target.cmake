file(REMOVE_RECURSE
  "libzb_platform.a"
)
