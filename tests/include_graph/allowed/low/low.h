/*
 * Declares gLow for callers in other folders, without pulling in further headers.
 */
#pragma once

int gLow();
