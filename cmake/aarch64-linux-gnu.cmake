# Cross build for 64-bit ARM Linux (the `cross-aarch64` preset): Debian's g++-aarch64-linux-gnu
# with the arm64 multiarch libhwy-dev, libgmp-dev and libgtest-dev (after `dpkg --add-architecture
# arm64`; debian-packages.txt lists them for CI). The tests, and help2man's reading of the
# programs, run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries, CMake packages and pkg-config files from the arm64 multiarch folders only.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# The arm64 libraries bring the arm64 C library with its loader, at the path the programs name,
# so qemu needs no -L: with -L /usr/aarch64-linux-gnu the cross toolchain's loader (another
# build of glibc) would be mixed with the multiarch libc, and a program that starts a thread
# hangs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
