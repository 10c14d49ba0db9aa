// Geometry of a tree model: trunk and branch tubes in one strip (coarser
// levels are prefixes: trunk first, then each branch level), crossed frond
// cards, leaf cards around the twig tips and the leaf card corner table.
#include "tk_treebuilt.h"

#include <cmath>
#include <cstdio>

namespace
{
  const float locPi = 3.14159265358979f;

  struct Vec
  {
    float x, y, z;
  };
  Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  Vec Scale(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
  Vec Normalise(Vec a)
  {
    float locLength = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return locLength > 0.0f ? Scale(a, 1.0f / locLength) : Vec{0.0f, 1.0f, 0.0f};
  }
  // Two unit vectors perpendicular to aDir and to each other.
  void MakeBasis(Vec aDir, Vec& aU, Vec& aW)
  {
    // The reference must not be nearly parallel to aDir, or the cross product would shrink towards
    // zero. Directions within about 26 degrees of vertical use x instead of y: the trunk (0, 1, 0)
    // gives aU = (0, 0, 1) and aW = (1, 0, 0).
    Vec locRef = std::fabs(aDir.y) < 0.9f ? Vec{0.0f, 1.0f, 0.0f} : Vec{1.0f, 0.0f, 0.0f};
    aU = Normalise(Cross(locRef, aDir));
    aW = Cross(aDir, aU);
  }

  // A straight, tapering tube, open at both ends. myDir has unit length, so myLength is the true
  // distance from base to tip; mySides and mySegments are divisors in AddTube and must not be 0.
  struct Tube
  {
    Vec myBase;
    Vec myDir;
    float myLength;
    float myBaseRadius;
    float myTipRadius;
    int mySides;
    int mySegments;
  };

  Vec PointOn(const Tube& aTube, float aT) { return Add(aTube.myBase, Scale(aTube.myDir, aTube.myLength * aT)); }
  float RadiusAt(const Tube& aTube, float aT) { return aTube.myBaseRadius + (aTube.myTipRadius - aTube.myBaseRadius) * aT; }

  void PushVertex(TK_StripArrays& anArrays, Vec aPos, Vec aNormal, float aU, float aV)
  {
    anArrays.myPositions.insert(anArrays.myPositions.end(), {aPos.x, aPos.y, aPos.z});
    anArrays.myNormals.insert(anArrays.myNormals.end(), {aNormal.x, aNormal.y, aNormal.z});
    anArrays.myTexCoords.insert(anArrays.myTexCoords.end(), {aU, aV});
  }

  // Appends a strip piece; a join of two repeated indices keeps the
  // winding of the pieces that follow.
  void AppendPiece(std::vector<uint16_t>& aStrip, const std::vector<uint16_t>& aPiece)
  {
    if (aPiece.empty())
      return;
    if (!aStrip.empty())
    {
      // Strip 4 0 5 1 and piece 8 4 9 5 become 4 0 5 1 1 8 8 4 9 5; the triangles across the join
      // have no area. Pieces need an even length, as tube bands and cards have, so that each
      // starts at an even offset.
      aStrip.push_back(aStrip.back());
      aStrip.push_back(aPiece.front());
    }
    aStrip.insert(aStrip.end(), aPiece.begin(), aPiece.end());
  }

  // A tube's rings and its strip, band by band; returns the strip length
  // after each band in someBandEnds.
  void AddTube(TK_StripArrays& anArrays, const Tube& aTube, std::vector<int>* someBandEnds)
  {
    Vec locU, locW;
    MakeBasis(aTube.myDir, locU, locW);
    const int locFirst = anArrays.GetVertexCount();
    // One vertex more than sides: the seam is stored twice, with u 0 and with u 1, so the texture
    // does not run backwards across the last side.
    const int locRing = aTube.mySides + 1;
    for (int locSegment = 0; locSegment <= aTube.mySegments; ++locSegment)
    {
      float locT = (float)locSegment / (float)aTube.mySegments;
      Vec locCentre = PointOn(aTube, locT);
      float locRadius = RadiusAt(aTube, locT);
      for (int locSide = 0; locSide <= aTube.mySides; ++locSide)
      {
        // The modulo gives the last vertex the angle of the first, so the two seam positions match
        // exactly and rounding opens no crack.
        float locAngle = 2.0f * locPi * (float)(locSide % aTube.mySides) / (float)aTube.mySides;
        Vec locNormal = Add(Scale(locU, std::cos(locAngle)), Scale(locW, std::sin(locAngle)));
        PushVertex(anArrays, Add(locCentre, Scale(locNormal, locRadius)), locNormal,
                   (float)locSide / (float)aTube.mySides, locT * (float)aTube.mySegments);
      }
    }
    for (int locBand = 0; locBand < aTube.mySegments; ++locBand)
    {
      std::vector<uint16_t> locPiece;
      for (int locSide = 0; locSide <= aTube.mySides; ++locSide)
      {
        // Upper ring first, then lower, which fixes the winding. Indices past 65535 wrap in this
        // cast; TK_BuildTree later refuses such a tree by its vertex count.
        locPiece.push_back((uint16_t)(locFirst + (locBand + 1) * locRing + locSide));
        locPiece.push_back((uint16_t)(locFirst + locBand * locRing + locSide));
      }
      AppendPiece(anArrays.myStrip, locPiece);
      // The lengths include the joins: with 4 sides a band has 10 indices, so the first tube's
      // bands end at 10, 22, 34.
      if (someBandEnds)
        someBandEnds->push_back((int)anArrays.myStrip.size());
    }
  }

  // The tubes of one branch level grown from the tubes of the level above.
  std::vector<Tube> GrowBranches(const std::vector<Tube>& someParents, int aCount, const TK_Model& aModel,
                                 TK_Random& aRandom, float aStartT)
  {
    std::vector<Tube> locChildren;
    const float locElevation = aModel.myBranchAngle * locPi / 180.0f;
    for (const Tube& locParent : someParents)
    {
      for (int i = 0; i < aCount; ++i)
      {
        // Splits the stretch from aStartT to 0.95 into aCount equal slots and puts one child
        // inside each. With aStartT 0.35 and 4 children a slot is 0.15 long, and the first child
        // lands between 0.38 and 0.47.
        float locT = aStartT + (0.95f - aStartT) * ((float)i + aRandom.Range(0.2f, 0.8f)) / (float)aCount;
        float locAzimuth = 2.39996f * (float)i + aRandom.Range(-0.3f, 0.3f);
        Vec locU, locW;
        MakeBasis(locParent.myDir, locU, locW);
        Vec locSideways = Add(Scale(locU, std::cos(locAzimuth)), Scale(locW, std::sin(locAzimuth)));
        Vec locDir = Normalise(Add(Scale(locParent.myDir, std::cos(locElevation)), Scale(locSideways, std::sin(locElevation))));
        Tube locChild;
        locChild.myBase = PointOn(locParent, locT);
        locChild.myDir = locDir;
        // Children nearer the tip are shorter: the factor in brackets is 0.925 at 0.35 and 0.625
        // at 0.95.
        locChild.myLength = locParent.myLength * aModel.myBranchLength * (1.1f - 0.5f * locT) * aRandom.Range(0.85f, 1.15f);
        locChild.myBaseRadius = RadiusAt(locParent, locT) * 0.55f;
        locChild.myTipRadius = locChild.myBaseRadius * 0.3f;
        locChild.mySides = locParent.mySides > 4 ? locParent.mySides / 2 : 3;
        // Halved and rounded up, down to 1: 6 segments give 3, then 2, then 1.
        locChild.mySegments = locParent.mySegments > 1 ? (locParent.mySegments + 1) / 2 : 1;
        locChildren.push_back(locChild);
      }
    }
    return locChildren;
  }

  void BuildBranches(const TK_Model& aModel, float aScale, TK_Random& aRandom, TK_BuiltTree& aTree,
                     std::vector<Tube>& someTips)
  {
    Tube locTrunk;
    locTrunk.myBase = {0.0f, 0.0f, 0.0f};
    locTrunk.myDir = {0.0f, 1.0f, 0.0f};
    locTrunk.myLength = aModel.myHeight * aScale * 0.85f;
    locTrunk.myBaseRadius = aModel.myTrunkRadius * aScale;
    locTrunk.myTipRadius = locTrunk.myBaseRadius * 0.3f;
    locTrunk.mySides = aModel.myTrunkSides;
    locTrunk.mySegments = aModel.myTrunkSegments;

    TK_StripArrays& locArrays = aTree.myBranches;
    std::vector<int> locTrunkBands;
    AddTube(locArrays, locTrunk, &locTrunkBands);
    std::vector<int> locLevelEnds = {(int)locArrays.myStrip.size()};
    std::vector<Tube> locLevel = {locTrunk};
    for (int locDepth = 0; locDepth < aModel.myBranchLevels && aModel.myBranches > 0; ++locDepth)
    {
      // Deeper levels grow half as many per parent, rounded up, yet the tubes still multiply: 5
      // branches give 5 tubes, then 15, then 45.
      int locCount = locDepth == 0 ? aModel.myBranches : (aModel.myBranches + 1) / 2;
      locLevel = GrowBranches(locLevel, locCount, aModel, aRandom, locDepth == 0 ? 0.35f : 0.3f);
      for (const Tube& locTube : locLevel)
        AddTube(locArrays, locTube, nullptr);
      // Gathered from coarse to fine and reversed below: ends of 34, 200 and 900 become levels
      // 900, 200 and 34.
      locLevelEnds.push_back((int)locArrays.myStrip.size());
    }
    // The finest tubes grown, or the trunk alone without branches, so the list is not empty; the
    // frond and leaf builders take a modulo by its size.
    someTips = locLevel;
    // Level 0 draws everything; each coarser level drops the finest branch
    // level still drawn. A tree of one tube drops the upper half of it.
    locArrays.myLodLengths.assign(locLevelEnds.rbegin(), locLevelEnds.rend());
    // Without branches there is only one end, so the second level is cut at a trunk band: 6 bands
    // keep 3, 5 also keep 3, and a single band gives two equal levels.
    if (locArrays.myLodLengths.size() < 2)
      locArrays.myLodLengths.push_back(locTrunkBands[(locTrunkBands.size() - 1) / 2]);
  }

  void BuildFronds(const TK_Model& aModel, float aScale, TK_Random& aRandom, const std::vector<Tube>& someTips,
                   TK_BuiltTree& aTree)
  {
    TK_StripArrays& locArrays = aTree.myFronds;
    // No level length is stored then, so the frond level count is 0.
    if (aModel.myFronds == 0)
      return;
    for (int i = 0; i < aModel.myFronds; ++i)
    {
      // Deals the fronds out in turn: 10 fronds on 4 twigs give 3, 3, 2 and 2.
      const Tube& locTip = someTips[(size_t)i % someTips.size()];
      Vec locCentre = PointOn(locTip, aRandom.Range(0.6f, 1.0f));
      float locHalf = aModel.myFrondSize * aScale * 0.5f * aRandom.Range(0.8f, 1.2f);
      Vec locU, locW;
      MakeBasis(locTip.myDir, locU, locW);
      // Two crossed cards along the twig.
      for (int locCard = 0; locCard < 2; ++locCard)
      {
        Vec locAcross = locCard == 0 ? locU : locW;
        Vec locNormal = locCard == 0 ? locW : locU;
        int locFirst = locArrays.GetVertexCount();
        Vec locAlong = Scale(locTip.myDir, locHalf);
        Vec locSide = Scale(locAcross, locHalf);
        PushVertex(locArrays, Add(Add(locCentre, Scale(locAlong, -1.0f)), Scale(locSide, -1.0f)), locNormal, 0.0f, 1.0f);
        PushVertex(locArrays, Add(Add(locCentre, Scale(locAlong, -1.0f)), locSide), locNormal, 1.0f, 1.0f);
        PushVertex(locArrays, Add(Add(locCentre, locAlong), locSide), locNormal, 1.0f, 0.0f);
        PushVertex(locArrays, Add(Add(locCentre, locAlong), Scale(locSide, -1.0f)), locNormal, 0.0f, 0.0f);
        // A strip needs zigzag order: 0 1 3 2 gives triangles 0 1 3 and 1 3 2, which together
        // cover the card.
        AppendPiece(locArrays.myStrip, {(uint16_t)locFirst, (uint16_t)(locFirst + 1), (uint16_t)(locFirst + 3),
                                        (uint16_t)(locFirst + 2)});
      }
      // Of 5 fronds the first 3 end at index 34 and all of them at 58, joins included, so the
      // levels are 58 and 34.
      if (i + 1 == (aModel.myFronds + 1) / 2)
        locArrays.myLodLengths.push_back((int)locArrays.myStrip.size());
    }
    // Level 0 all fronds, level 1 the first half of them.
    locArrays.myLodLengths.insert(locArrays.myLodLengths.begin(), (int)locArrays.myStrip.size());
  }

  void BuildLeaves(const TK_Model& aModel, float aScale, TK_Random& aRandom, const std::vector<Tube>& someTips,
                   bool aFlipFlag, TK_BuiltTree& aTree)
  {
    // The corner table: per cluster four corners of a card turned by its
    // own angle, (x right, y up, z 0, w 1).
    const float locCorners[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    const float locTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int locCluster = 0; locCluster < aModel.myLeafClusters; ++locCluster)
    {
      float locAngle = aRandom.Range(-0.6f, 0.6f);
      float locSize = aModel.myLeafSize * aScale * aRandom.Range(0.8f, 1.2f);
      for (const float* locCorner : locCorners)
      {
        float locX = locCorner[0] * locSize, locY = locCorner[1] * locSize;
        aTree.myLeafTable.insert(aTree.myLeafTable.end(),
                                 {locX * std::cos(locAngle) - locY * std::sin(locAngle),
                                  locX * std::sin(locAngle) + locY * std::cos(locAngle), 0.0f, 1.0f});
      }
    }
    TK_LeafLevel locAll;
    const float locSpread = aModel.myLeafSize * aScale * 1.5f;
    for (int i = 0; i < aModel.myLeaves; ++i)
    {
      const Tube& locTip = someTips[(size_t)i % someTips.size()];
      Vec locCentre = PointOn(locTip, aRandom.Range(0.5f, 1.0f));
      // Braces evaluate their entries from left to right, so the draws go to x, y and z in that
      // order. As plain function arguments their order would be unspecified, and one seed could
      // give different trees.
      locCentre = Add(locCentre, {aRandom.Range(-locSpread, locSpread), aRandom.Range(-locSpread, locSpread),
                                  aRandom.Range(-locSpread, locSpread)});
      locAll.myCentres.insert(locAll.myCentres.end(), {locCentre.x, locCentre.y, locCentre.z});
      // Keeps the number below the cluster count, which must not be 0 when there are leaves.
      locAll.myClusters.push_back((uint8_t)(aRandom.Next() % (uint32_t)aModel.myLeafClusters));
      // Leaves get the flip here, which is why TK_BuildTree negates only the strips.
      for (const float* locTex : locTexCoords)
        locAll.myTexCoords.insert(locAll.myTexCoords.end(), {locTex[0], aFlipFlag ? -locTex[1] : locTex[1]});
    }
    // Coarser levels keep fewer, larger leaves: the first part of the list.
    const int locLevels = aModel.myLeafLods;
    for (int locLevel = 0; locLevel < locLevels; ++locLevel)
    {
      // Multiplied before dividing, to lose less to rounding: 100 leaves on 3 levels give 100, 66
      // and 33.
      size_t locCount = (size_t)aModel.myLeaves * (size_t)(locLevels - locLevel) / (size_t)locLevels;
      // 2 leaves on 4 levels would give 2, 1, 1 and 0; the last becomes 1, so no level of a leafy
      // tree is bare.
      if (locCount == 0 && aModel.myLeaves > 0)
        locCount = 1;
      TK_LeafLevel locPart;
      locPart.myCentres.assign(locAll.myCentres.begin(), locAll.myCentres.begin() + (long)locCount * 3);
      locPart.myClusters.assign(locAll.myClusters.begin(), locAll.myClusters.begin() + (long)locCount);
      locPart.myTexCoords.assign(locAll.myTexCoords.begin(), locAll.myTexCoords.begin() + (long)locCount * 8);
      aTree.myLeafLevels.push_back(locPart);
      // Only recorded, as 1, 1.35, 1.7 and 2.05 for four levels; the centres and the corner table
      // are not enlarged.
      aTree.mySizeAdjustments.push_back(1.0f + 0.35f * (float)locLevel);
    }
  }

  // Row vector times matrix, with the translation in elements 12 to 14. Normals are directions and
  // leave it out, or moving a tree would change them.
  void Transform(std::vector<float>& someValues, const float* aMatrix, bool aPointFlag)
  {
    for (size_t i = 0; i + 2 < someValues.size(); i += 3)
    {
      // Copied first, because the loop overwrites values that the next components still need.
      float x = someValues[i], y = someValues[i + 1], z = someValues[i + 2];
      for (int c = 0; c < 3; ++c)
        someValues[i + c] = x * aMatrix[c] + y * aMatrix[4 + c] + z * aMatrix[8 + c] + (aPointFlag ? aMatrix[12 + c] : 0.0f);
    }
  }

  void ExtendBox(float aBox[6], const std::vector<float>& somePoints, float aMargin)
  {
    for (size_t i = 0; i + 2 < somePoints.size(); i += 3)
      for (int c = 0; c < 3; ++c)
      {
        aBox[c] = std::fmin(aBox[c], somePoints[i + c] - aMargin);
        aBox[3 + c] = std::fmax(aBox[3 + c], somePoints[i + c] + aMargin);
      }
  }
}

// The three builders draw from one random sequence, so their order and number of draws are part of
// the result: one more draw for a branch changes the fronds and leaves after it. Fronds and leaves
// also need the twigs from BuildBranches. On failure aTree is left partly finished; Compute
// discards it.
bool TK_BuildTree(const TK_Model& aModel, float aSize, unsigned aSeed, const float* aTransform, bool aFlipFlag,
                  TK_BuiltTree& aTree, std::string& anError)
{
  aTree = TK_BuiltTree();
  // Size 12 for a model of height 8 gives 1.5. Zero, negative and NaN sizes build at the model's
  // own height.
  const float locScale = aSize > 0.0f ? aSize / aModel.myHeight : 1.0f;
  TK_Random locRandom(aModel.mySeed * 31u + aSeed);
  std::vector<Tube> locTips;
  BuildBranches(aModel, locScale, locRandom, aTree, locTips);
  BuildFronds(aModel, locScale, locRandom, locTips, aTree);
  BuildLeaves(aModel, locScale, locRandom, locTips, aFlipFlag, aTree);
  if (aFlipFlag)
  {
    for (TK_StripArrays* locArrays : {&aTree.myBranches, &aTree.myFronds})
      for (size_t i = 1; i < locArrays->myTexCoords.size(); i += 2)
        locArrays->myTexCoords[i] = -locArrays->myTexCoords[i];
  }
  // A leaf needs four corners, so 16383 leaves make 65532 vertices and pass, while 16384 make
  // 65536 and fail.
  const int locCounts[3] = {aTree.myBranches.GetVertexCount(), aTree.myFronds.GetVertexCount(),
                            aModel.myLeaves * 4};
  for (int locCount : locCounts)
    if (locCount > 65535)
    {
      char locText[128];
      snprintf(locText, sizeof(locText), "the tree needs %d vertices in one part, more than 65535", locCount);
      anError = locText;
      return false;
    }
  if (aTransform)
  {
    Transform(aTree.myBranches.myPositions, aTransform, true);
    Transform(aTree.myBranches.myNormals, aTransform, false);
    Transform(aTree.myFronds.myPositions, aTransform, true);
    Transform(aTree.myFronds.myNormals, aTransform, false);
    for (TK_LeafLevel& locLevel : aTree.myLeafLevels)
      Transform(locLevel.myCentres, aTransform, true);
  }
  // Starts inside out, so that the first point sets both ends; the trunk makes sure there is one.
  float locBox[6] = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
  ExtendBox(locBox, aTree.myBranches.myPositions, 0.0f);
  ExtendBox(locBox, aTree.myFronds.myPositions, 0.0f);
  // Level 0 holds every leaf, so its centres include those of the coarser levels. A card of 1.2
  // leaf sizes has a half diagonal of 1.2 * 0.7071 = 0.849, which the margin of 0.85 takes in at
  // any angle.
  if (!aTree.myLeafLevels.empty())
    ExtendBox(locBox, aTree.myLeafLevels[0].myCentres, aModel.myLeafSize * locScale * 0.85f);
  for (int c = 0; c < 6; ++c)
    aTree.myBox[c] = locBox[c];
  return true;
}
