/*
 * Connects the controls of two preferences pages to the facade's options. OnInitDialog copies the
 * options into each page's members, the getters answer from those copies, and each change updates
 * the copy and then the option. Without a facade the pages still work on their copies: checks
 * start as off and limits as 0. Texture quality is the exception, as it belongs to the renderer
 * and is read back from it.
 */
#include "coptionspages.h"

#include "kc_debug.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedinstancehost.h"
#include "zavedworld.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace
{
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  // The value is set to false beforehand, so that is the answer when there is no facade.
  bool locBoolOption(const char* anOption)
  {
    bool locValue = false;
    if (ZavedFacade* f = locFacade())
      f->GetOption(anOption, locValue);
    return locValue;
  }

  // N is deduced from the table, so the search fits its length. The index returned also addresses
  // the page's myChecks, which has the same order; -1 means that the id is not in the table.
  template <int N> int locCheckIndex(const COptionsPageCheck (&someChecks)[N], int anId)
  {
    for (int i = 0; i < N; ++i)
      if (someChecks[i].myId == anId)
        return i;
    return -1;
  }

  const char* const HIGH_END_OPTION = "myRenderInHighEndFlag";
}

// ---- Texture Generation ---------------------------------------------------------------------------

const COptionsPageCheck CTextureGenerationOptionsPage::ourChecks[NUM_CHECKS] = {
  {IDC_COMPRESS_TO_DDS, "Compress textures to DDS", "myCheckCompressToDDSFlag"},
  {IDC_HARDWARE_ACCELERATION, "Enable hardware acceleration", "myCheckCompressToDDSAccelerationFlag"},
  {IDC_SHOW_HIRES_TILES, "Show hires tiles in texture generator", "myShowHiresTilesFlag"},
};

// Row i belongs to myLimitTexts[i], so the order here fixes which text goes with which control.
const CTextureGenerationOptionsPage::Limit CTextureGenerationOptionsPage::ourLimits[NUM_LIMITS] = {
  {IDC_SURFACE_THUMBNAIL_CAP, "Limit image thumbnail in surface editor to (MB)", "myLayerSurfaceImageCapMB"},
  {IDC_SURFACE_MASK_CAP, "Limit imported mask in surface editor to (MB)", "myLayerSurfaceImportedMaskMB"},
  {IDC_BROWSER_THUMBNAIL_CAP, "Limit image thumbnail size for texture browser to (MB)",
   "myTextureBrowserThumbnailCapMB"},
  {IDC_BROWSER_PREVIEW_CAP, "Limit preview size for texture browser to (MB)", "myTextureBrowserPreviewCapMB"},
};

void CTextureGenerationOptionsPage::OnInitDialog()
{
  for (int i = 0; i < NUM_CHECKS; ++i)
    myChecks[i] = locBoolOption(ourChecks[i].myOption);
  myHighEndFlag = locBoolOption(HIGH_END_OPTION);
  for (int i = 0; i < NUM_LIMITS; ++i)
  {
    int locValue = 0;
    if (ZavedFacade* f = locFacade())
      f->GetOption(ourLimits[i].myOption, locValue);
    myLimitTexts[i].Format("%d", locValue);
  }
}

bool CTextureGenerationOptionsPage::IsChecked(int anId) const
{
  const int i = locCheckIndex(ourChecks, anId);
  return i >= 0 && myChecks[i];
}

// Returns a reference, so an unknown id needs an object that outlives the call: the static empty
// string.
const KC_String& CTextureGenerationOptionsPage::GetLimitText(int anId) const
{
  static const KC_String ourNone;
  for (int i = 0; i < NUM_LIMITS; ++i)
    if (ourLimits[i].myId == anId)
      return myLimitTexts[i];
  return ourNone;
}

bool CTextureGenerationOptionsPage::OnCheck(int anId, bool aCheckFlag)
{
  const int i = locCheckIndex(ourChecks, anId);
  if (i < 0)
    return false;
  myChecks[i] = aCheckFlag;
  if (ZavedFacade* f = locFacade())
    f->SetOption(ourChecks[i].myOption, aCheckFlag);
  return true;
}

void CTextureGenerationOptionsPage::OnLevelChosen(bool aHighEndFlag)
{
  // The facade makes the open map's terrain renderer again for the level.
  myHighEndFlag = aHighEndFlag;
  if (ZavedFacade* f = locFacade())
    f->SetOption(HIGH_END_OPTION, aHighEndFlag);
}

