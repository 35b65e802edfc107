#!/bin/sh
# The medians must come from the runs that measured something: a run that
# failed, printed nothing or printed another report is left out, and a set
# with no good run fails instead of printing zeros.
set -eu
tool=${1:?usage: median-of-runs-test.sh PATH-TO-median-of-runs}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fake timing command: run n prints "frame: median 10n ms", except runs
# 2 (exits 3), 3 (prints no figures) and 4 (prints a report of another shape).
cat >"$work/fake" <<'FAKE'
#!/bin/sh
count="$1/count"
n=$(cat "$count" 2>/dev/null || echo 0); n=$((n + 1)); echo "$n" >"$count"
case $n in
  2) echo "frame: median 999 ms"; exit 3 ;;
  3) echo "the window did not open" ;;
  4) echo "frame: median 0 ms" ;;
  *) echo "frame: median $((n * 10)) ms, p99 $n ms" ;;
esac
FAKE
chmod +x "$work/fake"

fail() { echo "FAIL: $*" >&2; exit 1; }

got=$("$tool" 6 "$work/fake" "$work" 2>"$work/err")
[ "$got" = "frame: median 50 [10..60] ms, p99 5 [1..6] ms" ] || fail "medians of runs 1, 5, 6 expected, got: $got"
grep -q "run 2 left out: exit status 3" "$work/err" || fail "no word on the failed run"
grep -q "run 3 left out: it printed no figures" "$work/err" || fail "no word on the empty run"
grep -q "run 4 left out: its report differs in shape from the others" "$work/err" || fail "no word on the odd report"
grep -q "3 of 6 runs kept" "$work/err" || fail "no count of the kept runs"

# The first run may be the odd one (a first start filling the caches prints
# more): the report most runs agree on is the one kept.
cat >"$work/first-odd" <<'FAKE'
#!/bin/sh
count="$1/count-odd"
n=$(cat "$count" 2>/dev/null || echo 0); n=$((n + 1)); echo "$n" >"$count"
[ "$n" -eq 1 ] && echo "cache: 7 written"
echo "frame: median $((n * 10)) ms"
FAKE
chmod +x "$work/first-odd"
got=$("$tool" 4 "$work/first-odd" "$work" 2>"$work/err")
[ "$got" = "frame: median 30 [20..40] ms" ] || fail "medians of runs 2-4 expected, got: $got"
grep -q "run 1 left out: its report differs in shape" "$work/err" || fail "no word on the odd first run"

if "$tool" 2 false >/dev/null 2>"$work/err"; then fail "a set without a good run passed"; fi
grep -q "none of the 2 runs gave a report" "$work/err" || fail "no word when nothing was measured"
echo "median-of-runs: all cases pass"
