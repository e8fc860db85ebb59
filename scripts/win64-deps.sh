#!/usr/bin/env bash
# Builds the libraries of the Windows build for x86_64-w64-mingw32, as static
# archives, from Debian's source packages: libxml2 and libpng (linked into the
# plug-in), pixman and cairo (used by zodraw.exe only), and cpp-httplib's
# header (zodraw.exe view's server). zlib comes from Debian's libz-mingw-w64-dev.
#
#   scripts/win64-deps.sh [PREFIX]
#
# PREFIX (default $ZODRAW_WIN64_DEPS, else ~/.cache/zodraw/win64-deps) lies
# outside any build tree and is reused as long as the versions below, this
# script and the toolchain file are unchanged. Nothing is fetched but Debian's
# source packages; a deb-src entry mirroring the machine's Debian entry is
# added when the machine has none. Run as root, or with sudo available.
set -euo pipefail

# Upstream versions; the same as the Linux build's Debian packages. Debian
# revisions are not pinned: the archive's security pool does not always serve
# the newest revision's files, so any revision of the same upstream version is
# taken.
LIBXML2_VERSION=2.9.14
LIBPNG_VERSION=1.6.39
PIXMAN_VERSION=0.42.2
CAIRO_VERSION=1.16.0
HTTPLIB_VERSION=0.11.4

HOST=x86_64-w64-mingw32
here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/../cmake/toolchains/mingw-w64-x86_64.cmake"
toolchain="$(cd "$(dirname "$toolchain")" && pwd)/$(basename "$toolchain")"
prefix="${1:-${ZODRAW_WIN64_DEPS:-$HOME/.cache/zodraw/win64-deps}}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo

stamp_text() {
  echo "libxml2 $LIBXML2_VERSION libpng $LIBPNG_VERSION pixman $PIXMAN_VERSION cairo $CAIRO_VERSION httplib $HTTPLIB_VERSION"
  "$HOST-gcc-posix" -dumpfullversion
  dpkg-query -W -f='googletest ${Version}\n' googletest
  sha256sum "$0" "$toolchain" | cut -d' ' -f1
}
stamp="$prefix/.versions"
if [ -f "$stamp" ] && [ "$(stamp_text)" = "$(cat "$stamp")" ]; then
  echo "win64 dependencies up to date in $prefix"
  exit 0
fi

work="$prefix.work"
rm -rf "$prefix" "$work"
mkdir -p "$prefix/lib/pkgconfig" "$work"
work="$(cd "$work" && pwd)"
prefix="$(cd "$prefix" && pwd)"

