/*
 * Keeps the state shown for the map's base detail textures and writes each change straight into
 * the open map's metadata. Reads and writes go through small lookup helpers that return null when
 * no world is open, so without a map the values read as empty and edits change only the dialog's
 * own copies. ReloadAll fills those copies from the map, and the getters hand them to the window.
 * A new or cleared texture runs through SetSlotFile, which regenerates the textures and then shows
 * the slot again. Tiling and mapping edits store a number and ask the facade to apply it.
 */
#include "cdlgdetailtexturesetup.h"

#include "cterraingeneratorpage.h"
#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kc_thumbnailcache.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <algorithm>
#include <charconv>

namespace
{
  // Null also when the facade exists but has no open world, so one null check in a caller covers
  // both cases.
  ZavedFacade* locFacade()
  {
    ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    return f && f->GetOpenWorld() ? f : nullptr;
  }
  // The slot is checked against the map's own list and not SLOT_COUNT, so a map with a shorter
  // list gives null for the slots it lacks.
  VelmType* locBaseTexture(int aSlot)
  {
    ZavedFacade* f = locFacade();
    VelmType* locMeta = f ? f->GetMetadataVelm() : nullptr;
    VelmType* locList = locMeta ? locMeta->FindMember("myBaseDetailTextures") : nullptr;
    return locList && aSlot >= 0 && aSlot < locList->GetNumMembers() ? locList->GetMember(aSlot) : nullptr;
  }
  VelmType* locMapData()
  {
    ZavedFacade* f = locFacade();
    return f ? f->GetMapData() : nullptr;
  }
  // A null owner and a missing member both give an empty string, so callers can pass the result of
  // a lookup unchecked.
  KC_String locValue(VelmType* anOwner, const char* aMember)
  {
    VelmType* m = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return m ? VelmType::StripQuotes(m->GetValue()) : KC_String();
  }
  KC_String locFileName(const KC_String& aPath)
  {
    const char* locPart = aPath.GetString();
    for (const char* c = locPart; *c; ++c)
      if (*c == '/' || *c == '\\')
        locPart = c + 1;
    return KC_String(locPart);
  }
  // std::to_chars writes the shortest text that reads back as the same float, whatever the locale:
  // 2.5 gives "2.5". It adds no terminator, so one byte of the buffer is held back for the zero.
  KC_String locFormat(float aValue)
  {
    char locText[32];
    const std::to_chars_result r = std::to_chars(locText, locText + sizeof(locText) - 1, aValue);
    *r.ptr = 0;
    return KC_String(locText);
  }
}

// The index here is the slot number in the map's texture list. The rows with a surround box must
// come first and number SURROUND_SLOTS, because the surround flags are indexed by the same slot.
const CDlgDetailTextureSetup::Slot CDlgDetailTextureSetup::SLOTS[SLOT_COUNT] = {
  {2104, 2017, 2316, 1402}, {1394, 2045, 1490, 1608}, {1395, 2066, 1491, 1614},
  {1396, 2081, 2318, 1619}, {1397, 2091, 2320, 1624}, {1398, 1488, 2303, -1},
  {1399, 1529, 2307, -1},   {1400, 1543, 2311, -1},   {1401, 1548, 2314, -1},
};
const CDlgDetailTextureSetup::Tiling CDlgDetailTextureSetup::TILINGS[TILING_COUNT] = {
  {1632, 1977, "myDetailTexture1TileFactor"},  {1657, 2151, "myDetailTexture2TileFactor"},
  {1674, 1515, "myDetailTexture3TileFactorW"}, {1685, 1516, "myDetailTexture3TileFactorX"},
  {1696, 1517, "myDetailTexture3TileFactorY"}, {1707, 1518, "myDetailTexture3TileFactorZ"},
};
const CDlgDetailTextureSetup::Mapping CDlgDetailTextureSetup::MAPPINGS[MAPPING_COUNT] = {
  {1438, "myHighendDetail3MappingW"},
  {1461, "myHighendDetail3MappingX"},
  {1470, "myHighendDetail3MappingY"},
  {1480, "myHighendDetail3MappingZ"},
};
const char* const CDlgDetailTextureSetup::MAPPING_TEXTS[3] = {"Y", "X", "Z"};
const char* const CDlgDetailTextureSetup::PERSIST_NAME = "DlgDetailTextureSetup";
const char* const CDlgDetailTextureSetup::NOTE_TEXT =
  "Note: The detail texture settings are global and will affect all detail textures in splatting all layers";
const char* const CDlgDetailTextureSetup::PROGRESS_TEXT = "Generating new detail textures...";

CDlgDetailTextureSetup::CDlgDetailTextureSetup()
{
  for (KC_String& t : myButtonTexts)
    t = "...";
  myShowProblems = [] { ZavedShowProblems(1); };
}

