// Address-space reservation and page commits for the core's page-based
// allocators: a range is reserved without access once, and pages inside it are
// made readable and writable as they are needed. Pages are never given back.
#pragma once

#include <cstddef>

// Reserves aSize bytes of address space with no access and no backing store.
// Returns the start (aligned to the system's page size), or null on failure.
void* OS_ReserveAddressSpace(size_t aSize);

// Makes aSize bytes at anAddress (inside a reserved range, page-aligned)
// readable and writable, zero-filled. False when the system refuses.
bool OS_CommitPages(void* anAddress, size_t aSize);

// The system's page size in bytes.
size_t OS_GetPageSize();