# apt-get source needs a deb-src entry; mirror the Debian deb822 entry.
has_deb_src() {
  grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
if ! has_deb_src; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/zodraw-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
      $sudo tee /etc/apt/sources.list.d/zodraw-deb-src.list >/dev/null
  else
    echo "no Debian sources entry to mirror as deb-src" >&2; exit 1
  fi
  $sudo apt-get update -qq
fi

# fetch PACKAGE UPSTREAM: leaves the unpacked source in $work/PACKAGE. With
# Debian's patches applied when a complete revision can be fetched and
# UNPATCHED is empty; from the original tarball otherwise.
fetch() {
  local package=$1 upstream=$2 unpatched=${3:-} dir="$work/dl-$1" version complete=""
  mkdir -p "$dir"
  for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -Vru); do
    case "${version#*:}" in "$upstream"[-+~]*) ;; *) continue ;; esac
    if (cd "$dir" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1); then
      complete="$version"; break
    fi
  done
  local orig; orig=$(ls "$dir"/*.orig.tar.* 2>/dev/null | head -1 || true)
  if [ -z "$orig" ]; then
    echo "no source of $package $upstream could be fetched" >&2; exit 1
  fi
  if [ -n "$complete" ] && [ -z "$unpatched" ]; then
    echo "== $package $complete (Debian source package)"
    # Checksums are checked; the maintainer's signature cannot be (no keyring),
    # which apt's signed index makes up for.
    (cd "$dir" && dpkg-source -q -x "./${package}_${complete#*:}.dsc" "$work/$package" >"$dir/unpack.log" 2>&1) ||
      { cat "$dir/unpack.log"; exit 1; }
  else
    echo "== $package $upstream (original tarball)"
    mkdir -p "$work/$package"
    tar -xf "$orig" -C "$work/$package" --strip-components=1
  fi
}

cmake_dep() {  # cmake_dep SOURCE_DIR [cmake arguments...]
  local src=$1; shift
  cmake -S "$src" -B "$src/build-win64" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZODRAW_WIN64_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 ||
    { cat "$src/configure.log"; exit 1; }
  cmake --build "$src/build-win64" -j"$jobs" >"$src/build.log" 2>&1 || { tail -50 "$src/build.log"; exit 1; }
  cmake --install "$src/build-win64" >/dev/null
}

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
autotools_env=(CC="$HOST-gcc-posix" AR="$HOST-gcc-ar-posix" RANLIB="$HOST-gcc-ranlib-posix"
               STRIP="$HOST-strip"
               CPPFLAGS="-I$prefix/include -I/usr/$HOST/include" LDFLAGS="-L$prefix/lib")

# libz-mingw-w64-dev ships no zlib.pc; cairo's configure asks pkg-config for it.
zlib_version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' /usr/$HOST/include/zlib.h)
cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=/usr/$HOST
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: zlib
Description: zlib compression library
Version: $zlib_version
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF

# LIBXML_STATIC while compiling libxml2 itself too: otherwise its objects
# carry dllexport directives, and a DLL linking them exports all of libxml2.
fetch libxml2 "$LIBXML2_VERSION"
cmake_dep "$work/libxml2" -DCMAKE_C_FLAGS="-DLIBXML_STATIC" \
  -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF \
  -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
  -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF
# CMake's FindLibXml2 takes LIBXML_STATIC from the .pc file only when the
# file's libdir is spelled as the library's path is.
sed -i "s|^prefix=.*|prefix=$prefix|" "$prefix/lib/pkgconfig/libxml-2.0.pc"

fetch libpng1.6 "$LIBPNG_VERSION"
cmake_dep "$work/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

fetch pixman "$PIXMAN_VERSION"
(cd "$work/pixman" &&
  env "${autotools_env[@]}" ./configure -q --host=$HOST --prefix="$prefix" \
    --disable-shared --enable-static --disable-gtk --disable-libpng --disable-openmp >configure.log 2>&1 ||
    { cat configure.log; exit 1; }
  { make -C pixman -j"$jobs" install && make install-pkgconfigDATA; } >build.log 2>&1 ||
    { tail -50 build.log; exit 1; })

# Debian's patches to cairo make `make` re-run aclocal: the original tarball
# is built. Without -fstack-protector in LDFLAGS libtool drops -lssp.
# CAIRO_WIN32_STATIC_BUILD: no DllMain, mutexes set up without one.
fetch cairo "$CAIRO_VERSION" unpatched
(cd "$work/cairo" &&
  env "${autotools_env[@]}" LDFLAGS="-L$prefix/lib -fstack-protector" \
    CFLAGS="-O2 -DCAIRO_WIN32_STATIC_BUILD" ./configure -q --host=$HOST --prefix="$prefix" \
    --disable-shared --enable-static --enable-win32 --enable-png --enable-pdf --enable-svg \
    --disable-xlib --disable-xcb --disable-ft --disable-fc --disable-gobject --disable-trace \
    --disable-interpreter --disable-full-testing >configure.log 2>&1 || { cat configure.log; exit 1; }
  make -C src -j"$jobs" install >build.log 2>&1 || { tail -50 build.log; exit 1; })
# cairo.pc lacks what the static archive needs: Windows' GDI and, for the
# fortified string functions cairo is built with, libssp.
sed -i 's/^Libs.private:.*/& -lgdi32 -lmsimg32 -lssp/' "$prefix/lib/pkgconfig/cairo.pc"

# cpp-httplib as its authors ship it, one header with all of the library
# (Debian's binary package splits it into a header and a shared library).
# Without TLS or compression; Windows' sockets come from ws2_32.
fetch cpp-httplib "$HTTPLIB_VERSION"
install -m 644 "$work/cpp-httplib/httplib.h" "$prefix/include/httplib.h"
cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include
Name: cpp-httplib
Description: A C++ HTTP server and client library, header only
Version: $HTTPLIB_VERSION
Libs: -lws2_32
Cflags: -I\${includedir}
EOF

# GoogleTest from the source Debian installs with libgtest-dev.
echo "== googletest $(dpkg-query -W -f='${Version}' googletest)"
cp -r /usr/src/googletest "$work/googletest"
cmake_dep "$work/googletest" -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON

stamp_text >"$stamp"
rm -rf "$work"
echo "win64 dependencies built in $prefix"
