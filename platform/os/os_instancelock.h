// The lock that marks the one running instance of a program: an advisory
// lock (flock) on a file of the user's runtime folder ($XDG_RUNTIME_DIR, else
// the user's cache folder). The kernel drops it when the process ends,
// however it ends, so a killed program never blocks the next start; the PID
// the file holds is only for people reading it and is never trusted.
#pragma once

#include <string>

// The lock file of aName: "<runtime folder>/<aName>.lock".
std::string OS_GetInstanceLockPath(const char* aName);
// True when this process now holds the lock of aName (or already did), false
// when another process holds it. A lock file that cannot be made or locked
// for another reason is logged to stderr and counts as held, so that a
// program runs rather than refusing to start.
bool OS_AcquireInstanceLock(const char* aName);
// Drops the lock this process holds, if any.
void OS_ReleaseInstanceLock();
