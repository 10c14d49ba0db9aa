/*
 * Builds units whose model, light, shadow and texture names are looked up among the database's
 * agent types by the text of "myType". Create allocates first and then runs Init, handing out only
 * an instance whose Init succeeded. A move clamps the point once and gives that same point to the
 * data, the rep and the status arrow, so the three stay together.
 */
#include "agentinstance.h"

#include "instancesupport.h"
#include "instancetypeflags.h"
#include "kc_debug.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zaveddatabase.h"

#include <new>

using namespace InstanceSupport;

AgentInstance* AgentInstance::Create(ZavedWorld* aWorld, ZavedDatabase* aDatabase, VelmType* aData,
                                     bool aUseFacadeHeadingFlag)
{
  AgentInstance* locInstance = new (std::nothrow) AgentInstance(aWorld, aData);
  // The null test comes first, so Init is not run after a failed allocation; both failures end in
  // a null result.
  if (locInstance && !locInstance->Init(aDatabase, aUseFacadeHeadingFlag))
  {
    delete locInstance;
    return nullptr;
  }
  return locInstance;
}

bool AgentInstance::GetLabelFlag() const { return InstanceTypeFlags::GetLabelFlag(InstanceTypeFlags::KIND_AGENT); }

bool AgentInstance::GetModelData(ZavedDatabase* aDatabase, KC_String& aModel, KC_String& aLightType,
                                 KC_String& aShadowModel, KC_String& anAlternativeTexture)
{
  const KC_String locType = Text(myVelmInstance, "myType");
  VelmType* locTypes = aDatabase ? aDatabase->GetAgentTypes() : nullptr;
  // Missing types, an empty type name and an unknown name all end as null here, and the four
  // output strings are then left untouched.
  myModelData = locTypes && !locType.IsEmpty() ? locTypes->FindMember(locType) : nullptr;
  if (!myModelData)
  {
    KC_ERROR("AgentInstance::GetModelData(): failed to get Database data for '%s'", locType.GetString());
    return false;
  }
  aModel = Text(myModelData, "myRep.myModelName");
  aLightType = Text(myModelData, "myRep.myLightType");
  aShadowModel = Text(myModelData, "myRep.myShadowFile");
  anAlternativeTexture = Text(myModelData, "myRep.myAlternativeTexture");
  return true;
}

bool AgentInstance::SetPosition(const KC_Vector3f& aPosition)
{
  KC_Vector3f locPosition = aPosition;
  const bool locMoved = ClampToPlayableArea(locPosition, myWorld, false);
  SetPositionData(locPosition);
  if (myRep)
    myRep->SetPosition(locPosition);
  // Without a rep there is no radius to ask for, so the arrow is placed with 0.
  MoveStatusArrow(locPosition, myRep ? GetRadius() : 0.0f);
  return locMoved;
}

void AgentInstance::SubDraw(ZavedRender* aView)
{
  // The base draws first, so the visibility chosen below is the one that stands afterwards.
  ModelInstance::SubDraw(aView);
  const bool locVisible = InstanceTypeFlags::GetVisibleFlag(InstanceTypeFlags::KIND_AGENT);
  SetVisible(locVisible && IsInActiveDivision());
  SetStatusArrowVisible(locVisible && Option("myDummyHighlightFlag"));
}
