// Shared pieces of the tree object tests: a model file on disk, a host and a
// forest that record what the trees ask of them, and an error capture.
#pragma once

#include "za3d_speedtreewrapper.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kc_image.h"
#include "kc_misc.h"
#include "zav_testutil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace za3dtest
{
  // A file of the test sources (ZAV_TEST_SOURCE_DIR, else "tests").
  inline std::string SourcePath(const std::string& aPath)
  {
    // Read from the environment on every call. The fallback is a relative path, so without the
    // variable the tests must run from the folder that holds "tests".
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locRoot ? locRoot : "tests") + "/" + aPath;
  }

  // Written past the file layer, as another program would, with its folders.
  inline void WriteFile(const std::string& aPath, const std::string& aText)
  {
    // The folders have to exist before the stream is opened, because an ofstream creates files but
    // no directories. For "a/b/c.txt" that means "a/b"; a name without a slash goes straight into
    // the current directory.
    const size_t locSlash = aPath.rfind('/');
    if (locSlash != std::string::npos)
      std::filesystem::create_directories(aPath.substr(0, locSlash));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read as soon as the function returns. Binary mode keeps the line ends as they are
    // given.
    std::ofstream(aPath, std::ios::binary) << aText;
  }

  // A trunk-only model: loaded at its own height as the size, its box is as
  // tall as its trunk, 0.85 of the height.
  inline std::string TrunkModel(float aHeight)
  {
    char locText[256];
    // Nine significant digits are enough to bring any float back unchanged, so a test can compare
    // with the same aHeight it passed in.
    snprintf(locText, sizeof(locText),
             "ztree 1\nheight %.9g\nheight_variance 0\nbranch_levels 0\nfronds 0\nleaves 0\nleaf_lods 1\n",
             double(aHeight));
    return locText;
  }

  // A model with every part: branches, fronds and leaves. Tests rely on some of these numbers, for
  // instance the four leaf LODs, for which the buffer test keeps a table of exactly four masks.
  const char ourModel[] =
    "ztree 1\n"
    "height 12\n"
    "height_variance 1\n"
    "trunk_radius 0.4\n"
    "branch_levels 2\n"
    "branches 5\n"
    "fronds 6\n"
    "leaf_clusters 4\n"
    "leaves 60\n"
    "leaf_size 0.9\n"
    "leaf_lods 4\n"
    "seed 3\n";

  // Listens for as long as the object lives, so a test declares it in the scope where it expects
  // errors. The listener list is given this object's address, which is why the destructor has to
  // take it out again.
  class ErrorCapture : public KC_DebugListener
  {
  public:
    ErrorCapture()
    {
      SetCompact(true);
      KC_Debug::AddErrorListener(this);
    }
    ~ErrorCapture() override { KC_Debug::RemoveErrorListener(this); }
    // The added line end keeps two messages apart, so Has cannot match a text that begins in one
    // and ends in the next.
    void Print(const char* aText) override { myText += std::string(aText) + "\n"; }
    bool Has(const char* aPart) const { return myText.find(aPart) != std::string::npos; }
    std::string myText;
  };

  // Reps are only tokens here: the host hands out addresses of its own.
  class FakeHost : public ZA3D_ISpeedTreeHost
  {
  public:
    void ApplyTreeEvent(ZA3D_SpeedTreeObject& aTree, int anEvent) override
    {
      // Recorded before the flag is set, and for every event, including those that change nothing
      // on the tree.
      myEvents.push_back(anEvent);
      // The game's events set the flags the tree code then reads.
      if (anEvent == ZA3D_TREEEVENT_FALL_EFFECT_SPAWNED)
        aTree.myFlags |= ZA3D_TREEFLAG_FALL_EFFECT_SPAWNED;
    }
    SY3D_Rep* CreateEffect(const char* aName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection) override
    {
      myEffects.push_back(aName);
      myEffectPositions.push_back(aPosition);
      myEffectDirections.push_back(aDirection);
      // The size is read after the push, so the first effect gets token 1, the seventh token 7 and
      // the eighth token 0. Addresses repeat after eight effects and must never be dereferenced.
      // With the flag off the request is still recorded, but the caller sees a failed creation.
      return myMakeEffectsFlag ? reinterpret_cast<SY3D_Rep*>(&myRepTokens[myEffects.size() % 8]) : nullptr;
    }
    void FadeOutRep(SY3D_Rep* aRep, float aTime, bool aDeleteFlag) override { myFadeTimes.push_back(aTime); }
    void AddTreeWithEffectReps(ZA3D_SpeedTreeObject* aTree) override { myTreesWithReps.push_back(aTree); }
    void DrawTreePart(const ZA3D_SpeedTreeDrawCall& aCall) override { myDraws.push_back(aCall); }
    bool IsSphereInView(const KC_Vector3f& aCentre, float aRadius) override { return myInViewFlag; }
    void PrintConsole(const char* aText) override { myConsole += aText; }
    void UploadLeafConstants(const KC_Vector4f* someConstants, int aFirst, int aCount) override
    {
      // Copied, so the values of each upload survive when the caller refills its buffer for the
      // next one. The first register is not kept, only the constants and through them their count.
      myUploads.push_back(std::vector<KC_Vector4f>(someConstants, someConstants + aCount));
    }
    int RenderTreeImage(ZA3D_SpeedTreeObject& aMaster, const ZA3D_SpeedTreeImageView& aView, const char* aFile) override;

    std::vector<int> myEvents;
    std::vector<std::string> myEffects;
    std::vector<KC_Vector3f> myEffectPositions;
    std::vector<KC_Vector3f> myEffectDirections;
    std::vector<float> myFadeTimes;
    std::vector<ZA3D_SpeedTreeObject*> myTreesWithReps;
    std::vector<ZA3D_SpeedTreeDrawCall> myDraws;
    std::vector<std::vector<KC_Vector4f>> myUploads;
    std::vector<ZA3D_SpeedTreeImageView> myImageViews;
    std::string myConsole;
    // Any other value makes RenderTreeImage fail with that value and write no file.
    int myImageResult = ZA3D_TREEIMAGE_OK;
    bool myMakeEffectsFlag = true;
    bool myInViewFlag = true;
    char myRepTokens[8] = {};
  };

  // Stands in for the renderer's capture: a frame of the view's size with
  // the clear colour and a block in the middle (the tree), saved as TGA.
  inline int FakeHost::RenderTreeImage(ZA3D_SpeedTreeObject& aMaster, const ZA3D_SpeedTreeImageView& aView,
                                       const char* aFile)
  {
    // Recorded before the result is looked at, so a capture that is set to fail still shows up in
    // the list.
    myImageViews.push_back(aView);
    if (myImageResult != ZA3D_TREEIMAGE_OK)
      return myImageResult;
    const int locChannels = aView.myAlphaFlag ? 4 : 3;
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(locChannels * 8, (unsigned)aView.myWidth, (unsigned)aView.myHeight));
    if (!locImage)
      return ZA3D_TREEIMAGE_CAPTURE_FAILED;
    // The colour is packed with the first channel in bits 16 to 23: 0x8080FF becomes the bytes
    // 128, 128, 255. The fourth byte makes the background transparent and is used only by images
    // with alpha.
    const unsigned char locClear[4] = {(unsigned char)(aView.myClearColour >> 16), (unsigned char)(aView.myClearColour >> 8),
                                       (unsigned char)aView.myClearColour, 0};
    const unsigned char locTree[4] = {40, 160, 220, 255};
    for (int y = 0; y < aView.myHeight; ++y)
      for (int x = 0; x < aView.myWidth; ++x)
      {
        // The bounds are half open. In a frame of 256 x 256 the block covers x from 64 to 191 and
        // y from 32 to 223, so it is 128 wide and 192 high.
        const bool locInside = x >= aView.myWidth / 4 && x < aView.myWidth * 3 / 4 && y >= aView.myHeight / 8 &&
                               y < aView.myHeight * 7 / 8;
        unsigned char* locPixel = locImage->GetPixel((unsigned)x, (unsigned)y);
        // The colour channels vary by 0 to 6 with the column, so the block is not one flat colour.
        // The largest sum is 220 + 6, which still fits a byte, and alpha stays at 255.
        for (int c = 0; c < locChannels; ++c)
          locPixel[c] = locInside ? (unsigned char)(locTree[c] + (c < 3 ? x % 7 : 0)) : locClear[c];
      }
    return locImage->Save(aFile) ? ZA3D_TREEIMAGE_OK : ZA3D_TREEIMAGE_CAPTURE_FAILED;
  }

  class FakeForest : public ZA3D_ISpeedTreeForest
  {
  public:
    int GetObjectCount() const override { return (int)myObjects.size(); }
    ZA3D_SpeedTreeObject* GetObject(int anIndex) const override
    {
      return anIndex >= 0 && anIndex < (int)myObjects.size() ? myObjects[(size_t)anIndex] : nullptr;
    }
    void SetTreeColour(int anIndex, uint32_t aColour) override { Grow(anIndex); myAlphas[(size_t)anIndex] = aColour; }
    uint32_t GetTreeAlpha(int anIndex) const override
    {
      // Reading does not grow the arrays; a tree whose colour was never set reads as 0, which is
      // fully transparent.
      return anIndex >= 0 && anIndex < (int)myAlphas.size() ? myAlphas[(size_t)anIndex] : 0;
    }
    // The pointer leads into a vector, so it holds only until a higher index makes Grow
    // reallocate.
    uint32_t* GetTreeFrameFlags(int anIndex) override
    {
      Grow(anIndex);
      return &myFrameFlags[(size_t)anIndex];
    }
    void SetPerTreeFlags(int anIndex, uint8_t aValue) override { Grow(anIndex); myPerTree[(size_t)anIndex] = aValue; }
    KR_SurfaceInstance* GetEditorCompositeSurface() const override
    {
      return reinterpret_cast<KR_SurfaceInstance*>(const_cast<char*>(&myToken));
    }
    void Grow(int anIndex)
    {
      // The three arrays always grow together, so the size of one stands for all of them. Entries
      // that exist keep their values, and the new per-tree flags start at 0xEE, which lets a test
      // tell an untouched entry from one set to 0. myObjects is filled separately.
      if (anIndex >= (int)myAlphas.size())
      {
        myAlphas.resize((size_t)anIndex + 1, 0);
        myFrameFlags.resize((size_t)anIndex + 1, 0);
        myPerTree.resize((size_t)anIndex + 1, 0xEE);
      }
    }
    std::vector<ZA3D_SpeedTreeObject*> myObjects;
    std::vector<uint32_t> myAlphas;
    std::vector<uint32_t> myFrameFlags;
    std::vector<uint8_t> myPerTree;
    char myToken = 0;
  };

  // Puts the shared state back to its defaults around each test.
  inline void ResetShared(ZA3D_ISpeedTreeHost* aHost)
  {
    ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
    locShared.myDefaultCell.myWindSources.RemoveAll();
    locShared.myDefaultCell.myPushSources.RemoveAll();
    // Both counters are carried over the reset and go on from where they were. Trees can still be
    // alive at this point: the buffer fixture resets in TearDown, while its master goes only with
    // the fixture.
    const int locSerial = locShared.mySerialCounter;
    const int64_t locRam = locShared.myRamBytes;
    // Assigning a fresh object puts every other field back, so a test may change quality flags,
    // time or render mode without restoring them.
    locShared = ZA3D_SpeedTreeShared();
    locShared.mySerialCounter = locSerial;
    locShared.myRamBytes = locRam;
    // Must come after the assignment above, which would overwrite it. Null leaves the shared state
    // without a host.
    locShared.myHost = aHost;
  }

  inline std::string WriteModel(const ZavTempDir& aDir, const char* aName, const char* aText)
  {
    const std::string locPath = aDir.File(aName);
    std::ofstream(locPath, std::ios::binary) << aText;
    return locPath;
  }

  // A master loaded from aText into aForest (as object 0 when it is empty).
  inline std::unique_ptr<ZA3D_SpeedTreeObject> LoadMaster(const std::string& aPath, FakeForest* aForest,
                                                            float aSize = 0.0f, float aVariance = 0.0f,
                                                            bool aTreeSetFlag = false)
  {
    auto locMaster = std::make_unique<ZA3D_SpeedTreeObject>();
    ZA3D_SpeedTreeLoadDesc locDesc;
    locDesc.myForest = aForest;
    // Only borrowed: aPath outlives the call to Load, so the pointer stays good for as long as the
    // description is used here.
    locDesc.myFilename = aPath.c_str();
    locDesc.mySize = aSize;
    locDesc.mySizeVariance = aVariance;
    locDesc.myTreeSetFlag = aTreeSetFlag;
    // The index is the place the master will take in the list, so it is set before loading while
    // the push waits for success. A failed load returns null and leaves the forest as it was. The
    // forest keeps a plain pointer, and the caller owns the tree.
    if (aForest)
      locMaster->myForestIndex = aForest->GetObjectCount();
    if (!locMaster->Load(locDesc))
      return nullptr;
    if (aForest)
      aForest->myObjects.push_back(locMaster.get());
    return locMaster;
  }

  // A push or wind source with fixed answers.
  class FakeSource : public ZA3D_ISpeedTreeForceSource
  {
  public:
    KC_Vector3f GetCurrentPosition() const override { return myPosition; }
    KC_Vector3f GetPreviousPosition() const override { return myPrevious; }
    float GetRadius() const override { return myRadius; }
    KC_Vector3f GetWindForce(ZA3D_SpeedTreeObject& aTree) override { return myForce; }
    float GetSquash(const ZA3D_SpeedTreeObject& aTree) override { return mySquash; }
    bool TryPushOver(ZA3D_SpeedTreeObject& aTree) override
    {
      // Counts refused attempts as well, so a test can tell "not asked" from "asked and declined".
      ++myPushTries;
      return myPushFlag;
    }
    KC_Vector3f myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
    KC_Vector3f myPrevious = KC_Vector3f(0.0f, 0.0f, 0.0f);
    float myRadius = 10.0f;
    KC_Vector3f myForce = KC_Vector3f(0.0f, 0.0f, 0.0f);
    float mySquash = 1.0f;
    bool myPushFlag = false;
    int myPushTries = 0;
  };
}
