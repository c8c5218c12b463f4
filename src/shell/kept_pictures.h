// Test programs load the same unchanged pictures (window frames, buttons,
// panels) in test after test. With this on, a picture decoded from a file
// is kept, and a later load of a file with the very same bytes, in the same
// blit mode and pixel format, gets a copy of its pixels without decoding it
// again (a picture that fails to load is never kept). Off in the game,
// whose picture cache loads each file once anyway. The game's fonts are
// kept the same way: a font file of the same bytes, line height and
// characters gets copies of the glyphs its first load encoded, and a
// picture whose pixel rows were already turned into run-length strips (the
// unit sprites', the front end's flares) gets a copy of those strips.
#pragma once

void keep_decoded_pictures(bool on);
bool keeping_decoded_pictures();
