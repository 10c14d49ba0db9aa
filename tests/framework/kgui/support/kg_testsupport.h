// What the GUI library's tests share: a working folder with the drawer's
// fixed textures, the front end's test renderer at a chosen back-buffer size,
// the installed DejaVu Sans Bold, Zek documents built byte by byte, and the
// vertices of the test renderer's draws.
#pragma once

#include "kc_string.h"
#include "kg_guidrawer.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The bold sans the editor's skinless drawer uses ("" when not installed).
std::string KG_TestFontPath();

// Builds Zek files: header, records, values and references.
struct KG_ZekBytes
{
  std::string myData;
  KG_ZekBytes& Header(int32_t aCount);
  KG_ZekBytes& U32(uint32_t aValue);
  KG_ZekBytes& Record(const char* aType, const char* aName, int32_t aCount);
  KG_ZekBytes& Value(const char* aType, const char* aName, const std::string& aText);
  KG_ZekBytes& Reference(const char* aType, const char* aName, const std::string& aTarget);
  // A prefab record with its eight corner values (pixels in the skin).
  KG_ZekBytes& Prefab(const char* aName, float aStartX, float aStartZ, float anEndX, float anEndZ, float anInnerX0,
                      float anInnerZ0, float anInnerX1, float anInnerZ1);
  bool Write(const std::string& aPath) const;
};

class KG_TestBase : public testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;
  // Restarts the renderer at another back-buffer size (the drawer and fonts
  // are destroyed first).
  void StartRenderer(int aWidth, int aHeight);
  KR_TestRender* Render() { return myEnvironment->Render(); }
  // The editor's drawer: skinless with the bold sans, then font 1 at 8
  // pixels in white.
  KG_GuiDrawer* MakeEditorDrawer(int aSize = 12);

  template <class V>
  static std::vector<V> Vertices(const KR_TestRender::Draw& aDraw)
  {
    std::vector<V> locOut(size_t(aDraw.myVertexCount));
    memcpy(locOut.data(), aDraw.myVertices.data(), locOut.size() * sizeof(V));
    return locOut;
  }

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  std::unique_ptr<KR_TestEnvironment> myEnvironment;
  std::string myFont;
};
