/*
 * Lists the images of a chosen folder with thumbnails and keeps the picked file, its scaled
 * preview and an info line for a view to show. Selecting a folder leads through OnFolderSelected
 * and ShowFolder to FillFileList, which rebuilds the items and at once picks one through
 * OnImageChanged. Files over a size limit are listed or picked without a picture, so that opening
 * a folder does not mean decoding huge images. myOkEnabledFlag falls when a folder is selected and
 * rises when an image is picked, whether or not its preview can be made.
 */
#include "cdlgtexturebrowser.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_imagestream.h"
#include "kc_stringutils.h"
#include "kc_thumbnailcache.h"
#include "kf_file.h"
#include "ui_dialogs.h"
#include "zavedfacade.h"

#include <algorithm>
#include <optional>

namespace
{
  // The facade's limits when it runs; its defaults otherwise.
  const int DEFAULT_LIMIT_MB = 8;

  int locLimitMB(const char* anOption)
  {
    int locValue = DEFAULT_LIMIT_MB;
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetOption(anOption, locValue);
    return locValue;
  }

  int locThumbnailLimitMB() { return locLimitMB("myTextureBrowserThumbnailCapMB"); }
  int locPreviewLimitMB() { return locLimitMB("myTextureBrowserPreviewCapMB"); }

  // The status text and hourglass while the dialog works; only the log when
  // the editor's facade is not running.
  class WaitScope
  {
  public:
    // The cursor object, when made, lives as long as the scope object, so the wait state ends on
    // each way out of the block.
    explicit WaitScope(const char* aText)
    {
      if (ZavedFacade::HasInstance())
        myCursor.emplace(aText);
      else
        KC_DEBUG("%s", aText);
    }

  private:
    std::optional<ZavedWaitCursor> myCursor;
  };

  // Accepts both kinds of separator: "ground/rock.tga" gives "rock.tga", a name without separators
  // is returned whole, and a path ending in one gives an empty string. A null path must be
  // replaced by the caller, as the constructor does.
  KC_String locFilePart(const char* aPath)
  {
    const char* locPart = aPath;
    for (const char* c = aPath; *c; ++c)
      if (*c == '/' || *c == '\\')
        locPart = c + 1;
    return KC_String(locPart);
  }
}

const char* const CDlgTextureBrowser::CAPTION = "Texture Image Browser";
const char* const CDlgTextureBrowser::BROWSING_TEXT = "Browsing working directory for files...";
const char* const CDlgTextureBrowser::REFRESHING_TEXT = "Refreshing folders...";
const char* const CDlgTextureBrowser::LOADING_TEXT = "Loading thumbnails...";
const char* const CDlgTextureBrowser::INFO_TEXT = "WidthxHeightxBpp - ImageName.ext";

CDlgTextureBrowser::CDlgTextureBrowser(const char* aStartPath)
  : myFolderTree("", aStartPath ? aStartPath : "", false), myInitialFileName(locFilePart(aStartPath ? aStartPath : "")),
    myInfoText(INFO_TEXT)
{
  myShowError = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
}

CDlgTextureBrowser::~CDlgTextureBrowser() = default;

bool CDlgTextureBrowser::OnInitDialog()
{
  {
    // The inner block ends this wait state before OnFolderSelected starts its own with another
    // text.
    WaitScope locWait(BROWSING_TEXT);
    myFolderTree.Fill();
  }
  // Opening the tree at the start folder selects it, which lists its images.
  OnFolderSelected();
  return true;
}

void CDlgTextureBrowser::OnFolderExpanding(int anItem, bool anExpandFlag)
{
  if (!anExpandFlag)
    return;
  WaitScope locWait(REFRESHING_TEXT);
  myFolderTree.OnItemExpanding(anItem);
}

void CDlgTextureBrowser::OnFolderSelected()
{
  // Cleared first, because a folder without images picks nothing and would otherwise leave OK
  // enabled from the folder before.
  myOkEnabledFlag = false;
  ClearPreview();
  WaitScope locWait(LOADING_TEXT);
  // Nothing selected: the start folder (the working folder itself when the
  // start path names none).
  KC_String locPath = myFolderTree.GetFullPath(-1);
  if (locPath.IsEmpty() && myFolderTree.GetSelected() < 0)
    locPath = myFolderTree.GetStartFolder();
  // A folder's own path ends in a separator, so that a dot in its name does
  // not make it a file.
  ShowFolder(locPath + "/");
}

