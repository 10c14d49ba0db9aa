// The "Replace Objects" tool window: a tree of the placeable types (props,
// forest trees and brushes, agents, ambient sounds) from which the map maker
// picks the type that "Replace" puts in place of the selected objects, the
// heading, pitch and bank offsets (relative or absolute) and the height
// offset (relative, absolute or on the ground) the new objects get, and a
// search by part of a type's name. The options live in the facade; the
// window (CDlgReplaceOptionsWindow) mirrors the tree and controls kept here.
#pragma once

#include "kc_string.h"

#include <functional>
#include <string>
#include <vector>

class VelmType;

class CDlgReplaceOptions
{
public:
  static constexpr int DIALOG_ID = 1191;
  static constexpr int HELP_ID = 501;
  static constexpr int IDC_TREE = 1588;
  static constexpr int IDC_SEARCH = 1589;
  static constexpr int IDC_NEXT = 1590;
  static constexpr int IDC_HEADING_EDIT = 1854;
  static constexpr int IDC_PITCH_EDIT = 1857;
  static constexpr int IDC_BANK_EDIT = 1864;
  static constexpr int IDC_HEADING_SLIDER = 1587;
  static constexpr int IDC_PITCH_SLIDER = 2154;
  static constexpr int IDC_BANK_SLIDER = 2159;
  static constexpr int IDC_HEADING_RELATIVE = 1840;
  static constexpr int IDC_HEADING_ABSOLUTE = 1837;
  static constexpr int IDC_PITCH_RELATIVE = 1843;
  static constexpr int IDC_PITCH_ABSOLUTE = 1845;
  static constexpr int IDC_BANK_RELATIVE = 1848;
  static constexpr int IDC_BANK_ABSOLUTE = 1850;
  static constexpr int IDC_HEIGHT_EDIT = 1421;
  static constexpr int IDC_HEIGHT_RELATIVE = 1875;
  static constexpr int IDC_HEIGHT_ABSOLUTE = 1898;
  static constexpr int IDC_HEIGHT_GROUND = 1716;
  static constexpr int IDC_REPLACE = 32773;
  static constexpr int ANGLE_MAX = 360;
  static const char* const PERSIST_NAME;
  static const char* const ANGLE_RANGE_TEXT;
  static const char* const HEIGHT_RANGE_TEXT;
  static const char* const SEARCH_CAPTION;

  // The three angles, in the order heading, pitch, bank.
  enum Angle
  {
    ANGLE_HEADING,
    ANGLE_PITCH,
    ANGLE_BANK,
    ANGLE_COUNT
  };

  // One item of the type tree; children in shown order.
  struct Node
  {
    std::string myText;
    VelmType* myData = nullptr;
    int myParent = -1;
    std::vector<int> myChildren;
  };

  CDlgReplaceOptions();

  // The controls take the facade's options; "Replace" starts disabled.
  void InitAfterCreate();
  // The type tree built anew from the open map's database and the
  // configuration's brushes; false when an item could not be made.
  bool LoadData();
  // The tree's selection moved to a node (-1 for none).
  void OnTreeSelectionChanged(int aNode);
  void OnReplace();
  // An angle edit's text changed (typed or written by its track bar).
  void OnAngleEditChanged(Angle anAngle, const char* aText);
  // A track bar moved: its position goes into its edit.
  void OnSliderMoved(Angle anAngle, int aPosition);
  // The "Absolute" radio of an angle's pair checked or not.
  void OnAngleMode(Angle anAngle, bool anAbsoluteFlag);
  void OnHeightEditChanged(const char* aText);
  // The three height radios' checks.
  void OnHeightMode(bool aRelativeFlag, bool anAbsoluteFlag, bool aGroundFlag);
  // The search text changed; with the Return key down it acts as "Next".
  void OnSearchChanged(const char* aText, bool aReturnDownFlag);
  void OnNext();

  const std::vector<Node>& GetNodes() const { return myNodes; }
  const std::vector<int>& GetRoots() const { return myRoots; }
  // The node of a path of texts from a root ("Forest/Individuals/pine"); -1.
  int FindNode(const char* aPath) const;
  int GetSelectedNode() const { return mySelectedNode; }
  bool IsReplaceEnabled() const { return myReplaceEnabledFlag; }
  const KC_String& GetAngleText(Angle anAngle) const { return myAngleTexts[anAngle]; }
  int GetSliderPosition(Angle anAngle) const { return mySliderPositions[anAngle]; }
  bool IsAngleAbsolute(Angle anAngle) const { return myAngleAbsoluteFlags[anAngle]; }
  const KC_String& GetHeightText() const { return myHeightText; }
  // 0 relative, 1 absolute, 2 on the ground.
  int GetHeightMode() const { return myHeightMode; }
  bool IsHeightEditEnabled() const { return myHeightMode != 2; }
  int GetMatchCounter() const { return myMatchCounter; }

  // The message box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowMessage;

private:
  int AddNode(int aParent, const char* aText, VelmType* aData);
  void SortChildren(int aParent);
  void DeleteNode(int aNode);
  // The prop pass keeps what is not a tree model, the forest pass only tree
  // models; the other lists take every entry of the known classes.
  enum Pass
  {
    PASS_ANY,
    PASS_PROPS,
    PASS_FOREST
  };
  bool FillFromList(int aParent, VelmType* aList, Pass aPass);
  bool Search(int aSkip);
  bool SearchNode(int aNode, int& aSkip);
  void SetHeightText(const char* aText);

  std::vector<Node> myNodes;
  std::vector<int> myRoots;
  KC_String myAngleTexts[ANGLE_COUNT];
  int mySliderPositions[ANGLE_COUNT] = {};
  bool myAngleAbsoluteFlags[ANGLE_COUNT] = {};
  KC_String myHeightText;
  KC_String mySearchText;
  int myHeightMode = 0;
  int mySelectedNode = -1;
  int myMatchCounter = 0;
  bool myReplaceEnabledFlag = false;
};
