// The properties popup's "Instance name" page: the name of the single
// selected instance's collection, renamed as the map maker types. A name
// must keep the placed-object name rule and be free; perimeter points and
// fortifications take their names from their command point and are not
// renamed here.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

#include <functional>

class InstanceCollection;

class CInstanceNameSettingsPage : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1243;
  static constexpr int IDC_NAME = 2368;
  static const char* const NOT_RENAMEABLE_TEXT;
  static const char* const NOT_RENAMEABLE_CAPTION;

  CInstanceNameSettingsPage();
  ~CInstanceNameSettingsPage() override;
  CInstanceNameSettingsPage(const CInstanceNameSettingsPage&) = delete;
  CInstanceNameSettingsPage& operator=(const CInstanceNameSettingsPage&) = delete;

  // Subscribes to event 32.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // Event 32: kept when the collection holds exactly one instance.
  void SetCollection(InstanceCollection* aCollection);
  // The edit's text changed (typed): renamed, or refused and set back.
  void OnNameChanged(const char* aText);

  InstanceCollection* GetCollection() const { return myCollection; }
  const KC_String& GetText() const { return myText; }
  bool IsEnabled() const { return myEnabledFlag; }

  // An OK message box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myMessageBox;

private:
  void Restore();
  void Message(const char* aText, const char* aCaption) const;

  InstanceCollection* myCollection = nullptr;
  KC_String myText;
  bool myEnabledFlag = false;
  bool mySubscribedFlag = false;
};
