// The base of every handle of the physics object interface: a type tag and an
// interlocked reference count that starts at 1 for the creator. Handles only
// keep their data here; whatever simulates them lives behind KP_World.
#pragma once

#include <cstdint>

class KP_Object
{
public:
  // The type tags of the handle kinds (3 is not used; shapes, which the
  // client never asks the tag of, take 8).
  enum Type
  {
    TYPE_RIGID_BODY = 1,
    TYPE_CONSTRAINT = 2,
    TYPE_EXPLOSION = 4,
    TYPE_RAGDOLL = 5,
    TYPE_FORCE_ACTION = 6,
    TYPE_AABB_PHANTOM = 7,
    TYPE_SHAPE = 8,
  };

  explicit KP_Object(int aType) : myUserWord(0), myType(aType), myRefCount(1) {}
  virtual ~KP_Object();

  KP_Object(const KP_Object&) = delete;
  KP_Object& operator=(const KP_Object&) = delete;

  // Both return the new count; the handle deletes itself when Release brings
  // the count to 0 or below.
  int AddRef();
  int Release();

  int GetType() const { return myType; }
  int GetRefCount() const { return myRefCount; }
  uint32_t GetUserWord() const { return myUserWord; }
  void SetUserWord(uint32_t aWord) { myUserWord = aWord; }

private:
  uint32_t myUserWord;
  int myType;
  int myRefCount;
};
