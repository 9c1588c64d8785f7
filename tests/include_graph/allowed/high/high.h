/*
 * Declares gHigh and includes nothing, so using it adds no further dependency.
 */
#pragma once

int gHigh();
