/*
 * Hands out memory for objects, blocks and texts from the front of aligned chunks and gives it
 * back only when the whole arena goes. An arena deletes itself once Release has been called and
 * its live object count is zero, whichever comes last. A scope sets the thread's current arena;
 * NewObject draws from it and notes the address, which TakeAllocation then claims. VelmText copies
 * into an arena where it can and onto the heap otherwise, and within a scope it reuses the copy
 * already made of the same source address.
 */
#include "velmarena.h"

#include "kc_assert.h"

#include <cstring>
#include <new>

namespace
{
  thread_local VelmArena* locCurrentArena = nullptr;
  thread_local const void* locLastArenaObject = nullptr;

  // Without the alignment an address could have one of its two low bits set, and Kind would take
  // the constant for a heap or arena text.
  alignas(4) const char locEmptyText[] = "";
  alignas(4) const char locNullText[] = "NULL";
  alignas(4) const char locEmptyValueText[] = "<empty>";
  alignas(4) const char locPrototypeText[] = "PROTOTYPE";

  uint32_t locCopySlot(const void* aSource, uint32_t aCapacity)
  {
    // Aligned addresses end in zero bits and would crowd into few slots, so the mixed upper bits
    // of the product are used. The mask needs a capacity that is a power of two, as AddCopy keeps
    // it (64, 128, ...).
    const uint64_t locKey = (uint64_t)(uintptr_t)aSource;
    return (uint32_t)((locKey * 0x9E3779B97F4A7C15ull) >> 32) & (aCapacity - 1);
  }
}

const char* const VelmText::ourEmpty = locEmptyText;
const char* const VelmText::ourNull = locNullText;
const char* const VelmText::ourEmptyValue = locEmptyValueText;
const char* const VelmText::ourPrototype = locPrototypeText;

// ---- VelmArena --------------------------------------------------------------------------

// Every chunk starts with this header and is aligned to its own size, so the
// arena of any address inside it is found by masking.
struct VelmArena::Chunk
{
  VelmArena* myArena;
  Chunk* myNext;
};

VelmArena::VelmArena()
  : mySlabs(nullptr), myNextChunk(nullptr), myChunksLeft(0), myFree(nullptr), myEnd(nullptr), myLiveObjects(0), myReleased(false), myCopies(nullptr),
    myCopyCapacity(0), myCopyCount(0)
{
}

VelmArena::~VelmArena()
{
  ForgetCopies();
  while (mySlabs)
  {
    // Read before the delete, because the header lies in the memory being freed.
    Chunk* locNext = mySlabs->myNext;
    ::operator delete(mySlabs, std::align_val_t(CHUNK_SIZE));
    mySlabs = locNext;
  }
}

bool VelmArena::NewChunk()
{
  if (myChunksLeft == 0)
  {
    // A small arena thus costs one chunk of 64 KiB; each later slab is 16 of them, 1 MiB.
    const int locCount = mySlabs ? (int)SLAB_CHUNKS : 1;
    void* locSlab = ::operator new((size_t)locCount * CHUNK_SIZE, std::align_val_t(CHUNK_SIZE), std::nothrow);
    if (!locSlab)
      return false;
    mySlabs = new (locSlab) Chunk{this, mySlabs};
    myNextChunk = (char*)locSlab;
    myChunksLeft = locCount;
  }
  char* locMemory = myNextChunk;
  // The first chunk of a slab already has its header, and writing it again would cut the link to
  // the older slabs.
  if (locMemory != (char*)mySlabs)
    new (locMemory) Chunk{this, nullptr};
  myNextChunk += CHUNK_SIZE;
  --myChunksLeft;
  myFree = locMemory + sizeof(Chunk);
  myEnd = locMemory + CHUNK_SIZE;
  return true;
}

void* VelmArena::Carve(size_t aSize, size_t anAlignment)
{
  KC_ASSERT(aSize < (size_t)CHUNK_SIZE - sizeof(Chunk));
  uintptr_t locStart = ((uintptr_t)myFree + (anAlignment - 1)) & ~(uintptr_t)(anAlignment - 1);
  // A request that does not fit abandons the rest of the current chunk; nothing returns to it
  // later.
  if (!myFree || locStart + aSize > (uintptr_t)myEnd)
  {
    if (!NewChunk())
      return nullptr;
    locStart = ((uintptr_t)myFree + (anAlignment - 1)) & ~(uintptr_t)(anAlignment - 1);
  }
  myFree = (char*)(locStart + aSize);
  return (void*)locStart;
}

