/*
 * Steps through the map's camera reports and keeps a Shown record for a window to paint. myVisible
 * holds the whole-list indices of the reports that pass the two filters; myCurrentIndex is a
 * position in it, and myCurrentReport is the whole-list index found there. When the list or a
 * filter changes, the handlers rebuild myVisible, settle the current pair and then refresh the
 * record, which also moves the editor camera. MapBugReports supplies the reports from the open
 * world's data.
 */
#include "cdlgbugreports.h"

#include "guidispatcher.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "zavedconfig.h"
#include "kc_string.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <algorithm>
#include <cstring>

const char* const CDlgBugReports::NO_REPORTS_TEXT = "No bug reports to display!";

namespace
{
  const int MAX_LINE = 256;

  // Keeps no pointer of its own: each access asks the facade for the open world's list again, so
  // one object can serve whichever map is open.
  class MapBugReports : public BugReportList
  {
  public:
    VelmType* List()
    {
      ZavedFacade* locFacade = ZavedFacade::GetInstance();
      ZavedWorld* locWorld = locFacade ? locFacade->GetOpenWorld() : nullptr;
      return locWorld ? locWorld->GetCamPosDebugInfoList() : nullptr;
    }
    // Null when there is no map, the index is out of range or the report lacks the member. The
    // accessors below turn that into "not fixed", an empty text or no change.
    VelmType* Member(int anIndex, const char* aName)
    {
      VelmType* locList = List();
      VelmType* locReport = locList && anIndex >= 0 && anIndex < locList->GetNumMembers() ? locList->GetMember(anIndex) : nullptr;
      return locReport ? locReport->FindMember(aName) : nullptr;
    }
    int Count() override { return List() ? List()->GetNumMembers() : 0; }
    bool IsFixed(int anIndex) override
    {
      VelmType* locFlag = Member(anIndex, "myConsideredToBeFixedFlag");
      return locFlag && locFlag->GetValueInt() != 0;
    }
    void SetFixed(int anIndex, bool aFixedFlag) override
    {
      if (VelmType* locFlag = Member(anIndex, "myConsideredToBeFixedFlag"))
        locFlag->SetValueInt(aFixedFlag ? 1 : 0);
    }
    // The stored value carries quotes, which are stripped here and put back by SetDescription: fog
    // is kept as "fog".
    KC_String GetDescription(int anIndex) override
    {
      VelmType* locText = Member(anIndex, "myDescription");
      return locText ? VelmType::StripQuotes(locText->GetValue()) : KC_String();
    }
    void SetDescription(int anIndex, const char* aText) override
    {
      if (VelmType* locText = Member(anIndex, "myDescription"))
        locText->Assign((KC_String("\"") + aText + "\"").GetString());
    }
    bool AddAtCamera() override;
    void ShowInView(int anIndex) override;
  };

  ZavedRender* locRenderer()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetRenderer() : nullptr;
  }

  // Clones the configured prototype, fills in the camera's numbers, names the clone and hands it
  // to the map's list. Nothing is added to the map unless every step before has worked.
  bool MapBugReports::AddAtCamera()
  {
    VelmType* locList = List();
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    VelmType* locPrototype = locConfig ? locConfig->GetCamPosDebugInfoPrototype() : nullptr;
    ZavedRender* locView = locRenderer();
    if (!locList || !locPrototype || !locView)
    {
      KC_ERROR("Could not add a bug report: %s", !locList ? "the map has no bug report list"
                                                 : !locPrototype ? "the configuration has no bug report prototype"
                                                                 : "there is no view");
      return false;
    }
    // The clone belongs to this method until AddMember accepts it, so each failure from here on
    // deletes it.
    VelmType* locReport = locPrototype->Clone();
    const KC_Vector3f& locCamera = *locView->GetCameraPosition();
    const float* locAngles = locView->GetCameraAngles(); // pitch, heading
    const struct
    {
      const char* myName;
      float myValue;
    } locValues[] = {{"myPos.myX", locCamera.x}, {"myPos.myY", locCamera.y}, {"myPos.myZ", locCamera.z},
                     {"myOri.x", locAngles[0]},  {"myOri.z", locAngles[1]}};
    for (const auto& v : locValues)
    {
      VelmType* locMember = locReport ? InstanceSupport::Member(locReport, v.myName) : nullptr;
      // A failed clone takes this path as well, since locMember is then null; deleting a null
      // report does nothing.
      if (!locMember || !locMember->SetValueFloat(v.myValue))
      {
        KC_ERROR("Could not add a bug report: its prototype has no number %s", v.myName);
        delete locReport;
        return false;
      }
    }
    // The open world needs no check here: locList is not null, and it came from that world.
    locReport->SetName(ZavedFacade::GetInstance()->GetOpenWorld()->GetUniqueInstanceName("camPosDebugInfo"));
    if (!locList->AddMember(locReport))
    {
      KC_ERROR("Could not add a bug report: the map's list refused it");
      delete locReport;
      return false;
    }
    return true;
  }

  void MapBugReports::ShowInView(int anIndex)
  {
    VelmType* locPos = Member(anIndex, "myPos");
    VelmType* locOri = Member(anIndex, "myOri");
    ZavedRender* locView = locRenderer();
    if (!locView)
      return;
    // Both members are checked before the camera is touched, so a damaged report cannot move it
    // without also turning it.
    if (!locPos || !locOri)
    {
      KC_ERROR("Bug report %d has no myPos or myOri: the camera stays", anIndex);
      return;
    }
    locView->SetCameraPosition(KC_Vector3f(locPos->GetMemberValueFloat("myX"), locPos->GetMemberValueFloat("myY"),
                                           locPos->GetMemberValueFloat("myZ")));
    const float locAngles[2] = {locOri->GetMemberValueFloat("x"), locOri->GetMemberValueFloat("z")};
    locView->SetCameraAngles(locAngles);
  }
}

