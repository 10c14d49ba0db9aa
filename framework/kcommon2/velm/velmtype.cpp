/*
 * Gives the Velm objects what their kinds share: default answers for objects without members or a
 * value, reading an instance from text, renaming, cloning prototypes into types and types into
 * instances, and the copy-on-write text list. Reading starts in the four-argument Assign, which
 * picks the value form or the block form. The block form calls Assign on its members in turn, so
 * nested blocks are read by recursion on one parser, and a failure returns false up through the
 * enclosing blocks. The highest numbered name and the prototype table are shared by the whole
 * program.
 */
#include "velmtype.h"

#include "kc_hashmap.h"
#include "kc_stringutils.h"
#include "parsetool.h"
#include "velmclass.h"
#include "velmenum.h"
#include "velmfree.h"
#include "velminstanceignorer.h"
#include "velmlog.h"
#include "velmnames.h"
#include "velmnamespace.h"
#include "velmscriptclass.h"

#include <atomic>
#include <climits>
#include <cstring>

const char* const VelmType::ourEmptyText = "";
const char* const VelmType::ourNullText = "NULL";
const char* const VelmType::ourInvalidDereferenceText = "<INVALID DEREFERENCE>";
const char* const VelmType::ourEmptyValueText = "<empty>";

namespace
{
  std::atomic<int> locHighestNumberedName(0);

  // Raises the highest number of the names ending in "(n)" to aName's n; a
  // number too long for an int counts as the largest.
  void locNoteName(const char* aName)
  {
    if (!aName)
      return;
    const size_t locLength = strlen(aName);
    if (locLength < 3 || aName[locLength - 1] != ')')
      return;
    // Walks back over the digits before the ')'. "Tank(12)" leaves locStart at the '1' and gives
    // 12; "Tank()", "Tank(x)" and "12)" are turned away below.
    size_t locStart = locLength - 1;
    while (locStart > 0 && aName[locStart - 1] >= '0' && aName[locStart - 1] <= '9')
      --locStart;
    if (locStart == locLength - 1 || locStart == 0 || aName[locStart - 1] != '(')
      return;
    long long locNumber = 0;
    // Stopping once the number has passed INT_MAX keeps it within a long long, however many digits
    // follow.
    for (size_t i = locStart; i < locLength - 1 && locNumber <= INT_MAX; ++i)
      locNumber = locNumber * 10 + (aName[i] - '0');
    const int locValue = locNumber > INT_MAX ? INT_MAX : (int)locNumber;
    // A failed exchange reloads locHighest, so the loop ends with this value stored or once
    // another thread has stored one at least as high.
    int locHighest = locHighestNumberedName.load(std::memory_order_relaxed);
    while (locValue > locHighest && !locHighestNumberedName.compare_exchange_weak(locHighest, locValue))
    {
    }
  }

  typedef KC_HashMap<const char*, VelmType*> locPrototypeMap;

  locPrototypeMap& locPrototypes()
  {
    // A function-local static exists as soon as it is asked for, so RegisterPrototype also works
    // while other static objects are still being constructed.
    static locPrototypeMap ourMap(7);
    return ourMap;
  }

  // The eight prototypes live for the whole run; they are made on the first
  // question about a kind, so that no static constructor depends on another.
  void locEnsurePrototypes()
  {
    // The initialiser runs once, even when several threads ask together. Nothing it calls may come
    // back through FindPrototype: entering the initialisation of the same static again is
    // undefined.
    static const bool ourMade = []() {
      static VelmFree ourNumber("NUMBER", false);
      static VelmFree ourDecimal("DECIMAL", false);
      static VelmFree ourText("TEXT", false);
      static VelmFree ourFile("FILE", true);
      static VelmEnum ourType("TYPE");
      static VelmClass ourClass("CLASS");
      static VelmScriptClass ourScriptClass("SCRIPTCLASS");
      static VelmFree ourLocText("LOCTEXT", false);
      VelmType* locAll[] = {&ourNumber, &ourDecimal, &ourText,        &ourFile,
                            &ourType,   &ourClass,   &ourScriptClass, &ourLocText};
      for (VelmType* locPrototype : locAll)
        VelmType::RegisterPrototype(locPrototype);
      return true;
    }();
    (void)ourMade;
  }
}

