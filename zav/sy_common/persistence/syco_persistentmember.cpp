/*
 * Writes persistent members to a file and restores them from a loaded lump. A member record is its
 * kind, its sized name and then its value; loading asks the lump for the value of the same kind
 * and name. Pointers are stored as a type name and an instance key, so PreSaveValidatePointer has
 * to fill in that pair before Save writes it, and Load, ResolvePointer and PostLoadValidatePointer
 * turn the pair back into an address. Dynamic members own three lists of records, which Persist
 * writes as counted lists.
 */
#include "syco_persistentmember.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistent.h"

#include <cstring>
#include <new>

namespace
{
  // Stored values, as the stream holds them (checked when it was read).
  uint32_t StoredU32(const uint8_t* p)
  {
    // Lowest byte first, built byte by byte so that neither the alignment of p nor the byte order
    // of the machine matters: 2C 01 00 00 gives 300.
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
  }

  // Sets aText to the u32-counted text at aValue, up to its first zero.
  void SetStoredText(KC_String& aText, const uint8_t* aValue)
  {
    const uint32_t n = StoredU32(aValue);
    const char* locBytes = reinterpret_cast<const char*>(aValue + 4);
    // The stored text need not end in a zero, so the search is bounded by the count: a count of 5
    // over "ab", a zero and "cd" gives 2.
    const int locLength = (int)strnlen(locBytes, n);
    if (locLength == 0)
    {
      aText.Clear();
      return;
    }
    // Only the characters are copied below, so the room for them, the length and the closing zero
    // all rest on ClearAndReserve.
    aText.ClearAndReserve(locLength);
    memcpy(const_cast<char*>(aText.GetString()), locBytes, (size_t)locLength);
  }

  // The common head of each member record. A failed write gives false, and the callers chain their
  // value with && so that nothing follows a broken head.
  bool WriteHeader(KF_File& aFile, SYCO_PersistentMemberKind aKind, const char* aName)
  {
    return aFile.Write((unsigned int)aKind) && SYCO_WriteSizedString(aFile, aName);
  }
}

// ---- Wide strings ----------------------------------------------------------------

bool SYCO_PersistentLocStringMember::Save(KF_File& aFile)
{
  KC_ASSERT(myLocString.operator const KC_LocChar*() != NULL);
  return WriteHeader(aFile, SYCO_MEMBER_LOCSTRING, myName) && SYCO_WriteLocString(aFile, myLocString, myName);
}

void SYCO_PersistentLocStringMember::Load(const SYCO_PersistenceDatabaseReadLump& aLump)
{
  const uint8_t* v = aLump.FindStoredValue(SYCO_MEMBER_LOCSTRING, *this);
  if (!v)
    return;
  // u16 count of 16-bit characters, kept up to the first zero.
  const int n = v[0] | (v[1] << 8);
  // Character i lies at bytes 2 + 2i and 3 + 2i. Both bytes are tested together, because a
  // character such as 0x0100 has a zero low byte and must not end the text.
  int locLength = 0;
  while (locLength < n && (v[2 + 2 * locLength] | v[3 + 2 * locLength]) != 0)
    ++locLength;
  if (locLength == 0)
  {
    myLocString.Clear();
    return;
  }
  myLocString.ClearAndReserve(locLength);
  KC_LocChar* locText = const_cast<KC_LocChar*>(myLocString.GetString());
  // The low byte comes first, so AC 20 becomes 0x20AC on a machine of either byte order.
  for (int i = 0; i < locLength; ++i)
    locText[i] = (KC_LocChar)(v[2 + 2 * i] | (v[3 + 2 * i] << 8));
}

// ---- Memory -------------------------------------------------------------------------

bool SYCO_PersistentMemoryMember::Save(KF_File& aFile)
{
  // The size goes ahead of the bytes because Load compares it with the size of the field.
  if (!WriteHeader(aFile, SYCO_MEMBER_MEMORY, myName) || !aFile.Write((unsigned int)mySize))
    return false;
  return mySize == 0 || aFile.Write(myData, mySize);
}

