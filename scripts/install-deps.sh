#!/usr/bin/env bash
# Installs the Debian packages Moto Street needs to build, test and run, and only those
# that are missing. Runs apt-get directly as root, otherwise through sudo.
set -euo pipefail

packages=(
  # toolchain and test tools
  g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # the game's libraries
  libsdl2-dev libepoxy-dev libbullet-dev libopenal-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei libunibreak-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libstb-dev libglm-dev libcli11-dev
  # a real HTTP server for the promotion client's tests
  libcpp-httplib-dev
  # replay files are deflated
  zlib1g-dev
  # downloaded pictures are decoded with the maintained PNG and JPEG libraries
  libpng-dev libjpeg62-turbo-dev
  # window tests on machines without a display
  xvfb
  # the Debian package (CPack reads the linked libraries' packages with dpkg-shlibdeps) and
  # the checks of the desktop entry, the AppStream metainfo and the man page
  dpkg-dev file desktop-file-utils appstream groff-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and not root, and sudo is not available" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq || { echo "install-deps: apt-get update failed" >&2; exit 1; }
# One package at a time, so a failure names the package that could not be installed.
for p in "${missing[@]}"; do
  if ! "${as_root[@]}" apt-get install -y -qq --no-install-recommends "$p" >/dev/null; then
    echo "install-deps: could not install package '$p'" >&2
    exit 1
  fi
done
echo "install-deps: done"
