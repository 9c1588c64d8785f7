/*
 * Builds its result on the lower folder, a call that goes downward only.
 */
#include "high/high.h"

#include "low/low.h"

int gHigh() {
    // Waits until the box is answered: Yes gives 1 + 1 = 2, any other answer 0 + 1 = 1.
    return gLow() + 1;
}
