/*
 * Declares gHigh, which returns only after gLow's message box closes.
 */
#pragma once

int gHigh();
