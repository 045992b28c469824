#!/usr/bin/env bash
# Installs the built game into a scratch root (DESTDIR, prefix /usr) and
# plays a level headless from the installed files alone: the desktop entry,
# the icons and the AppStream description are where a desktop looks, and a
# scene taken out of the installed tree makes the run fail, which shows that
# the installed game reads its own copy and not the build tree's.
#   installed_game_test.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "installed game: $*" >&2
  exit 1
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root/install.log" || {
  cat "$root/install.log"
  fail "cmake --install failed"
}
usr="$root/usr"
for f in bin/trundlo share/applications/org.trundlo.Trundlo.desktop \
  share/metainfo/org.trundlo.Trundlo.metainfo.xml share/trundlo/assets/scenes \
  share/trundlo/generated/scenes/Level1.json; do
  [ -e "$usr/$f" ] || fail "$f is not installed"
done
for size in 48 64 128 256 512; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/org.trundlo.Trundlo.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  # The PNG header's width field says the size the folder promises.
  [ "$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')" = "$size" ] ||
    fail "the ${size}px icon has another size"
done
grep -q '^Exec=trundlo$' "$usr/share/applications/org.trundlo.Trundlo.desktop" || fail "the entry does not start trundlo"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/org.trundlo.Trundlo.desktop" || fail "invalid desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$usr/share/metainfo/org.trundlo.Trundlo.metainfo.xml" >"$root/as.log" ||
    { cat "$root/as.log"; fail "invalid AppStream metadata"; }
fi
[ -z "$(find "$usr/share/trundlo" -name MANIFEST.txt -o -name '.artgen-stamp' -o -path '*/levels/*')" ] ||
  fail "build-only files were installed"

play() {
  "$usr/bin/trundlo" --headless --scene Level1 --frames 240 --data-dir "$root/data" >"$root/run.log" 2>&1
}
play || { cat "$root/run.log"; fail "the installed game did not play Level1"; }
grep -q "scene loaded: Level1" "$root/run.log" || { cat "$root/run.log"; fail "Level1 was not loaded"; }

mv "$usr/share/trundlo/generated/scenes/Level1.json" "$root/Level1.json"
if play; then fail "the installed game played Level1 without its installed scene: it reads another tree"; fi
echo "installed game: plays Level1 from $usr"
