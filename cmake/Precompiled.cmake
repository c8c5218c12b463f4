# Precompiled headers for the libraries (clang only; the test programs share
# their own, see tests/CMakeLists.txt). Each library precompiles the standard
# headers most of its files use and its most included heavy headers of its
# own: parsing them was a quarter of a game file's compile time in the check
# build. Every file still includes what it uses, so a build without them
# (g++, or -DVASTMERE_PCH=OFF) compiles the same code.
option(VASTMERE_PCH "Precompile the libraries' most used headers (clang)" ON)

function(vastmere_precompile target)
  if(NOT VASTMERE_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
  # Without its time stamp, so that ccache can reuse the header and the
  # objects built with it.
  target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
endfunction()
