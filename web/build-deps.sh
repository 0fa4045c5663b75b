#!/usr/bin/env bash
# Builds the C and C++ libraries the browser build links, with Debian's emscripten, from the
# Debian source packages (emscripten's own ports would be downloaded from the network; this
# machine reaches only Debian's and npm's archives). Everything lands under $WEB/sysroot.
#
#   web/build-deps.sh BUILD_WEB_DIR
#
# A library already built (its stamp file exists) is skipped, so a second run is quick.
set -euo pipefail
WEB="$(realpath -m "${1:?usage: web/build-deps.sh BUILD_WEB_DIR}")"
HERE="$(cd "$(dirname "$0")" && pwd)"
SRC="$WEB/deps/src"; BLD="$WEB/deps/build"; SYS="$WEB/sysroot"
mkdir -p "$SRC" "$BLD" "$SYS/include" "$SYS/lib/pkgconfig"
JOBS="${WEB_JOBS:-$(nproc)}"
export PKG_CONFIG_LIBDIR="$SYS/lib/pkgconfig"
unset PKG_CONFIG_PATH

log() { echo "== web deps: $*"; }

# fetch PKG: unpacks the Debian source package PKG into $SRC/PKG (once).
fetch() {
  local pkg="$1"
  [ -d "$SRC/$pkg" ] && return 0
  local tmp; tmp="$(mktemp -d "$SRC/.fetch.XXXX")"
  # Only the upstream tarball is used: a missing Debian patch file on the mirror is no error.
  (cd "$tmp" && apt-get source -qq --download-only "$pkg" >/dev/null 2>"$tmp/err") || true
  local orig; orig="$(ls "$tmp"/*.orig.tar.* 2>/dev/null | grep -v '\.orig-' | head -1)"
  [ -n "$orig" ] || { cat "$tmp/err" >&2; echo "web deps: no source of $pkg" >&2; exit 1; }
  mkdir -p "$tmp/x" && tar -xf "$orig" -C "$tmp/x"
  local top; top="$(find "$tmp/x" -mindepth 1 -maxdepth 1 -type d | head -1)"
  mv "$top" "$SRC/$pkg"
  rm -rf "$tmp"
}

# cmake_lib PKG [cmake args...]: configures, builds and installs a CMake project.
cmake_lib() {
  local pkg="$1"; shift
  local stamp="$BLD/$pkg.done"
  [ -f "$stamp" ] && return 0
  fetch "$pkg"
  log "$pkg"
  emcmake cmake -S "$SRC/$pkg" -B "$BLD/$pkg" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$SYS" -DCMAKE_PREFIX_PATH="$SYS" -DCMAKE_FIND_ROOT_PATH="$SYS" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$BLD/$pkg.log" 2>&1 \
    || { tail -30 "$BLD/$pkg.log" >&2; exit 1; }
  ninja -C "$BLD/$pkg" -j "$JOBS" install >>"$BLD/$pkg.log" 2>&1 || { tail -30 "$BLD/$pkg.log" >&2; exit 1; }
  touch "$stamp"
}

