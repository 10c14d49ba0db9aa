// The unbound client functions ("zav.player", "zavp") that print texts,
// drive fades, moods and the tutorial, ask the selection and the input
// devices and send the player's actions and events to the server.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavp_pythonmodules.h"

#include "kc_debug.h"
#include "km_angleutils.h"
#include "ks2_engine.h"
#include "syco_map.h"
#include "zavo_pythonc.h"
#include "kc_stringutils.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "sy3d_render.h"
#include "syco_directory.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "za3d_moodmanager.h"
#include "zavp_root.h"
#include "zavp_scriptclient.h"
#include "zek.h"

#include <cmath>
#include <memory>
#include <cstring>

namespace
{
  // PLAYER_ACTION_END_OF_CUTSCENE is the number SendPlayerAction passes on for the one action name
  // it accepts. MAX_EVENT_LENGTH is inclusive and is compared with a strlen, so it counts bytes
  // and not letters.
  enum
  {
    PLAYER_ACTION_END_OF_CUTSCENE = 13,
    MAX_EVENT_LENGTH = 255,
  };

  // The text goes in as the argument of a "%s" format, so a percent sign inside it, as in a logged
  // text key, is printed and not read as a place. The logged file and line are those of this
  // helper, which is why callers pass the name of the function to blame.
  void LogError(const char* aFunction, const char* aText)
  {
    KC_Debug::InternalPosTracer(2, __FILE__, aFunction, __LINE__)("%s", aText);
  }

  // Sets the Python exception itself when there is no client, so a caller needs only to return
  // nullptr. Code that must stay quiet without a client, such as QueueText or SetAutoMoods, asks
  // ZAVP_ScriptClient::GetInstance() directly instead.
  ZAVP_ScriptClient* Client()
  {
    ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance();
    if (!locClient)
      PyErr_SetString(PyExc_RuntimeError, "Game client not initialized.");
    return locClient;
  }

  // A script's UTF-8 text as the engine's UTF-16 text.
  bool Utf8ToLoc(const char* aText, KC_Str<KC_LocChar>& anOut)
  {
    // The strict mode makes malformed UTF-8 fail here with Python's own exception set. On each
    // false return anOut is left as it was, and the caller must return nullptr to let that
    // exception through.
    PyObject* locUnicode = PyUnicode_DecodeUTF8(aText, (Py_ssize_t)strlen(aText), "strict");
    if (!locUnicode)
      return false;
    // The "-le" codec writes no byte order mark; plain "utf-16" would put one in front, and it
    // would become the first character of the text.
    PyObject* locWide = PyUnicode_AsEncodedString(locUnicode, "utf-16-le", "strict");
    // The decoded object is no longer needed whether or not the encoding worked, so it is released
    // before the null check and neither path leaks it.
    Py_DECREF(locUnicode);
    if (!locWide)
      return false;
    // Counts 16-bit units, not characters. "A" encodes to 2 bytes and gives 1 unit, while a
    // character above U+FFFF encodes to 4 bytes, a surrogate pair, and gives 2.
    const Py_ssize_t locCount = PyBytes_GET_SIZE(locWide) / 2;
    // One unit more than the text needs, for the terminator written below. A bytes object ends in
    // a single zero byte only, which is half a terminator for 16-bit text.
    KC_LocChar* locBuffer = new KC_LocChar[(size_t)locCount + 1];
    memcpy(locBuffer, PyBytes_AS_STRING(locWide), (size_t)locCount * 2);
    locBuffer[locCount] = 0;
    anOut = locBuffer;
    delete[] locBuffer;
    Py_DECREF(locWide);
    return true;
  }

  // ---- Text printing ------------------------------------------------------------

  // The drawing rules of the print functions: False without a GUI drawer;
  // queued only while the GUI shows, a local player exists and the mega map
  // page is not active.
  PyObject* QueueText(const KC_LocChar* aText, int aFont, float x, float y, int anRgb, int anAlpha)
  {
    // Asks for the client without raising: a print call made while there is no client or drawer
    // gives the script False and does not stop it with an exception.
    ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance();
    if (!locClient || !locClient->HasGuiDrawer())
      Py_RETURN_FALSE;
    // Packs alpha into the top byte above the 24-bit colour: alpha 128 with 0x00FF00 gives
    // 0x8000FF00. The mask drops whatever the script had in the colour's own top byte, which would
    // otherwise mix with the alpha, and the shift keeps only the low eight bits of the alpha.
    const uint32_t locColor = ((uint32_t)anAlpha << 24) | ((uint32_t)anRgb & 0x00FFFFFFu);
    // The result does not depend on this test. True means that the drawer exists, not that the
    // text was queued, so a script cannot use it to learn whether the player sees the text.
    if (!locClient->IsGuiHidden() && ZAVP_Root::ourPlayer && !locClient->IsGuiPageActive("MegaMap"))
      locClient->QueueText(aText, aFont, x, y, locColor);
    Py_RETURN_TRUE;
  }

  // Falls back to font 0 without a client. That value is never drawn with, because QueueText then
  // finds no client either and returns False.
  int NamedFont(const char* aName)
  {
    ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance();
    return locClient ? locClient->GetFontIndex(aName) : 0;
  }

  // Shared body of PrintText and PrintTextBig: the script passes text, x, y and colour, then
  // optionally an alpha that is otherwise 255. The two differ only in the font, which is looked up
  // anew on each call.
  PyObject* PrintWithFont(PyObject* anArgs, bool aBigFlag)
  {
    const char* locText;
    float x, y;
    int locRgb, locAlpha = 255;
    if (!PyArg_ParseTuple(anArgs, "sffi|i", &locText, &x, &y, &locRgb, &locAlpha))
      return nullptr;
    KC_Str<KC_LocChar> locWide;
    if (!Utf8ToLoc(locText, locWide))
      return nullptr;
    // The big font is found by its name through the client, the normal one by its index in the
    // game data. Without that data the normal font falls back to index 0 and the text is still
    // printed.
    int locFont;
    if (aBigFlag)
      locFont = NamedFont("StandardFont_big");
    else
    {
      const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
      locFont = locData ? locData->GetMemberValueInt("myObjectiveGuiInfo.myTargetIndicatorFont") : 0;
    }
    return QueueText(locWide.GetString(), locFont, x, y, locRgb, locAlpha);
  }

  PyObject* Player_PrintText(PyObject*, PyObject* anArgs) { return PrintWithFont(anArgs, false); }
  PyObject* Player_PrintTextBig(PyObject*, PyObject* anArgs) { return PrintWithFont(anArgs, true); }

