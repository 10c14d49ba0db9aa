// Committing a written file to disk, for logs that must survive a crash that
// follows right after the write.
#pragma once

#include <cstdio>

// Flushes aFile's stdio buffer and asks the system to write the file's data to
// the disk. False when either step fails.
bool OS_SyncFile(FILE* aFile);
