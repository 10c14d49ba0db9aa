// Turns a model described as Wavefront-style text into a ".krb" model file
// through the editor's own KRB writer, for the models the build ships with
// the starter data set:
//   zav_objtokrb <source.obj> <target.krb>
// The text is a subset of the OBJ format in the game's own space (y up,
// faces wound clockwise as seen from their front): "v x y z", "vt u v",
// "vn x y z", "f" with v/vt/vn triples (polygons are cut into fans),
// "g <bone>" starts a bone, and "usemtl <surface> <texture>..." names the
// surface file and the textures of its stages for the faces that follow.
// Every bone holds one rigid mesh with one surface. Exit code 0 when the
// model was written.
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "krbwriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // One vertex of the written meshes: position, normal, texture coordinate.
  struct Vertex
  {
    // The three members are copied into the mesh as 12, 12 and 8 bytes by locMakeBone.
    float myPosition[3];
    float myNormal[3];
    float myUv[2];
  };

  // The faces of one bone, already as triangles over its own vertices.
  struct Part
  {
    std::string myBone;
    std::string mySurface;
    std::vector<std::string> myTextures;
    std::vector<Vertex> myVertices;
    // Sixteen bits an index, which is why locCorner limits the number of vertices in a part.
    std::vector<uint16_t> myIndices;
    // From a corner's text, as the file spells it, to its index in myVertices.
    std::map<std::string, uint16_t> myCorners;
  };

  // What locRead collects from the file. Positions, normals and texture coordinates are shared by
  // all parts, while each usemtl line adds a part and the faces go to the newest one.
  struct Source
  {
    std::vector<KC_Vector3f> myPositions;
    std::vector<KC_Vector3f> myNormals;
    std::vector<std::pair<float, float>> myUvs;
    std::vector<Part> myParts;
  };

  // Prints the place and the reason; the constant false lets a caller report and fail in one
  // return statement.
  bool locFail(const char* aFile, int aLine, const char* aWhat)
  {
    fprintf(stderr, "zav_objtokrb: %s(%d): %s\n", aFile, aLine, aWhat);
    return false;
  }

  // The index of a corner "v/vt/vn" in aPart, added when new.
  bool locCorner(const Source& aSource, Part& aPart, const std::string& aCorner, uint16_t& anIndex)
  {
    // Corners are compared as text within one part: a repeated "1/1/1" reuses its vertex, while
    // the same position with another normal gets a new one. Parts share no vertices.
    const auto locKnown = aPart.myCorners.find(aCorner);
    if (locKnown != aPart.myCorners.end())
    {
      anIndex = locKnown->second;
      return true;
    }
    int v = 0, t = 0, n = 0;
    // All three numbers must be there and must name elements already read; they count from 1, so
    // zero and negative numbers are refused. The limit lets a part hold 65535 vertices, the last
    // at index 65534, which fits a uint16_t.
    if (sscanf(aCorner.c_str(), "%d/%d/%d", &v, &t, &n) != 3 || v < 1 || t < 1 || n < 1 ||
        size_t(v) > aSource.myPositions.size() || size_t(t) > aSource.myUvs.size() ||
        size_t(n) > aSource.myNormals.size() || aPart.myVertices.size() >= 65535)
      return false;
    Vertex locVertex;
    const KC_Vector3f& p = aSource.myPositions[size_t(v) - 1];
    const KC_Vector3f& m = aSource.myNormals[size_t(n) - 1];
    locVertex.myPosition[0] = p.x, locVertex.myPosition[1] = p.y, locVertex.myPosition[2] = p.z;
    locVertex.myNormal[0] = m.x, locVertex.myNormal[1] = m.y, locVertex.myNormal[2] = m.z;
    locVertex.myUv[0] = aSource.myUvs[size_t(t) - 1].first;
    locVertex.myUv[1] = aSource.myUvs[size_t(t) - 1].second;
    // Taken before the vertex is added, so the old count is the new vertex's index.
    anIndex = uint16_t(aPart.myVertices.size());
    aPart.myVertices.push_back(locVertex);
    aPart.myCorners[aCorner] = anIndex;
    return true;
  }

  // Reads the source line by line, the first word deciding how the rest is read. Elements must
  // stand before the faces that use them. The first bad line ends the reading and leaves aSource
  // partly filled, so the caller must not use it after a false.
  bool locRead(const char* aFile, Source& aSource)
  {
    std::ifstream locIn(aFile);
    if (!locIn)
      return locFail(aFile, 0, "cannot be read");
    std::string locText;
    // The bone's name for parts that no "g" line precedes.
    std::string locBone = "body";
    int locLine = 0;
    while (std::getline(locIn, locText))
    {
      // Blank and comment lines are counted before they are skipped, so that a reported number
      // matches the file.
      ++locLine;
      std::istringstream locWords(locText);
      std::string locKey;
      if (!(locWords >> locKey) || locKey[0] == '#')
        continue;
      if (locKey == "v" || locKey == "vn")
      {
        float x = 0, y = 0, z = 0;
        if (!(locWords >> x >> y >> z))
          return locFail(aFile, locLine, "a vector needs three numbers");
        (locKey == "v" ? aSource.myPositions : aSource.myNormals).push_back(KC_Vector3f(x, y, z));
      }
      else if (locKey == "vt")
      {
        float u = 0, v = 0;
        if (!(locWords >> u >> v))
          return locFail(aFile, locLine, "a texture coordinate needs two numbers");
        aSource.myUvs.push_back({u, v});
      }
      else if (locKey == "g")
        locWords >> locBone;
      else if (locKey == "usemtl")
      {
        // The part copies the bone name in force now: a "g" line takes effect at the next usemtl,
        // and two usemtl lines under one "g" make two parts and so two bones.
        Part locPart;
        locPart.myBone = locBone;
        if (!(locWords >> locPart.mySurface))
          return locFail(aFile, locLine, "usemtl needs a surface");
        // The order of the textures is the order of the stages.
        for (std::string t; locWords >> t;)
          locPart.myTextures.push_back(t);
        aSource.myParts.push_back(locPart);
      }
      else if (locKey == "f")
      {
        if (aSource.myParts.empty())
          return locFail(aFile, locLine, "a face before the first usemtl");
        Part& locPart = aSource.myParts.back();
        std::vector<uint16_t> locPolygon;
        for (std::string c; locWords >> c;)
        {
          uint16_t locIndex = 0;
          if (!locCorner(aSource, locPart, c, locIndex))
            return locFail(aFile, locLine, "a corner is not v/vt/vn of known elements (or the bone is too big)");
          locPolygon.push_back(locIndex);
        }
        if (locPolygon.size() < 3)
          return locFail(aFile, locLine, "a face needs three corners");
        // A fan around the first corner: corners 0 1 2 3 become the triangles 0 1 2 and 0 2 3,
        // which keeps the winding of the polygon. This suits convex polygons.
        for (size_t i = 1; i + 1 < locPolygon.size(); ++i)
          locPart.myIndices.insert(locPart.myIndices.end(), {locPolygon[0], locPolygon[i], locPolygon[i + 1]});
      }
      else
        return locFail(aFile, locLine, "unknown line");
    }
    return aSource.myParts.empty() ? locFail(aFile, locLine, "no faces") : true;
  }

  // A bone drawing aPart: its mesh with the geometry, a surface instance of
  // the part's surface name (the file itself is read when the model is
  // loaded) and one texture list per stage.
  KR_TemplateBone* locMakeBone(const std::string& aModel, int aNumber, const Part& aPart, float& aRadius)
  {
    // The number keeps the names apart when several parts belong to one bone name: part 0 of
    // "crate" may be "crate_body_0" and part 1 "crate_body_1".
    KC_String locName;
    locName.Format("%s_%s_%d", aModel.c_str(), aPart.myBone.c_str(), aNumber);
    KR_Mesh* locMesh = KR_Mesh::Create(locName.GetString());
    if (!locMesh)
      return nullptr;
    const uint32_t locFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;
    // The vertex size and the member offsets below are asked of KR_Vertex, so the layout is not
    // assumed here; the format used for both must be the one stored in the mesh.
    const int locSize = KR_Vertex::CalcVertexSize(locFormat);
    const size_t locCount = aPart.myVertices.size();
    // This array, the indices and the detail level are made with new[] and handed to SetGeometry;
    // nothing here deletes them.
    uint8_t* locBytes = new uint8_t[locCount * size_t(locSize)];
    for (size_t i = 0; i < locCount; ++i)
    {
      const Vertex& v = aPart.myVertices[i];
      uint8_t* locOut = locBytes + i * size_t(locSize);
      memcpy(locOut + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_XYZ, locFormat), v.myPosition, 12);
      memcpy(locOut + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, locFormat), v.myNormal, 12);
      memcpy(locOut + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, locFormat), v.myUv, 8);
      // The distance is measured from the model's origin, not from the middle of the part. aRadius
      // only grows and is carried from bone to bone by the caller, so a mesh's radius also covers
      // the parts before it, and the final value covers the whole model.
      const float locDistance =
        std::sqrt(v.myPosition[0] * v.myPosition[0] + v.myPosition[1] * v.myPosition[1] + v.myPosition[2] * v.myPosition[2]);
      aRadius = locDistance > aRadius ? locDistance : aRadius;
    }
    uint16_t* locIndices = new uint16_t[aPart.myIndices.size()];
    // Each index takes two bytes.
    memcpy(locIndices, aPart.myIndices.data(), aPart.myIndices.size() * 2);
    // One detail level holds all vertices and indices; the fields not set below stay zero.
    KR_MeshLod* locLods = new KR_MeshLod[1];
    memset(locLods, 0, sizeof(KR_MeshLod));
    locLods[0].myLodDistance = 1e15f;
    locLods[0].myNumVerts = uint32_t(locCount);
    locLods[0].myNumIndices = uint32_t(aPart.myIndices.size());
    locMesh->myVertexFormat = locFormat;
    locMesh->myVertexSize = locSize;
    locMesh->SetGeometry(locBytes, int(locCount), locIndices, int(aPart.myIndices.size()), locLods, 1);
    locMesh->myRadius = aRadius;
    locMesh->myNumStages = uint32_t(aPart.myTextures.size());
    locMesh->mySurfaceName = aPart.mySurface.c_str();
    locMesh->myVertexShaderName = "NORMAL_MESH";
    KR_Surface* locSurface = KR_Surface::CreateDetached(aPart.mySurface.c_str(), nullptr);
    if (!locSurface)
    {
      // No bone holds the mesh yet, so it has to be released here before giving up.
      locMesh->Release();
      return nullptr;
    }
    // This count, the array and the surface instance must agree with the mesh's myNumStages; all
    // four come from the part's number of textures.
    locSurface->myNumDefaultTextures = uint32_t(aPart.myTextures.size());
    locSurface->myDefaultTextures = new KR_Surface::DefaultTexture[aPart.myTextures.size()];
    for (size_t s = 0; s < aPart.myTextures.size(); ++s)
    {
      locSurface->myDefaultTextures[s].myList.myKind = 0;
      locSurface->myDefaultTextures[s].mySpecialCode = 0;
    }
    locMesh->mySurface = new KR_SurfaceInstance(locSurface, int(aPart.myTextures.size()));
    locMesh->myOwnsSurface = true;

    // The bone is made last, once the mesh and surface exist, so the failure paths above have no
    // bone to clean up.
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myName.Format("%s_%d", aPart.myBone.c_str(), aNumber);
    locBone->myStates.Add(new KR_BoneState());
    locBone->myMesh = locMesh;
    locBone->myDefaultTextures.SetCount(int(aPart.myTextures.size()));
    // The texture names go into the bone's lists, one name a stage; the surface's own lists above
    // get no names.
    for (size_t s = 0; s < aPart.myTextures.size(); ++s)
    {
      KR_TextureList& locList = locBone->myDefaultTextures[int(s)];
      locList.myKind = 0;
      locList.myAnimationScale = 1.0f;
      locList.myNames.Add(KC_String(aPart.myTextures[s].c_str()));
    }
    return locBone;
  }
}

