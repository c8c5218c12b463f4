// Run-time objects for the benchmarks: fresh identity registries and n
// objects, each with a new identity.
#pragma once

#include <memory>
#include <vector>

#include "core/identity.h"

template <typename T>
std::vector<std::unique_ptr<T>> MakeRegisteredObjects(int n) {
    InitIdentityRegistries(kNullID);
    std::vector<std::unique_ptr<T>> objects;
    objects.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        objects.push_back(std::make_unique<T>());
        objects.back()->AssignNewID();
    }
    return objects;
}