void CDlgTextureBrowser::ShowFolder(const char* aPath)
{
  // False means that the folder could not be read. A folder that holds no images counts as success
  // and raises no error.
  if (FillFileList(aPath, THUMBNAIL_SIZE, THUMBNAIL_SIZE))
    return;
  KC_String locText;
  locText.Format("Could not retrieve images from folder %s", aPath);
  KC_ERROR("%s", locText.GetString());
  myShowError(locText, "Error");
}

uint64_t CDlgTextureBrowser::LimitBytes(int aLimitMB)
{
  // A negative limit counts as 0. Widening comes before the multiplication, so 8 gives 8388608 and
  // 4096 gives 4294967296, which 32 bits could not hold.
  return uint64_t(std::max(aLimitMB, 0)) * 1048576u;
}

bool CDlgTextureBrowser::IsImageFile(const char* aName)
{
  const KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
  if (!locFactory)
    return false;
  // Compared without regard to case against each extension the factory can load, so the list
  // follows the registered loaders. Without a factory no file counts as an image.
  const KC_String locExtension = KF_File::GetExtension(aName);
  for (int i = 0; i < locFactory->GetLoaderExtensionCount(); ++i)
    if (const char* locLoader = locFactory->GetLoaderExtension(i))
      if (KC_StrCmpNoCase(locExtension, locLoader) == 0)
        return true;
  return false;
}

// The result tells whether the file belongs in the list, not whether it has a picture. True with
// an empty anOut means it is listed without a thumbnail, as for a file over the limit; false makes
// FillFileList leave it out.
bool CDlgTextureBrowser::LoadThumbnail(const char* aPath, int aWidth, int aHeight, int aBitDepth, int aLimitMB,
                                       std::shared_ptr<KC_Image>& anOut)
{
  anOut.reset();
  uint32_t locSize = 0;
  if (!KF_File::GetFileInfo(aPath, nullptr, &locSize))
    return false;
  // A file of exactly the limit is still loaded; one byte more and it is not.
  if (locSize > LimitBytes(aLimitMB))
    return true;
  std::unique_ptr<KC_Image> locThumbnail(KC_ThumbnailCache::GetThumbnail(aPath, aWidth, aHeight, aBitDepth));
  if (!locThumbnail)
    return true;
  // The shown form: 32-bit pixels.
  if (locThumbnail->GetBitDepth() != 32 && !locThumbnail->ConvertBitDepth(32))
    return false;
  anOut = std::move(locThumbnail);
  return true;
}

bool CDlgTextureBrowser::FillFileList(const char* aPath, int aWidth, int aHeight)
{
  myItems.clear();
  myPickedItem = -1;
  // GetPath cuts the last part off the path, which is why OnFolderSelected adds a separator to a
  // folder's own path.
  myCurrentFolder = KF_File::GetPath(aPath);

  KF_File::DirList locList;
  if (!KF_File::GetDir(myCurrentFolder, locList))
  {
    myCurrentFolder = KC_String();
    mySelectedFile = KC_String();
    return false;
  }
  const int locLimitMB = locThumbnailLimitMB();
  int locNumber = 0;
  int locInitial = -1;
  {
    // The previews made for the folder wait for the disk together, once the
    // folder is read.
    KC_ImageSaveBatch locSaves;
    for (const KF_File::DirList::Entry* e = locList.GetFirst(); e; e = e->myNext)
    {
      if (e->myIsDirectory || !IsImageFile(e->myName))
        continue;
      KC_String locPath;
      locPath.Format("%s/%s", myCurrentFolder.GetString(), e->myName.GetString());
      std::shared_ptr<KC_Image> locThumbnail;
      // Skipped files leave before locNumber is raised, so the numbers of the items run from 0
      // without gaps.
      if (!LoadThumbnail(locPath, aWidth, aHeight, SCREEN_BIT_DEPTH, locLimitMB, locThumbnail))
        continue;
      // The start file's name is compared in each folder listed, not only in the start folder.
      if (!myInitialFileName.IsEmpty() && KC_StrCmpNoCase(e->myName, myInitialFileName) == 0)
        locInitial = locNumber;
      myItems.push_back({e->myName, locNumber++, std::move(locThumbnail)});
    }
  }
  // Shown in the reverse of the listing order.
  std::sort(myItems.begin(), myItems.end(), [](const Item& a, const Item& b) { return a.myNumber > b.myNumber; });

  // Index 0 is the file listed last, because the order was just reversed. With three files and the
  // start file numbered 0, the loop moves the pick to index 2. If the start file was not found,
  // locInitial is -1, which no item has, and index 0 stays.
  int locPick = myItems.empty() ? -1 : 0;
  for (size_t i = 0; i < myItems.size(); ++i)
    if (myItems[i].myNumber == locInitial)
      locPick = int(i);
  if (locPick >= 0)
    OnImageChanged(locPick);
  return true;
}