void* VelmArena::AllocObject(size_t aSize)
{
  void* locMemory = Carve(aSize, 8);
  if (locMemory)
    ++myLiveObjects;
  return locMemory;
}

void VelmArena::FreeObject(void* anObject)
{
  KC_ASSERT(myLiveObjects > 0);
  --myLiveObjects;
  // This may delete the arena, so the caller must not touch it afterwards.
  DeleteIfUnused();
}

void* VelmArena::AllocBlock(size_t aSize)
{
  // A zero-size block at the very end of a chunk would have the address of the next one, and Of
  // would read the wrong header.
  return Carve(aSize ? aSize : 1, 8);
}

char* VelmArena::AllocText(const char* aText, int aLength)
{
  char* locCopy = (char*)Carve((size_t)aLength + 1, 4);
  if (!locCopy)
    return nullptr;
  memcpy(locCopy, aText, (size_t)aLength);
  locCopy[aLength] = 0;
  return locCopy;
}

void VelmArena::Release()
{
  myReleased = true;
  DeleteIfUnused();
}

void VelmArena::DeleteIfUnused()
{
  if (myReleased && myLiveObjects == 0)
    delete this;
}

VelmArena* VelmArena::Of(const void* aPointer)
{
  const Chunk* locChunk = (const Chunk*)((uintptr_t)aPointer & ~(uintptr_t)(CHUNK_SIZE - 1));
  return locChunk->myArena;
}

VelmArena* VelmArena::Current()
{
  return locCurrentArena;
}

bool VelmArena::TakeAllocation(const void* anObject)
{
  if (!locLastArenaObject || locLastArenaObject != anObject)
    return false;
  // An address is claimed once; a second call for the same object gets false.
  locLastArenaObject = nullptr;
  return true;
}

void* VelmArena::NewObject(size_t aSize)
{
  if (locCurrentArena)
  {
    if (void* locMemory = locCurrentArena->AllocObject(aSize))
    {
      locLastArenaObject = locMemory;
      return locMemory;
    }
  }
  // Also reached when the arena has no chunk to give. The address is not noted, so TakeAllocation
  // answers false for it.
  return ::operator new(aSize);
}

const char* VelmArena::FindCopy(const void* aSource) const
{
  if (!myCopyCount)
    return nullptr;
  // The loop ends because AddCopy keeps at least half of the slots empty.
  for (uint32_t i = locCopySlot(aSource, myCopyCapacity);; i = (i + 1) & (myCopyCapacity - 1))
  {
    if (!myCopies[i].mySource)
      return nullptr;
    if (myCopies[i].mySource == aSource)
      return myCopies[i].myCopy;
  }
}

void VelmArena::AddCopy(const void* aSource, const char* aCopy)
{
  // At 64 slots the 32nd entry still fits (32 * 2 = 64), while the 33rd doubles the table to 128.
  // If that allocation fails the copy is simply not recorded, and a later lookup misses.
  if ((myCopyCount + 1) * 2 > myCopyCapacity)
  {
    const uint32_t locCapacity = myCopyCapacity ? myCopyCapacity * 2 : 64;
    CopyEntry* locTable = new (std::nothrow) CopyEntry[locCapacity]();
    if (!locTable)
      return;
    for (uint32_t i = 0; i < myCopyCapacity; ++i)
    {
      if (!myCopies[i].mySource)
        continue;
      uint32_t j = locCopySlot(myCopies[i].mySource, locCapacity);
      while (locTable[j].mySource)
        j = (j + 1) & (locCapacity - 1);
      locTable[j] = myCopies[i];
    }
    delete[] myCopies;
    myCopies = locTable;
    myCopyCapacity = locCapacity;
  }
  uint32_t i = locCopySlot(aSource, myCopyCapacity);
  while (myCopies[i].mySource && myCopies[i].mySource != aSource)
    i = (i + 1) & (myCopyCapacity - 1);
  if (!myCopies[i].mySource)
    ++myCopyCount;
  myCopies[i] = CopyEntry{aSource, aCopy};
}

