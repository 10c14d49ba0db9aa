// The editor's mood variables: one named value of a mood (a decimal, a
// colour, or a file with a text and three decimals) as the mood dialogs edit
// it. A variable reads itself from a mood setup file, copies itself into the
// mood manager's value record and writes itself into a Velm instance; every
// setter hands the change to its mood, which keeps the mood frame current.
#pragma once

#include "kc_string.h"

class KC_Bag;
class VelmType;
class ZavedMood;
struct ZA3D_MoodVariable;

class ZavedMoodVariable
{
public:
  ZavedMoodVariable(ZavedMood* aMood, const char* aName);
  virtual ~ZavedMoodVariable();

  ZavedMoodVariable(const ZavedMoodVariable&) = delete;
  ZavedMoodVariable& operator=(const ZavedMoodVariable&) = delete;

  // ---- Virtual operations, in their fixed order ---------------------------------
  // The stored name, the two flags and the kind's values; what is missing reads
  // as 0 or the empty text.
  virtual void Read(const KC_Bag& aBag);
  // Name and flags, then the kind's type number and values.
  virtual void Copy(ZA3D_MoodVariable& aRecord) const;
  // Names the instance "MoodVariable(name)" and sets its members; false when a
  // member the kind writes is missing from the instance.
  virtual bool Write(VelmType* anInstance) const;

  const KC_String& GetName() const { return myName; }
  ZavedMood* GetMood() const { return myMood; }
  bool GetEnableFlag() const { return myEnableFlag; }
  bool GetUseEnvParamsFlag() const { return myUseEnvParamsFlag; }
  void SetEnableFlag(bool aFlag);
  void SetUseEnvParamsFlag(bool aFlag);

  // The kind's values; the base and the kinds without a value answer 0 or
  // empty texts, and their setters change nothing but still report the change.
  virtual float GetDecimal() const { return 0.0f; }
  virtual void GetRGB(float& aRed, float& aGreen, float& aBlue) const;
  virtual void GetDecimals(float& aDecimal0, float& aDecimal1, float& aDecimal2) const;
  virtual const char* GetText() const { return ""; }
  virtual const char* GetFile() const { return ""; }
  void SetDecimal(float aValue);
  void SetRGB(float aRed, float aGreen, float aBlue);
  void SetDecimals(float aDecimal0, float aDecimal1, float aDecimal2);
  void SetText(const char* aText);
  void SetFile(const char* aFile);

protected:
  virtual void StoreDecimal(float) {}
  virtual void StoreRGB(float, float, float) {}
  virtual void StoreDecimals(float, float, float) {}
  virtual void StoreText(const char*) {}
  virtual void StoreFile(const char*) {}
  void Changed();
  // The common part of Write: the name and the flags.
  bool WriteBase(VelmType* anInstance) const;

  ZavedMood* myMood;
  KC_String myName;
  bool myEnableFlag;
  bool myUseEnvParamsFlag;
};

class ZavedMoodVariableDecimal : public ZavedMoodVariable
{
public:
  ZavedMoodVariableDecimal(ZavedMood* aMood, const char* aName);
  void Read(const KC_Bag& aBag) override;
  void Copy(ZA3D_MoodVariable& aRecord) const override;
  bool Write(VelmType* anInstance) const override;
  float GetDecimal() const override { return myDecimal0; }

protected:
  void StoreDecimal(float aValue) override { myDecimal0 = aValue; }

  float myDecimal0;
};

class ZavedMoodVariableRGB : public ZavedMoodVariable
{
public:
  ZavedMoodVariableRGB(ZavedMood* aMood, const char* aName);
  void Read(const KC_Bag& aBag) override;
  void Copy(ZA3D_MoodVariable& aRecord) const override;
  bool Write(VelmType* anInstance) const override;
  float GetDecimal() const override { return myDecimal0; }
  void GetRGB(float& aRed, float& aGreen, float& aBlue) const override;

protected:
  void StoreDecimal(float aValue) override { myDecimal0 = aValue; }
  void StoreRGB(float aRed, float aGreen, float aBlue) override;

  float myDecimal0;
  float myDecimal1;
  float myDecimal2;
};

class ZavedMoodVariableFileAndText : public ZavedMoodVariable
{
public:
  ZavedMoodVariableFileAndText(ZavedMood* aMood, const char* aName);
  void Read(const KC_Bag& aBag) override;
  void Copy(ZA3D_MoodVariable& aRecord) const override;
  bool Write(VelmType* anInstance) const override;
  float GetDecimal() const override { return myDecimal0; }
  void GetDecimals(float& aDecimal0, float& aDecimal1, float& aDecimal2) const override;
  const char* GetText() const override { return myText0.GetString(); }
  const char* GetFile() const override { return myFile0.GetString(); }

protected:
  void StoreDecimal(float aValue) override { myDecimal0 = aValue; }
  void StoreDecimals(float aDecimal0, float aDecimal1, float aDecimal2) override;
  void StoreText(const char* aText) override { myText0 = aText ? aText : ""; }
  void StoreFile(const char* aFile) override { myFile0 = aFile ? aFile : ""; }

  KC_String myText0;
  KC_String myFile0;
  float myDecimal0;
  float myDecimal1;
  float myDecimal2;
};
