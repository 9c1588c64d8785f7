/*
 * Declares the function that low/low.cpp calls upward; this header itself includes nothing.
 */
#pragma once

int gHigh();
