// The normal-map shader object over a stand-in back end that writes every
// variant's assembly: shared handles with counts, the smallest free id, a
// configuration that cannot be made leaves the list as it was, release and
// rebuild around a device loss, and the registers each draw sends.
#include "kr_d3dvs_normalmap.h"

#include "kr_d3dvs_nmgen.h"
#include "kr_vertex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zav_debugcapture.h"

namespace
{
class FakeBackEnd : public KR_D3DVS_NMBackEnd
{
public:
  bool CreateVertexShaders(KR_D3DVS_NMConfiguration& c) override
  {
    if (myFailNext)
      return false;
    KR_D3DVS_NMGen locGen(c.myConfig, c.myVariants, KR_D3DVSDeviceFacts());
    std::vector<char> locText(KR_D3DVS_NMGen::TEXT_BUFFER_SIZE);
    for (int v = -2; v < KR_NM_NUM_LIGHT_VARIANTS; ++v)
    {
      if (!c.myVariants.Get(v))
        continue;
      if (!locGen.GenerateAsm(v, locText.data()))
        return false;
      myTexts.push_back(locText.data());
    }
    ++myLive;
    return true;
  }
  void ReleaseVertexShaders(KR_D3DVS_NMConfiguration&) override { --myLive; }
  void SetShaderObject(const KR_D3DVS_NM_ShaderVariant& aVariant) override { myBound.push_back(&aVariant); }
  void SetVertexShaderConstants(int aFirst, const float* someRegisters, int aCount) override
  {
    myUploads.push_back({aFirst, aCount});
  }

  bool myFailNext = false;
  int myLive = 0;
  std::vector<std::string> myTexts;
  std::vector<const KR_D3DVS_NM_ShaderVariant*> myBound;
  std::vector<std::pair<int, int>> myUploads;
};

KR_D3DVSNMConfigData locSetup(uint32_t aFlags)
{
  KR_D3DVSNMConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV1;
  c.myFlags = aFlags;
  return c;
}
}

TEST(NormalMapShader, EqualSetUpsShareOneHandle)
{
  FakeBackEnd b;
  KR_D3DVS_Normalmap s(b);
  KR_D3DVS_NMHandle* h0 = s.GetCompiledShader(locSetup(0));
  KR_D3DVS_NMHandle* h0b = s.GetCompiledShader(locSetup(0));
  ASSERT_NE(h0, nullptr);
  EXPECT_EQ(h0, h0b);
  EXPECT_EQ(h0->myRefCount, 2);
  EXPECT_EQ(b.myTexts.size(), 4u);   // the four light variants, made once
  KR_D3DVS_NMHandle* h1 = s.GetCompiledShader(locSetup(KR_VSFLAG_SPECIAL_VCOL));
  KR_D3DVS_NMHandle* h2 = s.GetCompiledShader(locSetup(KR_VSFLAG_WIND));
  EXPECT_EQ(b.myTexts.size(), 13u);  // and the vertex-colour special
  EXPECT_EQ(h1->myId, 1);
  EXPECT_EQ(h2->myId, 2);
  EXPECT_GT(h2->mySerial, h1->mySerial);
  s.ReleaseCompiledShader(h0b);
  EXPECT_EQ(s.Count(), 3);
  s.ReleaseCompiledShader(h1);
  EXPECT_EQ(s.Count(), 2);
  KR_D3DVS_NMHandle* h3 = s.GetCompiledShader(locSetup(KR_VSFLAG_FILLLIGHTINAMBPASS));
  EXPECT_EQ(h3->myId, 1);   // the smallest id no handle uses
  // A configuration the back end cannot make: null, the list unchanged.
  b.myFailNext = true;
  EXPECT_EQ(s.GetCompiledShader(locSetup(KR_VSFLAG_OVERBRIGHT)), nullptr);
  EXPECT_EQ(s.Count(), 3);
  b.myFailNext = false;
  // Device loss and restore.
  s.ReleaseDeviceObjects();
  EXPECT_EQ(b.myLive, 0);
  EXPECT_TRUE(s.ReloadDeviceObjects());
  EXPECT_EQ(b.myLive, 3);
  s.ReleaseCompiledShader(h0);
  s.ReleaseCompiledShader(h2);
  s.ReleaseCompiledShader(h3);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(b.myLive, 0);
}

TEST(NormalMapShader, DrawsBindTheirVariantAndSendTheirRegisters)
{
  FakeBackEnd b;
  KR_D3DVS_Normalmap s(b);
  KR_D3DVS_NMHandle* h = s.GetCompiledShader(locSetup(0));
  ASSERT_NE(h, nullptr);
  KR_D3DVSNMDrawInputs in;
  const KC_Matrix44 P = KC_Matrix44::Identity();
  in.myProjection = &P;
  ZavDebugCapture locCapture;
  EXPECT_FALSE(s.SetConstants(in, 96));   // nothing active yet
  EXPECT_EQ(locCapture.CountErrors("no configuration is active"), 1);
  s.Activate(h, true);
  ASSERT_EQ(b.myUploads.size(), 1u);
  EXPECT_EQ(b.myUploads[0], std::make_pair(0, 1));   // c0
  ASSERT_TRUE(s.SetConstants(in, 96));
  EXPECT_EQ(b.myBound.back(), &h->myConfiguration->myVariants.myVariants[0]);
  EXPECT_EQ(b.myUploads.back(), std::make_pair(1, 9));   // c1 to c9
  in.myNumLights = 1;
  in.myLights[0].myType = KR_NM_LIGHT_POINT;
  ASSERT_TRUE(s.SetConstants(in, 96));
  EXPECT_EQ(b.myBound.back(), &h->myConfiguration->myVariants.myVariants[2]);
  EXPECT_EQ(b.myUploads.back(), std::make_pair(7, 6));   // c7 to c12
  // After another shader, c0 goes again and the next draw sends from c1.
  s.Activate(h, true);
  ASSERT_TRUE(s.SetConstants(in, 96));
  EXPECT_EQ(b.myUploads.back().first, 1);
  s.ReleaseCompiledShader(h);
  EXPECT_EQ(s.GetCurrent(), nullptr);
}
