# Libraries the game links. Each comes from a Debian package that ./check
# and ./play install (see scripts/packages).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(BZip2 REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)

# What the platform layer is built on (the engine core adds libbz2). FFmpeg
# is linked only by the movie decoder module and the sample-world generator.
add_library(vastmere_deps INTERFACE)
target_link_libraries(vastmere_deps INTERFACE
  Threads::Threads
  PkgConfig::SDL2 PkgConfig::SDL2_MIXER PkgConfig::ENET)

# LAME encodes the sample world's music tracks; only the generator links it.
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)

# FreeType renders the sample world's fonts from a DejaVu font
# (fonts-dejavu-core); only the generator links it.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
