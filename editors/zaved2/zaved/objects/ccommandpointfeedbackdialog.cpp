/*
 * Copies nine texts between a command point's Velm members and myTexts, with one ROWS index
 * linking a member name, its label, its edit control and its text. The constructor reads the
 * members once, and edits then stay in myTexts until OnOk writes them back.
 */
#include "ccommandpointfeedbackdialog.h"

#include "instancesupport.h"
#include "velmtype.h"

const char* const CCommandPointFeedbackDialog::CAPTION = "Command Point Feedback";
const CCommandPointFeedbackDialog::Row CCommandPointFeedbackDialog::ROWS[ROW_COUNT] = {
  {"Text feedback", "Command point lost:", 1644, "myWeLostText"},
  {nullptr, "We captured CP:", 1680, "myWeCapturedText"},
  {nullptr, "Enemy captured CP:", 1691, "myEnemyCapturedText"},
  {"Team 1 audio feedback", "Command point lost:", 1703, "myTeam1LostSound"},
  {nullptr, "We captured CP:", 1712, "myTeam1CaptureSound"},
  {nullptr, "Enemy captured CP:", 1721, "myTeam1EnemyCapturedSound"},
  {"Team 2 audio feedback", "Command point lost:", 1728, "myTeam2LostSound"},
  {nullptr, "We captured CP:", 1740, "myTeam2CaptureSound"},
  {nullptr, "Enemy captured CP:", 1752, "myTeam2EnemyCapturedSound"},
};

CCommandPointFeedbackDialog::CCommandPointFeedbackDialog(VelmType* aCommandPoint) : myCommandPoint(aCommandPoint)
{
  for (int i = 0; i < ROW_COUNT && myCommandPoint; ++i)
  {
    VelmType* locMember = InstanceSupport::Member(myCommandPoint, ROWS[i].myMember);
    // A missing member shows as an empty text. The quotes come off here, so SetText in OnOk is
    // handed the bare text.
    myTexts[i] = locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }
}

void CCommandPointFeedbackDialog::OnOk()
{
  // A row whose member the instance lacks is skipped, whatever was typed for it.
  for (int i = 0; i < ROW_COUNT && myCommandPoint; ++i)
    if (InstanceSupport::Member(myCommandPoint, ROWS[i].myMember))
      InstanceSupport::SetText(myCommandPoint, ROWS[i].myMember, myTexts[i]);
}
