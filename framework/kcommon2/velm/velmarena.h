// Memory of the instances a compile reads into a namespace. Objects, their
// texts and member tables are carved from 64 KiB chunks of the namespace's
// arena instead of one heap block each, and the chunks go back all at once
// when the namespace lets go of the arena and the last object in it is gone.
// VelmText is the text field of the Velm objects: its characters are owned
// on the heap, lie in an arena or are program-wide constants, so that a
// clone shares what it may share instead of copying it.
#pragma once

#include <cstddef>
#include <cstdint>

class VelmArena
{
public:
  enum
  {
    CHUNK_SIZE = 65536,
    // Chunks come in slabs of this many (the first slab holds one), so that
    // the alignment costs one slab's worth of slack, not one per chunk.
    SLAB_CHUNKS = 16,
    // Texts and tables this large go to the heap, owned by their object.
    LARGE_SIZE = 4096,
  };

  VelmArena();
  VelmArena(const VelmArena&) = delete;
  VelmArena& operator=(const VelmArena&) = delete;

  // An object's memory (8-byte aligned); counted until FreeObject. Null when
  // no chunk can be had.
  void* AllocObject(size_t aSize);
  void FreeObject(void* anObject);
  // A block that lives as long as the arena (8-byte aligned); aSize must be
  // below LARGE_SIZE.
  void* AllocBlock(size_t aSize);
  // A copy of aLength characters and a terminator (4-byte aligned); aLength
  // must be below LARGE_SIZE.
  char* AllocText(const char* aText, int aLength);

  // The owner lets go; the arena goes when no object is left in it.
  void Release();

  // The arena of memory from AllocObject, AllocBlock or AllocText.
  static VelmArena* Of(const void* aPointer);

  // The arena that new Velm objects of the calling thread come from (null:
  // the heap), as set by VelmArenaScope.
  static VelmArena* Current();
  // Called by a Velm object's constructor: true when the object's memory
  // came from an arena a moment ago.
  static bool TakeAllocation(const void* anObject);
  // Memory for a new Velm object: the current arena's, else the heap's.
  static void* NewObject(size_t aSize);

  // The copy made in this arena of a text that lies outside it, during the
  // current scope; null when none is known.
  const char* FindCopy(const void* aSource) const;
  void AddCopy(const void* aSource, const char* aCopy);
  void ForgetCopies();

private:
  ~VelmArena();
  bool NewChunk();
  void* Carve(size_t aSize, size_t anAlignment);
  void DeleteIfUnused();

  struct Chunk;
  struct CopyEntry
  {
    const void* mySource;
    const char* myCopy;
  };

  // The slabs, each through the header of its first chunk.
  Chunk* mySlabs;
  // Chunks of the newest slab not handed out yet.
  char* myNextChunk;
  int myChunksLeft;
  char* myFree;
  char* myEnd;
  int64_t myLiveObjects;
  bool myReleased;
  // Copies of the type objects' texts made during the current scope, by
  // source address (open addressing; sources stay alive and unchanged for
  // the scope).
  CopyEntry* myCopies;
  uint32_t myCopyCapacity;
  uint32_t myCopyCount;
};

// Makes anArena the source of new Velm objects on this thread for the
// scope (null: the heap), and restores the previous one after it.
class VelmArenaScope
{
public:
  explicit VelmArenaScope(VelmArena* anArena);
  ~VelmArenaScope();
  VelmArenaScope(const VelmArenaScope&) = delete;
  VelmArenaScope& operator=(const VelmArenaScope&) = delete;

private:
  VelmArena* myPrevious;
  VelmArena* myArena;
};

// A text field: one word, the characters' address with the kind in its two
// low bits (every text here is at least 4-byte aligned): 0 a program-wide
// constant, 1 owned on the heap, 2 inside an arena chunk.
class VelmText
{
public:
  VelmText() : myBits((uintptr_t)ourEmpty) {}
  ~VelmText() { Free(); }
  VelmText(const VelmText&) = delete;
  VelmText& operator=(const VelmText&) = delete;

  const char* Get() const { return (const char*)(myBits & ~(uintptr_t)KIND_MASK); }
  operator const char*() const { return Get(); }
  bool IsEmpty() const { return *Get() == 0; }
  bool operator==(const char* aText) const;
  bool operator!=(const char* aText) const { return !(*this == aText); }

  // A copy of aText (null: empty) in anArena, or on the heap without one.
  void Set(const char* aText, VelmArena* anArena);
  void Set(const char* aText, int aLength, VelmArena* anArena);
  // One of the constants below, never copied.
  void SetConstant(const char* aConstant);
  // The text of another field, for an object of anArena: shared when it is
  // a constant or lies in the same arena, else copied (once per scope into
  // the arena for a text of a type object).
  void CopyFrom(const VelmText& aSource, VelmArena* anArena);
  // The same for characters that some other owner keeps alive meanwhile.
  void CopyFromKept(const char* aSource, VelmArena* anArena);
  void Clear();

  // 4-byte aligned constants.
  static const char* const ourEmpty;
  static const char* const ourNull;
  static const char* const ourEmptyValue;
  static const char* const ourPrototype;

private:
  enum
  {
    KIND_CONSTANT = 0,
    KIND_HEAP = 1,
    KIND_ARENA = 2,
    KIND_MASK = 3,
  };
  int Kind() const { return (int)(myBits & KIND_MASK); }
  void Free();

  uintptr_t myBits;
};