  // The localised text of the key from the mission's "myLocStrings"; null
  // when the mission has none (the lookup logs it).
  const KC_LocChar* LocalisedText(const char* aKey)
  {
    // Each step down to the string table tolerates a null from the one before, so a missing
    // mission, missing statistics and a missing table all end in the same log entry and a null
    // result.
    const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
    const Zek* locStats = locMission ? locMission->GetSinglePlayerMissionStats() : nullptr;
    const Zek* locStrings = locStats ? locStats->GetMember("myLocStrings") : nullptr;
    if (!locStrings)
    {
      LogError("ZAVP_PythonC::PrintTextLoc", "The mission's single-player statistics have no myLocStrings");
      return nullptr;
    }
    return locStrings->GetMemberValueLocString(aKey);
  }

  // Localised printing with aCount integers (0 to 2) as the text's "%d" places.
  PyObject* PrintLocalised(PyObject* anArgs, const char* aFormat, int aCount)
  {
    // The key pointer belongs to the Python string in the argument tuple. It stays valid for the
    // whole call because the caller holds the tuple, so it is not copied or freed here.
    const char* locKey;
    // Both values start at 0 because both are handed to Format below, even when the script's
    // argument format fills only the first.
    int locValues[2] = {0, 0};
    float x, y;
    int locRgb, locAlpha = 255;
    // PyArg_ParseTuple is variadic and writes through one pointer for each unit of the format. The
    // "siiffi|i" format therefore needs the longer call with two integers, and "siffi|i" the
    // shorter one; a mismatch would write floats and integers through the wrong pointers.
    const bool locParsed = aCount == 2 ? PyArg_ParseTuple(anArgs, aFormat, &locKey, &locValues[0], &locValues[1], &x,
                                                          &y, &locRgb, &locAlpha)
                                       : PyArg_ParseTuple(anArgs, aFormat, &locKey, &locValues[0], &x, &y, &locRgb,
                                                          &locAlpha);
    if (!locParsed)
      return nullptr;
    const KC_LocChar* locText = LocalisedText(locKey);
    if (!locText)
      return nullptr;
    // The text is data: it may only read the integers this function passes.
    if (!ZAVP_PythonModules::IsIntegerFormat(locText, aCount))
    {
      char locMessage[400];
      // The key is cut to 255 characters so that the message with its count fits the 400
      // characters of the buffer.
      KC_SFormat(locMessage, sizeof(locMessage),
                 "The localised text %.255s is no format of exactly %d integer places; not printed", locKey, aCount);
      LogError("ZAVP_PythonC::PrintTextLoc", locMessage);
      Py_RETURN_FALSE;
    }
    KC_Str<KC_LocChar> locFormatted;
    // Both integers are passed whatever aCount is; the check above has settled how many the text
    // reads. With the values 3 and 5, a text "%d of %d" becomes "3 of 5".
    locFormatted.Format(locText, locValues[0], locValues[1]);
    return QueueText(locFormatted.GetString(), NamedFont("sp_info_text"), x, y, locRgb, locAlpha);
  }

  // Takes an integer after the key as PrintTextLocCatInt does, but with a count of 0 the text may
  // have no integer place, so the number is parsed and not shown.
  PyObject* Player_PrintTextLoc(PyObject*, PyObject* a) { return PrintLocalised(a, "siffi|i", 0); }
  PyObject* Player_PrintTextLocCatInt(PyObject*, PyObject* a) { return PrintLocalised(a, "siffi|i", 1); }
  PyObject* Player_PrintTextLocCatIntInt(PyObject*, PyObject* a) { return PrintLocalised(a, "siiffi|i", 2); }

  PyObject* Player_ShowTipText(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // Only the hash of the name is passed on, so this function cannot tell an unknown tip from a
    // known one and returns True for both.
    locClient->ShowTipText(KC_Adler32Hash(locName));
    Py_RETURN_TRUE;
  }

  PyObject* Player_ActivateGuiHandler(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    locClient->ActivateGuiHandler(locName);
    Py_RETURN_TRUE;
  }

  // Stands in when a script leaves out the optional colour. A colour that is given replaces all 32
  // bits, top byte included, unlike in the print functions, where the alpha is an argument of its
  // own.
  const uint32_t locDefaultFlashColor = 0xFFFF0000u;

  PyObject* Player_FlashWidget(PyObject*, PyObject* anArgs)
  {
    const char *locHandler, *locWidget;
    float locTime;
    // Set before parsing because PyArg_ParseTuple leaves the variable of an absent optional
    // argument untouched. The "I" format takes an unsigned int without an overflow check, so
    // colours with the top bit set pass.
    unsigned int locColor = locDefaultFlashColor;
    if (!PyArg_ParseTuple(anArgs, "ssf|I", &locHandler, &locWidget, &locTime, &locColor))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    locClient->FlashWidgetAny(locHandler, locWidget, locTime, locColor, 0.5f);
    Py_RETURN_TRUE;
  }

  // Shared body of the two button functions, which take the same arguments and differ only in the
  // client call they end in. The button is named by its hash, and an unknown name is not reported
  // here.
  PyObject* FlashButton(PyObject* anArgs, bool anOrderPaletteFlag)
  {
    const char* locButton;
    float locTime;
    unsigned int locColor = locDefaultFlashColor;
    if (!PyArg_ParseTuple(anArgs, "sf|I", &locButton, &locTime, &locColor))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    if (anOrderPaletteFlag)
      locClient->FlashOrderPaletteButton(KC_Adler32Hash(locButton), locTime, locColor);
    else
      locClient->FlashReinforcementButton(KC_Adler32Hash(locButton), locTime, locColor);
    Py_RETURN_TRUE;
  }

  PyObject* Player_FlashOrderPaletteButton(PyObject*, PyObject* a) { return FlashButton(a, true); }
  PyObject* Player_FlashReinforcementButton(PyObject*, PyObject* a) { return FlashButton(a, false); }

  // ---- Tutorials ------------------------------------------------------------------

  PyObject* Player_ShowTutorialHelper(PyObject*, PyObject* anArgs)
  {
    int locIndex;
    if (!PyArg_ParseTuple(anArgs, "i", &locIndex))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // A missing tutorial helper is not an error: the call does nothing and the script still gets
    // True. Only a missing client raises.
    if (locClient->HasTutorialHelper())
      locClient->ShowTutorialHelper(locIndex);
    Py_RETURN_TRUE;
  }

  PyObject* Player_HideAllTutorialHelpers(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    if (locClient->HasTutorialHelper())
      locClient->HideAllTutorialHelpers();
    Py_RETURN_TRUE;
  }

  PyObject* Player_SetTutorialMessage(PyObject*, PyObject* anArgs)
  {
    const char* locText;
    if (!PyArg_ParseTuple(anArgs, "s", &locText))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // The text is converted before the page is looked at, so malformed text raises even while the
    // tutorial page is closed and the message would be dropped.
    KC_Str<KC_LocChar> locWide;
    if (!Utf8ToLoc(locText, locWide))
      return nullptr;
    // The message is set only while the tutorial page is active and is not kept for later. A
    // script has to open the page first, since True comes back in both cases.
    if (locClient->HasTutorialHelper() && locClient->IsTutorialPageActive())
      locClient->SetTutorialMessage(locWide.GetString());
    Py_RETURN_TRUE;
  }

