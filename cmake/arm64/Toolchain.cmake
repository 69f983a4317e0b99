# The cross build for 64-bit ARM Linux (make test-arm64): Debian's cross compilers, the arm64
# builds of the libraries through multiarch (/usr/lib/aarch64-linux-gnu), the test programs run
# under qemu-user. Headers that are the same for every architecture (rapidjson, stb, the JNI
# headers) come from /usr/include and the JDK as in the native build.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries and packages of the target only; programs of this machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The test programs run on the arm64 C library that multiarch installs with the libraries
# above (/lib/ld-linux-aarch64.so.1). Not the cross compilers' copy (qemu -L
# /usr/aarch64-linux-gnu): its loader with the newer multiarch C library beside it hangs the
# first thread a program starts.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
