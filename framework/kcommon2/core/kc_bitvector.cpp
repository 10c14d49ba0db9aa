/*
 * Manages the byte buffer behind the bit set: sizing, clearing, copying and a one-time self-test.
 * Init, Resize and assignment each decide whether the present buffer can stay or must be replaced.
 * myNumBytes is the allocated size, so after a smaller Init or Resize it can exceed what
 * myNumIndices needs.
 */
#include "kc_bitvector.h"

#include "kc_memory.h"
#include "kc_misc.h"

#include <atomic>
#include <cstring>
#include <vector>

void KC_BitVector::Init(uint32_t aNumIndices)
{
  SelfTest();
  KC_ASSERT(aNumIndices);
  // Rounds up to whole bytes: 9 bits give (9 + 7) / 8 = 2. The sum is done in 64 bits so that a
  // count near the 32-bit limit does not wrap to a tiny size.
  int32_t locNeeded = (int32_t)(((uint64_t)aNumIndices + 7) / 8);
  if (!myData || myNumBytes < locNeeded)
  {
    KC_TempFree(myData);
    myData = static_cast<unsigned char*>(KC_TempAllocIfOnStack(this, locNeeded));
    myNumBytes = locNeeded;
  }
  myNumIndices = aNumIndices;
  memset(myData, 0, (size_t)myNumBytes);
}

void KC_BitVector::Resize(uint32_t aNumIndices)
{
  KC_ASSERT(aNumIndices);
  int32_t locNeeded = (int32_t)(((uint64_t)aNumIndices + 7) / 8);
  if (myData && myNumBytes >= locNeeded)
  {
    myNumIndices = aNumIndices;
    memset(myData, 0, (size_t)myNumBytes);
    return;
  }
  unsigned char* locData = static_cast<unsigned char*>(KC_TempAllocIfOnStack(this, locNeeded));
  memset(locData, 0, (size_t)locNeeded);
  if (myData)
    memcpy(locData, myData, (size_t)myNumBytes);
  KC_TempFree(myData);
  myData = locData;
  myNumBytes = locNeeded;
  myNumIndices = aNumIndices;
}

void KC_BitVector::SetAll()
{
  if (myData)
    memset(myData, 0xFF, (size_t)myNumBytes);
}

void KC_BitVector::Free()
{
  KC_TempFree(myData);
  // The counts stay as they were, so the null pointer alone marks a freed vector; Init, Resize,
  // SetAll and assignment test for it.
  myData = nullptr;
}

KC_BitVector& KC_BitVector::operator=(const KC_BitVector& aBitVector)
{
  if (&aBitVector == this)
    return *this;
  KC_ASSERT(aBitVector.myNumIndices);
  if (!aBitVector.myNumIndices || !aBitVector.myData)
    return *this;
  // A freed vector keeps its count but has no buffer: it needs a new one too.
  if (myNumIndices != aBitVector.myNumIndices || !myData)
  {
    myNumIndices = aBitVector.myNumIndices;
    myNumBytes = aBitVector.myNumBytes;
    KC_TempFree(myData);
    myData = static_cast<unsigned char*>(KC_TempAllocIfOnStack(this, myNumBytes));
    KC_ASSERT(myData);
    if (!myData)
      return *this;
  }
  memcpy(myData, aBitVector.myData, ((size_t)myNumIndices + 7) / 8);
  return *this;
}

void KC_BitVector::SelfTest()
{
  static std::atomic<bool> locHasRun{false};
  // The flag is set before the test starts: the vector made below calls Init, which calls SelfTest
  // again, and that inner call must return here instead of recursing.
  if (locHasRun.exchange(true))
    return;

  // As many bits as a 16-bit index can address: x + y*256 runs from 0 to 255 + 255*256 = 65535.
  const int locBits = 65536;
  for (int locRound = 0; locRound < 5; ++locRound)
  {
    KC_BitVector bv(locBits);
    std::vector<unsigned char> bv2(locBits, 0);
    for (int y = 0; y < locBits / 256; ++y)
      for (int x = 0; x < 256; ++x)
      {
        bool locValue = (KC_Rand() & 1) != 0;
        bv[x + y*256] = locValue;
        bv2[x + y*256] = locValue ? 1 : 0;
      }
    for (int y = 0; y < locBits / 256; ++y)
      for (int x = 0; x < 256; ++x)
      {
        KC_ASSERT(bv[x + y*256] == bv2[x + y*256]);
      }
    bv.Free();
  }
}
