/*
 * Moves the values of a mood variable between four places: the bag of a setup file, the variable
 * itself, the mood manager's record and a Velm instance. Each kind extends the base steps, calling
 * the base Read and Copy, or WriteBase, before handling its own values. The public setters are not
 * virtual: they call the kind's Store method and then Changed, which passes the variable to its
 * mood. Read and the Store methods report nothing by themselves.
 */
#include "zavedmoodvariable.h"

#include "kc_bag.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "za3d_moodmanager.h"
#include "zavedmood.h"

namespace
{
  const int locSilent = 2;

  // Sets one member by its text. A missing member is logged and gives false, so a prototype that
  // lacks a member makes the save fail instead of dropping the value silently.
  bool locSetText(VelmType* anInstance, const char* aMember, const char* aText)
  {
    VelmType* locMember = anInstance->FindMember(aMember);
    if (!locMember)
    {
      KC_ERROR("Could not write the mood variable %s: its prototype has no member \"%s\"", anInstance->GetName(),
               aMember);
      return false;
    }
    return locMember->Assign(aText);
  }

  // Goes through the decimal text, so a flag of 1 is assigned as "1".
  bool locSetInt(VelmType* anInstance, const char* aMember, int aValue)
  {
    KC_String locText;
    locText.Format("%d", aValue);
    return locSetText(anInstance, aMember, locText);
  }

  bool locSetFloat(VelmType* anInstance, const char* aMember, float aValue)
  {
    VelmType* locMember = anInstance->FindMember(aMember);
    // locSetText looks for the member again, fails the same way and so logs the usual error and
    // returns false.
    if (!locMember)
      return locSetText(anInstance, aMember, "");
    return locMember->SetValueFloat(aValue);
  }
}

// ---- Base --------------------------------------------------------------------------

ZavedMoodVariable::ZavedMoodVariable(ZavedMood* aMood, const char* aName)
  : myMood(aMood), myName(aName ? aName : ""), myEnableFlag(false), myUseEnvParamsFlag(false)
{
}

ZavedMoodVariable::~ZavedMoodVariable() {}

// Replaces the name directly, without telling the mood. Read therefore belongs before AddVariable:
// the frame finds records by name and would keep the one under the old name.
void ZavedMoodVariable::Read(const KC_Bag& aBag)
{
  myName = aBag.GetMemberValue("myName", locSilent, "");
  myEnableFlag = aBag.GetMemberValueInt("myEnableFlag", locSilent, 0) != 0;
  myUseEnvParamsFlag = aBag.GetMemberValueInt("myUseEnvParamsFlag", locSilent, 0) != 0;
}

// The kinds call this first and then set the type and the values they have. Fields a kind does not
// use stay as the caller's record had them.
void ZavedMoodVariable::Copy(ZA3D_MoodVariable& aRecord) const
{
  aRecord.myName = myName;
  aRecord.myEnableFlag = myEnableFlag;
  aRecord.myUseEnvParamsFlag = myUseEnvParamsFlag;
}

bool ZavedMoodVariable::WriteBase(VelmType* anInstance) const
{
  KC_String locName;
  locName.Format("MoodVariable(%s)", myName.GetString());
  // A variable "fog" becomes "MoodVariable(fog)". The name is set before the members, so an error
  // from locSetText already tells which variable it concerns.
  anInstance->SetName(locName);
  bool locOk = locSetText(anInstance, "myName", myName);
  // The call stands left of locOk here and in each kind's Write, so it runs even after an earlier
  // failure. One attempt thus logs every missing member, while the result stays false.
  locOk = locSetInt(anInstance, "myEnableFlag", myEnableFlag ? 1 : 0) && locOk;
  return locSetInt(anInstance, "myUseEnvParamsFlag", myUseEnvParamsFlag ? 1 : 0) && locOk;
}

bool ZavedMoodVariable::Write(VelmType* anInstance) const { return WriteBase(anInstance); }

// The fallback for kinds without a colour sets all three outputs, so a caller never reads them
// uninitialised.
void ZavedMoodVariable::GetRGB(float& aRed, float& aGreen, float& aBlue) const { aRed = aGreen = aBlue = 0.0f; }

