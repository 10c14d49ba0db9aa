// The one check of names read from data (map documents, type files, models)
// before they become parts of paths: a name that passes names one file or
// folder inside the folder it is joined to and cannot lead out of it. The
// callers decide what a refused name costs (a problem, a skipped file).
#pragma once

#include "kc_string.h"

// A name of one file in a folder: not empty, no "..", no folder separator
// ("/" or "\", so no absolute path either), no drive colon and no control
// character.
bool KF_IsBareFileName(const char* aName);

// Why aName is not a bare file name, in words for a message ("holds a folder
// separator"); null when it is one.
const char* KF_GetFileNameFault(const char* aName);

// aName made into a bare file name: separators, drive colons, control
// characters and the wildcard characters * ? " < > | become "_", and so does
// every ".."; an empty name gives "_".
KC_String KF_MakeBareFileName(const char* aName);

// A path of the data set that a script, a replay or the host names: relative
// (no leading separator, no drive colon), no ".." part, not empty and shorter
// than aMaximumLength; it names a file inside the mounted archives and data
// folders.
bool KF_IsDataSetPath(const char* aPath, size_t aMaximumLength);
