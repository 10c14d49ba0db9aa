/*
 * Keeps a terrain generation pass while the user edits it on six generator pages. OnInitDialog()
 * creates the pages, loads the pass into each and selects the one for its active generator;
 * OnPassTypeChanged() switches pages and notes which shared options the page supports. OnOk()
 * gathers all pages and the shared options into a new pass, and replaces myPass only if every page
 * accepts its input.
 */
#include "cdlgterraingeneration.h"

#include <algorithm>

const char* const CDlgTerrainGeneration::CAPTION = "Terrain Generator";

CDlgTerrainGeneration::CDlgTerrainGeneration(const TerrainGenerationPass& aPass) : myPass(aPass)
{
}

TerrainGenerationPass CDlgTerrainGeneration::MakeNewPass()
{
  TerrainGenerationPass locPass;
  // These lists fill the fields in declaration order, so a field moved or inserted in one of the
  // structures would shift the values here.
  locPass.myFaultData = {0, false, 64, 0, 255, 0.5f, 3};
  locPass.myFilterData = {0, false, 0.1f, 0.0f, 0x7FFF, false, 0, false, 1.0f};
  locPass.myFluidSimulationData = {0, false, 1000, 100, 10, 100, 0.033f};
  locPass.myMidpointDisplacementData = {0, false, 1.0f};
  locPass.myParticleDepositionData = {0, false, 32, 2, 512, 32000, 0.2f, 0.2f};
  locPass.myPerlinNoiseData = {0, false, 10, 2, false, false};
  locPass.myBlendFactor = 100;
  locPass.myClearHeightmapFlag = true;
  locPass.myActivePass = TerrainGenerationPass::FAULT_FORMATION;
  return locPass;
}

const char* CDlgTerrainGeneration::GetPassTypeName(int aType)
{
  // The order is not that of the dialog's pages: "Filter bank" is name 1 here, but the filter page
  // has index 5. A page index must not be passed in.
  static const char* const locNames[] = {"Fault formation",       "Filter bank",         "Fluid simulation",
                                         "Midpoint displacement", "Particle deposition", "Perlin noise"};
  return aType >= 0 && aType < int(std::size(locNames)) ? locNames[aType] : "UNKNOWN TYPE";
}

void CDlgTerrainGeneration::SetOpacity(int anOpacity)
{
  myOpacity = std::clamp(anOpacity, 0, 100);
}

void CDlgTerrainGeneration::OnInitDialog()
{
  myPages.clear();
  myPages.push_back(std::make_unique<CFaultFormationPage>());
  myPages.push_back(std::make_unique<CMidpointDisplacementPage>());
  myPages.push_back(std::make_unique<CParticleDepositionPage>());
  myPages.push_back(std::make_unique<CFluidSimulationPage>());
  myPages.push_back(std::make_unique<CPerlinNoisePage>());
  myPages.push_back(std::make_unique<CFilterPage>());
  // Selects the first page beforehand, so there is a valid choice even when no page matches the
  // pass's active generator.
  OnPassTypeChanged(0);
  for (size_t i = 0; i < myPages.size(); ++i)
  {
    myPages[i]->LoadPass(myPass);
    if (myPages[i]->GetGeneratorType() == myPass.myActivePass)
      OnPassTypeChanged(int(i));
  }
  SetOpacity(myPass.myBlendFactor);
  myClearFlag = myPass.myClearHeightmapFlag;
}

void CDlgTerrainGeneration::OnPassTypeChanged(int anIndex)
{
  // An index out of range, such as -1 for no selection, keeps the current page.
  if (anIndex < 0 || anIndex >= int(myPages.size()))
    return;
  myCurrentPage = anIndex;
  myOpacityEnabledFlag = myPages[size_t(anIndex)]->SupportsBlendFactor();
  myClearEnabledFlag = myPages[size_t(anIndex)]->SupportsClearHeightmap();
}

bool CDlgTerrainGeneration::OnOk()
{
  // The pages write into a copy, so that a refusal leaves the pass whole.
  TerrainGenerationPass locPass = myPass;
  // Every page is stored, not just the visible one, so settings made on other pages are kept as
  // well. The first refusal ends the call with myPass untouched.
  for (const std::unique_ptr<CTerrainGeneratorPage>& locPage : myPages)
    if (!locPage->StorePass(locPass))
      return false;
  locPass.myBlendFactor = myOpacity;
  locPass.myClearHeightmapFlag = myClearFlag;
  // Each generator's data has its own blend factor and clear flag beside those of the pass, and
  // all copies are set alike, whether or not the current page supports the option.
  locPass.myFaultData.myBlendFactor = locPass.myFilterData.myBlendFactor =
    locPass.myFluidSimulationData.myBlendFactor = locPass.myMidpointDisplacementData.myBlendFactor =
      locPass.myParticleDepositionData.myBlendFactor = locPass.myPerlinNoiseData.myBlendFactor = myOpacity;
  locPass.myFaultData.myClearFlag = locPass.myFilterData.myClearFlag = locPass.myFluidSimulationData.myClearFlag =
    locPass.myMidpointDisplacementData.myClearFlag = locPass.myParticleDepositionData.myClearFlag =
      locPass.myPerlinNoiseData.myClearFlag = myClearFlag;
  // The pass records the page's generator type and not its index, as OnInitDialog() compares by
  // type.
  locPass.myActivePass = myPages.empty() ? 0 : myPages[size_t(myCurrentPage)]->GetGeneratorType();
  myPass = locPass;
  return true;
}
