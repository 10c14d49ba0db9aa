// The add-on slots' and attach points' own arithmetic and file reading:
// rotations from angles and back, slot transforms, icon fading, the wires
// file's attach points.
#include "propaddon.h"

#include "kc_debug.h"
#include "sy3d_rep.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// The nine compared characters demand the whole word, so plain "Positions" is a slot name, while
// "Position" with its eight characters is not.
bool PropAddOnPosContainer::IsSlotName(const char* aName)
{
  return aName && strlen(aName) > 8 && strncmp(aName, "Positions", 9) == 0;
}

void PropAddOnPosContainer::ParseDummyText(const char* aText, KC_Vector3f& aPositionOut, KC_Vector3f& anHPBOut)
{
  // sscanf stops at the first number it cannot read and leaves the rest at these defaults:
  // "1;2;3;0.5" gives position (1, 2, 3), heading 0.5, pitch and bank 0. The last three numbers
  // are read but not passed on.
  float v[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  if (aText)
    sscanf(aText, "%f;%f;%f;%f;%f;%f;%f;%f;%f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  aPositionOut = KC_Vector3f(v[0], v[1], v[2]);
  anHPBOut = KC_Vector3f(v[3], v[4], v[5]);
}

KC_Matrix33 PropAddOnPosContainer::Rotation(float aHeading, float aPitch, float aBank)
{
  return SY3D_Rep::MatrixFromAngles(aHeading, aPitch, aBank);
}

KC_Vector3f PropAddOnPosContainer::AnglesOf(const KC_Matrix33& aRotation)
{
  float locSine = aRotation(2, 1);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  locSine = locSine < -1.0f ? -1.0f : (locSine > 1.0f ? 1.0f : locSine);
  return KC_Vector3f(std::atan2(aRotation(2, 0), aRotation(2, 2)), -std::asin(locSine),
                     std::atan2(aRotation(0, 1), aRotation(1, 1)));
}

void PropAddOnPosContainer::WorldTransform(const KC_Vector3f& anOwnerPosition, const KC_Matrix33& anOwnerRotation,
                                           const KC_Vector3f& aLocalPosition, const KC_Vector3f& aLocalHPB,
                                           KC_Vector3f& aPositionOut, KC_Vector3f& anHPBOut)
{
  // With row vectors the local offset is turned by the owner before the owner's position is added,
  // and the local rotation stands left of the owner's so that it applies first.
  aPositionOut = anOwnerPosition + aLocalPosition * anOwnerRotation;
  anHPBOut = AnglesOf(Rotation(aLocalHPB.x, aLocalHPB.y, aLocalHPB.z) * anOwnerRotation);
}

unsigned char PropAddOnPosContainer::IconAlpha(float aDistance, float aRange)
{
  // The negated comparison also catches a NaN range, and it keeps zero out of the division below.
  if (!(aRange > 0.0f))
    return 0;
  const float locAlpha = (aRange - aDistance) / aRange * 255.0f;
  // Beyond the range the alpha would go negative: it stops at 0.
  if (!(locAlpha > 0.0f))
    return 0;
  // At range 10 a distance of 2.5 gives 0.75 * 255 = 191.25, cut to 191.
  return locAlpha >= 255.0f ? 255 : (unsigned char)locAlpha;
}

bool PropAttachPoint::ReadExternalBones(const Zek* aDocument, const char* aFileName,
                                        KC_GrowingArray<KC_String>& someBonesOut)
{
  const Zek* locExports = aDocument ? aDocument->GetMember("myExports", 2) : nullptr;
  if (!locExports)
  {
    KC_ERROR("The wires file %s has no \"myExports\": the prop gets no attach points", aFileName ? aFileName : "");
    return false;
  }
  // A document with "myExports" but no "myAttachPoints" still counts as read and yields no bones;
  // points without a positive "myExternalFlag" are skipped.
  const Zek* locPoints = locExports->GetMember("myAttachPoints", 2);
  const int locCount = locPoints ? locPoints->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locPoint = locPoints->GetMember((unsigned)i);
    if (locPoint && locPoint->GetMemberValueInt("myExternalFlag", 2) > 0)
      someBonesOut.Add(KC_String(locPoint->GetMemberValue("myBone", 2)));
  }
  return true;
}