VelmType::VelmType(const char* aTypeName, const char* aName)
  : myParentBits(VelmArena::TakeAllocation(this) ? FLAG_IN_ARENA : 0)
{
  // The arena flag has to be set before the names, since GetArena reads it to tell where the
  // object lives.
  VelmArena* locArena = GetArena();
  myTypeName.Set(aTypeName, locArena);
  if (aName && strcmp(aName, VelmText::ourPrototype) == 0)
    myName.SetConstant(VelmText::ourPrototype);
  else
  {
    myName.Set(aName, locArena);
    locNoteName(aName);
  }
}

// Of the parent word only the arena flag is set: a clone starts without a parent and with the kind
// flags clear. It may live in another arena than its source, so its own arena is passed for the
// texts.
VelmType::VelmType(const VelmType& aSource) : myParentBits(VelmArena::TakeAllocation(this) ? FLAG_IN_ARENA : 0)
{
  VelmArena* locArena = GetArena();
  myTypeName.CopyFrom(aSource.myTypeName, locArena);
  myName.CopyFrom(aSource.myName, locArena);
}

void VelmType::operator delete(VelmType* anInstance, std::destroying_delete_t)
{
  // A destroying delete receives the object still alive and must run the destructor itself. The
  // arena is worked out first, because the flag it depends on is gone once the destructor has run.
  VelmArena* locArena = anInstance->GetArena();
  anInstance->~VelmType();
  if (locArena)
    locArena->FreeObject(anInstance);
  else
    ::operator delete(anInstance);
}

VelmType::~VelmType()
{
}

// ---- Base behaviour of the virtual operations ---------------------------------------

const char* VelmType::GetValue() const
{
  return ourEmptyText;
}

VelmType* VelmType::GetMember(int anIndex)
{
  return nullptr;
}

VelmType* VelmType::FindOrCreateMember(VelmTypeManager& aTypeManager, const char* aName)
{
  return FindMember(aName);
}

VelmType* VelmType::FindMember(const char* aName)
{
  return nullptr;
}

const VelmTypeList& VelmType::GetMembers() const
{
  return EmptyList();
}

int VelmType::GetNumMembers() const
{
  return 0;
}

bool VelmType::ReorderMembers(const VelmTextList& someNames)
{
  return false;
}

void VelmType::ClearMembers()
{
}

bool VelmType::DeleteMember(VelmType* anInstance)
{
  return false;
}

bool VelmType::DeleteMember(const char* aName)
{
  return false;
}

bool VelmType::DetachMember(VelmType* anInstance)
{
  return false;
}

bool VelmType::HasMember(const VelmType* anInstance) const
{
  return false;
}

bool VelmType::IsLegalType(const char* aTypeName) const
{
  return false;
}

int VelmType::GetValueIndex() const
{
  return -1;
}

// Kinds that take a value override this; with the base version SetValueInt, SetValueFloat and the
// value form of the syntax all fail.
bool VelmType::Assign(const char* aValue)
{
  return false;
}

bool VelmType::Assign(ParseTool& aParser, const char* aValue, VelmTypeManager& aTypeManager,
                      VelmInstanceIgnorer* anIgnorer)
{
  // A quoted empty value ("") is still text, so it takes the value form and assigns the empty
  // string. Only a name with nothing after it goes on to a block.
  if (aValue && *aValue)
    return AssignValueForm(aParser, aValue);
  return AssignBlockForm(aParser, aTypeManager, anIgnorer);
}

bool VelmType::AddMember(VelmType* anInstance)
{
  return true;
}

bool VelmType::ResolveReferences(VelmTypeManager& aTypeManager, VelmNameSpace& aNameSpace)
{
  return true;
}

void VelmType::GetLegalValues(VelmTextList& anOut) const
{
}

bool VelmType::Contains(const VelmType* anInstance) const
{
  return anInstance == this;
}

VelmType* VelmType::FindByName(const char* aName)
{
  return aName && myName == aName ? this : nullptr;
}

