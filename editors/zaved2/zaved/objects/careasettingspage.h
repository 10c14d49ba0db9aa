// The properties popup's "Area settings" page: the selected area's size
// ("myRadius"), shown with "%f" and written as typed. Kept only while the
// selection is the one area; the window mirrors the state kept here.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

class AreaInstance;
class InstanceCollection;

class CAreaSettingsPage : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1211;
  static constexpr int IDC_SIZE = 2351;

  CAreaSettingsPage() = default;
  ~CAreaSettingsPage() override;
  CAreaSettingsPage(const CAreaSettingsPage&) = delete;
  CAreaSettingsPage& operator=(const CAreaSettingsPage&) = delete;

  // Subscribes to event 32.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // Event 32: an area kept when it is the first of a collection and the
  // facade's selection holds exactly one instance.
  void SetCollection(InstanceCollection* aCollection);
  // The size edit changed: atof of the text becomes "myRadius".
  void OnSizeChanged(const char* aText);

  AreaInstance* GetArea() const { return myArea; }
  const KC_String& GetText() const { return myText; }
  bool IsEnabled() const { return myArea != nullptr; }

private:
  AreaInstance* myArea = nullptr;
  KC_String myText;
  bool mySubscribedFlag = false;
};
