/*
 * Holds the state of the terrain generation dialog and drives the generation tool, which owns the
 * stack of passes and the seed. The lists of names here are copies, refilled from the tool and the
 * configuration when the facade reports an event. Commands such as OnNew or OnUp change the tool
 * first and then tell the dispatcher that the map is modified. Two flags break the loops this
 * could cause: myLoadingFlag silences the change handlers while the lists are filled, and
 * myPresetLoadingFlag silences step events while a preset is loaded.
 */
#include "cterraingeneration.h"

#include "cdlggeneralprogress.h"
#include "cdlgterraingeneration.h"
#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "terraingenerationtool.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedmap.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstdlib>

namespace
{
  // The problem handler's codes of the preview.
  const int OPERATION_PREVIEW = 37;
  const int REASON_PREVIEW = 86;
  const int SOLUTION_RETRY = 1;
  const int SOLUTION_BUG = 2;
  // InitDialog subscribes to these and Receive has a case for each, so the two must be changed
  // together.
  const ZavedEventType ourEvents[] = {ZE_TERRAIN_GENERATION_STEP_ADDED, ZE_TERRAIN_GENERATION_STEP_CHANGED,
                                      ZE_TERRAIN_GENERATION_STEP_REMOVED, ZE_TERRAIN_GENERATION_DONE,
                                      ZE_TERRAIN_GENERATION_PRESET_SELECTED};

  // Null when no facade exists; the callers below treat that as "nothing to do" and don't create
  // one.
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  GuiDispatcher* locDispatcher()
  {
    ZavedFacade* f = locFacade();
    return f ? f->GetDispatcher() : nullptr;
  }
}

const char* const CTerrainGeneration::PERSIST_NAME = "TerrainGenerationDialog";
const char* const CTerrainGeneration::PREVIEW_FILE = "temp/heightmap_image.tga";
// Sits at index 0 of myPresetNames, so the real presets start at 1. OnPresetChanged recognises it
// by this text.
const char* const CTerrainGeneration::NO_PRESET = "<No preset>";
const char* const CTerrainGeneration::SOURCE_TEXTS[3] = {"<Generate>", "<Import>", "<Imported or Modified>"};
const char* const CTerrainGeneration::SAVE_AS_TITLE = "Save Terrain Generation Preset As";

CTerrainGeneration::CTerrainGeneration() = default;

// The facade may be gone before this dialog, hence the second test; without unsubscribing it would
// keep a pointer to a destroyed receiver.
CTerrainGeneration::~CTerrainGeneration()
{
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

TerrainGenerationTool* CTerrainGeneration::GetTool() const
{
  ZavedFacade* f = locFacade();
  return f ? f->GetTerrainGenerationTool() : nullptr;
}

// Starts with the height map regarded as imported, so the generation controls stay off until
// OnSourceChanged gets SOURCE_GENERATE.
void CTerrainGeneration::InitDialog()
{
  mySource = SOURCE_IMPORTED;
  EnableGenerationControls(false);
  if (ZavedFacade* f = locFacade())
  {
    for (ZavedEventType e : ourEvents)
      f->Subscribe(e, this);
    mySubscribedFlag = true;
  }
}

// FillPresets puts the preset box back on "<No preset>", so a change to the stack that leads here
// also clears the preset choice. A preview that can't be made is reported, and the lists are
// filled all the same.
void CTerrainGeneration::LoadData()
{
  myLoadingFlag = true;
  if (!UpdatePreview())
    ZavedShowProblems(1);
  FillPresets();
  FillPasses();
  myLoadingFlag = false;
}

// Returns true for the events it handles.
bool CTerrainGeneration::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  switch (anEvent)
  {
    case ZE_TERRAIN_GENERATION_STEP_ADDED:
    case ZE_TERRAIN_GENERATION_STEP_REMOVED:
    case ZE_TERRAIN_GENERATION_STEP_CHANGED:
      // Loading a preset can raise step events. Answering them with LoadData would reset the
      // preset just chosen to "<No preset>", so they are skipped and OnPresetChanged refills the
      // passes once at the end.
      if (!myPresetLoadingFlag)
        LoadData();
      return true;
    case ZE_TERRAIN_GENERATION_DONE: FillPresets(); return true;
    case ZE_TERRAIN_GENERATION_PRESET_SELECTED:
      // The argument carries the preset's name as a pointer; null, as PostNoPreset sends it,
      // selects "<No preset>".
      SelectPreset(reinterpret_cast<const char*>(anArgument));
      return true;
    default: return false;
  }
}

