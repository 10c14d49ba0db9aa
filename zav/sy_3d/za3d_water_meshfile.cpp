// The water mesh file: XML-like text with CR LF line ends that holds the
// detailed mesh (positions, colours, triangles) and the low mesh (positions,
// triangles). The editor writes it after a rebuild; Init reads it back.
#include "za3d_water.h"

#include "kc_debug.h"
#include "kc_xmlparser.h"
#include "kf_file.h"
#include "kr_renderlock.h"

#include <cstring>

namespace
{
  // SaveWaterMesh writes this number as the version attribute, while ParseWaterMesh compares the
  // attribute with the text "1", so the two must change together.
  const int WATER_MESH_VERSION = 1;

  // Every number of a list takes at least one character and one separator,
  // so a count above half the text's length cannot be met by it.
  bool locCountFitsText(long long aNumbers, const KC_XmlValue& aText)
  {
    // The added 1 lets the last number go without a separator: the five characters of "1 2 3" give
    // (5 + 1) / 2 = 3 numbers.
    return aNumbers <= (long long)(aText.GetLength() + 1) / 2;
  }

  // A null element counts as 0, so locReadMesh can turn away an absent element through its test
  // for at least one.
  int locCount(const KC_XmlElement* anElement)
  {
    return anElement ? anElement->GetAttributeValue("count").GetInt() : 0;
  }

  // Positions and triangles of one mesh, checked: at most MAX_MESH_VERTICES
  // vertices, every index below the vertex count, the counts met by the text.
  bool locReadMesh(const KC_XmlElement* aVerts, const KC_XmlElement* aTris, const char* aWhat, const char* aFileName,
                   KC_GrowingArray<KC_Vector3f>& somePositions, KC_GrowingArray<int>& someIndices)
  {
    // Both counts come from the file and are not trusted yet; the tests below run in an order
    // where each one makes the next step possible.
    const int locVerts = locCount(aVerts), locTris = locCount(aTris);
    // This test also stops null elements, whose count is 0, before GetContent is called on them.
    if (locVerts < 1 || locTris < 1)
    {
      KC_ERROR("The water mesh %s has %d %s vertices and %d triangles; it needs at least one of each", aFileName,
               locVerts, aWhat, locTris);
      return false;
    }
    if (locVerts > ZA3D_Water::MAX_MESH_VERTICES)
    {
      KC_ERROR("The water mesh %s has %d %s vertices; 16-bit indices reach only %d", aFileName, locVerts, aWhat,
               int(ZA3D_Water::MAX_MESH_VERTICES));
      return false;
    }
    // The products are taken in 64 bits because the triangle count has no upper limit yet:
    // 1,000,000,000 triangles would need 3,000,000,000 numbers, more than an int holds. Once past
    // this test, 3 * locTris is bounded by the text's length and can be used as an int below.
    if (!locCountFitsText(3ll * locVerts, aVerts->GetContent()) ||
        !locCountFitsText(3ll * locTris, aTris->GetContent()))
    {
      KC_ERROR("The water mesh %s is cut short: its %s counts (%d vertices, %d triangles) are more than its text holds",
               aFileName, aWhat, locVerts, locTris);
      return false;
    }
    // The arrays get their full count first, because the text is parsed straight into their
    // storage through a pointer to element 0.
    somePositions.Reinit(locVerts, 1);
    somePositions.SetCount(locVerts);
    someIndices.Reinit(3 * locTris, 1);
    someIndices.SetCount(3 * locTris);
    if (aVerts->GetContent().GetVector3Array(&somePositions[0], locVerts) != locVerts ||
        aTris->GetContent().GetIntArray(&someIndices[0], 3 * locTris) != 3 * locTris)
    {
      KC_ERROR("The water mesh %s is cut short: fewer %s positions or indices than its counts", aFileName, aWhat);
      return false;
    }
    // With 4 vertices the indices 0 to 3 pass, while 4 and -1 are refused. The callers rely on
    // this when they narrow the indices to 16 bits.
    for (int i = 0; i < 3 * locTris; ++i)
      if (someIndices[i] < 0 || someIndices[i] >= locVerts)
      {
        KC_ERROR("The water mesh %s has the %s index %d at place %d, outside its %d vertices", aFileName, aWhat,
                 someIndices[i], i, locVerts);
        return false;
      }
    return true;
  }
}

