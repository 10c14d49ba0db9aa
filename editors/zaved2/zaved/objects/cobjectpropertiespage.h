// The properties popup: of its eleven instance property pages it shows,
// stacked from the top, exactly those that fit the object selected on the
// map, and sizes itself to them. The popup keeps its place when a new
// selection restacks it; the main frame puts it next to the cursor. The
// window mirrors the page rectangles kept here.
#pragma once

#include "zavedevents.h"

class Instance;
class InstanceCollection;

class CObjectPropertiesPage : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1085;
  static constexpr int TOOL_DIALOG = 26;
  static constexpr int BOTTOM_MARGIN = 4;
  static const char* const PERSIST_NAME;
  // The pages in creation order.
  enum Page
  {
    PAGE_ROAD,
    PAGE_PERIMETER,
    PAGE_COMMAND_POINT,
    PAGE_PROP_OPTIONS,
    PAGE_AREA_SETTINGS,
    PAGE_WIRE_SETTINGS,
    PAGE_AGENT_SETTINGS,
    PAGE_INSTANCE_NAME,
    PAGE_INSTANCE_DIVISION,
    PAGE_TERRAIN_EXTENSION,
    PAGE_ROAD_INTERSECTION,
    PAGE_COUNT,
    PAGE_NONE = -1,
  };
  static const int TEMPLATE_IDS[PAGE_COUNT];
  // The instance classes the popup tells apart.
  enum InstanceKind
  {
    KIND_OTHER,
    KIND_COMMAND_POINT,
    KIND_PERIMETER_POINT,
    KIND_FORTIFICATION,
    KIND_PROP,
    KIND_AREA,
    KIND_AGENT,
  };
  struct Rect
  {
    int myLeft = 0;
    int myTop = 0;
    int myWidth = 0;
    int myHeight = 0;
    int Bottom() const { return myTop + myHeight; }
  };

  CObjectPropertiesPage();
  ~CObjectPropertiesPage() override;
  CObjectPropertiesPage(const CObjectPropertiesPage&) = delete;
  CObjectPropertiesPage& operator=(const CObjectPropertiesPage&) = delete;

  // A page's size from its template (the window measures them).
  void SetPageSize(Page aPage, int aWidth, int aHeight);
  // Subscribes to the events 32, 66, 63, 12, 16, 103 and 33.
  void InitAfterCreate();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  static InstanceKind KindOf(const Instance* anInstance);
  // Event 32 by the first instance's kind, the collection's and the whole
  // selection's instance counts.
  void ShowForInstances(InstanceKind aKind, int aCollectionCount, int aSelectedCount);
  void ShowOnly(Page aPage);
  void ShowBelow(Page aPage);
  bool AnyPageShown() const;

  bool IsPageShown(Page aPage) const { return myShown[aPage]; }
  const Rect& GetPageRect(Page aPage) const { return myRects[aPage]; }
  // The popup's client size and whether it is visible.
  int GetClientWidth() const { return myClientWidth; }
  int GetClientHeight() const { return myClientHeight; }
  bool IsVisible() const { return myVisibleFlag; }
  void SetVisible(bool aFlag) { myVisibleFlag = aFlag; }
  // The popup's place on the screen: kept by every restacking.
  void SetPosition(int anX, int aY)
  {
    myX = anX;
    myY = aY;
  }
  int GetX() const { return myX; }
  int GetY() const { return myY; }
  bool IsNameReadOnly() const { return myNameReadOnlyFlag; }

private:
  Rect myRects[PAGE_COUNT];
  bool myShown[PAGE_COUNT] = {};
  int myClientWidth = 0;
  int myClientHeight = 0;
  int myX = 0;
  int myY = 0;
  bool myVisibleFlag = false;
  bool myNameReadOnlyFlag = false;
  bool mySubscribedFlag = false;
};
