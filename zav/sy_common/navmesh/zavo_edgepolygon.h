// The polygon kind of the navigation meshes: a mesh polygon that can be cut
// through. When a cutting line splits its edges it waits for the second
// crossing of the same cut and then splits into two polygons joined by a new
// edge between the two crossing points; polygons outside the cut only take
// over the split-off edge parts.
#pragma once

#include "zavo_edgetriangle.h"

class ZAVO_EdgePolygon : public ZAVO_EdgeTriangle
{
public:
  ZAVO_EdgePolygon(ZAVO_Edge** someEdges, int aNrOfEdges, ZAVO_Triangle_Container* aContainer, bool aRegisterFlag);
  ZAVO_EdgePolygon(ZAVO_Edge* someEdges[3], ZAVO_Triangle_Container* aContainer, bool aRegisterFlag);
  ~ZAVO_EdgePolygon() override;

  static void* operator new(size_t aSize);
  static void operator delete(void* aPolygon);
  static int GetLiveCount();

  void ResetCutFlags() override
  {
    mySecondCut = false;
    myFirstCutBare = false;
  }
  bool Check() override;
  void Triangulate() override;
  bool SplitAtEdge(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge, const KC_Vector2f& aDirection) override;
  void MergeCollinearEdges() override;

  bool mySecondCut;
  bool myFirstCutBare;
  ZAVO_Edge* myLastToSplit;
  ZAVO_Edge* myLastNewEdge;
  KC_Vector2f myLastCutPosition;
  KC_Vector2f myFirstCutDirection;

private:
  void ClearCutState();
  void TakeSplitPart(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge);
  [[gnu::noinline]] void JoinCopies();
  // aKeptFlag is cleared when the polygon was replaced by its halves (and
  // deleted).
  bool SplitInTwo(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge, const KC_Vector2f& aDirection, bool& aKeptFlag);
  bool KeepUnsplit(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge);
  void ReplaceByHalves(ZAVO_Edge** someFirst, int aFirstCount, ZAVO_Edge** someSecond, int aSecondCount,
                       ZAVO_Edge* aMiddle);
};
