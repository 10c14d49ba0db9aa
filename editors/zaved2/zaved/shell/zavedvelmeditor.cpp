/*
 * Turns a Velm instance into property grid rows, lets the user edit them, and writes the changed
 * values back to the members. EditVelmInstance() runs the whole round: MakeRows(), the modal grid,
 * then ApplyRows(), which flattens the instance a second time to find the member behind each row.
 * That works because both passes use locAddRows() and so meet the members in the same order. The
 * text prompt and the file browser are independent of this and keep no state.
 */
#include "zavedvelmeditor.h"

#include "kc_debug.h"
#include "kc_list.h"
#include "kf_file.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zavedshellbox.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
  // Walks the members depth first and appends one row for each. When someMembersOut is given it
  // grows by one entry per row, so index i means the same member in both vectors; ApplyRows()
  // depends on that, and a row added without its member would shift every later assignment.
  void locAddRows(VelmType* anInstance, const VelmTypeManager* aTypes, int aParent,
                  std::vector<UI_PropertyRow>& someRows, std::vector<VelmType*>* someMembersOut)
  {
    for (int i = 0; anInstance && i < anInstance->GetNumMembers(); ++i)
    {
      VelmType* m = anInstance->GetMember(i);
      // A null member gets neither a row nor an entry, which keeps the two vectors in step.
      if (!m)
        continue;
      UI_PropertyRow r;
      r.myName = m->GetName();
      r.myParent = aParent;
      if (someMembersOut)
        someMembersOut->push_back(m);
      if (m->GetNumMembers() > 0)
      {
        r.myKind = UI_PROPERTY_GROUP;
        someRows.push_back(r);
        // The group's own row was pushed just before, so its index is size - 1 and its children
        // name it as parent. With two rows already present the group becomes row 2 and its
        // children carry myParent 2.
        locAddRows(m, aTypes, int(someRows.size()) - 1, someRows, someMembersOut);
        continue;
      }
      const char* locValue = m->GetValue();
      r.myValue = locValue ? locValue : "";
      // An enumeration's legal values are its declared type's.
      VelmTextList locLegal;
      m->GetLegalValues(locLegal);
      // The member's own legal values come first; its type is looked up only when there are none
      // and a type manager was given.
      if (VelmType* locType = aTypes && locLegal.Count() == 0 ? aTypes->FindType(m->GetTypeName()) : nullptr)
        locType->GetLegalValues(locLegal);
      KC_ListIterator<KC_String> it(locLegal);
      for (it.First(); !it.IsDone(); it.Next())
        r.myChoices.push_back(it.CurrentItem().GetString());
      // Choices are tested before flags, so an enumeration that happens to hold "TRUE" remains a
      // list and does not become a check box.
      if (!r.myChoices.empty())
        r.myKind = UI_PROPERTY_CHOICE;
      else if (r.myValue == "TRUE" || r.myValue == "FALSE")
        r.myKind = UI_PROPERTY_FLAG;
      someRows.push_back(r);
    }
  }

  // Folder texts compared with "/" for "\" and without a trailing separator.
  std::string locFolder(const char* aPath)
  {
    // "C:\data\" becomes "C:/data", while a lone "/" keeps its only character. A null path gives
    // an empty text.
    std::string locText(aPath ? aPath : "");
    for (char& c : locText)
      if (c == '\\')
        c = '/';
    while (locText.size() > 1 && locText.back() == '/')
      locText.pop_back();
    return locText;
  }
}

std::vector<UI_PropertyRow> ZavedVelmEditor::MakeRows(VelmType* anInstance, const VelmTypeManager& aTypes)
{
  std::vector<UI_PropertyRow> locRows;
  locAddRows(anInstance, &aTypes, -1, locRows, nullptr);
  return locRows;
}

