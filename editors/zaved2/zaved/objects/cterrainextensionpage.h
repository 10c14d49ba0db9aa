// The properties popup's "Terrain extension" page: the selected imported
// mesh's alpha and brightness masks (typed, picked in the texture browser
// or cleared to "<empty>"), its "Z-Write" and "Static" flags and whether it
// renders to the ground. Every change goes straight to the mesh.
#pragma once

#include "objectpagestate.h"
#include "zavedevents.h"

#include <functional>

class ImportedMesh;

class CTerrainExtensionPage : public ZavedEventSubscriber, public ObjectPageState
{
public:
  static constexpr int DIALOG_ID = 1245;
  enum
  {
    IDC_ALPHA = 2370,
    IDC_BRIGHTNESS = 2371,
    IDC_ALPHA_BROWSE = 2372,
    IDC_BRIGHTNESS_BROWSE = 2373,
    IDC_ALPHA_CLEAR = 2376,
    IDC_BRIGHTNESS_CLEAR = 2377,
    IDC_ZWRITE = 2374,
    IDC_STATIC = 1574,
    IDC_RENDER_TO_GROUND = 2375,
  };
  static const char* const EMPTY_FILE;

  CTerrainExtensionPage();
  ~CTerrainExtensionPage() override;
  CTerrainExtensionPage(const CTerrainExtensionPage&) = delete;
  CTerrainExtensionPage& operator=(const CTerrainExtensionPage&) = delete;

  // Subscribes to event 103.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  // A check box clicked with its new state.
  void OnCheckClicked(int aControlId, bool aCheckFlag);
  // A mask edit changed to aText: both masks are written.
  void OnMaskChanged(int anEditId, const char* aText);
  // "..." of a mask: the browser opens on the file (the configured texture
  // folder for "<empty>"); a picked file goes into the edit.
  void OnBrowse(int aButtonId);
  // "X" of a mask: the mask becomes "<empty>".
  void OnClear(int aButtonId);

  ImportedMesh* GetMesh() const { return myMesh; }
  bool IsUpdating() const { return myIsUpdating; }

  // Picks an image starting at a path: the picked file, or "" when the
  // user cancelled; the texture folder ("myTextureDir"). Replaceable.
  std::function<KC_String(const char*)> myChooseImage;
  std::function<KC_String()> myTextureFolder;

private:
  void WriteMasks();

  ImportedMesh* myMesh = nullptr;
  bool myIsUpdating = false;
  bool mySubscribedFlag = false;
};
