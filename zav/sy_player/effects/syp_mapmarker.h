// A marker of the mini map and the strategic map: an icon with a tooltip at a
// position that flashes a number of times and may die after a time. The
// map handlers own and draw their markers; the marker keeps its own blink
// and goes into save games with the handler that lists it.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class SYP_MapMarker : public SYCO_Persistent<SYP_MapMarker>
{
public:
  typedef KC_Str<KC_LocChar, 0> LocString;

  // Whether the cinematic camera runs (markers stand still meanwhile); set
  // by the camera's owner, null while there is none.
  static bool (*ourIsCinematicCameraRunning)();

  // The next flash comes aFlashTime seconds from now; aTimeToDie 0 keeps
  // the marker alive until its flashes end (or for ever without flashes).
  SYP_MapMarker(int anId, const KC_Vector3f& aPosition, float aRadius, const LocString& aToolTip,
                const char* anIconName, int aNumFlashes, uint32_t aColor, bool aDeleteWhenFlashFinishedFlag,
                uint8_t aCreatorFlag, float aFlashTime, float aTimeToDie);
  // The marker of a loading save game, or null (logged) when the save's
  // marker is unusable: no icon or a negative number of flashes. A marker
  // whose flashing ended (0 flashes) is restored as it was.
  static SYP_MapMarker* Restore(uint32_t aKey);
  ~SYP_MapMarker() override;
  SYP_MapMarker(const SYP_MapMarker&) = delete;
  SYP_MapMarker& operator=(const SYP_MapMarker&) = delete;

  // The frame's step: false when the marker is finished and its list should
  // delete it.
  bool Update();

  int GetId() const { return myId; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  const KC_Vector3f& GetScale() const { return myScale; }
  float GetRadius() const { return myRadius; }
  const LocString& GetToolTip() const { return myToolTipText; }
  const char* GetIconName() const { return myIconName.GetString(); }
  int GetNumFlashes() const { return myNumFlashes; }
  float GetTimeForNextFlash() const { return myTimeForNextFlash; }
  float GetFlashTime() const { return myFlashTime; }
  float GetTimeToDie() const { return myTimeToDie; }
  bool IsEnabled() const { return myIsEnabledFlag != 0; }
  void SetEnabled(bool aFlag) { myIsEnabledFlag = aFlag ? 1 : 0; }
  uint32_t GetColor() const { return myColor; }
  bool GetDeleteWhenFlashFinished() const { return myDeleteWhenFlashFinishedFlag != 0; }
  // The blink phase: true while the icon is drawn.
  bool IsShown() const { return myShownFlag != 0; }
  uint8_t GetCreatorFlag() const { return myCreatorFlag; }

private:
  explicit SYP_MapMarker(uint32_t aKey);
  void RegisterMembers();

  int myId;
  KC_Vector3f myPosition;
  KC_Vector3f myScale;
  float myRadius;
  LocString myToolTipText;
  KC_String myIconName;
  int myNumFlashes;
  float myTimeForNextFlash;
  float myFlashTime;
  float myTimeToDie;
  uint8_t myIsEnabledFlag;
  uint32_t myColor;
  uint8_t myDeleteWhenFlashFinishedFlag;
  uint8_t myShownFlag;
  uint8_t myCreatorFlag;
  uint8_t myUnusedFlag;
};

SYCO_DECLARE_PERSISTENT(SYP_MapMarker)
