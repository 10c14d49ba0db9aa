/*
 * Keeps the state of the Render page and its preset stack and starts the generation of ground
 * textures from either. The page's check boxes and quality are written through to the operations
 * of the GroundTextureGenerationTool, which are copied, changed and set back so that the other
 * settings survive. OnRender runs the page's own choice, while OnGenerateStack loads each ticked
 * preset into the page with ApplyPreset and then calls the same myGenerate. The tool and the
 * facade are looked up at each use, so without an open world most steps do nothing or report
 * failure. Stack rows keep raw pointers to the presets in the map's metadata, so LoadData has to
 * run again when that data is replaced.
 */
#include "cdlgtexturegenerator.h"

#include "cdlggeneralprogress.h"
#include "cdlgsplattingsettings.h"
#include "commandmanager.h"
#include "groundtexturegenerationtool.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <algorithm>
#include <cstring>

namespace
{
  // The surround fade, through the command manager.
  const int COMMAND_SURROUND_FADE = 28;
  // The position of an id here is its index in myChecks, which the code below also uses as bare
  // numbers: 0 to 2 are what is made, 3 and 4 where, and 5 the border fade. A new order here must
  // be carried through to them.
  const int CHECK_IDS[6] = {CDlgTextureGenerator::IDC_TEXTURE,   CDlgTextureGenerator::IDC_LIGHTBAKE,
                            CDlgTextureGenerator::IDC_MATERIALS, CDlgTextureGenerator::IDC_PLAYFIELD,
                            CDlgTextureGenerator::IDC_SURROUND,  CDlgTextureGenerator::IDC_BORDER_FADE};

  ZavedFacade* locFacade()
  {
    ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    // A facade without an open world counts as none, so callers need a single null check.
    return f && f->GetOpenWorld() ? f : nullptr;
  }
  GroundTextureGenerationTool* locTool()
  {
    ZavedFacade* f = locFacade();
    return f ? f->GetGroundTextureGenerationTool() : nullptr;
  }
  bool locFlag(VelmType* aPreset, const char* aMember)
  {
    VelmType* m = aPreset ? aPreset->FindMember(aMember) : nullptr;
    // The value may be stored in quotes, so they are stripped first; a missing member, or text
    // other than TRUE in capitals, reads as false.
    return m && strcmp(VelmType::StripQuotes(m->GetValue()), "TRUE") == 0;
  }
  int locInt(VelmType* aPreset, const char* aMember)
  {
    VelmType* m = aPreset ? aPreset->FindMember(aMember) : nullptr;
    // A missing member reads as 0, which as a quality means the lowest.
    return m ? m->GetValueInt() : 0;
  }
  void locMarkAllLayersDirty()
  {
    // Both mask flags of each ground layer are set; layers without such a member are left as they
    // are, and with no layers nothing happens.
    VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
    for (int i = 0; locLayers && i < locLayers->GetNumMembers(); ++i)
      for (const char* locMember : {"myGeneratedMaskDirtyFlag", "myGeneratedSurroundMaskDirtyFlag"})
        if (VelmType* m = locLayers->GetMember(i)->FindMember(locMember))
          m->Assign("TRUE");
  }
}

const char* const CDlgTextureGenerationStack::CAPTION = "Texture Generation Preset Stack";
const char* const CDlgTextureGenerationStack::PERSIST_NAME = "TextureGenerationStackDlg";
const char* const CDlgTextureGenerator::CAPTION = "Render";
const char* const CDlgTextureGenerator::QUALITY_NAMES[5] = {"Lowest", "Low", "Medium", "High", "Full"};

const char* CDlgTextureGenerationStack::GetResolutionText(int aQuality)
{
  switch (aQuality)
  {
    case 1: return "Low (256x256)";
    case 2: return "Medium (512x512)";
    case 3: return "High (1024x1024)";
    case 4: return "Full (2048x2048)";
    // 0 and any number outside 1 to 4 end up here.
    default: return "Lowest (128x128)";
  }
}

void CDlgTextureGenerationStack::LoadData()
{
  // The old rows go first, so that none is left pointing to a preset of former map data, even when
  // no stack is found now.
  myRows.clear();
  mySelectedRow = -1;
  ZavedFacade* f = locFacade();
  VelmType* locMeta = f ? f->GetMetadataVelm() : nullptr;
  myStack = locMeta ? locMeta->FindMember("myTextureGenerationStack") : nullptr;
  // Each preset is put in at the front, so members A, B, C give the rows C, B, A. The presets are
  // already in the stack, hence the false.
  for (int i = 0; myStack && i < myStack->GetNumMembers(); ++i)
    AddPresetRow(myStack->GetMember(i), false);
}