// Only moves the selection and refills the passes; it does not load the preset into the tool. When
// no name matches, the current choice stays.
void CTerrainGeneration::SelectPreset(const char* aName)
{
  if (!aName || !*aName)
  {
    myPreset = 0;
    return;
  }
  // The box's prefix search, ignoring case, after "<No preset>".
  const size_t locLength = strlen(aName);
  // The first match in list order wins: "hill" selects "Hills" if that comes before "Hillside".
  for (size_t i = 1; i < myPresetNames.size(); ++i)
    if (KC_StrnCmpNoCase(myPresetNames[i], aName, int(locLength)) == 0)
    {
      myPreset = int(i);
      FillPasses();
      mySelectedPass = myPassNames.empty() ? -1 : 0;
      UpdateUpDown();
      return;
    }
}

// When the height map has changed, the source goes back to imported and the generation controls
// are switched off.
void CTerrainGeneration::OnHeightmapChanged()
{
  ZavedFacade* f = locFacade();
  if (!f || !f->IsHeightmapChanged())
    return;
  UpdatePreview();
  mySource = SOURCE_IMPORTED;
  EnableGenerationControls(false);
}

// Enabling with passes present but none selected picks the first.
void CTerrainGeneration::EnableGenerationControls(bool anEnableFlag)
{
  myGenerationEnabledFlag = anEnableFlag;
  if (anEnableFlag && !myPassNames.empty() && mySelectedPass < 0)
    mySelectedPass = 0;
  UpdateUpDown();
}

// The first pass can't go up and the last can't go down: with three passes and the last one
// selected, Up is on and Down is off, and with a single pass both are off. Call it after any
// change to the selection, the list or the enabling.
void CTerrainGeneration::UpdateUpDown()
{
  const int locCount = int(myPassNames.size());
  myUpEnabledFlag = myGenerationEnabledFlag && mySelectedPass != 0;
  myDownEnabledFlag = myGenerationEnabledFlag && mySelectedPass != locCount - 1;
}

// Import also opens the import dialog; the generation controls go on for SOURCE_GENERATE and off
// for the other choices. An index outside the range is ignored.
void CTerrainGeneration::OnSourceChanged(int anIndex)
{
  if (anIndex < SOURCE_GENERATE || anIndex > SOURCE_IMPORTED)
    return;
  mySource = anIndex;
  EnableGenerationControls(anIndex == SOURCE_GENERATE);
  if (anIndex == SOURCE_IMPORT)
    if (GuiDispatcher* d = locDispatcher())
      d->ShowImportHeightmapDialog();
}

void CTerrainGeneration::OnSurroundSettings()
{
  if (GuiDispatcher* d = locDispatcher())
    d->ShowDialog(20);
}

// Rebuilds the list from scratch and selects "<No preset>", which is there even without a
// configuration.
void CTerrainGeneration::FillPresets()
{
  myPresetNames.assign(1, KC_String(NO_PRESET));
  if (ZavedConfig* locConfig = ZavedConfig::GetInstance())
  {
    const KC_GrowingArray<KC_String>& locNames =
      locConfig->GetAllNamesForTemplateType(TEMPLATE_TERRAIN_GENERATION_PRESET, true, false, false);
    for (int i = 0; i < locNames.Count(); ++i)
      myPresetNames.push_back(locNames[i]);
  }
  myPreset = 0;
}

// Needs no tool: without one the list is empty and the seed shows 0.
void CTerrainGeneration::FillPasses()
{
  myPassNames.clear();
  TerrainGenerationTool* locTool = GetTool();
  mySeedText = CTerrainGeneratorPage::FormatInt(locTool ? locTool->GetSeed() : 0);
  if (locTool)
    for (int i = 0; i < locTool->GetPasses().Count(); ++i)
      myPassNames.push_back(CDlgTerrainGeneration::GetPassTypeName(locTool->GetPasses()[i].myActivePass));
  // Keeps the selection inside the list after it has shrunk: with 2 selected and two passes left
  // it becomes 1, and with an empty list -1.
  if (mySelectedPass >= int(myPassNames.size()))
    mySelectedPass = int(myPassNames.size()) - 1;
  UpdateUpDown();
}

