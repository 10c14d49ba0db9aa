/*
 * Turns the first LOD of each chosen mesh into big-endian LWO2 chunks in memory and writes the
 * result to disk in one go. LwoBytes is the growing buffer: small writers append values, and Chunk
 * wraps one finished buffer into another with tag, length and padding, so a chunk's size is known
 * before its header is written. locWriteLayer appends one mesh as a layer, and locWriteForm puts
 * all layers into the outer FORM and saves it. Both public functions gather their layers first, so
 * the file is opened only once its whole content exists.
 */
#include "kr_savelwo.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_splinepath.h"
#include "kr_templateobject.h"

#include <cstring>

namespace
{
  // Big-endian bytes of one chunk under construction. Writers that know their
  // size say so up front; past that the room at least doubles, so that a
  // large object is never copied once per step of the array.
  class LwoBytes
  {
  public:
    explicit LwoBytes(int aReserve = 64) : myBytes(aReserve > 0 ? aReserve : 0, 256, false) {}

    int GetSize() const { return myBytes.Count(); }
    const uint8_t* GetBytes() const { return myBytes.GetBuffer(); }

    void U2(uint32_t aValue)
    {
      MakeRoom(2);
      myBytes.Add(uint8_t(aValue >> 8));
      myBytes.Add(uint8_t(aValue));
    }
    void U4(uint32_t aValue)
    {
      U2(aValue >> 16);
      U2(aValue & 0xFFFF);
    }
    // The bits are copied unchanged and then written high byte first, so 1.0f (0x3F800000) becomes
    // 3F 80 00 00 whatever the byte order of the machine.
    void F4(float aValue)
    {
      uint32_t locBits;
      memcpy(&locBits, &aValue, 4);
      U4(locBits);
    }
    void Tag(const char* aTag) { Bytes(reinterpret_cast<const uint8_t*>(aTag), 4); }
    // Point and polygon indices: two bytes up to 0xFEFF, else 0xFF and 24 bits.
    void VX(uint32_t aValue)
    {
      // The short form stops at 0xFEFF so that its first byte is never 0xFF, which marks the long
      // form. 0xFF00 is therefore written as FF 00 FF 00.
      if (aValue <= 0xFEFF)
        U2(aValue);
      else
      {
        MakeRoom(4);
        myBytes.Add(0xFF);
        myBytes.Add(uint8_t(aValue >> 16));
        myBytes.Add(uint8_t(aValue >> 8));
        myBytes.Add(uint8_t(aValue));
      }
    }
    void S0(const char* aText)
    {
      // The length counts the closing zero, and the pad keeps the total even: "null" takes 5 + 1
      // bytes, an empty string 1 + 1.
      const size_t locLength = strlen(aText) + 1;
      Bytes(reinterpret_cast<const uint8_t*>(aText), int(locLength));
      if (locLength & 1)
        Bytes(&ourPad, 1);
    }
    // A chunk (4-byte length) or a sub-chunk (2-byte length), padded to even.
    void Chunk(const char* aTag, const LwoBytes& aData, bool aSubChunk = false)
    {
      // Room for a 4-byte tag, a length of up to 4 bytes and one pad byte. The length written
      // below leaves the pad byte out.
      MakeRoom(aData.GetSize() + 9);
      Tag(aTag);
      if (aSubChunk)
        U2(uint32_t(aData.GetSize()));
      else
        U4(uint32_t(aData.GetSize()));
      Append(aData);
      if (aData.GetSize() & 1)
        Bytes(&ourPad, 1);
    }
    void Append(const LwoBytes& aData) { Bytes(aData.GetBytes(), aData.GetSize()); }

  private:
    static constexpr uint8_t ourPad = 0;

    void Bytes(const uint8_t* someBytes, int aCount)
    {
      if (aCount <= 0)
        return;
      // Copied in place: the array's own bulk add would round the room up by
      // its step on every call.
      MakeRoom(aCount);
      const int locAt = myBytes.Count();
      myBytes.SetCount(locAt + aCount);
      memcpy(myBytes.GetBuffer() + locAt, someBytes, size_t(aCount));
    }
    void MakeRoom(int aCount)
    {
      const int locNeeded = myBytes.Count() + aCount;
      if (locNeeded <= myBytes.GetCapacity())
        return;
      const int locDoubled = 2 * myBytes.GetCapacity();
      myBytes.Reserve(locNeeded > locDoubled ? locNeeded : locDoubled);
    }

    KC_GrowingArray<uint8_t> myBytes;
  };

