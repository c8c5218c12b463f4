// The front end. Stand-in until the front end is built: only what the
// video device calls.
#pragma once

// Deletes the front end's shared background pictures (none yet).
void FreeFrontEndImages();
