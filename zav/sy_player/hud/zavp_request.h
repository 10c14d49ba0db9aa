// The team requests as the client shows them: the look and texts of the 14
// request types, the announcement of each request that arrives, a marker
// model at a persisting request's world position with its minimap flash,
// the request icon over the marker whose text is typed out while the cursor
// hovers it, accepting a team mate's request by clicking its icon, the
// announcement of accepted requests, and the end of requests whose time ran
// out. The client player makes one, forwards the server's request and
// accept events, and calls Update and Draw every frame.
//
// A request's record (ZAVO_Request) is read so: myFirstId the request id,
// mySecondId the creator's slot, myTarget the target unit index (negative:
// a world position at myX, myZ), myValue the support weapon id (0: none),
// myText its own text, and myCounter non-zero once the local player
// accepted it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KG_GuiDrawer;
class SYP_GenericModel;
class ZAVO_Request;
class Zek;

class ZAVP_RequestType
{
public:
  typedef KC_Str<KC_LocChar> Text;

  // The type's record under "myRequests"; false without one (the colour is
  // then -1 and the rest empty).
  bool Read(const Zek* aRecord);

  Text myName;
  Text myInfoString;
  Text myInfoStringAtGrid;
  Text myInfoStringAtUnit;
  KC_String myGlobalScriptedEventName;
  KC_String myIconPrefab;
  KC_String myMinimapFlashIcon;
  float myMinimapFlashTime = 0.0f;
  int myNumberOfMinimapFlashes = 0;
  float myIconScale = 1.0f;
  float myMegaMapIconScale = 1.0f;
  float myMiniMapIconSize = 0.0f;
  KC_String myModel;
  float myModelScale = 1.0f;
  uint32_t myColor = 0xFFFFFFFFu;
};

class ZAVP_Request
{
public:
  typedef KC_Str<KC_LocChar> Text;
  enum
  {
    NUM_TYPES = 14,
    TYPE_NONE = 14,
    REQ_TACAID = 12,
    REQ_WRITETOPOS = 13,
  };

  // What the requests ask of the world around them. The base: the 3D
  // projection and the cursor of the HUD controller's services, the game
  // through ZAVP_Root, the minimap page and the game-events output; no map
  // heights, unit positions, names or grid names.
  class Link
  {
  public:
    virtual ~Link() {}
    virtual float GetMapHeight(float /*anX*/, float /*aZ*/) const { return 0.0f; }
    // A visible unit's position; false when it is gone or not seen.
    virtual bool GetUnitPosition(int /*aUnitIndex*/, KC_Vector3f& /*anOut*/) const { return false; }
    // The unit is on the local player's team.
    virtual bool IsUnitAllied(int /*aUnitIndex*/) const { return false; }
    // The mega map's anchor of a unit's group as a world point; false when
    // the unit's owner has no group that holds it.
    virtual bool GetMegaMapUnitPoint(int /*aUnitIndex*/, float /*aPrefabHeight*/, KC_Vector3f& /*anOut*/) const
    {
      return false;
    }
    virtual bool IsMegaMapOpen() const;
    virtual int GetLocalSlot() const { return -1; }
    // The slot's player and role names; false when the slot has no player.
    virtual bool GetPlayer(int /*aSlot*/, Text& /*aNameOut*/, Text& /*aRoleOut*/) const { return false; }
    virtual bool GetSupportWeaponName(int /*aWeaponId*/, Text& /*anOut*/) const { return false; }
    // The mega map's grid name of a world point.
    virtual void GetGridText(const KC_Vector3f& /*aPoint*/, Text& anOut) const { anOut = Text(); }
    // A marker model (render flag 8); null when it cannot be made.
    virtual SYP_GenericModel* CreateMarker(const char* aModelFile, const KC_Vector3f& aPosition, float aScale,
                                           uint32_t aColor, int anId);
    virtual void FlashMinimap(const char* anIcon, const KC_Vector3f& aPosition, float aSize, uint32_t aColor,
                              float aFlashTime, int aFlashes, float anExpiryTime);
    // A scripted game event named by the type's data.
    virtual void PostScriptEvent(const char* anEventName, const KC_LocChar* aText, int aRequestId);
    // The screen point (fractions) of a world point; false behind the camera.
    virtual bool Project(const KC_Vector3f& aPoint, float (&aScreenOut)[2]) const;
    virtual void GetCursor(float& anXOut, float& aYOut) const;
    virtual bool WasClicked() const { return false; }
    virtual void ShowPointingCursor() {}
    virtual void SendAccept(int aRequestId);
    // The combat screen's tactical-aid page, and the support weapon taken into use (0: none).
    virtual void OpenTacticalAids(int /*aSupportWeaponId*/) {}
    virtual void SetRequestPageActive(bool anActiveFlag);
    // The HUD controller's cursor follows the request type.
    virtual void RefreshCursor() {}
    // A written request (type 13) starts (true: the HUD controller shows its
    // text input) or ends (false: the input goes).
    virtual void ShowWrittenRequestInput(bool aShowFlag);
  };