void ZavedMoodVariable::GetDecimals(float& aDecimal0, float& aDecimal1, float& aDecimal2) const
{
  aDecimal0 = aDecimal1 = aDecimal2 = 0.0f;
}

// Must run after the new value is stored, because the mood copies the variable's current state
// into the frame. A variable without a mood changes silently.
void ZavedMoodVariable::Changed()
{
  if (myMood)
    myMood->UpdateVariable(this);
}

void ZavedMoodVariable::SetEnableFlag(bool aFlag)
{
  myEnableFlag = aFlag;
  Changed();
}

void ZavedMoodVariable::SetUseEnvParamsFlag(bool aFlag)
{
  myUseEnvParamsFlag = aFlag;
  Changed();
}

// StoreDecimal is the virtual part. The change is reported without comparing old and new, so
// setting the same value again still marks the map modified.
void ZavedMoodVariable::SetDecimal(float aValue)
{
  StoreDecimal(aValue);
  Changed();
}

void ZavedMoodVariable::SetRGB(float aRed, float aGreen, float aBlue)
{
  StoreRGB(aRed, aGreen, aBlue);
  Changed();
}

void ZavedMoodVariable::SetDecimals(float aDecimal0, float aDecimal1, float aDecimal2)
{
  StoreDecimals(aDecimal0, aDecimal1, aDecimal2);
  Changed();
}

void ZavedMoodVariable::SetText(const char* aText)
{
  StoreText(aText);
  Changed();
}

// On a decimal or a colour the base StoreFile does nothing, yet the mood still refreshes its
// record and marks the map modified.
void ZavedMoodVariable::SetFile(const char* aFile)
{
  StoreFile(aFile);
  Changed();
}

// ---- Decimal -----------------------------------------------------------------------

ZavedMoodVariableDecimal::ZavedMoodVariableDecimal(ZavedMood* aMood, const char* aName)
  : ZavedMoodVariable(aMood, aName), myDecimal0(0.0f)
{
}

void ZavedMoodVariableDecimal::Read(const KC_Bag& aBag)
{
  ZavedMoodVariable::Read(aBag);
  myDecimal0 = aBag.GetMemberValueFloat("myDecimal0", locSilent, 0.0f);
}

// The record gets the type as a number, while Write stores the enum's name as text; a change of
// type has to be made in both.
void ZavedMoodVariableDecimal::Copy(ZA3D_MoodVariable& aRecord) const
{
  ZavedMoodVariable::Copy(aRecord);
  aRecord.myType = MOOD_DATATYPE_DECIMAL;
  aRecord.myDecimal0 = myDecimal0;
}

bool ZavedMoodVariableDecimal::Write(VelmType* anInstance) const
{
  bool locOk = WriteBase(anInstance);
  locOk = locSetFloat(anInstance, "myDecimal0", myDecimal0) && locOk;
  return locSetText(anInstance, "myType", "MOOD_DATATYPE_DECIMAL") && locOk;
}

// ---- Colour ------------------------------------------------------------------------

ZavedMoodVariableRGB::ZavedMoodVariableRGB(ZavedMood* aMood, const char* aName)
  : ZavedMoodVariable(aMood, aName), myDecimal0(0.0f), myDecimal1(0.0f), myDecimal2(0.0f)
{
}

// Missing components read as 0, so a colour with only myDecimal0 = 0.5 loads as (0.5, 0, 0).
void ZavedMoodVariableRGB::Read(const KC_Bag& aBag)
{
  ZavedMoodVariable::Read(aBag);
  myDecimal0 = aBag.GetMemberValueFloat("myDecimal0", locSilent, 0.0f);
  myDecimal1 = aBag.GetMemberValueFloat("myDecimal1", locSilent, 0.0f);
  myDecimal2 = aBag.GetMemberValueFloat("myDecimal2", locSilent, 0.0f);
}

void ZavedMoodVariableRGB::Copy(ZA3D_MoodVariable& aRecord) const
{
  ZavedMoodVariable::Copy(aRecord);
  aRecord.myType = MOOD_DATATYPE_RGB;
  aRecord.myDecimal0 = myDecimal0;
  aRecord.myDecimal1 = myDecimal1;
  aRecord.myDecimal2 = myDecimal2;
}

