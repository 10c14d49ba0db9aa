// The properties popup's "Perimeter point properties" page: the point's
// size chosen by name among the configuration's sizes, and the point's
// removal. The window mirrors the state kept here.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

#include <vector>

class Instance;
class InstanceCollection;

class CPerimeterPointPropertyPage : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1225;
  enum
  {
    IDC_SIZE = 1446,
    IDC_REMOVE = 2073,
  };

  CPerimeterPointPropertyPage() = default;
  ~CPerimeterPointPropertyPage() override;
  CPerimeterPointPropertyPage(const CPerimeterPointPropertyPage&) = delete;
  CPerimeterPointPropertyPage& operator=(const CPerimeterPointPropertyPage&) = delete;

  // Subscribes to event 32 (when aSubscribeFlag) and fills the sizes.
  void InitPropertyPage(bool aSubscribeFlag = true);
  // The size names of the configuration's perimeter point sizes, in list
  // order (none before the configuration is read).
  void FillSizes();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // Event 32: the first instance held when it is a perimeter point; its
  // size chosen as the first entry beginning with it (ignoring case),
  // searched from the second entry on and round to the first.
  void SetCollection(InstanceCollection* aCollection);
  void OnSizeChosen(int anIndex);
  // Event 28 for its collection, the point removed, the map marked, event 33.
  void OnRemove();

  Instance* GetPerimeterPoint() const { return myPoint; }
  const std::vector<KC_String>& GetSizes() const { return mySizes; }
  int GetSelection() const { return mySelection; }
  bool IsEnabled() const { return myPoint != nullptr; }

private:
  Instance* myPoint = nullptr;
  std::vector<KC_String> mySizes;
  int mySelection = -1;
  bool mySubscribedFlag = false;
};
