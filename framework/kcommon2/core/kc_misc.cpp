/*
 * Sanity checks on floats, two random generators, bit tricks, floating-point control and small
 * path helpers, nearly all static and free of shared data. The vector and matrix checks reduce to
 * the scalar ones, which judge a value by its bit pattern. The core generator keeps one state for
 * the whole process, and its float, point and direction variants each spend one output by placing
 * its bits in a mantissa. The run time's generator has a separate state per thread, so seeding one
 * never affects the other.
 */
#include "kc_misc.h"

#include "kc_commandline.h"
#include "os_process.h"

#include <atomic>
#include <cfenv>
#include <cstring>

namespace
{
  uint32_t locFloatBits(float aValue)
  {
    // Copying the bytes is the well-defined way to see a float's bits; reading it through an
    // integer pointer would break the aliasing rules.
    uint32_t locBits;
    memcpy(&locBits, &aValue, sizeof(locBits));
    return locBits;
  }

  float locBitsFloat(uint32_t aBits)
  {
    float locValue;
    memcpy(&locValue, &aBits, sizeof(locValue));
    return locValue;
  }

  // Expects the sign bit already cleared; with it set, the value would be too large to pass as a
  // denormal.
  bool locIsDenormal(uint32_t aMagnitude)
  {
    return aMagnitude != 0 && aMagnitude < 0x00800000u;
  }

  // The core generator's state. Atomic only so that concurrent callers are
  // not a data race; the sequence is the single-threaded one.
  std::atomic<uint32_t> ourRandomState(0);

  thread_local uint32_t ourRunTimeSeed = 1;

  // A float of [1, 2) (aBase 0x3F800000) or [2, 4) (0x40000000) whose top
  // mantissa bits are aValue of aBits bits.
  float locMantissaFloat(uint32_t aBase, uint32_t aValue, int aBits)
  {
    // aValue must fit in aBits, or it would spill into the exponent. With 15 bits the shift is 8,
    // so 0x4000 on base 0x40000000 gives 0x40400000, which is 3.0.
    return locBitsFloat(aBase | (aValue << (23 - aBits)));
  }
}

bool KC_Misc::SanityCheckFloat(float aValue)
{
  const uint32_t locMagnitude = locFloatBits(aValue) & 0x7FFFFFFFu;
  if (locMagnitude == 0)
    return true;
  if (locMagnitude < 0x00800000u)
    return false;
  // 0x7F000000 is 2^127. Infinity (0x7F800000) and the NaNs above it have larger patterns, so this
  // one integer compare rejects them too.
  return locMagnitude <= 0x7F000000u;
}

bool KC_Misc::SanityCheck(const KC_Vector3f& aVector)
{
  return SanityCheckFloat(aVector.x) && SanityCheckFloat(aVector.y) && SanityCheckFloat(aVector.z);
}

bool KC_Misc::SanityCheck(const KC_Matrix33& aMatrix)
{
  return SanityCheck(aMatrix.myXAxis) && SanityCheck(aMatrix.myYAxis) && SanityCheck(aMatrix.myZAxis);
}

bool KC_Misc::SanityCheckFloatFixDenormal(float& aValue)
{
  // A negative denormal also becomes plain positive zero, as the sign is masked off before the
  // test.
  if (locIsDenormal(locFloatBits(aValue) & 0x7FFFFFFFu))
    aValue = 0.0f;
  return SanityCheckFloat(aValue);
}

bool KC_Misc::SanityCheckFixDenormal(float& anX, float& aY, float& aZ)
{
  // Every component is fixed, even after one has failed.
  bool locX = SanityCheckFloatFixDenormal(anX);
  bool locY = SanityCheckFloatFixDenormal(aY);
  bool locZ = SanityCheckFloatFixDenormal(aZ);
  return locX && locY && locZ;
}

bool KC_Misc::SanityCheckFixDenormal(KC_Vector3f& aVector)
{
  return SanityCheckFixDenormal(aVector.x, aVector.y, aVector.z);
}

bool KC_Misc::SanityCheckFixDenormal(KC_Matrix33& aMatrix)
{
  bool locX = SanityCheckFixDenormal(aMatrix.myXAxis);
  bool locY = SanityCheckFixDenormal(aMatrix.myYAxis);
  bool locZ = SanityCheckFixDenormal(aMatrix.myZAxis);
  return locX && locY && locZ;
}

