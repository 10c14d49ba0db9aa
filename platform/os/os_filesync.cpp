/*
 * Flushes stdio first, because fsync covers only what reached the kernel.
 */
#include "os_filesync.h"

#include <unistd.h>

bool OS_SyncFile(FILE* aFile)
{
  if (!aFile || fflush(aFile) != 0)
    return false;
  return fsync(fileno(aFile)) == 0;
}
