/*
 * Holds the state behind the replace dialog and passes each accepted choice to the facade, without
 * touching a control itself. The type tree is a flat vector of nodes linked by index. LoadData
 * fills it, and both the user's selection and the search end in OnTreeSelectionChanged, which
 * hands the node's type to the facade for OnReplace to use later. The angle and height handlers
 * store the edit's text, check the number read from it and write the facade option only if it
 * passes. Without a facade the handlers still update the local state.
 */
#include "cdlgreplaceoptions.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

const char* const CDlgReplaceOptions::PERSIST_NAME = "ReplaceOptionsDlg";
const char* const CDlgReplaceOptions::ANGLE_RANGE_TEXT = "A value between 0 and 360 degrees must be entered";
const char* const CDlgReplaceOptions::HEIGHT_RANGE_TEXT = "A value larger than 0 must be entered";
const char* const CDlgReplaceOptions::SEARCH_CAPTION = "Search completed";

namespace
{
  // This table and the next are indexed by CDlgReplaceOptions::Angle, so their entries must keep
  // the enum's order: heading, pitch, bank.
  const char* const ANGLE_OPTIONS[CDlgReplaceOptions::ANGLE_COUNT] = {"myReplaceHeadingOffset",
                                                                      "myReplacePitchOffset", "myReplaceBankOffset"};
  const char* const ANGLE_MODE_OPTIONS[CDlgReplaceOptions::ANGLE_COUNT] = {
    "myReplaceAbsHeadingOffsetFlag", "myReplaceAbsPitchOffsetFlag", "myReplaceAbsBankOffsetFlag"};

  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  std::string locLower(std::string aText)
  {
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
    for (char& c : aText)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    return aText;
  }

  bool locIsTreeModel(const KC_String& aPath)
  {
    const int locLength = aPath.GetLength();
    // The length test comes first so that the pointer never starts before the text. "Oak.SPT"
    // counts as a tree model, "spt" with its three characters does not.
    return locLength >= 4 && KC_StrCmpNoCase(aPath.GetString() + locLength - 4, ".spt") == 0;
  }

  // A whole number as the edit holds it: leading blanks, a sign and digits;
  // anything else reads as 0.
  int locReadInt(const char* aText) { return aText ? std::atoi(aText) : 0; }
  float locReadFloat(const char* aText) { return aText ? float(std::atof(aText)) : 0.0f; }
}

CDlgReplaceOptions::CDlgReplaceOptions()
{
  // This default box has no owner window; whoever shows the dialog can put its own function here.
  myShowMessage = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_INFORMATION);
  };
}

void CDlgReplaceOptions::InitAfterCreate()
{
  ZavedFacade* locF = locFacade();
  // The zeros set in the loop are what the controls show when there is no facade.
  for (int a = 0; a < ANGLE_COUNT; ++a)
  {
    int locValue = 0;
    bool locAbsolute = false;
    if (locF)
    {
      locF->GetOption(ANGLE_OPTIONS[a], locValue);
      locF->GetOption(ANGLE_MODE_OPTIONS[a], locAbsolute);
    }
    myAngleTexts[a].Format("%d", locValue);
    // Only the track bar position is clamped. A stored 400 shows as "400" in the edit while the
    // track bar stands at 360.
    mySliderPositions[a] = std::clamp(locValue, 0, ANGLE_MAX);
    myAngleAbsoluteFlags[a] = locAbsolute;
  }
  float locHeight = 0.0f;
  int locMode = 0;
  if (locF)
  {
    locF->GetOption("myReplaceHeightOffset", locHeight);
    locF->GetOption("myReplaceHeightOffsetMode", locMode);
  }
  myHeightText.Format("%.1f", locHeight);
  myReplaceEnabledFlag = false;
  // The height text must be set before this call, which reads it back when there is no facade. A
  // stored mode other than 0, 1 or 2 makes all three flags false, which OnHeightMode turns into 0
  // and writes back.
  OnHeightMode(locMode == 0, locMode == 1, locMode == 2);
}

// Returns the new node's index, which stands for the node everywhere else. References into myNodes
// must not be held across this call, since push_back can move the nodes; indices stay good.
int CDlgReplaceOptions::AddNode(int aParent, const char* aText, VelmType* aData)
{
  Node locNode;
  locNode.myText = aText ? aText : "";
  locNode.myData = aData;
  locNode.myParent = aParent;
  myNodes.push_back(locNode);
  const int locIndex = int(myNodes.size()) - 1;
  if (aParent < 0)
    myRoots.push_back(locIndex);
  else
    myNodes[size_t(aParent)].myChildren.push_back(locIndex);
  return locIndex;
}