void CDlgTextureBrowser::OnImageChanged(int anItem)
{
  ShowPickedImage(anItem);
}

bool CDlgTextureBrowser::OnImageDoubleClick(int anItem)
{
  ShowPickedImage(anItem);
  // The caller can close the dialog on true, with the double-clicked image as the choice.
  return myOkEnabledFlag;
}

void CDlgTextureBrowser::SetPreviewArea(int aWidth, int aHeight)
{
  // Kept at 1 or more, so FitPreview does not get an empty area to scale into.
  myPreviewWidth = std::max(aWidth, 1);
  myPreviewHeight = std::max(aHeight, 1);
}

// Scales to the largest size that fits the area and keeps the proportions, enlarging small images
// too. The longer side is fitted first, and if the other side is then too long, that one decides.
// For 400x300 in 200x100, width 200 would give height 150, so the height becomes 100 and the width
// 400 * (100 / 300), cut to 133.
void CDlgTextureBrowser::FitPreview(unsigned aWidth, unsigned aHeight, int anAreaWidth, int anAreaHeight,
                                    int& anOutWidth, int& anOutHeight)
{
  const double locW = aWidth, locH = aHeight, locCW = anAreaWidth, locCH = anAreaHeight;
  double locOutW, locOutH;
  if (aWidth == aHeight)
    locOutW = locOutH = std::min(locCW, locCH);
  else if (aHeight > aWidth)
  {
    locOutH = locCH;
    locOutW = locCH / locH * locW;
    if (locOutW > locCW)
    {
      locOutW = locCW;
      locOutH = locH * (locCW / locW);
    }
  }
  else
  {
    locOutW = locCW;
    locOutH = locCW / locW * locH;
    if (locOutH > locCH)
    {
      locOutH = locCH;
      locOutW = locW * (locCH / locH);
    }
  }
  // Very narrow images could be cut to 0: 1000x1 in 100x100 gives a height of 0.1. One pixel is
  // the least that Resize is asked for.
  anOutWidth = std::max(int(locOutW), 1);
  anOutHeight = std::max(int(locOutH), 1);
}

void CDlgTextureBrowser::ClearPreview()
{
  myPreview.reset();
}

void CDlgTextureBrowser::ShowPickedImage(int anItem)
{
  if (anItem < 0 || anItem >= int(myItems.size()))
    return;
  mySelectedFileName = myItems[size_t(anItem)].myName;
  if (mySelectedFileName.IsEmpty())
    return;
  // The pick is recorded and OK enabled before the file is opened, so an image whose preview fails
  // can still be accepted. The old preview goes at the same time and cannot stand beside the new
  // name.
  myPickedItem = anItem;
  mySelectedFile = myCurrentFolder + "/" + mySelectedFileName;
  myOkEnabledFlag = true;
  ClearPreview();

  uint32_t locSize = 0;
  if (!KF_File::GetFileInfo(mySelectedFile, nullptr, &locSize) || locSize > LimitBytes(locPreviewLimitMB()))
  {
    // Too large to open: no preview, but it may still be accepted.
    myInfoText.Format("?x?x?bpp - %s", mySelectedFile.GetString());
    return;
  }
  std::unique_ptr<KC_Image> locImage(KC_Image::Load(mySelectedFile, 32));
  if (locImage)
  {
    // Written before Resize, so the line gives the size of the image itself and not that of the
    // preview.
    myInfoText.Format("%ux%ux%ubpp - %s", locImage->GetWidth(), locImage->GetHeight(), locImage->GetBitDepth(),
                      mySelectedFile.GetString());
    int locWidth, locHeight;
    FitPreview(locImage->GetWidth(), locImage->GetHeight(), myPreviewWidth, myPreviewHeight, locWidth, locHeight);
    if (locImage->Resize(unsigned(locWidth), unsigned(locHeight), false, false))
    {
      myPreview = std::move(locImage);
      return;
    }
  }
  // Reached when loading or resizing failed. The pick and OK stay as they were set above.
  KC_ERROR("Failed to generate preview of %s", mySelectedFile.GetString());
  myShowError("Failed to generate preview", "Error");
}
