#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_mixer, Bullet, SQLite, FFmpeg) with
# emscripten from Debian's own source packages, once, into a cache outside the clone:
#   $QUENZO_WEB_CACHE/src/                    the source packages (apt-get source)
#   $QUENZO_WEB_CACHE/libs-KEY/               headers, static libraries and .pc files
# KEY names emcc's version, every source version, the flags and RECIPE (raise it when a change
# here changes what is built), so a new version of any of them builds a fresh tree and an old one
# is never half-reused. One build at a time per cache (a lock). Prints the tree's path last.
set -euo pipefail

CACHE=${QUENZO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quenzo-web}
JOBS=${JOBS:-4}
[ "$JOBS" -gt 4 ] && JOBS=4
# Every library is built with threads (the game keeps its worker threads) and the same flags.
CFLAGS_WEB="-O2 -pthread"
RECIPE=1
SOURCES=(libsdl2 libsdl2-mixer bullet sqlite3 ffmpeg)

log() { echo "web-libs: $*" >&2; }

mkdir -p "$CACHE/src"
exec 9>"$CACHE/lock"
flock 9
cd "$CACHE/src"
for package in "${SOURCES[@]}"; do
  if ! ls "$package"_*.dsc >/dev/null 2>&1 && ! ls "${package#lib}"_*.dsc >/dev/null 2>&1; then
    log "fetching the source of $package"
    apt-get source --download-only -qq "$package" >/dev/null 2>&1 ||
      { log "apt-get source $package failed (is a deb-src line configured?)"; exit 1; }
  fi
done

# The version of a source package, from its .dsc.
version_of() {
  local dsc
  dsc=$(ls "$1"_*.dsc | sort -V | tail -n 1)
  sed -n 's/^Version: //p' "$dsc"
}
emcc_version=$(emcc --version | sed -n "1s/.* \([0-9][0-9.]*\) .*/\1/p")
key_text="emcc $emcc_version; flags $CFLAGS_WEB; recipe $RECIPE"
for package in "${SOURCES[@]}"; do key_text+="; $package $(version_of "$package")"; done
KEY=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
PREFIX="$CACHE/libs-$KEY"
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi
log "building into $PREFIX ($key_text)"
WORK="$CACHE/work-$KEY"
# Under the lock nothing else is building: what a broken build left behind can go.
for tree in "$CACHE"/libs-* "$CACHE"/work-*; do
  [ -e "$tree" ] && [ ! -f "$tree/.complete" ] && rm -rf "$tree"
done
mkdir -p "$WORK" "$PREFIX/lib/pkgconfig" "$PREFIX/include"

# Unpacks a source package into WORK and prints its folder.
unpack() {
  local dsc
  dsc=$(ls "$CACHE/src/$1"_*.dsc | sort -V | tail -n 1)
  (cd "$WORK" && dpkg-source -x --skip-patches "$dsc" "$1" >/dev/null 2>&1)
  echo "$WORK/$1"
}

run() { nice -n 10 "$@"; }
# This Node finds Debian's acorn (which emcc's optimiser needs) only when told where it is.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export CFLAGS="$CFLAGS_WEB" CXXFLAGS="$CFLAGS_WEB" LDFLAGS="-pthread"
export EM_PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig" PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig"

log "SDL2"
src=$(unpack libsdl2)
run emcmake cmake -S "$src" -B "$src/out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON >"$WORK/sdl2.log" 2>&1
run cmake --build "$src/out" -j "$JOBS" >>"$WORK/sdl2.log" 2>&1
run cmake --install "$src/out" >>"$WORK/sdl2.log" 2>&1

log "SDL2_mixer (raw samples only: every codec off)"
src=$(unpack libsdl2-mixer)
run emcmake cmake -S "$src" -B "$src/out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON >"$WORK/mixer.log" 2>&1
run cmake --build "$src/out" -j "$JOBS" >>"$WORK/mixer.log" 2>&1
run cmake --install "$src/out" >>"$WORK/mixer.log" 2>&1
# Its CMake build installs no pkg-config file for a static library; the game finds it by one.
cat >"$PREFIX/lib/pkgconfig/SDL2_mixer.pc" <<PC
prefix=$PREFIX
Name: SDL2_mixer
Description: mixer library for Simple DirectMedia Layer
Version: $(version_of libsdl2-mixer)
Requires: sdl2
Libs: -L\${prefix}/lib -lSDL2_mixer
Cflags: -I\${prefix}/include/SDL2
PC

log "Bullet (float, libraries only)"
src=$(unpack bullet)
run emcmake cmake -S "$src" -B "$src/out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DINSTALL_EXTRA_LIBS=OFF -DBUILD_ENET=OFF \
  -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF >"$WORK/bullet.log" 2>&1
run cmake --build "$src/out" -j "$JOBS" >>"$WORK/bullet.log" 2>&1
run cmake --install "$src/out" >>"$WORK/bullet.log" 2>&1

log "SQLite (the amalgamation made natively, compiled with emcc)"
src=$(unpack sqlite3)
(cd "$src" && run ./configure >"$WORK/sqlite.log" 2>&1 && run make sqlite3.c >>"$WORK/sqlite.log" 2>&1)
run emcc $CFLAGS_WEB -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$src/sqlite3.c" \
  -o "$src/sqlite3.o" >>"$WORK/sqlite.log" 2>&1
emar rcs "$PREFIX/lib/libsqlite3.a" "$src/sqlite3.o"
cp "$src/sqlite3.h" "$PREFIX/include/"
cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$PREFIX
Name: SQLite
Description: SQL database engine
Version: $(version_of sqlite3)
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
PC

log "FFmpeg (h264 decoder, mov demuxer, swscale)"
src=$(unpack ffmpeg)
(cd "$src" && run emconfigure ./configure --prefix="$PREFIX" --cc=emcc --cxx=em++ --ar=emar \
  --ranlib=emranlib --nm=emnm --target-os=none --arch=x86_32 --enable-cross-compile \
  --disable-asm --disable-x86asm --disable-inline-asm --disable-stripping --disable-programs \
  --disable-doc --disable-debug --disable-everything --disable-network --disable-autodetect \
  --disable-pthreads --disable-avdevice --disable-avfilter --disable-swresample --disable-postproc \
  --enable-decoder=h264 --enable-demuxer=mov --enable-parser=h264 --enable-protocol=file \
  --enable-swscale --extra-cflags="$CFLAGS_WEB" --extra-ldflags="-pthread" >"$WORK/ffmpeg.log" 2>&1)
(cd "$src" && run make -j "$JOBS" >>"$WORK/ffmpeg.log" 2>&1 && run make install >>"$WORK/ffmpeg.log" 2>&1)

touch "$PREFIX/.complete"
rm -rf "$WORK"
log "done"
echo "$PREFIX"