void CDlgReplaceOptions::SortChildren(int aParent)
{
  // The roots are not sorted: they stay in the order LoadData adds them.
  if (aParent < 0)
    return;
  std::vector<int>& locChildren = myNodes[size_t(aParent)].myChildren;
  // Only the parent's list of indices is reordered, the nodes themselves stay where they are, so
  // an index held by a caller remains right. Names differing only in case keep the order in which
  // they were added.
  std::stable_sort(locChildren.begin(), locChildren.end(), [this](int a, int b) {
    return KC_StrCmpNoCase(myNodes[size_t(a)].myText.c_str(), myNodes[size_t(b)].myText.c_str()) < 0;
  });
}

void CDlgReplaceOptions::DeleteNode(int aNode)
{
  // Only the node last made goes (an empty folder just filled), so the
  // indices of all others stay.
  KC_ASSERT(aNode == int(myNodes.size()) - 1 && myNodes[size_t(aNode)].myChildren.empty());
  const int locParent = myNodes[size_t(aNode)].myParent;
  std::vector<int>& locSiblings = locParent < 0 ? myRoots : myNodes[size_t(locParent)].myChildren;
  locSiblings.erase(std::remove(locSiblings.begin(), locSiblings.end(), aNode), locSiblings.end());
  myNodes.pop_back();
}

// Walks a list recursively and adds a node for each entry the pass accepts. A null list adds
// nothing.
bool CDlgReplaceOptions::FillFromList(int aParent, VelmType* aList, Pass aPass)
{
  ZavedFacade* locF = locFacade();
  for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
  {
    VelmType* locEntry = aList->GetMember(i);
    if (!locEntry)
      continue;
    const KC_String locClass(locEntry->GetTypeName());
    if (locClass == "XPropTypeList" || locClass == "KS_SoundGroup")
    {
      // The folder is made before its content is known, because its entries need a parent index.
      const int locFolder = AddNode(aParent, locEntry->GetName(), locEntry);
      SortChildren(aParent);
      if (!FillFromList(locFolder, locEntry, aPass))
        return false;
      // Folders emptied deeper down are already gone by now, so a folder without children is again
      // the last node, as DeleteNode demands.
      if (myNodes[size_t(locFolder)].myChildren.empty())
        DeleteNode(locFolder);
      continue;
    }
    if (locClass == "XPropType")
    {
      const KC_String locModel = VelmType::StripQuotes(locEntry->GetMemberValue("myVisualModel", true));
      if (locF && locF->ClassifyModelPath(locModel) == 2)
        continue;
      const bool locTree = locIsTreeModel(locModel);
      // The two passes split one prop list: an entry with the model "oak.spt" is dropped by
      // PASS_PROPS and kept by PASS_FOREST, and "crate.mrb" the other way round.
      if ((aPass == PASS_PROPS && locTree) || (aPass == PASS_FOREST && !locTree))
        continue;
    }
    else if (locClass != "UnitType" && locClass != "KS_Sound" && locClass != "KS_MultiSound")
      continue;
    AddNode(aParent, locEntry->GetName(), locEntry);
    SortChildren(aParent);
  }
  return true;
}