int KC_Misc::Rand()
{
  // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From state 0 the new
  // state is 2531011, and its upper half gives 38 as the first result.
  uint32_t locState = ourRandomState.load(std::memory_order_relaxed) * 214013u + 2531011u;
  ourRandomState.store(locState, std::memory_order_relaxed);
  return int((locState >> 16) & 0x7FFFu);
}

float KC_Misc::RandomFloat12()
{
  return locMantissaFloat(0x3F800000u, uint32_t(Rand()), 15);
}

float KC_Misc::RandomFloat01()
{
  return RandomFloat12() - 1.0f;
}

float KC_Misc::RandomFloatSigned()
{
  // Starting from [2, 4) spreads the 15 bits over a range two wide, so subtracting 3 centres it on
  // zero: output 16384 gives exactly 0, output 0 gives -1.
  return locMantissaFloat(0x40000000u, uint32_t(Rand()), 15) - 3.0f;
}

KC_Vector2f KC_Misc::RandomPoint2()
{
  // Bits 8 to 14 feed x and bits 0 to 6 feed y; bit 7 is dropped. Coordinates therefore lie on a
  // grid with steps of 1/128.
  const uint32_t locBits = uint32_t(Rand());
  return KC_Vector2f(locMantissaFloat(0x3F800000u, (locBits >> 8) & 0x7F, 7) - 1.0f,
                     locMantissaFloat(0x3F800000u, locBits & 0x7F, 7) - 1.0f);
}

KC_Vector3f KC_Misc::RandomPoint3()
{
  const uint32_t locBits = uint32_t(Rand());
  return KC_Vector3f(locMantissaFloat(0x3F800000u, (locBits >> 10) & 0x1F, 5) - 1.0f,
                     locMantissaFloat(0x3F800000u, (locBits >> 5) & 0x1F, 5) - 1.0f,
                     locMantissaFloat(0x3F800000u, locBits & 0x1F, 5) - 1.0f);
}

KC_Vector2f KC_Misc::RandomDirection2()
{
  const uint32_t locBits = uint32_t(Rand());
  KC_Vector2f locDirection(locMantissaFloat(0x40000000u, (locBits >> 8) & 0x7F, 7) - 3.0f,
                           locMantissaFloat(0x40000000u, locBits & 0x7F, 7) - 3.0f);
  // Happens when both 7-bit fields are 64, as each then yields 3.0 - 3.0. A zero vector has no
  // direction to normalise.
  if (locDirection.x == 0.0f && locDirection.y == 0.0f)
    return KC_Vector2f(1.0f, 0.0f);
  locDirection.Normalize();
  return locDirection;
}

KC_Vector3f KC_Misc::RandomDirection3()
{
  const uint32_t locBits = uint32_t(Rand());
  KC_Vector3f locDirection(locMantissaFloat(0x40000000u, (locBits >> 10) & 0x1F, 5) - 3.0f,
                           locMantissaFloat(0x40000000u, (locBits >> 5) & 0x1F, 5) - 3.0f,
                           locMantissaFloat(0x40000000u, locBits & 0x1F, 5) - 3.0f);
  // The same case with 5-bit fields: all three equal to 16. Without this exit the division below
  // would be by a zero length.
  if (locDirection.x == 0.0f && locDirection.y == 0.0f && locDirection.z == 0.0f)
    return KC_Vector3f(1.0f, 0.0f, 0.0f);
  return locDirection * (1.0f / locDirection.Length());
}

void KC_Misc::SetRandomSeed(int aSeed)
{
  ourRandomState.store(uint32_t(aSeed), std::memory_order_relaxed);
}

int KC_Misc::CountBits(uint32_t aValue)
{
  // Counts in parallel: each pair of bits now holds its own count (binary 11 becomes 3 - 1 = 2),
  // and the next lines add these into nibbles and then bytes.
  aValue = aValue - ((aValue >> 1) & 0x55555555u);
  aValue = (aValue & 0x33333333u) + ((aValue >> 2) & 0x33333333u);
  aValue = (aValue + (aValue >> 4)) & 0x0F0F0F0Fu;
  // The multiplication sums the four byte counts into the top byte; the total is at most 32, so it
  // cannot overflow there.
  return int((aValue * 0x01010101u) >> 24);
}

