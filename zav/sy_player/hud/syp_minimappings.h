// Short-lived icons on the minimap that grow or shrink and fade from a start
// to an end look over their lifetime, to point the player at a place. The
// minimap page clears the minimap's icons each frame and the pings add
// theirs again.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

class SY3D_Minimap;

class SYP_MinimapPing
{
public:
  // Adds the icon at once; when the minimap cannot (its texture did not
  // load) no time is left and the next update removes the ping.
  SYP_MinimapPing(const char* anIcon, const KC_Vector3f& aPosition, float aStartSize, float aStartAlpha,
                  float anEndSize, float anEndAlpha, float aLifeTime, SY3D_Minimap* aMinimap);
  // The frame's step: false when the ping has run out.
  bool Update(float anElapsed);
  void RemoveIcon();

  float GetTimeLeft() const { return myTimeLeft; }
  int GetIconId() const { return myIconId; }
  float GetSize() const { return mySize; }
  float GetAlpha() const { return myAlpha; }

private:
  void AddIcon(float aSize, float anAlpha);

  float myLifeTime;
  float myTimeLeft;
  float myStartSize, myEndSize;
  float myStartAlpha, myEndAlpha;
  KC_String myIcon;
  float myPosition[2];
  int myIconId = -1;
  float mySize, myAlpha;
  SY3D_Minimap* myMinimap;
};

class SYP_MinimapPings
{
public:
  SYP_MinimapPings() : myPings(10, 10, true) {}
  ~SYP_MinimapPings() { myPings.DeleteAll(); }
  SYP_MinimapPings(const SYP_MinimapPings&) = delete;
  SYP_MinimapPings& operator=(const SYP_MinimapPings&) = delete;

  bool AddPing(const char* anIcon, const KC_Vector3f& aPosition, float aStartSize, float aStartAlpha, float anEndSize,
               float anEndAlpha, float aLifeTime, SY3D_Minimap* aMinimap);
  // After the minimap's icons of the frame were cleared; the frame's time
  // is KI_Time's unless given.
  void Update();
  void Update(float anElapsed);

  int Count() const { return myPings.Count(); }
  const SYP_MinimapPing& Get(int anIndex) const { return *myPings[anIndex]; }

private:
  KC_GrowingArray<SYP_MinimapPing*> myPings;
};
