// Static helpers every layer uses: the float sanity checks that guard
// positions, vectors and matrices, the core's random generator and the C run
// time's rand, bit tricks, floating-point exception and rounding control, path
// comparison, formatting into a dynamic string, and the single-core decision.
#pragma once

#include "kc_matrix33.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Misc
{
public:
  // ---- Float checks ---------------------------------------------------------
  // True for 0 (either sign) and for normal values of magnitude up to 2^127;
  // false for denormals, infinities, NaNs and larger magnitudes.
  static bool SanityCheckFloat(float aValue);
  static bool SanityCheck(const KC_Vector3f& aVector);
  static bool SanityCheck(const KC_Matrix33& aMatrix);
  // The same tests, but a denormal is set to 0 and passes.
  static bool SanityCheckFloatFixDenormal(float& aValue);
  static bool SanityCheckFixDenormal(float& anX, float& aY, float& aZ);
  static bool SanityCheckFixDenormal(KC_Vector3f& aVector);
  static bool SanityCheckFixDenormal(KC_Matrix33& aMatrix);

  // ---- The core's random generator ------------------------------------------------
  // One process-wide state, 0 at start: state = state * 214013 + 2531011; the
  // output is bits 16 to 30 of the new state (0 to 32767).
  static int Rand();
  static float RandomFloat01();     // [0, 1)
  static float RandomFloat12();     // [1, 2)
  static float RandomFloatSigned(); // [-1, 1)
  // Components in [0, 1) from 7 (2D) or 5 (3D) bits of one output each.
  static KC_Vector2f RandomPoint2();
  static KC_Vector3f RandomPoint3();
  // The same bit split in [-1, 1), normalised; a zero vector becomes (1, 0)
  // or (1, 0, 0).
  static KC_Vector2f RandomDirection2();
  static KC_Vector3f RandomDirection3();
  static void SetRandomSeed(int aSeed);

  // ---- Bits and memory ------------------------------------------------------------------
  static int CountBits(uint32_t aValue);
  static bool IsPowerOfTwo(uint32_t aValue);
  // The smallest power of two not below aValue; 0 for 0 and above 2^31.
  static uint32_t NextPowerOfTwo(uint32_t aValue);
  static void SwapMemory(void* anA, void* aB, int aCount);

  // ---- Floating point -------------------------------------------------------------------
  // On: clears pending flags, then raises invalid-operation, divide-by-zero
  // and overflow while underflow and inexact stay masked. Off: masks all.
  // Only for the system's own threads, never for threads libraries create.
  static void EnableFloatExceptions(bool anOnFlag);
  // Rounding by truncation, the mode the editor and the renderer run in;
  // pending flags are cleared before and after.
  static void SetFloatRoundingTruncate();
  static bool IsFloatRoundingTruncate();

  // ---- Other -----------------------------------------------------------------------------
  // Same length, and each character pair equal, equal in upper case, or both
  // a slash or a back slash.
  static bool ComparePaths(const char* anA, const char* aB);
  static KC_String Format(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
  // The program's full path up to and including its last "/", "\" or ":".
  static KC_String GetExecutableFolder();
  // Decided on the first call, then kept: true with the option "singlecore"
  // or when the process may run on one processor only.
  static bool IsSingleCore();

  // ---- Linear-congruential hashes (see kc_stringutils.h) -------------------------------
  static uint32_t LcgHashStep(uint32_t aHash, uint8_t aByte) { return KC_LcgHashStep(aHash, aByte); }
  static uint32_t LcgHash(const void* aData, int aLength, uint32_t aSeed) { return KC_LcgHash(aData, aLength, aSeed); }
  static uint64_t LcgHash64(const void* aData, int aLength, uint32_t aSeed0, uint32_t aSeed1)
  {
    return KC_LcgHash64(aData, aLength, aSeed0, aSeed1);
  }
  static void LcgHashWords(const void* aData, int aLength, int aCount, uint32_t* someWords)
  {
    KC_LcgHashWords(aData, aLength, aCount, someWords);
  }
};

// The C run time's rand, which sequences and ranges elsewhere rely on: a
// per-thread state (1 on every new thread), seed = seed * 214013 + 2531011,
// result (seed >> 16) & 0x7FFF. Never use the C library's own rand for them.
constexpr int KC_RAND_MAX = 32767;
int KC_Rand();
void KC_SRand(unsigned int aSeed);