// Choosing "<No preset>" changes the box alone; the passes in the tool stay as they are.
void CTerrainGeneration::OnPresetChanged(int anIndex)
{
  if (myLoadingFlag || anIndex < 0 || anIndex >= int(myPresetNames.size()))
    return;
  myPreset = anIndex;
  if (myPresetNames[size_t(anIndex)] == NO_PRESET)
    return;
  TerrainGenerationTool* locTool = GetTool();
  if (!locTool)
    return;
  myPresetLoadingFlag = true;
  // A copy, because FillPresets rebuilds the list, and a reference into it would dangle if an
  // event caused that during the load.
  const KC_String locName = myPresetNames[size_t(anIndex)];
  locTool->LoadStackTemplate(locName);
  myPresetLoadingFlag = false;
  FillPasses();
}

// The text is kept as typed, while the tool receives the number parsed from it.
void CTerrainGeneration::OnSeedChanged(const char* aText)
{
  if (myLoadingFlag)
    return;
  mySeedText = aText ? aText : "";
  if (TerrainGenerationTool* locTool = GetTool())
    locTool->SetSeed(CTerrainGeneratorPage::ParseInt(aText));
}

// Sent after a pass was added, edited or removed, since the stack then no longer stands for the
// chosen preset.
void CTerrainGeneration::PostNoPreset() const
{
  if (GuiDispatcher* d = locDispatcher())
    d->NotifyTerrainGenerationPresetSelected(nullptr);
}

void CTerrainGeneration::MarkModified() const
{
  if (GuiDispatcher* d = locDispatcher())
    d->SetModifiedFlag(true);
}

// The editor works on a local pass that reaches the tool only when the editor reports acceptance.
// Without an editor callback nothing is added.
void CTerrainGeneration::OnNew()
{
  TerrainGenerationPass locPass = CDlgTerrainGeneration::MakeNewPass();
  TerrainGenerationTool* locTool = GetTool();
  if (locTool && myRunPassEditor && myRunPassEditor(locPass))
  {
    locTool->AddPass(locPass);
    PostNoPreset();
  }
  // Marked whether or not the pass was taken.
  MarkModified();
}

void CTerrainGeneration::OnEdit()
{
  TerrainGenerationTool* locTool = GetTool();
  if (locTool && mySelectedPass >= 0 && mySelectedPass < locTool->GetPasses().Count())
  {
    // A copy, so that a cancelled edit leaves the stack alone. The index is taken before the
    // editor runs, so the pass is written back to its own place even if the selection moves
    // meanwhile.
    TerrainGenerationPass locPass = locTool->GetPasses()[mySelectedPass];
    const int locIndex = mySelectedPass;
    if (myRunPassEditor && myRunPassEditor(locPass))
    {
      locTool->UpdatePass(locPass, locIndex);
      PostNoPreset();
    }
  }
  MarkModified();
}

// The selection isn't adjusted here; FillPasses brings it back into range when the list is next
// refilled.
void CTerrainGeneration::OnRemove()
{
  TerrainGenerationTool* locTool = GetTool();
  if (!locTool || mySelectedPass < 0 || mySelectedPass >= locTool->GetPasses().Count())
    return;
  locTool->RemovePass(mySelectedPass);
  PostNoPreset();
  MarkModified();
}

// The caller guarantees a tool and that both aFirst and aFirst + 1 exist. Both passes are copied
// beforehand, as the first UpdatePass overwrites one of them.
void CTerrainGeneration::SwapPasses(int aFirst)
{
  TerrainGenerationTool* locTool = GetTool();
  const TerrainGenerationPass locFirst = locTool->GetPasses()[aFirst];
  const TerrainGenerationPass locSecond = locTool->GetPasses()[aFirst + 1];
  locTool->UpdatePass(locSecond, aFirst);
  locTool->UpdatePass(locFirst, aFirst + 1);
}

// With pass 2 selected, passes 1 and 2 change places and the selection becomes 1, so it follows
// the moved pass. The range test uses the tool's count, not the list of names.
void CTerrainGeneration::OnUp()
{
  TerrainGenerationTool* locTool = GetTool();
  const int s = mySelectedPass;
  if (!locTool || s - 1 < 0 || s >= locTool->GetPasses().Count())
    return;
  SwapPasses(s - 1);
  // Set after the swap, because the tool's step events may refill the list in between, and
  // FillPasses works with the old selection.
  mySelectedPass = s - 1;
  UpdateUpDown();
  MarkModified();
}

