/*
 * Manages the editable stack of generation passes and makes a generation run an undoable command.
 * Edits change myPasses first, then tell the dispatcher and store the stack, so a listener that
 * reads the passes sees the new state. The tool reaches the map, the metadata and the templates
 * through its host, which it owns, and does without a dispatcher when the host has none. For undo,
 * CreateMemento has to copy the map's heights before Execute overwrites them.
 */
#include "terraingenerationtool.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "memento.h"
#include "terraingenerationhost.h"
#include "terraingenerationworldhost.h"
#include "velmtype.h"
#include "zavedproblemhandler.h"

#include <cstring>
#include <new>

const char* const TerrainGenerationTool::HEIGHTFIELD_FILE = "editordata/zaved/temp/generatedheightfield.raw";
const char* const TerrainGenerationTool::SURROUND_HEIGHTFIELD_FILE =
  "editordata/zaved/temp/generatedsurrheightfield.raw";

Tool* TerrainGenerationTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                                    EDC_ShortcutConfig* aShortcutConfig)
{
  TerrainGenerationHost* locHost = new (std::nothrow) TerrainGenerationWorldHost(aWorld);
  TerrainGenerationTool* locTool =
    locHost ? new (std::nothrow) TerrainGenerationTool(aRenderer, aWorld, aShortcutConfig, locHost) : nullptr;
  if (!locTool)
  {
    // No tool took the host over, so it is freed here; it may be null, which delete accepts. Once
    // the tool exists its destructor frees the host, so the path below deletes only the tool.
    delete locHost;
    KC_ERROR("Could not create the terrain generation tool: out of memory");
    return nullptr;
  }
  if (!locTool->Init(aToolConfig))
  {
    delete locTool;
    return nullptr;
  }
  return locTool;
}

// Takes aHost over even on failure, so the caller must not free it after a null return. The host
// must not be null, because the methods use it without a check.
TerrainGenerationTool* TerrainGenerationTool::CreateWithHost(TerrainGenerationHost* aHost, VelmType* aToolConfig,
                                                             EDC_ShortcutConfig* aShortcutConfig)
{
  TerrainGenerationTool* locTool = new (std::nothrow) TerrainGenerationTool(nullptr, nullptr, aShortcutConfig, aHost);
  if (!locTool)
  {
    delete aHost;
    return nullptr;
  }
  if (!locTool->Init(aToolConfig))
  {
    delete locTool;
    return nullptr;
  }
  return locTool;
}

TerrainGenerationTool::TerrainGenerationTool(ZavedRender* aRenderer, ZavedWorld* aWorld,
                                             EDC_ShortcutConfig* aShortcutConfig, TerrainGenerationHost* aHost)
  : Tool(aRenderer, aWorld, aShortcutConfig), myHost(aHost), myPasses(5, 1, true)
{
}

TerrainGenerationTool::~TerrainGenerationTool()
{
  delete myHost;
}

bool TerrainGenerationTool::Init(VelmType* aToolConfig)
{
  LoadStackFromMetadata();
  return Tool::Init(aToolConfig);
}

bool TerrainGenerationTool::Execute()
{
  // Overwrites the map's heights in place, so the undo copy must already have been taken.
  GenerateTerrain();
  myHost->SetTerrainChanged();
  if (GuiDispatcher* locDispatcher = myHost->GetDispatcher())
    locDispatcher->RefreshDialog(DIALOG_ID);
  return true;
}

bool TerrainGenerationTool::Undo()
{
  // The cast yields null for a missing memento as well as for one of another kind, and both end in
  // the false return below.
  HeightmapMemento* locMemento = dynamic_cast<HeightmapMemento*>(myMemento);
  int locSide = 0;
  uint16_t* locHeights = myHost->GetMapHeights(locSide);
  if (!locMemento || !locMemento->myHeights || !locHeights)
    return false;
  const int locCount = locSide * locSide;
  // The copy below takes its length from the current map, so a memento of another size would be
  // read past its end or restore only part of the terrain.
  if (locMemento->myNrOfHeights != locCount)
  {
    KC_ERROR("Cannot undo the terrain generation: the memento holds %d heights, the map %d",
             locMemento->myNrOfHeights, locCount);
    return false;
  }
  memcpy(locHeights, locMemento->myHeights, sizeof(uint16_t) * (size_t)locCount);
  myHost->RefreshTerrainAfterUndo();
  return true;
}

// Copies the map's heights as they are at the time of the call. The copy is both returned and kept
// in myMemento for Undo; on failure myMemento is cleared, so a later Undo returns false instead of
// restoring an older state.
Memento* TerrainGenerationTool::CreateMemento()
{
  int locSide = 0;
  const uint16_t* locHeights = myHost->GetMapHeights(locSide);
  HeightmapMemento* locMemento =
    locHeights ? new (std::nothrow) HeightmapMemento(this, locSide * locSide) : nullptr;
  // Without map heights no memento is made, so this one test also covers a missing map.
  if (!locMemento || !locMemento->AllocateHeights())
  {
    delete locMemento;
    KC_ERROR("%s(), line %d : %s", "TerrainGenerationTool::CreateMemento", 44, "Failed to create memento");
    myMemento = nullptr;
    return nullptr;
  }
  memcpy(locMemento->myHeights, locHeights, sizeof(uint16_t) * (size_t)locMemento->myNrOfHeights);
  myMemento = locMemento;
  return locMemento;
}

