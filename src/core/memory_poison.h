// Memory kept for reuse (a pool, a spare block) is marked as not to be
// touched while it waits, so that under the address sanitizer a pointer
// left to what stood there still stops the program. Elsewhere the marks
// cost nothing.
#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASTMERE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VASTMERE_ADDRESS_SANITIZER)
#define VASTMERE_ADDRESS_SANITIZER 1
#endif

#ifdef VASTMERE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
inline void PoisonMemory(const volatile void* at, std::size_t size) { __asan_poison_memory_region(at, size); }
inline void UnpoisonMemory(const volatile void* at, std::size_t size) { __asan_unpoison_memory_region(at, size); }
#else
inline void PoisonMemory(const volatile void*, std::size_t) {}
inline void UnpoisonMemory(const volatile void*, std::size_t) {}
#endif
