/*
 * Lets generic KC_Bag handles read a tree of Zek nodes. Load and Wrap pair a node with a ZekBag
 * made on the heap, and member lookups hand out further bags that carry the same ZekBag with
 * another node. The node travels in the bag's word 0, while the shared object holds the root and
 * the reference count. When the last reference is released the object deletes itself, and the root
 * with it if it owns the root.
 */
#include "zekbag.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "zek.h"

ZekBag::ZekBag(const Zek* aRoot, bool anOwnsFlag) : myRefCount(0), myRoot(aRoot), myOwns(anOwnsFlag)
{
}

ZekBag::~ZekBag()
{
  // Bags hold raw node pointers, so deleting an owned root while one is still counted would leave
  // that bag dangling.
  KC_ASSERT(myRefCount == 0 && "ZekBag deleted while some child bags are still alive. Go debug.");
  if (myOwns)
    delete myRoot;
}

KC_Bag ZekBag::Load(const char* aFileName)
{
  Zek* locRoot = Zek::Create(aFileName, true);
  if (!locRoot)
  {
    KC_DEBUG("Failed to load zek file '%s'", aFileName ? aFileName : "");
    return KC_Bag();
  }
  KC_Bag locBag;
  locBag.SetData(new ZekBag(locRoot, true), locRoot, nullptr, nullptr);
  return locBag;
}

KC_Bag ZekBag::Wrap(const Zek* aNode)
{
  if (!aNode)
    return KC_Bag();
  KC_Bag locBag;
  locBag.SetData(new ZekBag(aNode, false), const_cast<Zek*>(aNode), nullptr, nullptr);
  return locBag;
}

void ZekBag::AddRef(const KC_Bag& aBag)
{
  KC_ASSERT(myRefCount >= 0 && "myRefCount >= 0");
  ++myRefCount;
}

void ZekBag::Release(const KC_Bag& aBag)
{
  KC_ASSERT(myRefCount > 0 && "myRefCount > 0");
  if (myRefCount <= 0)
    return;
  // Nothing may touch this object once the count reaches zero. Load and Wrap both create it with
  // new, which "delete this" relies on.
  if (--myRefCount == 0)
    delete this;
}

bool ZekBag::IsValid(const KC_Bag& aBag) const
{
  // The accessors below that read the node dereference it without a test, so a null node has to be
  // caught here first.
  return NodeOf(aBag) != nullptr;
}

const char* ZekBag::GetName(const KC_Bag& aBag) const
{
  KC_ASSERT(0 && "Not available in Zek!");
  return "";
}

uint32_t ZekBag::GetNameHash(const KC_Bag& aBag) const
{
  return NodeOf(aBag)->GetNameHash();
}

bool ZekBag::IsNamed(const KC_Bag& aBag, const char* aName) const
{
  // Compares Adler-32 hashes, so two different names with equal hashes count as the same. A null
  // name matches nothing.
  return aName && KC_Adler32Hash(aName) == NodeOf(aBag)->GetNameHash();
}

const char* ZekBag::GetValue(const KC_Bag& aBag) const
{
  return NodeOf(aBag)->GetValue();
}

int ZekBag::GetInt(const KC_Bag& aBag) const
{
  return NodeOf(aBag)->GetValueInt();
}

float ZekBag::GetFloat(const KC_Bag& aBag) const
{
  return NodeOf(aBag)->GetValueFloat();
}

bool ZekBag::GetBool(const KC_Bag& aBag) const
{
  return NodeOf(aBag)->GetValueBool();
}

const KC_LocChar* ZekBag::GetLocString(const KC_Bag& aBag) const
{
  return NodeOf(aBag)->GetValueLocString();
}

int ZekBag::GetNumMembers(const KC_Bag& aBag) const
{
  return NodeOf(aBag)->GetNumMembers(true);
}

void ZekBag::WrapMember(KC_Bag& anOut, const Zek* aMember)
{
  if (aMember)
    anOut.SetData(this, const_cast<Zek*>(aMember), nullptr, nullptr);
  else
    anOut = KC_Bag();
}

void ZekBag::GetMember(KC_Bag& anOut, const KC_Bag& aBag, int aPosition)
{
  const Zek* locNode = NodeOf(aBag);
  // The limit is the same count that GetNumMembers reports: with 3 members, positions 0 to 2 reach
  // the node.
  if (aPosition < 0 || aPosition >= locNode->GetNumMembers(true))
  {
    // Beyond the members there is nothing; the node's own check would be a
    // fatal caller error, which a bag never is.
    anOut = KC_Bag();
    return;
  }
  WrapMember(anOut, locNode->GetMember((unsigned int)aPosition));
}

void ZekBag::GetMember(KC_Bag& anOut, const KC_Bag& aBag, const char* aName)
{
  WrapMember(anOut, NodeOf(aBag)->GetMember(aName, 1));
}

void ZekBag::GetMemberHashed(KC_Bag& anOut, const KC_Bag& aBag, uint32_t aHash)
{
  WrapMember(anOut, NodeOf(aBag)->GetMemberHashed(aHash));
}

ZekBagFactory::ZekBagFactory() : KC_BagImplFactory(".zek")
{
}


KC_Bag ZekBagFactory::Load(const char* aFileName)
{
  return ZekBag::Load(aFileName);
}
