// The "Texture Image Browser": the modal dialog in which the user picks one
// image file from a folder tree over the working folder and the mounted
// archives, with thumbnails of the folder's images and a preview of the
// picked one. This is the dialog's state and behaviour; the window
// (CDlgTextureBrowserWindow) shows it and hands the user's actions back.
#pragma once

#include "csdftreebrowser.h"
#include "kc_string.h"

#include <functional>
#include <memory>
#include <vector>

class KC_Image;

class CDlgTextureBrowser
{
public:
  static constexpr int DIALOG_ID = 1029;
  static constexpr int IDC_FOLDER_TREE = 1403;
  static constexpr int IDC_THUMBNAILS = 1404;
  static constexpr int IDC_PREVIEW = 1405;
  static constexpr int IDC_IMAGE_INFO = 1406;
  static constexpr int THUMBNAIL_SIZE = 128;
  // Thumbnails and previews are made at the depth of the screen, which is
  // always 32 bits here.
  static constexpr int SCREEN_BIT_DEPTH = 32;
  static const char* const CAPTION;
  static const char* const BROWSING_TEXT;
  static const char* const REFRESHING_TEXT;
  static const char* const LOADING_TEXT;
  static const char* const INFO_TEXT;

  // One listed image: its file name, its running number in the folder's
  // listing and its thumbnail (none when the file is above the limit or the
  // cache could not make one).
  struct Item
  {
    KC_String myName;
    int myNumber;
    std::shared_ptr<KC_Image> myThumbnail;
  };

  explicit CDlgTextureBrowser(const char* aStartPath);
  ~CDlgTextureBrowser();
  CDlgTextureBrowser(const CDlgTextureBrowser&) = delete;
  CDlgTextureBrowser& operator=(const CDlgTextureBrowser&) = delete;

  // The folder tree filled and opened at the start folder, whose images are
  // listed; true.
  bool OnInitDialog();
  // A tree item opening (not closing): its children listed anew.
  void OnFolderExpanding(int anItem, bool anExpandFlag);
  // The tree's selection changed (the tree holds the new one).
  void OnFolderSelected();
  // The images of a folder, or the error box when it cannot be listed.
  void ShowFolder(const char* aPath);
  bool FillFileList(const char* aPath, int aWidth, int aHeight);
  // The list's item (in shown order) picked; -1 for none.
  void OnImageChanged(int anItem);
  // The item picked and the dialog accepted; true when OK may end it.
  bool OnImageDoubleClick(int anItem);

  // The preview's client area, in pixels (the window sets it).
  void SetPreviewArea(int aWidth, int aHeight);
  // The size an image of aWidth x aHeight is shown at in an area of
  // anAreaWidth x anAreaHeight: fitted, aspect kept, truncated, at least 1.
  static void FitPreview(unsigned aWidth, unsigned aHeight, int anAreaWidth, int anAreaHeight, int& anOutWidth,
                         int& anOutHeight);
  // Extensions of the registered image readers, matched ignoring case.
  static bool IsImageFile(const char* aName);

  const KC_String& GetSelectedFile() const { return mySelectedFile; }
  const KC_String& GetSelectedFileName() const { return mySelectedFileName; }
  const KC_String& GetCurrentFolder() const { return myCurrentFolder; }
  const KC_String& GetInfoText() const { return myInfoText; }
  const std::vector<Item>& GetItems() const { return myItems; }
  int GetPickedItem() const { return myPickedItem; }
  bool IsOkEnabled() const { return myOkEnabledFlag; }
  // The scaled preview, or null when none is shown.
  const KC_Image* GetPreview() const { return myPreview.get(); }
  CSDFTreeBrowser& GetFolderTree() { return myFolderTree; }

  // The error box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowError;

private:
  // False when the file is missing or its thumbnail cannot be converted; an
  // image only when the file is within the limit and the cache has one.
  static bool LoadThumbnail(const char* aPath, int aWidth, int aHeight, int aBitDepth, int aLimitMB,
                            std::shared_ptr<KC_Image>& anOut);
  void ShowPickedImage(int anItem);
  void ClearPreview();
  static uint64_t LimitBytes(int aLimitMB);

  CSDFTreeBrowser myFolderTree;
  std::vector<Item> myItems;
  KC_String myCurrentFolder;
  KC_String mySelectedFileName;
  KC_String mySelectedFile;
  KC_String myInitialFileName;
  KC_String myInfoText;
  std::unique_ptr<KC_Image> myPreview;
  int myPickedItem = -1;
  int myPreviewWidth = 256;
  int myPreviewHeight = 256;
  bool myOkEnabledFlag = false;
};