  // ---- Fades, level of detail and moods -------------------------------------------

  SY3D_Render* Render()
  {
    // The counterpart of Client() for the renderer: it leaves the exception set on null, so the
    // fade and level of detail functions can return nullptr at once.
    SY3D_Render* locRender = SY3D_Render::GetInstance();
    if (!locRender)
      PyErr_SetString(PyExc_RuntimeError, "SY3D_Render not initialized.");
    return locRender;
  }

  // The script's order is id, time, colour, while FadeOut takes the time first and the id last.
  // The id ties the two calls together, so a script must pass the same one to both.
  PyObject* Player_FadeIn(PyObject*, PyObject* anArgs)
  {
    int locId;
    float locTime;
    int locColor;
    if (!PyArg_ParseTuple(anArgs, "ifi", &locId, &locTime, &locColor))
      return nullptr;
    SY3D_Render* locRender = Render();
    if (!locRender)
      return nullptr;
    // The colour was parsed as a signed int, and the cast gives back its bit pattern: -16777216
    // becomes 0xFF000000.
    locRender->FadeIn((uint32_t)locColor, locTime, 1, locId);
    Py_RETURN_TRUE;
  }

  PyObject* Player_FadeOut(PyObject*, PyObject* anArgs)
  {
    float locTime;
    int locId;
    if (!PyArg_ParseTuple(anArgs, "fi", &locTime, &locId))
      return nullptr;
    SY3D_Render* locRender = Render();
    if (!locRender)
      return nullptr;
    locRender->FadeOut(locTime, locId);
    Py_RETURN_TRUE;
  }

  PyObject* Player_StopFade(PyObject*, PyObject*)
  {
    SY3D_Render* locRender = Render();
    if (!locRender)
      return nullptr;
    // Takes no id, unlike FadeOut, so a script cannot pick out a single fade with this call.
    locRender->ClearFades();
    Py_RETURN_TRUE;
  }

  // Shared body of the two LodFudge functions. The relative one hands the value over as a scale
  // and the other as an override, so the same number means different things in the two.
  PyObject* LodFudge(PyObject* anArgs, bool aRelativeFlag)
  {
    float locValue;
    if (!PyArg_ParseTuple(anArgs, "f", &locValue))
      return nullptr;
    SY3D_Render* locRender = Render();
    if (!locRender)
      return nullptr;
    if (aRelativeFlag)
      locRender->ScaleLodFudge(locValue);
    else
      locRender->SetLodFudgeOverride(locValue);
    Py_RETURN_TRUE;
  }

  PyObject* Player_OverrideGlobalLodFudge(PyObject*, PyObject* a) { return LodFudge(a, false); }
  PyObject* Player_OverrideGlobalLodFudgeRelative(PyObject*, PyObject* a) { return LodFudge(a, true); }

  // The renderer, the mood manager and the local player, or null with the
  // exception set.
  ZA3D_MoodManager* Moods()
  {
    // Called only for its check and its exception; the pointer is not used. The tests run in the
    // order renderer, mood manager, player, and the first that fails decides which message the
    // script sees.
    if (!Render())
      return nullptr;
    ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
    if (!locMoods)
    {
      PyErr_SetString(PyExc_RuntimeError, "Mood manager not initialized");
      return nullptr;
    }
    if (!ZAVP_Root::ourPlayer)
    {
      PyErr_SetString(PyExc_RuntimeError, "Player not initialized");
      return nullptr;
    }
    return locMoods;
  }

  // Does nothing without a client and raises nothing. Moods(), which both callers run first, does
  // not test for the client, so this function has to cope with its absence.
  void SetAutoMoods(bool anOnFlag)
  {
    if (ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance())
      locClient->EnableAutoMoods(anOnFlag);
  }

  PyObject* Player_SetMoodFrame(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    float locInterpolation;
    if (!PyArg_ParseTuple(anArgs, "sf", &locName, &locInterpolation))
      return nullptr;
    ZA3D_MoodManager* locMoods = Moods();
    if (!locMoods)
      return nullptr;
    // Automatic moods go off before the frame is set, so that they do not replace the script's
    // choice. They stay off afterwards, also when the frame turns out to be unknown, until
    // EnableAutoMoods switches them on again.
    SetAutoMoods(false);
    // -1 is the number handed to SetFrame for "DEFAULT". FindFrame reports an unknown name with a
    // negative number too, so "DEFAULT" has to be told apart by its text before the lookup;
    // otherwise a misspelt name would pass for the default frame.
    int locFrame = -1;
    if (strcmp(locName, "DEFAULT") != 0)
    {
      locFrame = locMoods->FindFrame(KC_Adler32Hash(locName));
      if (locFrame < 0)
      {
        PyErr_Format(PyExc_Exception, "No such mood frame exists ('%.255s')", locName);
        return nullptr;
      }
    }
    if (!locMoods->SetFrame(locFrame, locInterpolation))
    {
      PyErr_Format(PyExc_Exception, "Failed to set mood frame to '%.255s'", locName);
      return nullptr;
    }
    Py_RETURN_TRUE;
  }

  PyObject* Player_EnableAutoMoods(PyObject*, PyObject* anArgs)
  {
    int locOn;
    if (!PyArg_ParseTuple(anArgs, "i", &locOn))
      return nullptr;
    // Only the checks of Moods() matter here: the script gets an exception when the renderer, the
    // mood manager or the player is missing, although the switch itself goes through the client.
    if (!Moods())
      return nullptr;
    SetAutoMoods(locOn != 0);
    Py_RETURN_TRUE;
  }

  // ---- Selection and input ----------------------------------------------------------

  PyObject* Player_GetSelectedUnit(PyObject*, PyObject* anArgs)
  {
    // The fallback to a tangible unit is on unless the script passes a number other than 1; 0 and
    // 2 both turn it off.
    int locFallback = 1;
    if (!PyArg_ParseTuple(anArgs, "|i", &locFallback))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // The leader of the first selected squad wins over the fallback. The counts are tested before
    // index 0 is asked for, so neither getter is called on an empty list, and -1 tells the script
    // that there is no unit.
    if (locClient->GetNumSelectedSquads() > 0)
      return PyLong_FromLong(locClient->GetSelectedSquadLeader(0));
    if (locFallback == 1 && locClient->GetNumTangibleUnits() > 0)
      return PyLong_FromLong(locClient->GetTangibleUnit(0));
    return PyLong_FromLong(-1);
  }

