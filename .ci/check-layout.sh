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
set -eu
cd "$(dirname "$0")/.."

failures=0
fail() {
  echo "layout: $1" >&2
  failures=$((failures + 1))
}

# The folder of a path, and the billing feature folder ("" for the billing top).
top_of() { echo "${1%%/*}"; }
feature_of() {
  local rest="${1#billing/}"
  case "$rest" in */*) echo "${rest%%/*}" ;; *) echo "" ;; esac
}
is_test() { case "$1" in *_test.cc) return 0 ;; *) return 1 ;; esac; }
meant_for_features() {
  # The opening comment: the lines before the first line that is not a comment.
  awk '!/^\/\//{exit} {print}' "$1" | grep -q "Meant for other features"
}

check_include() {
  local from="$1" to="$2"
  local from_top to_top
  from_top=$(top_of "$from")
  to_top=$(top_of "$to")
  [ -e "$to" ] || return 0  # not a file of the tree
  case "$from_top" in
    platform)
      [ "$to_top" = platform ] || { is_test "$from" && [ "$to_top" = testing ]; } ||
        fail "$from includes $to: platform/ stands on nothing of the tree"
      return
      ;;
    common)
      case "$to_top" in common | platform) ;; testing) is_test "$from" ||
        fail "$from includes $to: only tests use testing/" ;;
      *) fail "$from includes $to: common/ stands only on platform/" ;; esac
      return
      ;;
    testing)
      case "$to_top" in testing | platform | common) ;;
      *) fail "$from includes $to: testing/ serves every program, so it includes none" ;; esac
      return
      ;;
    billing | reports | tracker | menu) ;;
    *) return ;;  # bench/ measures every program
  esac
  case "$to_top" in
    common | platform | testing) return ;;
    "$from_top") ;;
    *)
      fail "$from includes $to: program folders include only common/, platform/ and testing/"
      return
      ;;
  esac
  [ "$from_top" = billing ] || return 0
  local from_feature to_feature
  from_feature=$(feature_of "$from")
  to_feature=$(feature_of "$to")
  [ -n "$from_feature" ] || return 0  # the top calls down into any feature
  [ "$from_feature" = "$to_feature" ] && return 0
  if [ -z "$to_feature" ]; then
    is_test "$from" || fail "$from includes $to: features do not call up into the program's top"
    return
  fi
  if [ "$from_feature" = frame ]; then
    [ "$to" = billing/money/bank_record.h ] ||
      fail "$from includes $to: the frame includes no feature but the bank record"
    return
  fi
  [ "$to_feature" = frame ] && return 0
  # A feature's test helpers (*_testing.h) serve the tests of every feature.
  if is_test "$from"; then case "$to" in *_testing.h) return 0 ;; esac; fi
  meant_for_features "$to" ||
    fail "$from includes $to: not a header meant for other features (see its opening comment)"
}

while IFS= read -r file; do
  while IFS= read -r target; do
    check_include "$file" "$target"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files '*.h' '*.cc')

while IFS= read -r folder; do
  count=$(git ls-files "$folder" | awk -v d="$folder/" 'index($0, d) == 1 && index(substr($0, length(d) + 1), "/") == 0' | wc -l)
  if [ "$count" -gt 30 ]; then
    case "$folder" in
      billing | billing/*)
        [ "$count" -le 32 ] || fail "$folder holds $count files: split it by concern" ;;
      *) echo "layout: note: $folder holds $count files" ;;
    esac
  fi
done < <(git ls-files | sed -n 's|/[^/]*$||p' | sort -u)

if [ "$failures" -gt 0 ]; then
  echo "layout: $failures problem(s)" >&2
  exit 1
fi
echo "layout: include graph and folder sizes as they should be"