BugReportList* GetMapBugReports()
{
  // The object outlives any map, so a pointer handed out earlier stays valid; its content follows
  // the map that is open.
  static MapBugReports ourReports;
  return ourReports.List() ? &ourReports : nullptr;
}

// Works line by line and ends each line, the last one too, with the two characters backslash and
// n. The lines ab and cd become ab\ncd\n, and a null or empty text becomes a single \n.
KC_String CDlgBugReports::EncodeComment(const char* aBoxText)
{
  KC_String locStored;
  const char* locLine = aBoxText ? aBoxText : "";
  while (true)
  {
    const char* locEnd = strchr(locLine, '\n');
    int locLength = locEnd ? int(locEnd - locLine) : int(strlen(locLine));
    // The carriage return goes before the cut, so it does not use up one of the 256 characters. A
    // line of 300 keeps its first 256.
    if (locLength > 0 && locLine[locLength - 1] == '\r')
      --locLength;
    locStored += KC_String(locLine, std::min(locLength, MAX_LINE));
    locStored += "\\n";
    if (!locEnd)
      break;
    locLine = locEnd + 1;
  }
  return locStored;
}

KC_String CDlgBugReports::DecodeComment(const char* aStored)
{
  KC_String locText;
  for (const char* p = aStored ? aStored : ""; *p; ++p)
  {
    // The extra step skips the second character of the pair. A backslash at the very end is copied
    // as it is, because p[1] is then the closing zero and matches neither letter.
    if (p[0] == '\\' && p[1] == 'r')
      ++p;
    else if (p[0] == '\\' && p[1] == 'n')
    {
      locText += "\r\n";
      ++p;
    }
    else
      locText += *p;
  }
  return locText;
}

// Each filter exists twice, as the flag that IsVisible tests and as the check mark in myShown, so
// both are set together here and in the handlers.
void CDlgBugReports::InitControls()
{
  myShowPendingFlag = myShowFixedFlag = true;
  myEditedFlag = mySubmittedFlag = false;
  myShown.myShowPending = myShown.myShowFixed = true;
}

// Needs myReports, which Recount has checked. With both filters off no report passes.
bool CDlgBugReports::IsVisible(int anIndex)
{
  const bool locFixed = myReports->IsFixed(anIndex);
  return (myShowFixedFlag && locFixed) || (myShowPendingFlag && !locFixed);
}

// Rebuilds the list in ascending order. With reports 0 to 3, number 1 fixed and fixed ones hidden,
// it becomes 0, 2, 3. The current pair may not match afterwards, so callers set it again.
void CDlgBugReports::Recount()
{
  myVisible.clear();
  for (int i = 0; myReports && i < myReports->Count(); ++i)
    if (IsVisible(i))
      myVisible.push_back(i);
}

void CDlgBugReports::LoadData(BugReportList* aReports)
{
  myReports = aReports;
  Recount();
  myCurrentIndex = myVisible.empty() ? -1 : 0;
  myCurrentReport = myCurrentIndex < 0 ? -1 : myVisible[0];
  ShowCurrentReport();
}

// Stays on the same report if it is still visible, otherwise goes to the first visible one, or to
// -1 if there is none. With 0, 2, 3 visible, report 2 has index 1; once it is filtered out, the
// list is 0, 3 and report 0 becomes current.
void CDlgBugReports::ResyncCurrentReport()
{
  const auto it = std::find(myVisible.begin(), myVisible.end(), myCurrentReport);
  if (myCurrentReport >= 0 && it != myVisible.end())
    myCurrentIndex = int(it - myVisible.begin());
  else
    myCurrentIndex = myVisible.empty() ? -1 : 0;
  myCurrentReport = myCurrentIndex < 0 ? -1 : myVisible[size_t(myCurrentIndex)];
}