  PyObject* Player_GetSelectedUnits(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // A failed allocation ends the outer loop at its first test, and the null list is returned
    // with Python's memory error set. With nothing selected the script gets an empty list, not
    // None.
    PyObject* locList = PyList_New(0);
    for (int s = 0; locList && s < locClient->GetNumSelectedSquads(); ++s)
      for (int i = 0; i < locClient->GetNumSelectedSquadUnits(s); ++i)
      {
        PyObject* locId = PyLong_FromLong(locClient->GetSelectedSquadUnit(s, i));
        // On failure both the new number, which may be null, and the half-filled list are
        // released, so the script sees the exception and never a partial selection.
        if (!locId || PyList_Append(locList, locId) < 0)
        {
          Py_XDECREF(locId);
          Py_DECREF(locList);
          return nullptr;
        }
        // PyList_Append takes a reference of its own, so the one from PyLong_FromLong has to be
        // given up here or each id would leak.
        Py_DECREF(locId);
      }
    return locList;
  }

  PyObject* Player_UndoSelection(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // Goes through the console as a faked press of the action, so the line must keep the spelling
    // of the console command and of the action name.
    locClient->RunConsoleLine("FakeActionPress UNDO_SELECTION");
    Py_RETURN_TRUE;
  }

  PyObject* Player_ChooseDropZone(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    locClient->EnterDropZoneSelection();
    Py_RETURN_TRUE;
  }

  // Gives the first device of the type, index 0, or null when there is no input system. It sets no
  // exception, so callers raise their own message.
  KI_InputDevice* Device(int aType)
  {
    KI_Input* locInput = KI_Input::GetInstance();
    return locInput ? locInput->GetDevice(aType, 0) : nullptr;
  }

  // (x, y) of the cursor when the mouse button is pressed (or held), else None.
  PyObject* CheckMouse(PyObject* anArgs, bool aPressedFlag)
  {
    int locButton;
    if (!PyArg_ParseTuple(anArgs, "i", &locButton))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    KI_InputDevice* locMouse = Device(KI_InputDevice::TYPE_MOUSE);
    if (!locMouse)
    {
      PyErr_SetString(PyExc_Exception, "Bad mouse device.");
      return nullptr;
    }
    // Pressed and held are separate questions to the device, and the flag picks one. A script gets
    // None for no and a tuple for yes, so a click at (0, 0) still counts as true, because a tuple
    // with items is true in Python.
    if (!(aPressedFlag ? locMouse->WasPressed(locButton) : locMouse->IsDown(locButton)))
      Py_RETURN_NONE;
    int x = 0, y = 0;
    locClient->GetMousePosition(x, y);
    return Py_BuildValue("(ii)", x, y);
  }

  PyObject* Player_CheckMousePressed(PyObject*, PyObject* a) { return CheckMouse(a, true); }
  PyObject* Player_CheckMouseDown(PyObject*, PyObject* a) { return CheckMouse(a, false); }

  // Needs only the keyboard device and not the client, unlike the mouse check, which asks the
  // client for the cursor. The answer is a plain True or False.
  PyObject* CheckKey(PyObject* anArgs, bool aPressedFlag)
  {
    int locKey;
    if (!PyArg_ParseTuple(anArgs, "i", &locKey))
      return nullptr;
    KI_InputDevice* locKeyboard = Device(KI_InputDevice::TYPE_KEYBOARD);
    if (!locKeyboard)
    {
      PyErr_SetString(PyExc_Exception, "Bad keyboard device.");
      return nullptr;
    }
    return PyBool_FromLong(aPressedFlag ? locKeyboard->WasPressed(locKey) : locKeyboard->IsDown(locKey));
  }

  PyObject* Player_CheckKeyPressed(PyObject*, PyObject* a) { return CheckKey(a, true); }
  PyObject* Player_CheckKeyDown(PyObject*, PyObject* a) { return CheckKey(a, false); }

  PyObject* Player_IsSinglePlayer(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    return PyBool_FromLong(locClient->IsSinglePlayer());
  }

  // ---- Player actions and events to the server -----------------------------------

  PyObject* Player_SendPlayerAction(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    // The name is checked before the client and the player, so a misspelt action raises the same
    // error at every stage of the game. A further action needs its own name test here and its own
    // number in the enum.
    if (strcmp(locName, "END_OF_CUTSCENE") != 0)
    {
      PyErr_Format(PyExc_RuntimeError, "Unknown player action %.255s", locName);
      return nullptr;
    }
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    if (!ZAVP_Root::ourPlayer)
    {
      PyErr_SetString(PyExc_RuntimeError, "Player not initialized");
      return nullptr;
    }
    // The slot is that of the local player, so a script cannot send the action in another player's
    // name. This is why the player is checked just above.
    locClient->SendPlayerAction(ZAVP_Root::ourPlayer->GetSlot(), PLAYER_ACTION_END_OF_CUTSCENE);
    Py_RETURN_TRUE;
  }

  PyObject* Player_SendPlayerEvent(PyObject*, PyObject* anArgs)
  {
    const char* locEvent;
    // Stays null when the script passes no event data, and that null is handed on to
    // SendPlayerEvent. When set, it is a borrowed reference held by the argument tuple, so it is
    // not released here.
    PyObject* locData = nullptr;
    if (!PyArg_ParseTuple(anArgs, "s|O", &locEvent, &locData))
      return nullptr;
    // The length is in bytes: 255 pass and 256 are refused. A letter outside ASCII takes two bytes
    // or more in UTF-8, so such an event reaches the limit with fewer letters.
    const size_t locLength = strlen(locEvent);
    if (locLength > MAX_EVENT_LENGTH)
    {
      PyErr_Format(PyExc_RuntimeError,
                   "Event string exceeding maximum length of 255 characters. It's %d characters long.",
                   (int)locLength);
      return nullptr;
    }
    // Even a single value has to be wrapped by the script, as in (5,), since a bare 5 raises the
    // TypeError. None is refused as well; a script without data leaves the argument out.
    if (locData && !PyTuple_Check(locData))
    {
      PyErr_Format(PyExc_TypeError, "pyEventData have to be sent as a tuple. Not a %.512s", Py_TYPE(locData)->tp_name);
      return nullptr;
    }
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    locClient->SendPlayerEvent(locEvent, locData);
    Py_RETURN_TRUE;
  }


  // ---- Sound options, effects and HUD items -------------------------------------

