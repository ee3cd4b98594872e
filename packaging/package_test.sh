#!/usr/bin/env bash
# package_test.sh BUILD_DIR WORK_DIR: makes the Debian package of BUILD_DIR with cpack, unpacks it
# into WORK_DIR/root with dpkg -x, checks its files and declared dependencies, and starts the tool
# and the program from there on scratch data homes.
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "package_test: $*" >&2
  exit 1
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
fi
debs=("$work"/out/tresolin_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $work/out"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = tresolin ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-liberation; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/bin/tresolin usr/bin/tresolin-tool usr/share/applications/tresolin.desktop \
  usr/share/tresolin/handbuch.html usr/share/man/man1/tresolin-tool.1; do
  [ -s "$root/$file" ] || fail "missing $file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/tresolin.png
  [ -s "$icon" ] || fail "missing icon $size"
  # A PNG of the size its folder names: the width and height stand in the IHDR chunk.
  [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" = "0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ] ||
    fail "icon $size has another size"
done
# Every picture the manual shows is installed beside it.
grep -o 'src="bilder/[^"]*"' "$root/usr/share/tresolin/handbuch.html" | sed 's/src="//; s/"$//' | sort -u >"$work/pictures"
[ -s "$work/pictures" ] || fail "the manual shows no pictures"
while read -r picture; do
  [ -s "$root/usr/share/tresolin/$picture" ] || fail "manual picture $picture missing"
done <"$work/pictures"
# The menu entry starts the installed program and shows the installed icon.
grep -qx 'Exec=tresolin' "$root/usr/share/applications/tresolin.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=tresolin' "$root/usr/share/applications/tresolin.desktop" || fail "desktop entry Icon"
head -1 "$root/usr/share/man/man1/tresolin-tool.1" | grep -q '^\.TH TRESOLIN-TOOL 1' || fail "manual page header"
grep -q '^\.SH EXIT STATUS' "$root/usr/share/man/man1/tresolin-tool.1" || fail "manual page sections"
# Stripped: the package carries no debugging information.
if objdump -h "$root/usr/bin/tresolin" 2>/dev/null | grep -q '\.debug_info'; then fail "tresolin is not stripped"; fi

# The tool from the package makes a data home and finds it sound.
tool_home=$work/tool-home
"$root/usr/bin/tresolin-tool" --home "$tool_home" init || fail "tresolin-tool init"
[ -f "$tool_home/daten/kurse/papiere.dat" ] || fail "tresolin-tool init made no master file"
"$root/usr/bin/tresolin-tool" --home "$tool_home" add-security Aktie Muster >/dev/null || fail "tresolin-tool add-security"
[ "$("$root/usr/bin/tresolin-tool" --home "$tool_home" securities | cut -f3)" = Muster ] || fail "tresolin-tool securities"
"$root/usr/bin/tresolin-tool" --home "$tool_home" check || fail "tresolin-tool check"

# The program from the package starts on an empty data home, creates its files, and ends the normal
# way on SIGTERM (as at the end of a desktop session), writing its window placement.
home=$work/home
config=$work/config
mkdir -p "$home"
TRESOLIN_HOME=$home XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen "$root/usr/bin/tresolin" \
  >"$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  [ -f "$home/daten/kurse/papiere.num" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -f "$home/daten/kurse/papiere.num" ] || {
  cat "$work/program.log" >&2
  kill "$pid" 2>/dev/null || true
  fail "the program made no data files"
}
# The data files come just before the main loop; give it a moment to be running.
sleep 2
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ $status -eq 0 ] || {
  cat "$work/program.log" >&2
  fail "the program ended with $status"
}
for file in daten/kurse/papiere.dat daten/kurse/papiere.num daten/depots/depots.dat daten/kugrabes.dat; do
  [ -f "$home/$file" ] || fail "the program did not create $file"
done
grep -qi '^\[HAUPTFENSTER\]' "$config/tresolin/tresolin.INI" || fail "no window placement in tresolin.INI"
echo "package_test: $(basename "$deb") installs and runs"
