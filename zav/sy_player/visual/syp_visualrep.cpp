#include "syp_visualrep.h"

#include "sy3d_rep.h"
#include "syp_physrep.h"

namespace
{
  // The animation names of the kinds the unit plays.
  const char* locKindName(int aKind)
  {
    switch (aKind)
    {
      case SYP_VisualRep::ANIM_STND:
        return "STND";
      case SYP_VisualRep::ANIM_WALK:
        return "WALK";
      case SYP_VisualRep::ANIM_CRCH:
        return "CRCH";
      default:
        return "";
    }
  }
}

SYP_VisualRep::SYP_VisualRep(SYP_Unit* aUnit, SY3D_Rep* aModel)
  : SYP_UnitParasite(aUnit)
  , myModel(aModel)
  , myTransform(KC_Matrix44::Identity())
  , myTransformFlags(0)
  , myPosition(0.0f, 0.0f, 0.0f)
  , myDirection(0.0f, 0.0f, 1.0f)
  , myHeading(0.0f)
  , myPitch(0.0f)
  , myBank(0.0f)
  , myFadeValue(1.0f)
  , myLastNoticeTime(0.0f)
  , myAnimationKind(ANIM_STND)
  , myNumRefreshes(0)
  , myShownHealth(0)
  , myVisibleFlag(true)
  , myContainedFlag(false)
  , myHasPhysRepFlag(false)
  , myPhysRep(nullptr)
{
}

SYP_VisualRep::~SYP_VisualRep()
{
  delete myPhysRep;
}

SYP_VisualRep::Factory SYP_VisualRep::ourFactory = nullptr;

SYP_VisualRep* SYP_VisualRep::Create(SYP_Unit* aUnit, const void* aDefinition)
{
  if (ourFactory)
    return ourFactory(aUnit, aDefinition);
  return new SYP_VisualRep(aUnit, nullptr);
}

void SYP_VisualRep::SetPhysRep(SYP_PhysRep* aPhysRep)
{
  if (aPhysRep == myPhysRep)
    return;
  delete myPhysRep;
  myPhysRep = aPhysRep;
}

void SYP_VisualRep::SetOrientation(float aHeading, float aPitch, float aBank)
{
  myHeading = aHeading;
  myPitch = aPitch;
  myBank = aBank;
}

void SYP_VisualRep::Show(bool aShowFlag, float aFadeValue)
{
  myVisibleFlag = aShowFlag;
  myFadeValue = aFadeValue;
  if (!myModel)
    return;
  if (aShowFlag)
    myModel->myFlags |= SY3D_Rep::FLAG_SHOWN;
  else
    myModel->myFlags &= ~(uint32_t)SY3D_Rep::FLAG_SHOWN;
}

void SYP_VisualRep::PlayAnimationKind(int aKind)
{
  myAnimationKind = aKind;
  myAnimationName = locKindName(aKind);
}

void SYP_VisualRep::PlayAnimation(const char* aName)
{
  myAnimationName = aName ? aName : "";
}

bool SYP_VisualRep::IsModelShown() const
{
  return myModel && (myModel->myFlags & SY3D_Rep::FLAG_SHOWN) != 0 && (myModel->myFlags & SY3D_Rep::FLAG_HELD) == 0;
}