bool VelmType::GetPath(const char* aPrefix, const VelmType* anInstance, KC_String& anOut) const
{
  // anOut is left untouched when the instance is another one. With the prefix "Units" and the name
  // "Tank" the path is "Units.Tank"; without a prefix it is "Tank".
  if (anInstance != this)
    return false;
  if (aPrefix && *aPrefix)
  {
    anOut = aPrefix;
    anOut += ".";
    anOut += myName.Get();
  }
  else
    anOut = myName.Get();
  return true;
}

bool VelmType::IsScriptClass() const
{
  return false;
}

// ---- The instance syntax --------------------------------------------------------------

namespace
{
  // A text of up to a few hundred characters on the stack, longer ones on
  // the heap.
  class locScratch
  {
  public:
    locScratch(const char* aText, size_t aLength)
    {
      // 511 characters and the closing zero just fill the buffer; a text of 512 goes to the heap.
      if (aLength < sizeof(myBuffer))
      {
        memcpy(myBuffer, aText, aLength);
        myBuffer[aLength] = 0;
        myText = myBuffer;
      }
      else
      {
        myLong = KC_String(aText, (int)aLength);
        myText = myLong.GetString();
      }
    }
    // The pointer may lead into this object, so it is good only while the scratch lives, and a
    // copied scratch would still point at the first one's buffer.
    const char* Get() const { return myText; }

  private:
    char myBuffer[512];
    KC_String myLong;
    const char* myText;
  };
}

bool VelmType::AssignValueForm(ParseTool& aParser, const char* aValue)
{
  // ParseTool::SplitLine, without copying: the first word and the rest.
  const size_t locLength = strlen(aValue);
  const char* locWritten = aValue;
  // A value quoted from end to end is not split, so "a b" in quotes stays one value.
  if (!(locLength > 0 && aValue[0] == '"' && aValue[locLength - 1] == '"'))
  {
    // A tab counts only when there is no space at all, even if the tab comes first.
    const char* locCut = strchr(aValue, ' ');
    if (!locCut)
      locCut = strchr(aValue, '\t');
    // Tank "a b" is cut after Tank and leaves the quoted part as the value. A separator at the
    // very end has no second word behind it, so the text then stays whole, blank included.
    if (locCut && locCut[1])
    {
      // "name value": an unquoted value of several words renames the instance.
      const locScratch locName(aValue, (size_t)(locCut - aValue));
      SetName(locName.Get());
      locWritten = locCut + 1;
    }
  }
  // VelmType::StripQuotes of the written value.
  const size_t locWrittenLength = strlen(locWritten);
  size_t locEnd = locWrittenLength;
  size_t locStart = 0;
  // The second test uses the full length, so a lone quote loses only its end and comes out empty.
  // For "ab" in quotes, the length is 4, locEnd becomes 3 and locStart 1, which leaves ab.
  if (locEnd > 0 && locWritten[locEnd - 1] == '"')
    --locEnd;
  if (locWrittenLength >= 2 && locWritten[0] == '"')
    locStart = 1;
  bool locOk;
  // Stays null when Assign itself refuses the value, which is how the two messages below are told
  // apart. An empty value is not put to GetTypeFault.
  const char* locTypeFault = nullptr;
  if (locStart >= locEnd)
    locOk = Assign("");
  else if (locEnd == locWrittenLength)
    locOk = !(locTypeFault = VelmNames::GetTypeFault(GetTypeName(), locWritten + locStart)) &&
            Assign(locWritten + locStart);
  else
  {
    // With the end quote cut off, the value no longer ends at a zero, so a copy has to supply one.
    // Without an end quote the text is passed on in place.
    const locScratch locValue(locWritten + locStart, locEnd - locStart);
    locOk = !(locTypeFault = VelmNames::GetTypeFault(GetTypeName(), locValue.Get())) && Assign(locValue.Get());
  }
  if (locOk)
    return true;
  if (locTypeFault)
    VelmLog::ParseError(aParser, "Invalid value '%s' for instance '%s' of type '%s': %s", locWritten, GetName(),
                        GetTypeName(), locTypeFault);
  else
    VelmLog::ParseError(aParser, "Invalid value '%s' for instance '%s' of type '%s'", locWritten, GetName(),
                        GetTypeName());
  return false;
}

