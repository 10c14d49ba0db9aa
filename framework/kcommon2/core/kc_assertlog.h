// The optional assert log: a text file that collects the failed assertions and
// crash reports of a run. Off until a program names the file; the first write
// of a run replaces the file and starts it with the header and build stamp.
#pragma once

// The texts are copied and cut at 255 characters. An empty name (the initial
// state) means no assert log.
void KC_SetAssertLogFile(const char* aName);
void KC_SetAssertLogHeader(const char* aText);
const char* KC_GetAssertLogFile();

// Appends aText to the assert log and commits it to disk before returning, so
// that a crash right after the call loses nothing. Nothing when no name is set.
void KC_AppendToAssertLog(const char* aText);
