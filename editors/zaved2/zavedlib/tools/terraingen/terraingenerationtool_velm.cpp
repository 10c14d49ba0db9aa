// The Velm form of the terrain generation stack: reading and writing a
// pass's member sets, and keeping the metadata's stack in step with the
// tool's passes.
#include "terraingenerationtool.h"

#include "kc_debug.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "terraingenerationhost.h"
#include "velmtype.h"

#include <cstring>
#include <new>

namespace
{
  // A pass member set; a missing one is reported and read as defaults.
  VelmType* locSet(VelmType* aPass, const char* aMember, const char* aWhat)
  {
    // The null returned for a missing set is meant to be passed straight on: locInt, locFloat and
    // locFlag each take a null set as a request for the default, so the caller needs no check of
    // its own.
    VelmType* locMember = aPass->FindMember(aMember);
    if (!locMember)
      KC_ERROR("The terrain generation pass \"%s\" has no %s (%s): its defaults are used", aPass->GetName(), aWhat,
               aMember);
    return locMember;
  }

  // Clamps in 64 bits before the caller narrows the result, so an oversized value lands on the
  // limit instead of wrapping. With limits of 0 and 255, a stored 300 is read as 255, where a bare
  // cast to uint8_t would give 44. The default is returned unclamped, and just for a null set.
  int64_t locInt(VelmType* aSet, const char* aMember, int64_t aMin, int64_t aMax, int64_t aDefault)
  {
    if (!aSet)
      return aDefault;
    const int64_t locValue = aSet->GetMemberValueInt(aMember);
    return locValue < aMin ? aMin : (locValue > aMax ? aMax : locValue);
  }

  // Unlike locInt this applies no range: a value from a present set is passed on as it is read.
  float locFloat(VelmType* aSet, const char* aMember, float aDefault)
  {
    return aSet ? aSet->GetMemberValueFloat(aMember) : aDefault;
  }

  // The comparison is exact and case-sensitive: "TRUE" is true, while "true" or "1" reads as
  // false. The default applies to a missing set, not to an unexpected text.
  bool locFlag(VelmType* aSet, const char* aMember, bool aDefault)
  {
    return aSet ? strcmp(aSet->GetMemberValue(aMember), "TRUE") == 0 : aDefault;
  }

  // A null set, a member that isn't there and a refused assignment all end in the same error.
  // Nothing is returned, so the caller carries on with the next member and one bad member doesn't
  // stop the rest of the pass from being written.
  void locWriteText(VelmType* aSet, const char* aMember, const char* aText)
  {
    VelmType* locMember = aSet ? aSet->FindMember(aMember) : nullptr;
    if (!locMember || !locMember->Assign(aText))
      KC_ERROR("Could not write the terrain generation pass member %s", aMember);
  }

  // Takes 64 bits so that the signed and the unsigned 32-bit fields both pass through unchanged.
  // The longest int64_t text has 20 characters, so 32 bytes leave room for the terminator.
  void locWriteInt(VelmType* aSet, const char* aMember, int64_t aValue)
  {
    char locText[32];
    KC_SFormat(locText, sizeof(locText), "%lld", (long long)aValue);
    locWriteText(aSet, aMember, locText);
  }

  // Hands the number over through SetValueFloat instead of formatting it as text, so no digit
  // count has to be chosen here.
  void locWriteFloat(VelmType* aSet, const char* aMember, float aValue)
  {
    VelmType* locMember = aSet ? aSet->FindMember(aMember) : nullptr;
    if (!locMember || !locMember->SetValueFloat(aValue))
      KC_ERROR("Could not write the terrain generation pass member %s", aMember);
  }

  // These two words have to match the one locFlag compares with, or a flag would not survive being
  // stored and loaded.
  void locWriteFlag(VelmType* aSet, const char* aMember, bool aValue)
  {
    locWriteText(aSet, aMember, aValue ? "TRUE" : "FALSE");
  }

  // Each field of p serves as its own fallback, so p must come in holding its defaults. The limits
  // follow the width of the field being filled, which is what makes the narrowing casts lossless;
  // widen both together.
  void locReadFault(VelmType* s, FaultFormationParameters& p)
  {
    p.myIterations = (uint32_t)locInt(s, "myNumberOfIterations", 0, UINT32_MAX, p.myIterations);
    p.myMinDelta = (uint8_t)locInt(s, "myMinDelta", 0, UINT8_MAX, p.myMinDelta);
    p.myMaxDelta = (uint8_t)locInt(s, "myMaxDelta", 0, UINT8_MAX, p.myMaxDelta);
    p.myFilterValue = locFloat(s, "myFilterValue", p.myFilterValue);
    p.myFilterIterations = (uint32_t)locInt(s, "myFilterIterations", 0, UINT32_MAX, p.myFilterIterations);
  }