bool VelmType::AssignBlockForm(ParseTool& aParser, VelmTypeManager& aTypeManager, VelmInstanceIgnorer* anIgnorer)
{
  // The lines live in the parser's buffer until the next read: every use of
  // a word comes before the member reads on.
  char* locLine = aParser.NextLine();
  if (!locLine)
    return true;  // the end of the file completes the instance
  if (strcmp(locLine, "{") != 0)
  {
    VelmLog::ParseError(aParser, "Missing block start in instantiation of '%s' of class type '%s'", GetName(),
                        GetTypeName());
    return false;
  }
  const int locOpenLine = aParser.GetLineNumber();
  // A member with a block of its own reads it up to its '}' inside its Assign, so a lone '}' seen
  // here closes this instance.
  while ((locLine = aParser.NextLine()) != nullptr)
  {
    if (locLine[0] == '}' && locLine[1] == 0)
      return true;
    if (locLine[0] == '{' && locLine[1] == 0)
      continue;
    char* locRest;
    const char* locWord = ParseTool::SplitInPlace(locLine, locRest);
    VelmType* locMember = FindOrCreateMember(aTypeManager, locWord);
    if (locMember)
    {
      // Members read before the failing one keep their new values; nothing is rolled back.
      if (!locMember->Assign(aParser, locRest, aTypeManager, anIgnorer))
        return false;
      continue;
    }
    // Asked only after the lookup has failed, so a member that the type knows is not skipped.
    if (anIgnorer && anIgnorer->OkToIgnoreMember(GetTypeName(), GetName(), locWord))
    {
      // SkipInstance reads on and the word lies in the parser's buffer, while the error message
      // below still needs it.
      const KC_String locIgnored(locWord);
      VelmLog::Log("VelmType::Assign(): User indicated that member '%s' of type '%s' should be ignored",
                   locIgnored.GetString(), GetTypeName());
      if (!anIgnorer->SkipInstance(aParser))
      {
        VelmLog::ParseError(aParser, "Failed to perform user specified ignore of member '%s' of type '%s'",
                            locIgnored.GetString(), GetTypeName());
        return false;
      }
      continue;
    }
    VelmLog::ParseError(aParser, "Unknown member '%s' referenced in instantiation of '%s' of class type '%s'", locWord,
                        GetName(), GetTypeName());
    return false;
  }
  // A file cut inside the block: what followed is lost, so the instance is
  // not taken as complete (a save would write the block closed and hide it).
  VelmLog::ParseError(aParser, "Unterminated block of instance '%s' of class type '%s': the file ends before the '}' "
                               "of the block opened at line %d",
                      GetName(), GetTypeName(), locOpenLine);
  return false;
}

// ---- Non-virtual operations ------------------------------------------------------------

void VelmType::SetName(const char* aName)
{
  if (myName == aName)
    return;
  // Copied before Set replaces the text, because the namespace is told the old name as well.
  const KC_String locOldName(myName.Get());
  myName.Set(aName, GetArena());
  locNoteName(aName);
  // An object with a parent is a member, and renaming a member is not reported to the namespace.
  if (!GetParent())
    VelmNameSpace::InstanceRenamed(this, locOldName);
}

int VelmType::GetHighestNumberedName()
{
  // The number does not go down when the object that carried it is renamed or deleted. It stops at
  // INT_MAX, so a caller that adds one to get a fresh name has to check for that first.
  return locHighestNumberedName.load();
}

VelmType* VelmType::Instantiate(const char* aName) const
{
  VelmType* locCopy = Clone();
  if (!locCopy)
    return nullptr;
  // Set directly and not through SetName: the fresh clone is in no namespace yet, so there is no
  // rename to report. The arena is the clone's, which can differ from that of the type.
  locCopy->myName.Set(aName, locCopy->GetArena());
  locNoteName(aName);
  return locCopy;
}

VelmType* VelmType::CreateType(const char* aTypeName, const char* aDefaultValue) const
{
  VelmType* locCopy = Clone();
  if (!locCopy)
    return nullptr;
  locCopy->myTypeName.Set(aTypeName, locCopy->GetArena());
  // The new object keeps the prototype name, which marks it as a type and not an instance. If the
  // kind refuses the default value, the clone is deleted and the prototype stays as it was.
  locCopy->myName.SetConstant(VelmText::ourPrototype);
  if (!locCopy->SetDefaultValue(aDefaultValue ? aDefaultValue : ourEmptyText))
  {
    delete locCopy;
    return nullptr;
  }
  return locCopy;
}

