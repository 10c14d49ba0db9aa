// The properties popup's "Command point properties" page: the point's name
// and capture order through the gameplay tool (the order editable in
// Assault maps only), adding a perimeter point and removing the point. The
// window mirrors the state kept here and opens the feedback dialog.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

class Instance;
class InstanceCollection;

class CCommandPointPage : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1078;
  enum
  {
    IDC_NAME = 1643,
    IDC_CAPTURE_ORDER = 1666,
    IDC_FEEDBACK = 2057,
    IDC_ADD_PERIMETER_POINT = 2037,
    IDC_REMOVE = 2073,
  };

  CCommandPointPage() = default;
  ~CCommandPointPage() override;
  CCommandPointPage(const CCommandPointPage&) = delete;
  CCommandPointPage& operator=(const CCommandPointPage&) = delete;

  // Subscribes to events 92 and 32.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // Event 32: the selected command point, or the one a selected perimeter
  // point belongs to, is held.
  void SetCollection(InstanceCollection* aCollection);
  // The capture order is editable in Assault maps only (event 92 re-reads it).
  void ApplyGameMode();
  void OnNameChanged(const char* aText);
  void OnCaptureOrderChanged(const char* aText);
  void OnAddPerimeterPoint();
  // Event 28 for its collection, the point removed, the map marked, event 33.
  void OnRemove();

  Instance* GetCommandPoint() const { return myCommandPoint; }
  const KC_String& GetName() const { return myName; }
  const KC_String& GetCaptureOrder() const { return myCaptureOrder; }
  bool IsEnabled(int aControlId) const;

private:
  Instance* myCommandPoint = nullptr;
  KC_String myName;
  KC_String myCaptureOrder;
  bool myCaptureEnabledFlag = false;
  bool mySubscribedFlag = false;
};
