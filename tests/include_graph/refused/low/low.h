/*
 * Includes nothing: the upward dependency comes from low.cpp, not from this declaration.
 */
#pragma once

int gLow();