void SYCO_PersistentMemoryMember::Load(const SYCO_PersistenceDatabaseReadLump& aLump)
{
  const uint8_t* v = aLump.FindStoredValue(SYCO_MEMBER_MEMORY, *this);
  // A field whose size has changed since the save keeps its current bytes. Copying a stored 12
  // bytes into an 8-byte field would write past its end.
  if (v && StoredU32(v) == mySize && mySize > 0)
    memcpy(myData, v + 4, mySize);
}

// ---- Pointers -------------------------------------------------------------------------

bool SYCO_PersistentPointerMember::PreSaveValidatePointer(const char* anOwnerType, uint32_t anOwnerKey)
{
  // A null pointer is valid. Its pair is cleared so that a target noted by an earlier save is not
  // written again.
  if (!*myPointer)
  {
    myPointedAtTypeName.Clear();
    myPointedAtInstance = 0;
    return true;
  }
  const char* locType = nullptr;
  uint32_t locKey = 0;
  // An address means nothing in a later run, so the manager is asked for the type and key of the
  // object that is at this address now.
  if (SYCO_PersistenceManager::FindObjectForCurrentPointer(*myPointer, locType, locKey))
  {
    myPointedAtTypeName = locType;
    myPointedAtInstance = locKey;
    return true;
  }
  // The pair was not updated on this path, so the message shows the target noted earlier, not the
  // one that failed the lookup.
  KC_ERROR("%s(%d)::%s -> %s(%d) INVALID", anOwnerType, (int)anOwnerKey, myName.GetString(),
           myPointedAtTypeName.GetString(), (int)myPointedAtInstance);
  return false;
}

bool SYCO_PersistentPointerMember::Save(KF_File& aFile)
{
  // The pair is written, not the pointer, so a set pointer needs a successful
  // PreSaveValidatePointer first.
  if (*myPointer)
    KC_ASSERT(myPointedAtTypeName[0] && myPointedAtInstance);
  return WriteHeader(aFile, SYCO_MEMBER_POINTER, myName) && SYCO_WriteSizedString(aFile, myPointedAtTypeName) &&
         aFile.Write((unsigned int)myPointedAtInstance);
}

void SYCO_PersistentPointerMember::Load(const SYCO_PersistenceDatabaseReadLump& aLump)
{
  if (const uint8_t* v = aLump.FindStoredValue(SYCO_MEMBER_POINTER, *this))
  {
    SetStoredText(myPointedAtTypeName, v);
    // The key follows the text: with a stored count of 6 it starts at v + 10. The stored count is
    // used, not the length of the name just set, because bytes after a zero in the text still take
    // up room.
    myPointedAtInstance = StoredU32(v + 4 + StoredU32(v));
  }
  // The target may not exist yet. The pointer then keeps its value, and the pair is kept so that
  // ResolvePointer or PostLoadValidatePointer can set it later.
  if (!myPointedAtTypeName.IsEmpty() && myPointedAtInstance != 0)
    if (SYCO_PersistentBase* locTarget = SYCO_PersistenceManager::FindInstance(myPointedAtTypeName, myPointedAtInstance))
      *myPointer = locTarget;
}

// Offers one object to this member, which takes it only if both type name and key match its pair.
// Keys alone are not enough, as the lookup elsewhere also goes by both.
void SYCO_PersistentPointerMember::ResolvePointer(SYCO_PersistentBase* anObject, const char* aTypeName,
                                                  uint32_t aKey)
{
  if (myPointedAtTypeName.IsEmpty() || myPointedAtInstance == 0)
    return;
  if (myPointedAtInstance == aKey && aTypeName && myPointedAtTypeName == aTypeName)
    *myPointer = anObject;
}

// Looks the target up once more by its pair and overwrites the pointer with the result. A pair
// without a name or key counts as a null pointer and passes; a pair with no live instance is
// reported and fails, with the pointer left as it was.
bool SYCO_PersistentPointerMember::PostLoadValidatePointer(const char* anOwnerType, uint32_t anOwnerKey)
{
  if (myPointedAtTypeName.IsEmpty() || myPointedAtInstance == 0)
    return true;
  if (SYCO_PersistentBase* locTarget = SYCO_PersistenceManager::FindInstance(myPointedAtTypeName, myPointedAtInstance))
  {
    *myPointer = locTarget;
    return true;
  }
  KC_ERROR("%s(%d)::%s -> %s(%d) INVALID", anOwnerType, (int)anOwnerKey, myName.GetString(),
           myPointedAtTypeName.GetString(), (int)myPointedAtInstance);
  return false;
}