// Defined here because the header only declares KC_Image, and deleting the previews needs the
// complete type.
CDlgDetailTextureSetup::~CDlgDetailTextureSetup() = default;

void CDlgDetailTextureSetup::SetPreviewArea(int aWidth, int aHeight)
{
  myPreviewWidth = std::max(aWidth, 1);
  myPreviewHeight = std::max(aHeight, 1);
}

bool CDlgDetailTextureSetup::ShowSlot(int aSlot)
{
  KC_ASSERT(aSlot >= 0 && aSlot < SLOT_COUNT);
  if (aSlot < 0 || aSlot >= SLOT_COUNT)
    return false;
  const KC_String locPath = locValue(locBaseTexture(aSlot), "myImageFile");
  // Dropped before anything can fail, so a slot whose image does not load has no preview instead
  // of the previous one.
  myPreviews[aSlot].reset();
  if (locPath.IsEmpty() || KC_StrCmpNoCase(locPath, "<empty>") == 0)
  {
    myButtonTexts[aSlot] = "...";
    return true;
  }
  // Asks for twice the preview size because only the middle half is kept. With a 64 pixel preview,
  // a 128 by 128 thumbnail is cropped to 64 by 64 starting at 32, 32. The minimum of 1 keeps an
  // image one pixel wide or high from giving an empty crop.
  std::unique_ptr<KC_Image> locImage(
    KC_ThumbnailCache::GetThumbnail(locPath, 2 * myPreviewWidth, 2 * myPreviewHeight, 32));
  KC_String locText;
  if (!locImage)
  {
    locText.Format("Failed to load image: %s", locPath.GetString());
    ZavedAddWarning(0, 0, 0, 0, locText);
    return false;
  }
  locImage->ConvertToGrayscale();
  const unsigned w = locImage->GetWidth(), h = locImage->GetHeight();
  // The depth is checked after the grayscale step, since the window reads four bytes for each
  // pixel of a preview.
  if (!locImage->Crop(w / 4, h / 4, std::max(w / 2, 1u), std::max(h / 2, 1u)) ||
      (locImage->GetBitDepth() != 32 && !locImage->ConvertBitDepth(32)))
  {
    locText.Format("Failed to create bitmap of image: %s", locPath.GetString());
    ZavedAddWarning(0, 0, 0, 0, locText);
    return false;
  }
  myPreviews[aSlot] = std::move(locImage);
  myButtonTexts[aSlot] = locFileName(locPath);
  return true;
}

bool CDlgDetailTextureSetup::OnEditorEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  if (anEvent != ZE_REFRESH_DIALOG || anArgument != TOOL_DIALOG)
    return false;
  ReloadAll();
  return true;
}

bool CDlgDetailTextureSetup::ReloadAll()
{
  bool locOk = true;
  // ShowSlot stands on the left of the && so that it still runs for the remaining slots after one
  // has failed.
  for (int s = 0; s < SLOT_COUNT; ++s)
    locOk = ShowSlot(s) && locOk;
  // Anything but "FALSE" counts as used, so a texture without this member shows a checked box.
  for (int s = 0; s < SURROUND_SLOTS; ++s)
    mySurroundFlags[s] = locValue(locBaseTexture(s), "myUseInSurrMeshFlag") != "FALSE";
  VelmType* locData = locMapData();
  for (int i = 0; i < TILING_COUNT; ++i)
  {
    VelmType* m = locData ? locData->FindMember(TILINGS[i].myMember) : nullptr;
    myTilingTexts[i] = m ? locFormat(m->GetValueFloat()) : KC_String();
  }
  for (int i = 0; i < MAPPING_COUNT; ++i)
  {
    VelmType* m = locData ? locData->FindMember(MAPPINGS[i].myMember) : nullptr;
    // The combo has three entries, so a stored value outside them is shown as the nearest one: 7
    // shows as 2. The map keeps its own value.
    myMappings[i] = m ? std::clamp(m->GetValueInt(), 0, 2) : 0;
  }
  return locOk;
}

KC_String CDlgDetailTextureSetup::GetBrowseStart(int aSlot) const
{
  const KC_String locPath = locValue(locBaseTexture(aSlot), "myImageFile");
  if (!locPath.IsEmpty() && KC_StrCmpNoCase(locPath, "<empty>") != 0)
    return locPath;
  return ZavedConfig::GetZavedPathText("myTextureDir");
}

