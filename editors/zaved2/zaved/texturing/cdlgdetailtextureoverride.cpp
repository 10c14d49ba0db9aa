/*
 * Keeps the state behind the detail texture panel and passes the user's choices on to the edit
 * tool. The texture list is rebuilt from the open world's metadata on load, on show and on a mask
 * overlay event, while an image event replaces the scaled mask picture. List positions and texture
 * indices differ, so each entry carries its own index for the tool. The facade is looked up anew
 * for each use, and without it the panel still works with just the blank entry.
 */
#include "cdlgdetailtextureoverride.h"

#include "detailtextureedittool.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "velmtype.h"
#include "zavedfacade.h"

#include <algorithm>

namespace
{
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  DetailTextureEditTool* locTool()
  {
    ZavedFacade* f = locFacade();
    return f ? f->GetDetailTextureEditTool() : nullptr;
  }

  KC_String locFileName(const KC_String& aPath)
  {
    // Moves past each separator of either kind, so "a/b\c.dds" gives "c.dds". A path ending in a
    // separator gives an empty name, which PopulateComboBox skips.
    const char* locPart = aPath.GetString();
    for (const char* c = locPart; *c; ++c)
      if (*c == '/' || *c == '\\')
        locPart = c + 1;
    return KC_String(locPart);
  }
}

const char* const CDlgDetailTextureOverride::PERSIST_NAME = "myDetailTextureEditOverview";
const char* const CDlgDetailTextureOverride::BLANK_NAME = "<BLANK>";
const char* const CDlgDetailTextureOverride::VISUALIZATIONS[3] = {"None", "Individual", "Combined"};

CDlgDetailTextureOverride::CDlgDetailTextureOverride() = default;

CDlgDetailTextureOverride::~CDlgDetailTextureOverride()
{
  // The facade may already be gone at this point, so it is asked for again instead of being kept
  // from InitAfterCreate.
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

void CDlgDetailTextureOverride::InitAfterCreate()
{
  if (ZavedFacade* f = locFacade())
  {
    f->Subscribe(ZE_SET_IMAGE_TO_EDIT, this);
    f->Subscribe(ZE_SET_MASK_OVERLAY_IMAGE, this);
    mySubscribedFlag = true;
  }
  myVisualization = 0;
}

void CDlgDetailTextureOverride::LoadData()
{
  PopulateComboBox();
  // Sends the stored mode to the tool again, so that tool and panel agree after a load.
  OnVisualizationSelected(myVisualization);
}

bool CDlgDetailTextureOverride::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if (anEvent == ZE_SET_IMAGE_TO_EDIT)
    ShowOverrideMask(reinterpret_cast<const KC_Image*>(anArgument));
  else if (anEvent == ZE_SET_MASK_OVERLAY_IMAGE)
    PopulateComboBox();
  return true;
}

