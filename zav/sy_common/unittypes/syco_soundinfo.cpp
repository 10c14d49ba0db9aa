/*
 * Fills a sound record from a data node, clearing it first so that a null node leaves no values
 * from an earlier read.
 */
#include "syco_soundinfo.h"

#include "kc_stringutils.h"
#include "zek.h"

void SYCO_SoundInfo::Read(const Zek* aNode)
{
  Clear();
  if (!aNode)
    return;
  myBaseFrequency = aNode->GetMemberValueInt("myBaseFrequency", 2);
  const char* locSound = aNode->GetMemberValue("mySound", 2);
  mySound = locSound && locSound[0] ? KC_Adler32Hash(locSound) : 0;
  mySpeedShiftFlag = aNode->GetMemberValueInt("mySpeedShiftFlag", 2) != 0;
  myDopplerShiftFlag = aNode->GetMemberValueInt("myDopplerShiftFlag", 2) != 0;
}
