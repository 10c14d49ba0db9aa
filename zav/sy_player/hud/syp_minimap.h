// The minimap widget of the HUD's "MiniMap" page: it owns the 3D layer's
// minimap, keeps its screen rectangle on the widget's, and when drawn hands
// the minimap to the frame and queues the GUI drawer's custom command over
// its rectangle, which draws the minimap in the GUI's order.
#pragma once

#include "kg_cachedata.h"
#include "kg_widget.h"
#include "sy3d_minimap.h"

class KG_Factory;
struct KG_WidgetDescription;

class SYP_MiniMap : public KG_Widget
{
public:
  SYP_MiniMap(KG_Gui* aGui, int anId) : KG_Widget(aGui, anId) {}
  ~SYP_MiniMap() override;

  // Constructs and initialises; null (nothing kept) when Init fails.
  static SYP_MiniMap* Create(KG_Gui* aGui, int anId, float anX, float aY, float aWidth, float aHeight);
  // From page data: the description's rectangle and the plate fields.
  static SYP_MiniMap* Create(const KG_WidgetDescription& aDescription);
  // The GUI factory makes "SYP_MiniMap" members of page data.
  static void Register(KG_Factory& aFactory);
  bool Init(float anX, float aY, float aWidth, float aHeight);
  bool Init(const KG_WidgetDescription& aDescription);
  // The rectangle, and the minimap's with it.
  bool SetRect(float anX, float aY, float aWidth, float aHeight);
  bool Load(const char* anImage, KG_GuiDrawer* aDrawer, const Zek* aGuiData, const Zek* aMinimapData);
  void Draw() override;

  SY3D_Minimap& GetMinimap() { return myMinimap; }

  // The GUI drawer's custom drawer of the minimap's command: the minimap
  // registered for the frame drawn where the command stands in the queue.
  class Renderer : public KG_CustomDrawer
  {
  public:
    void Draw(int aKind) override;
  };
  static Renderer ourRenderer;

private:
  SY3D_Minimap myMinimap;
  uint32_t myReserved = 0;
};