  // The applications of each option group: effects 0 and 1, music 2, voice 4, 5, 3.
  void ResetGroups(const bool someFlags[3], float aFade)
  {
    // Returns quietly when the engine or the client is missing. Both callers have already raised
    // for a missing client, so in practice this leaves the missing engine, for which the script
    // still gets True.
    KS2_Engine* locEngine = KS2_Engine::GetInstance();
    ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance();
    if (!locEngine || !locClient)
      return;
    // mySetting does two jobs: it names the client's sound setting and is the index into
    // someFlags. The three constants therefore have to stay within 0 to 2 and in the order
    // effects, music, voice, in which the callers fill their flags.
    static const struct { int mySetting; int myIds[3]; int myCount; } locGroups[] = {
      {ZAVP_ScriptClient::SOUND_EFFECTS, {0, 1}, 2},
      {ZAVP_ScriptClient::SOUND_MUSIC, {2}, 1},
      {ZAVP_ScriptClient::SOUND_VOICE, {4, 5, 3}, 3},
    };
    for (const auto& locGroup : locGroups)
    {
      // A group whose flag is off keeps its present volume; it is skipped and not silenced.
      if (!someFlags[locGroup.mySetting])
        continue;
      // Turns the whole-number setting into the engine's volume in tenths: a setting of 7 gives
      // 0.7 and 10 gives 1.0. All applications of the group get the same volume.
      const float locVolume = (float)locClient->GetSoundSetting(locGroup.mySetting) * 0.1f;
      for (int i = 0; i < locGroup.myCount; ++i)
        locEngine->SetApplicationVolume(locGroup.myIds[i], locVolume, aFade, true);
    }
  }

  PyObject* Player_ResetSoundVolumes(PyObject*, PyObject* anArgs)
  {
    // Without an argument the fade is 0. The same value reaches each application that is reset.
    float locFade = 0.0f;
    if (!PyArg_ParseTuple(anArgs, "|f", &locFade))
      return nullptr;
    if (!Client())
      return nullptr;
    const bool locAll[3] = {true, true, true};
    ResetGroups(locAll, locFade);
    Py_RETURN_TRUE;
  }

  // The ambient flag has no option group of its own: the effects setting
  // resets application 1 with application 0.
  PyObject* Player_ResetSoundVolumesIndividual(PyObject*, PyObject* anArgs)
  {
    int locEffects, locMusic, locVoice, locAmbient;
    float locFade = 0.0f;
    if (!PyArg_ParseTuple(anArgs, "iiii|f", &locEffects, &locMusic, &locVoice, &locAmbient, &locFade))
      return nullptr;
    if (!Client())
      return nullptr;
    // Effects and ambient share the first flag, so either one resets both applications 0 and 1.
    // The arguments (0, 1, 0, 1) give the flags {true, true, false}: effects and music are reset,
    // voice is left alone.
    const bool locFlags[3] = {locEffects != 0 || locAmbient != 0, locMusic != 0, locVoice != 0};
    ResetGroups(locFlags, locFade);
    Py_RETURN_TRUE;
  }

  // Shared body of the enable and disable functions. Neither looks at its argument tuple, so
  // arguments passed by a script are ignored.
  PyObject* CommandPointSounds(bool anOnFlag)
  {
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    locClient->EnableCommandPointSounds(anOnFlag);
    Py_RETURN_TRUE;
  }

  PyObject* Player_EnableCommandPointSounds(PyObject*, PyObject*) { return CommandPointSounds(true); }
  PyObject* Player_DisableCommandPointSounds(PyObject*, PyObject*) { return CommandPointSounds(false); }

  PyObject* Player_PlayMusicEvent(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // Checked before the mission data, so a script in a multiplayer game is told about the mode
    // and not about a missing event list.
    if (!locClient->IsSinglePlayer())
    {
      PyErr_SetString(PyExc_RuntimeError, "PlayMusicEvent() can only be run in single player mode");
      return nullptr;
    }
    const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
    const Zek* locStats = locMission ? locMission->GetSinglePlayerMissionStats() : nullptr;
    const Zek* locList = locStats ? locStats->GetMember("myMusicEventList", 0) : nullptr;
    if (!locList)
    {
      PyErr_SetString(PyExc_RuntimeError, "The map lacks a mySinglePlayerMissionStats.myMusicEventList zek!");
      return nullptr;
    }
    // The event is found by the hash of its name, while the error shows the name as the script
    // wrote it. The entry itself is passed on to the client, not its name.
    const Zek* locEvent = locList->GetMemberHashed(KC_Adler32Hash(locName));
    if (!locEvent)
    {
      PyErr_Format(PyExc_RuntimeError, "Music event %.255s not found", locName);
      return nullptr;
    }
    locClient->PlayMusicEvent(locEvent);
    Py_RETURN_TRUE;
  }

  PyObject* Player_AddArea(PyObject*, PyObject* anArgs)
  {
    KC_Vector3f locPosition;
    const char* locName;
    // The "O&" unit calls the converter with the address of locPosition, so the two arguments
    // after the format belong together and must keep this order.
    if (!PyArg_ParseTuple(anArgs, "O&s", ZAVO_PythonC::PyPositionArgument, &locPosition, &locName))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    locClient->AddWarFilterArea(locPosition, locName);
    Py_RETURN_TRUE;
  }

  PyObject* Player_Shake(PyObject*, PyObject* anArgs)
  {
    float locFirst, locSecond;
    if (!PyArg_ParseTuple(anArgs, "ff", &locFirst, &locSecond))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    locClient->ShakeCamera(locFirst, locSecond);
    Py_RETURN_TRUE;
  }

  PyObject* Player_EnableWarFilter(PyObject*, PyObject* anArgs)
  {
    // Parsed as an int, and each value but 0 switches the filter on.
    int locOn;
    if (!PyArg_ParseTuple(anArgs, "i", &locOn))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    locClient->EnableWarFilter(locOn != 0);
    Py_RETURN_TRUE;
  }

  PyObject* Player_EnableDZModel(PyObject*, PyObject* anArgs)
  {
    int locSlot, locOn;
    if (!PyArg_ParseTuple(anArgs, "ii", &locSlot, &locOn))
      return nullptr;
    if (!ZAVP_Root::ourPlayer)
    {
      PyErr_SetString(PyExc_RuntimeError, "Effects container not initialized.");
      return nullptr;
    }
    // Only the sixteen player slots have a model: another slot is refused.
    if (locSlot < 0 || locSlot > 15)
    {
      PyErr_Format(PyExc_ValueError, "%d is no player slot (0 to 15)", locSlot);
      return nullptr;
    }
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    locClient->EnableDZModel(locSlot, locOn != 0);
    Py_RETURN_TRUE;
  }

  PyObject* Player_SetCommandPointVisible(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    int locVisible;
    if (!PyArg_ParseTuple(anArgs, "si", &locName, &locVisible))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // Only 1 shows the command point. Other numbers, 2 included, hide it, unlike the switches
    // above, which take each value but 0 as on. An unknown name raises a ValueError.
    if (!locClient->SetCommandPointVisible(locName, locVisible == 1))
    {
      PyErr_Format(PyExc_ValueError, "Cannot set active state of non existent commandpoint %.255s", locName);
      return nullptr;
    }
    Py_RETURN_TRUE;
  }

