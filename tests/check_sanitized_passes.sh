#!/usr/bin/env bash
# The sanitized run's two passes (scripts/test_sanitized) select every offscreen test once: the first
# leaves out the tests that fork a child and runs each test once, the second runs exactly those, with a
# second try. What they select is listed with ctest -N in a configured build folder; nothing is built.
# Which tests fork is read here from their sources, not from the label the passes select by.
# Arguments: the source folder, the build folder.
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every offscreen test: one tests/<folder>/tst_<name>.cpp each, named tst_<name>. Those that start a child.
find "$source_dir/tests" -name 'tst_*.cpp' -exec basename {} .cpp \; | sort > "$work/all"
find "$source_dir/tests" -name 'tst_*.cpp' -exec grep -lwE 'runInChild|startInChild|StoppingChild' {} + \
  | xargs -r -n1 basename | sed 's/\.cpp$//' | sort > "$work/forking"
if [ ! -s "$work/all" ] || [ ! -s "$work/forking" ]; then
  echo "no offscreen tests, or none that forks, found under $source_dir/tests" >&2
  exit 1
fi

# The passes' ctest calls, each listed instead of run, its options kept.
passes=0
ctest() {
  passes=$((passes + 1))
  printf '%s\n' "$@" > "$work/options$passes"
  command ctest -N "$@" | sed -n 's/^ *Test *#[0-9]*: *//p' | sort > "$work/pass$passes"
}
# shellcheck source=../scripts/test_sanitized
source "$source_dir/scripts/test_sanitized"
cd "$build_dir"
run_tests '.' 1

failed=0
fail() { echo "$*" >&2; failed=1; }
if [ "$passes" -ne 2 ]; then
  echo "the sanitized run has $passes passes, not two" >&2
  exit 1
fi
both=$(comm -12 "$work/pass1" "$work/pass2")
[ -z "$both" ] || fail "in both passes: $both"
missing=$(sort -u "$work/pass1" "$work/pass2" | comm -23 "$work/all" -)
[ -z "$missing" ] || fail "in neither pass: $missing"
extra=$(sort -u "$work/pass1" "$work/pass2" | comm -13 "$work/all" -)
[ -z "$extra" ] || fail "selected, but no offscreen test: $extra"
if ! cmp -s "$work/pass2" "$work/forking"; then
  fail "the second pass is not the tests that start a child:" \
       "$(diff "$work/forking" "$work/pass2" | sed -n 's/^</  forks, not in it:/p; s/^>/  in it, forks not:/p')"
fi
grep -q -- '^--repeat' "$work/options1" && fail "the first pass repeats a test"
grep -q -- '^--repeat' "$work/options2" || fail "the second pass gives no second try"
exit "$failed"