  // Some Velm names differ from the fields they fill, such as myInvertHeightfieldFlag for
  // myInvertFlag. The lower-case m in myHeightfieldmultiplier is part of the name looked up, and
  // WritePass spells it the same way.
  void locReadFilter(VelmType* s, FilterParameters& p)
  {
    p.myExtensionValue = locFloat(s, "myExtensionValue", p.myExtensionValue);
    p.myFilterValue = locFloat(s, "myFilterValue", p.myFilterValue);
    p.myCenterValue = (uint16_t)locInt(s, "myCenterValue", 0, UINT16_MAX, p.myCenterValue);
    p.myAutoFindCenterFlag = locFlag(s, "myAutoFindCenterFlag", p.myAutoFindCenterFlag);
    p.myLevelValue = (int16_t)locInt(s, "myLevelValue", INT16_MIN, INT16_MAX, p.myLevelValue);
    p.myInvertFlag = locFlag(s, "myInvertHeightfieldFlag", p.myInvertFlag);
    p.myMultiplier = locFloat(s, "myHeightfieldmultiplier", p.myMultiplier);
  }

  void locReadFluid(VelmType* s, FluidSimulationParameters& p)
  {
    p.myIterations = (uint32_t)locInt(s, "myNumberOfIterations", 0, UINT32_MAX, p.myIterations);
    p.mySpeed = (int32_t)locInt(s, "mySpeed", INT32_MIN, INT32_MAX, p.mySpeed);
    p.myNodeDistance = (int32_t)locInt(s, "myNodeDistance", INT32_MIN, INT32_MAX, p.myNodeDistance);
    p.myViscosity = (int32_t)locInt(s, "myFluidViscosity", INT32_MIN, INT32_MAX, p.myViscosity);
    p.myTimeStep = locFloat(s, "myTimeStep", p.myTimeStep);
  }

  // myCalderaPercentage goes into myCalderaFraction without scaling, and WritePass stores it back
  // the same way: 0.25 in the Velm is 0.25 in the field. Likewise myWalkingPeakValue is the Velm
  // name of myWalkingPeakInterval.
  void locReadParticles(VelmType* s, ParticleDepositionParameters& p)
  {
    p.myPiles = (int32_t)locInt(s, "myNumberOfPiles", INT32_MIN, INT32_MAX, p.myPiles);
    p.myWalkingPeakInterval = (uint32_t)locInt(s, "myWalkingPeakValue", 0, UINT32_MAX, p.myWalkingPeakInterval);
    p.myMinParticles = (int32_t)locInt(s, "myMinNumberOfParticles", INT32_MIN, INT32_MAX, p.myMinParticles);
    p.myMaxParticles = (int32_t)locInt(s, "myMaxNumberOfParticles", INT32_MIN, INT32_MAX, p.myMaxParticles);
    p.myCalderaFraction = locFloat(s, "myCalderaPercentage", p.myCalderaFraction);
    p.myFilterValue = locFloat(s, "myFilterValue", p.myFilterValue);
  }

  void locReadPerlin(VelmType* s, PerlinNoiseParameters& p)
  {
    p.myHalvingSteps = (int32_t)locInt(s, "myHalvingSteps", INT32_MIN, INT32_MAX, p.myHalvingSteps);
    p.myStartFrequency = (int32_t)locInt(s, "myStartFrequency", INT32_MIN, INT32_MAX, p.myStartFrequency);
    p.myRidgedFlag = locFlag(s, "myIsRidgedPerlin", p.myRidgedFlag);
    p.myMultiFlag = locFlag(s, "myIsMultiPerlin", p.myMultiFlag);
  }

  // A template because the parameter records have no common base; they merely share the names and
  // types of these two fields.
  template <class T>
  void locCommon(T& someParams, const TerrainGenerationPass& aPass)
  {
    someParams.myBlendFactor = aPass.myBlendFactor;
    someParams.myClearFlag = aPass.myClearHeightmapFlag;
  }
}

