# Empty dependencies file for zb_programs.
# This may be replaced when dependencies are built.
