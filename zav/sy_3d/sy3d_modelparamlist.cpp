// Resetting and filling a factory's parameter list.
#include "sy3d_modelparamlist.h"

#include "sy3d_rep.h"
#include "sy3d_worldutil.h"
#include "zek.h"

// Only the count of coloured emitters goes back to 0 here. The names keep their text, since
// readers are expected to stop at the count. The constructor relies on this to give the raw
// pointers a defined value.
void SY3D_ModelParamList::Reset()
{
  myModelName = nullptr;
  myFromVisualModel = 0;
  myTextureSuffix = nullptr;
  myShadowFile = nullptr;
  myDecalLodNumber = 0;
  myTracksTexture = nullptr;
  myTracksWidth = 0.0f;
  myNumColoredEmitters = 0;
  myObjectType = 0;
  myZAVSpecialMeshVariable1 = -1;
}

void SY3D_ModelParamList::ResetForExplosion()
{
  Reset();
  myObjectType = SY3D_Rep::OBJECTTYPE_EXPLOSION;
}

void SY3D_ModelParamList::SetShadowFile(const char* aLightType, const char* aShadowFile, int aFlag)
{
  myFromVisualModel = 1;
  myShadowFile = aShadowFile;
}

// The pointers taken here lead into the record, so it must outlive the list. There is no Reset:
// the object type, the road selector and, when the record has no "myDecalLodNumber", the earlier
// decal number all stay as they were.
void SY3D_ModelParamList::FillFromVisualModel(const Zek& aRecord)
{
  myModelName = aRecord.GetMemberValue("myVisualModel", 0);
  myFromVisualModel = 1;
  myTextureSuffix = SY3D_GetTextureSuffix(aRecord.GetMemberValue("myAlternativeTexture", 0));
  const char* locShadow = aRecord.GetMemberValue("myShadowModel", 0);
  // An empty text counts as no shadow, so users need to test only for null.
  myShadowFile = locShadow && locShadow[0] ? locShadow : nullptr;
  if (aRecord.GetMember("myDecalLodNumber", 0))
    myDecalLodNumber = aRecord.GetMemberValueInt("myDecalLodNumber", 0);
  myTracksTexture = nullptr;
  myNumColoredEmitters = 0;
  myTracksWidth = 0.0f;
}

void SY3D_ModelParamList::ClearEmitters()
{
  for (KC_StaticString<128>& locName : myColoredEmitters)
    locName = "";
}

// Reset comes first here, so a missing "myDecalLodNumber" gives 0.
void SY3D_ModelParamList::FillFromUnitRep(const Zek& aRecord)
{
  ClearEmitters();
  Reset();
  myModelName = aRecord.GetMemberValue("myModelName", 0);
  myFromVisualModel = 1;
  myTextureSuffix = SY3D_GetTextureSuffix(aRecord.GetMemberValue("myAlternativeTexture", 0));
  const char* locShadow = aRecord.GetMemberValue("myShadowFile", 0);
  myShadowFile = locShadow && locShadow[0] ? locShadow : nullptr;
  if (aRecord.GetMember("myDecalLodNumber", 0))
    myDecalLodNumber = aRecord.GetMemberValueInt("myDecalLodNumber", 0);
  myTracksTexture = aRecord.GetMemberValue("myTracksTexture", 0);
  myTracksWidth = aRecord.GetMember("myTracksWidth", 0) ? aRecord.GetMemberValueFloat("myTracksWidth", 0) : 0.0f;
  const Zek* locEmitters = aRecord.GetMember("myColoredParticleEmitters", 0);
  const int locCount = locEmitters ? locEmitters->GetNumMembers() : 0;
  // Members without a value are skipped without using up a slot, so the names stay contiguous from
  // index 0. Once all slots are taken, the remaining members are ignored.
  for (int i = 0; i < locCount && myNumColoredEmitters < MAX_COLORED_EMITTERS; ++i)
  {
    const Zek* locName = locEmitters->GetMember(unsigned(i));
    if (locName && locName->GetValue())
      myColoredEmitters[myNumColoredEmitters++] = locName->GetValue();
  }
}
