// Bags over Zek documents: a whole loaded ".zek" file (rebuilt from its
// source when needed) or any node wrapped in place. Names are not stored in
// Zek data, so a Zek bag answers by name hash only.
#pragma once

#include "kc_bag.h"

class Zek;

class ZekBag : public KC_BagImpl
{
public:
  // Loads the document (with rebuilding) into a root that the bags own.
  static KC_Bag Load(const char* aFileName);
  // A bag over a node that stays owned elsewhere.
  static KC_Bag Wrap(const Zek* aNode);

  ~ZekBag() override;

  void AddRef(const KC_Bag& aBag) override;
  void Release(const KC_Bag& aBag) override;
  bool IsValid(const KC_Bag& aBag) const override;
  const char* GetName(const KC_Bag& aBag) const override;
  uint32_t GetNameHash(const KC_Bag& aBag) const override;
  bool IsNamed(const KC_Bag& aBag, const char* aName) const override;
  const char* GetValue(const KC_Bag& aBag) const override;
  int GetInt(const KC_Bag& aBag) const override;
  float GetFloat(const KC_Bag& aBag) const override;
  // True only for "TRUE".
  bool GetBool(const KC_Bag& aBag) const override;
  const KC_LocChar* GetLocString(const KC_Bag& aBag) const override;
  int GetNumMembers(const KC_Bag& aBag) const override;
  void GetMember(KC_Bag& anOut, const KC_Bag& aBag, int aPosition) override;
  // A missing member always writes the Zek "Missing in" line.
  void GetMember(KC_Bag& anOut, const KC_Bag& aBag, const char* aName) override;
  void GetMemberHashed(KC_Bag& anOut, const KC_Bag& aBag, uint32_t aHash) override;

  int GetRefCount() const { return myRefCount; }

private:
  ZekBag(const Zek* aRoot, bool anOwnsFlag);

  static const Zek* NodeOf(const KC_Bag& aBag) { return (const Zek*)aBag.GetWord(0); }
  void WrapMember(KC_Bag& anOut, const Zek* aMember);

  int myRefCount;
  const Zek* myRoot;
  bool myOwns;
};

class ZekBagFactory : public KC_BagImplFactory
{
public:
  ZekBagFactory();
  KC_Bag Load(const char* aFileName) override;
};
