/*
 * Ranges start as PROT_NONE mappings, where an access faults, until mprotect opens page-aligned
 * parts of them; the kernel supplies the memory at first touch.
 */
#include "os_memory.h"

#include <sys/mman.h>
#include <unistd.h>

void* OS_ReserveAddressSpace(size_t aSize)
{
  void* locAddress = mmap(nullptr, aSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return locAddress == MAP_FAILED ? nullptr : locAddress;
}

bool OS_CommitPages(void* anAddress, size_t aSize)
{
  return mprotect(anAddress, aSize, PROT_READ | PROT_WRITE) == 0;
}

size_t OS_GetPageSize()
{
  long locSize = sysconf(_SC_PAGESIZE);
  return locSize > 0 ? (size_t)locSize : 4096;
}