bool KC_Misc::IsPowerOfTwo(uint32_t aValue)
{
  // Subtracting 1 clears the lowest set bit and sets those below it, so 8 & 7 is 0 while 12 & 11
  // leaves 8.
  return aValue != 0 && (aValue & (aValue - 1)) == 0;
}

uint32_t KC_Misc::NextPowerOfTwo(uint32_t aValue)
{
  if (aValue == 0 || aValue > 0x80000000u)
    return 0;
  // Stepping down first makes an exact power return itself: 8 becomes 7, fills to 7 and ends as 8,
  // while 9 becomes 8, fills to 15 and ends as 16.
  --aValue;
  aValue |= aValue >> 1;
  aValue |= aValue >> 2;
  aValue |= aValue >> 4;
  aValue |= aValue >> 8;
  aValue |= aValue >> 16;
  return aValue + 1;
}

void KC_Misc::SwapMemory(void* anA, void* aB, int aCount)
{
  unsigned char* locA = static_cast<unsigned char*>(anA);
  unsigned char* locB = static_cast<unsigned char*>(aB);
  for (int i = 0; i < aCount; ++i)
  {
    unsigned char locByte = locA[i];
    locA[i] = locB[i];
    locB[i] = locByte;
  }
}

void KC_Misc::EnableFloatExceptions(bool anOnFlag)
{
  if (anOnFlag)
  {
    // Flags are cleared before unmasking so that an exception left over from earlier work cannot
    // trap once it is enabled.
    feclearexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_UNDERFLOW | FE_INEXACT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  else
    fedisableexcept(FE_ALL_EXCEPT);
}

void KC_Misc::SetFloatRoundingTruncate()
{
  feclearexcept(FE_ALL_EXCEPT);
  fesetround(FE_TOWARDZERO);
  feclearexcept(FE_ALL_EXCEPT);
}

bool KC_Misc::IsFloatRoundingTruncate()
{
  return fegetround() == FE_TOWARDZERO;
}

bool KC_Misc::ComparePaths(const char* anA, const char* aB)
{
  // Two null paths count as equal; a null and a non-null one do not.
  if (!anA || !aB)
    return anA == aB;
  // Equal lengths let the loop below watch only anA's terminator without running past the end of
  // aB.
  if (strlen(anA) != strlen(aB))
    return false;
  for (; *anA; ++anA, ++aB)
  {
    const char locA = *anA;
    const char locB = *aB;
    if (locA == locB || KC_ToUpperAscii(locA) == KC_ToUpperAscii(locB))
      continue;
    if ((locA == '/' || locA == '\\') && (locB == '/' || locB == '\\'))
      continue;
    return false;
  }
  return true;
}

KC_String KC_Misc::Format(const char* aFormat, ...)
{
  KC_String locResult;
  va_list locArgs;
  va_start(locArgs, aFormat);
  locResult.FormatV(aFormat, locArgs);
  va_end(locArgs);
  return locResult;
}

KC_String KC_Misc::GetExecutableFolder()
{
  const std::string locPath = OS_GetExecutablePath();
  // For "/opt/game/bin" the last separator is at index 9, so the first 10 characters,
  // "/opt/game/", are kept. A path without a separator gives an empty string.
  const size_t locLast = locPath.find_last_of("/\\:");
  if (locLast == std::string::npos)
    return KC_String();
  return KC_String(locPath.c_str(), int(locLast + 1));
}

bool KC_Misc::IsSingleCore()
{
  static const bool ourSingleCore = []() {
    if (KC_CommandLine::IsPresent("singlecore"))
      return true;
    int locCount = 0;
    // A failed processor query counts as more than one core.
    return OS_GetProcessProcessorCount(&locCount) && locCount == 1;
  }();
  return ourSingleCore;
}

int KC_Rand()
{
  // On a new thread the state goes from 1 to 2745024, so the first result is 41.
  ourRunTimeSeed = ourRunTimeSeed * 214013u + 2531011u;
  return int((ourRunTimeSeed >> 16) & 0x7FFFu);
}

void KC_SRand(unsigned int aSeed)
{
  ourRunTimeSeed = aSeed;
}
