#include "ui/view_state.h"

CKVViewState& GetViewState() {
    static CKVViewState state;
    return state;
}

void ResetViewState() { GetViewState() = CKVViewState{}; }
