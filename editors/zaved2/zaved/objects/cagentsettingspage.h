// The properties popup's agent page: it has no controls of its own and the
// popup never shows it, but it keeps the selected agent while the selection
// is that one agent, for the settings agents may get.
#pragma once

#include "zavedevents.h"

class AgentInstance;
class InstanceCollection;

class CAgentSettingsPage : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1237;

  CAgentSettingsPage() = default;
  ~CAgentSettingsPage() override;
  CAgentSettingsPage(const CAgentSettingsPage&) = delete;
  CAgentSettingsPage& operator=(const CAgentSettingsPage&) = delete;

  // Subscribes to event 32.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // Event 32: the agent kept when it is the first of a collection and the
  // facade's selection holds exactly one instance; otherwise none.
  void SetCollection(InstanceCollection* aCollection);

  AgentInstance* GetAgent() const { return myAgent; }

private:
  AgentInstance* myAgent = nullptr;
  bool mySubscribedFlag = false;
};
