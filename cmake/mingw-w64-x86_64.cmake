# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-build for 64-bit Windows with Debian's mingw-w64, posix thread model
# (std::thread and std::mutex), linked statically so the programs need no
# compiler DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TAVRELO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVRELO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVRELO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVRELO_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TAVRELO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
