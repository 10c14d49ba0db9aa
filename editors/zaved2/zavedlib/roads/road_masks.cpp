// A road's shading by the map-wide images: its brightness and opacity masks
// and the road editor's shade image, multiplied into its vertex colours.
#include "road.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_mesh.h"
#include "kr_renderlock.h"
#include "kr_vertex.h"
#include "roadeditor.h"
#include "roadmaskimage.h"
#include "roadstrip.h"

#include <cstring>

namespace
{
  // An empty name gives null without an error, since a mask is optional; a file that cannot be
  // read is reported. The caller owns the image.
  KC_Image* locLoadMask(const KC_String& aFile, const char* aRoad)
  {
    if (aFile.IsEmpty() || !KC_ImageFactory::GetInstance())
      return nullptr;
    KC_Image* locImage = KC_Image::Load(aFile);
    if (!locImage)
      KC_ERROR("The mask %s of road '%s' cannot be read; the road is shaded without it", aFile.GetString(), aRoad);
    return locImage;
  }

  // Rounds to the nearest value and clamps to 0..255: 101 at a factor of 0.5 gives 51.0 and so 51.
  uint32_t locScaleByte(uint32_t aByte, float aFactor)
  {
    const float c = float(aByte) * aFactor + 0.5f;
    return c <= 0.0f ? 0u : (c >= 255.0f ? 255u : uint32_t(c));
  }
}

void Road::LoadMasks()
{
  delete myBrightnessMask;
  delete myOpacityMask;
  myBrightnessMask = locLoadMask(GetFile("myGlobalBrightnessMask"), GetName());
  myOpacityMask = locLoadMask(GetFile("myGlobalOpacityMask"), GetName());
}

// The top byte is alpha and takes the opacity mask alone; the other three take brightness times
// shade. With both of those at 128 the factor is about 0.252, so a channel of 200 becomes 50.
uint32_t Road::MaskedColour(uint32_t aColour, float anX, float aZ) const
{
  const KC_Image* locShade = myRoadEditor ? myRoadEditor->GetShadeImage() : nullptr;
  float f = myBrightnessMask ? RoadMaskSample(*myBrightnessMask, anX, aZ) / 255.0f : 1.0f;
  if (locShade)
    f *= RoadMaskSample(*locShade, anX, aZ) / 255.0f;
  const float g = myOpacityMask ? RoadMaskSample(*myOpacityMask, anX, aZ) / 255.0f : 1.0f;
  return (locScaleByte(aColour >> 24, g) << 24) | (locScaleByte((aColour >> 16) & 0xFF, f) << 16) |
         (locScaleByte((aColour >> 8) & 0xFF, f) << 8) | locScaleByte(aColour & 0xFF, f);
}

// The colours are multiplied in place, so a second call on the same strip darkens it again; pass a
// freshly built one.
void Road::ApplyMasks(RoadStrip& aStrip) const
{
  if (!myBrightnessMask && !myOpacityMask && !(myRoadEditor && myRoadEditor->GetShadeImage()))
    return;
  for (RoadStripVertex& v : aStrip.myVertices)
    v.myColour = MaskedColour(v.myColour, v.myPosition.x, v.myPosition.z);
}

bool Road::ApplyMasks(KR_Mesh& aMesh) const
{
  KR_RenderLock locLock;
  const int locDiffuse = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aMesh.myVertexFormat);
  uint8_t* locVerts = aMesh.myNumTotalVerts > 0 ? aMesh.GetVerts() : nullptr;
  // A mesh without vertices passes if its format is right. The format is tested before the images,
  // so an unsuitable mesh is reported even when there is nothing to shade.
  if (locDiffuse < 0 || !KR_Vertex::HasPosition(aMesh.myVertexFormat) || (aMesh.myNumTotalVerts > 0 && !locVerts))
  {
    KC_ERROR("The mesh of road '%s' has no positions or colours to shade", GetName());
    return false;
  }
  if (!myBrightnessMask && !myOpacityMask && !(myRoadEditor && myRoadEditor->GetShadeImage()))
    return true;
  for (int i = 0; i < aMesh.myNumTotalVerts; ++i)
  {
    uint8_t* locVertex = locVerts + size_t(i) * size_t(aMesh.myVertexSize);
    float p[3];
    uint32_t locColour = 0;
    // The position is read from the start of the vertex, the colour from its offset in the format.
    // Copying through locals avoids unaligned access.
    memcpy(p, locVertex, sizeof(p));
    memcpy(&locColour, locVertex + locDiffuse, 4);
    locColour = MaskedColour(locColour, p[0], p[2]);
    memcpy(locVertex + locDiffuse, &locColour, 4);
  }
  return true;
}