# Header-only libraries come from the machine's Debian packages as they are.
headers() {
  local stamp="$BLD/headers.done"
  [ -f "$stamp" ] && return 0
  log "header-only libraries"
  cp -r /usr/include/nlohmann "$SYS/include/"
  cp -r /usr/include/fast_float "$SYS/include/"
  cp -r /usr/include/utf8cpp "$SYS/include/" 2>/dev/null || true
  cp /usr/include/utf8.h "$SYS/include/" 2>/dev/null || true
  cp -r /usr/include/tweeny "$SYS/include/" 2>/dev/null || true
  cp /usr/include/tweeny*.h "$SYS/include/" 2>/dev/null || true
  # Their CMake package files locate the headers relative to themselves.
  mkdir -p "$SYS/share/cmake" "$SYS/lib/cmake"
  cp -r /usr/share/cmake/nlohmann_json "$SYS/share/cmake/"
  cp -r /usr/lib/cmake/FastFloat "$SYS/lib/cmake/"
  # utf8cpp's own package file sits in an architecture folder; a plain one says the same.
  mkdir -p "$SYS/lib/cmake/utf8cpp"
  cat >"$SYS/lib/cmake/utf8cpp/utf8cppConfig.cmake" <<'CFG'
if(NOT TARGET utf8cpp)
  add_library(utf8cpp INTERFACE IMPORTED)
  set_target_properties(utf8cpp PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include/utf8cpp")
endif()
set(utf8cpp_FOUND TRUE)
CFG
  touch "$stamp"
}

# plain_lib NAME SRCDIR "CFLAGS" FILES...: compiles C files into $SYS/lib/libNAME.a.
plain_lib() {
  local name="$1" dir="$2" flags="$3"; shift 3
  local out="$BLD/$name"; mkdir -p "$out"
  local objs=()
  for f in "$@"; do
    local o="$out/$(basename "${f%.*}").o"
    # shellcheck disable=SC2086
    emcc -O2 $flags -c "$dir/$f" -o "$o"
    objs+=("$o")
  done
  rm -f "$SYS/lib/lib$name.a"
  emar rcs "$SYS/lib/lib$name.a" "${objs[@]}"
}

# pc NAME VERSION LIBS [CFLAGS]: a pkg-config file for a library built by hand.
pc() {
  cat >"$SYS/lib/pkgconfig/$1.pc" <<PC
prefix=$SYS
Name: $1
Description: $1 for the browser build
Version: $2
Libs: -L\${prefix}/lib $3
Cflags: -I\${prefix}/include ${4:-}
PC
}

zlib() {
  [ -f "$BLD/zlib.done" ] && return 0
  fetch zlib; log zlib
  local d="$SRC/zlib"
  plain_lib z "$d" "-DHAVE_UNISTD_H" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c \
    gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp "$d/zlib.h" "$d/zconf.h" "$SYS/include/"
  pc zlib 1.2.13 -lz
  touch "$BLD/zlib.done"
}

headers
zlib
cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
  -DZLIB_INCLUDE_DIR="$SYS/include" -DZLIB_LIBRARY="$SYS/lib/libz.a"
cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF

# SQLite: the single-file amalgamation is generated from the source tree with the host's
# compiler and tclsh, then compiled with emcc. No threads and no extension loading in a page,
# and no write-ahead log: it needs shared memory, and the rollback journal keeps the files the
# page copies to IndexedDB small.
sqlite() {
  [ -f "$BLD/sqlite3.done" ] && return 0
  fetch sqlite3; log sqlite3
  local b="$BLD/sqlite3"; mkdir -p "$b"
  (cd "$b" && [ -f sqlite3.c ] || { "$SRC/sqlite3/configure" --disable-tcl >"$b/log" 2>&1 && make sqlite3.c >>"$b/log" 2>&1; }) \
    || { tail -30 "$b/log" >&2; exit 1; }
  plain_lib sqlite3 "$b" "-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_WAL" sqlite3.c
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$SYS/include/"
  pc sqlite3 3.40.1 -lsqlite3
  touch "$BLD/sqlite3.done"
}

# The polygon tessellator of the GLU library, alone (the rest of GLU needs desktop OpenGL).
glutess() {
  [ -f "$BLD/libglu.done" ] && return 0
  fetch libglu; log "libglu (tessellator)"
  local d="$SRC/libglu/src/libtess"
  plain_lib GLU "$d" "-I$SRC/libglu/include -I$SRC/libglu/src/include -DNDEBUG" dict.c geom.c memalloc.c mesh.c normal.c \
    priorityq.c render.c sweep.c tess.c tessmono.c
  mkdir -p "$SYS/include/GL" && cp "$SRC/libglu/include/GL/glu.h" "$SYS/include/GL/"
  pc glu 9.0.2 -lGLU
  touch "$BLD/libglu.done"
}

# Line breaking: Debian's archive here lacks libunibreak's source, so the page links the
# game's own compact rules with the same interface (web/compat/unibreak).
unibreak() {
  [ -f "$BLD/unibreak.done" ] && [ "$BLD/unibreak.done" -nt "$HERE/compat/unibreak/linebreak.c" ] && return 0
  log "line breaking (web/compat/unibreak)"
  plain_lib unibreak "$HERE/compat/unibreak" "" linebreak.c
  cp "$HERE/compat/unibreak/linebreak.h" "$SYS/include/"
  pc libunibreak 1.1 -lunibreak
  touch "$BLD/unibreak.done"
}

# HarfBuzz (text shaping), its core only: the single-file build of the library, no FreeType or
# ICU glue (the game shapes with hb.h and hb-ot.h).
harfbuzz() {
  [ -f "$BLD/harfbuzz.done" ] && return 0
  fetch harfbuzz; log harfbuzz
  local d="$SRC/harfbuzz/src"
  mkdir -p "$BLD/harfbuzz"
  em++ -O2 -std=c++17 -fno-exceptions -fno-rtti -DHB_NO_MT -c "$d/harfbuzz.cc" -o "$BLD/harfbuzz/harfbuzz.o"
  rm -f "$SYS/lib/libharfbuzz.a"
  emar rcs "$SYS/lib/libharfbuzz.a" "$BLD/harfbuzz/harfbuzz.o"
  mkdir -p "$SYS/include/harfbuzz" && cp "$d"/hb.h "$d"/hb-*.h "$SYS/include/harfbuzz/"
  pc harfbuzz 6.0.0 -lharfbuzz '-I${prefix}/include/harfbuzz'
  touch "$BLD/harfbuzz.done"
}

sqlite
glutess
unibreak
harfbuzz
cmake_lib pugixml -DPUGIXML_BUILD_TESTS=OFF
cmake_lib freetype -DFT_DISABLE_ZLIB=OFF -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON -DZLIB_INCLUDE_DIR="$SYS/include" -DZLIB_LIBRARY="$SYS/lib/libz.a"
cmake_lib libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
cmake_lib libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
# WAV is built in; OGG Vorbis through the bundled single-file decoder.
cmake_lib libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON

# Ogg and Vorbis (the sound module decodes with vorbisfile). Their CMake type checks fail under
# emcc, so their C files are compiled as they are, with libogg's one configured header written
# here (wasm32: short, int and long long are 16, 32 and 64 bits).
oggvorbis() {
  [ -f "$BLD/libvorbis.done" ] && return 0
  fetch libogg; fetch libvorbis; log "libogg + libvorbis"
  local o="$SRC/libogg" v="$SRC/libvorbis"
  mkdir -p "$SYS/include/ogg" "$SYS/include/vorbis"
  sed -e 's/@INCLUDE_INTTYPES_H@/1/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/1/' \
      -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
      -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' "$o/include/ogg/config_types.h.in" >"$SYS/include/ogg/config_types.h"
  cp "$o/include/ogg/ogg.h" "$o/include/ogg/os_types.h" "$SYS/include/ogg/"
  plain_lib ogg "$o/src" "-I$SYS/include" bitwise.c framing.c
  plain_lib vorbis "$v/lib" "-I$SYS/include -I$v/include -I$v/lib -w" mdct.c smallft.c block.c envelope.c \
    window.c lsp.c lpc.c analysis.c synthesis.c psy.c info.c floor1.c floor0.c res0.c mapping0.c registry.c \
    codebook.c sharedbook.c lookup.c bitrate.c
  plain_lib vorbisfile "$v/lib" "-I$SYS/include -I$v/include -w" vorbisfile.c
  cp "$v/include/vorbis/codec.h" "$v/include/vorbis/vorbisfile.h" "$SYS/include/vorbis/"
  pc ogg 1.3.5 -logg
  pc vorbis 1.3.7 "-lvorbis -logg -lm"
  pc vorbisfile 1.3.7 "-lvorbisfile -lvorbis -logg -lm"
  touch "$BLD/libvorbis.done"
}

# Dear ImGui for the debug console: the core files into libimgui.a; the SDL platform and SDL
# renderer backends are left as sources (the console module compiles them, as on the desktop
# from Debian's libimgui-dev) under share/imgui/backends.
imgui() {
  [ -f "$BLD/imgui.done" ] && return 0
  fetch imgui; log "Dear ImGui"
  local d="$SRC/imgui" out="$BLD/imgui" objs=()
  mkdir -p "$out" "$SYS/include/imgui" "$SYS/share/imgui/backends"
  for f in imgui imgui_draw imgui_tables imgui_widgets; do
    em++ -O2 -std=c++17 -fexceptions -c "$d/$f.cpp" -o "$out/$f.o"
    objs+=("$out/$f.o")
  done
  rm -f "$SYS/lib/libimgui.a"
  emar rcs "$SYS/lib/libimgui.a" "${objs[@]}"
  cp "$d"/imgui.h "$d"/imconfig.h "$d"/imgui_internal.h "$d"/imstb_*.h "$SYS/include/imgui/"
  cp "$d"/backends/imgui_impl_sdl.* "$d"/backends/imgui_impl_sdlrenderer.* "$SYS/share/imgui/backends/"
  pc imgui 1.86 -limgui '-I${prefix}/include/imgui'
  touch "$BLD/imgui.done"
}

oggvorbis
imgui

# The SDL satellite libraries install no pkg-config file when built static.
SDLCF='-I${prefix}/include/SDL2 -D_REENTRANT'
pc SDL2_ttf 2.20.1 "-lSDL2_ttf -lfreetype -lz" "$SDLCF"
pc SDL2_image 2.6.3 "-lSDL2_image -lpng16 -lz" "$SDLCF"
pc SDL2_mixer 2.6.2 "-lSDL2_mixer" "$SDLCF"
