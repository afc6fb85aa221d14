#!/usr/bin/env bash
# ./dev web: the browser build. Installs what is missing (emscripten, a deb-src line for Debian's
# source packages), builds the libraries once into the cache (build-libs.sh), builds the game with
# emcmake in build-web, and writes the site to build-web/site: our page, the script, the wasm, its
# worker and the packed data. With --install-only it stops once everything is installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
JOBS=${JOBS:-4}
[ "$JOBS" -gt 4 ] && JOBS=4
BUILD=build-web

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Header-only libraries come from the system; the rest from source packages.
PACKAGES=(emscripten dpkg-dev tcl nodejs node-acorn cmake make pkg-config fonts-dejavu-core
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libstb-dev libtweeny-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
  echo "web: adding Debian's source packages to apt's sources"
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  as_root tee /etc/apt/sources.list.d/quenzo-web-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  as_root apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
[ "${1:-}" = --install-only ] && exit 0

libs=$(JOBS=$JOBS tools/web/build-libs.sh | tail -n 1)
# This Node finds Debian's acorn (which emcc's optimiser needs) only when told where it is.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
emcmake cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DQUENZO_BUILD_TESTS=OFF -DQUENZO_WERROR=$werror -DQUENZO_WEB_LIBS="$libs" >/dev/null
nice -n 5 cmake --build "$BUILD" -j "$JOBS" --target quenzo

site=$BUILD/site
rm -rf "$site"
mkdir -p "$site"
cp tools/web/site/* "$site/"
for file in quenzo.js quenzo.wasm quenzo.data quenzo.worker.js; do
  cp "$BUILD/$file" "$site/"
done
echo "web: site in $site ($(du -sh "$site" | cut -f1)); ./dev web-serve serves it"
