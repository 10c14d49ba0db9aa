// Bags over Velm data: a whole compiled ".velm" file (the bag of its
// namespace) or any instance wrapped in place. Member bags share the
// implementation of the bag they came from.
#pragma once

#include "kc_bag.h"

class VelmNameSpace;
class VelmType;

class VelmBag : public KC_BagImpl
{
public:
  // Compiles the file into a namespace that the bags own.
  static KC_Bag Load(const char* aFileName);
  // A bag over an instance that stays owned elsewhere.
  static KC_Bag Wrap(VelmType* anInstance);

  ~VelmBag() override;

  void AddRef(const KC_Bag& aBag) override;
  void Release(const KC_Bag& aBag) override;
  bool IsValid(const KC_Bag& aBag) const override;
  const char* GetName(const KC_Bag& aBag) const override;
  uint32_t GetNameHash(const KC_Bag& aBag) const override;
  bool IsNamed(const KC_Bag& aBag, const char* aName) const override;
  // The empty text for an empty value or "<empty>".
  const char* GetValue(const KC_Bag& aBag) const override;
  int GetInt(const KC_Bag& aBag) const override;
  float GetFloat(const KC_Bag& aBag) const override;
  // False for an empty text and, in any case, "0", "NO", "OFF", "FALSE" and
  // "<empty>"; true otherwise.
  bool GetBool(const KC_Bag& aBag) const override;
  const KC_LocChar* GetLocString(const KC_Bag& aBag) const override;
  int GetNumMembers(const KC_Bag& aBag) const override;
  void GetMember(KC_Bag& anOut, const KC_Bag& aBag, int aPosition) override;
  void GetMember(KC_Bag& anOut, const KC_Bag& aBag, const char* aName) override;
  void GetMemberHashed(KC_Bag& anOut, const KC_Bag& aBag, uint32_t aHash) override;

  int GetRefCount() const { return myRefCount; }

private:
  VelmBag(VelmType* anInstance, VelmNameSpace* aNameSpace, bool anOwnsFlag);

  static VelmNameSpace* NameSpaceOf(const KC_Bag& aBag) { return (VelmNameSpace*)aBag.GetWord(0); }
  static VelmType* InstanceOf(const KC_Bag& aBag) { return (VelmType*)aBag.GetWord(1); }
  void WrapMember(KC_Bag& anOut, VelmType* aMember);

  int myRefCount;
  VelmType* myInstance;
  VelmNameSpace* myNameSpace;
  bool myOwns;
};

class VelmBagFactory : public KC_BagImplFactory
{
public:
  VelmBagFactory();
  KC_Bag Load(const char* aFileName) override;
};