void CDlgBugReports::OnNavigate(int aButton)
{
  const int locIndex[4] = {0, myCurrentIndex - 1, myCurrentIndex + 1, int(myVisible.size()) - 1};
  if (aButton < FIRST || aButton > LAST)
    return;
  // Clamps at the upper end: with three visible reports, NEXT from index 2 asks for 3 and stays at
  // 2.
  myCurrentIndex = std::min(locIndex[aButton], int(myVisible.size()) - 1);
  myCurrentReport = myCurrentIndex < 0 ? -1 : myVisible[size_t(myCurrentIndex)];
  ShowCurrentReport();
}

void CDlgBugReports::ShowCurrentReport()
{
  const int n = int(myVisible.size());
  // With nothing visible the index is -1, so this reads "0/0".
  myShown.myCounter.Format("%d/%d", myCurrentIndex + 1, n);
  if (!myReports || n == 0 || myCurrentReport < 0)
  {
    myShown.myComment = NO_REPORTS_TEXT;
    myShown.myCommentEnabled = myShown.myFixedEnabled = false;
    std::fill(std::begin(myShown.myNavigation), std::end(myShown.myNavigation), false);
    return;
  }
  const bool locFirst = myCurrentIndex == 0, locLast = myCurrentIndex == n - 1, locMany = n > 1;
  // One visible report allows neither direction. With three, index 0 allows only forward, index 1
  // both and index 2 only back.
  const bool locBack = !locFirst && (!locLast || locMany), locForward = locFirst ? locMany : !locLast;
  myShown.myNavigation[FIRST] = myShown.myNavigation[PREV] = locBack;
  myShown.myNavigation[NEXT] = myShown.myNavigation[LAST] = locForward;
  myShown.myComment = DecodeComment(myReports->GetDescription(myCurrentReport));
  myShown.myFixedChecked = myReports->IsFixed(myCurrentReport);
  myShown.myFixedEnabled = true;
  // A fixed report's comment is locked until its mark is taken off.
  myShown.myCommentEnabled = !myShown.myFixedChecked;
  myReports->ShowInView(myCurrentReport);
}

void CDlgBugReports::OnShowPending(bool aCheckedFlag)
{
  myShowPendingFlag = myShown.myShowPending = aCheckedFlag;
  // Recount comes first, because the resync searches the new myVisible for the current report.
  Recount();
  ResyncCurrentReport();
  ShowCurrentReport();
}

void CDlgBugReports::OnShowFixed(bool aCheckedFlag)
{
  myShowFixedFlag = myShown.myShowFixed = aCheckedFlag;
  Recount();
  ResyncCurrentReport();
  ShowCurrentReport();
}

void CDlgBugReports::OnCommentChanged(const char* aBoxText)
{
  if (!myReports || myCurrentReport < 0)
    return;
  // Each change of the box is written to the report at once, so there is no separate saving step.
  myReports->SetDescription(myCurrentReport, EncodeComment(aBoxText));
  myEditedFlag = true;
  if (mySetModified)
    mySetModified();
}

void CDlgBugReports::OnFixed(bool aCheckedFlag)
{
  if (!myReports || myCurrentReport < 0)
    return;
  myReports->SetFixed(myCurrentReport, aCheckedFlag);
  // The new mark can hide this very report; the resync then moves on to the first visible one.
  Recount();
  ResyncCurrentReport();
  ShowCurrentReport();
  myEditedFlag = true;
  if (mySetModified)
    mySetModified();
}

void CDlgBugReports::OnNewReport()
{
  if (!myReports || !myReports->AddAtCamera())
    return;
  // A new pending report would be hidden with this filter off. It is appended to the list, so it
  // is then looked for at the end of myVisible.
  myShowPendingFlag = myShown.myShowPending = true;
  Recount();
  myCurrentIndex = int(myVisible.size()) - 1;
  myCurrentReport = myCurrentIndex < 0 ? -1 : myVisible[size_t(myCurrentIndex)];
  ResyncCurrentReport();
  ShowCurrentReport();
  myEditedFlag = true;
}

// Takes the list anew, null included, and goes to the last visible report, where LoadData starts
// at the first.
void CDlgBugReports::OnReportsReloaded(BugReportList* aReports)
{
  myReports = aReports;
  Recount();
  myCurrentIndex = int(myVisible.size()) - 1;
  myCurrentReport = myCurrentIndex < 0 ? -1 : myVisible[size_t(myCurrentIndex)];
  ResyncCurrentReport();
  ShowCurrentReport();
}

void CDlgBugReports::OnSubmitted()
{
  myEditedFlag = false;
  mySubmittedFlag = true;
}

// Only supplies the warning's text; it does not hold up the closing.
KC_String CDlgBugReports::OnClose() const
{
  return myEditedFlag && !mySubmittedFlag ? KC_String("Camposdebuginfo has been edited but is not submitted") : KC_String();
}
