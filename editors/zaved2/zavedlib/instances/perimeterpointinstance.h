// The command points of a map's gameplay and the perimeter points around
// each: both show one rep; the command point draws a ring icon in screen
// space and makes new perimeter points, the perimeter point has a size that
// sets its radius and keeps its three fortifications placed when it moves,
// turns or changes its fortification set.
#pragma once

#include "compositezoneinstance.h"
#include "kc_growingarray.h"
#include "kc_string.h"

class KG_GuiDrawer;

class CommandpointInstance : public CompositeZoneInstance
{
public:
  static constexpr float PICK_RADIUS = 20.0f;
  static constexpr uint32_t LOCKED_COLOR = 0xffff0000u;
  static constexpr uint32_t LOCKED_HIGHLIGHT_COLOR = 0xffaa3300u;

  // The data must be a "ZavedCommandpointInstance"; null when Init fails.
  static CommandpointInstance* Create(VelmType* aData, ZavedDatabase* aDatabase, ZavedWorld* aWorld);
  ~CommandpointInstance() override;

  void SubDraw(ZavedRender* aView) override;
  // Shown while command points are and the point lies in the active
  // division: what each frame's draw sets, and a new point from the
  // start, so that the overview map shows it before the next frame.
  void UpdateVisibility();
  bool GetLabelFlag() const override;
  bool SetPosition(const KC_Vector3f& aPosition) override;
  float GetRadius() const override { return PICK_RADIUS; }
  bool UsesStateColor() const override { return true; }

  bool Init(ZavedDatabase* aDatabase);
  // A new perimeter point collection at the position, named after this
  // point, with its fortifications; null when it cannot be made.
  InstanceCollection* AddPerimeterPoint(const KC_Vector3f& aPosition);

  // "PP_" + the command point's name less its first three characters + "_" + n.
  static KC_String PerimeterPointName(const char* aCommandpointName, int aNumber);
  // The screen drawer the ring icons go to (null: none drawn).
  static void SetIconDrawer(KG_GuiDrawer* aDrawer) { ourIconDrawer = aDrawer; }

private:
  CommandpointInstance(ZavedWorld* aWorld, VelmType* aData);

  KC_String myModelName;
  KC_String myShadowFile;
  KC_String myTextureSuffix;
  static KG_GuiDrawer* ourIconDrawer;
};

class PerimeterpointInstance : public CompositeZoneInstance
{
public:
  static constexpr float PICK_MARGIN = 2.0f;
  static constexpr int NUM_FORTIFICATIONS = 3;

  // The data must be a "ZavedPerimeterpointInstance"; null when Init fails.
  static PerimeterpointInstance* Create(VelmType* aData, ZavedDatabase* aDatabase, ZavedWorld* aWorld);
  ~PerimeterpointInstance() override;

  void SubDraw(ZavedRender* aView) override;
  // As the command point's.
  void UpdateVisibility();
  bool GetLabelFlag() const override;
  bool SetPosition(const KC_Vector3f& aPosition) override;
  // "myRadius" + PICK_MARGIN.
  float GetRadius() const override;
  void SetHeading(float aHeading) override;
  float GetHeading() const override;
  Instance* GetParent() const override { return myParent; }
  void SetParent(Instance* aParent) override;
  bool ResetFortifications() override;

  bool Init(ZavedDatabase* aDatabase);
  void SetSize(const KC_String& aSizeName);
  void ApplyFortificationSet(const KC_String& aSetName);
  bool CreateFortifications();
  bool AddFortification(DefensiveFortificationInstance* aFortification);
  // A fortification object went: off the list, its data untouched.
  void ForgetFortification(DefensiveFortificationInstance* aFortification);
  KC_GrowingArray<DefensiveFortificationInstance*>* GetFortifications() { return &myFortifications; }
  void RemoveAllFortifications();
  void RemoveFortificationsOfLevel(int aLevel);
  const KC_String& GetFortificationSetName() const { return myFortificationSetName; }

private:
  PerimeterpointInstance(ZavedWorld* aWorld, VelmType* aData);
  // "myPerimeterPointSize" from "myRadius", or the default size and its radius.
  void UpdateSizeFromRadius();
  void ApplyScale();
  void RemoveFortificationAt(int anIndex);

  Instance* myParent;
  KC_String myFortificationSetName;
  KC_GrowingArray<DefensiveFortificationInstance*> myFortifications;
  KC_String myModelName;
  KC_String myShadowFile;
  KC_String myTextureSuffix;
};
