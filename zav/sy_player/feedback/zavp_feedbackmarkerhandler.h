// One kind of order confirmation in the world: the marker models that show
// where an order goes (a pool for the 3D view and one for the strategic map,
// hidden models reused before new ones are made) and the pulse of the
// ordered unit or building. The order-marker container holds one handler
// per kind and reads each from its own data record.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syp_orderposition.h"

#include <cstdint>

class SYP_Building;
class SYP_GenericModel;
class SYP_Unit;
class SY3D_Rep;
class Zek;

class ZAVP_FeedbackMarkerHandler
{
public:
  ZAVP_FeedbackMarkerHandler();
  ~ZAVP_FeedbackMarkerHandler();
  ZAVP_FeedbackMarkerHandler(const ZAVP_FeedbackMarkerHandler&) = delete;
  ZAVP_FeedbackMarkerHandler& operator=(const ZAVP_FeedbackMarkerHandler&) = delete;

  // Reads the kind's record; without "myMarkerZOD" the kind is disabled and
  // shows nothing. Always true.
  bool Init(const Zek& aMember);
  // One model for the 3D view and one for the strategic map, both hidden;
  // true when disabled, false when a model cannot be made.
  bool AddMarkerPair();
  bool AddMarkerPairs(int aCount);

  void ShowMarker(const KC_Vector3f& aPosition, float aRadius, float aHeading, bool aCoverFlag, bool anExclusiveFlag);
  // Each entry is a marker: its position, radius, heading and, as the
  // snapped flag, whether it marks a cover position.
  void ShowMarkers(const KC_GrowingArray<SYP_OrderPosition>& somePlacements, bool anExclusiveFlag);
  // The first hidden model of the current list, or the list's count.
  int FindFreeMarker() const;
  void HideAll();
  // A marker still fades.
  bool IsActive() const;
  void BlinkUnit(SYP_Unit& aUnit);
  void BlinkBuilding(SYP_Building& aBuilding);
  void DeleteAll();

  bool IsEnabled() const { return myEnabledFlag; }
  const char* GetModelFile() const { return myMarkerZOD.GetString(); }
  const char* GetMegaMapModelFile() const { return myMarkerZODMegaMap.GetString(); }
  uint32_t GetColor() const { return myColor; }
  uint32_t GetCoverColor() const { return myCoverColor; }
  float GetFadeOutTime() const { return myFadeOutTime; }
  float GetRadiusOffset() const { return myRadiusOffset; }
  float GetHeightOffset() const { return myHeightOffset; }
  float GetBlinkTime() const { return myBlinkTime; }
  float GetBlinkFrequency() const { return myBlinkFrequency; }
  float GetBlinkAlpha() const { return myBlinkAlpha; }
  const KC_GrowingArray<SYP_GenericModel*>& GetMarkers() const { return ourMarkers; }
  const KC_GrowingArray<SYP_GenericModel*>& GetMegaMapMarkers() const { return ourMarkersMegaMap; }
  // Whether the strategic map is open: its markers are used meanwhile.
  static bool IsMegaMapOpen();

private:
  void PlaceMarker(int anIndex, const KC_Vector3f& aPosition, float aRadius, float aHeading, bool aCoverFlag);
  void Blink(SY3D_Rep* aModel);
  KC_GrowingArray<SYP_GenericModel*>& CurrentList() { return IsMegaMapOpen() ? ourMarkersMegaMap : ourMarkers; }
  const KC_GrowingArray<SYP_GenericModel*>& CurrentList() const
  {
    return IsMegaMapOpen() ? ourMarkersMegaMap : ourMarkers;
  }

  KC_String myMarkerZOD;
  KC_String myMarkerZODMegaMap;
  uint32_t myColor;
  uint32_t myCoverColor;
  float myFadeOutTime;
  float myRadiusOffset;
  float myHeightOffset;
  KC_GrowingArray<SYP_GenericModel*> ourMarkers;
  KC_GrowingArray<SYP_GenericModel*> ourMarkersMegaMap;
  bool myEnabledFlag;
  float myBlinkTime;
  float myBlinkFrequency;
  float myBlinkAlpha;
  float myFadeEndTime;
};
