// The dispatcher's posts through a publisher: numbers and arguments, the two
// texts it keeps for the shell, the message-box permission and subscriber
// order.
#include "guidispatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
  // Test double that logs each event it receives as an (event number, argument) pair, in arrival
  // order. The tests read the log directly to see what a dispatcher call posted.
  class Recorder : public ZavedEventSubscriber
  {
  public:
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myEvents.emplace_back(int(anEvent), anArgument);
      return true;
    }
    std::vector<std::pair<int, intptr_t>> myEvents;
  };

  void SubscribeAll(ZavedEventPublisher& aPublisher, Recorder& aRecorder)
  {
    // One recorder is subscribed to every number from 0 up to ZE_NUM_EVENTS, so a post under a
    // wrong number is still logged and shows up as a mismatch.
    for (int e = 0; e < ZE_NUM_EVENTS; ++e)
      aPublisher.Subscribe(ZavedEventType(e), &aRecorder);
  }
}

TEST(GuiDispatcher, OperationsPostTheirNumbers)
{
  ZavedEventPublisher locPublisher;
  GuiDispatcher d(&locPublisher, nullptr);
  Recorder r;
  SubscribeAll(locPublisher, r);
  const struct
  {
    // The lambdas capture nothing, so they convert to plain function pointers and the whole table
    // can be a constant array.
    bool (*myCall)(GuiDispatcher&);
    // Numbers are written as literals rather than enumerators, so renumbering the enum makes the
    // row fail.
    int myEvent;
    // A flag can travel in two ways: HideCursor(true) posts event 1 with argument 1, while
    // SetModifiedFlag picks event 40 or 41 and leaves the argument 0.
    intptr_t myArgument;
  } locRows[] = {
    {[](GuiDispatcher& g) { return g.SetModifiedFlag(true); }, 40, 0},
    {[](GuiDispatcher& g) { return g.SetModifiedFlag(false); }, 41, 0},
    {[](GuiDispatcher& g) { return g.ShowDialog(14); }, 5, 14},
    {[](GuiDispatcher& g) { return g.NotifyToolChanged(43); }, 8, 43},
    {[](GuiDispatcher& g) { return g.HideCursor(true); }, 1, 1},
    {[](GuiDispatcher& g) { return g.ClearStatusText(); }, 37, 0},
    {[](GuiDispatcher& g) { return g.ShowFinalizerDialog(); }, 46, 0},
    {[](GuiDispatcher& g) { return g.SaveMap(true); }, 48, 1},
    {[](GuiDispatcher& g) { return g.NotifyTerrainShadeChanged(); }, 105, 0},
    {[](GuiDispatcher& g) { return g.NotifyRenderSizeChanged(); }, 113, 0},
  };
  for (const auto& row : locRows)
  {
    r.myEvents.clear();
    EXPECT_TRUE(row.myCall(d));
    // Exactly one post per call. The assert also stops the test before the element accesses below
    // could index an empty log.
    ASSERT_EQ(r.myEvents.size(), 1u) << row.myEvent;
    EXPECT_EQ(r.myEvents[0].first, row.myEvent);
    EXPECT_EQ(r.myEvents[0].second, row.myArgument);
  }
}

TEST(GuiDispatcher, EventsWithoutSubscriberAnswerFalse)
{
  ZavedEventPublisher locPublisher;
  GuiDispatcher d(&locPublisher, nullptr);
  for (int e : {35, 55, 70, 71, 72, 80})
    EXPECT_FALSE(d.Post(ZavedEventType(e), 0)) << e;
}

TEST(GuiDispatcher, APointerAboveFourGigabytesPassesIntact)
{
  ZavedEventPublisher locPublisher;
  GuiDispatcher d(&locPublisher, nullptr);
  Recorder r;
  SubscribeAll(locPublisher, r);
  // The address needs more than 32 bits; cut to 32 it would come back as 0x56789AB0. No object
  // lives there, so it is only compared.
  void* locObject = reinterpret_cast<void*>(uintptr_t(0x0000123456789AB0ull));
  ASSERT_TRUE(d.NotifyRoadAdded(locObject));
  ASSERT_EQ(r.myEvents.size(), 1u);
  EXPECT_EQ(reinterpret_cast<void*>(r.myEvents[0].second), locObject);
  static_assert(sizeof(intptr_t) == sizeof(void*), "event arguments hold a pointer");
}

TEST(GuiDispatcher, StatusAndMessageBoxTextsAreKeptBeforeThePost)
{
  ZavedEventPublisher locPublisher;
  bool locAllowed = true;
  // The dispatcher gets the flag's address, so clearing the flag later takes effect without
  // building a new dispatcher.
  GuiDispatcher d(&locPublisher, &locAllowed);
  struct TextReader : public ZavedEventSubscriber
  {
    GuiDispatcher* myDispatcher = nullptr;
    std::string myStatus, myBox;
    bool Receive(ZavedEventType anEvent, intptr_t) override
    {
      // The text is fetched from inside Receive, so storing it only after the post would leave the
      // old text here and fail the test.
      if (anEvent == ZE_SET_STATUS_TEXT)
        myStatus = myDispatcher->GetStatusText();
      if (anEvent == ZE_SHOW_MESSAGE_BOX)
        myBox = myDispatcher->GetMessageBoxText();
      return true;
    }
  } locReader;
  locReader.myDispatcher = &d;
  locPublisher.Subscribe(ZE_SET_STATUS_TEXT, &locReader);
  locPublisher.Subscribe(ZE_SHOW_MESSAGE_BOX, &locReader);
  EXPECT_TRUE(d.SetStatusText("Undoing..."));
  EXPECT_EQ(locReader.myStatus, "Undoing...");
  EXPECT_TRUE(d.ShowMessageBox("first", GuiDispatcher::MESSAGE_BOX_ERROR));
  EXPECT_EQ(locReader.myBox, "first");
  // Not permitted: nothing kept, nothing posted.
  locAllowed = false;
  EXPECT_FALSE(d.ShowMessageBox("second", GuiDispatcher::MESSAGE_BOX_ERROR));
  // The refused call must leave the earlier text in place.
  EXPECT_STREQ(d.GetMessageBoxText(), "first");
}

TEST(GuiDispatcher, SubscribersAreHeldOnceAndKeepTheirOrder)
{
  ZavedEventPublisher locPublisher;
  GuiDispatcher d(&locPublisher, nullptr);
  std::vector<int> locOrder;
  struct Tagged : public ZavedEventSubscriber
  {
    std::vector<int>* myOrder;
    int myTag;
    Tagged(std::vector<int>* anOrder, int aTag) : myOrder(anOrder), myTag(aTag) {}
    bool Receive(ZavedEventType, intptr_t) override
    {
      myOrder->push_back(myTag);
      return true;
    }
  } a(&locOrder, 1), b(&locOrder, 2), c(&locOrder, 3);
  // The first subscriber is added twice. A second entry would give 1, 2, 1, 3 and a move to the
  // back 2, 1, 3; both fail.
  for (Tagged* t : {&a, &b, &a, &c})
    locPublisher.Subscribe(ZE_TOOL_CHANGED, t);
  d.NotifyToolChanged(44);
  EXPECT_EQ(locOrder, (std::vector<int>{1, 2, 3}));
  locOrder.clear();
  // Removal names no event, and the remaining two must keep their relative order.
  locPublisher.Unsubscribe(&b);
  d.NotifyToolChanged(44);
  EXPECT_EQ(locOrder, (std::vector<int>{1, 3}));
}
