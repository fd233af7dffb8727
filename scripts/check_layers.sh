#!/usr/bin/env bash
# Prints the dependencies of the platform's targets, read from the target graph that
# CMake writes with --graphviz for the build folder $1, and fails when one of them points
# up: to the system's libraries or to the programs on top.
set -euo pipefail
build=${1:-build}
dot_dir=$(mktemp -d)
trap 'rm -rf "$dot_dir"' EXIT
cmake -S "$(dirname "$0")/.." -B "$build" --graphviz="$dot_dir/targets.dot" >/dev/null
awk '
  /\[ label = / { match($0, /label = "[^"]*"/); id = $1; gsub(/"/, "", id); label[id] = substr($0, RSTART + 9, RLENGTH - 10) }
  / -> / { from = $1; to = $3; gsub(/"/, "", from); gsub(/"/, "", to); edges[from] = edges[from] " " to }
  END {
    bad = 0
    for (f in edges) {
      if (label[f] !~ /^platform_/) continue
      n = split(edges[f], tos, " ")
      line = label[f] " ->"
      for (i = 1; i <= n; i++) {
        line = line " " label[tos[i]]
        if (label[tos[i]] ~ /^(zb_system|zb_logo|zb_demo|apps)$/ || label[tos[i]] ~ /_exe$/) {
          print "upward dependency: " label[f] " -> " label[tos[i]]; bad = 1
        }
      }
      print line
    }
    if (!bad) print "No platform target depends on the system or the programs."
    exit bad
  }' "$dot_dir/targets.dot"
