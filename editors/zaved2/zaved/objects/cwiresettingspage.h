// The properties popup's "Wire settings" page: the type of the selected
// wire, chosen from the facade's wire types. A chosen type rebuilds the wire
// and the wires of every prop, and marks the map modified.
#pragma once

#include "objectpagestate.h"
#include "zavedevents.h"

#include <vector>

class VelmType;
class ZavedCable;

class CWireSettingsPage : public ZavedEventSubscriber, public ObjectPageState
{
public:
  static constexpr int DIALOG_ID = 1236;
  static constexpr int IDC_TYPE = 2352;

  CWireSettingsPage() = default;
  ~CWireSettingsPage() override;
  CWireSettingsPage(const CWireSettingsPage&) = delete;
  CWireSettingsPage& operator=(const CWireSettingsPage&) = delete;

  // Subscribes to event 63.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // The type list's entry anIndex chosen.
  void OnTypeChosen(int anIndex);

  ZavedCable* GetWire() const { return myWire; }
  // The types listed (names and their types), in the facade's order.
  const std::vector<KC_String>& GetTypeNames() const { return myTypeNames; }
  const std::vector<VelmType*>& GetTypes() const { return myTypes; }

private:
  ZavedCable* myWire = nullptr;
  std::vector<KC_String> myTypeNames;
  std::vector<VelmType*> myTypes;
  bool mySubscribedFlag = false;
};