void CDlgTextureGenerationStack::AddPresetRow(VelmType* aPreset, bool anAlsoStackFlag)
{
  if (!aPreset)
    return;
  KC_String locSplits;
  // A selection with left 2, top 3, right 5 and bottom 7 reads "2,3 -> 5,7".
  locSplits.Format("%u,%u -> %u,%u", unsigned(locInt(aPreset, "mySelectLeft")), unsigned(locInt(aPreset, "mySelectTop")),
                   unsigned(locInt(aPreset, "mySelectRight")), unsigned(locInt(aPreset, "mySelectBottom")));
  myRows.insert(myRows.begin(), Row{aPreset->GetName(), GetResolutionText(locInt(aPreset, "myGeneratedTextureResolution")),
                                    locSplits, locFlag(aPreset, "myMarkedForGenerationFlag"), aPreset});
  // The new row is at index 0, so the selection moves to it; the old index would now mean another
  // preset.
  mySelectedRow = 0;
  if (anAlsoStackFlag && myStack)
    myStack->AddMember(aPreset);
}

void CDlgTextureGenerationStack::SetRowChecked(int aRow, bool aCheckFlag)
{
  if (aRow >= 0 && aRow < int(myRows.size()))
    myRows[size_t(aRow)].myCheckedFlag = aCheckFlag;
}

void CDlgTextureGenerationStack::OnClearStack()
{
  // The rows are dropped before the members they point to.
  myRows.clear();
  mySelectedRow = -1;
  if (myStack)
    myStack->ClearMembers();
}

void CDlgTextureGenerationStack::OnUnstackSelected()
{
  if (mySelectedRow < 0 || mySelectedRow >= int(myRows.size()))
    return;
  // The pointer is taken out before the row is erased, as it is still needed to delete the preset
  // from the map data.
  VelmType* locPreset = myRows[size_t(mySelectedRow)].myPreset;
  myRows.erase(myRows.begin() + mySelectedRow);
  if (myStack && locPreset)
    myStack->DeleteMember(locPreset);
  mySelectedRow = myRows.empty() ? -1 : 0;
}

bool CDlgTextureGenerationStack::OnGenerateStack()
{
  locMarkAllLayersDirty();
  for (const Row& r : myRows)
  {
    // The row's box decides here; the preset's own flag only gave it its first value.
    if (!r.myPreset || !r.myCheckedFlag)
      continue;
    // ApplyPreset must come first, as myGenerate works from the operations it stores in the tool.
    // The first failure ends the run, and the rows below it are not generated.
    myTextureGenerator->ApplyPreset(r.myPreset);
    if (!myTextureGenerator->myGenerate || !myTextureGenerator->myGenerate(locFlag(r.myPreset, "myLaunchImageFlag")))
      return false;
  }
  locMarkAllLayersDirty();
  return true;
}

CDlgTextureGenerator::CDlgTextureGenerator()
{
  // A replaceable function, so the stack and the page share one way to generate. Only the
  // show-result flag is changed here; the rest of the operations must be set before the call.
  myGenerate = [](bool aLaunchFlag) {
    GroundTextureGenerationTool* t = locTool();
    ZavedFacade* f = locFacade();
    if (!t || !f)
      return false;
    GroundTextureGenerationOperations o = t->GetOperations();
    o.myShowResultFlag = aLaunchFlag;
    t->SetOperations(o);
    return f->GenerateGroundTextures();
  };
  myShowProblems = [] { ZavedShowProblems(1); };
}

void CDlgTextureGenerator::InitControls()
{
  // The quality is an index into the five QUALITY_NAMES, so it has to stay within 0 to 4.
  myQuality = std::clamp(myQuality, 0, 4);
}

bool CDlgTextureGenerator::OnSetActive()
{
  if (GroundTextureGenerationTool* t = locTool())
    t->SetDisplayMode(0);
  return true;
}

void CDlgTextureGenerator::LoadData()
{
  // The border fade is not among the tool's operations, so myChecks[5] keeps its value. Without a
  // tool the boxes stay as they were, but the stack is still reloaded.
  if (GroundTextureGenerationTool* t = locTool())
  {
    const GroundTextureGenerationOperations& o = t->GetOperations();
    myChecks[0] = o.myTextureFlag;
    myChecks[1] = o.myLightbakeFlag;
    myChecks[2] = o.myMaterialsFlag;
    myChecks[3] = o.myPlayfieldFlag;
    myChecks[4] = o.mySurroundFlag;
  }
  myStack.LoadData();
}

bool CDlgTextureGenerator::IsChecked(int aCheckId) const
{
  for (int i = 0; i < 6; ++i)
    if (CHECK_IDS[i] == aCheckId)
      return myChecks[i];
  return false;
}

bool CDlgTextureGenerator::IsRenderEnabled() const
{
  // Rendering needs something to make and a place to make it in, or the fade alone. Texture by
  // itself gives false, texture with playfield true, and border fade by itself true.
  return ((myChecks[0] || myChecks[1] || myChecks[2]) && (myChecks[3] || myChecks[4])) || myChecks[5];
}

void CDlgTextureGenerator::StoreFlags()
{
  GroundTextureGenerationTool* t = locTool();
  if (!t)
    return;
  GroundTextureGenerationOperations o = t->GetOperations();
  o.myTextureFlag = myChecks[0];
  o.myLightbakeFlag = myChecks[1];
  o.myMaterialsFlag = myChecks[2];
  o.myPlayfieldFlag = myChecks[3];
  o.mySurroundFlag = myChecks[4];
  t->SetOperations(o);
}

