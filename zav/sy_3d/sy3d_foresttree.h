// The tree of a speed-tree unit: one tree of the speed-tree forest that a
// rep moves, turns, fades and finally parks. The forest owns the tree and
// deletes it with its forests; from then on the link keeps the placement and
// size it last saw and leaves the tree alone.
#pragma once

#include "sy3d_rep.h"

class ZA3D_SpeedTreeObject;

class SY3D_ForestTree : public SY3D_RepTree
{
public:
  // A parked (or new) tree of the forest type aModel at aPosition with
  // aHeading (radians) and the variation seed aSeed; null when no forest
  // holds that type or there is no forest manager.
  static SY3D_ForestTree* Create(const char* aModel, const KC_Vector3f& aPosition, float aHeading, int aSeed);
  ~SY3D_ForestTree() override;

  KC_Vector3f GetPosition() const override;
  void SetPlacement(const KC_Vector3f& aPosition, float aHeading) override;
  float GetHeading() const override;
  void SetFade(float aFade) override;
  float GetWidth() const override;
  float GetHeight() const override;
  float GetExtraSize() const override;
  void LeaveForest() override;

  // The forest's tree while the forests it came from stand, else null.
  ZA3D_SpeedTreeObject* GetTree() const;

private:
  SY3D_ForestTree(ZA3D_SpeedTreeObject* aTree, unsigned aGeneration);
  // What the tree showed when the link last touched it.
  void Remember();

  ZA3D_SpeedTreeObject* myTree;
  unsigned myGeneration;
  KC_Vector3f myPosition;
  float myHeading;
  float myWidth;
  float myHeight;
  float myExtraSize;
};