// Starts from a default-constructed pass and overwrites what the Velm supplies, so a partly filled
// pass still yields a complete record. A null Velm gives the plain defaults without an error. The
// blend factor and clear flag are stored once per pass and then copied into each generator's
// record.
TerrainGenerationPass TerrainGenerationTool::ReadPass(VelmType* aPassVelm)
{
  TerrainGenerationPass p;
  if (!aPassVelm)
    return p;
  locReadFault(locSet(aPassVelm, "myFaultData", "faultData"), p.myFaultData);
  locReadFilter(locSet(aPassVelm, "myFilterData", "filterData"), p.myFilterData);
  locReadFluid(locSet(aPassVelm, "myFluidSimulationData", "fluidSimulationData"), p.myFluidSimulationData);
  VelmType* locMidpoint = locSet(aPassVelm, "myMidpointDisplacementData", "midpointDisplacementData");
  p.myMidpointDisplacementData.myRoughness =
    locFloat(locMidpoint, "myRoughnessValue", p.myMidpointDisplacementData.myRoughness);
  locReadParticles(locSet(aPassVelm, "myParticleDepositionData", "particleDepositionData"),
                   p.myParticleDepositionData);
  locReadPerlin(locSet(aPassVelm, "myPerlinNoiseData", "perlinNoiseData"), p.myPerlinNoiseData);
  // The pass's own blend factor and clear flag have to be read before the locCommon calls below,
  // which copy them; the other way round the generators would get the defaults.
  p.myBlendFactor = (int32_t)locInt(aPassVelm, "myBlendFactor", INT32_MIN, INT32_MAX, p.myBlendFactor);
  p.myClearHeightmapFlag = locFlag(aPassVelm, "myClearHeightmapFlag", false);
  p.myActivePass = (int32_t)locInt(aPassVelm, "myActivePass", INT32_MIN, INT32_MAX, p.myActivePass);
  // Each generator is given just its own record, so all six need the copy. A new generator record
  // needs a call here too.
  locCommon(p.myFaultData, p);
  locCommon(p.myFilterData, p);
  locCommon(p.myFluidSimulationData, p);
  locCommon(p.myMidpointDisplacementData, p);
  locCommon(p.myParticleDepositionData, p);
  locCommon(p.myPerlinNoiseData, p);
  return p;
}

// The caller owns the returned list and must delete it. Null means that memory ran out; a missing
// aListVelm gives an empty list instead, so the two cases can be told apart.
KC_GrowingArray<TerrainGenerationPass>* TerrainGenerationTool::ReadPassList(VelmType* aListVelm)
{
  KC_GrowingArray<TerrainGenerationPass>* locPasses = new (std::nothrow) KC_GrowingArray<TerrainGenerationPass>(1, 2, true);
  if (!locPasses)
  {
    KC_ERROR("Could not read the terrain generation passes: out of memory");
    return nullptr;
  }
  const int locCount = aListVelm ? aListVelm->GetNumMembers() : 0;
  // Passes keep the order of the Velm's members. A null member still adds a pass, with default
  // values, so the indices stay aligned.
  for (int i = 0; i < locCount; ++i)
    locPasses->Add(ReadPass(aListVelm->GetMember(i)));
  return locPasses;
}

