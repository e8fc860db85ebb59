#!/usr/bin/env bash
# Builds what the MSVC-ABI Windows build links, for x86_64-pc-windows-msvc
# with cmake/toolchains/x86_64-windows-msvc.cmake, as static libraries:
#
#   - import libraries of wine's ucrtbase.dll, vcruntime140.dll and
#     msvcp140.dll with all their exports (wine's own leave out the C++-named
#     ones), and wine's import libraries of Windows' system DLLs under their
#     Windows names;
#   - the start-up library (msvcrt_start/) and the few 128-bit integer
#     helpers of compiler-rt that <filesystem> and <charconv> call;
#   - libc++ from Debian's llvm-toolchain-16 source package, on the MSVC ABI
#     and Microsoft's vcruntime (its headers, which wine lacks, in
#     msvcrt_start/include);
#   - zlib, libpng and libxml2 (linked into the plug-in), pixman, cairo and
#     cpp-httplib's header (zodraw.exe's) and GoogleTest.
#
#   scripts/win64-msvc-deps.sh [PREFIX]
#
# PREFIX (default $ZODRAW_WIN64_MSVC_DEPS, else ~/.cache/zodraw/win64-msvc-deps)
# lies outside any build tree and is reused while the versions below, this
# script, the toolchain file and msvcrt_start/ are unchanged. Nothing is
# fetched but Debian's source packages. Run as root, or with sudo available.
set -euo pipefail

# Upstream versions; the same as the Linux build's Debian packages.
LLVM_VERSION=16.0.6
LIBXML2_VERSION=2.9.14
LIBPNG_VERSION=1.6.39
ZLIB_VERSION=1.2.13
PIXMAN_VERSION=0.42.2
CAIRO_VERSION=1.16.0
HTTPLIB_VERSION=0.11.4

here="$(cd "$(dirname "$0")" && pwd)"
source_root="$(cd "$here/.." && pwd)"
toolchain="$source_root/cmake/toolchains/x86_64-windows-msvc.cmake"
start_dir="$source_root/msvcrt_start"
prefix="${1:-${ZODRAW_WIN64_MSVC_DEPS:-$HOME/.cache/zodraw/win64-msvc-deps}}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
llvm=/usr/lib/llvm-16/bin
wine_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

stamp_text() {
  echo "llvm $LLVM_VERSION libxml2 $LIBXML2_VERSION libpng $LIBPNG_VERSION zlib $ZLIB_VERSION"
  echo "pixman $PIXMAN_VERSION cairo $CAIRO_VERSION httplib $HTTPLIB_VERSION"
  "$llvm/clang" --version | head -1
  dpkg-query -W -f='libwine-dev ${Version}\ngoogletest ${Version}\n' libwine-dev googletest
  find "$start_dir" -type f | sort | xargs sha256sum "$0" "$toolchain" | cut -d' ' -f1
}
stamp="$prefix/.versions"
if [ -f "$stamp" ] && [ "$(stamp_text)" = "$(cat "$stamp")" ]; then
  echo "win64 MSVC-ABI dependencies up to date in $prefix"
  exit 0
fi

work="$prefix.work"
rm -rf "$prefix" "$work"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work"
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

