// The GUI benchmark's scene: a frame of the manager's 16 pages queues on the
// drawer exactly what its peer arm queues directly, so that the benchmark's
// ratio compares like with like. A program of its own, as the scene installs
// the renderer's own surface hooks.
#include "kg_bench_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  // Each queued command as bytes, a text's start in the buffer replaced by
  // the text itself, so that two queues compare whatever their order.
  std::vector<std::string> locCommands(const KG_GuiDrawer* aDrawer)
  {
    std::vector<std::string> locOut;
    const KC_GrowingArray<KG_CacheData>& q = aDrawer->GetQueue();
    for (int i = 0; i < q.Count(); ++i)
    {
      KG_CacheData c = q[i];
      std::u16string locText;
      if (c.myType == KG_CacheData::TEXT)
      {
        locText.assign(aDrawer->GetTextBuffer() + c.myTextStart, size_t(c.myTextLength));
        c.myTextStart = 0;
      }
      std::string locBytes(reinterpret_cast<const char*>(&c), sizeof(c));
      locBytes.append(reinterpret_cast<const char*>(locText.data()), locText.size() * sizeof(char16_t));
      locOut.push_back(locBytes);
    }
    return locOut;
  }

  int locCountOf(const KG_GuiDrawer* aDrawer, int aType)
  {
    int n = 0;
    for (int i = 0; i < aDrawer->GetQueue().Count(); ++i)
      n += aDrawer->GetQueue()[i].myType == aType ? 1 : 0;
    return n;
  }
}

TEST(KG_BenchScene, ManagerFrameQueuesWhatThePeerQueuesDirectly)
{
  KG_Factory locFactory;
  KG_Manager* locManager = nullptr;
  kgbench::PageRects locRects;
  if (!kgbench::StartPages(locFactory, locManager, "kg_benchscene_skin.tga", &locRects))
  {
    kgbench::StopPages(locManager);
    GTEST_SKIP() << "no renderer, drawer or DejaVu Sans Bold";
  }
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(locRects.myPlates.size(), 768u);
  ASSERT_EQ(locRects.myLabels.size(), 256u);
  d->DiscardQueued();

  // Frames after the first too: the pages keep what they worked out once
  // (wrapped lines, hover) and must queue the same again. Under the
  // resting cursor, then with it over a label and off the screen.
  const float locPoints[][2] = {{0.01f, 0.01f}, {0.01f, 0.01f}, {3.5f * 128.0f / 1024.0f, 0.05f}, {-1.0f, -1.0f}};
  for (const auto& p : locPoints)
  {
    kgbench::RestingDevice locDevice(p[0], p[1]);
    EXPECT_EQ(locManager->Update(&locDevice), KG_Manager::UPDATE_OK);
    locManager->Render();
    EXPECT_EQ(locCountOf(d, KG_CacheData::PREFAB), 768);
    EXPECT_EQ(locCountOf(d, KG_CacheData::TEXT), 256);
    std::vector<std::string> locManagerQueue = locCommands(d);
    d->DiscardQueued();

    kgbench::QueueDirectly(d, locRects);
    std::vector<std::string> locDirectQueue = locCommands(d);
    d->DiscardQueued();

    ASSERT_EQ(locManagerQueue.size(), locDirectQueue.size());
    std::sort(locManagerQueue.begin(), locManagerQueue.end());
    std::sort(locDirectQueue.begin(), locDirectQueue.end());
    EXPECT_TRUE(locManagerQueue == locDirectQueue) << "cursor at " << p[0] << ", " << p[1];
  }
  kgbench::StopPages(locManager);
}