bool TerrainGenerationTool::ToolSelected()
{
  if (GuiDispatcher* locDispatcher = myHost->GetDispatcher())
  {
    // Refreshed before it is shown, so the dialog opens on the current stack.
    locDispatcher->RefreshDialog(DIALOG_ID);
    locDispatcher->ShowDialog(DIALOG_ID);
  }
  return Tool::ToolSelected();
}

bool TerrainGenerationTool::ToolDeselected()
{
  if (GuiDispatcher* locDispatcher = myHost->GetDispatcher())
    locDispatcher->HideDialog(DIALOG_ID);
  Tool::ToolDeselected();
  return true;
}

void TerrainGenerationTool::MarkModified()
{
  if (GuiDispatcher* locDispatcher = myHost->GetDispatcher())
    locDispatcher->SetModifiedFlag(true);
}

void TerrainGenerationTool::AddPass(const TerrainGenerationPass& aPass)
{
  // A pass that could not be added is neither announced nor stored, so the dialog and the metadata
  // keep matching the array.
  if (!myPasses.Add(aPass))
  {
    KC_ERROR("Could not add a terrain generation pass: out of memory");
    return;
  }
  // The dispatcher receives the address of the element inside myPasses, not of aPass. A later
  // change to the array may move or remove that element, so the pointer should not be kept.
  if (GuiDispatcher* locDispatcher = myHost->GetDispatcher())
    locDispatcher->NotifyTerrainGenerationStepAdded(&myPasses.GetLast());
  StoreStack();
}

void TerrainGenerationTool::RemovePass(int anIndex)
{
  // The check keeps a stale index from the dialog from reaching the array.
  if (anIndex >= 0 && anIndex < myPasses.Count())
    myPasses.RemoveAtIndex(anIndex);
  if (GuiDispatcher* locDispatcher = myHost->GetDispatcher())
    locDispatcher->NotifyTerrainGenerationStepRemoved(anIndex);
  StoreStack();
}

// Replaces the whole record, including the parameter sets of generators that are not active, so
// the caller must pass a complete pass and not just the changed values.
void TerrainGenerationTool::UpdatePass(const TerrainGenerationPass& aPass, int anIndex)
{
  if (anIndex >= 0 && anIndex < myPasses.Count())
    myPasses[anIndex] = aPass;
  if (GuiDispatcher* locDispatcher = myHost->GetDispatcher())
    locDispatcher->NotifyTerrainGenerationStepChanged(anIndex);
  StoreStack();
}

// Looked up again on each call, so the seed follows the metadata the host currently gives. Without
// metadata or the member the seed is 0.
int TerrainGenerationTool::GetSeed()
{
  VelmType* locMetadata = myHost->GetMetadata();
  VelmType* locSeed = locMetadata ? locMetadata->FindMember("myTerrainGenerationSeed") : nullptr;
  return locSeed ? locSeed->GetValueInt() : 0;
}

void TerrainGenerationTool::SetSeed(int aSeed)
{
  VelmType* locMetadata = myHost->GetMetadata();
  VelmType* locSeed = locMetadata ? locMetadata->FindMember("myTerrainGenerationSeed") : nullptr;
  if (!locSeed)
  {
    KC_ERROR("Could not set the terrain generation seed: the map's metadata has no myTerrainGenerationSeed");
    return;
  }
  // Setting the same seed again must not mark the map as modified.
  if (locSeed->GetValueInt() == aSeed)
    return;
  locSeed->SetValueInt(aSeed);
  MarkModified();
}

bool TerrainGenerationTool::SaveStackTemplate(const char* aName)
{
  // The host may change the name while saving, so it gets a copy, and the dispatcher is then told
  // the name as saved and not as typed.
  KC_String locName(aName ? aName : "");
  if (!myHost->SaveStackTemplate(locName))
    return false;
  if (GuiDispatcher* locDispatcher = myHost->GetDispatcher())
  {
    locDispatcher->NotifyTerrainGenerationDone();
    locDispatcher->NotifyTerrainGenerationPresetSelected(locName.GetString());
  }
  return true;
}

// Replaces the stack with the template's passes. They are all read into a separate array first, so
// a template that cannot be compiled or has no pass list leaves the current stack in place.
bool TerrainGenerationTool::LoadStackTemplate(const char* aName)
{
  VelmType* locTemplate = myHost->CompileStackTemplate(aName);
  if (!locTemplate)
  {
    ZavedShowProblems(0);
    return false;
  }
  KC_GrowingArray<TerrainGenerationPass>* locPasses =
    ReadPassList(locTemplate->FindMember("myZavedTerrainGenerationStack"));
  if (!locPasses)
    return false;
  // Goes through RemovePass and AddPass so that the dialog follows each step. Each call also
  // stores the stack: replacing three passes with two stores it five times.
  while (myPasses.Count() > 0)
    RemovePass(0);
  for (int i = 0; i < locPasses->Count(); ++i)
    AddPass((*locPasses)[i]);
  delete locPasses;
  if (GuiDispatcher* locDispatcher = myHost->GetDispatcher())
    locDispatcher->NotifyTerrainGenerationPresetSelected(aName);
  return true;
}

// Keeps the passes already in the stack and adds the new ones behind them; a null list adds
// nothing.
void TerrainGenerationTool::AppendPasses(VelmType* aPassList)
{
  KC_GrowingArray<TerrainGenerationPass>* locPasses = ReadPassList(aPassList);
  if (!locPasses)
    return;
  for (int i = 0; i < locPasses->Count(); ++i)
    AddPass((*locPasses)[i]);
  delete locPasses;
}
