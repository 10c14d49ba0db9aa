// The properties popup's "Prop settings" page: "Cast Shadows" (the first
// representation flag, set when the prop casts none) and the hurt state on
// start-up of the selected props that are not trees. The track bar and its
// label are usable only while every such prop has the same hurt state; a
// change goes to all of them and marks the map modified. Each prop keeps its
// own ambient tint.
#pragma once

#include "objectpagestate.h"
#include "zavedevents.h"

class PropInstance;

class CPropOptionsPage : public ZavedEventSubscriber, public ObjectPageState
{
public:
  static constexpr int DIALOG_ID = 1235;
  enum
  {
    IDC_CAST_SHADOWS = 1946,
    IDC_HURT_STATE = 2143,
    IDC_HURT_LABEL = 2326,
  };
  static constexpr int HURT_STATE_COUNT = 4;
  // By track bar position: the stored state and the name shown.
  static const char* const HURT_STATES[HURT_STATE_COUNT];
  static const char* const HURT_NAMES[HURT_STATE_COUNT];

  CPropOptionsPage() = default;
  ~CPropOptionsPage() override;
  CPropOptionsPage(const CPropOptionsPage&) = delete;
  CPropOptionsPage& operator=(const CPropOptionsPage&) = delete;

  // Subscribes to the events 32 and 33.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  void OnCastShadowsClicked(bool aCheckFlag);
  void OnHurtStateScrolled(int aPosition);

  PropInstance* GetProp() const { return myProp; }
  int GetHurtPosition() const { return myHurtPosition; }
  // The track bar position of a hurt state (0 for an unknown text).
  static int HurtPosition(const char* aState);

private:
  void Refresh();
  void Apply();

  PropInstance* myProp = nullptr;
  int myHurtPosition = 0;
  bool mySubscribedFlag = false;
};