# fetch PACKAGE UPSTREAM [--original | PATHS...]: the source of any Debian
# revision of that upstream version, unpacked into $work/PACKAGE: with
# Debian's patches (its security fixes among them) when nothing follows;
# else the original tarball, whole or only PATHS of it (llvm-toolchain-16:
# a few of its folders, whose Debian patches concern Debian's own builds).
fetch() {
  local package=$1 upstream=$2 dir="$work/dl-$1" version complete=""; shift 2
  mkdir -p "$dir"
  for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -Vru); do
    case "${version#*:}" in "$upstream"[-+~.]*) ;; *) continue ;; esac
    if (cd "$dir" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1); then
      complete="$version"; break
    fi
  done
  local orig; orig=$(ls "$dir"/*.orig.tar.* 2>/dev/null | head -1 || true)
  if [ -z "$orig" ]; then
    echo "no source of $package $upstream could be fetched" >&2; exit 1
  fi
  if [ $# -eq 0 ] && [ -n "$complete" ]; then
    echo "== $package $complete (Debian source package)"
    # Checksums are checked; the maintainer's signature cannot be (no keyring),
    # which apt's signed index makes up for.
    (cd "$dir" && dpkg-source -q -x "./${package}_${complete#*:}.dsc" "$work/$package" >"$dir/unpack.log" 2>&1) ||
      { cat "$dir/unpack.log"; exit 1; }
  else
    echo "== $package $upstream (original tarball)"
    mkdir -p "$work/$package"
    [ "${1:-}" != "--original" ] || shift  # the whole original tarball
    local top; top=$(set +o pipefail; tar -tf "$orig" 2>/dev/null | head -1 | cut -d/ -f1)
    tar -xf "$orig" -C "$work/$package" --strip-components=1 "${@/#/$top/}"
  fi
  rm -rf "$dir"
}

cmake_dep() {  # cmake_dep SOURCE_DIR [cmake arguments...]
  local src=$1; shift
  cmake -S "$src" -B "$src/build-msvc" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZODRAW_WIN64_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 ||
    { tail -60 "$src/configure.log"; exit 1; }
  cmake --build "$src/build-msvc" -j"$jobs" >"$src/build.log" 2>&1 || { grep -B2 -A8 -m5 'error' "$src/build.log" || tail -50 "$src/build.log"; exit 1; }
  cmake --install "$src/build-msvc" >/dev/null
}

cc() { "$llvm/clang" --target=x86_64-pc-windows-msvc -O2 "$@"; }

# -- The C runtime's import libraries ---------------------------------------
echo "== import libraries"
for dll in ucrtbase vcruntime140 msvcp140; do
  { echo "LIBRARY $dll.dll"; echo "EXPORTS"
    "$llvm/llvm-readobj" --coff-exports "$wine_dlls/$dll.dll" | sed -n 's/^ *Name: //p'; } >"$work/$dll.def"
  "$llvm/llvm-dlltool" -m i386:x86-64 -d "$work/$dll.def" -l "$prefix/lib/$dll.lib"
done
# Windows' system DLLs, as wine's import libraries under their Windows names.
for name in kernel32 ntdll user32 advapi32 gdi32 msimg32 ws2_32 bcrypt shell32 ole32 oleaut32 uuid \
            shlwapi dbghelp psapi version secur32 crypt32 winmm; do
  ln -s "$wine_dlls/lib$name.a" "$prefix/lib/$name.lib"
done
# The names the C runtime once exported without their underscore.
{ echo "LIBRARY ucrtbase.dll"; echo "EXPORTS"
  for name in strdup stricmp strnicmp wcsdup wcsicmp wcsnicmp fileno isatty access close open sopen read write \
              lseek unlink getcwd chdir mkdir rmdir dup dup2 fdopen putenv tzset umask; do
    echo "$name = _$name"
  done; } >"$work/oldnames.def"
"$llvm/llvm-dlltool" -m i386:x86-64 -d "$work/oldnames.def" -l "$prefix/lib/oldnames.lib"

# -- Start-up library (its C part; operators new and delete follow libc++) --
echo "== start-up library"
start_objects=()
for source in "$start_dir"/*.c; do
  object="$work/$(basename "$source" .c).obj"
  cc -Wall -Wextra -c "$source" -o "$object"
  start_objects+=("$object")
done
"$llvm/llvm-lib" /out:"$prefix/lib/zodraw_crt_start.lib" "${start_objects[@]}"

# -- libc++ and compiler-rt's helpers -----------------------------------------
fetch llvm-toolchain-16 "$LLVM_VERSION" cmake runtimes libcxx libcxxabi llvm/cmake llvm/utils/llvm-lit \
  compiler-rt/lib/builtins
llvm_src="$work/llvm-toolchain-16"
builtins=(udivmodti4 udivti3 umodti3 divti3 modti3 divmodti4 muloti4 fixdfti fixsfti fixunsdfti fixunssfti
          floattidf floattisf floatuntidf floatuntisf)
objects=()
for name in "${builtins[@]}"; do
  cc -c "$llvm_src/compiler-rt/lib/builtins/$name.c" -o "$work/$name.obj"
  objects+=("$work/$name.obj")
done
"$llvm/llvm-lib" /out:"$prefix/lib/zodraw_builtins.lib" "${objects[@]}"

echo "== libc++ $LLVM_VERSION"
# wine's winbase.h declares FILE_DISPOSITION_INFO's one member before it
# makes DeleteFile a macro (Microsoft's after): set the member by position.
sed -i 's/info\.DeleteFile = TRUE;/info = {TRUE};/' "$llvm_src/libcxx/src/filesystem/posix_compat.h"
ZODRAW_MSVC_NO_LIBCXX=1 cmake_dep "$llvm_src/runtimes" -DLLVM_ENABLE_RUNTIMES=libcxx \
  -DLIBCXX_CXX_ABI=vcruntime \
  -DLIBCXX_ENABLE_SHARED=OFF -DLIBCXX_ENABLE_STATIC=ON -DLIBCXX_ENABLE_FILESYSTEM=ON -DLIBCXX_INCLUDE_TESTS=OFF \
  -DLIBCXX_INCLUDE_BENCHMARKS=OFF -DLIBCXX_INCLUDE_DOCS=OFF -DLIBCXX_ENABLE_EXPERIMENTAL_LIBRARY=OFF \
  -DLIBCXX_INSTALL_MODULES=OFF -DLLVM_INCLUDE_TESTS=OFF -DLLVM_INCLUDE_DOCS=OFF
[ -f "$prefix/lib/c++.lib" ] || mv "$prefix/lib/libc++.lib" "$prefix/lib/c++.lib"
rm -f "$prefix/lib/libc++experimental.lib"

# One object per operator (msvcrt_start/new_delete.cpp says why).
for operator in $(seq 1 20); do
  object="$work/new_delete_$operator.obj"
  "$llvm/clang++" --target=x86_64-pc-windows-msvc -O2 -std=c++17 -Wall -Wextra -nostdlibinc \
    -isystem "$prefix/include/c++/v1" -isystem "$start_dir/include" -isystem "$("$llvm/clang" -print-resource-dir)/include" \
    -isystem /usr/include/wine/wine/msvcrt -isystem /usr/include/wine/wine/windows -D_UCRT -DWINE_UNICODE_NATIVE \
    -D_DLL -DZOCRT_OPERATOR="$operator" -c "$start_dir/new_delete.cpp" -o "$object"
  start_objects+=("$object")
done
"$llvm/clang++" --target=x86_64-pc-windows-msvc -O2 -std=c++17 -Wall -Wextra -nostdlibinc \
  -isystem "$prefix/include/c++/v1" -isystem "$start_dir/include" -isystem "$("$llvm/clang" -print-resource-dir)/include" \
  -isystem /usr/include/wine/wine/msvcrt -isystem /usr/include/wine/wine/windows -D_UCRT -DWINE_UNICODE_NATIVE \
  -D_DLL -c "$start_dir/cxx_support.cpp" -o "$work/cxx_support.obj"
start_objects+=("$work/cxx_support.obj")
"$llvm/llvm-lib" /out:"$prefix/lib/zodraw_crt_start.lib" "${start_objects[@]}"

# -- zlib, libpng, libxml2, GoogleTest ---------------------------------------
# zlib's own CMake file wants the resource script that Debian's tarball
# leaves out: its sources are compiled directly.
fetch zlib "$ZLIB_VERSION"
zlib_objects=()
for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
            trees uncompr zutil; do
  cc -w -D_CRT_SECURE_NO_WARNINGS -D_UCRT -DWINE_UNICODE_NATIVE -nostdlibinc -isystem "$start_dir/include" \
    -isystem "$("$llvm/clang" -print-resource-dir)/include" -isystem /usr/include/wine/wine/msvcrt \
    -isystem /usr/include/wine/wine/windows -c "$work/zlib/$name.c" -o "$work/zlib/$name.obj"
  zlib_objects+=("$work/zlib/$name.obj")
done
"$llvm/llvm-lib" /out:"$prefix/lib/zlib.lib" "${zlib_objects[@]}"
cp "$work/zlib/zlib.h" "$work/zlib/zconf.h" "$prefix/include/"
# cairo's configure links -lz, which the driver reads as z.lib.
ln -s zlib.lib "$prefix/lib/z.lib"
write_pc() {  # write_pc NAME VERSION LIBS [REQUIRES]
  printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' "Name: $1" \
    "Description: $1 for the MSVC-ABI build" "Version: $2" "Requires: ${4:-}" 'Libs: -L${libdir} '"$3" \
    'Cflags: -I${includedir}' >"$prefix/lib/pkgconfig/$1.pc"
}
write_pc zlib "$ZLIB_VERSION" -lzlib

# LIBXML_STATIC while compiling libxml2 itself too: otherwise its objects
# carry dllexport directives, and a DLL linking them exports all of libxml2.
fetch libxml2 "$LIBXML2_VERSION"
# (CFLAGS, which CMake adds to the toolchain's flags; CMAKE_C_FLAGS would replace them.)
CFLAGS="-DLIBXML_STATIC" cmake_dep "$work/libxml2" \
  -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF \
  -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
  -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF
sed -i "s|^prefix=.*|prefix=$prefix|" "$prefix/lib/pkgconfig/libxml-2.0.pc"

fetch libpng1.6 "$LIBPNG_VERSION"
cmake_dep "$work/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_FILES=ON -DZLIB_LIBRARY="$prefix/lib/zlib.lib" -DZLIB_INCLUDE_DIR="$prefix/include"
# The .pc files SKIP_INSTALL_FILES leaves out, which cairo's configure asks for.
write_pc libpng16 "$LIBPNG_VERSION" -lpng16 zlib
write_pc libpng "$LIBPNG_VERSION" -lpng16 zlib

# pixman and cairo with their own configure scripts, told that the host is
# 64-bit Windows (their Windows code paths), compiled and linked as the
# toolchain file does.
resource_include="$("$llvm/clang" -print-resource-dir)/include"
wine_include=/usr/include/wine/wine
autotools_env=(
  CC="$llvm/clang --target=x86_64-pc-windows-msvc"
  CXX="$llvm/clang++ --target=x86_64-pc-windows-msvc"
  CXXCPP="$llvm/clang++ --target=x86_64-pc-windows-msvc -E -isystem $prefix/include/c++/v1"
  CPPFLAGS="-nostdlibinc -isystem $start_dir/include -isystem $resource_include -isystem $wine_include/msvcrt \
            -isystem $wine_include/windows -D_UCRT -DWINE_UNICODE_NATIVE -DUSE_COMPILER_EXCEPTIONS \
            -D_InterlockedCompareExchange128=zodraw_wine_InterlockedCompareExchange128 -D_DLL -I$prefix/include"
  LDFLAGS="-fuse-ld=lld -nostdlib -L$prefix/lib -Xlinker /nodefaultlib -Wno-unused-command-line-argument"
  LIBS="$prefix/lib/zodraw_crt_start.lib $prefix/lib/zodraw_builtins.lib $prefix/lib/vcruntime140.lib \
        $prefix/lib/ucrtbase.lib $prefix/lib/oldnames.lib $prefix/lib/kernel32.lib $prefix/lib/ntdll.lib \
        $prefix/lib/user32.lib $prefix/lib/gdi32.lib $prefix/lib/advapi32.lib $prefix/lib/msimg32.lib"
  AR="$llvm/llvm-ar" RANLIB="$llvm/llvm-ranlib" STRIP="$llvm/llvm-strip" NM="$llvm/llvm-nm"
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="")

# No MMX: pixman's MMX code takes Microsoft's compiler's __m64 for a
# structure, and 64-bit Windows has no MMX intrinsics; its cpuid probe wants
# intrin.h, which Microsoft's headers bring in elsewhere.
fetch pixman "$PIXMAN_VERSION"
(cd "$work/pixman" &&
  env "${autotools_env[@]}" CFLAGS="-O2 -w -include intrin.h" ./configure -q --host=x86_64-w64-mingw32 \
    --prefix="$prefix" --disable-shared --enable-static --disable-gtk --disable-libpng --disable-openmp \
    --disable-mmx >configure.log 2>&1 || { tail -30 configure.log; exit 1; }
  { env "${autotools_env[@]}" make -C pixman -j"$jobs" install CFLAGS="-O2 -w -include intrin.h" &&
    make install-pkgconfigDATA; } >build.log 2>&1 || { tail -50 build.log; exit 1; })

# The original tarball, as for the mingw-w64 build (Debian's patches make
# `make` re-run aclocal). CAIRO_WIN32_STATIC_BUILD: no DllMain, no DLL
# import of its functions, in cairo and in whatever includes cairo.h.
fetch cairo "$CAIRO_VERSION" --original
# cairoint.h exports every cairo function from whatever module links cairo
# wherever _MSC_VER is defined, static build or not; only its DLL should.
sed -i 's/^#ifdef _MSC_VER$/#if defined(_MSC_VER) \&\& !defined(CAIRO_WIN32_STATIC_BUILD)/' "$work/cairo/src/cairoint.h"
(cd "$work/cairo" &&
  env "${autotools_env[@]}" CFLAGS="-O2 -w -DCAIRO_WIN32_STATIC_BUILD" ./configure -q --host=x86_64-w64-mingw32 \
    --prefix="$prefix" --disable-shared --enable-static --enable-win32 --enable-png --enable-pdf --enable-svg \
    --disable-xlib --disable-xcb --disable-ft --disable-fc --disable-gobject --disable-trace \
    --disable-interpreter --disable-full-testing >configure.log 2>&1 || { tail -30 configure.log; exit 1; }
  env "${autotools_env[@]}" make -C src -j"$jobs" install >build.log 2>&1 || { tail -50 build.log; exit 1; })
# cairo.pc: what its static library needs, without the toolchain's own
# libraries that configure saw in LIBS.
sed -i -e 's/^Libs.private:.*/Libs.private: -lzlib -lgdi32 -lmsimg32/' \
       -e 's/^Cflags: \(.*\)/Cflags: \1 -DCAIRO_WIN32_STATIC_BUILD/' "$prefix/lib/pkgconfig/cairo.pc"

# cpp-httplib as its authors ship it, one header with all of the library
# (Debian's binary package splits it into a header and a shared library).
# Without TLS or compression; Windows' sockets come from ws2_32.
fetch cpp-httplib "$HTTPLIB_VERSION"
install -m 644 "$work/cpp-httplib/httplib.h" "$prefix/include/httplib.h"
printf '%s\n' "prefix=$prefix" 'includedir=${prefix}/include' "Name: cpp-httplib" \
  "Description: A C++ HTTP server and client library, header only" "Version: $HTTPLIB_VERSION" \
  "Libs: -lws2_32" 'Cflags: -I${includedir}' >"$prefix/lib/pkgconfig/cpp-httplib.pc"

# GoogleTest from the source Debian installs with libgtest-dev.
echo "== googletest $(dpkg-query -W -f='${Version}' googletest)"
cp -r /usr/src/googletest "$work/googletest"
cmake_dep "$work/googletest" -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON

stamp_text >"$stamp"
rm -rf "$work"
echo "win64 MSVC-ABI dependencies built in $prefix"