  PyObject* Player_SetActiveObjectiveInBrowser(PyObject*, PyObject* anArgs)
  {
    int locId;
    if (!PyArg_ParseTuple(anArgs, "i", &locId))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // An unknown id fails without an exception of its own (the interpreter
    // raises its SystemError), as the Part has it.
    if (!locClient->SelectObjectiveInBrowser(locId))
      return nullptr;
    Py_RETURN_TRUE;
  }

  // ---- The current camera and the world -----------------------------------------

  PyObject* Player_GetCameraPosition(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = Client();
    return locClient ? ZAVO_PythonC::KC_Vector3f2PyPosition(locClient->GetCameraPosition()) : nullptr;
  }

  // Turns the camera's polar angles into a direction vector. The angles are inverted before the
  // conversion, so both steps have to stay in this order; they work on a local variable and leave
  // the camera alone.
  KC_Vector3f ViewDirection(const ZAVP_ScriptClient* aClient)
  {
    KC_Vector3f locAngles = aClient->GetCameraAngles();
    KM_AngleUtils::InvertPolarAngles(locAngles);
    KC_Vector3f locDirection;
    KM_AngleUtils::VectorFromPolarAngles(locDirection, locAngles);
    return locDirection;
  }

  PyObject* Player_GetCameraLookAt(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // The result is a point in the world, the camera position plus the view direction, and not the
    // direction alone. A camera at (10, 5, 0) that looks along (0, 0, 1) gives (10, 5, 1).
    const KC_Vector3f locPosition = locClient->GetCameraPosition();
    const KC_Vector3f locDirection = ViewDirection(locClient);
    return ZAVO_PythonC::KC_Vector3f2PyPosition(KC_Vector3f(
      locPosition.x + locDirection.x, locPosition.y + locDirection.y, locPosition.z + locDirection.z));
  }

  PyObject* Player_GetDistanceToGround(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // Measures along the line of sight and not straight down, so the same camera gets a larger
    // distance as it looks closer to the horizon.
    const KC_Vector3f locStart = locClient->GetCameraPosition();
    const KC_Vector3f locDirection = ViewDirection(locClient);
    // The ray ends a thousand direction vectors from the camera. Ground beyond that end counts as
    // not hit.
    const KC_Vector3f locEnd(locStart.x + locDirection.x * 1000.0f, locStart.y + locDirection.y * 1000.0f,
                             locStart.z + locDirection.z * 1000.0f);
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    KC_Vector3f locHit;
    // Without a map or a hit the script gets 1.0 and no exception, so it cannot tell this result
    // from ground at a distance of exactly 1.
    if (!locMap || !locMap->IntersectGround(locStart, locEnd, locHit, true))
      return PyFloat_FromDouble(1.0);
    const KC_Vector3f locDelta(locHit.x - locStart.x, locHit.y - locStart.y, locHit.z - locStart.z);
    // The length of the line from the camera to the hit: a difference of (3, 0, 4) gives 5.0.
    return PyFloat_FromDouble(sqrt(locDelta.x * locDelta.x + locDelta.y * locDelta.y + locDelta.z * locDelta.z));
  }

  // Shared body of SetCameraPosition and SetCameraLookAt: both take one position, and the flag
  // decides whether the camera is moved there or turned towards it.
  PyObject* CameraPositionCall(PyObject* anArgs, bool aLookAtFlag)
  {
    KC_Vector3f locPosition;
    if (!PyArg_ParseTuple(anArgs, "O&", ZAVO_PythonC::PyPositionArgument, &locPosition))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    if (aLookAtFlag)
      locClient->CameraLookAt(locPosition);
    else
      locClient->SetCameraPosition(locPosition);
    Py_RETURN_TRUE;
  }

  PyObject* Player_SetCameraPosition(PyObject*, PyObject* a) { return CameraPositionCall(a, false); }
  PyObject* Player_SetCameraLookAt(PyObject*, PyObject* a) { return CameraPositionCall(a, true); }

  // The mode comes first; the whole tuple is then parsed by that mode's format.
  PyObject* Player_SetCameraMode(PyObject*, PyObject* anArgs)
  {
    // The mode is read straight out of the tuple below, and PyTuple_GET_ITEM checks no bounds, so
    // an empty call has to be caught here.
    if (!PyTuple_Check(anArgs) || PyTuple_GET_SIZE(anArgs) < 1)
    {
      PyErr_SetString(PyExc_TypeError, "SetCameraMode() takes the mode first");
      return nullptr;
    }
    // PyLong_AsLong returns -1 for an error as well as for the number -1; only PyErr_Occurred
    // tells them apart. A real -1 goes on and ends in the False for unknown modes.
    const long locMode = PyLong_AsLong(PyTuple_GET_ITEM(anArgs, 0));
    if (locMode == -1 && PyErr_Occurred())
      return nullptr;
    // locParsedMode only takes up the first argument again, since the whole tuple is parsed a
    // second time; the decisions below use locMode. locValue needs no start value, as it is read
    // only after one of the two formats has filled it.
    int locParsedMode, locInteger = 0;
    float locValue;
    KC_Vector3f locA, locB;
    // Mode 0 takes a float and two positions. Mode 1 has an integer in front of the float, so the
    // two argument lists cannot share one format.
    if (locMode == 0 && !PyArg_ParseTuple(anArgs, "ifO&O&", &locParsedMode, &locValue, ZAVO_PythonC::PyPositionArgument,
                                          &locA, ZAVO_PythonC::PyPositionArgument, &locB))
      return nullptr;
    if (locMode == 1 && !PyArg_ParseTuple(anArgs, "iifO&O&", &locParsedMode, &locInteger, &locValue,
                                          ZAVO_PythonC::PyPositionArgument, &locA, ZAVO_PythonC::PyPositionArgument,
                                          &locB))
      return nullptr;
    // An unknown mode gives False and no exception, before the client is asked. Past this point
    // the mode is 0 or 1, which lets the plain else below stand for mode 1.
    if (locMode != 0 && locMode != 1)
      Py_RETURN_FALSE;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    // Only x and y of the second position are used; its z is parsed and dropped. For mode 1 the
    // client takes the float before the integer, the reverse of the script's order: (1, 5, 2.0, a,
    // b) passes 2.0 and then 5.
    if (locMode == 0)
      locClient->SetCameraMode0(locValue, locA, KC_Vector2f(locB.x, locB.y));
    else
      locClient->SetCameraMode1(locValue, locInteger, locA, KC_Vector2f(locB.x, locB.y));
    Py_RETURN_TRUE;
  }

