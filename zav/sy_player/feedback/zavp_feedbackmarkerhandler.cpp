/*
 * Shows fading order markers from two pools of reusable models, one for the 3D view and one for
 * the strategic map, and pulses ordered units and buildings. Init reads the data record and makes
 * the first pair of models. ShowMarker and ShowMarkers then choose a slot, and PlaceMarker fills
 * it, growing the pools when the slot lies past the end. Visibility alone tells whether a slot is
 * taken, so new models are hidden before they join a pool. The pools own their models until
 * DeleteAll.
 */
#include "zavp_feedbackmarkerhandler.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "sy3d_rep.h"
#include "syp_building.h"
#include "syp_genericmodel.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>

namespace
{
  const uint32_t locDefaultColor = 0xff00ff00u;

  // The marker models: generic models of their own, kept out of the effect
  // container, at the origin facing +z, without sound and id -1.
  SYP_GenericModel* locCreateModel(const char* aFileName)
  {
    return SYP_GenericModel::Create(aFileName, KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f, KC_Vector3f(0.0f, 0.0f, 1.0f),
                                    nullptr, nullptr, -1);
  }

  // 0xAARRGGBB from the record's "myA", "myR", "myG", "myB"; the default
  // without the record.
  uint32_t locReadColor(const Zek& aMember, const char* aName, uint32_t aDefault)
  {
    const Zek* c = aMember.GetMember(aName, 0);
    if (!c)
      return aDefault;
    // The mask keeps a part from spilling into its neighbour: 256 becomes 0. Parts of 255, 255,
    // 128 and 0 give 0xffff8000.
    auto locPart = [c](const char* aPart) { return (uint32_t)(c->GetMemberValueInt(aPart, 0) & 0xff); };
    return (locPart("myA") << 24) | (locPart("myR") << 16) | (locPart("myG") << 8) | locPart("myB");
  }

  float locReadFloat(const Zek& aMember, const char* aName, float aDefault)
  {
    const Zek* m = aMember.GetMember(aName, 0);
    return m ? m->GetValueFloat() : aDefault;
  }

  // Gives an empty text instead of null, so that callers can test the first character without a
  // null check.
  const char* locReadText(const Zek& aMember, const char* aName)
  {
    const Zek* m = aMember.GetMember(aName, 0);
    return m && m->GetValue() ? m->GetValue() : "";
  }
}

ZAVP_FeedbackMarkerHandler::ZAVP_FeedbackMarkerHandler()
  : myColor(locDefaultColor)
  , myCoverColor(locDefaultColor)
  , myFadeOutTime(2.0f)
  , myRadiusOffset(0.0f)
  , myHeightOffset(0.0f)
  , ourMarkers(6, 6)
  , ourMarkersMegaMap(6, 6)
  , myEnabledFlag(false)
  , myBlinkTime(0.0f)
  , myBlinkFrequency(0.0f)
  , myBlinkAlpha(1.0f)
  , myFadeEndTime(0.0f)
{
}

ZAVP_FeedbackMarkerHandler::~ZAVP_FeedbackMarkerHandler() { DeleteAll(); }

bool ZAVP_FeedbackMarkerHandler::Init(const Zek& aMember)
{
  myMarkerZOD = locReadText(aMember, "myMarkerZOD");
  myMarkerZODMegaMap = locReadText(aMember, "myMarkerZODMegaMap");
  myColor = locReadColor(aMember, "myColor", locDefaultColor);
  myCoverColor = locReadColor(aMember, "myCoverColor", locDefaultColor);
  myFadeOutTime = locReadFloat(aMember, "myFadeOutTime", 2.0f);
  myRadiusOffset = locReadFloat(aMember, "myRadiusOffset", 0.0f);
  myHeightOffset = locReadFloat(aMember, "myHeightOffset", 0.0f);
  myBlinkTime = locReadFloat(aMember, "myBlinkTime", 0.0f);
  myBlinkFrequency = locReadFloat(aMember, "myBlinkFrequency", 0.0f);
  myBlinkAlpha = locReadFloat(aMember, "myBlinkAlpha", 1.0f);
  // Has to be set before AddMarkerPair, which makes nothing while the kind is disabled.
  myEnabledFlag = myMarkerZOD[0] != 0;
  // A failure is not passed on; PlaceMarker tries again when a marker is needed and logs it then.
  AddMarkerPair();
  return true;
}

bool ZAVP_FeedbackMarkerHandler::AddMarkerPair()
{
  if (!myEnabledFlag)
    return true;
  SYP_GenericModel* locModel = locCreateModel(myMarkerZOD);
  if (!locModel)
    return false;
  locModel->Hide();
  ourMarkers.Add(locModel);
  // Without a map file of its own the kind uses the 3D view's file for the map, and only the flag
  // set below tells the two models apart.
  const char* locMegaMapFile = myMarkerZODMegaMap[0] ? myMarkerZODMegaMap.GetString() : myMarkerZOD.GetString();
  SYP_GenericModel* locMegaMapModel = locCreateModel(locMegaMapFile);
  if (!locMegaMapModel)
    return false;
  if (SY3D_Rep* locVisual = locMegaMapModel->GetVisual())
    locVisual->myFlags |= SY3D_Rep::FLAG_MEGAMAP;
  locMegaMapModel->Hide();
  ourMarkersMegaMap.Add(locMegaMapModel);
  return true;
}

bool ZAVP_FeedbackMarkerHandler::AddMarkerPairs(int aCount)
{
  for (int i = 0; i < aCount; ++i)
    if (!AddMarkerPair())
      return false;
  return true;
}

