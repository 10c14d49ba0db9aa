/*
 * Passes each question about a data record on to the shared implementation behind the bag, and
 * finds the factory that can open a file by the end of its name. Copying, assigning and destroying
 * bags keeps the implementation's references balanced through AddRef and Release. The typed
 * getters test IsValid first, so an empty or stale bag gives the caller's default and the
 * implementation is not asked for a value. Factories enter themselves in a fixed table on
 * construction; Load searches that table and leaves the opening to the factory it finds.
 */
#include "kc_bag.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "velmbag.h"
#include "zekbag.h"

#include <cstring>

namespace
{
  // The factory table: plain data, so that it exists before and after every
  // factory object.
  KC_BagImplFactory* locFactories[KC_BagImplFactory::MAX_FACTORIES];
  // Counts the entries used so far, freed ones included, and never goes down; loops up to it must
  // expect null entries.
  int locNumFactories = 0;

  // The two factories of the system, made before any other registers.
  void locEnsureBuiltInFactories()
  {
    static bool ourMade = false;
    if (ourMade)
      return;
    // Set before the two objects are built, because the base constructor of a factory calls this
    // function again. The inner call must return at once, or it would re-enter the initialisation
    // of a static that is still under construction.
    ourMade = true;
    static VelmBagFactory ourVelmFactory;
    static ZekBagFactory ourZekFactory;
  }
}

// ---- KC_Bag -------------------------------------------------------------------------

KC_Bag::KC_Bag() : myWords{nullptr, nullptr, nullptr}, myImpl(nullptr)
{
}

KC_Bag::KC_Bag(const KC_Bag& anOther) : myWords{nullptr, nullptr, nullptr}, myImpl(nullptr)
{
  *this = anOther;
}

KC_Bag& KC_Bag::operator=(const KC_Bag& anOther)
{
  if (this == &anOther)
    return *this;
  KC_BagImpl* locNew = anOther.myImpl;
  // The words are copied and the new reference taken before the old one is dropped: Release can
  // free a document, and anOther may live in what goes with it.
  void* locWords[3] = {anOther.myWords[0], anOther.myWords[1], anOther.myWords[2]};
  if (locNew)
    locNew->AddRef(anOther);
  Release();
  myImpl = locNew;
  memcpy(myWords, locWords, sizeof(myWords));
  return *this;
}

KC_Bag::~KC_Bag()
{
  Release();
}

void KC_Bag::Release()
{
  // The implementation is detached first but the words stay until its Release has run, since it
  // may need them to tell what is let go. It therefore sees a bag whose GetImpl() is already null.
  KC_BagImpl* locImpl = myImpl;
  myImpl = nullptr;
  if (locImpl)
    locImpl->Release(*this);
  myWords[0] = myWords[1] = myWords[2] = nullptr;
}

// Goes through a temporary bag so that the assignment does the releasing of the old content. The
// count of anImpl rises by one for locNew, by one for this bag, and falls by one when locNew dies:
// one reference in the end, and never zero in between.
void KC_Bag::SetData(KC_BagImpl* anImpl, void* aWord0, void* aWord1, void* aWord2)
{
  KC_Bag locNew;
  locNew.myImpl = anImpl;
  locNew.myWords[0] = aWord0;
  locNew.myWords[1] = aWord1;
  locNew.myWords[2] = aWord2;
  if (anImpl)
    anImpl->AddRef(locNew);
  *this = locNew;
}

KC_Bag KC_Bag::Load(const char* aFileName)
{
  // A null name finds no factory either, so it ends in the same assertion and empty bag as an
  // unknown extension.
  KC_BagImplFactory* locFactory = KC_BagImplFactory::FindFactory(aFileName);
  if (!locFactory)
  {
    KC_DEBUG("Found no factory for '%s'", aFileName ? aFileName : "");
    KC_ASSERT(0);
    return KC_Bag();
  }
  return locFactory->Load(aFileName);
}

void KC_Bag::HandleFailure(const char* aName, int aReportMode)
{
  if (aReportMode == 2)
    return;
  if (aName)
    KC_DEBUG("Failed to find member named '%s'.", aName);
  else
    KC_DEBUG("Failed to find member.");
}

bool KC_Bag::IsValid() const
{
  return myImpl && myImpl->IsValid(*this);
}

const char* KC_Bag::GetName() const
{
  return IsValid() ? myImpl->GetName(*this) : "";
}

uint32_t KC_Bag::GetNameHash() const
{
  return IsValid() ? myImpl->GetNameHash(*this) : 0;
}

bool KC_Bag::IsNamed(const char* aName) const
{
  return IsValid() && myImpl->IsNamed(*this, aName);
}

int KC_Bag::GetNumMembers() const
{
  return IsValid() ? myImpl->GetNumMembers(*this) : 0;
}

const char* KC_Bag::GetValue(int aReportMode, const char* aDefault) const
{
  if (IsValid())
    return myImpl->GetValue(*this);
  HandleFailure(nullptr, aReportMode);
  return aDefault;
}

int KC_Bag::GetInt(int aReportMode, int aDefault) const
{
  if (IsValid())
    return myImpl->GetInt(*this);
  HandleFailure(nullptr, aReportMode);
  return aDefault;
}

float KC_Bag::GetFloat(int aReportMode, float aDefault) const
{
  if (IsValid())
    return myImpl->GetFloat(*this);
  HandleFailure(nullptr, aReportMode);
  return aDefault;
}

bool KC_Bag::GetBool(int aReportMode, bool aDefault) const
{
  if (IsValid())
    return myImpl->GetBool(*this);
  HandleFailure(nullptr, aReportMode);
  return aDefault;
}

