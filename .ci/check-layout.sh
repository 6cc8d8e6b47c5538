#!/bin/bash
# The include graph of the layout, checked on every include "folder/file" of the tree:
# - platform/ includes only platform/; common/ only common/ and platform/; testing/ only
#   testing/, common/ and platform/;
# - the programs' folders billing/, reports/, tracker/ and menu/ include each other never, only
#   their own files, common/, platform/ and testing/;
# - testing/ is included only by tests (*_test.cc), test helpers (*_testing.*), testing/ itself
#   and the benchmarks and fuzz targets, which stand on the tests' helpers;
# - inside platform/, common/ and billing/ the layers of ORDER below hold: a file includes its
#   own layer and those before it, never one after it (a test may include the billing top);
# - in billing, a folder includes another folder of its layer, or of a layer before it other than
#   the frame, only through a header whose opening comment says "Meant for other features"
#   (a test may also include the test helpers, *_testing.h, of any folder before or beside it).
# It also counts the C++ files of each folder, tests included: more than 40 fails.
#
# One awk reads, in this order, the layers ("L folder rank"), the files of the tree ("E path"),
# the headers whose opening comment says they are meant for other features ("M path") and every
# include line ("I from to"); a few processes in all, whatever the size of the tree.
set -eu
cd "$(dirname "$0")/.."

# The layers, lowest first, "<" between layers, folders of one layer side by side. Every folder
# holding C++ files under platform/, common/ and billing/ must be listed.
ORDER='
platform/files < platform/terminal < platform/processes
common/numbers < common/values < common/records < common
billing/frame < billing/settings < billing/posting < billing/node_database
  < billing/node_entry billing/money billing/compiler billing/echomap billing/cost
    billing/report_list billing/settings/options
  < billing
'

sources=$(git ls-files '*.h' '*.cc')
headers=$(git ls-files '*.h')

{
  # The layers: rank 1, 2, ... in the order listed.
  echo "$ORDER" | tr '\n' ' ' | awk '{ rank = 1
    for (i = 1; i <= NF; i++) if ($i == "<") rank++; else print "L " $i " " rank }'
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
function top_of(path) {
  sub(/\/.*/, "", path)
  return path
}
function folder_of(path) {
  if (!sub(/\/[^\/]*$/, "", path)) return "."
  return path
}
function is_test(path) { return path ~ /_test\.cc$/ }
function is_test_helper(path) { return path ~ /_testing\.(h|cc)$/ }

# The layer checks of one include inside platform/, common/ or billing/.
function check_order(from, to,    from_folder, to_folder) {
  from_folder = folder_of(from)
  to_folder = folder_of(to)
  # A folder missing from the ORDER is named once, with the files of the tree.
  if (!(from_folder in rank) || !(to_folder in rank)) return
  if (from_folder == to_folder) return
  if (rank[to_folder] > rank[from_folder]) {
    if (to_folder == "billing" && is_test(from)) return  # tests run the program through its top
    fail(from " includes " to ": " from_folder "/ stands below " to_folder "/ in the ORDER")
    return
  }
  if (top_of(from) != "billing") return
  if (from_folder == "billing") return  # the top calls down into any folder
  if (to_folder == "billing/frame") return  # the screen kit every folder stands on
  if (to in meant) return
  if (is_test(from) && is_test_helper(to)) return
  fail(from " includes " to ": not a header meant for other features (see its opening comment)")
}

function check_include(from, to,    from_top, to_top) {
  if (!(to in exists)) return  # not a file of the tree
  from_top = top_of(from)
  to_top = top_of(to)
  if (to_top == "testing" && from_top != "testing" && from_top != "bench" && from_top != "fuzz" &&
      !is_test(from) && !is_test_helper(from)) {
    fail(from " includes " to ": only tests and test helpers (*_testing.*) use testing/")
    return
  }
  if (from_top == "platform") {
    if (to_top != "platform" && to_top != "testing")
      fail(from " includes " to ": platform/ stands on nothing of the tree")
  } else if (from_top == "common") {
    if (to_top != "common" && to_top != "platform" && to_top != "testing")
      fail(from " includes " to ": common/ stands only on platform/")
  } else if (from_top == "testing") {
    if (to_top != "testing" && to_top != "platform" && to_top != "common")
      fail(from " includes " to ": testing/ serves every program, so it includes none")
    return
  } else if (from_top == "billing" || from_top == "reports" || from_top == "tracker" ||
             from_top == "menu") {
    if (to_top != from_top && to_top != "common" && to_top != "platform" && to_top != "testing") {
      fail(from " includes " to ": program folders include only common/, platform/ and testing/")
      return
    }
  } else {
    return  # bench/ measures every program; demo/ and fuzz/ drive them
  }
  if (to_top == from_top && (from_top == "platform" || from_top == "common" ||
                             from_top == "billing"))
    check_order(from, to)
}

$1 == "L" { rank[$2] = $3; next }
$1 == "E" { exists[$2] = 1
            if ($2 ~ /\.(h|cc)$/ && top_of($2) ~ /^(platform|common|billing)$/ &&
                !(folder_of($2) in rank) && !(folder_of($2) in unlisted)) {
              unlisted[folder_of($2)] = 1
              fail(folder_of($2) "/ holds C++ files but is not in the ORDER of .ci/check-layout.sh")
            }
            next }
$1 == "M" { meant[$2] = 1; next }
$1 == "I" { check_include($2, $3) }
END { exit failures > 255 ? 255 : failures }
' || failures=$?

# C++ files directly in each folder of the tree, tests included.
git ls-files '*.h' '*.cc' | awk '
  { folder = $0; if (!sub(/\/[^\/]*$/, "", folder)) folder = "."; count[folder]++ }
  END { for (folder in count) if (count[folder] > 40) {
          print "layout: " folder " holds " count[folder] " C++ files: split it by concern" > "/dev/stderr"
          failures++
        }
        exit failures }' || failures=$((${failures:-0} + $?))

if [ "${failures:-0}" -gt 0 ]; then
  echo "layout: $failures problem(s)" >&2
  exit 1
fi
echo "layout: include graph, layers and folder sizes as they should be"
