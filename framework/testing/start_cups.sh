#!/bin/sh
# The CUPS set-up every printing test program shares, run once before them as a CTest fixture:
# programs that started the scheduler each on their own raced under `ctest -j`, and the loser
# skipped its tests. Without root and without a running scheduler this is skipped (exit 77) and the
# printing tests skip themselves, unless TRESOLIN_REQUIRE_PRINTER=1 says that this machine must
# print (CI): then it fails, and so does every printing test.
set -u
running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }
running && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "the CUPS scheduler is not running and only root may start it" >&2
  [ "${TRESOLIN_REQUIRE_PRINTER:-0}" = 1 ] && exit 1
  exit 77
fi
# A scheduler that is there but does not answer yet is waited for, never started a second time: a
# second one takes over the first one's socket while jobs of other builds on this machine run there.
pid=$(cat /run/cups/cupsd.pid 2>/dev/null || true)
if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
  mkdir -p /run/cups
  # Another build's tests on this machine may start it at the same moment; either start will do.
  cupsd || true
fi
i=0
while [ $i -lt 150 ]; do
  running && exit 0
  sleep 0.1
  i=$((i + 1))
done
echo "cupsd was started but does not answer" >&2
exit 1
