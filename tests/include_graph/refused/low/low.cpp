#include "low/low.h"

#include "high/high.h"

// A lower folder calling up: the graph refuses it.
int gLow() {
    return gHigh() - 1;
}