void VelmArena::ForgetCopies()
{
  delete[] myCopies;
  myCopies = nullptr;
  myCopyCapacity = 0;
  myCopyCount = 0;
}

// ---- VelmArenaScope ---------------------------------------------------------------------

VelmArenaScope::VelmArenaScope(VelmArena* anArena) : myPrevious(locCurrentArena), myArena(anArena)
{
  locCurrentArena = anArena;
}

// Scopes must end in the reverse order of their start. A nested scope of the same arena keeps the
// copies for the outer one.
VelmArenaScope::~VelmArenaScope()
{
  // The copies are known to match their sources only while the scope lasts.
  if (myArena && myArena != myPrevious)
    myArena->ForgetCopies();
  locCurrentArena = myPrevious;
  locLastArenaObject = nullptr;
}

// ---- VelmText -----------------------------------------------------------------------------

bool VelmText::operator==(const char* aText) const
{
  return strcmp(Get(), aText ? aText : "") == 0;
}

void VelmText::Free()
{
  if (Kind() == KIND_HEAP)
    ::operator delete((void*)Get());
  // The field goes back to a valid empty text, so Get does not return null after a Free.
  myBits = (uintptr_t)ourEmpty;
}

void VelmText::Clear()
{
  Free();
}

void VelmText::SetConstant(const char* aConstant)
{
  KC_ASSERT(((uintptr_t)aConstant & KIND_MASK) == 0);
  Free();
  myBits = (uintptr_t)aConstant;
}

void VelmText::Set(const char* aText, VelmArena* anArena)
{
  Set(aText, aText ? (int)strlen(aText) : 0, anArena);
}

void VelmText::Set(const char* aText, int aLength, VelmArena* anArena)
{
  if (!aText || aLength <= 0)
  {
    Free();
    return;
  }
  if (anArena && aLength < VelmArena::LARGE_SIZE)
  {
    if (char* locCopy = anArena->AllocText(aText, aLength))
    {
      Free();
      myBits = (uintptr_t)locCopy | KIND_ARENA;
      return;
    }
  }
  // The copy is complete before Free runs, here and in the arena branch, so aText may point into
  // this field's own text.
  char* locCopy = (char*)::operator new((size_t)aLength + 1);
  memcpy(locCopy, aText, (size_t)aLength);
  locCopy[aLength] = 0;
  Free();
  myBits = (uintptr_t)locCopy | KIND_HEAP;
}

void VelmText::CopyFrom(const VelmText& aSource, VelmArena* anArena)
{
  // Sharing with itself would lose the text: Free resets the very bits that are read next.
  if (&aSource == this)
    return;
  const int locKind = aSource.Kind();
  if (locKind == KIND_CONSTANT || (locKind == KIND_ARENA && anArena && VelmArena::Of(aSource.Get()) == anArena))
  {
    Free();
    myBits = aSource.myBits;
    return;
  }
  CopyFromKept(aSource.Get(), anArena);
}

void VelmText::CopyFromKept(const char* aSource, VelmArena* anArena)
{
  if (!aSource || !*aSource)
  {
    Free();
    return;
  }
  // Within a scope the sources are the type objects, which neither change
  // nor go while it lasts: one copy in the arena serves every clone.
  const bool locCache = anArena && anArena == VelmArena::Current();
  if (locCache)
  {
    const char* locCopy = anArena->FindCopy(aSource);
    // The address alone is not trusted: the characters are compared too, so a source that now
    // holds other text gets a new copy.
    if (locCopy && strcmp(locCopy, aSource) == 0)
    {
      Free();
      myBits = (uintptr_t)locCopy | KIND_ARENA;
      return;
    }
  }
  Set(aSource, anArena);
  // A heap copy belongs to this field alone and is freed with it, so only arena copies are
  // recorded for sharing.
  if (locCache && Kind() == KIND_ARENA)
    anArena->AddCopy(aSource, Get());
}
