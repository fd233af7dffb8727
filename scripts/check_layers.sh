#!/usr/bin/env bash
# Prints the dependencies of the platform's and the system's targets, read from the target
# graph that CMake writes with --graphviz for the build folder $1, and fails when one of
# them points against the flow: a platform room to the system or to the programs on top,
# a room of the system to anything but the rooms below it (and of the platform, the seam),
# a test folder to apps unless it tests the launcher.
set -euo pipefail
build=${1:-build}
dot_dir=$(mktemp -d)
trap 'rm -rf "$dot_dir"' EXIT
cmake -S "$(dirname "$0")/.." -B "$build" --graphviz="$dot_dir/targets.dot" >/dev/null
awk '
  BEGIN {
    # The system from the bottom up: each room and the rooms it may link.
    below["zb_dos"] = "platform_seam"
    below["zb_host"] = "zb_dos"
    below["zb_panel"] = "zb_dos"
    below["zb_installer"] = "zb_panel zb_host"
    below["zb_pmdemo"] = "zb_panel"
    below["zb_logo"] = "platform_seam"
    below["zb_demo"] = "platform_seam"
    # The test folders that test the launcher, the only ones that may link apps.
    launcher_tests["test_apps"]; launcher_tests["test_picture"]
  }
  # Whether room `from` may link `to`: `to` is one of its rooms below or below those.
  function reaches(from, to,    n, rooms, i) {
    n = split(below[from], rooms, " ")
    for (i = 1; i <= n; i++)
      if (rooms[i] == to || (rooms[i] in below && reaches(rooms[i], to))) return 1
    return 0
  }
  /\[ label = / { match($0, /label = "[^"]*"/); id = $1; gsub(/"/, "", id); label[id] = substr($0, RSTART + 9, RLENGTH - 10); if (label[id] == "apps") apps_id = id }
  / -> / { from = $1; to = $3; gsub(/"/, "", from); gsub(/"/, "", to); edges[from] = edges[from] " " to }
  END {
    bad = 0
    for (f in edges) {
      if (label[f] ~ /^test_/ && !(label[f] in launcher_tests)) {
        if (edges[f] ~ (" " apps_id "( |$)")) { print "dependency against the flow: " label[f] " -> apps"; bad = 1 }
        continue
      }
      platform = label[f] ~ /^platform_/
      if (!platform && !(label[f] in below)) continue
      n = split(edges[f], tos, " ")
      line = label[f] " ->"
      for (i = 1; i <= n; i++) {
        to = label[tos[i]]
        line = line " " to
        if (platform ? (to in below || to == "apps" || to ~ /_exe$/) : !reaches(label[f], to)) {
          print "dependency against the flow: " label[f] " -> " to; bad = 1
        }
      }
      print line
    }
    if (!bad) print "No room depends on a room above it or beside it."
    exit bad
  }' "$dot_dir/targets.dot"
