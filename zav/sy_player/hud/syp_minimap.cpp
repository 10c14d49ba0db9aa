/*
 * Shows the 3D layer's minimap as a GUI widget. Creation sets up the base widget first and then
 * gives the minimap the same rectangle; SetRect and Load pass it on again so the two stay aligned.
 * Draw only registers the minimap and queues a command, and the shared renderer does the rendering
 * when that command is carried out.
 */
#include "syp_minimap.h"

#include "kc_debug.h"
#include "kg_factory.h"
#include "kg_guidrawer.h"
#include "sy3d_render.h"

#include <new>

SYP_MiniMap::~SYP_MiniMap() {}

SYP_MiniMap* SYP_MiniMap::Create(KG_Gui* aGui, int anId, float anX, float aY, float aWidth, float aHeight)
{
  SYP_MiniMap* locMap = new (std::nothrow) SYP_MiniMap(aGui, anId);
  if (!locMap)
    return nullptr;
  if (!locMap->Init(anX, aY, aWidth, aHeight))
  {
    delete locMap;
    return nullptr;
  }
  return locMap;
}

SYP_MiniMap* SYP_MiniMap::Create(const KG_WidgetDescription& aDescription)
{
  SYP_MiniMap* locMap = new (std::nothrow) SYP_MiniMap(aDescription.myParent, aDescription.myId);
  if (!locMap)
    return nullptr;
  if (!locMap->Init(aDescription))
  {
    delete locMap;
    return nullptr;
  }
  return locMap;
}

void SYP_MiniMap::Register(KG_Factory& aFactory)
{
  aFactory.RegisterWidgetType("SYP_MiniMap", new KG_Factory::FactoryT<SYP_MiniMap>);
}

bool SYP_MiniMap::Init(const KG_WidgetDescription& aDescription)
{
  if (!KG_Widget::Init(aDescription))
  {
    KC_ERROR("SYP_MiniMap::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  // Read back from the widget, so the minimap gets the rectangle the base class holds after its
  // own setup.
  myMinimap.SetScreenRect(GetX(), GetY(), GetWidth(), GetHeight());
  return true;
}

bool SYP_MiniMap::Init(float anX, float aY, float aWidth, float aHeight)
{
  if (!KG_Widget::Init(anX, aY, aWidth, aHeight, false, nullptr, nullptr, nullptr, false))
  {
    KC_ERROR("SYP_MiniMap::Init(): failed to init baseclass KG_Widget");
    return false;
  }
  myMinimap.SetScreenRect(GetX(), GetY(), GetWidth(), GetHeight());
  return true;
}

bool SYP_MiniMap::SetRect(float anX, float aY, float aWidth, float aHeight)
{
  SetX(anX);
  SetY(aY);
  SetWidth(aWidth);
  SetHeight(aHeight);
  myMinimap.SetScreenRect(anX, aY, aWidth, aHeight);
  return true;
}

bool SYP_MiniMap::Load(const char* anImage, KG_GuiDrawer* aDrawer, const Zek* aGuiData, const Zek* aMinimapData)
{
  if (!myMinimap.Load(anImage, aDrawer, aGuiData, aMinimapData))
    return false;
  myMinimap.SetScreenRect(GetX(), GetY(), GetWidth(), GetHeight());
  return true;
}

SYP_MiniMap::Renderer SYP_MiniMap::ourRenderer;

void SYP_MiniMap::Renderer::Draw(int aKind)
{
  // Commands of other kinds draw nothing here.
  if (aKind == KG_CacheData::CUSTOM)
    SY3D_Minimap::RenderRegistered();
}

// Drawn only while there is a 3D front end to render the map with.
void SYP_MiniMap::Draw()
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || !SY3D_Render::GetInstance())
    return;
  // Corners rather than a size: a widget at 0.7, 0.7 that is 0.25 wide and high gives 0.7, 0.7,
  // 0.95, 0.95.
  const float locRect[4] = {GetX(), GetY(), GetX() + GetWidth(), GetY() + GetHeight()};
  // The renderer holds no pointer to a widget, so this registration is how it finds the minimap.
  SY3D_Minimap::RegisterForFrame(&myMinimap);
  locDrawer->SetCustomDrawer(&ourRenderer);
  locDrawer->DrawCustom(locRect, 0xFFFFFFFFu);
}
