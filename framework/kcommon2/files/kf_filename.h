// Checks of file names read from data before they become parts of paths.
#pragma once

// A name of one file in a folder: not empty, "." or "..", and without folder
// separators, a drive colon or control characters.
bool KF_IsBareFileName(const char* aName);