bool CDlgReplaceOptions::LoadData()
{
  myNodes.clear();
  myRoots.clear();
  // The old selection is an index into the cleared nodes, so it goes with them, and "Replace"
  // stays disabled until a type is picked again.
  mySelectedNode = -1;
  myReplaceEnabledFlag = false;
  const int locProps = AddNode(-1, "Props", nullptr);
  const int locForest = AddNode(-1, "Forest", nullptr);
  const int locIndividuals = AddNode(locForest, "Individuals", nullptr);
  const int locBrushes = AddNode(locForest, "Brushes", nullptr);
  const int locAgents = AddNode(-1, "Agents", nullptr);
  // Replacing by an area is nothing the facade does, so "Areas" holds no
  // types; the ambient sounds, which it does replace by, get their own node.
  AddNode(-1, "Areas", nullptr);
  const int locSounds = AddNode(-1, "Ambient Sounds", nullptr);

  ZavedFacade* locF = locFacade();
  ZavedWorld* locWorld = locF ? locF->GetOpenWorld() : nullptr;
  ZavedDatabase* locDatabase = locWorld ? locWorld->GetDatabase() : nullptr;
  // With no open map the fixed folders remain as an empty tree, which counts as success.
  if (!locDatabase)
    return true;
  // Both calls read the same list of prop types; the pass decides which half lands under which
  // folder.
  if (!FillFromList(locProps, locDatabase->GetPropTypes(), PASS_PROPS) ||
      !FillFromList(locIndividuals, locDatabase->GetPropTypes(), PASS_FOREST))
    return false;
  if (ZavedConfig* locConfig = ZavedConfig::GetInstance())
  {
    KC_GrowingArray<VelmType*> locSetBrushes(16, 16);
    locConfig->GetInstanceBrushesForSpeedTreeSets(locDatabase->GetLoadedSpeedTreeSets(), locSetBrushes);
    for (int i = 0; i < locSetBrushes.Count(); ++i)
    {
      AddNode(locBrushes, locSetBrushes[i]->GetName(), locSetBrushes[i]);
      SortChildren(locBrushes);
    }
  }
  return FillFromList(locAgents, locDatabase->GetAgentTypes(), PASS_ANY) &&
         FillFromList(locSounds, locDatabase->GetAmbientSounds(), PASS_ANY);
}

// Goes down one level for each part between slashes, comparing texts exactly, case included. Among
// siblings with the same text the last one wins.
int CDlgReplaceOptions::FindNode(const char* aPath) const
{
  const std::string locPath(aPath ? aPath : "");
  const std::vector<int>* locLevel = &myRoots;
  int locFound = -1;
  size_t locStart = 0;
  // The test is <= so that an empty last part is looked up too: "Forest/" asks for a child of
  // "Forest" with an empty text instead of returning "Forest".
  while (locStart <= locPath.size())
  {
    size_t locEnd = locPath.find('/', locStart);
    if (locEnd == std::string::npos)
      locEnd = locPath.size();
    const std::string locPart = locPath.substr(locStart, locEnd - locStart);
    locFound = -1;
    for (int n : *locLevel)
      if (myNodes[size_t(n)].myText == locPart)
        locFound = n;
    if (locFound < 0)
      return -1;
    locLevel = &myNodes[size_t(locFound)].myChildren;
    locStart = locEnd + 1;
  }
  return locFound;
}

void CDlgReplaceOptions::OnTreeSelectionChanged(int aNode)
{
  // An index outside the tree counts as no selection.
  mySelectedNode = aNode >= 0 && aNode < int(myNodes.size()) ? aNode : -1;
  VelmType* locData = mySelectedNode >= 0 ? myNodes[size_t(mySelectedNode)].myData : nullptr;
  // A folder or a brush keeps the type chosen before.
  if (locData && locFacade())
    locFacade()->SetReplaceType(locData);
  myReplaceEnabledFlag = locData != nullptr;
}

void CDlgReplaceOptions::OnReplace()
{
  if (ZavedFacade* locF = locFacade())
    locF->ReplaceSelected();
}

// The text is stored even when its number is refused, so that the edit keeps what was typed. With
// "400" the message appears, and the track bar and the facade option keep their last accepted
// value. An empty text reads as 0 and is accepted.
void CDlgReplaceOptions::OnAngleEditChanged(Angle anAngle, const char* aText)
{
  myAngleTexts[anAngle] = aText ? aText : "";
  const int locValue = locReadInt(aText);
  if (locValue < 0 || locValue > ANGLE_MAX)
  {
    myShowMessage(ANGLE_RANGE_TEXT, "");
    return;
  }
  mySliderPositions[anAngle] = locValue;
  if (ZavedFacade* locF = locFacade())
    locF->SetOption(ANGLE_OPTIONS[anAngle], locValue);
}

void CDlgReplaceOptions::OnSliderMoved(Angle anAngle, int aPosition)
{
  KC_String locText;
  locText.Format("%d", std::clamp(aPosition, 0, ANGLE_MAX));
  // Going through the edit's handler keeps the text, position and option in one path; the clamp
  // above means a track bar never triggers the range message.
  OnAngleEditChanged(anAngle, locText);
}

void CDlgReplaceOptions::OnAngleMode(Angle anAngle, bool anAbsoluteFlag)
{
  myAngleAbsoluteFlags[anAngle] = anAbsoluteFlag;
  if (ZavedFacade* locF = locFacade())
    locF->SetOption(ANGLE_MODE_OPTIONS[anAngle], anAbsoluteFlag);
}

