// The core's few direct questions to the operating system: clipboard text,
// the user's and the computer's names, byte order, the operating-system
// generation, and the debug-symbol file that may travel packed at the end of
// the program file.
#pragma once

#include "kc_string.h"

#include <cstdint>
#include <vector>

// Puts text on the clipboard with every line feed as carriage return and line
// feed. The UI layer installs the hook that reaches a clipboard; without one
// (headless) nothing is copied and the result is false.
typedef bool (*KC_ClipboardHook)(const char* aText);
void KC_SetClipboardHook(KC_ClipboardHook aHook);
bool KC_CopyTextToClipboard(const char* aText);

// At most 255 characters; empty when the system does not say.
void KC_GetUserName(KC_String& anOut);
void KC_GetComputerName(KC_String& anOut);

inline uint32_t KC_ByteSwap32(uint32_t aValue)
{
  return (aValue >> 24) | ((aValue >> 8) & 0xFF00u) | ((aValue << 8) & 0xFF0000u) | (aValue << 24);
}

// True on every system this program runs on (a current operating system).
bool KC_IsVistaOrLater();

// The packed debug-symbol file at the end of a program file, found by its
// trailer {u32 packed size, u32 unpacked size, "fbdp"}. False, leaving
// anOut empty, when the file has no trailer, a size does not fit the file,
// or the data does not unpack to exactly the unpacked size.
bool KC_ReadDebugSymbolTrailer(const char* aProgramPath, std::vector<uint8_t>& anOut);
// The name of the symbol file beside a program: ".exe" becomes ".pdb", any
// other name gets ".pdb" appended.
KC_String KC_GetDebugSymbolFileName(const char* aProgramPath);
// Writes the running program's packed symbol file beside it; silent about
// programs without one and about every failure.
void KC_ExtractDebugSymbols();