// Mirror of OnUp: the selected pass trades places with the next one, and the last pass stays where
// it is.
void CTerrainGeneration::OnDown()
{
  TerrainGenerationTool* locTool = GetTool();
  const int s = mySelectedPass;
  if (!locTool || s < 0 || s + 1 >= locTool->GetPasses().Count())
    return;
  SwapPasses(s);
  mySelectedPass = s + 1;
  UpdateUpDown();
  MarkModified();
}

// An index outside the list means no selection, stored as -1.
void CTerrainGeneration::OnPassSelected(int anIndex)
{
  mySelectedPass = anIndex >= 0 && anIndex < int(myPassNames.size()) ? anIndex : -1;
  UpdateUpDown();
}

// Returns whether the terrain was generated. The outcome of the height preview and of the optional
// texture run does not change the result.
bool CTerrainGeneration::OnGenerate()
{
  ZavedFacade* f = locFacade();
  if (!f)
    return false;
  // The generation, then the texture preview, each in a run of the progress
  // box, which takes its input between the steps.
  bool locGenerated = false;
  {
    // The block ends the first progress box before the preview is made and a second box may open.
    CDlgGeneralProgress locProgress;
    locGenerated = locProgress.DoAction([f]() { return f->RegenerateTerrain(); });
  }
  if (!locGenerated)
    return false;
  UpdatePreview();
  if (myTexturePreviewFlag)
  {
    CDlgGeneralProgress locProgress;
    locProgress.DoAction([f]() {
      if (EDC_IProgress* p = f->GetProgress())
      {
        p->SetMainText("Generating terrain texture preview");
        p->SetMainPos(0);
      }
      return f->ExecuteGroundTextureGeneration(false);
    });
    MarkModified();
  }
  return true;
}

void CTerrainGeneration::OnSaveAs(const char* aName)
{
  if (!aName || !*aName)
    return;
  if (TerrainGenerationTool* locTool = GetTool())
    locTool->SaveStackTemplate(aName);
}

// Each 16-bit height is cut to its high byte: 65535 gives 255, 256 gives 1 and 255 gives 0.
// someHeights must hold aSide * aSide values, and the caller owns the returned image. Null comes
// back for a null array, a side of 0 or less, or an image that could not be created.
KC_Image* CTerrainGeneration::MakePreview(const uint16_t* someHeights, int aSide)
{
  if (!someHeights || aSide <= 0)
    return nullptr;
  KC_Image* locImage = KC_Image::CreateImage(8, unsigned(aSide), unsigned(aSide));
  if (!locImage)
    return nullptr;
  unsigned char* locPixels = locImage->GetData();
  for (size_t i = 0; i < size_t(aSide) * size_t(aSide); ++i)
    locPixels[i] = (unsigned char)(someHeights[i] / 256);
  locImage->ConvertToGrayscale();
  return locImage;
}

// False means that there is no current preview file, but the two failures differ: if no image
// could be made, the earlier myPreview stays; if only saving failed, the new image is still taken
// over.
bool CTerrainGeneration::UpdatePreview()
{
  ZavedFacade* f = locFacade();
  ZavedWorld* locWorld = f ? f->GetOpenWorld() : nullptr;
  ZavedMap* locMap = locWorld ? locWorld->GetLogicalMap() : nullptr;
  // With no facade, world or map the side is 0 and no image results. A map whose x and z sizes
  // differ is turned down too, as MakePreview reads a square.
  const int locSide = locMap ? locMap->GetHeightMapSize().x : 0;
  std::unique_ptr<KC_Image> locImage(
    locMap && locMap->GetHeightMapSize().z == locSide ? MakePreview(locMap->GetHeightMap(), locSide) : nullptr);
  if (!locImage)
  {
    ZavedAddError(0, OPERATION_PREVIEW, REASON_PREVIEW, SOLUTION_BUG, "The height map preview could not be made");
    return false;
  }
  // The folder has to exist before Save writes the file into it.
  KF_File::CreateDirectoryForFile(PREVIEW_FILE);
  if (!locImage->Save(PREVIEW_FILE))
  {
    ZavedAddWarning(0, OPERATION_PREVIEW, REASON_PREVIEW, SOLUTION_RETRY, PREVIEW_FILE);
    myPreview = std::move(locImage);
    return false;
  }
  myPreview = std::move(locImage);
  return true;
}
