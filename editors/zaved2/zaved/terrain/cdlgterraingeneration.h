// The terrain generator's modal pass editor ("Terrain Generator"): one page
// per algorithm under the "Pass type:" box, the pass's opacity and its
// "Run algorithm on empty heightfield" flag; "Ok" has every page check and
// store its values and returns the one pass edited. The window
// (CDlgTerrainGenerationWindow) shows it.
#pragma once

#include "cterraingeneratorpage.h"
#include "kc_string.h"
#include "terraingenerationpass.h"

#include <memory>
#include <vector>

class CDlgTerrainGeneration
{
public:
  static constexpr int DIALOG_ID = 1069;
  static constexpr int IDC_PASS_TYPE = 1449;
  static constexpr int IDC_PAGE_FRAME = 1546;
  static constexpr int IDC_OPACITY = 2145;
  static constexpr int IDC_CLEAR = 1559;
  static constexpr int IDC_OK = 2086;
  static constexpr int IDC_CANCEL = 2093;
  static const char* const CAPTION;

  explicit CDlgTerrainGeneration(const TerrainGenerationPass& aPass);

  // The pass a "New" starts from: every algorithm's defaults, the common
  // opacity 100 and the clear flag set; the blocks' own copies, the type and
  // the multi-level flag zero, so that the editor opens on fault formation.
  static TerrainGenerationPass MakeNewPass();
  // The stack list's name of a pass type; "UNKNOWN TYPE" for any other.
  static const char* GetPassTypeName(int aType);

  // The pages made in combo order, each given the pass, the page of its type
  // selected (the first when none matches), opacity and flag shown.
  void OnInitDialog();
  // The "Pass type:" box's choice.
  void OnPassTypeChanged(int anIndex);
  // Every page stores in combo order; false (the dialog stays open) at the
  // first that refuses. Then the common values go into every block.
  bool OnOk();

  int GetPageCount() const { return int(myPages.size()); }
  CTerrainGeneratorPage& GetPage(int anIndex) { return *myPages[size_t(anIndex)]; }
  int GetCurrentPage() const { return myCurrentPage; }
  int GetOpacity() const { return myOpacity; }
  void SetOpacity(int anOpacity);
  bool GetClearFlag() const { return myClearFlag; }
  void SetClearFlag(bool aFlag) { myClearFlag = aFlag; }
  bool IsOpacityEnabled() const { return myOpacityEnabledFlag; }
  bool IsClearEnabled() const { return myClearEnabledFlag; }
  const TerrainGenerationPass& GetPass() const { return myPass; }

private:
  std::vector<std::unique_ptr<CTerrainGeneratorPage>> myPages;
  TerrainGenerationPass myPass;
  int myCurrentPage = 0;
  int myOpacity = 100;
  bool myClearFlag = true;
  bool myOpacityEnabledFlag = true;
  bool myClearEnabledFlag = true;
};