// Clones the prototype and fills in the clone, so the prototype stays unchanged and decides which
// members can be written. The caller owns the result. Member names must match those used by
// ReadPass and its helpers.
VelmType* TerrainGenerationTool::WritePass(const TerrainGenerationPass& aPass, VelmType* aPrototype)
{
  VelmType* v = aPrototype ? aPrototype->Clone() : nullptr;
  if (!v)
  {
    KC_ERROR("Could not write a terrain generation pass: there is no pass prototype");
    return nullptr;
  }
  const FaultFormationParameters& f = aPass.myFaultData;
  // s is pointed at one member set after another. If a set is missing it becomes null, and each
  // write to it then reports an error without touching the set before it.
  VelmType* s = v->FindMember("myFaultData");
  locWriteInt(s, "myNumberOfIterations", f.myIterations);
  locWriteInt(s, "myMinDelta", f.myMinDelta);
  locWriteInt(s, "myMaxDelta", f.myMaxDelta);
  locWriteFloat(s, "myFilterValue", f.myFilterValue);
  locWriteInt(s, "myFilterIterations", f.myFilterIterations);
  const FilterParameters& b = aPass.myFilterData;
  s = v->FindMember("myFilterData");
  locWriteFloat(s, "myExtensionValue", b.myExtensionValue);
  locWriteFloat(s, "myFilterValue", b.myFilterValue);
  locWriteInt(s, "myCenterValue", b.myCenterValue);
  locWriteFlag(s, "myAutoFindCenterFlag", b.myAutoFindCenterFlag);
  locWriteInt(s, "myLevelValue", b.myLevelValue);
  locWriteFlag(s, "myInvertHeightfieldFlag", b.myInvertFlag);
  locWriteFloat(s, "myHeightfieldmultiplier", b.myMultiplier);
  const FluidSimulationParameters& w = aPass.myFluidSimulationData;
  s = v->FindMember("myFluidSimulationData");
  locWriteInt(s, "myNumberOfIterations", w.myIterations);
  locWriteInt(s, "mySpeed", w.mySpeed);
  locWriteInt(s, "myNodeDistance", w.myNodeDistance);
  locWriteInt(s, "myFluidViscosity", w.myViscosity);
  locWriteFloat(s, "myTimeStep", w.myTimeStep);
  locWriteFloat(v->FindMember("myMidpointDisplacementData"), "myRoughnessValue",
                aPass.myMidpointDisplacementData.myRoughness);
  const ParticleDepositionParameters& d = aPass.myParticleDepositionData;
  s = v->FindMember("myParticleDepositionData");
  locWriteInt(s, "myNumberOfPiles", d.myPiles);
  locWriteInt(s, "myWalkingPeakValue", d.myWalkingPeakInterval);
  locWriteInt(s, "myMinNumberOfParticles", d.myMinParticles);
  locWriteInt(s, "myMaxNumberOfParticles", d.myMaxParticles);
  locWriteFloat(s, "myCalderaPercentage", d.myCalderaFraction);
  locWriteFloat(s, "myFilterValue", d.myFilterValue);
  const PerlinNoiseParameters& n = aPass.myPerlinNoiseData;
  s = v->FindMember("myPerlinNoiseData");
  locWriteInt(s, "myHalvingSteps", n.myHalvingSteps);
  locWriteInt(s, "myStartFrequency", n.myStartFrequency);
  locWriteFlag(s, "myIsRidgedPerlin", n.myRidgedFlag);
  locWriteFlag(s, "myIsMultiPerlin", n.myMultiFlag);
  // These values are written to the pass itself, not to a member set. They come from aPass, so the
  // copies in the generator records play no part in storing.
  locWriteInt(v, "myBlendFactor", aPass.myBlendFactor);
  locWriteFlag(v, "myClearHeightmapFlag", aPass.myClearHeightmapFlag);
  locWriteInt(v, "myActivePass", aPass.myActivePass);
  return v;
}

// Builds the whole list in a clone first and copies it over the metadata's stack at the end, so
// the early return leaves the stored stack as it was.
void TerrainGenerationTool::StoreStack()
{
  VelmType* locMetadata = myHost->GetMetadata();
  VelmType* locTarget = locMetadata ? locMetadata->FindMember("myTerrainGenerationStack") : nullptr;
  VelmType* locPrototype = myHost->GetStackPrototype();
  VelmType* locList = locPrototype ? locPrototype->Clone() : nullptr;
  if (!locTarget || !locList)
  {
    // Either of the two may be the missing one, so a clone may exist here; deleting a null pointer
    // does nothing.
    delete locList;
    KC_ERROR("Could not store the terrain generation stack: the metadata's stack or the stack prototype is missing");
    return;
  }
  // Whatever passes the prototype brings along are dropped, so the list ends up with the tool's
  // passes alone.
  locList->ClearMembers();
  VelmType* locPassPrototype = myHost->GetPassPrototype();
  for (int i = 0; i < myPasses.Count(); ++i)
    if (VelmType* locPass = WritePass(myPasses[i], locPassPrototype))
      locList->AddMember(locPass);
  // The metadata keeps its own member object and takes over the content; the temporary list is
  // then deleted here.
  locTarget->CopyFrom(locList);
  delete locList;
  MarkModified();
}

// The old passes go first, so a map without metadata or without a stack leaves the tool with no
// passes rather than those of the previous map. Unlike StoreStack, this doesn't mark anything as
// modified.
void TerrainGenerationTool::LoadStackFromMetadata()
{
  myPasses.RemoveAll();
  VelmType* locMetadata = myHost->GetMetadata();
  KC_GrowingArray<TerrainGenerationPass>* locPasses =
    ReadPassList(locMetadata ? locMetadata->FindMember("myTerrainGenerationStack") : nullptr);
  if (!locPasses)
    return;
  for (int i = 0; i < locPasses->Count(); ++i)
    myPasses.Add((*locPasses)[i]);
  delete locPasses;
}