  void locWriteLayer(LwoBytes& aForm, const KR_Mesh& aMesh, const KC_Matrix44& aTransform, int aLayer)
  {
    // A mesh without LODs gives a layer with no points and no polygons. Only KR_SaveMeshAsLwo can
    // bring one here, as KR_SaveAsLwo skips such meshes.
    const KR_MeshLod* locLod = aMesh.myNumLods > 0 ? &aMesh.myLods[0] : nullptr;
    const uint32_t locFirst = locLod ? locLod->myFirstVert : 0;
    const uint32_t locCount = locLod ? locLod->myNumVerts : 0;
    LwoBytes locLayer(32 + int(strlen((const char*)aMesh.myName)));
    locLayer.U2(uint32_t(aLayer));
    locLayer.U2(0);
    locLayer.F4(0), locLayer.F4(0), locLayer.F4(0);
    locLayer.S0((const char*)aMesh.myName);
    aForm.Chunk("LAYR", locLayer);

    LwoBytes locPoints(12 * int(locCount));
    for (uint32_t i = 0; i < locCount && aMesh.myVerts; ++i)
    {
      float p[3];
      // The position is read from the first 12 bytes of each vertex, whatever else the vertex
      // holds. The points are row vectors, so row 3 of the matrix adds the translation.
      memcpy(p, aMesh.myVerts + size_t(locFirst + i) * size_t(aMesh.myVertexSize), 12);
      for (int c = 0; c < 3; ++c)
        locPoints.F4(p[0] * aTransform(0, c) + p[1] * aTransform(1, c) + p[2] * aTransform(2, c) + aTransform(3, c));
    }
    aForm.Chunk("PNTS", locPoints);

    // Three indices of at most 4 bytes and a count per triangle; a polygon
    // index and a surface tag per triangle.
    const int locTriangles = locLod && aMesh.myIndices ? int(locLod->myNumIndices / 3) : 0;
    LwoBytes locPolygons(4 + 14 * locTriangles), locTags(4 + 6 * locTriangles);
    locPolygons.Tag("FACE");
    locTags.Tag("SURF");
    uint32_t locWritten = 0;
    if (locLod && aMesh.myIndices)
    {
      for (uint32_t t = 0; t + 2 < locLod->myNumIndices; t += 3)
      {
        uint16_t locLocal[3];
        bool locInside = true;
        for (int c = 0; c < 3; ++c)
        {
          // Indices count from the start of the mesh's vertex buffer, while the layer holds only
          // this LOD's points. With a first vertex of 100, index 103 becomes 3, and index 98 wraps
          // to 65534, which the range check rejects for any smaller LOD.
          locLocal[c] = uint16_t(aMesh.myIndices[locLod->myFirstIndex + t + c] - locFirst);
          locInside = locInside && locLocal[c] < locCount;
        }
        if (!locInside)
          continue;
        locPolygons.U2(3);
        for (uint16_t locIndex : locLocal)
          locPolygons.VX(locIndex);
        // Counts only the triangles written, not t / 3, so that the tags still name the right
        // polygons after a triangle has been skipped.
        locTags.VX(locWritten++);
        locTags.U2(0);
      }
    }
    aForm.Chunk("POLS", locPolygons);
    LwoBytes locTagNames;
    locTagNames.S0("null");
    aForm.Chunk("TAGS", locTagNames);
    aForm.Chunk("PTAG", locTags);

    LwoBytes locSurface, locColor, locSmoothing;
    locSurface.S0("null");
    locSurface.S0("");
    locColor.F4(1.0f), locColor.F4(1.0f), locColor.F4(1.0f);
    locColor.VX(0);
    locSurface.Chunk("COLR", locColor, true);
    locSmoothing.U4(0x3F860419);
    locSurface.Chunk("SMAN", locSmoothing, true);
    aForm.Chunk("SURF", locSurface);
  }

  bool locWriteForm(const LwoBytes& aLayers, const char* aFileName)
  {
    LwoBytes locBody(4 + aLayers.GetSize());
    locBody.Tag("LWO2");
    locBody.Append(aLayers);
    LwoBytes locFile(9 + locBody.GetSize());
    locFile.Chunk("FORM", locBody);
    KF_File locOut;
    if (!aFileName || !locOut.Open(aFileName, KF_File::OPEN_WRITE))
    {
      KC_ERROR("Cannot open %s to write a LightWave object", aFileName ? aFileName : "(null)");
      return false;
    }
    const bool locWritten = locOut.Write(locFile.GetBytes(), uint32_t(locFile.GetSize()));
    // Close stands first so that it runs even after a failed write; the result needs both to
    // succeed.
    return locOut.Close() && locWritten;
  }
}

bool KR_SaveAsLwo(const KR_MainObject* anObject, const KC_Matrix44& aTransform, const char* aFileName,
                  int* aLayerCount)
{
  // Cleared first, so that every early return reports 0 layers; the real count is stored only
  // after the file has been written.
  if (aLayerCount)
    *aLayerCount = 0;
  const KR_TemplateObject* locTemplate = anObject ? anObject->GetTemplate() : nullptr;
  if (!locTemplate)
    return true;
  LwoBytes locLayers;
  int locLayer = 0;
  for (int i = 0; i < locTemplate->GetNumBones(); ++i)
  {
    const KR_TemplateBone& locBone = locTemplate->GetBone(i);
    if (locBone.myBoneGroupId != -1)
    {
      KC_DEBUG("Found skinned bone in mesh %s, won't write ok..", locTemplate->myName.GetString());
      continue;
    }
    const KR_Mesh* locMesh = locBone.myMesh;
    if (!locMesh || locBone.myStates.Count() == 0 || locMesh->myNumLods == 0 || locMesh->myLods[0].myNumVerts < 4)
      continue;
    if (!locBone.myStates[anObject->GetCurrentStateIndex(i)]->myVisible)
      continue;
    // The bone's matrix applies first, then aTransform. The layer number rises only for meshes
    // written, so layers run from 0 without gaps.
    locWriteLayer(locLayers, *locMesh, anObject->GetBoneMatrix(i) * aTransform, locLayer++);
  }
  if (locLayer == 0)
    return true;
  if (!locWriteForm(locLayers, aFileName))
    return false;
  if (aLayerCount)
    *aLayerCount = locLayer;
  return true;
}

bool KR_SaveMeshAsLwo(const KR_Mesh* aMesh, const KC_Matrix44& aTransform, const char* aFileName)
{
  // A null mesh is a failure here, whereas a null object above counts as nothing to write.
  if (!aMesh)
    return false;
  LwoBytes locLayers;
  locWriteLayer(locLayers, *aMesh, aTransform, 0);
  return locWriteForm(locLayers, aFileName);
}
