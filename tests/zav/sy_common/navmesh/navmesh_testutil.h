// Shared by the navigation-mesh tests: building small meshes by hand and an
// independent consistency check of a mesh (closed outlines, shared edges,
// convex polygons with area, and the area they cover).
#pragma once

#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgepolygon.h"
#include "zavo_edgetriangle.h"
#include "zavo_hull.h"
#include "zavo_triangle_container.h"

#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace navtest
{
// The debug system's debug lines and error messages while alive.
using LogCapture = ZavDebugCapture;

inline std::string ReadAll(const std::string& aPath) { return ZavReadFile(aPath); }

inline void WriteAll(const std::string& aPath, const std::string& aText)
{
  std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
  locOut << aText;
}

// The independent reader beside these tests.
inline std::string CheckerScript()
{
  const std::string locHere = ZAV_SOURCE_FILE;
  const size_t locSlash = locHere.find_last_of('/');
  return (locSlash == std::string::npos ? std::string(".") : locHere.substr(0, locSlash)) + "/navmesh_check.py";
}

// Runs the checker on a file pair; returns its JSON report ("" when it did
// not run).
inline std::string RunChecker(const std::string& aWalkable, const std::string& aBlocking, float x0, float z0, float x1,
                              float z1, const std::string& anOutput)
{
  char locCommand[4096];
  std::snprintf(locCommand, sizeof(locCommand), "/usr/bin/python3 '%s' check '%s' '%s' %.6f %.6f %.6f %.6f > '%s'",
                CheckerScript().c_str(), aWalkable.c_str(), aBlocking.c_str(), x0, z0, x1, z1, anOutput.c_str());
  if (std::system(locCommand) != 0)
    return "";
  return ReadAll(anOutput);
}

struct Mesh
{
  Mesh() : myEdges(true, 20), myPolygons(&myEdges, true, 5) {}
  ZAVO_Edge_Container myEdges;
  ZAVO_Triangle_Container myPolygons;
};

// A triangle of registered polygons with edges shared through the container.
inline ZAVO_EdgePolygon* AddTriangle(Mesh& aMesh, KC_Vector2f a, KC_Vector2f b, KC_Vector2f c)
{
  ZAVO_Edge* e[3] = {aMesh.myEdges.GetOrCreateEdge(a, b), aMesh.myEdges.GetOrCreateEdge(b, c),
                     aMesh.myEdges.GetOrCreateEdge(c, a)};
  return new ZAVO_EdgePolygon(e, &aMesh.myPolygons, true);
}

// An n x n grid of squares split along their rising diagonals, as the base
// grid of a walkable mesh is.
inline void AddGrid(Mesh& aMesh, float anX0, float aZ0, float aSize, int aCount)
{
  const float d = aSize / (float)aCount;
  for (int i = 0; i < aCount; ++i)
  {
    for (int j = 0; j < aCount; ++j)
    {
      const KC_Vector2f A(anX0 + i * d, aZ0 + j * d), B(anX0 + (i + 1) * d, aZ0 + j * d),
        C(anX0 + (i + 1) * d, aZ0 + (j + 1) * d), D(anX0 + i * d, aZ0 + (j + 1) * d);
      ZAVO_Edge* t1[3] = {aMesh.myEdges.GetOrCreateEdge(A, B), aMesh.myEdges.GetOrCreateEdge(C, B),
                          aMesh.myEdges.GetOrCreateEdge(A, C)};
      new ZAVO_EdgePolygon(t1, &aMesh.myPolygons, true);
      ZAVO_Edge* t2[3] = {aMesh.myEdges.GetOrCreateEdge(C, A), aMesh.myEdges.GetOrCreateEdge(C, D),
                          aMesh.myEdges.GetOrCreateEdge(A, D)};
      new ZAVO_EdgePolygon(t2, &aMesh.myPolygons, true);
    }
  }
}

inline double PolygonArea(const ZAVO_EdgeTriangle* aPolygon)
{
  return std::fabs(aPolygon->GetSignedArea2()) * 0.5;
}

inline double TotalArea(ZAVO_Triangle_Container& aContainer)
{
  double locArea = 0.0;
  for (int i = 0; i < aContainer.GetTriangleCount(); ++i)
    locArea += PolygonArea(aContainer.GetTriangleAt(i));
  return locArea;
}

// Every failure of the mesh's invariants as text; empty when it is sound.
inline std::vector<std::string> CheckMesh(ZAVO_Triangle_Container& aContainer, bool aConvexFlag = true,
                                          double aMinArea = 1e-9)
{
  std::vector<std::string> locProblems;
  auto locReport = [&](int i, const std::string& aText) {
    if (locProblems.size() < 20)
      locProblems.push_back("polygon " + std::to_string(i) + ": " + aText);
  };
  for (int i = 0; i < aContainer.GetTriangleCount(); ++i)
  {
    ZAVO_EdgeTriangle* p = aContainer.GetTriangleAt(i);
    const int n = p->GetEdgeCount();
    if (n < 3)
    {
      locReport(i, "fewer than three edges");
      continue;
    }
    for (int j = 0; j < n; ++j)
    {
      ZAVO_Edge* e = p->GetEdge(j);
      if (!e->Contains(p))
        locReport(i, "edge does not list the polygon");
      if (e->myListSlot < 0)
        locReport(i, "edge is not registered");
      for (int k = j + 1; k < n; ++k)
        if (p->GetEdge(k) == e)
          locReport(i, "edge listed twice");
    }
    // The chain closes: each edge shares a point with the next, walking on.
    std::vector<KC_Vector2f> locPoints(ZAVO_EdgeTriangle::MAX_POINTS);
    const int m = p->GetPoints(locPoints.data());
    if (m != n)
      locReport(i, "point count differs from edge count");
    // A triangle's points come in vertex order, which need not follow its
    // edges; any three-cycle closes.
    for (int j = 0; j < n; ++j)
    {
      const ZAVO_Edge* e = p->GetEdge(j);
      const bool locCloses = n == 3 ? e->IsConnected(p->GetEdge((j + 1) % n)) && !e->IsCopyOf(p->GetEdge((j + 1) % n))
                                    : e->IsCopy(locPoints[j], locPoints[(j + 1) % n]);
      if (!locCloses)
      {
        locReport(i, "outline does not close");
        break;
      }
    }
    const double locArea2 = p->GetSignedArea2();
    if (std::fabs(locArea2) * 0.5 <= aMinArea)
    {
      std::string locText = "no area (" + std::to_string(locArea2 * 0.5) + "):";
      for (int q = 0; q < n; ++q)
      {
        char locBuffer[96];
        snprintf(locBuffer, sizeof(locBuffer), " (%.6f %.6f)", locPoints[q].x, locPoints[q].y);
        locText += locBuffer;
      }
      locReport(i, locText);
    }
    if (aConvexFlag)
    {
      const double locSign = locArea2 > 0 ? 1.0 : -1.0;
      for (int j = 0; j < n; ++j)
      {
        const KC_Vector2f& a = locPoints[j];
        const KC_Vector2f& b = locPoints[(j + 1) % n];
        const KC_Vector2f& c = locPoints[(j + 2) % n];
        const double locCross = ((double)b.x - a.x) * ((double)c.y - b.y) - ((double)b.y - a.y) * ((double)c.x - b.x);
        // How far b lies on the wrong side of the line from a to c.
        const double locSpan = std::sqrt(((double)c.x - a.x) * ((double)c.x - a.x) + ((double)c.y - a.y) * ((double)c.y - a.y));
        const double locLength = locSpan > 0.0 ? locSpan : 1.0;
        if (locCross * locSign / locLength < -1e-3)
        {
          std::string locText = "not convex at point " + std::to_string((j + 1) % n) + ":";
          for (int q = 0; q < n; ++q)
          {
            char locBuffer[96];
            snprintf(locBuffer, sizeof(locBuffer), " (%.6f %.6f)", locPoints[q].x, locPoints[q].y);
            locText += locBuffer;
          }
          locReport(i, locText);
          break;
        }
      }
    }
  }
  // Every edge has at most two sides and each side lists it.
  ZAVO_Edge_Container& locEdges = *aContainer.GetEdgeContainer();
  for (int i = 0; i < locEdges.GetEdgeCount(); ++i)
  {
    ZAVO_Edge* e = locEdges.GetEdge(i);
    for (int k = 0; k < 2; ++k)
    {
      if (e->myPolygons[k] && !e->myPolygons[k]->HasEdge(e))
      {
        locProblems.push_back("edge " + std::to_string(i) + " names a polygon that does not list it");
        break;
      }
    }
  }
  return locProblems;
}

inline std::string Join(const std::vector<std::string>& someLines)
{
  std::string locText;
  for (const std::string& s : someLines)
    locText += s + "\n";
  return locText;
}

inline ZAVO_Hull MakeHull(const std::vector<KC_Vector2f>& somePoints)
{
  ZAVO_Hull locHull;
  for (const KC_Vector2f& p : somePoints)
    locHull.AddPoint(p);
  return locHull;
}

// Cuts the triangle abc out of a walkable mesh as the map compiler does:
// outline inserted, then what lies inside removed.
inline void CutOut(Mesh& aMesh, KC_Vector2f a, KC_Vector2f b, KC_Vector2f c)
{
  ZAVO_Edge* e[3] = {new ZAVO_Edge(a, b, &aMesh.myEdges, false), new ZAVO_Edge(b, c, &aMesh.myEdges, false),
                     new ZAVO_Edge(c, a, &aMesh.myEdges, false)};
  ZAVO_EdgePolygon* locTriangle = new ZAVO_EdgePolygon(e, &aMesh.myPolygons, false);
  ZAVO_Hull locHull = MakeHull({a, b, c});
  aMesh.myPolygons.ClearAdded();
  aMesh.myPolygons.CutTriangle(locTriangle, locHull);
  for (int i = aMesh.myPolygons.GetAddedCount() - 1; i >= 0; --i)
  {
    if (i >= aMesh.myPolygons.GetAddedCount())
      continue;
    ZAVO_EdgeTriangle* p = aMesh.myPolygons.GetAdded(i);
    if (locHull.IsInside(p->GetCentre()))
    {
      p->Detach();
      delete p;
    }
  }
  aMesh.myPolygons.RemoveCovered(locTriangle);
  delete locTriangle;
  for (int k = 0; k < 3; ++k)
    delete e[k];
}
}  // namespace navtest
