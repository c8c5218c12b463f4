// The program keeps one object of many kinds (the game, the interface root,
// the front end, the local client...). A class that derives from
// CurrentObject<T> becomes the one GetCurrent finds from its construction
// to its destruction; a newer one takes the place of an older one.
#pragma once

template <typename T>
class CurrentObject {
public:
    CurrentObject(const CurrentObject&) = delete;
    CurrentObject& operator=(const CurrentObject&) = delete;

    static T* GetCurrent() { return static_cast<T*>(current_); }
    // Makes another object the current one and hands back the one there
    // was (in-process tests that play several machines in turn).
    static T* ExchangeCurrent(T* next) {
        T* was = GetCurrent();
        current_ = next;
        return was;
    }

protected:
    CurrentObject() { current_ = this; }
    ~CurrentObject() {
        if (current_ == this) current_ = nullptr;
    }

private:
    static inline CurrentObject* current_ = nullptr;
};
