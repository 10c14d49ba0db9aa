// Strict reading of numbers written as text by the program's own files.
#pragma once

#include <cstddef>

// A decimal number in the C locale: [sign] digits [. digits] [e [sign]
// digits], all aLength characters of it (a NUL inside refuses it), finite as
// a float. False leaves aValueOut untouched.
bool KC_ParseDecimalFloat(const char* aText, size_t aLength, float* aValueOut);