bool ZavedMoodVariableRGB::Write(VelmType* anInstance) const
{
  bool locOk = WriteBase(anInstance);
  locOk = locSetFloat(anInstance, "myDecimal0", myDecimal0) && locOk;
  locOk = locSetFloat(anInstance, "myDecimal1", myDecimal1) && locOk;
  locOk = locSetFloat(anInstance, "myDecimal2", myDecimal2) && locOk;
  return locSetText(anInstance, "myType", "MOOD_DATATYPE_RGB") && locOk;
}

// Red, green and blue live in myDecimal0 to myDecimal2, in that order. GetDecimal and SetDecimal
// on a colour therefore work on red alone.
void ZavedMoodVariableRGB::GetRGB(float& aRed, float& aGreen, float& aBlue) const
{
  aRed = myDecimal0;
  aGreen = myDecimal1;
  aBlue = myDecimal2;
}

void ZavedMoodVariableRGB::StoreRGB(float aRed, float aGreen, float aBlue)
{
  myDecimal0 = aRed;
  myDecimal1 = aGreen;
  myDecimal2 = aBlue;
}

// ---- File and text -----------------------------------------------------------------

ZavedMoodVariableFileAndText::ZavedMoodVariableFileAndText(ZavedMood* aMood, const char* aName)
  : ZavedMoodVariable(aMood, aName), myDecimal0(0.0f), myDecimal1(0.0f), myDecimal2(0.0f)
{
}

// The bag uses the same member names that Write sets, so the two must be changed together or saved
// values read back as 0 or empty.
void ZavedMoodVariableFileAndText::Read(const KC_Bag& aBag)
{
  ZavedMoodVariable::Read(aBag);
  myDecimal0 = aBag.GetMemberValueFloat("myDecimal0", locSilent, 0.0f);
  myDecimal1 = aBag.GetMemberValueFloat("myDecimal1", locSilent, 0.0f);
  myDecimal2 = aBag.GetMemberValueFloat("myDecimal2", locSilent, 0.0f);
  myText0 = aBag.GetMemberValue("myText0", locSilent, "");
  myFile0 = aBag.GetMemberValue("myFile0", locSilent, "");
}

void ZavedMoodVariableFileAndText::Copy(ZA3D_MoodVariable& aRecord) const
{
  ZavedMoodVariable::Copy(aRecord);
  aRecord.myType = MOOD_DATATYPE_FILE_AND_TEXT;
  aRecord.myFile0 = myFile0;
  aRecord.myText0 = myText0;
  aRecord.myDecimal0 = myDecimal0;
  aRecord.myDecimal1 = myDecimal1;
  aRecord.myDecimal2 = myDecimal2;
}

bool ZavedMoodVariableFileAndText::Write(VelmType* anInstance) const
{
  bool locOk = WriteBase(anInstance);
  // The file goes before the text.
  locOk = locSetText(anInstance, "myFile0", myFile0) && locOk;
  locOk = locSetText(anInstance, "myText0", myText0) && locOk;
  locOk = locSetFloat(anInstance, "myDecimal0", myDecimal0) && locOk;
  locOk = locSetFloat(anInstance, "myDecimal1", myDecimal1) && locOk;
  locOk = locSetFloat(anInstance, "myDecimal2", myDecimal2) && locOk;
  return locSetText(anInstance, "myType", "MOOD_DATATYPE_FILE_AND_TEXT") && locOk;
}

// The three decimals are plain values here, not a colour: GetRGB is not overridden for this kind
// and answers black.
void ZavedMoodVariableFileAndText::GetDecimals(float& aDecimal0, float& aDecimal1, float& aDecimal2) const
{
  aDecimal0 = myDecimal0;
  aDecimal1 = myDecimal1;
  aDecimal2 = myDecimal2;
}

// Replaces all three at once, whereas SetDecimal changes the first and leaves the other two.
void ZavedMoodVariableFileAndText::StoreDecimals(float aDecimal0, float aDecimal1, float aDecimal2)
{
  myDecimal0 = aDecimal0;
  myDecimal1 = aDecimal1;
  myDecimal2 = aDecimal2;
}