void CDlgReplaceOptions::SetHeightText(const char* aText)
{
  // Setting the edit's text runs its change handler.
  OnHeightEditChanged(aText);
}

void CDlgReplaceOptions::OnHeightEditChanged(const char* aText)
{
  myHeightText = aText ? aText : "";
  const float locValue = locReadFloat(aText);
  if (myHeightMode == 1 && locValue < 0.0f)
  {
    myShowMessage(HEIGHT_RANGE_TEXT, "");
    // This enters OnHeightEditChanged once more with "0.0", which passes the test and stores 0 in
    // the facade, so the recursion ends there.
    SetHeightText("0.0");
    return;
  }
  if (ZavedFacade* locF = locFacade())
    locF->SetOption("myReplaceHeightOffset", locValue);
}

void CDlgReplaceOptions::OnHeightMode(bool aRelativeFlag, bool anAbsoluteFlag, bool aGroundFlag)
{
  // Absolute wins over the other two flags and relative wins over ground; with no flag set the
  // mode is 0.
  myHeightMode = anAbsoluteFlag ? 1 : (!aRelativeFlag && aGroundFlag ? 2 : 0);
  ZavedFacade* locF = locFacade();
  if (locF)
    locF->SetOption("myReplaceHeightOffsetMode", myHeightMode);
  float locHeight = locReadFloat(myHeightText);
  // The facade's height takes precedence over the number in the edit.
  if (locF)
    locF->GetOption("myReplaceHeightOffset", locHeight);
  // A height of -2.5 is allowed as a relative offset but not as an absolute one, so switching to
  // absolute resets both the option and the text to zero, here without a message.
  if (myHeightMode == 1 && locHeight < 0.0f)
  {
    if (locF)
      locF->SetOption("myReplaceHeightOffset", 0.0f);
    myHeightText = "0.0";
  }
}

// Searches depth first in shown order and tests only nodes without children. aSkip is a reference,
// so the matches still to be passed over are counted across the whole recursion.
bool CDlgReplaceOptions::SearchNode(int aNode, int& aSkip)
{
  const Node& locNode = myNodes[size_t(aNode)];
  if (!locNode.myChildren.empty())
  {
    for (int c : locNode.myChildren)
      if (SearchNode(c, aSkip))
        return true;
    return false;
  }
  if (locLower(locNode.myText).find(mySearchText.GetString()) == std::string::npos)
    return false;
  // With aSkip at 2 the first match lowers it to 1, the second to 0, and the third is selected.
  if (aSkip-- > 0)
    return false;
  OnTreeSelectionChanged(aNode);
  return true;
}

bool CDlgReplaceOptions::Search(int aSkip)
{
  // aSkip is this method's own copy, shared by all roots, so matches are counted through the whole
  // tree and not for each root.
  for (int r : myRoots)
    if (SearchNode(r, aSkip))
      return true;
  return false;
}

void CDlgReplaceOptions::OnSearchChanged(const char* aText, bool aReturnDownFlag)
{
  if (aReturnDownFlag)
  {
    OnNext();
    return;
  }
  // A changed text starts again at the first match.
  myMatchCounter = 0;
  // The text is lowered here and the node names in SearchNode, which makes the search ignore case.
  std::string locText = locLower(aText ? aText : "");
  locText.erase(std::remove(locText.begin(), locText.end(), '\n'), locText.end());
  mySearchText = locText.c_str();
  // Clearing the search edit neither searches nor shows a message, and the selection stays.
  if (mySearchText.IsEmpty() || Search(0))
    return;
  KC_String locMessage;
  locMessage.Format("No names containing substring '%s' found among available types.", mySearchText.GetString());
  myShowMessage(locMessage, SEARCH_CAPTION);
}

void CDlgReplaceOptions::OnNext()
{
  if (mySearchText.IsEmpty())
    return;
  // The counter is the number of matches to skip, and each step searches from the top again. With
  // three matches, the third "Next" after the first hit skips 3, finds nothing and shows the
  // message while the third match stays selected.
  ++myMatchCounter;
  if (Search(myMatchCounter))
    return;
  KC_String locMessage;
  locMessage.Format("No more names containing substring '%s' found among available types.", mySearchText.GetString());
  myShowMessage(locMessage, SEARCH_CAPTION);
}
