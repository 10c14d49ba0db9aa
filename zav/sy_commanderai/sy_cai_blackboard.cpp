/*
 * Stores posts by subject and lets callers collect, replace and remove them by the fields of their
 * message. A subject must be registered with AddSubject before AddPost accepts posts for it. Each
 * search reads the one union member that belongs to its subject, so a post's mySubject must match
 * the message filled in. Mission and preferred-mission methods expect their subject to exist and
 * assert it, while the communication methods quietly do nothing without theirs.
 */
#include "sy_cai_blackboard.h"

#include <cstring>

bool SY_CAI_InterAiMissionMessage::IsActiveMissionType(int aMissionType)
{
  return (aMissionType >= 1 && aMissionType <= 4) || (aMissionType >= 13 && aMissionType <= 15);
}

SY_CAI_BlackboardPost::SY_CAI_BlackboardPost(int aSubject)
{
  // Must run before mySubject is set, or it would wipe it. Clearing the raw bytes covers the
  // largest union member whichever one is used later, and requires the members to stay plain data.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  mySubject = aSubject;
}

SY_CAI_Blackboard::SY_CAI_Blackboard() : mySubjects(10, 10)
{
}

SY_CAI_Blackboard::~SY_CAI_Blackboard()
{
  // The board owns its entries. Copying is deleted in the class, so no second board can delete the
  // same ones.
  for (SubjectEntry* e : mySubjects)
    delete e;
  mySubjects.RemoveAll();
}

bool SY_CAI_Blackboard::AddSubject(int aSubject)
{
  if (FindSubject(aSubject))
    return false;
  SubjectEntry* locEntry = new SubjectEntry;
  locEntry->mySubject = aSubject;
  if (!mySubjects.Add(locEntry))
  {
    // The entry is not in the array when Add fails, so it has to be freed here.
    delete locEntry;
    return false;
  }
  return true;
}

SY_CAI_Blackboard::SubjectEntry* SY_CAI_Blackboard::FindSubject(int aSubject)
{
  for (SubjectEntry* e : mySubjects)
  {
    if (e->mySubject == aSubject)
      return e;
  }
  return nullptr;
}

const SY_CAI_Blackboard::SubjectEntry* SY_CAI_Blackboard::FindSubject(int aSubject) const
{
  // The cast is harmless because the search changes nothing; the result becomes const again on
  // return.
  return const_cast<SY_CAI_Blackboard*>(this)->FindSubject(aSubject);
}

// Asserts that the subject exists but still returns null without it, so callers test the result as
// well.
SY_CAI_Blackboard::SubjectEntry* SY_CAI_Blackboard::GetRequiredSubject(int aSubject)
{
  SubjectEntry* locEntry = FindSubject(aSubject);
  CAI_ASSERT_TEXT(locEntry != nullptr, "subjectIndex!=-1");
  return locEntry;
}

const SY_CAI_Blackboard::SubjectEntry* SY_CAI_Blackboard::GetRequiredSubject(int aSubject) const
{
  return const_cast<SY_CAI_Blackboard*>(this)->GetRequiredSubject(aSubject);
}

// Empties the posts but keeps the entry, so AddPost still works for the subject afterwards.
void SY_CAI_Blackboard::ClearSubject(int aSubject)
{
  for (SubjectEntry* e : mySubjects)
  {
    if (e->mySubject == aSubject)
      e->myPosts.RemoveAll();
  }
}

bool SY_CAI_Blackboard::AddPost(const SY_CAI_BlackboardPost& aPost)
{
  SubjectEntry* locEntry = FindSubject(aPost.mySubject);
  return locEntry && locEntry->myPosts.Add(aPost);
}

namespace
{
  bool locPassesMissionFilter(const SY_CAI_BlackboardPost& aPost, const CAI_GrowingArray<int>& someTargetKeys)
  {
    const SY_CAI_InterAiMissionMessage& locMessage = aPost.myInterAiMissionMessage;
    // Posts with other target types pass whatever their key. The type is tested first because
    // myTargetKey shares its storage with myTargetX and may hold a coordinate. With keys 4 and 9
    // listed, a victory location with key 7 is dropped, while another target type with the same
    // bits passes.
    return locMessage.myTargetType != SY_CAI_VICTORYLOCATION || someTargetKeys.Find(locMessage.myTargetKey) != -1;
  }
}

