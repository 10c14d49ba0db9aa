/*
 * Gives the terrain generation tool its height fields, prototypes, templates and display by
 * passing each request on to the open world, the facade or the configuration. The singletons are
 * looked up on each call and may be absent, in which case the getters return null. The one buffer
 * held here is the surround field, which is created on first request, lent to the mask maker and
 * withdrawn again on destruction.
 */
#include "terraingenerationworldhost.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "surroundeditor.h"
#include "terraingenerationtool.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedmaskmaker.h"
#include "zavedmap.h"
#include "zavedworld.h"

#include <cstring>
#include <new>

TerrainGenerationWorldHost::TerrainGenerationWorldHost(ZavedWorld* aWorld)
  : myWorld(aWorld), mySurround(nullptr), mySurroundHeightModifier(1.0f), mySurroundTransitionLength(0.0f)
{
}

// The mask maker holds a bare pointer to the field, so it must let go before the memory is freed.
// The comparison leaves its heights alone if they have since been set to another buffer.
TerrainGenerationWorldHost::~TerrainGenerationWorldHost()
{
  ZavedMaskMaker* locMaskMaker = ZavedMaskMaker::GetInstance();
  if (locMaskMaker && mySurround && locMaskMaker->GetSurroundHeights() == mySurround)
    locMaskMaker->SetSurroundHeights(nullptr, 0);
  delete[] mySurround;
}

// Only a square height map is handed out, since a single side length describes it. aSide is left
// untouched when null is returned.
uint16_t* TerrainGenerationWorldHost::GetMapHeights(int& aSide)
{
  ZavedMap* locMap = myWorld ? myWorld->GetLogicalMap() : nullptr;
  if (!locMap || locMap->GetHeightMapSize().x != locMap->GetHeightMapSize().z)
    return nullptr;
  aSide = locMap->GetHeightMapSize().x;
  return locMap->GetHeightMapForEditing();
}

// The two sources differ in owner and in side length: the surround editor keeps its own map, while
// the fallback field belongs to this host and lives as long as it does. Callers must use the
// returned aSide and not free the pointer.
uint16_t* TerrainGenerationWorldHost::GetSurroundHeights(int& aSide)
{
  // The surround editor's own height map when the map has a surround.
  if (myWorld && myWorld->HasSurroundEditor())
  {
    aSide = SurroundEditor::HEIGHTMAP_SIDE;
    return myWorld->GetSurroundEditor()->GetHeightMap();
  }
  // Widening one factor first makes the product a size_t calculation.
  const size_t locCount = (size_t)TerrainGenerationTool::SURROUND_SIDE * TerrainGenerationTool::SURROUND_SIDE;
  if (!mySurround)
  {
    mySurround = new (std::nothrow) uint16_t[locCount];
    if (!mySurround)
    {
      KC_ERROR("No memory for the %d x %d surround field", TerrainGenerationTool::SURROUND_SIDE,
               TerrainGenerationTool::SURROUND_SIDE);
      return nullptr;
    }
    // new[] leaves the samples uninitialised, and the mask maker is about to be given them, so
    // they are set to a flat field first. This happens just once; later calls return the field
    // with the results of earlier runs.
    memset(mySurround, 0, sizeof(uint16_t) * locCount);
    // The mask maker reads the surround's terrain from this field.
    if (ZavedMaskMaker* locMaskMaker = ZavedMaskMaker::GetInstance())
      locMaskMaker->SetSurroundHeights(mySurround, TerrainGenerationTool::SURROUND_SIDE);
  }
  aSide = TerrainGenerationTool::SURROUND_SIDE;
  return mySurround;
}

// Without a facade this is null, which TerrainGen::ProgressBar takes as no display and no cancel
// request.
EDC_IProgress* TerrainGenerationWorldHost::GetProgress()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetProgress() : nullptr;
}

GuiDispatcher* TerrainGenerationWorldHost::GetDispatcher()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
}

VelmType* TerrainGenerationWorldHost::GetMetadata()
{
  // Asked while the tools are made for a map, so a world without metadata
  // reads as no stack rather than stopping the editor.
  ZavedMapMetaData* locMetaData = myWorld ? myWorld->GetMetaData() : nullptr;
  return locMetaData ? locMetaData->GetMetadataVelm() : nullptr;
}

VelmType* TerrainGenerationWorldHost::GetPassPrototype()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  return locConfig ? locConfig->GetTerrainGenerationPassPrototype() : nullptr;
}

VelmType* TerrainGenerationWorldHost::GetStackPrototype()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  return locConfig ? locConfig->GetTerrainGenerationStackPrototype() : nullptr;
}

bool TerrainGenerationWorldHost::SaveStackTemplate(KC_String& aName)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!locConfig || !myWorld)
  {
    KC_ERROR("Could not save the terrain generation template \"%s\": no map is open", aName.GetString());
    return false;
  }
  return locConfig->SaveTemplate(aName, TEMPLATE_TERRAIN_GENERATION_PRESET, myWorld->GetMapData(), GetMetadata(),
                                 true, nullptr);
}

VelmType* TerrainGenerationWorldHost::CompileStackTemplate(const char* aName)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  return locConfig ? locConfig->CompileAndGetTemplate(aName, TEMPLATE_TERRAIN_GENERATION_PRESET, true) : nullptr;
}

bool TerrainGenerationWorldHost::ImportHeightmap(const char* aFileName)
{
  return myWorld && myWorld->ImportHeightmap(aFileName);
}

void TerrainGenerationWorldHost::SetSurroundMesh(float aHeightModifier, float aTransitionLength,
                                                 const char* aFileName)
{
  // Remembered before the checks, so GetSurroundMeshFile gives the latest file name even when
  // there is no surround editor to rebuild.
  mySurroundHeightModifier = aHeightModifier;
  mySurroundTransitionLength = aTransitionLength;
  mySurroundMeshFile = aFileName ? aFileName : "";
  if (!myWorld || !myWorld->HasSurroundEditor())
    return;
  // The two settings go into the metadata as they are; the new file then
  // rebuilds the surround once.
  if (VelmType* locMetadata = GetMetadata())
  {
    KC_String locText;
    // Nine significant digits are enough for a float to be read back as the same value: 0.1f is
    // written as 0.100000001.
    locText.Format("%.9g", aHeightModifier);
    if (VelmType* locMember = locMetadata->FindMember("mySurrMeshHeightModifier"))
      locMember->Assign(locText);
    locText.Format("%.9g", aTransitionLength);
    if (VelmType* locMember = locMetadata->FindMember("mySurrMeshTransitionLength"))
      locMember->Assign(locText);
  }
  if (!myWorld->GetSurroundEditor()->SetSurroundMeshFile(aFileName))
    KC_ERROR("The surround could not be rebuilt from %s", aFileName ? aFileName : "");
}

void TerrainGenerationWorldHost::SetTerrainChanged()
{
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->SetTerrainChanged(true);
}

// The terrain is refreshed before the water mesh, and the water is regenerated only if the
// facade's recalculation flag is set.
void TerrainGenerationWorldHost::RefreshTerrainAfterUndo()
{
  if (!myWorld)
    return;
  myWorld->RefreshTerrain(false);
  if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetRecalculateWaterFlag())
    myWorld->RegenerateWaterMesh(nullptr);
}