// Both ways of changing a slot's file end here: a browsed path, or "<empty>" to clear it. The
// dispatcher and the progress object may each be null, and the work is done without them.
void CDlgDetailTextureSetup::SetSlotFile(int aSlot, const char* aFile)
{
  ZavedFacade* f = locFacade();
  if (!f || aSlot < 0 || aSlot >= SLOT_COUNT)
    return;
  GuiDispatcher* locDispatcher = f->GetDispatcher();
  EDC_IProgress* locProgress = f->GetProgress();
  if (locDispatcher)
    locDispatcher->StartProgress();
  if (locProgress)
  {
    locProgress->SetMainRange(100);
    locProgress->SetMainText(PROGRESS_TEXT);
    locProgress->SetMainPos(0);
  }
  const bool locTexture = f->GenerateDetailTexture(aSlot, aFile);
  if (locProgress)
    locProgress->SetMainPos(50);
  // Runs even when the slot's own texture failed; the two results are judged together below.
  const bool locSurround = f->GenerateSurroundDetailTexture();
  if (locProgress)
    locProgress->SetMainPos(90);
  // Reads the path back from the map, so the slot shows what the map holds after generating and
  // not simply aFile.
  ShowSlot(aSlot);
  if (locProgress)
    locProgress->SetMainPos(100);
  if (locDispatcher)
    locDispatcher->StopProgress();
  // Reached after the progress has stopped, so the problems are shown once it is over. The map is
  // marked modified only when both steps succeeded.
  if (locTexture && locSurround)
  {
    if (locDispatcher)
      locDispatcher->SetModifiedFlag(true);
  }
  else
    myShowProblems();
}

void CDlgDetailTextureSetup::OnSlotBrowsed(int aSlot, const char* aPath)
{
  if (aPath && *aPath)
    SetSlotFile(aSlot, aPath);
}

void CDlgDetailTextureSetup::ClearSlot(int aSlot)
{
  SetSlotFile(aSlot, "<empty>");
}

void CDlgDetailTextureSetup::SetUseInSurroundMesh(int aSlot, bool aCheckFlag)
{
  KC_ASSERT_TEXT(aSlot >= 0 && aSlot < SURROUND_SLOTS, "An invalid ID for surr mesh detail texture encountered");
  if (aSlot < 0 || aSlot >= SURROUND_SLOTS)
    return;
  mySurroundFlags[aSlot] = aCheckFlag;
  if (VelmType* m = locBaseTexture(aSlot) ? locBaseTexture(aSlot)->FindMember("myUseInSurrMeshFlag") : nullptr)
    m->Assign(aCheckFlag ? "TRUE" : "FALSE");
  ZavedFacade* f = locFacade();
  if (!f)
    return;
  GuiDispatcher* locDispatcher = f->GetDispatcher();
  if (locDispatcher)
    locDispatcher->StartProgress();
  f->GenerateSurroundDetailTexture();
  if (locDispatcher)
    locDispatcher->StopProgress();
}

void CDlgDetailTextureSetup::OnTilingEdited(int anEditId, const char* aText)
{
  for (int i = 0; i < TILING_COUNT; ++i)
    if (TILINGS[i].myEdit == anEditId)
    {
      // The text is kept as typed while the map gets the value limited to 0 to 5: "7" stays "7"
      // here, but 5 is stored.
      myTilingTexts[i] = aText ? aText : "";
      const float locValue = std::clamp(float(CTerrainGeneratorPage::ParseDouble(aText)), 0.0f, 5.0f);
      VelmType* locData = locMapData();
      if (VelmType* m = locData ? locData->FindMember(TILINGS[i].myMember) : nullptr)
        m->SetValueFloat(locValue);
      if (ZavedFacade* f = locFacade())
        f->ApplyDetailTextureTiling();
      return;
    }
}

// The position becomes text and takes the same path as typing, so both controls share one limit
// and one write. Position 30 gives "1.5"; 150 is first cut to 100 and gives "5".
void CDlgDetailTextureSetup::OnTilingSlider(int aSliderId, int aPosition)
{
  for (int i = 0; i < TILING_COUNT; ++i)
    if (TILINGS[i].mySlider == aSliderId)
      OnTilingEdited(TILINGS[i].myEdit, locFormat(float(std::clamp(aPosition, 0, 100)) * 0.05f));
}

void CDlgDetailTextureSetup::OnMappingChanged(int aComboId, int anIndex)
{
  for (int i = 0; i < MAPPING_COUNT; ++i)
    if (MAPPINGS[i].myCombo == aComboId && anIndex >= 0 && anIndex < 3)
    {
      myMappings[i] = anIndex;
      VelmType* locData = locMapData();
      if (VelmType* m = locData ? locData->FindMember(MAPPINGS[i].myMember) : nullptr)
        m->SetValueInt(anIndex);
      if (ZavedFacade* f = locFacade())
        f->ApplyDetailTextureMapping();
      return;
    }
}