// Formats a coordinate with at most three decimals and trims it. 3.0 becomes "3.000", loses zeros
// down to "3.0" and ends as "3"; 2.5 becomes "2.500" and ends as "2.50", since a zero goes only
// while another zero stands before it.
KC_String FormatWaterMeshFloat(float aValue)
{
  KC_String locText;
  locText.Format("%.3f", double(aValue + 0.0001f));
  const char* locChars = locText.GetString();
  int locLength = locText.GetLength();
  // Without the decimal point test, the zeros of a whole number such as 100 would be trimmed as
  // well.
  if (strchr(locChars, '.'))
  {
    while (locLength > 1 && locChars[locLength - 1] == '0' && locChars[locLength - 2] == '0')
      --locLength;
    if (locLength >= 2 && locChars[locLength - 2] == '.' && locChars[locLength - 1] == '0')
      locLength -= 2;
  }
  KC_String locResult;
  locResult.Append(locChars, locLength);
  return locResult;
}

// Returns false without a message when the name is null or the file cannot be opened; a failure
// while writing is logged and the file discarded.
bool ZA3D_Water::SaveWaterMesh(const char* aFileName) const
{
  KF_File locFile;
  if (!aFileName || !locFile.Open(aFileName, KF_File::OPEN_WRITE))
    return false;
  KC_String locLine;
  bool locOk = locFile.WriteLine("<watermesh");
  locLine.Format("\tversion=\"%d\"", WATER_MESH_VERSION);
  locOk = locOk && locFile.WriteLine(locLine) && locFile.WriteLine(">");
  // Both lambdas share locLine and locOk by reference, so after the first failed write the
  // remaining calls write nothing and the failure is handled once at the end.
  auto locPositions = [&](const char* anOpen, const char* aClose, const KC_GrowingArray<ZA3D_WaterVertex>& someVerts) {
    locLine.Format("\t<%s count=\"%d\">", anOpen, someVerts.Count());
    locOk = locOk && locFile.WriteLine(locLine);
    for (int i = 0; i < someVerts.Count() && locOk; ++i)
    {
      const ZA3D_WaterVertex& v = someVerts[i];
      // The three temporary strings live until the end of this statement, which keeps their
      // GetString pointers valid during Format.
      locLine.Format("\t\t%s %s %s", FormatWaterMeshFloat(v.myX).GetString(), FormatWaterMeshFloat(v.myY).GetString(),
                     FormatWaterMeshFloat(v.myZ).GetString());
      locOk = locFile.WriteLine(locLine);
    }
    locOk = locOk && locFile.WriteLine(aClose);
  };
  auto locTriangles = [&](const char* anOpen, const char* aClose, const KC_GrowingArray<uint16_t>& someIndices) {
    // The count is in triangles, not indices; ParseWaterMesh multiplies it by 3 again.
    const int locTris = someIndices.Count() / 3;
    locLine.Format("\t<%s count=\"%d\">", anOpen, locTris);
    locOk = locOk && locFile.WriteLine(locLine);
    for (int t = 0; t < locTris && locOk; ++t)
    {
      locLine.Format("\t\t%d %d %d", someIndices[3 * t], someIndices[3 * t + 1], someIndices[3 * t + 2]);
      locOk = locFile.WriteLine(locLine);
    }
    locOk = locOk && locFile.WriteLine(aClose);
  };
  locPositions("verts", "\t</verts>", myMeshVerts);
  locOk = locOk && locFile.WriteLine("\t<colors>");
  for (int i = 0; i < myMeshVerts.Count() && locOk; ++i)
  {
    // The word holds alpha, red, green, blue from the top byte down, but the text order is red,
    // green, blue, alpha: 0x80FF4020 is written as "255 64 32 128".
    const uint32_t c = myMeshVerts[i].myColor;
    locLine.Format("\t\t%d %d %d %d", int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF), int(c >> 24));
    locOk = locFile.WriteLine(locLine);
  }
  locOk = locOk && locFile.WriteLine("\t</colors>");
  locTriangles("tris", "\t</tris>", myMeshIndices);
  // The low mesh gets no colours in the file; ParseWaterMesh gives its vertices white.
  locPositions("lowverts", "\t</lowverts>", myLowMeshVerts);
  locTriangles("lowtris", "\t</lowtris>", myLowMeshIndices);
  locOk = locOk && locFile.WriteLine("</watermesh>");
  if (!locOk)
  {
    KC_ERROR("The water mesh could not be written to %s", aFileName);
    locFile.Discard();
    return false;
  }
  // The result of Close is the result of the save, so a failure it reports reaches the caller.
  return locFile.Close();
}

