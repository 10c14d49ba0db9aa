// The states that scripts set on named models of the world: a prop (first
// list, then second) or a building, and one of its model's state tags, both
// sent by the hashes of their names.
#include "syp_player.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "sy3d_rep.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "zavp_propcontainer.h"

#include <cctype>

bool SYP_Player::SetKRBState(int aFirst, int aSecond)
{
  // A script's state for a named model of the world: the names come as
  // their hashes, the model's own state tags give the state's name back.
  Record("SetKRBState %u %u", (uint32_t)aFirst, (uint32_t)aSecond);
  const uint32_t locName = (uint32_t)aFirst;
  SY3D_Rep* locModel = ourHooks.myFindPropModel ? ourHooks.myFindPropModel(locName) : nullptr;
  // World objects (z95): the prop container's fixed, then destroyable props.
  if (!locModel && !ourHooks.myFindPropModel && myProps)
    locModel = myProps->FindVisualById((int)locName);
  for (int i = 0; i < myBuildingContainer.GetNumBuildings() && !locModel; ++i)
  {
    SYP_Building* locBuilding = myBuildingContainer.GetBuilding(i);
    if (locBuilding && locBuilding->GetName() && KC_Adler32Hash(locBuilding->GetName()) == locName)
      locModel = locBuilding->GetModel();
  }
  if (!locModel || !SetRepStateByHash(*locModel, (uint32_t)aSecond))
  {
    KC_Debug::InternalPosTracer(0, __FILE__, "SYP_Player::SetKRBState", __LINE__)("no model %u with the state %u",
                                                                                  locName, (uint32_t)aSecond);
    return false;
  }
  return true;
}

bool SYP_Player::SetRepStateByHash(SY3D_Rep& aModel, uint32_t aStateHash)
{
  const KR_MainObject* locObject = aModel.myMainObject;
  const KR_TemplateObject* locTemplate = locObject ? locObject->GetTemplate() : nullptr;
  for (int b = 0; locTemplate && b < locTemplate->GetNumBones(); ++b)
  {
    const KR_TemplateBone& locBone = locTemplate->GetBone(b);
    for (const KR_BoneState* locState : locBone.myStates)
    {
      if (!locState)
        continue;
      // A tag's first character is its lowest byte; scripts may name it in
      // either case.
      char locTag[5] = {char(locState->myTag & 0xFF), char((locState->myTag >> 8) & 0xFF),
                        char((locState->myTag >> 16) & 0xFF), char((locState->myTag >> 24) & 0xFF), 0};
      char locLower[5];
      for (int i = 0; i < 5; ++i)
        locLower[i] = (char)tolower((unsigned char)locTag[i]);
      if (KC_Adler32Hash(locTag) == aStateHash || KC_Adler32Hash(locLower) == aStateHash)
        return aModel.SetState(locTag, 0.0f, true);
    }
  }
  return false;
}
