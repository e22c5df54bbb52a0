#!/usr/bin/env bash
# One check of the installed game (tests/install/CMakeLists.txt names them). Every check
# says what it expected and what it found, then exits 1.
set -euo pipefail

step=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix() {
  [ -f "$PREFIX_NOTE" ] || fail "no installation: the setup test Install.IntoTemporaryPrefix did not run"
  cat "$PREFIX_NOTE"
}

case "$step" in
install)
  # Installs the build as it is: `cmake --install` copies, it never builds.
  [ -f "$PREFIX_NOTE" ] && rm -rf "$(cat "$PREFIX_NOTE")"
  dir=$(mktemp -d "${TMPDIR:-/tmp}/motostreet-install.XXXXXX")
  echo "$dir/usr" >"$PREFIX_NOTE"
  cmake --install "$BUILD_DIR" --prefix "$dir/usr" >/dev/null
  ;;
remove)
  if [ -f "$PREFIX_NOTE" ]; then
    rm -rf "$(dirname "$(cat "$PREFIX_NOTE")")" "$PREFIX_NOTE"
  fi
  ;;
layout)
  p=$(prefix)
  for f in bin/motostreet share/motostreet/data/levels.json share/applications/motostreet.desktop \
           share/metainfo/com.example.motostreet.metainfo.xml share/man/man6/motostreet.6; do
    [ -e "$p/$f" ] || fail "$f is not installed"
  done
  for size in 16 22 24 32 48 64 128 256 512; do
    icon="$p/share/icons/hicolor/${size}x${size}/apps/motostreet.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file -b "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
      fail "${size}x${size} icon is $(file -b "$icon")"
  done
  # The metainfo's screenshots are the ones in docs/screenshots (the web site serves that folder).
  for shot in $(grep -o '[a-z0-9-]*\.png</image>' "$p/share/metainfo/com.example.motostreet.metainfo.xml" | sed 's|</image>||'); do
    [ -f "$SOURCE_DIR/docs/screenshots/$shot" ] || fail "the metainfo shows $shot, which is not in docs/screenshots"
  done
  ;;
desktop)
  "$DESKTOP_FILE_VALIDATE" "$(prefix)/share/applications/motostreet.desktop"
  ;;
metainfo)
  # --no-net: the screenshot addresses are not fetched (the check must pass offline).
  "$APPSTREAMCLI" validate --no-net --strict "$(prefix)/share/metainfo/com.example.motostreet.metainfo.xml"
  # The installed tree as a whole: the metainfo, the desktop entry it launches and the icon.
  "$APPSTREAMCLI" validate-tree --no-net --strict "$(prefix)"
  ;;
man)
  p=$(prefix)
  help=$("$p/bin/motostreet" --help)
  page="$p/share/man/man6/motostreet.6"
  # Every option --help lists is an entry of the page's OPTIONS, and the page has no other.
  from_help=$(awk '/^Options:/ {on = 1; next} on && /^$/ {exit} on' <<<"$help" |
              grep -oE '^  (-[a-z],)?--[a-z-]+' | sed 's/^ *//' | sort)
  from_page=$(grep -A1 '^\.TP' "$page" | grep -oE '^\\fB[^\\]*(\\-[^\\]*)*' | sed 's/^\\fB//; s/\\-/-/g' | sort)
  [ -n "$from_help" ] || fail "--help listed no options"
  [ "$from_help" = "$from_page" ] || fail "options differ: --help has
$from_help
the man page has
$from_page"
  # And it reads as a man page, without warnings.
  warnings=$(groff -man -ww -z "$page" 2>&1 || true)
  [ -z "$warnings" ] || fail "groff warns about the man page: $warnings"
  ;;
race)
  p=$(prefix)
  # A whole race headless, run from a folder outside the source tree with the installed
  # program: it must read the installed data, not the source tree it was built from.
  run=$(mktemp -d "${TMPDIR:-/tmp}/motostreet-run.XXXXXX")
  trap 'rm -rf "$run"' EXIT
  cd "$run"
  set +e
  summary=$("$p/bin/motostreet" --headless --level 0 --autopilot --until results --summary --verbose \
              --seed 7 --store "$run/progress.db" 2>"$run/log.txt")
  code=$?
  set -e
  [ $code -eq 0 ] || fail "the installed game exited $code: $(tail -5 "$run/log.txt")"
  grep -q '"finished":true' <<<"$summary" || fail "the race did not finish: $summary"
  grep -q ", data $p/share/motostreet/data\$" "$run/log.txt" ||
    fail "the installed game did not read its installed data: $(grep ', data ' "$run/log.txt")"
  # --data still names another folder.
  set +e
  "$p/bin/motostreet" --headless --frames 1 --data "$run/nowhere" 2>"$run/err.txt"
  code=$?
  set -e
  [ $code -eq 1 ] && grep -q -- "--data $run/nowhere: is not a folder" "$run/err.txt" ||
    fail "--data of a missing folder gave exit $code and: $(cat "$run/err.txt")"
  ;;
first-start)
  p=$(prefix)
  # A player's first start: no --store, a home with no data folder yet. The game makes
  # ~/.local/share/motostreet itself.
  home=$(mktemp -d "${TMPDIR:-/tmp}/motostreet-home.XXXXXX")
  trap 'rm -rf "$home"' EXIT
  set +e
  (cd "$home" && env -u XDG_DATA_HOME HOME="$home" "$p/bin/motostreet" --headless --frames 5 2>"$home/log.txt")
  code=$?
  set -e
  [ $code -eq 0 ] || fail "a first start exited $code: $(tail -3 "$home/log.txt")"
  [ -f "$home/.local/share/motostreet/progress.db" ] || fail "a first start made no store in ~/.local/share/motostreet"
  ;;
*)
  fail "unknown step '$step'"
  ;;
esac
