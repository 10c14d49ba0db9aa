// The Velm types of the effect tests' hit-effect documents: effect types
// with their model effects, one effect type without "myPostEffects", the
// hit-effect sets by name, and projectile records with their sound source.
#pragma once

#include "syco_testsupport.h"
#include "zek.h"

#include <memory>
#include <string>

namespace syptest
{
  inline const char* EffectTypes()
  {
    return R"(CLASS WindEffect
{
	DECIMAL myWindSpeed 0
	DECIMAL myWindExpandTime 0
	DECIMAL myWindTime 0
	DECIMAL myWindRadius 0
}
SCRIPTCLASS TextList
{
	TEXT
}
CLASS ModelEffect
{
	DECIMAL myTimeToLive 0
	TEXT myImpactOrientation
	TEXT myFile
	TEXT myPhysFile
	TextList myRandomStates
	WindEffect myWindEffect
}
CLASS PlainModelEffect
{
	DECIMAL myTimeToLive 0
	TEXT myImpactOrientation
	TEXT myFile
}
SCRIPTCLASS ModelEffectList
{
	ModelEffect
	PlainModelEffect
}
CLASS EffectType
{
	TEXT myMaterial
	NUMBER myPostEffectsSpawningPercentage 0
	ModelEffectList myExplosions
	ModelEffectList myPostEffects
	TextList myHitSounds
	TextList myScorchMarkImages
	DECIMAL myScorchMarkMinRadius 0
	DECIMAL myScorchMarkMaxRadius 0
	TextList myEffectScript
}
CLASS EffectTypeWithoutPosts
{
	TEXT myMaterial
	ModelEffectList myExplosions
	TextList myHitSounds
}
SCRIPTCLASS EffectTypeList
{
	EffectType
	EffectTypeWithoutPosts
}
CLASS HitEffectSet
{
	TEXT myName
	EffectTypeList myHitEffects
}
SCRIPTCLASS HitEffectSetList
{
	HitEffectSet
}
CLASS HitEffectDocument
{
	HitEffectSetList myHitEffects
}
CLASS SoundSource
{
	NUMBER myBaseFrequency 0
	TEXT mySound
	NUMBER mySpeedShiftFlag 0
	NUMBER myDopplerShiftFlag 0
}
CLASS Projectile
{
	TEXT myModelFile
	DECIMAL myPostHitTimeToLive 0
	TEXT myHitEffect
	SoundSource mySoundSource
}
)";
  }

  // Writes the types beside the document, compiles aBody under them and
  // loads the result (null on failure).
  inline std::unique_ptr<Zek> MakeEffectZek(const std::string& aFolder, const std::string& aName,
                                            const std::string& aBody)
  {
    const std::string locTypes = aFolder + "/effects.velmtype";
    if (!SycoWriteTextFile(locTypes, EffectTypes()))
      return nullptr;
    const std::string locZek = SycoMakeZek(aFolder, aName, "INCLUDE " + locTypes + "\n\n" + aBody);
    if (locZek.empty())
      return nullptr;
    return std::unique_ptr<Zek>(Zek::Create(locZek.c_str(), false));
  }
}