bool CDlgDetailTextureOverride::MakeSwatch(const char* aPath, std::vector<uint32_t>& anOut)
{
  // Sized and blackened before loading, so a failed load still leaves a full black swatch in the
  // output.
  anOut.assign(size_t(SWATCH_WIDTH) * SWATCH_HEIGHT, 0u);
  std::unique_ptr<KC_Image> locImage(KC_ImageFactory::GetInstance() ? KC_ImageFactory::GetInstance()->Load(aPath, 32)
                                                                     : nullptr);
  if (!locImage)
    return false;
  // The image's centre, at most 70 x 32, in the middle of the black swatch.
  const unsigned locWidth = std::min<unsigned>(SWATCH_WIDTH, locImage->GetWidth());
  const unsigned locHeight = std::min<unsigned>(SWATCH_HEIGHT, locImage->GetHeight());
  // Only one of the two offsets per axis can be nonzero. A 256 x 256 image is read from (93, 112)
  // and written at (0, 0); a 16 x 16 one is read from (0, 0) and written at (27, 8).
  const unsigned locX = (locImage->GetWidth() - locWidth) / 2, locY = (locImage->GetHeight() - locHeight) / 2;
  const unsigned locLeft = (SWATCH_WIDTH - locWidth) / 2, locTop = (SWATCH_HEIGHT - locHeight) / 2;
  for (unsigned y = 0; y < locHeight; ++y)
    for (unsigned x = 0; x < locWidth; ++x)
    {
      const unsigned char* p = locImage->GetPixel(locX + x, locY + y); // alpha, red, green, blue
      anOut[size_t(locTop + y) * SWATCH_WIDTH + locLeft + x] = uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
  return true;
}

void CDlgDetailTextureOverride::PopulateComboBox()
{
  myEntries.clear();
  ZavedFacade* f = locFacade();
  VelmType* locMeta = f && f->GetOpenWorld() ? f->GetMetadataVelm() : nullptr;
  VelmType* locTextures = locMeta ? locMeta->FindMember("myBaseDetailTextures") : nullptr;
  // A missing facade, world or member leaves locTextures null, and the loop then adds nothing.
  for (int i = 0; locTextures && i < locTextures->GetNumMembers(); ++i)
  {
    VelmType* locFile = locTextures->GetMember(i)->FindMember("myImageFile");
    const KC_String locPath = locFile ? VelmType::StripQuotes(locFile->GetValue()) : KC_String();
    const KC_String locName = locFileName(locPath);
    if (locName.IsEmpty() || KC_StrCmpNoCase(locPath, "<empty>") == 0)
      continue;
    // The entry keeps the member index i, not its list position: if member 1 is skipped, the
    // second entry still holds index 2.
    Entry locEntry{locName, i, {}};
    if (!MakeSwatch(locPath, locEntry.mySwatch))
    {
      KC_ERROR("Could not create bitmap for detail texture");
      continue;
    }
    myEntries.push_back(std::move(locEntry));
  }
  myEntries.push_back({BLANK_NAME, -1, std::vector<uint32_t>(size_t(SWATCH_WIDTH) * SWATCH_HEIGHT, 0u)});
  mySelectedEntry = 0;
}

void CDlgDetailTextureOverride::OnDetailTextureSelected(int anEntry)
{
  mySelectedEntry = anEntry;
  // Turns the list position into a texture index; the blank entry and a position outside the list,
  // such as -1 for no selection, both give -1.
  myPaintedTexture = anEntry >= 0 && anEntry < int(myEntries.size()) ? myEntries[size_t(anEntry)].myIndex : -1;
  if (DetailTextureEditTool* t = locTool())
    t->SelectLayer(myPaintedTexture);
}

void CDlgDetailTextureOverride::OnVisualizationSelected(int anEntry)
{
  myVisualization = std::clamp(anEntry, 0, 2);
  if (DetailTextureEditTool* t = locTool())
    t->SetDisplayMode(myVisualization);
}

void CDlgDetailTextureOverride::SetMaskArea(int aWidth, int aHeight)
{
  // At least one pixel each way, so ShowOverrideMask never asks for an empty image.
  myMaskWidth = std::max(aWidth, 1);
  myMaskHeight = std::max(aHeight, 1);
}

void CDlgDetailTextureOverride::ShowOverrideMask(const KC_Image* anImage)
{
  // Dropped first, so a null image or a failed resize or conversion leaves no picture rather than
  // an outdated one.
  myMaskPicture.reset();
  if (!anImage)
    return;
  std::unique_ptr<KC_Image> locCopy(
    anImage->CreateResizedImage(unsigned(myMaskWidth), unsigned(myMaskHeight), true, false));
  // The window reads four bytes per pixel from this picture, so a copy that cannot be brought to
  // 32 bits is not kept.
  if (locCopy && (locCopy->GetBitDepth() == 32 || locCopy->ConvertBitDepth(32)))
    myMaskPicture = std::move(locCopy);
}