// ---- Strings and times ------------------------------------------------------------------

bool SYCO_PersistentStringMember::Save(KF_File& aFile)
{
  return WriteHeader(aFile, SYCO_MEMBER_STRING, myName) && SYCO_WriteSizedString(aFile, myString);
}

void SYCO_PersistentStringMember::Load(const SYCO_PersistenceDatabaseReadLump& aLump)
{
  if (const uint8_t* v = aLump.FindStoredValue(SYCO_MEMBER_STRING, *this))
    SetStoredText(myString, v);
}

bool SYCO_PersistentTimeMember::Save(KF_File& aFile)
{
  // The clock differs between runs, so a time is stored as its distance from now: 130 saved at
  // clock 100 is stored as 30, and loaded at clock 10 it becomes 40. A negative field is stored
  // unchanged.
  const float locStored = myTime >= 0.0f ? myTime - KI_Time::ourCurrentTime : myTime;
  return WriteHeader(aFile, SYCO_MEMBER_TIME, myName) && aFile.Write(locStored);
}

void SYCO_PersistentTimeMember::Load(const SYCO_PersistenceDatabaseReadLump& aLump)
{
  if (const uint8_t* v = aLump.FindStoredValue(SYCO_MEMBER_TIME, *this))
  {
    float locStored;
    const uint32_t locBits = StoredU32(v);
    // Copies the bits rather than converting the number; a cast from the integer would turn the
    // bit pattern into a large value.
    memcpy(&locStored, &locBits, sizeof(locStored));
    myTime = locStored >= 0.0f ? locStored + KI_Time::ourCurrentTime : locStored;
  }
}

// ---- Dynamic members ----------------------------------------------------------------------

SYCO_PersistentDynamicMember::SYCO_PersistentDynamicMember(const char* aTypeName, uint32_t aKey)
  : myTypeName(aTypeName), myKey(aKey), myParameters(4, 4, true), myLocStringParameters(2, 2, true),
    myPointers(2, 2, true)
{
}

// The arrays hold plain pointers to records made by the Add methods, so the records must be
// deleted here. The class cannot be copied, which keeps two members from deleting the same
// records.
SYCO_PersistentDynamicMember::~SYCO_PersistentDynamicMember()
{
  myParameters.DeleteAll();
  myLocStringParameters.DeleteAll();
  myPointers.DeleteAll();
}

void SYCO_PersistentDynamicMember::AddParameter(const char* aName, const char* aText)
{
  Parameter* p = new (std::nothrow) Parameter{KC_String(aName), KC_String(aText)};
  KC_ASSERT(p);
  // A record the array did not take has no other owner, so it is freed here.
  if (p && !myParameters.Add(p))
    delete p;
}

// Numbers are kept as text, so Persist needs one format for them all; the typed getters parse the
// text again.
void SYCO_PersistentDynamicMember::AddParameter(const char* aName, int aValue)
{
  char locText[32];
  KC_SFormat(locText, sizeof(locText), "%d", aValue);
  AddParameter(aName, locText);
}

void SYCO_PersistentDynamicMember::AddParameter(const char* aName, unsigned aValue)
{
  char locText[32];
  KC_SFormat(locText, sizeof(locText), "%d", (int)aValue);
  AddParameter(aName, locText);
}

void SYCO_PersistentDynamicMember::AddParameter(const char* aName, float aValue)
{
  char locText[64];
  // Six decimals are kept, so 0.1234567 comes back as 0.123457. The largest float needs 39 digits
  // before the point, which the buffer holds.
  KC_SFormat(locText, sizeof(locText), "%f", (double)aValue);
  AddParameter(aName, locText);
}

void SYCO_PersistentDynamicMember::AddLocStringParameter(const char* aName, const KC_LocChar* aText)
{
  LocStringParameter* p = new (std::nothrow) LocStringParameter{KC_String(aName), KC_Str<KC_LocChar, 0>(aText)};
  KC_ASSERT(p);
  if (p && !myLocStringParameters.Add(p))
    delete p;
}

