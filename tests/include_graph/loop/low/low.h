/*
 * Declares gLow, whose int is a converted comparison: 1 for Yes, otherwise 0.
 */
#pragma once

int gLow();