// Replaces the meshes under the render lock, so the arrays do not change while Render holds it.
// True means that the detailed mesh was parsed, even if CreateBuffers fails afterwards.
bool ZA3D_Water::LoadWaterMesh(const char* aFileName)
{
  KR_RenderLock locLock;
  ClearMeshes();
  if (!ParseWaterMesh(aFileName))
  {
    ClearMeshes();
    return false;
  }
  ReleaseBuffers();
  if (CreateBuffers())
    FillBuffers();
  return true;
}

// The member arrays are touched only after the detailed positions, indices and colours have all
// passed their checks.
bool ZA3D_Water::ParseWaterMesh(const char* aFileName)
{
  KC_XmlParser locParser;
  if (!aFileName || !locParser.Load(aFileName) || !locParser.GetRoot())
  {
    KC_ERROR("The water mesh %s cannot be read", aFileName ? aFileName : "");
    return false;
  }
  const KC_XmlElement* locRoot = locParser.GetRoot();
  if (!locRoot->GetName().Equals("watermesh"))
  {
    KC_ERROR("The water mesh %s does not begin with <watermesh", aFileName);
    return false;
  }
  const KC_XmlElement::Attribute* locVersion = locRoot->FindAttribute("version");
  if (!locVersion || !locVersion->myValue.Equals("1"))
  {
    KC_ERROR("The water mesh %s is not of version 1", aFileName);
    return false;
  }
  const KC_XmlElement* locVerts = locRoot->FindChild("verts");
  const KC_XmlElement* locColors = locRoot->FindChild("colors");
  const KC_XmlElement* locTris = locRoot->FindChild("tris");
  if (!locVerts || !locColors || !locTris)
  {
    KC_ERROR("The water mesh %s lacks its verts, colors or tris", aFileName);
    return false;
  }
  KC_GrowingArray<KC_Vector3f> locPositions;
  KC_GrowingArray<int> locIndices;
  if (!locReadMesh(locVerts, locTris, "detailed", aFileName, locPositions, locIndices))
    return false;
  // locReadMesh guarantees at least one vertex, so taking the address of element 0 below is valid.
  const int n = locPositions.Count();
  KC_GrowingArray<int> locColorValues(4 * n, 1);
  locColorValues.SetCount(4 * n);
  // The colours element is read without a count of its own; it must supply four numbers for each
  // vertex.
  if (!locCountFitsText(4ll * n, locColors->GetContent()) ||
      locColors->GetContent().GetIntArray(&locColorValues[0], 4 * n) != 4 * n)
  {
    KC_ERROR("The water mesh %s has fewer colours than its %d vertices", aFileName, n);
    return false;
  }
  myMeshVerts.Reinit(n, 1024);
  for (int i = 0; i < n; ++i)
  {
    const int* c = &locColorValues[4 * i];
    // Packs the four numbers back in the order SaveWaterMesh took them apart. The mask keeps the
    // low 8 bits, so 256 becomes 0 and does not spill into the next channel.
    const uint32_t locColor = uint32_t(c[0] & 0xFF) << 16 | uint32_t(c[1] & 0xFF) << 8 | uint32_t(c[2] & 0xFF) |
                              uint32_t(c[3] & 0xFF) << 24;
    myMeshVerts.Add(ZA3D_WaterVertex{locPositions[i].x, locPositions[i].y, locPositions[i].z, locColor});
  }
  // Narrowing to 16 bits loses nothing, as each index is below a vertex count of at most
  // MAX_MESH_VERTICES.
  myMeshIndices.Reinit(locIndices.Count(), 1024);
  for (int i = 0; i < locIndices.Count(); ++i)
    myMeshIndices.Add(uint16_t(locIndices[i]));

  // The low mesh is optional: a missing or damaged one leaves it empty.
  const KC_XmlElement* locLowVerts = locRoot->FindChild("lowverts");
  const KC_XmlElement* locLowTris = locRoot->FindChild("lowtris");
  // The two scratch arrays can be reused because the detailed mesh has been copied out of them. A
  // failure here logs its message but does not fail the load.
  if (locLowVerts && locLowTris &&
      locReadMesh(locLowVerts, locLowTris, "low", aFileName, locPositions, locIndices))
  {
    myLowMeshVerts.Reinit(locPositions.Count(), 512);
    for (int i = 0; i < locPositions.Count(); ++i)
      myLowMeshVerts.Add(ZA3D_WaterVertex{locPositions[i].x, locPositions[i].y, locPositions[i].z, 0xFFFFFFFFu});
    myLowMeshIndices.Reinit(locIndices.Count(), 512);
    for (int i = 0; i < locIndices.Count(); ++i)
      myLowMeshIndices.Add(uint16_t(locIndices[i]));
  }
  return true;
}
