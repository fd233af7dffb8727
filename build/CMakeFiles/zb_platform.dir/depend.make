# Empty dependencies file for zb_platform.
# This may be replaced when dependencies are built.
