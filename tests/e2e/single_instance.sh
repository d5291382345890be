#!/bin/bash
# A second copy started while one runs says "既に起動されています", writes nothing and ends; the
# first keeps running. The program is copied into a folder of its own, so its lock stays there.
set -u
roviva=$1
dir=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
export QT_QPA_PLATFORM=offscreen
# A copied program is its executable with the libraries it loads beside it.
cp "$roviva" "$(dirname "$roviva")"/libroviva_*.so "$dir/"

ROVIVA_MESSAGE_LOG="$dir/first.log" "$dir/roviva" --settings "$dir/first.ini" &
first=$!
# The version message of a first start comes once the first copy holds the lock.
for _ in $(seq 200); do
  grep -q 'Ver\.1\.01\.00' "$dir/first.log" 2>/dev/null && break
  kill -0 "$first" 2>/dev/null || fail "the first copy ended"
  sleep 0.1
done
grep -q 'Ver\.1\.01\.00' "$dir/first.log" || fail "the first copy showed no version message"
[ -f "$dir/first.ini" ] || fail "the first copy wrote no settings file"

ROVIVA_MESSAGE_LOG="$dir/second.log" timeout 30 "$dir/roviva" --settings "$dir/second.ini"
status=$?
[ "$status" -ne 124 ] || fail "the second copy did not end"
[ "$status" -ne 0 ] || fail "the second copy ended with status 0"
grep -qx '既に起動されています' "$dir/second.log" || fail "the second copy did not say it was refused"
[ ! -e "$dir/second.ini" ] || fail "the second copy wrote a settings file"
sleep 0.5
kill -0 "$first" 2>/dev/null || fail "the first copy did not keep running"
grep -q '既に起動されています' "$dir/first.log" && fail "the first copy was told it was running twice"

# Once the first copy is gone, a new one starts again.
kill "$first"
wait "$first" 2>/dev/null
first=
ROVIVA_MESSAGE_LOG="$dir/third.log" "$dir/roviva" --settings "$dir/first.ini" &
first=$!
sleep 1
kill -0 "$first" 2>/dev/null || fail "a copy started after the first ended did not run"
grep -q '既に起動されています' "$dir/third.log" 2>/dev/null && fail "a later copy was refused"
echo "single instance: ok"