  PyObject* Player_World2Screen(PyObject*, PyObject* anArgs)
  {
    KC_Vector3f locPosition;
    if (!PyArg_ParseTuple(anArgs, "O&", ZAVO_PythonC::PyPositionArgument, &locPosition))
      return nullptr;
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    KC_Vector3f locScreen;
    // A position that cannot be projected gives None, so a script has to test the result before it
    // unpacks the three numbers.
    if (!locClient->WorldToScreen(locPosition, locScreen))
      Py_RETURN_NONE;
    return Py_BuildValue("(fff)", locScreen.x, locScreen.y, locScreen.z);
  }

  PyObject* Player_MouseToWorld(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = Client();
    if (!locClient)
      return nullptr;
    KC_Vector3f locWorld;
    // None means that the cursor has no world position. The client uses the current cursor, so the
    // script passes no coordinates.
    if (!locClient->ScreenToWorld(locWorld))
      Py_RETURN_NONE;
    return ZAVO_PythonC::KC_Vector3f2PyPosition(locWorld);
  }


  // ---- The cinematic camera ------------------------------------------------------

  ZAVP_ScriptClient* CinematicClient()
  {
    // The Client() of the cinematic functions: it asks for the camera as well as the client and
    // raises the same message when either is missing.
    ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance();
    if (!locClient || !locClient->HasCinematicCamera())
    {
      PyErr_SetString(PyExc_Exception, "No valid ZA3D_CinematicCamera!");
      return nullptr;
    }
    return locClient;
  }

  PyObject* Player_LoadCinematicCamera(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    ZAVP_ScriptClient* locClient = CinematicClient();
    if (!locClient)
      return nullptr;
    // The data file is named by a member of the current map. A missing mission, member or value,
    // and an empty name, all end in the same exception, so nothing is loaded without a name.
    const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
    const Zek* locMember = locMission ? locMission->GetMapMember("myCinematicsDataFile") : nullptr;
    const char* locDataFile = locMember ? locMember->GetValue() : nullptr;
    if (!locDataFile || !locDataFile[0])
    {
      PyErr_SetString(PyExc_Exception, "No myCinematicsDataFile in map velm!");
      return nullptr;
    }
    // The loaded tree goes when this call ends, whatever its outcome.
    std::unique_ptr<Zek> locData(Zek::Create(locDataFile, false));
    // Zek::Create gives null on failure, and the test must come before the first GetMember on the
    // tree.
    if (!locData)
    {
      PyErr_SetString(PyExc_Exception, "No myCinematicsDataFile!");
      return nullptr;
    }
    // The tree lists the script cameras by name, and the value of each entry is the camera's own
    // file. The script's name is therefore a key in this list and not a path.
    const Zek* locFiles = locData->GetMember("myCinematicsData.myCinematicScriptCameraFiles", 0);
    if (!locFiles)
    {
      PyErr_SetString(PyExc_Exception, "No myCinematicsData.myCinematicScriptCameraFiles in myCinematicsDataFile!");
      return nullptr;
    }
    const Zek* locCamera = locFiles->GetMember(locName, 0);
    if (!locCamera)
    {
      PyErr_Format(PyExc_Exception, "No such camera %.255s!", locName);
      return nullptr;
    }
    // The file name is read and used while locData still holds the tree it came from. Loading has
    // to stay inside this function, before the unique_ptr deletes the tree.
    const char* locCameraFile = locCamera->GetValue();
    if (!locCameraFile || !locClient->LoadCinematicCameraFile(locCameraFile))
    {
      // A null name is swapped for a printable one, since PyErr_Format would follow the pointer
      // for its "%s" place.
      PyErr_Format(PyExc_Exception, "Bad camera file %.255s!", locCameraFile ? locCameraFile : "");
      return nullptr;
    }
    Py_RETURN_TRUE;
  }

  PyObject* Player_StartCinematicCamera(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = CinematicClient();
    if (!locClient)
      return nullptr;
    // Checks only that the camera object exists, not that a file was loaded into it, so a script
    // has to call LoadCinematicCamera first and heed its exceptions.
    locClient->StartCinematicCamera();
    Py_RETURN_TRUE;
  }

  PyObject* Player_StopCinematicCamera(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = CinematicClient();
    if (!locClient)
      return nullptr;
    locClient->StopCinematicCamera();
    Py_RETURN_TRUE;
  }