// Reads the source, builds a template object with one bone for each part and has it written as the
// target. A wrong argument count exits with 2, any failure reported later with 1. The source is
// read first, so a bad one ends the program before the renderer starts.
int main(int argc, char** argv)
{
  if (argc != 3)
  {
    fprintf(stderr, "usage: zav_objtokrb <source.obj> <target.krb>\n");
    return 2;
  }
  Source locSource;
  if (!locRead(argv[1], locSource))
    return 1;
  KR_RenderSettings locSettings;
  if (!KR_RenderDummy::Create(locSettings))
  {
    fprintf(stderr, "zav_objtokrb: the device-less renderer did not start\n");
    return 1;
  }
  std::string locModel = argv[2];
  // Keeps what follows the last slash. Without a slash find_last_of gives npos, and npos + 1 wraps
  // to 0, so the whole name stays.
  locModel = locModel.substr(locModel.find_last_of('/') + 1);
  // Cut at the first dot, not the last: "crate.big.krb" gives "crate".
  locModel = locModel.substr(0, locModel.find('.'));
  KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory(locModel.c_str());
  bool locOk = locTemplate != nullptr;
  // The lowest radius a model can get, so that one with all its vertices at the origin still has a
  // radius above zero.
  float locRadius = 0.01f;
  // Stops at the first bone that cannot be made; nothing is written then.
  for (size_t i = 0; locOk && i < locSource.myParts.size(); ++i)
  {
    KR_TemplateBone* locBone = locMakeBone(locModel, int(i), locSource.myParts[i], locRadius);
    locOk = locBone != nullptr;
    if (locBone)
      locTemplate->myBones.Add(locBone);
  }
  if (locOk)
  {
    // The box starts inside out, so the first position sets both ends. It covers every "v" line,
    // used by a face or not, whereas the radius counts only the vertices of faces.
    KC_Vector3f locMin(1e30f, 1e30f, 1e30f), locMax(-1e30f, -1e30f, -1e30f);
    for (const KC_Vector3f& p : locSource.myPositions)
      for (int c = 0; c < 3; ++c)
      {
        locMin[c] = p[c] < locMin[c] ? p[c] : locMin[c];
        locMax[c] = p[c] > locMax[c] ? p[c] : locMax[c];
      }
    locTemplate->myRadius = locRadius;
    // The middle of the box: x from -1 to 3 gives 1.
    locTemplate->myHeaderVector = (locMin + locMax) * 0.5f;
    locOk = SaveTemplateObjectKRB(locTemplate, argv[2], -1);
  }
  // Reached on success and failure alike, and the template goes before the renderer is destroyed.
  if (locTemplate)
    locTemplate->Release();
  KR_Render::Destroy();
  if (!locOk)
  {
    fprintf(stderr, "zav_objtokrb: %s could not be written from %s\n", argv[2], argv[1]);
    return 1;
  }
  return 0;
}
