/*
 * Ties one tree of the speed-tree forest to a rep without owning it. Create adds the tree and
 * stamps the link with the current forest generation; from then on the methods reach the tree
 * through GetTree, which yields null once that generation has passed. Remember copies placement
 * and size out of the living tree, and the getters fall back on those copies when it is gone.
 * LeaveForest takes the last copy, removes the tree from the forest and cuts the link.
 */
#include "sy3d_foresttree.h"

#include "za3d_speedtreeforest.h"
#include "za3d_speedtreewrapper.h"

namespace
{
  // SetPlacement's heading that keeps the tree's own.
  const float locKeepHeading = 10000.0f;
}

SY3D_ForestTree* SY3D_ForestTree::Create(const char* aModel, const KC_Vector3f& aPosition, float aHeading, int aSeed)
{
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  if (!locTrees || !aModel)
    return nullptr;
  ZA3D_SpeedTreeObject* locTree = locTrees->AddTree(aModel, aPosition.x, aPosition.y, aPosition.z, aHeading);
  if (!locTree)
    return nullptr;
  // The seed sets the tree's scale, which its placement matrix carries.
  locTree->SetSeed(aSeed);
  // Moving the tree to where it already stands makes its matrix pick up the scale from the seed,
  // so this must follow SetSeed.
  locTrees->MoveTree(locTree, aPosition.x, aPosition.y, aPosition.z, locKeepHeading);
  SY3D_ForestTree* locLink = new SY3D_ForestTree(locTree, ZA3D_SpeedTree::GetForestGeneration());
  locLink->Remember();
  return locLink;
}

SY3D_ForestTree::SY3D_ForestTree(ZA3D_SpeedTreeObject* aTree, unsigned aGeneration)
  : myTree(aTree)
  , myGeneration(aGeneration)
  , myPosition(0, 0, 0)
  , myHeading(0.0f)
  , myWidth(0.0f)
  , myHeight(0.0f)
  , myExtraSize(0.0f)
{
}

SY3D_ForestTree::~SY3D_ForestTree() { LeaveForest(); }

ZA3D_SpeedTreeObject* SY3D_ForestTree::GetTree() const
{
  // The generation is compared before the pointer is handed out, because myTree may point to a
  // tree deleted along with its forest. Nothing else here may use myTree directly.
  return myTree && ZA3D_SpeedTree::GetInstance() && myGeneration == ZA3D_SpeedTree::GetForestGeneration() ? myTree
                                                                                                            : nullptr;
}

void SY3D_ForestTree::Remember()
{
  const ZA3D_SpeedTreeObject* locTree = GetTree();
  if (!locTree)
    return;
  locTree->GetPosition(myPosition, false);
  myHeading = locTree->myHeading;
  myWidth = locTree->GetWidth(true);
  myHeight = locTree->GetHeight(true);
  myExtraSize = locTree->GetTemplateData() ? locTree->GetTemplateData()->mySize : 0.0f;
}

KC_Vector3f SY3D_ForestTree::GetPosition() const
{
  KC_Vector3f locPosition = myPosition;
  if (const ZA3D_SpeedTreeObject* locTree = GetTree())
    locTree->GetPosition(locPosition, false);
  return locPosition;
}

void SY3D_ForestTree::SetPlacement(const KC_Vector3f& aPosition, float aHeading)
{
  // The copies are set first so that a link without a tree still reports its new placement. With a
  // tree, Remember then replaces them with what the tree really shows.
  myPosition = aPosition;
  if (aHeading < locKeepHeading)
    myHeading = aHeading;
  if (ZA3D_SpeedTreeObject* locTree = GetTree())
  {
    ZA3D_SpeedTree::GetInstance()->MoveTree(locTree, aPosition.x, aPosition.y, aPosition.z, aHeading);
    Remember();
  }
}

float SY3D_ForestTree::GetHeading() const
{
  const ZA3D_SpeedTreeObject* locTree = GetTree();
  return locTree ? locTree->myHeading : myHeading;
}

void SY3D_ForestTree::SetFade(float aFade)
{
  if (ZA3D_SpeedTreeObject* locTree = GetTree())
    locTree->myFade = aFade;
}

float SY3D_ForestTree::GetWidth() const
{
  const ZA3D_SpeedTreeObject* locTree = GetTree();
  return locTree ? locTree->GetWidth(true) : myWidth;
}

float SY3D_ForestTree::GetHeight() const
{
  const ZA3D_SpeedTreeObject* locTree = GetTree();
  return locTree ? locTree->GetHeight(true) : myHeight;
}

float SY3D_ForestTree::GetExtraSize() const { return myExtraSize; }

void SY3D_ForestTree::LeaveForest()
{
  if (ZA3D_SpeedTreeObject* locTree = GetTree())
  {
    // Has to come before RemoveTree, while the tree can still be read. Afterwards myTree is null,
    // so a second call, such as the destructor's, does nothing.
    Remember();
    ZA3D_SpeedTree::GetInstance()->RemoveTree(locTree);
  }
  myTree = nullptr;
}