// Keeps the target's class name and key instead of its address, so the target need not exist until
// GetPointer is called.
void SYCO_PersistentDynamicMember::AddPointer(const char* aName, const char* aClassName, uint32_t aKey)
{
  Pointer* p = new (std::nothrow) Pointer{KC_String(aName), KC_String(aClassName), aKey};
  KC_ASSERT(p);
  if (p && !myPointers.Add(p))
    delete p;
}

const char* SYCO_PersistentDynamicMember::FindParameterValue(const char* aName) const
{
  // A linear search in the order of adding, so a later duplicate name is never reached. A null
  // name matches nothing.
  for (int i = 0; i < myParameters.Count(); ++i)
    if (aName && myParameters[i]->myName == aName)
      return myParameters[i]->myValue;
  return nullptr;
}

bool SYCO_PersistentDynamicMember::HasLocStringParameter(const char* aName) const
{
  for (int i = 0; i < myLocStringParameters.Count(); ++i)
    if (aName && myLocStringParameters[i]->myName == aName)
      return true;
  return false;
}

const char* SYCO_PersistentDynamicMember::GetParameterValueString(const char* aName) const
{
  if (const char* locValue = FindParameterValue(aName))
    return locValue;
  KC_ASSERT(0 && "SYCO_PersistentDynamicMember::GetParameterValueString(): invalid parameter name");
  return nullptr;
}

const KC_LocChar* SYCO_PersistentDynamicMember::GetParameterValueLocString(const char* aName) const
{
  for (int i = 0; i < myLocStringParameters.Count(); ++i)
    if (aName && myLocStringParameters[i]->myName == aName)
      return myLocStringParameters[i]->myValue;
  KC_ASSERT(0 && "SYCO_PersistentDynamicMember::GetParameterValueLocString(): invalid parameter name");
  return nullptr;
}

int SYCO_PersistentDynamicMember::GetParameterValueInt(const char* aName) const
{
  const char* locText = GetParameterValueString(aName);
  // A missing parameter and a stored 0 give the same result; a caller that must tell them apart
  // asks HasParameter first.
  return locText ? KC_AtoI(locText) : 0;
}

float SYCO_PersistentDynamicMember::GetParameterValueFloat(const char* aName) const
{
  const char* locText = GetParameterValueString(aName);
  return locText ? (float)KC_AtoF(locText) : 0.0f;
}

bool SYCO_PersistentDynamicMember::GetParameterValueBool(const char* aName) const
{
  return GetParameterValueInt(aName) != 0;
}

// Searches for the live object on each call and keeps no address. Null can mean an unknown name or
// a target that has no instance at the moment.
SYCO_PersistentBase* SYCO_PersistentDynamicMember::GetPointer(const char* aName) const
{
  for (int i = 0; i < myPointers.Count(); ++i)
    if (aName && myPointers[i]->myName == aName)
      return SYCO_PersistenceManager::FindInstance(myPointers[i]->myClassName, myPointers[i]->myKey);
  return nullptr;
}

bool SYCO_PersistentDynamicMember::Persist(KF_File& aFile) const
{
  // Key 0 stands for no target in pointer members, so an object saved under it could not be
  // pointed at.
  KC_ASSERT(myKey);
  bool r = SYCO_WriteSizedString(aFile, myTypeName) && aFile.Write((unsigned int)myKey) &&
           aFile.Write((unsigned int)myParameters.Count());
  // Each list is preceded by its count. Testing r in every loop and write stops the output at the
  // first failure, which is then returned.
  for (int i = 0; r && i < myParameters.Count(); ++i)
    r = SYCO_WriteSizedString(aFile, myParameters[i]->myName) && SYCO_WriteSizedString(aFile, myParameters[i]->myValue);
  r = r && aFile.Write((unsigned int)myLocStringParameters.Count());
  for (int i = 0; r && i < myLocStringParameters.Count(); ++i)
    r = SYCO_WriteSizedString(aFile, myLocStringParameters[i]->myName) &&
        SYCO_WriteLocString(aFile, myLocStringParameters[i]->myValue, myLocStringParameters[i]->myName);
  r = r && aFile.Write((unsigned int)myPointers.Count());
  for (int i = 0; r && i < myPointers.Count(); ++i)
    r = SYCO_WriteSizedString(aFile, myPointers[i]->myName) && SYCO_WriteSizedString(aFile, myPointers[i]->myClassName) &&
        aFile.Write((unsigned int)myPointers[i]->myKey);
  return r;
}
