// The folders of the editor's file system as a tree: the disk's folders and
// the mounted archives' folders together, as the file layer lists them. The
// path from the root to the start folder is filled completely and selected;
// every other folder only one level deep (so that it shows an expand button);
// deeper levels are listed when a folder is expanded. The selected folder can
// be deleted, but only a folder on disk below the root whose every name is a
// plain folder name: archives supply names such as "..", which must not reach
// the delete. The tree is kept here; the window shows it.
#pragma once

#include "kc_string.h"

#include <functional>
#include <vector>

class CSDFTreeBrowser
{
public:
  struct Item
  {
    KC_String myText;
    int myParent;              // -1: top level
    std::vector<int> myChildren; // in shown order
    bool myExpandedFlag;
  };

  static const char* const DELETE_QUESTION;

  CSDFTreeBrowser(const char* aRootPath, const char* aStartPath, bool aCreateRootFlag);

  // Lists the root and fills the tree; the error box when the root cannot be
  // listed (nor made, with the create flag).
  bool Fill();
  bool Refresh();
  // -1: the selected item.
  void OnItemExpanding(int anItem);
  KC_String GetItemPath(int anItem) const;
  KC_String GetFullPath(int anItem) const;
  void DeleteSelected();

  const std::vector<int>& GetTopLevel() const { return myTopLevel; }
  const Item& GetItem(int anItem) const { return myItems[size_t(anItem)]; }
  int GetSelected() const { return mySelected; }
  void Select(int anItem) { mySelected = anItem; }
  // The item at a path of names joined with "/" ("a/b"); -1 when not shown.
  int FindItem(const char* aPath) const;
  const KC_String& GetRoot() const { return myRoot; }
  const KC_String& GetStartFolder() const { return myStartFolder; }

  // The question (true for OK) and the boxes; replaceable for tests.
  std::function<bool(const char*, const char*)> myAsk;
  std::function<void(const char*, const char*)> myShowError;

private:
  void PopulateChildren(const std::vector<KC_String>& someFolders, int aParent, const KC_String& aParentPath,
                        const KC_String& aTarget, bool aDescendFlag, bool aSelectFlag);
  bool ListFolders(const KC_String& aPath, std::vector<KC_String>& someFolders) const;
  KC_String ListingPath(const KC_String& anItemPath) const;
  int AddItem(int aParent, const KC_String& aText);
  void RemoveChildren(int anItem);
  bool IsBelow(int anItem, int anAncestor) const;
  // The folder to delete for the selected item, or empty when it may not go.
  KC_String DeletablePath() const;

  KC_String myRoot;
  KC_String myStartPath;
  KC_String myStartFolder;
  bool myCreateRootFlag;
  std::vector<Item> myItems;
  std::vector<int> myTopLevel;
  int mySelected = -1;
};