// std::from_chars accepts a minus sign but neither leading blanks nor a plus, so those are skipped
// first. " +12 MB" gives 12 and "-5" gives -5; null, "abc" and a number too large for int give 0.
int CTextureGenerationOptionsPage::LeadingNumber(const char* aText)
{
  const char* p = aText ? aText : "";
  while (*p == ' ' || *p == '\t')
    ++p;
  if (*p == '+')
    ++p;
  int locValue = 0;
  const std::from_chars_result locRead = std::from_chars(p, p + strlen(p), locValue);
  return locRead.ec == std::errc() ? locValue : 0;
}

bool CTextureGenerationOptionsPage::OnLimitChanged(int anId, const char* aText)
{
  for (int i = 0; i < NUM_LIMITS; ++i)
  {
    if (ourLimits[i].myId != anId)
      continue;
    // The text is kept as typed while the option takes the number alone: "64 MB" stays in the edit
    // and 64 is stored. Writing the number back would change the text under the user's typing.
    myLimitTexts[i] = aText ? aText : "";
    if (ZavedFacade* f = locFacade())
      f->SetOption(ourLimits[i].myOption, LeadingNumber(aText));
    return true;
  }
  return false;
}

bool CTextureGenerationOptionsPage::OnCompressUncompressed()
{
  ZavedFacade* f = locFacade();
  return f && f->CompressUncompressedTextures();
}

// ---- General ---------------------------------------------------------------------------------------

const COptionsPageCheck CGeneralOptionsPage::ourChecks[NUM_CHECKS] = {
  {IDC_CONTINUOUS_RENDERING, "Continous rendering", "myContinuousRenderingFlag"},
  {IDC_CAMERA_FOLLOWS_GROUND, "Camera follows ground", "myCameraFollowGroundFlag"},
  {IDC_AMBIENT_SOUNDS, "Preview of ambient sounds", "myAmbientSoundsFlag"},
};

const char* const CGeneralOptionsPage::ourQualityTexts[NUM_QUALITIES] = {"Low", "Medium", "High"};

void CGeneralOptionsPage::OnInitDialog()
{
  ZavedFacade* f = locFacade();
  for (int i = 0; i < NUM_CHECKS; ++i)
    myChecks[i] = locBoolOption(ourChecks[i].myOption);
  // Continuous rendering shows as off while the editor holds it off.
  myChecks[locCheckIndex(ourChecks, IDC_CONTINUOUS_RENDERING)] = f && f->GetContinuousRenderingFlag();
  ZavedRender* locRenderer = f && f->HasRenderer() ? f->GetRenderer() : nullptr;
  const int locQuality = locRenderer ? locRenderer->GetTextureQuality() : -1;
  // A quality outside 0 to 2, or the -1 used for no renderer, becomes -1, so the index never
  // points past ourQualityTexts.
  myQualityIndex = locQuality >= 0 && locQuality < NUM_QUALITIES ? locQuality : -1;
}

bool CGeneralOptionsPage::IsChecked(int anId) const
{
  const int i = locCheckIndex(ourChecks, anId);
  return i >= 0 && myChecks[i];
}

bool CGeneralOptionsPage::OnCheck(int anId, bool aCheckFlag)
{
  const int i = locCheckIndex(ourChecks, anId);
  if (i < 0)
    return false;
  myChecks[i] = aCheckFlag;
  // The result tells whether the page has the control and not whether an option was written, so a
  // missing facade still gives true.
  ZavedFacade* f = locFacade();
  if (!f)
    return true;
  // The option is written before the refresh below, so that the refresh can already find the new
  // value.
  f->SetOption(ourChecks[i].myOption, aCheckFlag);
  // The open map's ambient sound sources follow the option.
  if (anId == IDC_AMBIENT_SOUNDS && f->GetOpenWorld() && f->GetOpenWorld()->GetInstanceContainer())
    f->GetOpenWorld()->GetInstanceContainer()->RefreshDerivedData();
  return true;
}

// False covers an index outside 0 to 2, no renderer and a renderer that failed to take the
// quality. In the last case the shown entry is still updated.
bool CGeneralOptionsPage::OnQualityChosen(int anIndex)
{
  ZavedFacade* f = locFacade();
  ZavedRender* locRenderer = f && f->HasRenderer() ? f->GetRenderer() : nullptr;
  if (anIndex < 0 || anIndex >= NUM_QUALITIES || !locRenderer)
    return false;
  const bool locSet = locRenderer->SetTextureQuality(anIndex);
  // The choice shows what the renderer took (its device may hold it lower).
  const int locQuality = locRenderer->GetTextureQuality();
  // Taken from the renderer and not from anIndex: if 2 was asked for and the renderer holds 1, the
  // page shows "Medium".
  myQualityIndex = locQuality >= 0 && locQuality < NUM_QUALITIES ? locQuality : -1;
  if (!locSet)
    KC_ERROR("CGeneralOptionsPage::OnQualityChosen(): the renderer could not be set up again for quality %d", anIndex);
  return locSet;
}
