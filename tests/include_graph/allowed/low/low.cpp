/*
 * Yields a constant and calls nothing, so this folder depends on no other.
 */
#include "low/low.h"

int gLow() {
    return 1;
}