const KC_LocChar* KC_Bag::GetLocString(int aReportMode, const KC_LocChar* aDefault) const
{
  if (IsValid())
    return myImpl->GetLocString(*this);
  HandleFailure(nullptr, aReportMode);
  return aDefault;
}

KC_Bag KC_Bag::GetMember(int aPosition) const
{
  KC_Bag locMember;
  if (IsValid())
    myImpl->GetMember(locMember, *this, aPosition);
  return locMember;
}

// Reports only when this bag itself is invalid. A name that is missing from a valid bag is not
// reported here, so the caller tests the result with IsValid.
KC_Bag KC_Bag::GetMember(const char* aName, int aReportMode) const
{
  KC_Bag locMember;
  if (IsValid())
    myImpl->GetMember(locMember, *this, aName);
  else
    HandleFailure(aName, aReportMode);
  return locMember;
}

KC_Bag KC_Bag::GetMemberHashed(uint32_t aNameHash, int aReportMode) const
{
  KC_Bag locMember;
  if (IsValid())
    myImpl->GetMemberHashed(locMember, *this, aNameHash);
  else
    HandleFailure(nullptr, aReportMode);
  return locMember;
}

const char* KC_Bag::GetMemberValue(const char* aName, int aReportMode, const char* aDefault) const
{
  // GetMember is skipped for an invalid bag because it would report the failure itself, and
  // HandleFailure below would then report it a second time. The other GetMemberValue methods
  // follow the same pattern.
  const KC_Bag locMember = IsValid() ? GetMember(aName, aReportMode) : KC_Bag();
  if (locMember.IsValid())
    return locMember.GetValue(aReportMode, aDefault);
  HandleFailure(aName, aReportMode);
  return aDefault;
}

int KC_Bag::GetMemberValueInt(const char* aName, int aReportMode, int aDefault) const
{
  const KC_Bag locMember = IsValid() ? GetMember(aName, aReportMode) : KC_Bag();
  if (locMember.IsValid())
    return locMember.GetInt(aReportMode, aDefault);
  HandleFailure(aName, aReportMode);
  return aDefault;
}

float KC_Bag::GetMemberValueFloat(const char* aName, int aReportMode, float aDefault) const
{
  const KC_Bag locMember = IsValid() ? GetMember(aName, aReportMode) : KC_Bag();
  if (locMember.IsValid())
    return locMember.GetFloat(aReportMode, aDefault);
  HandleFailure(aName, aReportMode);
  return aDefault;
}

bool KC_Bag::GetMemberValueBool(const char* aName, int aReportMode, bool aDefault) const
{
  const KC_Bag locMember = IsValid() ? GetMember(aName, aReportMode) : KC_Bag();
  if (locMember.IsValid())
    return locMember.GetBool(aReportMode, aDefault);
  HandleFailure(aName, aReportMode);
  return aDefault;
}

const KC_LocChar* KC_Bag::GetMemberValueLocString(const char* aName, int aReportMode,
                                                  const KC_LocChar* aDefault) const
{
  const KC_Bag locMember = IsValid() ? GetMember(aName, aReportMode) : KC_Bag();
  if (locMember.IsValid())
    return locMember.GetLocString(aReportMode, aDefault);
  HandleFailure(aName, aReportMode);
  return aDefault;
}

// ---- KC_BagImpl ---------------------------------------------------------------------

KC_BagImpl::~KC_BagImpl()
{
}

// ---- Factories ------------------------------------------------------------------------

KC_BagImplFactory::KC_BagImplFactory(const char* anExtension)
{
  locEnsureBuiltInFactories();
  strncpy(myExtension, anExtension ? anExtension : "", EXTENSION_SIZE);
  // strncpy writes no terminating zero when the text fills the array, so an extension keeps at
  // most 15 characters.
  myExtension[EXTENSION_SIZE - 1] = 0;
  for (int i = 0; i < locNumFactories; ++i)
  {
    if (!locFactories[i])
    {
      locFactories[i] = this;
      return;
    }
  }
  if (locNumFactories < MAX_FACTORIES)
  {
    locFactories[locNumFactories++] = this;
    return;
  }
  // With all 8 entries taken the object still exists, but it is not in the table and FindFactory
  // cannot return it.
  KC_ASSERT(0);
}

// Empties the entry without closing the gap. With four factories, destroying the one in entry 2
// leaves the count at 4, and the next factory made takes entry 2 and is searched before entry 3.
KC_BagImplFactory::~KC_BagImplFactory()
{
  for (int i = 0; i < locNumFactories; ++i)
  {
    if (locFactories[i] == this)
      locFactories[i] = nullptr;
  }
}

bool KC_BagImplFactory::IsRegistered(const KC_BagImplFactory* aFactory)
{
  for (int i = 0; i < locNumFactories; ++i)
  {
    // Without the null test a null pointer would match a freed entry and count as registered.
    if (aFactory && locFactories[i] == aFactory)
      return true;
  }
  return false;
}

KC_BagImplFactory* KC_BagImplFactory::FindFactory(const char* aFileName)
{
  locEnsureBuiltInFactories();
  if (!aFileName)
    return nullptr;
  const size_t locLength = strlen(aFileName);
  for (int i = 0; i < locNumFactories; ++i)
  {
    KC_BagImplFactory* locFactory = locFactories[i];
    if (!locFactory)
      continue;
    const size_t locExtensionLength = strlen(locFactory->myExtension);
    // The length test keeps the comparison from starting before the name. For "map.zek" and ".zek"
    // the lengths are 7 and 4, so the comparison starts at offset 3.
    if (locLength >= locExtensionLength &&
        KC_StrCmpNoCase(aFileName + locLength - locExtensionLength, locFactory->myExtension) == 0)
      return locFactory;
  }
  return nullptr;
}
