// Holding the provinces' animations while frames are not drawn.
#pragma once

// While the program neither draws nor shows its frames (a driver of the
// program that looks at one frame in several), the map keeps the animation
// ticks meant for the provinces' pictures and passes them on summed with
// the tick of the next frame drawn: the pictures then stand where they
// would have stood. The main loop sets it before each pass's clock.
void HoldProvinceAnimations(bool hold);
