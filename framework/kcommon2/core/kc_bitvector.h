// A heap-backed set of numbered bits with a count fixed at initialisation
// (the replay stream keeps line-of-sight sets in it). Bit i is bit i mod 8 of
// byte i / 8. Bytes come from the core's container allocation.
#pragma once

#include "kc_assert.h"

#include <cstdint>

class KC_BitVector
{
public:
  // A writable bit: assigning true sets it, false clears it.
  class Reference
  {
  public:
    Reference(unsigned char* aByte, unsigned char aMask) : myByte(aByte), myMask(aMask) {}
    Reference& operator=(bool aValue)
    {
      if (aValue)
        *myByte |= myMask;
      else
        *myByte &= (unsigned char)~myMask;
      return *this;
    }
    Reference& operator=(const Reference& anOther) { return *this = (bool)anOther; }
    operator bool() const { return (*myByte & myMask) != 0; }

  private:
    unsigned char* myByte;
    unsigned char myMask;
  };

  // Empty: no buffer until Init.
  KC_BitVector() : myData(nullptr), myNumBytes(0), myNumIndices(0) {}
  explicit KC_BitVector(uint32_t aNumIndices) : myData(nullptr), myNumBytes(0), myNumIndices(0) { Init(aNumIndices); }
  KC_BitVector(const KC_BitVector& aBitVector) : myData(nullptr), myNumBytes(0), myNumIndices(0)
  {
    if (aBitVector.myNumIndices)
      *this = aBitVector;
  }
  ~KC_BitVector() { Free(); }

  // aNumIndices bits, all clear. A buffer that is large enough is kept
  // (and cleared whole); a smaller one is replaced.
  void Init(uint32_t aNumIndices);
  // Growing beyond the buffer keeps the old bits; a count the buffer already
  // holds clears every bit.
  void Resize(uint32_t aNumIndices);
  // Every allocated byte to 0xFF, the bits beyond the count included.
  void SetAll();
  void Free();

  // Copies the bits; a vector of another count (or without a buffer) takes
  // the source's count and byte count first. The source must not be empty.
  KC_BitVector& operator=(const KC_BitVector& aBitVector);

  bool IsSet(uint16_t anIndex) const
  {
    KC_ASSERT(anIndex < myNumIndices);
    return (myData[anIndex / 8] & (1 << (anIndex % 8))) != 0;
  }
  bool operator[](uint16_t anIndex) const { return IsSet(anIndex); }
  Reference operator[](uint16_t anIndex)
  {
    KC_ASSERT(anIndex < myNumIndices);
    return Reference(&myData[anIndex / 8], (unsigned char)(1 << (anIndex % 8)));
  }

  uint32_t GetNumIndices() const { return myNumIndices; }
  int32_t GetNumBytes() const { return myNumBytes; }
  const unsigned char* GetData() const { return myData; }

  // Writes random bits through the bit references and reads them back, five
  // times over 65,536 bits; does its work only once per process. Init runs it.
  static void SelfTest();

private:
  unsigned char* myData;
  int32_t myNumBytes;
  uint32_t myNumIndices;
};
