# Cross-compiles for 64-bit Windows with Debian's mingw-w64 for the Universal C Runtime
# (g++-mingw-w64-ucrt64, Debian 13 and later; the runtime of MSYS2's UCRT64 environment) and
# runs the results under Wine. Debian builds these compilers with the posix thread model only,
# so the win64-ucrt preset makes its Corvane.exe with them too.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_C_COMPILER x86_64-w64-mingw32ucrt-gcc)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32ucrt-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32ucrt-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32ucrt)
