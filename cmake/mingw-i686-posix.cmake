# Cross-builds the tests that run under Wine, posix thread model:
# GoogleTest needs std::mutex, which GCC 12's win32 model lacks. The programs
# they test come from the build made with mingw-i686.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