// Compares the edited rows with rows built now from the same instance, matching them by index and
// not by name. The instance must therefore keep its member structure between MakeRows() and this
// call.
int ZavedVelmEditor::ApplyRows(VelmType* anInstance, const VelmTypeManager& aTypes,
                                const std::vector<UI_PropertyRow>& someRows)
{
  std::vector<UI_PropertyRow> locBefore;
  std::vector<VelmType*> locMembers;
  locAddRows(anInstance, &aTypes, -1, locBefore, &locMembers);
  // A different count means that the indices no longer pair up, so nothing at all is assigned.
  if (locBefore.size() != someRows.size())
  {
    KC_ERROR("ZavedVelmEditor::ApplyRows() : %d rows for an instance of %d members", int(someRows.size()),
             int(locBefore.size()));
    return EDIT_REFUSED;
  }
  int locResult = EDIT_APPLIED;
  for (size_t i = 0; i < someRows.size(); ++i)
  {
    // Groups have no value of their own. Skipping unchanged rows also means that a member already
    // holding an illegal value is not reported unless the user touched it.
    if (someRows[i].myKind == UI_PROPERTY_GROUP || someRows[i].myValue == locBefore[i].myValue)
      continue;
    // A choice takes only its legal values, whatever the member itself would.
    const std::vector<std::string>& locLegal = locBefore[i].myChoices;
    const bool locLegalFlag =
      locLegal.empty() || std::find(locLegal.begin(), locLegal.end(), someRows[i].myValue) != locLegal.end();
    if (!locLegalFlag || !locMembers[i]->Assign(someRows[i].myValue.c_str()))
    {
      KC_ERROR("ZavedVelmEditor::ApplyRows() : the member '%s' does not take the value '%s'",
               someRows[i].myName.c_str(), someRows[i].myValue.c_str());
      // The loop goes on after a refusal, so one bad value does not hold back the rows behind it.
      locResult = EDIT_REFUSED;
    }
  }
  return locResult;
}

int ZavedVelmEditor::EditVelmInstance(VelmType* anInstance, VelmNameSpace&, VelmTypeManager& aTypeManager,
                                      UI_Window aParent)
{
  if (!anInstance)
    return EDIT_CANCELLED;
  std::vector<UI_PropertyRow> locRows = MakeRows(anInstance, aTypeManager);
  const std::string locCaption = std::string(anInstance->GetName()) + " (" + anInstance->GetTypeName() + ")";
  if (!UI_RunPropertyGrid(aParent, locCaption.c_str(), locRows))
    return EDIT_CANCELLED;
  const int locResult = ApplyRows(anInstance, aTypeManager, locRows);
  if (locResult == EDIT_REFUSED)
    ZavedShellBox("A value was not taken: the member keeps its old value (see the error file).", "Warning!",
                  UI_BOX_OK | UI_BOX_WARNING);
  return locResult;
}

KC_String ZavedVelmEditor::EditValue(const char* anInitialValue, const char* aCaption)
{
  std::string locText(anInitialValue ? anInitialValue : "");
  if (!UI_TextBox(nullptr, aCaption, aCaption, locText))
    return KC_String();
  return KC_String(locText.c_str());
}

bool ZavedVelmEditor::BrowseDirectory(const char* aRootFolder, const char* aCurrentValue, const char* anExtension,
                                      KC_String& aPathOut)
{
  const std::string locRoot = locFolder(aRootFolder);
  // With no extension the filter becomes "*.*".
  const std::string locExtension(anExtension && *anExtension ? anExtension : "*");
  const std::string locFilter = locExtension + " files (*." + locExtension + ")|*." + locExtension + "||";
  const std::string locCurrent(aCurrentValue ? aCurrentValue : "");
  const KC_String locStart = KF_File::GetPath((locRoot + "/" + locCurrent).c_str());
  // With a current value the box opens in that file's folder with its name filled in, otherwise in
  // the root.
  const std::string locChosen = ZavedFileBox(nullptr, true, "Browse", locCurrent.empty() ? locRoot.c_str() : locStart.GetString(),
                                             KF_File::GetFileName(locCurrent.c_str()).GetString(), locFilter.c_str());
  if (locChosen.empty())
    return false;
  // The callers cut the root and its separator off: a file elsewhere has no
  // root-relative path.
  const std::string locPath = locFolder(locChosen.c_str());
  // The separator is part of the comparison: for the root "C:/data" the file "C:/data/a.x" passes,
  // but "C:/database/a.x" differs at the eighth character and is turned down.
  if (locPath.compare(0, locRoot.size() + 1, locRoot + "/") != 0)
  {
    ZavedShellBox("The file must lie in the folder the editor works in.", "Warning!", UI_BOX_OK | UI_BOX_WARNING);
    return false;
  }
  aPathOut = locPath.c_str();
  return true;
}
