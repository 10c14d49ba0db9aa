// The angle and vector helpers the weapons share: wrapping, turning by a
// heading or a pitch, the pitch of a direction, polar angles as the
// projectiles fly them. Internal to the weapons' sources.
#pragma once

#include "kc_vector3f.h"
#include "km_angleutils.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"

#include <algorithm>
#include <cmath>

class ZAR_UnitContainer;

namespace ZAR_ShooterMath
{
  inline float Wrapped(float anAngle)
  {
    if (!std::isfinite(anAngle))
      return 0.0f;
    anAngle = std::fmod(anAngle, KM_AngleUtils::TWO_PIf);
    if (anAngle < 0.0f)
      anAngle += KM_AngleUtils::TWO_PIf;
    if (anAngle >= KM_AngleUtils::TWO_PIf)
      anAngle = 0.0f;
    return anAngle;
  }

  inline float WrappedSigned(float anAngle)
  {
    anAngle = Wrapped(anAngle);
    if (anAngle >= KM_AngleUtils::PIf)
      anAngle -= KM_AngleUtils::TWO_PIf;
    return anAngle;
  }

  // (x, z) turned by the heading: (0, 0, 1) becomes (sin h, 0, cos h).
  inline KC_Vector3f TurnedBy(const KC_Vector3f& aVector, float aHeading)
  {
    const float c = std::cos(aHeading);
    const float s = std::sin(aHeading);
    return KC_Vector3f(aVector.x * c + aVector.z * s, aVector.y, -aVector.x * s + aVector.z * c);
  }

  inline KC_Vector3f PitchedBy(const KC_Vector3f& aVector, float aPitch)
  {
    const float c = std::cos(aPitch);
    const float s = std::sin(aPitch);
    return KC_Vector3f(aVector.x, aVector.y * c - aVector.z * s, aVector.y * s + aVector.z * c);
  }

  inline KC_Vector3f Normalised(const KC_Vector3f& aVector)
  {
    const float locLength = aVector.Length();
    return locLength > 0.0f ? aVector * (1.0f / locLength) : aVector;
  }

  inline float PitchTo(const KC_Vector3f& aDirection)
  {
    const float locLength = aDirection.Length();
    if (!(locLength > 0.0f))
      return 0.0f;
    return -std::asin(std::clamp(aDirection.y / locLength, -1.0f, 1.0f));
  }

  inline ZAR_UnitContainer* UnitsOf(const ZAR_Unit* aUnit)
  {
    ZAR_PlayerContainer* locPlayers = aUnit ? aUnit->GetPlayerContainer() : nullptr;
    return locPlayers && locPlayers->GetGame() ? locPlayers->GetGame()->GetUnits() : nullptr;
  }

  // The direction of polar angles as the projectiles fly them.
  inline KC_Vector3f FromPolar(float aPitch, float aHeading)
  {
    KC_Vector3f locOut;
    KM_AngleUtils::VectorFromPolarAngles(locOut, KC_Vector3f(aPitch, aHeading, 0.0f));
    return locOut;
  }

  inline void ToPolar(const KC_Vector3f& aDirection, float& anOutPitch, float& anOutHeading)
  {
    KC_Vector3f locAngles;
    KM_AngleUtils::PolarAnglesFromVector(locAngles, aDirection);
    anOutPitch = locAngles.x;
    anOutHeading = locAngles.y;
  }
}