void SY_CAI_Blackboard::CollectMissionMessages(const CAI_GrowingArray<int>& someTargetKeys,
                                               CAI_GrowingArray<SY_CAI_BlackboardPost*>& anOut)
{
  SubjectEntry* locEntry = GetRequiredSubject(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
  if (!locEntry)
    return;
  for (SY_CAI_BlackboardPost& p : locEntry->myPosts)
  {
    // The output receives pointers into the board's own array, so use them before posts are added
    // or removed. Results are appended; the output is not cleared first.
    if (locPassesMissionFilter(p, someTargetKeys))
      anOut.Add(&p);
  }
}

void SY_CAI_Blackboard::CollectPosts(int aSubject, const CAI_GrowingArray<int>& someTargetKeys,
                                     CAI_GrowingArray<SY_CAI_BlackboardPost>& anOut) const
{
  CAI_ASSERT_TEXT(aSubject == SY_CAI_INTER_AI_MISSION_MESSAGE_POST ||
                    aSubject == SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST,
                  "aSubject==SY_CAI_INTER_AI_MISSION_MESSAGE_POST || "
                  "aSubject==SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST");
  // Repeats the asserted condition, so another subject is still turned away if the assertion does
  // not stop the program.
  if (aSubject != SY_CAI_INTER_AI_MISSION_MESSAGE_POST && aSubject != SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST)
    return;
  const SubjectEntry* locEntry = GetRequiredSubject(aSubject);
  if (!locEntry)
    return;
  for (const SY_CAI_BlackboardPost& p : locEntry->myPosts)
  {
    // An empty key list still lets through subject-8 posts that are not victory locations, but
    // takes nothing from subject 9.
    const bool locTaken = aSubject == SY_CAI_INTER_AI_MISSION_MESSAGE_POST
                            ? locPassesMissionFilter(p, someTargetKeys)
                            : someTargetKeys.Find(p.myPreferredMission.myTargetKey) != -1;
    if (locTaken)
      anOut.Add(p);
  }
}

void SY_CAI_Blackboard::RemovePreferredPosts(int aTargetKey, int aTeam)
{
  SubjectEntry* locEntry = GetRequiredSubject(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST);
  if (!locEntry)
    return;
  // Walks downwards so that a post moved into slot i by a removal comes from a higher index and
  // has been tested already. The other removal loops rely on this too.
  for (int i = locEntry->myPosts.Count() - 1; i >= 0; --i)
  {
    const SY_CAI_PreferredMissionMessage& m = locEntry->myPosts[i].myPreferredMission;
    if (m.myTargetKey == aTargetKey && m.myTeam == aTeam)
      locEntry->myPosts.RemoveCyclicAtIndex(i);
  }
}

void SY_CAI_Blackboard::RemovePreferredPostsOfAI(int anAINumber)
{
  SubjectEntry* locEntry = GetRequiredSubject(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST);
  if (!locEntry)
    return;
  for (int i = locEntry->myPosts.Count() - 1; i >= 0; --i)
  {
    if (locEntry->myPosts[i].myPreferredMission.myAINumber == anAINumber)
      locEntry->myPosts.RemoveCyclicAtIndex(i);
  }
}

void SY_CAI_Blackboard::RemoveMissionMessage(int anAINumber, int aPlatoonId, int aMissionId)
{
  SubjectEntry* locEntry = GetRequiredSubject(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
  if (!locEntry)
    return;
  // The loop only notes the first match and counts the rest; removal waits until after it, so the
  // indices stay valid. With no match nothing is removed, and with two the second stays.
  int locFound = -1;
  int locMatches = 0;
  for (int i = 0; i < locEntry->myPosts.Count(); ++i)
  {
    const SY_CAI_InterAiMissionMessage& m = locEntry->myPosts[i].myInterAiMissionMessage;
    if (m.myAINumber == anAINumber && m.myPlatoonID == aPlatoonId && m.myMissionID == aMissionId)
    {
      if (locFound == -1)
        locFound = i;
      ++locMatches;
    }
  }
  CAI_ASSERT_TEXT(locMatches == 1, "0");
  if (locFound != -1)
    locEntry->myPosts.RemoveCyclicAtIndex(locFound);
}

// The mission id is not compared, so the first post of this AI and platoon is returned. The
// pointer leads into the board, so changes through it alter the post itself.
SY_CAI_BlackboardPost* SY_CAI_Blackboard::FindMissionMessage(int anAINumber, int aPlatoonId)
{
  SubjectEntry* locEntry = GetRequiredSubject(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
  if (!locEntry)
    return nullptr;
  for (SY_CAI_BlackboardPost& p : locEntry->myPosts)
  {
    if (p.myInterAiMissionMessage.myAINumber == anAINumber && p.myInterAiMissionMessage.myPlatoonID == aPlatoonId)
      return &p;
  }
  return nullptr;
}

void SY_CAI_Blackboard::RemoveCommunicationPosts(int anAINumber, int aPlatoonId)
{
  SubjectEntry* locEntry = FindSubject(SY_CAI_INTER_AI_COMMUNICATION_POST);
  if (!locEntry)
    return;
  for (int i = locEntry->myPosts.Count() - 1; i >= 0; --i)
  {
    const SY_CAI_CommunicationMessage& m = locEntry->myPosts[i].myCommunication;
    // Posts of another message kind stay, even from the same AI and platoon.
    if (m.myAINumber == anAINumber && m.myPlatoonID == aPlatoonId && m.myMessageKind == 7)
      locEntry->myPosts.RemoveCyclicAtIndex(i);
  }
}

void SY_CAI_Blackboard::FindCommunicationPost(int aTeam, int aTargetKey, float& anOutX, float& anOutZ,
                                              int& anOutUnitId) const
{
  // Set before any return, so the caller gets defined values when the subject or a match is
  // missing.
  anOutX = -1;
  anOutZ = -1;
  anOutUnitId = -1;
  const SubjectEntry* locEntry = FindSubject(SY_CAI_INTER_AI_COMMUNICATION_POST);
  if (!locEntry)
    return;
  for (const SY_CAI_BlackboardPost& p : locEntry->myPosts)
  {
    const SY_CAI_CommunicationMessage& m = p.myCommunication;
    if (m.myTeam == aTeam && m.myMessageKind == 7 && m.myTargetKey == aTargetKey)
    {
      anOutX = m.myX;
      anOutZ = m.myZ;
      anOutUnitId = m.myUnitId;
      return;
    }
  }
}

// Replaces what this AI and platoon last posted of the same kind, or simply adds the post if there
// was none.
void SY_CAI_Blackboard::UpdateCommunicationPost(const SY_CAI_BlackboardPost& aPostToUpdate)
{
  CAI_ASSERT_TEXT(aPostToUpdate.mySubject == SY_CAI_INTER_AI_COMMUNICATION_POST,
                  "aPostToUpdate.mySubject==SY_CAI_INTER_AI_COMMUNICATION_POST");
  if (aPostToUpdate.mySubject != SY_CAI_INTER_AI_COMMUNICATION_POST)
    return;
  SubjectEntry* locEntry = FindSubject(SY_CAI_INTER_AI_COMMUNICATION_POST);
  if (!locEntry)
    return;
  // n refers to the caller's post, which is read during the removals and copied after them, so it
  // must not be an element of this same array.
  const SY_CAI_CommunicationMessage& n = aPostToUpdate.myCommunication;
  for (int i = locEntry->myPosts.Count() - 1; i >= 0; --i)
  {
    const SY_CAI_CommunicationMessage& m = locEntry->myPosts[i].myCommunication;
    // Team and target key are not compared: a post from AI 2, platoon 5 about target 11 replaces
    // its earlier one about target 4.
    if (m.myAINumber == n.myAINumber && m.myPlatoonID == n.myPlatoonID && m.myMessageKind == n.myMessageKind)
      locEntry->myPosts.RemoveCyclicAtIndex(i);
  }
  locEntry->myPosts.Add(aPostToUpdate);
}
