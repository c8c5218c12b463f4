// A cast for lists whose objects are nearly always of one exact type (a
// country's cities, its trading posts): the type's identity answers at
// once, and only another kind of object pays for the cast through the
// class tree.
#pragma once

#include <typeinfo>

// The object as a T, or null when it is none (a cast's answer).
template <typename T, typename Base>
const T* CastFavouringExact(const Base* object) {
    if (object == nullptr) return nullptr;
    if (typeid(*object) == typeid(T)) return static_cast<const T*>(object);
    return dynamic_cast<const T*>(object);
}
template <typename T, typename Base>
T* CastFavouringExact(Base* object) {
    return const_cast<T*>(CastFavouringExact<T>(static_cast<const Base*>(object)));
}