void CDlgTextureGenerator::OnOptionChanged(int aCheckId, bool aCheckFlag)
{
  for (int i = 0; i < 6; ++i)
    if (CHECK_IDS[i] == aCheckId)
      myChecks[i] = aCheckFlag;
  // Stored at once, so that a generation started from elsewhere sees the same flags as the page.
  StoreFlags();
}

void CDlgTextureGenerator::OnQualityScroll(int aPosition)
{
  myQuality = std::clamp(aPosition, 0, 4);
  if (GroundTextureGenerationTool* t = locTool())
  {
    GroundTextureGenerationOperations o = t->GetOperations();
    o.myTextureQuality = myQuality;
    t->SetOperations(o);
  }
}

bool CDlgTextureGenerator::OnRender()
{
  if (GroundTextureGenerationTool* t = locTool())
  {
    GroundTextureGenerationOperations o = t->GetOperations();
    o.myOperationName = "Splatting ground textures";
    t->SetOperations(o);
  }
  // The generation reports through the box's three bars while it runs; the
  // box takes its input between the steps.
  CDlgGeneralProgress locProgress;
  locProgress.SetBarCount(3);
  bool locResult = true;
  // The same test as the first half of IsRenderEnabled: with only the border fade ticked, the
  // generation is skipped and locResult stays true.
  if ((myChecks[0] || myChecks[2] || myChecks[1]) && (myChecks[3] || myChecks[4]))
  {
    if (!myGenerate || !locProgress.DoAction([this]() { return myGenerate(false); }))
    {
      // Leaves before the fade, so it does not run after a failed generation.
      myShowProblems();
      return false;
    }
  }
  if (myChecks[5])
  {
    ZavedFacade* f = locFacade();
    CommandManager* c = f ? f->GetCommandManager() : nullptr;
    // Without a facade or command manager this counts as a failure and the problems are shown.
    locResult = c && c->ExecuteCommand(COMMAND_SURROUND_FADE);
  }
  if (!locResult)
    myShowProblems();
  return locResult;
}

void CDlgTextureGenerator::ApplyPreset(VelmType* aPreset)
{
  GroundTextureGenerationTool* t = locTool();
  if (!aPreset)
    return;
  int locQuality = locInt(aPreset, "myGeneratedTextureResolution");
  // Presets are map data: a quality out of range is brought back into it.
  if (locQuality < 0 || locQuality > 4)
  {
    KC_ERROR("The preset %s asks for quality %d; %d is used", aPreset->GetName(), locQuality,
             std::clamp(locQuality, 0, 4));
    locQuality = std::clamp(locQuality, 0, 4);
  }
  if (t)
  {
    GroundTextureGenerationOperations o = t->GetOperations();
    // Compared before the new quality is written. Going from 2 to 3 marks the layers' masks dirty,
    // while a preset of the same quality leaves their flags alone.
    const bool locQualityChanged = o.myTextureQuality != locQuality;
    o.myTextureQuality = locQuality;
    o.mySaveTilesFlag = locFlag(aPreset, "myApplyToTerrainFlag");
    o.myKeepTileAlphaFlag = locFlag(aPreset, "myKeepAlphaFlag");
    o.myTextureFlag = locFlag(aPreset, "myBlendFlag");
    o.myPlayfieldFlag = locFlag(aPreset, "myInPlayfieldFlag");
    o.mySurroundFlag = locFlag(aPreset, "myInSurroundFlag");
    o.myMaterialsFlag = locFlag(aPreset, "myPropertiesFlag");
    o.myLightbakeFlag = locFlag(aPreset, "myShadeFlag");
    o.myShowResultFlag = locFlag(aPreset, "myLaunchImageFlag");
    o.myOperationName.Format("Splatting ground textures for preset: %s", aPreset->GetName());
    if (locQualityChanged)
      locMarkAllLayersDirty();
    t->SetOperations(o);
  }
  if (ZavedFacade* f = locFacade())
  {
    const int l = locInt(aPreset, "mySelectLeft"), tp = locInt(aPreset, "mySelectTop");
    const int r = locInt(aPreset, "mySelectRight"), b = locInt(aPreset, "mySelectBottom");
    // The rectangle is given left, bottom, right, top, unlike the row's text, which has the top
    // before the bottom.
    f->MarkOnlyTiles(ZavedTileRect{l, b, r, tp});
    if (myRefreshOverview)
      myRefreshOverview();
    if (GuiDispatcher* d = f->GetDispatcher())
      d->Post(ZavedEventType(78), 0);
  }
  // The page takes over the preset even when there is no tool. The order is that of CHECK_IDS, so
  // the shade flag goes to index 1 and the properties flag to 2; the border fade is left as the
  // user set it.
  myQuality = locQuality;
  myChecks[0] = locFlag(aPreset, "myBlendFlag");
  myChecks[1] = locFlag(aPreset, "myShadeFlag");
  myChecks[2] = locFlag(aPreset, "myPropertiesFlag");
  myChecks[3] = locFlag(aPreset, "myInPlayfieldFlag");
  myChecks[4] = locFlag(aPreset, "myInSurroundFlag");
}
