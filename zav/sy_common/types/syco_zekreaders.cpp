/*
 * Turns small Zek sub-trees into vectors, angles and packed colours. The helpers at the top accept
 * a null node and give 0 for it, so most readers can fetch a child and pass it on without testing
 * it. SYCO_ReadVector3 and SYCO_ReadVector2 return references to their own static storage, so a
 * caller has to copy the result before the next call.
 */
#include "syco_zekreaders.h"

#include "km_angleutils.h"
#include "zek.h"

#include <cmath>

namespace
{
  float ReadFloat(const Zek* aNode, const char* aName, int aReportMode = 1)
  {
    return aNode ? aNode->GetMemberValueFloat(aName, aReportMode) : 0.0f;
  }

  uint32_t ReadByte(const Zek* aNode, const char* aName)
  {
    // The mask keeps a channel within its 8 bits, so an odd value cannot spill into the
    // neighbouring channel when it is shifted: 256 becomes 0 and -1 becomes 255.
    return aNode ? (uint32_t)aNode->GetMemberValueInt(aName) & 0xFFu : 0u;
  }

  KC_Vector3f ReadXYZ(const Zek* aNode, int aReportMode = 1)
  {
    return KC_Vector3f(ReadFloat(aNode, "myX", aReportMode), ReadFloat(aNode, "myY", aReportMode),
                       ReadFloat(aNode, "myZ", aReportMode));
  }
}

bool SYCO_ReadPositionAndRotation(const Zek* aNode, KC_Vector3f& anOutPosition, KC_Vector2f& anOutRotation)
{
  // Both outputs stay as the caller set them on this path, unlike SYCO_ReadPositionAndHeading,
  // which writes zeros for a null node.
  if (!aNode)
    return false;
  anOutPosition = ReadXYZ(aNode->GetMember("myPosition"));
  const Zek* locRotation = aNode->GetMember("myRotation");
  anOutRotation.Set(ReadFloat(locRotation, "x"), ReadFloat(locRotation, "z"));
  return true;
}

uint32_t SYCO_ReadColorARGB(const Zek* aNode)
{
  if (!aNode)
    return 0;
  return (ReadByte(aNode, "myA") << 24) | (ReadByte(aNode, "myR") << 16) | (ReadByte(aNode, "myG") << 8) |
         ReadByte(aNode, "myB");
}

uint32_t SYCO_ReadColorRGB(const Zek* aNode)
{
  if (!aNode)
    return 0;
  // Alpha is fixed at full, so red 255, green 128 and blue 0 give 0xFFFF8000, and a result of 0
  // can only mean a null node.
  return 0xFF000000u | (ReadByte(aNode, "myR") << 16) | (ReadByte(aNode, "myG") << 8) | ReadByte(aNode, "myB");
}

uint32_t SYCO_ReadColorXYZ(const Zek* aNode)
{
  if (!aNode)
    return 0;
  return 0xFF000000u | (ReadByte(aNode, "myX") << 16) | (ReadByte(aNode, "myY") << 8) | ReadByte(aNode, "myZ");
}

void SYCO_ReadPositionAndHeading(const Zek* aNode, KC_Vector3f& anOutPosition, float& anOutHeading)
{
  anOutPosition = ReadXYZ(aNode ? aNode->GetMember("myPosition") : nullptr);
  const Zek* locDirection = aNode ? aNode->GetMember("myDirection") : nullptr;
  // x comes first, so the angle is measured from the z axis: x 0 with z 1 gives 0, and x 1 with z
  // 0 gives a quarter turn.
  anOutHeading = atan2f(ReadFloat(locDirection, "x"), ReadFloat(locDirection, "z"));
}

void SYCO_ReadPositionAndHPB(const Zek* aNode, KC_Vector3f& anOutPosition, KC_Vector3f& anOutHPB)
{
  anOutPosition = ReadXYZ(aNode ? aNode->GetMember("myPosition") : nullptr);
  anOutHPB = ReadXYZ(aNode ? aNode->GetMember("myHPB") : nullptr);
}

void SYCO_ReadAmbientColorTint(const Zek* aNode, KC_Vector3f& anOutTint, uint8_t& anOutRepBits)
{
  const Zek* locTint = aNode ? aNode->GetMember("myAmbientColorTintRGB", 2) : nullptr;
  anOutTint = locTint ? ReadXYZ(locTint, 2) : KC_Vector3f(0.0f, 0.0f, 0.0f);
  const Zek* locBits = aNode ? aNode->GetMember("myRepBitfield", 2) : nullptr;
  anOutRepBits = locBits ? (uint8_t)locBits->GetValueInt() : 0;
}

float SYCO_ReadHeading(const Zek* aNode)
{
  return KM_AngleUtils::VectorToAngle(KC_Vector3f(ReadFloat(aNode, "myX"), 0.0f, ReadFloat(aNode, "myZ")));
}

const KC_Vector3f& SYCO_ReadVector3(const Zek* aNode)
{
  static KC_Vector3f ourVector(0.0f, 0.0f, 0.0f);
  // Two calls in one expression yield the same object, holding whichever node was read last.
  ourVector = ReadXYZ(aNode);
  return ourVector;
}

const KC_Vector2f& SYCO_ReadVector2(KC_Vector2f& anOut, const Zek* aNode)
{
  static KC_Vector2f ourVector(0.0f, 0.0f);
  ourVector.Set(ReadFloat(aNode, "x"), ReadFloat(aNode, "z"));
  anOut = ourVector;
  return ourVector;
}