const char* VelmType::GetMemberValue(const char* aName, bool aSilentFlag)
{
  VelmType* locMember = FindMember(aName);
  if (locMember)
    return locMember->GetValue();
  if (aSilentFlag)
    return ourEmptyText;
  VelmLog::Error("VelmType::GetMemberValue(): Failed to find member for name '%s'", aName ? aName : "");
  return ourInvalidDereferenceText;
}

int VelmType::GetMemberValueInt(const char* aName)
{
  // A missing member is logged as an error, and the text "<INVALID DEREFERENCE>" is then what gets
  // converted.
  return KC_AtoI(GetMemberValue(aName));
}

float VelmType::GetMemberValueFloat(const char* aName)
{
  return (float)KC_AtoF(GetMemberValue(aName));
}

int VelmType::GetValueInt() const
{
  return KC_AtoI(GetValue());
}

float VelmType::GetValueFloat() const
{
  return (float)KC_AtoF(GetValue());
}

bool VelmType::SetValueInt(int aValue)
{
  char locText[80];
  KC_SFormat(locText, sizeof(locText), "%d", aValue);
  return Assign(locText);
}

bool VelmType::SetValueFloat(float aValue)
{
  char locText[80];
  // Six decimals are written: 1.5 becomes "1.500000" and 0.0000001 becomes "0.000000". The largest
  // float has 39 digits before the point, so 80 characters are enough.
  KC_SFormat(locText, sizeof(locText), "%f", (double)aValue);
  return Assign(locText);
}

// Follows the same rule as AssignValueForm, which applies it without copying; a change to one has
// to be made in the other.
KC_String VelmType::StripQuotes(const char* aText)
{
  KC_String locText(aText ? aText : "");
  const int locLength = locText.GetLength();
  int locEnd = locLength;
  int locStart = 0;
  if (locEnd > 0 && locText[locEnd - 1] == '"')
    --locEnd;
  if (locLength >= 2 && locText[0] == '"')
    locStart = 1;
  if (locStart >= locEnd)
    return KC_String();
  return locText.Mid(locStart, locEnd - locStart);
}

VelmType* VelmType::FindPrototype(const char* aKindName)
{
  locEnsurePrototypes();
  VelmType* locPrototype = nullptr;
  if (!aKindName || !locPrototypes().Find(aKindName, locPrototype))
    return nullptr;
  return locPrototype;
}

// Does not make the built-in prototypes first, since it is called while they are being made. A
// later prototype of the same type name takes the place of the earlier one.
bool VelmType::RegisterPrototype(VelmType* aPrototype)
{
  if (!aPrototype)
    return false;
  locPrototypes()[aPrototype->GetTypeName()] = aPrototype;
  return true;
}

const VelmTypeList& VelmType::EmptyList()
{
  static const VelmTypeList ourEmptyList;
  return ourEmptyList;
}

// ---- VelmSharedList -----------------------------------------------------------------------

VelmTextList& VelmSharedList::Edit()
{
  // Use the returned reference at once: a copy of this list made afterwards shares the data and
  // would see later changes made through it.
  if (!myData)
  {
    myData = new Data;
    myData->myRefs.store(1, std::memory_order_relaxed);
  }
  else if (myData->myRefs.load(std::memory_order_acquire) != 1)
  {
    // The texts are copied before Drop, because the other holders may let go meanwhile and Drop
    // then deletes the shared data.
    Data* locCopy = new Data;
    locCopy->myRefs.store(1, std::memory_order_relaxed);
    locCopy->myList = myData->myList;
    Drop();
    myData = locCopy;
  }
  return myData->myList;
}

void VelmSharedList::Drop()
{
  // fetch_sub gives the count before the subtraction, so 1 means this was the last holder. The
  // memory order makes the other holders' work on the data complete before it is deleted.
  if (myData && myData->myRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete myData;
  myData = nullptr;
}

const VelmTextList& VelmSharedList::Empty()
{
  // Lets Get answer with a reference while there is no data, so a list that stays empty needs no
  // allocation.
  static const VelmTextList ourEmptyList;
  return ourEmptyList;
}
