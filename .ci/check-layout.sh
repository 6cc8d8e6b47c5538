#!/bin/bash
# The include graph of the layout, checked on every include "folder/file" of the tree:
# - platform/ includes only platform/; common/ only common/ and platform/ (tests also testing/);
# - the programs' folders billing/, reports/, tracker/ and menu/ include each other never, only
#   their own files, common/, platform/ and testing/;
# - billing's frame/ includes no feature but the bank record the program state holds;
# - a billing feature includes another feature only through a header whose opening comment says
#   "Meant for other features"; the billing top (billing/*) includes any feature, and tests may
#   include the top and the test helpers (*_testing.h) of any feature.
# It also counts the files of each folder: a billing folder of more than 32 files fails, any
# other folder above 30 is named.
#
# One awk reads, in this order, the files of the tree ("E path"), the headers whose opening
# comment says they are meant for other features ("M path") and every include line
# ("I from to"); a few processes in all, whatever the size of the tree.
set -eu
cd "$(dirname "$0")/.."

sources=$(git ls-files '*.h' '*.cc')
headers=$(git ls-files '*.h')

{
  # Every file of the tree, tracked or new; an include of anything else is not the tree's.
  git ls-files --cached --others --exclude-standard | sed 's/^/E /'
  # The opening comment: the lines before the first line that is not a comment.
  # shellcheck disable=SC2086
  [ -z "$headers" ] || awk '/^\/\// { if (/Meant for other features/) { print "M " FILENAME; nextfile }
                                      next }
                            { nextfile }' $headers
  # shellcheck disable=SC2086
  [ -z "$sources" ] || grep -H '^#include "' $sources |
    sed -n 's/^\([^:]*\):#include "\([^"]*\)".*/I \1 \2/p' || true
} | awk '
function fail(message) {
  print "layout: " message > "/dev/stderr"
  failures++
}
# The folder of a path, and the billing feature folder ("" for the billing top).
function top_of(path) {
  sub(/\/.*/, "", path)
  return path
}
function feature_of(path) {
  sub(/^billing\//, "", path)
  return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : ""
}
function is_test(path) { return path ~ /_test\.cc$/ }

function check_include(from, to,    from_top, to_top, from_feature, to_feature) {
  if (!(to in exists)) return  # not a file of the tree
  from_top = top_of(from)
  to_top = top_of(to)
  if (from_top == "platform") {
    if (!(to_top == "platform" || (is_test(from) && to_top == "testing")))
      fail(from " includes " to ": platform/ stands on nothing of the tree")
    return
  }
  if (from_top == "common") {
    if (to_top == "common" || to_top == "platform") return
    if (to_top == "testing") {
      if (!is_test(from)) fail(from " includes " to ": only tests use testing/")
      return
    }
    fail(from " includes " to ": common/ stands only on platform/")
    return
  }
  if (from_top == "testing") {
    if (to_top != "testing" && to_top != "platform" && to_top != "common")
      fail(from " includes " to ": testing/ serves every program, so it includes none")
    return
  }
  # bench/ measures every program; demo/ drives the billing program
  if (from_top != "billing" && from_top != "reports" && from_top != "tracker" && from_top != "menu")
    return
  if (to_top == "common" || to_top == "platform" || to_top == "testing") return
  if (to_top != from_top) {
    fail(from " includes " to ": program folders include only common/, platform/ and testing/")
    return
  }
  if (from_top != "billing") return
  from_feature = feature_of(from)
  to_feature = feature_of(to)
  if (from_feature == "") return  # the top calls down into any feature
  if (from_feature == to_feature) return
  if (to_feature == "") {
    if (!is_test(from)) fail(from " includes " to ": features do not call up into the program'"'"'s top")
    return
  }
  if (from_feature == "frame") {
    if (to != "common/records/bank_record.h")
      fail(from " includes " to ": the frame includes no feature but the bank record")
    return
  }
  if (to_feature == "frame") return
  # A feature'"'"'s test helpers (*_testing.h) serve the tests of every feature.
  if (is_test(from) && to ~ /_testing\.h$/) return
  if (!(to in meant))
    fail(from " includes " to ": not a header meant for other features (see its opening comment)")
}

$1 == "E" { exists[$2] = 1; next }
$1 == "M" { meant[$2] = 1; next }
$1 == "I" { check_include($2, $3) }
END { exit failures > 255 ? 255 : failures }
' || failures=$?

# Files directly in each folder of the tree.
git ls-files | awk '
  { folder = $0; if (sub(/\/[^\/]*$/, "", folder)) count[folder]++ }
  END { for (folder in count) print count[folder], folder }' | sort -k2 | {
  folder_failures=0
  while read -r count folder; do
    [ "$count" -gt 30 ] || continue
    case "$folder" in
      billing | billing/*)
        if [ "$count" -gt 32 ]; then
          echo "layout: $folder holds $count files: split it by concern" >&2
          folder_failures=$((folder_failures + 1))
        fi
        ;;
      *) echo "layout: note: $folder holds $count files" ;;
    esac
  done
  exit "$folder_failures"
} || failures=$((${failures:-0} + $?))

if [ "${failures:-0}" -gt 0 ]; then
  echo "layout: $failures problem(s)" >&2
  exit 1
fi
echo "layout: include graph and folder sizes as they should be"