  // Python reads the table up to the row with the null name, so a new function goes in before that
  // row or it is not found. The table has to outlive the module, because the function objects keep
  // pointers to its rows. Functions marked METH_VARARGS that leave their tuple unread accept
  // arguments and ignore them, while METH_NOARGS makes Python refuse them for ChooseDropZone.
  PyMethodDef locClientMethods[] = {
    {"PrintText", Player_PrintText, METH_VARARGS, "Writes a stritextlabel to the screen"},
    {"PrintTextBig", Player_PrintTextBig, METH_VARARGS, "Writes a stritextlabel to the screen. With a large font."},
    {"PrintTextLoc", Player_PrintTextLoc, METH_VARARGS, "Writes a localized stritextlabel to the screen"},
    {"PrintTextLocCatInt", Player_PrintTextLocCatInt, METH_VARARGS,
     "Writes a localized stritextlabel to the screen with a concatenated int"},
    {"PrintTextLocCatIntInt", Player_PrintTextLocCatIntInt, METH_VARARGS,
     "Writes a localized stritextlabel to the screen with 2 concatenated ints"},
    {"ShowTipText", Player_ShowTipText, METH_VARARGS, "Shows a full screen tip text screen to the player"},
    {"ActivateGuiHandler", Player_ActivateGuiHandler, METH_VARARGS, "Activates a GUI handler"},
    {"FlashWidget", Player_FlashWidget, METH_VARARGS, "Flashes a GUI widget"},
    {"FlashOrderPaletteButton", Player_FlashOrderPaletteButton, METH_VARARGS, "Flashes a button in the order palette"},
    {"FlashReinforcementButton", Player_FlashReinforcementButton, METH_VARARGS,
     "Flashes a button in the reinforcement screen"},
    {"ShowTutorialHelper", Player_ShowTutorialHelper, METH_VARARGS,
     "Show different GUI components used in the tutorial."},
    {"HideAllTutorialHelpers", Player_HideAllTutorialHelpers, METH_VARARGS, "Hides all tutorial GUI components."},
    {"SetTutorialMessage", Player_SetTutorialMessage, METH_VARARGS, "Sets the tutorial message."},
    {"FadeIn", Player_FadeIn, METH_VARARGS,
     "Fades in. Id must be matched with FadeOut() (0x1007, 0xabbaabba taken by system)"},
    {"FadeOut", Player_FadeOut, METH_VARARGS, "Fades out"},
    {"StopFade", Player_StopFade, METH_VARARGS, "Stops fade"},
    {"OverrideGlobalLodFudge", Player_OverrideGlobalLodFudge, METH_VARARGS,
     "Setting to a higher value makes units and props lod and fade further away"},
    {"OverrideGlobalLodFudgeRelative", Player_OverrideGlobalLodFudgeRelative, METH_VARARGS,
     "Setting to a higher value makes units and props lod and fade further away"},
    {"SetMoodFrame", Player_SetMoodFrame, METH_VARARGS,
     "Sets the mood frame. If interpolation length is negative, it is not automatically updated (ie is stuck at "
     "the start value)"},
    {"EnableAutoMoods", Player_EnableAutoMoods, METH_VARARGS,
     "Enables/disables automatic mood changes based on the world's destruction. Default is on in multiplayer, off "
     "in single player."},
    {"GetSelectedUnit", Player_GetSelectedUnit, METH_VARARGS, "Returns the id of the selected unit"},
    {"GetSelectedUnits", Player_GetSelectedUnits, METH_VARARGS, "Returns the ids of the selected units"},
    {"UndoSelection", Player_UndoSelection, METH_VARARGS, "Calls the UNDO_SELECTION console command"},
    {"ChooseDropZone", Player_ChooseDropZone, METH_NOARGS, "Enter select drop zone mode."},
    {"CheckMousePressed", Player_CheckMousePressed, METH_VARARGS,
     "Check if a mouse button has been pressed and returns cursor pos."},
    {"CheckMouseDown", Player_CheckMouseDown, METH_VARARGS, "Check if a mouse button is down and returns cursor pos."},
    {"CheckKeyPressed", Player_CheckKeyPressed, METH_VARARGS, "Check if a certain keyboard key has been pressed."},
    {"CheckKeyDown", Player_CheckKeyDown, METH_VARARGS, "Check if a certain keyboard key is down."},
    {"IsSinglePlayer", Player_IsSinglePlayer, METH_VARARGS, "Check if this game is a singleplayer game."},
    {"SendPlayerAction", Player_SendPlayerAction, METH_VARARGS, "Sends the given player action to the server"},
    {"SendPlayerEvent", Player_SendPlayerEvent, METH_VARARGS, "Sends the given player event to the server"},
    {"ResetSoundVolumes", Player_ResetSoundVolumes, METH_VARARGS, "Resets application sound volumes"},
    {"ResetSoundVolumesIndividual", Player_ResetSoundVolumesIndividual, METH_VARARGS,
     "Resets application sound volumes individual based on set flags"},
    {"EnableCommandPointSounds", Player_EnableCommandPointSounds, METH_VARARGS,
     "Re-enables application sound volumes for command points"},
    {"DisableCommandPointSounds", Player_DisableCommandPointSounds, METH_VARARGS,
     "Disables application sound volumes for command points"},
    {"PlayMusicEvent", Player_PlayMusicEvent, METH_VARARGS, "Plays a music event"},
    {"AddArea", Player_AddArea, METH_VARARGS, "Adds a war filter to an area"},
    {"Shake", Player_Shake, METH_VARARGS, "Shakes the camera"},
    {"EnableWarFilter", Player_EnableWarFilter, METH_VARARGS, "Enables/disables the war filter"},
    {"EnableDZModel", Player_EnableDZModel, METH_VARARGS, "Enables/disables the DZ model for a player"},
    {"SetCommandPointVisible", Player_SetCommandPointVisible, METH_VARARGS,
     "Sets the visibility state of an commandpoint"},
    {"SetActiveObjectiveInBrowser", Player_SetActiveObjectiveInBrowser, METH_VARARGS,
     "Sets the currently selected objective in the objective browser"},
    {"GetCameraPosition", Player_GetCameraPosition, METH_VARARGS, "Returns the current camera position."},
    {"GetCameraLookAt", Player_GetCameraLookAt, METH_VARARGS, "Returns the current camera look at vector."},
    {"GetDistanceToGround", Player_GetDistanceToGround, METH_VARARGS, "Returns distance from the camera to the ground."},
    {"SetCameraPosition", Player_SetCameraPosition, METH_VARARGS, "Sets the current camera position."},
    {"SetCameraLookAt", Player_SetCameraLookAt, METH_VARARGS, "Sets the current camera look at vector."},
    {"SetCameraMode", Player_SetCameraMode, METH_VARARGS, "Sets distance from the camera to the ground."},
    {"LoadCinematicCamera", Player_LoadCinematicCamera, METH_VARARGS, "Loads a cinematic camera from file"},
    {"StartCinematicCamera", Player_StartCinematicCamera, METH_VARARGS, "Starts the loaded cinematic camera"},
    {"StopCinematicCamera", Player_StopCinematicCamera, METH_VARARGS, "Stops the active cinematic camera"},
    {"World2Screen", Player_World2Screen, METH_VARARGS, "Translates a world space position to screen space."},
    {"MouseToWorld", Player_MouseToWorld, METH_VARARGS, "Get the mouse cursor in world coordinates."},
    {nullptr, nullptr, 0, nullptr},
  };
}

// Tells whether a printf-style text reads exactly aCount integers and nothing else. PrintLocalised
// relies on it before it formats a text from the mission data. "%d of %d" passes for 2 and fails
// for 1; "%s" fails for each count. aText must not be null.
bool ZAVP_PythonModules::IsIntegerFormat(const KC_LocChar* aText, int aCount)
{
  int locPlaces = 0;
  for (const KC_LocChar* c = aText; *c; ++c)
  {
    if (*c != '%')
      continue;
    // Steps onto the character after the percent sign. In a text that ends in "%" this is the
    // terminator, which no loop below steps over, so the conversion test returns false before the
    // scan can leave the text.
    ++c;
    // "%%" prints a percent sign and reads no argument, so it is not counted. The loop's own step
    // then moves past the second sign, which keeps it from being taken as the start of a new
    // place.
    if (*c == '%')
      continue;
    // Flags, a width and a precision, all written out: "*" would read an
    // argument of its own.
    while (*c == '-' || *c == '+' || *c == ' ' || *c == '0' || *c == '#')
      ++c;
    // The parts are skipped in printf's order of flags, width, precision. In "%-5.2d" this passes
    // "-", "5" and ".2" and arrives at "d". A space is a flag too, so "50% done" counts as a
    // place; a literal percent sign has to be written "%%".
    while (*c >= '0' && *c <= '9')
      ++c;
    if (*c == '.')
      for (++c; *c >= '0' && *c <= '9'; ++c)
        ;
    // Length modifiers are refused along with the other conversions: "%ld" or "%lld" would read an
    // argument of another size than the int that is passed. A "*" ends up here as well.
    if (*c != 'd' && *c != 'i')
      return false;
    ++locPlaces;
  }
  // Too few places fail just as too many do, so a text that has lost its "%d" is reported and not
  // printed without its number.
  return locPlaces == aCount;
}

PyMethodDef* ZAVP_PythonModules::GetClientMethods()
{
  // Hands out the table itself and not a copy, so a change made through the pointer would alter it
  // for all users.
  return locClientMethods;
}
