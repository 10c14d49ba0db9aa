// The match screen's request menu ("Request"): one button per request type
// and the list of the own team's support weapons for a tactical-aid
// request. A type that persists is placed on the map by the player through
// the request container; any other is sent at once.
#pragma once

#include "kg_handler.h"

class KG_MultiColumnTextList;
class KG_Widget;
class SYP_Cursor;
class ZAVP_Request;
class Zek;

class ZAVP_RequestHandler : public KG_Handler
{
public:
  enum
  {
    NUM_BUTTONS = 14,
    REQ_TACAID = 12,
  };

  // What the menu asks of the client around it. The base reads the HUD
  // controller and the game through ZAVP_Root and knows no support weapons.
  class Link
  {
  public:
    virtual ~Link() {}
    virtual bool IsTangibleUiBusy() const;
    virtual void SetHudHasMouse();
    // The request container the menu places requests with (null: none).
    virtual ZAVP_Request* GetRequests() const { return nullptr; }
    // The own team's support weapons, one by one: false past the last.
    virtual bool GetSupportWeapon(int /*anIndex*/, const char*& /*aNameOut*/, int& /*anIdOut*/) const
    {
      return false;
    }
    virtual void SendRequest(int aType);
    // The HUD controller's request text is cleared for a new placing.
    virtual void ClearRequestText() {}
  };

  static const char* const ourButtonNames[NUM_BUTTONS];

  ZAVP_RequestHandler(KG_Manager* aManager, const char* aPageName, const Zek* someTexts, SYP_Cursor* aCursor);
  ~ZAVP_RequestHandler() override;

  void SetLink(Link* aLink) { myLink = aLink ? aLink : &myDefaultLink; }

  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;

  // A persisting type starts the placing, any other is sent.
  void Issue(int aType);
  bool IsListShown() const { return myListShownFlag; }
  bool IsSetUp() const { return mySetUpFlag; }

private:
  const Zek* myTexts;
  SYP_Cursor* myCursor;
  Link myDefaultLink;
  Link* myLink = &myDefaultLink;
  bool mySetUpFlag = false;
  bool myListShownFlag = false;
  KG_Widget* myButtons[NUM_BUTTONS] = {};
  KG_MultiColumnTextList* myList = nullptr;
};
