// Fuzz target of the GUI document reader: the bytes are written as a GUI
// data document and loaded by the manager through the factory (plates and
// their descriptions, context-menu style, animation scripts), then reloaded,
// activated, updated and drawn on the device-less renderer. A failing page
// must leave nothing half-made behind; ASan and UBSan watch the rest.
#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  class FuzzDevice : public KG_Device
  {
  public:
    void Draw() override {}
    unsigned GetNumButtons() const override { return 2; }
    bool IsButtonDown(unsigned i) const override { return myFrame % 3 == 1 && i == 0; }
    bool WasButtonPressed(unsigned i) const override { return myFrame % 3 == 1 && i == 0; }
    bool WasButtonReleased(unsigned i) const override { return myFrame % 3 == 2 && i == 0; }
    int GetWheel() const override { return 0; }
    float GetX() const override { return 0.05f + 0.3f * float(myFrame); }
    float GetY() const override { return 0.05f + 0.3f * float(myFrame); }
    void ShowToolTip(const KC_LocChar*) override {}
    void HideToolTip() override {}
    KG_InfoTip* GetInfoTip() override { return nullptr; }
    void Update() override {}
    int myFrame = 0;
  };

  const std::string& locPath()
  {
    static const std::string ourPath = [] {
      const char* locFolder = getenv("TMPDIR");
      return std::string(locFolder && *locFolder ? locFolder : "/tmp") + "/kg_manager_fuzz_" +
             std::to_string(getpid()) + ".zek";
    }();
    return ourPath;
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  KR_RenderSettings locSettings;
  if (!KR_RenderDummy::Create(locSettings))
    abort();
  KR_Surface::InstallHooks();
  // The drawer exists before the documents, so that their skin is not read;
  // like every skin it has prefabs, which unknown names fall back on.
  KC_ImageFactory::Create();
  const std::string locSkin = locPath() + ".tga";
  if (FILE* f = fopen(locSkin.c_str(), "wb"))
  {
    const uint8_t locHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 32, 0, 32, 8};
    fwrite(locHeader, 1, sizeof(locHeader), f);
    const std::vector<uint8_t> locPixels(32 * 32 * 4, 0xC0);
    fwrite(locPixels.data(), 1, locPixels.size(), f);
    fclose(f);
  }
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateBare();
  if (!locDrawer || !locDrawer->SetSkinTexture(locSkin.c_str()) ||
      !locDrawer->AddPrefab(KC_Adler32Hash("Frame"), 0, 0, 32, 32, 4, 4, 28, 28))
    abort();
  remove(locSkin.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  FILE* locOut = fopen(locPath().c_str(), "wb");
  if (!locOut)
    return 0;
  fwrite(aData, 1, aSize, locOut);
  fclose(locOut);
  KG_Factory locFactory;
  locFactory.RegisterDefaultWidgetTypes();
  KG_Manager locManager(&locFactory);
  const bool locLoaded = locManager.LoadScript(locPath().c_str(), false);
  if (locLoaded)
    locManager.LoadScript(locPath().c_str(), true);
  for (int i = 0; i < locManager.GetNumGuis(); ++i)
  {
    KG_Gui* locGui = locManager.GetGuiAt(i);
    if (!locGui || locManager.GetGui(locGui->GetId()) != locGui)
      abort();
    locManager.ActivateGui(locGui->GetId(), KG_NOTAGUI);
  }
  FuzzDevice locDevice;
  for (locDevice.myFrame = 0; locDevice.myFrame < 4; ++locDevice.myFrame)
  {
    locManager.Update(&locDevice);
    locManager.Render();
    KG_GuiDrawer::GetInstance()->DiscardQueued();
  }
  remove(locPath().c_str());
  return 0;
}
