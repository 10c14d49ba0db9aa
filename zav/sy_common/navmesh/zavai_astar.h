// A* search across the polygons of a walkable navigation mesh: the nodes are
// polygons, the neighbours are the polygons across their edges, and the cost
// is the distance between centres. The goal test and the heuristic come from
// a search definition; the result is written into a waypoint path. The search
// runs on the container's search graph and keeps its per-polygon state in
// itself (or, for polygons outside any graph, in the polygons), so one search
// runs at a time.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>
#include <vector>

class ZAVAI_Path;
class ZAVO_EdgeTriangle;
class ZAVO_Triangle_Container;
struct ZAVO_SearchGraph;

class ZAVAI_AStarSearchDef
{
public:
  virtual ~ZAVAI_AStarSearchDef() {}
  virtual bool IsGoal(const ZAVO_EdgeTriangle* aPolygon) const = 0;
  virtual float Heuristic(const ZAVO_EdgeTriangle* aPolygon) const = 0;
  // Not used by the search.
  virtual bool IsValid(const ZAVO_EdgeTriangle* aPolygon) const = 0;
};

class ZAVAI_AStar
{
public:
  enum
  {
    RESULT_FOUND = 0,
    RESULT_PARTIAL = 1,
    RESULT_NONE = 2,
  };

  struct OpenEntry
  {
    ZAVO_EdgeTriangle* myPolygon;
    float myG;
    float myF;
    // Insertion order: of two entries with equal f the later one is taken
    // first.
    unsigned mySequence;
  };

  // The shared instance, counted by its users; null when its lists cannot be
  // reserved.
  static ZAVAI_AStar* CreateInstance();
  static void ReleaseInstance();
  static ZAVAI_AStar* GetInstance() { return ourInstance; }

  // 0: the goal was reached and the path filled (goal side first); 1: the
  // path leads to the reached polygon nearest the goal; 2: nothing but the
  // start was reached and the path is untouched.
  int FindPath(const ZAVAI_AStarSearchDef& aDefinition, ZAVO_Triangle_Container* aContainer,
               ZAVO_EdgeTriangle* aStart, ZAVAI_Path& aPath);
  // The same search walking the polygons and their edges instead of the
  // search graph: for polygons outside any graph, and to check the graph.
  int FindPathOverPolygons(const ZAVAI_AStarSearchDef& aDefinition, ZAVO_EdgeTriangle* aStart, ZAVAI_Path& aPath);

private:
  ZAVAI_AStar();
  ~ZAVAI_AStar();
  ZAVAI_AStar(const ZAVAI_AStar&) = delete;
  ZAVAI_AStar& operator=(const ZAVAI_AStar&) = delete;

  // The search over the container's search graph, with the same pop order,
  // costs and paths as the search over the polygons.
  template <class Goal>
  int SearchGraph(const ZAVO_SearchGraph& aGraph, const Goal& aGoal, int aStart, ZAVAI_Path& aPath);
  void BuildGraphPath(const ZAVO_SearchGraph& aGraph, int aNode, ZAVAI_Path& aPath);
  int Search(const ZAVAI_AStarSearchDef& aDefinition, ZAVAI_Path& aPath);
  void Expand(const ZAVAI_AStarSearchDef& aDefinition, const OpenEntry& anEntry, ZAVO_EdgeTriangle* aNeighbour);
  void Insert(const OpenEntry& anEntry);
  void BuildPath(ZAVO_EdgeTriangle* aPolygon, ZAVAI_Path& aPath);
  void Reset();

  // A binary heap whose top is the entry of smallest f, of equal f the one
  // inserted last: the order of a list kept in descending f, inserted behind
  // its equals and popped from the end.
  std::vector<OpenEntry> myOpenList;
  // The graph search's open list (the same order) and its state per node;
  // all keep their memory between searches.
  // The open list is a heap of keys: f (never negative, so its bits order as
  // its value) above the inverted insertion number, whose entry in
  // myGraphEntryNodes is the node. The smallest key is the entry of smallest
  // f, of equal f the one inserted last; keys are unique, so the pop order is
  // the key order whatever the heap's shape.
  // A node's flags (start, reached, closed) in the low three bits under the
  // number of the search that set them: a node marked by an earlier search
  // reads as clean, so nothing is reset between searches. Its cost f,
  // heuristic and g are those of its last entry, the only one that is not
  // stale when it is taken.
  struct NodeState
  {
    uint32_t myMark;
    float myCost;
    float myHeuristic;
    float myG;
  };
  // A link that may improve its node, gathered before the node is updated.
  struct Candidate
  {
    int myNode;
    float myG;
  };
  uint32_t NodeFlags(int aNode) const;
  std::vector<uint64_t> myGraphOpenList;
  std::vector<int> myGraphEntryNodes;
  std::vector<NodeState> myNodeStates;
  std::vector<int> myNodeParents;
  uint32_t mySearchMark;
  unsigned mySequence;
  KC_GrowingArray<ZAVO_EdgeTriangle*> myTouchedList;
  ZAVO_EdgeTriangle* myBestPolygon;
  float myBestG;
  float myBestH;
  int myReferenceCount;

  static ZAVAI_AStar* ourInstance;
};
