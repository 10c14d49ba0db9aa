// The properties popup's "Instance division" page: the single instance's
// collection moved between "Multiplayer" and "Singleplayer", announced by
// event 30. The window mirrors the state kept here.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

class Instance;
class InstanceCollection;

class CInstanceDivisionPage : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1244;
  static constexpr int IDC_DIVISION = 2354;
  struct Entry
  {
    const char* myText;
    int myDivision;
  };
  static const Entry ENTRIES[2];

  CInstanceDivisionPage() = default;
  ~CInstanceDivisionPage() override;
  CInstanceDivisionPage(const CInstanceDivisionPage&) = delete;
  CInstanceDivisionPage& operator=(const CInstanceDivisionPage&) = delete;

  // Subscribes to event 32.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // Event 32: the instance and its collection kept when the collection
  // holds exactly one instance; otherwise both forgotten.
  void SetCollection(InstanceCollection* aCollection);
  // An entry chosen: a kept collection moves from its division to the
  // entry's; event 30 tells of it. Nothing without a collection.
  void OnDivisionChosen(int anIndex);

  InstanceCollection* GetCollection() const { return myCollection; }
  // The entry showing the kept collection's division; -1 without one.
  int GetSelection() const { return mySelection; }
  // The combo box stays enabled once a collection was shown.
  bool IsEnabled() const { return myEnabledFlag; }

private:
  Instance* myInstance = nullptr;
  InstanceCollection* myCollection = nullptr;
  int mySelection = -1;
  bool myEnabledFlag = false;
  bool mySubscribedFlag = false;
};
