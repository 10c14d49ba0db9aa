// The texture generator's "Layers" page: the ground layers listed last
// first with their enable boxes, and up, down, clone, delete, add, and the
// ground template import and export. Adding, cloning, deleting and moving a
// layer mark the map modified, as its enable box does; added and cloned
// layers get names no other layer has.
#pragma once

#include "csplattingsettingspage.h"
#include "kc_string.h"

#include <functional>
#include <vector>

class VelmType;

class CSplattingLayersPage : public CSplattingSettingsPage
{
public:
  static constexpr int DIALOG_ID = 1056;
  static constexpr int IDC_LIST = 1383;
  static constexpr int IDC_UP = 1486;
  static constexpr int IDC_DOWN = 1522;
  static constexpr int IDC_CLONE = 1384;
  static constexpr int IDC_DEL = 1541;
  static constexpr int IDC_ADD = 1545;
  static constexpr int IDC_IMPORT = 2071;
  static constexpr int IDC_EXPORT = 2085;
  static const char* const EXPORT_TITLE;
  static const char* const EXPORT_MASK_WARNING;

  struct Row
  {
    KC_String myText;
    bool myCheckedFlag;
  };

  explicit CSplattingLayersPage(CDlgSplattingSettings* aParentDialog);

  void InitPage() override;
  void LoadPage() override;
  void ShowLayer() override;

  void OnUp();
  void OnDown();
  void OnClone();
  void OnDel();
  void OnAdd();
  void OnImport();
  // The name the value editor gave, or empty when cancelled.
  void OnExport(const char* aName);
  // A row was selected by the user.
  void OnRowSelected(int aRow);
  // A row's box was checked or cleared by the user.
  void OnRowChecked(int aRow, bool aCheckFlag);
  // A row double-clicked; with Shift the mask page comes up, else the surface page.
  void OnDoubleClick(int aRow, bool aShiftFlag);

  // Row r of n shows layer n - 1 - r, and back.
  static int LayerOfRow(int aRow, int aRowCount) { return aRowCount - 1 - aRow; }
  // The name a new layer gets: its own when free, else "<base> <n>" with
  // the smallest free n (compared ignoring case).
  static KC_String MakeUniqueLayerName(const char* aName, VelmType* someLayers);

  const std::vector<Row>& GetRows() const { return myRows; }
  int GetSelectedRow() const { return mySelectedRow; }
  bool IsEnabled(int aButtonId) const;

  // The message box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowMessage;

private:
  void FillLayerList();
  void UpdateButtons();
  void AddLayer(VelmType* aLayer);
  void SwapWith(int aNeighbour);
  void SelectCurrentRow();
  void MarkModified() const;

  std::vector<Row> myRows;
  int mySelectedRow = -1;
  bool myIsUpdatingList = false;
  bool myUpEnabledFlag = false;
  bool myDownEnabledFlag = false;
  bool myCloneEnabledFlag = false;
  bool myDelEnabledFlag = false;
  bool myAddEnabledFlag = true;
};
