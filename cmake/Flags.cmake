# Compiler flags shared by every target of the project.
add_library(vastmere_flags INTERFACE)

target_compile_options(vastmere_flags INTERFACE
  -Wall -Wextra -Werror
  # Every machine of a game must compute the same floats.
  -ffp-contract=off -fno-fast-math)

# Programs load only the shared libraries they use: every test program links
# the whole game library, and loading every media library costs each test
# process half a second.
target_link_options(vastmere_flags INTERFACE -Wl,--as-needed)

if(VASTMERE_SANITIZE)
  set(VASTMERE_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  target_compile_options(vastmere_flags INTERFACE ${VASTMERE_SAN_FLAGS})
  target_link_options(vastmere_flags INTERFACE ${VASTMERE_SAN_FLAGS})
endif()

if(VASTMERE_FUZZ)
  target_compile_options(vastmere_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer -g -O1)
  target_link_options(vastmere_flags INTERFACE -fsanitize=address,undefined)
endif()