  struct Marker
  {
    SYP_GenericModel* myModel = nullptr;
    int myRequestId = -1;
    float myHoverStart = -1.0f;
    float myHoverEnd = -1.0f;
  };
  // An icon as the last Draw drew it.
  struct DrawnIcon
  {
    int myRequestId;
    float myRect[4];
    float myAlpha;
    bool myHoveredFlag;
    Text myText;
  };

  // Constructs over the game data root and runs Init; null when Init fails.
  static ZAVP_Request* Create(const Zek* aDataRoot, Link* aLink = nullptr);
  ZAVP_Request(const Zek* aDataRoot, Link* aLink = nullptr);
  ~ZAVP_Request();
  ZAVP_Request(const ZAVP_Request&) = delete;
  ZAVP_Request& operator=(const ZAVP_Request&) = delete;

  // Needs "myPlayState.myStrategicMap" and the 14 types.
  bool Init();

  // Takes the request: a persisting one is kept, any other deleted after
  // its announcement.
  void AddRequest(ZAVO_Request* aRequest);
  void RequestAccepted(int aRequestId, int anAcceptingSlot);
  void Update();
  void Draw(KG_GuiDrawer* aDrawer);

  bool SetRequestGuiActive(bool anActiveFlag);
  bool IsRequestGuiActive() const { return myRequestGuiActive; }
  void SetRequestType(int aType);
  int GetRequestType() const { return myCurrentRequestType; }
  void SetTacAidSupportWeapon(int anId) { myTacAidSupportWeapon = anId; }
  int GetTacAidSupportWeapon() const { return myTacAidSupportWeapon; }

  Text BuildRequestText(const ZAVO_Request& aRequest, bool aWithPositionFlag) const;
  Text BuildRequestAcceptedText(const ZAVO_Request& aRequest, int anAcceptingSlot) const;
  bool GetRequestPosition(const ZAVO_Request& aRequest, KC_Vector3f& anOut) const;

  const ZAVP_RequestType& GetType(int aType) const { return myTypes[aType]; }
  uint32_t GetRequestTextColor() const { return myRequestTextColor; }
  int GetNumRequests() const { return myRequests.Count(); }
  const ZAVO_Request* GetRequest(int anIndex) const { return myRequests[anIndex]; }
  // Every kept request's blink count above 0 down by one (the strategic
  // map's cell blinks).
  void DecreaseBlinkCounts();
  // The request of that id (null: none).
  ZAVO_Request* FindRequest(int anId) const;
  int GetNumMarkers() const { return myMarkers.Count(); }
  const Marker& GetMarker(int anIndex) const { return myMarkers[anIndex]; }
  const KC_GrowingArray<DrawnIcon>& GetDrawnIcons() const { return myDrawnIcons; }
  static bool IsWorldRequest(const ZAVO_Request& aRequest);

private:
  int FindMarker(int aRequestId) const;
  void RemoveMarkers(int aRequestId);

  uint32_t myRequestTextColor = 0xFFFFA0A0u;
  KC_GrowingArray<Marker> myMarkers{16, 2, true};
  bool myRequestGuiActive = false;
  const Zek* myDataRoot;
  KC_GrowingArray<ZAVO_Request*> myRequests{8, 8, true};
  Text myRequestAcceptedStringAtGrid;
  Text myAlliedUnitString;
  Text myEnemyUnitString;
  ZAVP_RequestType myTypes[NUM_TYPES];
  int myCurrentRequestType = TYPE_NONE;
  int myTacAidSupportWeapon = 0;

  Link myDefaultLink;
  Link* myLink;
  KC_GrowingArray<DrawnIcon> myDrawnIcons{8, 8, false};
};
