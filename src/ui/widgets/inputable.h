// What takes input events offered by the interface root: its answers are
// those of the drawables (0 not taken, 1 remove and delete me, 2 bring me
// to the top, 3 taken).
#pragma once

class CKVEvent;

class CInputable {
public:
    virtual ~CInputable() = default;
    virtual int HandleInput(CKVEvent* event) = 0;
};
