// The per-frame action-state update with every action bound four times (a
// key pair, two keys and a mouse input), beside a plain loop that reads the
// same device states for the same inputs. The goal: the update within twice
// the plain loop.
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "syco_controlleroptions.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
  class BenchInput : public KI_Input
  {
  public:
    static BenchInput* Make()
    {
      BenchInput* locInput = new BenchInput();
      Install(locInput);
      // The order of adding sets the device index: the keyboard becomes 0 and the mouse 1, as the
      // mappings and the state setup below expect.
      locInput->AddDevice(new KI_InputDevice(KI_InputDevice::TYPE_KEYBOARD, 0, NUM_KEYBOARD_BUTTONS,
                                             NUM_KEYBOARD_BUTTONS));
      locInput->AddDevice(new KI_InputDevice(KI_InputDevice::TYPE_MOUSE, 3, 8, 8));
      return locInput;
    }
  };

  struct Scene
  {
    Scene()
    {
      // Each run of a benchmark function makes a new Scene, but the input instance and its two
      // devices are created once and reused.
      if (!KI_Input::GetInstance())
        BenchInput::Make();
      // Clears whatever mappings the options hold, so that the loop below alone decides the
      // workload.
      myOptions.myMappings.RemoveAll();
      const int B = SYCO_ActionMappingInput::BUTTON;
      for (int a = 0; a < SYCO_ControllerOptions::NUM_ACTIONS; ++a)
      {
        // Keys 2 to 81, then round again: action 80 shares key 2 with action 0.
        const int locKey = 2 + a % 80;
        myOptions.SetMapping(a, 0, 29, B, 0, locKey, B, false);
        myOptions.AddMapping(a, 0, locKey, B);
        myOptions.AddMapping(a, 0, 100 + a, B);
        // Odd actions get a mouse axis and even ones a mouse button. Action 1 takes axis 1
        // negative, action 3 axis 0 positive; the remainders stay within 3 axes and 8 buttons.
        if (a % 2)
          myOptions.AddMapping(a, 1, a % 3, a % 4 < 2 ? SYCO_ActionMappingInput::NEGATIVE_AXIS
                                                       : SYCO_ActionMappingInput::POSITIVE_AXIS);
        else
          myOptions.AddMapping(a, 1, a % 8, B);
      }
      // A few keys held, ctrl among them, and the mouse moving.
      KI_InputDevice* locKeys = KI_Input::GetInstance()->GetDeviceAt(0);
      // Key 29 is the first half of every pair, so holding it with key 5 completes the pair of
      // action 3, whose single-key mapping is down as well.
      for (int k : {29, 5, 17, 30, 120, 150})
        locKeys->myButtons[k].myIsDown = true;
      KI_InputDevice* locMouse = KI_Input::GetInstance()->GetDeviceAt(1);
      // One axis negative and one positive, so some axis mappings agree with the movement and
      // others oppose it. The states are set once and stay the same through the timed loop.
      locMouse->myAxes[0].myValue = -2.0f;
      locMouse->myAxes[1].myValue = 1.0f;
      locMouse->myButtons[0].myIsDown = true;
    }
    SYCO_ControllerOptions myOptions;
  };

  void BM_UpdateActionStates(benchmark::State& aState)
  {
    Scene locScene;
    float locTime = 0.0f;
    for (auto _ : aState)
    {
      // Moves the clock on by 16 ms per update, about 60 frames a second, so that successive
      // updates do not all see the same time.
      locTime += 0.016f;
      KI_Time::ourCurrentTime = locTime;
      locScene.myOptions.UpdateActionStates();
      benchmark::DoNotOptimize(locScene.myOptions.myDownFlags);
    }
    aState.counters["mappings"] = locScene.myOptions.myMappings.Count();
  }
  BENCHMARK(BM_UpdateActionStates);

  // The same inputs read one by one into per-action flags, with nothing of
  // the evaluation's rules.
  void BM_PlainDeviceReads(benchmark::State& aState)
  {
    Scene locScene;
    const KI_Input* locInput = KI_Input::GetInstance();
    const SYCO_ControllerOptions& o = locScene.myOptions;
    uint8_t locDown[SYCO_ControllerOptions::NUM_ACTIONS];
    uint8_t locPressed[SYCO_ControllerOptions::NUM_ACTIONS];
    float locAnalog[SYCO_ControllerOptions::NUM_ACTIONS];
    for (auto _ : aState)
    {
      // Cleared inside the timed loop because the reads below only OR and add into these arrays;
      // old values would otherwise carry over.
      memset(locDown, 0, sizeof(locDown));
      memset(locPressed, 0, sizeof(locPressed));
      memset(locAnalog, 0, sizeof(locAnalog));
      for (int i = 0; i < o.myMappings.Count(); ++i)
      {
        const SYCO_ActionMapping& m = o.myMappings[i];
        // Each input counts alone: a key pair marks its action as down when either key is held,
        // where a real pair would need both.
        for (uint32_t j = 0; j < m.myNumInputs; ++j)
        {
          const SYCO_ActionMappingInput& in = m.myInputs[j];
          const KI_InputDevice* d = locInput->GetDeviceAt((uint32_t)in.myDeviceIndex);
          // Both axis directions take the else branch and add the raw value, so a negative-axis
          // mapping is not sign-corrected here.
          if (in.myButtonAxis == SYCO_ActionMappingInput::BUTTON)
          {
            locDown[m.myAction] |= d->IsDown(in.myInputIndex);
            locPressed[m.myAction] |= d->WasPressed(in.myInputIndex);
          }
          else
            locAnalog[m.myAction] += d->myAxes[in.myInputIndex].myValue;
        }
      }
      benchmark::DoNotOptimize(locDown);
      benchmark::DoNotOptimize(locPressed);
      benchmark::DoNotOptimize(locAnalog);
    }
  }
  BENCHMARK(BM_PlainDeviceReads);
}