bool ZAVP_FeedbackMarkerHandler::IsMegaMapOpen()
{
  return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen();
}

// With three models all visible this returns 3, one past the end, which makes PlaceMarker add a
// pair. It looks only at the pool of the view that is open now.
int ZAVP_FeedbackMarkerHandler::FindFreeMarker() const
{
  const KC_GrowingArray<SYP_GenericModel*>& locList = CurrentList();
  for (int i = 0; i < locList.Count(); ++i)
    if (!locList[i]->IsVisible())
      return i;
  return locList.Count();
}

void ZAVP_FeedbackMarkerHandler::PlaceMarker(int anIndex, const KC_Vector3f& aPosition, float aRadius, float aHeading,
                                             bool aCoverFlag)
{
  const KC_Vector3f locPosition(aPosition.x, aPosition.y + myHeightOffset, aPosition.z);
  // One end time serves the whole kind: each placement moves it, so IsActive follows the latest
  // marker.
  myFadeEndTime = KI_Time::ourCurrentTime + myFadeOutTime;
  const bool locMegaMapFlag = IsMegaMapOpen();
  KC_GrowingArray<SYP_GenericModel*>& locList = locMegaMapFlag ? ourMarkersMegaMap : ourMarkers;
  // Each round adds to both pools, whichever is in use. The break keeps a model that cannot be
  // made from looping forever.
  while (anIndex >= locList.Count())
    if (!AddMarkerPair())
      break;
  // A model that cannot be made (a missing file) leaves the marker out.
  if (anIndex < 0 || anIndex >= locList.Count())
  {
    KC_ERROR("ZAVP_FeedbackMarkerHandler: no marker model %d from '%s'; marker not shown", anIndex,
             locMegaMapFlag && myMarkerZODMegaMap[0] ? myMarkerZODMegaMap.GetString() : myMarkerZOD.GetString());
    return;
  }
  SYP_GenericModel& m = *locList[anIndex];
  m.SetPosition(locPosition);
  // Heading 0 faces +z and a heading of pi/2 faces +x.
  m.SetDirection(KC_Vector3f(std::sin(aHeading), 0.0f, std::cos(aHeading)));
  // The offset is added, not multiplied: an offset of 1 and a radius of 4 give a scale of 5.
  m.SetScale(myRadiusOffset + aRadius);
  m.FadeOut(myFadeOutTime, false);
  // The cover colour is for the 3D view only; on the strategic map a cover position has the normal
  // colour.
  m.SetColor(aCoverFlag && !locMegaMapFlag ? myCoverColor : myColor);
  m.Show();
}

void ZAVP_FeedbackMarkerHandler::ShowMarker(const KC_Vector3f& aPosition, float aRadius, float aHeading,
                                            bool aCoverFlag, bool anExclusiveFlag)
{
  if (!myEnabledFlag)
    return;
  if (anExclusiveFlag)
  {
    // Hiding all first frees slot 0, so no search is needed.
    HideAll();
    PlaceMarker(0, aPosition, aRadius, aHeading, aCoverFlag);
  }
  else
    PlaceMarker(FindFreeMarker(), aPosition, aRadius, aHeading, aCoverFlag);
}

void ZAVP_FeedbackMarkerHandler::ShowMarkers(const KC_GrowingArray<SYP_OrderPosition>& somePlacements,
                                             bool anExclusiveFlag)
{
  if (!myEnabledFlag)
    return;
  if (anExclusiveFlag)
    HideAll();
  for (int i = 0; i < somePlacements.Count(); ++i)
  {
    const SYP_OrderPosition& p = somePlacements[i];
    // After HideAll entry i can take slot i. Otherwise each entry searches anew, which works
    // because PlaceMarker has already shown the model of the entry before.
    PlaceMarker(anExclusiveFlag ? i : FindFreeMarker(), p.myPosition, p.myRadius, p.myHeading, p.myIsSnapped != 0);
  }
}

void ZAVP_FeedbackMarkerHandler::HideAll()
{
  // An end time of 0 makes IsActive false as soon as the game time is above 0.
  myFadeEndTime = 0.0f;
  for (SYP_GenericModel* m : ourMarkers)
    m->Hide();
  for (SYP_GenericModel* m : ourMarkersMegaMap)
    m->Hide();
}

bool ZAVP_FeedbackMarkerHandler::IsActive() const { return myFadeEndTime >= KI_Time::ourCurrentTime; }

void ZAVP_FeedbackMarkerHandler::Blink(SY3D_Rep* aModel)
{
  // A blink time of 0, the default without a data value, turns the pulse off for the kind.
  if (myBlinkTime > 0.0f && aModel)
    aModel->SetAlphaPulse(true, myBlinkAlpha, myBlinkFrequency, myBlinkTime);
}

void ZAVP_FeedbackMarkerHandler::BlinkUnit(SYP_Unit& aUnit)
{
  Blink(aUnit.GetVisualRep() ? aUnit.GetVisualRep()->GetModel() : nullptr);
}

void ZAVP_FeedbackMarkerHandler::BlinkBuilding(SYP_Building& aBuilding) { Blink(aBuilding.GetModel()); }

void ZAVP_FeedbackMarkerHandler::DeleteAll()
{
  ourMarkers.DeleteAll();
  ourMarkersMegaMap.DeleteAll();
  ourMarkers.Realloc(0);
  ourMarkersMegaMap.Realloc(0);
}
