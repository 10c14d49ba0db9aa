/*
 * Lets Python scripts find the client's GUI pages, widgets, buttons and text labels by name and
 * read or change them through small wrapper objects. ReadyGuiModule has to run first: it readies
 * the Python types and creates the exceptions that failed finds raise. A find hashes the names,
 * checks that the target exists and returns a wrapper; later calls on it go through GuiOf or
 * WidgetOf back to the live object. Setters convert the script's value before they look the widget
 * up. Colours take their own path: CreateColor wraps a copy of a value, scripts edit that copy,
 * and GetColor reads it back.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavp_pythongui.h"
#include "zavp_pythonmodules.h"

#include "kc_assert.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "zavo_kpymath.h"
#include "zavp_scriptclient.h"

#include <cstring>

namespace
{
  // Exception classes, null until ReadyGuiModule creates them. Each pointer holds a reference of
  // its own, apart from the one the module holds.
  PyObject* locUnknownGui = nullptr;
  PyObject* locUnknownWidget = nullptr;
  PyObject* locUnknownButton = nullptr;
  PyObject* locUnknownTextLabel = nullptr;

  // ---- Looking pages and widgets up -------------------------------------------------
  //
  // Pages and widgets belong to the client's GUI manager, which deletes and
  // rebuilds them when the GUI data is reloaded. A wrapper therefore keeps
  // the names (and their hashes, the ids) and finds its page and widget
  // again on every use: a page or widget that went raises the exception of
  // a failed find instead of reaching freed memory.

  enum WidgetKind
  {
    KIND_WIDGET,
    KIND_BUTTON,
    KIND_TEXTLABEL,
  };

  // Names are kept as long as the messages show them.
  const size_t locNameSize = 256;

  // Cuts a longer name to 255 characters plus the terminator, and stores a null name as an empty
  // string. The cut only affects messages: the ids used for finding are not computed from these
  // copies.
  void CopyName(char (&anOut)[locNameSize], const char* aName)
  {
    snprintf(anOut, sizeof(anOut), "%s", aName ? aName : "");
  }

  // Finds a page by its id; the name serves the message alone. A missing client instance counts as
  // a missing page. With aRaiseFlag false the null result comes without a Python exception, for
  // callers that only want to probe.
  KG_Gui* FindPage(int anId, const char* aName, bool aRaiseFlag)
  {
    ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance();
    KG_Gui* locGui = locClient ? locClient->FindGuiPage(anId) : nullptr;
    if (!locGui && aRaiseFlag)
      PyErr_Format(locUnknownGui, "Found no gui named %.255s", aName);
    return locGui;
  }

  // The widget if it is of the kind; no type of widget is a button or a
  // label by its name alone.
  KG_Widget* OfKind(KG_Widget* aWidget, WidgetKind aKind)
  {
    // Null passes straight through, so callers can hand over the result of a find unchecked and
    // test once for both "not there" and "wrong kind".
    if (!aWidget || aKind == KIND_WIDGET)
      return aWidget;
    if (aKind == KIND_BUTTON)
      return dynamic_cast<KG_Button*>(aWidget);
    return dynamic_cast<KG_TextLabel*>(aWidget);
  }

  // Raises the exception that fits the kind and returns null, so that a function returning a
  // PyObject can return this call directly.
  PyObject* MissingWidget(WidgetKind aKind, const char* aName)
  {
    if (aKind == KIND_BUTTON)
      PyErr_Format(locUnknownButton, "Found no button named %.255s", aName);
    else if (aKind == KIND_TEXTLABEL)
      PyErr_Format(locUnknownTextLabel, "Found no text label named %.255s", aName);
    else
      PyErr_Format(locUnknownWidget, "Found no widget named %.255s", aName);
    return nullptr;
  }

  // ---- Gui ----------------------------------------------------------------------

  struct KPyGui
  {
    // The Python object header has to be the first member, since the code casts between PyObject
    // and this record.
    PyObject_HEAD
    int myId;
    char myName[locNameSize];
  };

  // Only the name is set here; ReadyType fills in the size, flags and tables before an object of
  // the type may be made.
  PyTypeObject locGuiType = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.player.gui.Gui"};

  PyObject* NewGui(const KG_Gui* aGui)
  {
    // PyObject_New sets up the header but leaves the other members uninitialised, so each of them
    // has to be written below.
    KPyGui* locSelf = PyObject_New(KPyGui, &locGuiType);
    if (!locSelf)
      return nullptr;
    locSelf->myId = aGui->GetId();
    CopyName(locSelf->myName, aGui->GetName());
    return (PyObject*)locSelf;
  }

  // Returns null with the Python exception already set, so the methods below just pass the failure
  // on.
  KG_Gui* GuiOf(PyObject* aSelf)
  {
    const KPyGui* locSelf = (const KPyGui*)aSelf;
    return FindPage(locSelf->myId, locSelf->myName, true);
  }

  PyObject* Gui_Activate(PyObject* aSelf, PyObject*)
  {
    KG_Gui* locGui = GuiOf(aSelf);
    if (!locGui)
      return nullptr;
    KG_Manager* locManager = locGui->GetManager();
    // A page without a manager answers False rather than raising.
    return PyBool_FromLong(locManager && locManager->ActivateGui(locGui->GetId(), KG_NOTAGUI));
  }

  PyObject* Gui_Deactivate(PyObject* aSelf, PyObject* anArgs)
  {
    // The argument is optional and counts as false when left out; it is parsed before the page is
    // looked up.
    int locAsk = 0;
    if (!PyArg_ParseTuple(anArgs, "|i", &locAsk))
      return nullptr;
    KG_Gui* locGui = GuiOf(aSelf);
    if (!locGui)
      return nullptr;
    return PyBool_FromLong(locGui->Deactivate(locAsk != 0));
  }

  PyObject* Gui_GetName(PyObject* aSelf, void*)
  {
    KG_Gui* locGui = GuiOf(aSelf);
    // Reads the name from the live page, not the stored copy, so a page that went raises here too.
    // Bytes that are not valid UTF-8 become replacement characters instead of an error.
    return locGui ? PyUnicode_DecodeUTF8(locGui->GetName(), (Py_ssize_t)strlen(locGui->GetName()), "replace")
                  : nullptr;
  }

  // Python reads such tables up to the all-null entry and keeps pointing into them, so they need
  // static storage and that last entry.
  PyMethodDef locGuiTypeMethods[] = {
    {"Activate", Gui_Activate, METH_NOARGS, nullptr},
    {"Deactivate", Gui_Deactivate, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  PyGetSetDef locGuiGetSet[] = {
    {"Name", Gui_GetName, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- Widget, Button, TextLabel: one record, three types ------------------------------

  struct KPyWidget
  {
    PyObject_HEAD
    int myGuiId;
    // The Adler-32 hash of the full widget name, and the key WidgetOf searches by.
    int myWidgetId;
    char myGuiName[locNameSize];
    char myWidgetName[locNameSize];
  };

  PyTypeObject locWidgetType = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.player.gui.Widget"};
  PyTypeObject locButtonType = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.player.gui.Button"};
  PyTypeObject locTextLabelType = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.player.gui.TextLabel"};

  // The counterpart of KindOf: a new kind needs a branch in both, or its wrappers would be treated
  // as plain widgets.
  PyTypeObject* TypeOf(WidgetKind aKind)
  {
    return aKind == KIND_BUTTON ? &locButtonType : aKind == KIND_TEXTLABEL ? &locTextLabelType : &locWidgetType;
  }

  WidgetKind KindOf(PyObject* aSelf)
  {
    // Comparing the exact type is enough, because ReadyType leaves out the flag that would let
    // scripts derive from these types.
    return Py_TYPE(aSelf) == &locButtonType      ? KIND_BUTTON
           : Py_TYPE(aSelf) == &locTextLabelType ? KIND_TEXTLABEL
                                                 : KIND_WIDGET;
  }

  // The wrapper's widget, found again; null with the exception of a failed
  // find (or none with aRaiseFlag false).
  KG_Widget* WidgetOf(PyObject* aSelf, bool aRaiseFlag)
  {
    const KPyWidget* locSelf = (const KPyWidget*)aSelf;
    KG_Gui* locGui = FindPage(locSelf->myGuiId, locSelf->myGuiName, aRaiseFlag);
    if (!locGui)
      return nullptr;
    const WidgetKind locKind = KindOf(aSelf);
    // The kind is tested again on each use: if a rebuilt page has a plain widget where a button
    // used to be, the Button wrapper raises the button exception.
    KG_Widget* locWidget = OfKind(locGui->GetBaseWidgetById(locSelf->myWidgetId, true), locKind);
    if (!locWidget && aRaiseFlag)
      MissingWidget(locKind, locSelf->myWidgetName);
    return locWidget;
  }

  // The static casts rest on WidgetOf having checked the kind with a dynamic_cast. That holds only
  // for a wrapper of the matching type, so these two belong in the methods of Button and TextLabel
  // respectively.
  KG_Button* ButtonOf(PyObject* aSelf) { return static_cast<KG_Button*>(WidgetOf(aSelf, true)); }
  KG_TextLabel* TextLabelOf(PyObject* aSelf) { return static_cast<KG_TextLabel*>(WidgetOf(aSelf, true)); }

  PyObject* NewWidget(WidgetKind aKind, const KG_Gui* aGui, const char* aName)
  {
    KPyWidget* locSelf = PyObject_New(KPyWidget, TypeOf(aKind));
    if (!locSelf)
      return nullptr;
    locSelf->myGuiId = aGui->GetId();
    // Hashed from the full name before it is cut for storage, so names longer than the buffer
    // still find their widget.
    locSelf->myWidgetId = int(KC_Adler32Hash(aName));
    CopyName(locSelf->myGuiName, aGui->GetName());
    CopyName(locSelf->myWidgetName, aName);
    return (PyObject*)locSelf;
  }

  // A view of a widget's position or size lives while its widget does: the
  // widget found again must still be the one whose members it looks at.
  bool ViewOfLiveWidget(PyObject* anOwner, const void* aValue, bool aRaiseFlag)
  {
    // With aRaiseFlag false nothing in here sets an exception; the answer is then just true or
    // false.
    KG_Widget* locWidget = WidgetOf(anOwner, aRaiseFlag);
    if (!locWidget)
      return false;
    // Compares addresses, not contents. A widget rebuilt under the same name is found by WidgetOf,
    // but its vectors normally lie elsewhere, so a view taken from the old one is refused even
    // when the numbers are equal.
    if (aValue == locWidget->GetPositionVector() || aValue == locWidget->GetSizeVector())
      return true;
    if (aRaiseFlag)
      PyErr_Format(PyExc_RuntimeError, "The widget %.255s this vector belonged to was rebuilt: read it again",
                   ((const KPyWidget*)anOwner)->myWidgetName);
    return false;
  }

  const char* const locPositionMessage = "Widget position either have to be a Vector2 or a pair of floats.";
  const char* const locSizeMessage = "Widget size either have to be a Vector2 or a pair of floats.";
  const char* const locStatusMessage =
    "Widget status must be WIDGETSTATUS_ENABLED, WIDGETSTATUS_DISABLED or WIDGETSTATUS_HIDDEN.";

  // Two floats, or when that parse fails with a TypeError one Vector2.
  bool PairOrVector2(PyObject* anArgs, const char* aMessage, KC_Vector2f& anOut)
  {
    // With the arguments (10, 20) this parse succeeds at once. With a single Vector2 it fails on
    // the argument count, which is a TypeError, and the second attempt below takes over.
    if (PyArg_ParseTuple(anArgs, "ff", &anOut.x, &anOut.y))
      return true;
    // Another exception, such as one thrown by a script object's own __float__, is left set and
    // reaches the script unchanged.
    if (!PyErr_ExceptionMatches(PyExc_TypeError))
      return false;
    // The error of the first attempt has to go before the second: a success returned with an
    // exception still set makes Python raise a SystemError.
    PyErr_Clear();
    if (PyTuple_GET_SIZE(anArgs) == 1 && ZAVO_KPyMath::GetVector2(PyTuple_GET_ITEM(anArgs, 0), anOut))
      return true;
    // Replaces whatever the attempts left behind with one message that names both accepted forms.
    PyErr_SetString(PyExc_TypeError, aMessage);
    return false;
  }

  // A status 0..2 from a script value; false with the status TypeError.
  bool StatusValue(PyObject* aValue, int& anOut)
  {
    int locOverflow = 0;
    // A null or non-integer value becomes -1, which the range test below rejects along with real
    // bad numbers. So 2 passes as hidden, 3 and "2" fail. Python's bool is an integer type, so
    // True passes as 1.
    const long locStatus = aValue && PyLong_Check(aValue) ? PyLong_AsLongAndOverflow(aValue, &locOverflow) : -1;
    // An integer too big for a long comes back as -1 with locOverflow set, without a Python
    // exception, so the status message is the only one raised.
    if (locOverflow || locStatus < KG_Widget::WIDGETSTATUS_ENABLED || locStatus > KG_Widget::WIDGETSTATUS_HIDDEN)
    {
      PyErr_SetString(PyExc_TypeError, locStatusMessage);
      return false;
    }
    anOut = (int)locStatus;
    return true;
  }

  // Python calls an attribute setter with a null value for a del statement. The setters for
  // position, size and status test for that first, before they use the value.
  int CannotDelete(const char* anAttribute)
  {
    PyErr_Format(PyExc_TypeError, "The %s of a widget cannot be deleted", anAttribute);
    return -1;
  }

  // A prefab the drawer knows: the drawer answers prefab 0 (and logs) for
  // a name it does not know, which would replace the widget's look.
  bool IsKnownPrefab(const char* aName)
  {
    const KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
    if (!locDrawer || !aName || !aName[0])
      return false;
    // Prefabs are compared by the hash of their name, so the spelling itself is never looked at.
    const uint32_t locHash = KC_Adler32Hash(aName);
    for (int i = 0; i < locDrawer->GetPrefabCount(); ++i)
      if (locDrawer->GetPrefab(i).myNameHash == locHash)
        return true;
    return false;
  }

  PyObject* Widget_SetPrefab(PyObject* aSelf, PyObject* anArgs)
  {
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    // The widget is looked up before the prefab is checked: a widget that went raises even when
    // the prefab name is unknown too.
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    if (!locWidget)
      return nullptr;
    // An unknown prefab is an answer, not an error: the script gets False and the widget keeps its
    // look.
    if (!IsKnownPrefab(locName))
      Py_RETURN_FALSE;
    locWidget->SetPrefab(locName);
    Py_RETURN_TRUE;
  }

  PyObject* Widget_SetPosition(PyObject* aSelf, PyObject* anArgs)
  {
    KC_Vector2f locPosition(0.0f, 0.0f);
    // Converting the arguments can run script code, for example a __float__ method. The widget is
    // therefore looked up afterwards, so that no pointer to it is held while a script could change
    // the GUI. The other setters keep the same order.
    if (!PairOrVector2(anArgs, locPositionMessage, locPosition))
      return nullptr;
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    if (!locWidget)
      return nullptr;
    locWidget->SetPosition(locPosition.x, locPosition.y);
    Py_RETURN_TRUE;
  }

  PyObject* Widget_SetSize(PyObject* aSelf, PyObject* anArgs)
  {
    KC_Vector2f locSize(0.0f, 0.0f);
    if (!PairOrVector2(anArgs, locSizeMessage, locSize))
      return nullptr;
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    if (!locWidget)
      return nullptr;
    // Width and height are set by separate calls, x as the width and y as the height.
    locWidget->SetWidth(locSize.x);
    locWidget->SetHeight(locSize.y);
    Py_RETURN_TRUE;
  }

  PyObject* Widget_SetStatus(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locValue;
    int locStatus;
    // The value is taken as a plain object and checked by StatusValue, so a wrong type gets the
    // status message instead of Python's general one.
    if (!PyArg_ParseTuple(anArgs, "O", &locValue) || !StatusValue(locValue, locStatus))
      return nullptr;
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    if (!locWidget)
      return nullptr;
    locWidget->SetStatus(locStatus);
    Py_RETURN_TRUE;
  }

  PyObject* Widget_GetPosition(PyObject* aSelf, void*)
  {
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    // The script gets a view on the widget's own vector, not a pair of numbers. The wrapper goes
    // along as the owner and ViewOfLiveWidget as the check that the vector still belongs to a live
    // widget.
    return locWidget ? ZAVO_KPyMath::CreateVector2View(locWidget->GetPositionVector(), aSelf, ViewOfLiveWidget)
                     : nullptr;
  }

  // Attribute setters report with 0 or -1 where the Set methods return True or null; on -1 a
  // Python exception must be set.
  int Widget_SetPositionAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    if (!aValue)
      return CannotDelete("Position");
    KC_Vector2f locPosition(0.0f, 0.0f);
    // The tuple test has to come before the parse, since PyArg_ParseTuple raises a SystemError for
    // anything that is not a tuple. So widget.Position = (10, 20) works, while a list of two
    // numbers is only accepted if GetVector2 takes it.
    if (!ZAVO_KPyMath::GetVector2(aValue, locPosition) &&
        !(PyTuple_Check(aValue) && PyArg_ParseTuple(aValue, "ff", &locPosition.x, &locPosition.y)))
    {
      // Unlike PairOrVector2, this drops any error from the conversion and reports the position
      // message in its place.
      PyErr_Clear();
      PyErr_SetString(PyExc_TypeError, locPositionMessage);
      return -1;
    }
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    if (!locWidget)
      return -1;
    locWidget->SetPosition(locPosition.x, locPosition.y);
    return 0;
  }

  PyObject* Widget_GetSize(PyObject* aSelf, void*)
  {
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    // Works as the Position view does, on the size vector, which ViewOfLiveWidget accepts as well.
    return locWidget ? ZAVO_KPyMath::CreateVector2View(locWidget->GetSizeVector(), aSelf, ViewOfLiveWidget) : nullptr;
  }

  int Widget_SetSizeAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    if (!aValue)
      return CannotDelete("Size");
    KC_Vector2f locSize(0.0f, 0.0f);
    // Narrower than SetSize: there is no parse of a pair of floats here, so two numbers have to go
    // through the method.
    if (!ZAVO_KPyMath::GetVector2(aValue, locSize))
    {
      PyErr_SetString(PyExc_TypeError, "Widget size must be a Vector2");
      return -1;
    }
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    if (!locWidget)
      return -1;
    locWidget->SetWidth(locSize.x);
    locWidget->SetHeight(locSize.y);
    return 0;
  }

  PyObject* Widget_GetStatus(PyObject* aSelf, void*)
  {
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    return locWidget ? PyLong_FromLong(locWidget->GetStatus()) : nullptr;
  }

  int Widget_SetStatusAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    if (!aValue)
      return CannotDelete("Status");
    int locStatus;
    // StatusValue has already set the exception, so -1 alone is enough.
    if (!StatusValue(aValue, locStatus))
      return -1;
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    if (!locWidget)
      return -1;
    locWidget->SetStatus(locStatus);
    return 0;
  }

  PyObject* Widget_GetId(PyObject* aSelf, void*)
  {
    KG_Widget* locWidget = WidgetOf(aSelf, true);
    return locWidget ? PyLong_FromLong(locWidget->GetId()) : nullptr;
  }

  PyMethodDef locWidgetMethods[] = {
    {"SetPrefab", Widget_SetPrefab, METH_VARARGS, nullptr},
    {"SetPosition", Widget_SetPosition, METH_VARARGS, nullptr},
    {"SetSize", Widget_SetSize, METH_VARARGS, nullptr},
    {"SetStatus", Widget_SetStatus, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  // An attribute with a null setter, such as Id, is read-only: assigning to it raises an
  // AttributeError in the script.
  PyGetSetDef locWidgetGetSet[] = {
    {"Position", Widget_GetPosition, Widget_SetPositionAttribute, nullptr, nullptr},
    {"Size", Widget_GetSize, Widget_SetSizeAttribute, nullptr, nullptr},
    {"Status", Widget_GetStatus, Widget_SetStatusAttribute, nullptr, nullptr},
    {"Id", Widget_GetId, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- Texts of buttons and labels -------------------------------------------------

  // A script's text as the engine's UTF-16 text: a str, or bytes read as
  // UTF-8 (the narrow strings of the C library's wide formatting). Else the
  // text TypeError; a text the engine cannot hold raises its own error.
  bool TextValue(PyObject* aValue, KC_Str<KC_LocChar>& anOut)
  {
    PyObject* locUnicode = nullptr;
    if (aValue && PyUnicode_Check(aValue))
    {
      // Takes a reference so that both branches leave locUnicode owned, and the one Py_DECREF
      // below fits either.
      Py_INCREF(aValue);
      locUnicode = aValue;
    }
    else if (aValue && PyBytes_Check(aValue))
      locUnicode = PyUnicode_DecodeUTF8(PyBytes_AS_STRING(aValue), PyBytes_GET_SIZE(aValue), "strict");
    else
    {
      // A null value arrives when a script deletes the Text attribute. It is refused here, which
      // is why the Text setters have no deletion test of their own.
      PyErr_Format(PyExc_TypeError, "Text should be a string or unicode. Got a %.512s",
                   aValue ? Py_TYPE(aValue)->tp_name : "deletion");
      return false;
    }
    if (!locUnicode)
      return false;
    // Naming the byte order keeps Python from putting a byte order mark in front of the text. A
    // lone surrogate cannot be encoded under "strict" and raises.
    PyObject* locWide = PyUnicode_AsEncodedString(locUnicode, "utf-16-le", "strict");
    Py_DECREF(locUnicode);
    if (!locWide)
      return false;
    // Counts UTF-16 units, not characters. "Hi" encodes to 4 bytes, so the count is 2 and the
    // buffer has 3 units with the terminator; a character outside the basic plane takes two units.
    const Py_ssize_t locCount = PyBytes_GET_SIZE(locWide) / 2;
    KC_LocChar* locBuffer = new KC_LocChar[(size_t)locCount + 1];
    memcpy(locBuffer, PyBytes_AS_STRING(locWide), (size_t)locCount * 2);
    locBuffer[locCount] = 0;
    Py_DECREF(locWide);
    bool locOk = true;
    // A null unit inside the text would end it early for code that reads up to the terminator, so
    // such a text is refused rather than cut short.
    for (Py_ssize_t i = 0; i < locCount && locOk; ++i)
      locOk = locBuffer[i] != 0;
    // anOut is written only on success; the buffer is deleted either way.
    if (locOk)
      anOut = locBuffer;
    else
      PyErr_SetString(PyExc_ValueError, "A widget text cannot hold a null character");
    delete[] locBuffer;
    return locOk;
  }

  // The way back from engine text to a Python str. A null text reads as an empty str.
  PyObject* TextObject(const KC_LocChar* aText)
  {
    const KC_LocChar* locText = aText ? aText : u"";
    size_t locLength = 0;
    while (locText[locLength])
      ++locLength;
    // -1 stands for little-endian and matches the encoding in TextValue. With 0 the decoder would
    // take a leading U+FEFF for a byte order mark and drop it from the text.
    int locOrder = -1;
    return PyUnicode_DecodeUTF16((const char*)locText, (Py_ssize_t)(locLength * 2), "replace", &locOrder);
  }

  PyObject* Button_SetText(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locValue;
    KC_Str<KC_LocChar> locText;
    // The order matters: TextValue may only look at locValue once the parse has filled it.
    if (!PyArg_ParseTuple(anArgs, "O", &locValue) || !TextValue(locValue, locText))
      return nullptr;
    KG_Button* locButton = ButtonOf(aSelf);
    if (!locButton)
      return nullptr;
    locButton->SetText(locText.GetString());
    Py_RETURN_TRUE;
  }

  PyObject* Button_GetText(PyObject* aSelf, void*)
  {
    KG_Button* locButton = ButtonOf(aSelf);
    return locButton ? TextObject(locButton->GetText()) : nullptr;
  }

  int Button_SetTextAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    KC_Str<KC_LocChar> locText;
    // TextValue raises for a null value too, so a del of the attribute ends here.
    if (!TextValue(aValue, locText))
      return -1;
    KG_Button* locButton = ButtonOf(aSelf);
    if (!locButton)
      return -1;
    locButton->SetText(locText.GetString());
    return 0;
  }

  PyObject* TextLabel_SetText(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locValue;
    PyObject* locColorObject = nullptr;
    KC_Str<KC_LocChar> locText;
    if (!PyArg_ParseTuple(anArgs, "O|O", &locValue, &locColorObject) || !TextValue(locValue, locText))
      return nullptr;
    uint32_t locColor = 0;
    // Leaving the colour out and passing None differ: without it the label's SetText is called
    // with the text alone, while None is an object that is not a Color and raises the TypeError.
    if (locColorObject)
    {
      if (!ZAVP_PythonGui::KPyColor_Check(locColorObject))
      {
        PyErr_Format(PyExc_TypeError, "Second argument have to be a Color. Got a %.512s.",
                     Py_TYPE(locColorObject)->tp_name);
        return nullptr;
      }
      // GetColor sets no exception of its own, so the caller has to. This case is a Color that a
      // script made by calling the type.
      if (!ZAVP_PythonGui::GetColor(locColorObject, locColor))
      {
        PyErr_SetString(PyExc_RuntimeError, "This Color holds no colour: only the game hands out colours");
        return nullptr;
      }
    }
    // Looked up only after text and colour have both passed, so a bad colour leaves the label's
    // text as it was.
    KG_TextLabel* locLabel = TextLabelOf(aSelf);
    if (!locLabel)
      return nullptr;
    if (locColorObject)
      locLabel->SetText(locText.GetString(), locColor);
    else
      locLabel->SetText(locText.GetString());
    Py_RETURN_TRUE;
  }

  // The first row: a label holds one row once a text was set, none or
  // several when its data gave it so.
  PyObject* TextLabel_GetText(PyObject* aSelf, void*)
  {
    KG_TextLabel* locLabel = TextLabelOf(aSelf);
    // The row's text goes to TextObject unchecked, which turns a null one into an empty str.
    return locLabel ? TextObject(locLabel->GetRowText(0)) : nullptr;
  }

  int TextLabel_SetTextAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    KC_Str<KC_LocChar> locText;
    if (!TextValue(aValue, locText))
      return -1;
    KG_TextLabel* locLabel = TextLabelOf(aSelf);
    if (!locLabel)
      return -1;
    // Calls SetText without a colour; a script that wants to pass one has to use the SetText
    // method.
    locLabel->SetText(locText.GetString());
    return 0;
  }

  PyMethodDef locButtonMethods[] = {
    {"SetText", Button_SetText, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  PyGetSetDef locButtonGetSet[] = {
    {"Text", Button_GetText, Button_SetTextAttribute, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  PyMethodDef locTextLabelMethods[] = {
    {"SetText", TextLabel_SetText, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  PyGetSetDef locTextLabelGetSet[] = {
    {"Text", TextLabel_GetText, TextLabel_SetTextAttribute, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- The module's finds ---------------------------------------------------------

  PyObject* Gui_FindGui(PyObject*, PyObject* anArgs)
  {
    const char* locPage;
    if (!PyArg_ParseTuple(anArgs, "s", &locPage))
      return nullptr;
    // The id is the hash of the name, the same scheme NewWidget uses for widgets.
    KG_Gui* locGui = FindPage(int(KC_Adler32Hash(locPage)), locPage, true);
    return locGui ? NewGui(locGui) : nullptr;
  }

  // The page is looked for first: an unknown page raises the page's
  // exception whatever the widget's name. A widget of another kind counts
  // as missing.
  PyObject* FindInPage(PyObject* anArgs, WidgetKind aKind)
  {
    const char* locPage;
    const char* locWidget;
    if (!PyArg_ParseTuple(anArgs, "ss", &locPage, &locWidget))
      return nullptr;
    KG_Gui* locGui = FindPage(int(KC_Adler32Hash(locPage)), locPage, true);
    if (!locGui)
      return nullptr;
    // MissingWidget picks the exception by the kind asked for, so FindButton on the name of a
    // label raises the button exception. The widget pointer is not kept; the wrapper finds it
    // again by id.
    if (!OfKind(locGui->GetBaseWidget(locWidget, false), aKind))
      return MissingWidget(aKind, locWidget);
    return NewWidget(aKind, locGui, locWidget);
  }

  PyObject* Gui_FindWidget(PyObject*, PyObject* anArgs) { return FindInPage(anArgs, KIND_WIDGET); }
  PyObject* Gui_FindButton(PyObject*, PyObject* anArgs) { return FindInPage(anArgs, KIND_BUTTON); }
  PyObject* Gui_FindTextLabel(PyObject*, PyObject* anArgs) { return FindInPage(anArgs, KIND_TEXTLABEL); }

  PyMethodDef locGuiMethods[] = {
    {"FindGui", Gui_FindGui, METH_VARARGS, "Returns the named GUI screen."},
    {"FindWidget", Gui_FindWidget, METH_VARARGS, "Returns the specified widget within the given GUI."},
    {"FindButton", Gui_FindButton, METH_VARARGS, "Returns the specified button within the given GUI."},
    {"FindTextLabel", Gui_FindTextLabel, METH_VARARGS, "Returns the specified text label within the given GUI."},
    {nullptr, nullptr, 0, nullptr},
  };

  // ---- Color ----------------------------------------------------------------------

  struct KPyColor
  {
    // myValue is owned by the object: CreateColor allocates it, Color_Dealloc deletes it, and it
    // is null for a Color made by a script.
    PyObject_HEAD
    uint32_t* myValue;
  };

  PyTypeObject locColorType = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.player.gui.Color"};

  PyObject* Color_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    // tp_alloc takes the size from aType, so a type a script derived from Color gets the room it
    // needs.
    KPyColor* locSelf = (KPyColor*)aType->tp_alloc(aType, 0);
    if (locSelf)
      locSelf->myValue = nullptr;
    return (PyObject*)locSelf;
  }

  void Color_Dealloc(KPyColor* aSelf)
  {
    // Deleting a null pointer does nothing, so a Color without a value needs no test.
    delete aSelf->myValue;
    Py_TYPE(aSelf)->tp_free((PyObject*)aSelf);
  }

  // A Color made by calling the type holds no colour.
  uint32_t* Value(PyObject* aSelf)
  {
    uint32_t* locValue = ((KPyColor*)aSelf)->myValue;
    if (!locValue)
      PyErr_SetString(PyExc_RuntimeError, "This Color holds no colour: only the game hands out colours");
    return locValue;
  }

  PyObject* Color_Get(PyObject* aSelf, void* aShift)
  {
    const uint32_t* locValue = Value(aSelf);
    // The table below passes each component's bit position as the closure. For 0x80FF4020, A
    // shifts by 24 and gives 128, R shifts by 16 and gives 255, G gives 64 and B gives 32.
    return locValue ? PyLong_FromLong((long)((*locValue >> (intptr_t)aShift) & 0xFFu)) : nullptr;
  }

  int Color_Set(PyObject* aSelf, PyObject* aComponent, void* aShift)
  {
    uint32_t* locValue = Value(aSelf);
    if (!locValue)
      return -1;
    // A null component means the script tried to delete the attribute; it gets the same TypeError
    // as a value of the wrong type.
    if (!aComponent || !PyLong_Check(aComponent))
    {
      PyErr_Format(PyExc_TypeError,
                   "The individual components of an int should be int's in the 0-255 range. Got a %.512s.",
                   aComponent ? Py_TYPE(aComponent)->tp_name : "deletion");
      return -1;
    }
    int locOverflow = 0;
    const long locComponent = PyLong_AsLongAndOverflow(aComponent, &locOverflow);
    if (locOverflow || locComponent < 0 || locComponent > 255)
    {
      // For a number too big for a long the message shows the nearest 32-bit limit, since the
      // number itself is not available as a long.
      PyErr_Format(PyExc_TypeError,
                   "The individual components of an int should be int's in the 0-255 range. Value was %d.",
                   locOverflow ? (locOverflow > 0 ? INT32_MAX : INT32_MIN) : (int)locComponent);
      return -1;
    }
    // Clears the eight bits of the component, then puts the new ones in. Setting G to 16 in
    // 0x80FF4020 masks it to 0x80FF0020 and gives 0x80FF1020. The range test above keeps the value
    // from spilling into the neighbouring component.
    const int locShift = (int)(intptr_t)aShift;
    *locValue = (*locValue & ~(0xFFu << locShift)) | ((uint32_t)locComponent << locShift);
    return 0;
  }

  // The last entry of each row is the shift that Color_Get and Color_Set receive, which fixes the
  // layout as alpha in the top byte and blue in the lowest.
  PyGetSetDef locColorGetSet[] = {
    {"A", Color_Get, Color_Set, "Alpha component of the color.", (void*)24},
    {"R", Color_Get, Color_Set, "Red component of the color.", (void*)16},
    {"G", Color_Get, Color_Set, "Green component of the color.", (void*)8},
    {"B", Color_Get, Color_Set, "Blue component of the color.", (void*)0},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  bool AddException(PyObject* aModule, const char* aName, const char* aShortName, PyObject* aBase, PyObject*& anOut)
  {
    // Lets go of the class from an earlier run, so readying the module again does not leak it.
    Py_CLEAR(anOut);
    anOut = PyErr_NewException(aName, aBase, nullptr);
    if (!anOut)
      return false;
    // PyModule_AddObject takes over one reference when it succeeds. This extra one keeps the class
    // alive for the raises even if a script removes the name from the module.
    Py_INCREF(anOut);
    return PyModule_AddObject(aModule, aShortName, anOut) == 0;
  }
}

// Returns the static table itself, so the caller has nothing to free.
PyMethodDef* ZAVP_PythonModules::GetGuiMethods()
{
  return locGuiMethods;
}

namespace
{
  // Fills in a static type and readies it. tp_new stays null, and Python does not inherit the
  // constructor of object for a static type like this, so calling the type from a script raises a
  // TypeError.
  bool ReadyType(PyTypeObject& aType, size_t aSize, const char* aDocumentation, PyMethodDef* someMethods,
                 PyGetSetDef* someAttributes)
  {
    aType.tp_basicsize = (Py_ssize_t)aSize;
    aType.tp_flags = Py_TPFLAGS_DEFAULT;
    aType.tp_doc = aDocumentation;
    aType.tp_methods = someMethods;
    aType.tp_getset = someAttributes;
    return PyType_Ready(&aType) == 0;
  }

  // The module takes over the reference only when the add succeeds; on failure it is given back
  // here.
  bool AddType(PyObject* aModule, const char* aName, PyTypeObject& aType)
  {
    Py_INCREF(&aType);
    if (PyModule_AddObject(aModule, aName, (PyObject*)&aType) == 0)
      return true;
    Py_DECREF(&aType);
    return false;
  }
}

bool ZAVP_PythonModules::ReadyGuiModule(PyObject* aGuiModule)
{
  if (!aGuiModule)
    return false;
  // The page and widget wrappers are made only by the finds and the GUI
  // callbacks (no script constructor); a Color by the engine.
  locColorType.tp_basicsize = sizeof(KPyColor);
  // Unlike the other types, Color may be derived from in scripts, which is why KPyColor_Check
  // accepts subtypes too.
  locColorType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
  locColorType.tp_doc = "Python wrapper for Color";
  locColorType.tp_new = Color_New;
  locColorType.tp_dealloc = (destructor)Color_Dealloc;
  locColorType.tp_getset = locColorGetSet;
  // The types are readied while this array is initialised, all five before the loop looks at the
  // first result. The loop then only reports which one failed.
  struct TypeSpec
  {
    bool myReady;
    const char* myAssertText;
  } locTypes[] = {
    {ReadyType(locGuiType, sizeof(KPyGui), "Python wrapper for Gui", locGuiTypeMethods, locGuiGetSet), "pyGuiType"},
    {PyType_Ready(&locColorType) == 0, "pyColorType"},
    {ReadyType(locWidgetType, sizeof(KPyWidget), "Python wrapper for Widget", locWidgetMethods, locWidgetGetSet),
     "pyWidgetType"},
    {ReadyType(locButtonType, sizeof(KPyWidget), "Python wrapper for Button", locButtonMethods, locButtonGetSet),
     "pyButtonType"},
    {ReadyType(locTextLabelType, sizeof(KPyWidget), "Python wrapper for TextLabel", locTextLabelMethods,
               locTextLabelGetSet),
     "pyTextLabelType"},
  };
  // Made from fixed tables: only a machine out of memory fails here.
  for (const TypeSpec& locType : locTypes)
  {
    KC_ASSERT_TEXT(locType.myReady, locType.myAssertText);
    if (!locType.myReady)
      return false;
  }
  // Stops at the first failure, with the Python exception left set for the caller.
  if (!AddType(aGuiModule, "Gui", locGuiType) || !AddType(aGuiModule, "Color", locColorType) ||
      !AddType(aGuiModule, "Widget", locWidgetType) || !AddType(aGuiModule, "Button", locButtonType) ||
      !AddType(aGuiModule, "TextLabel", locTextLabelType))
    return false;
  // The widget states scripts pass to a widget's status.
  if (PyModule_AddIntConstant(aGuiModule, "WIDGETSTATUS_ENABLED", 0) < 0 ||
      PyModule_AddIntConstant(aGuiModule, "WIDGETSTATUS_DISABLED", 1) < 0 ||
      PyModule_AddIntConstant(aGuiModule, "WIDGETSTATUS_HIDDEN", 2) < 0)
    return false;
  // The order counts: the button and label exceptions take locUnknownWidget as their base, so it
  // has to exist by then. A script that catches UnknownWidgetException thus catches a missing
  // button or label as well. A null base makes the class derive from Exception.
  return AddException(aGuiModule, "zav.player.UnknownGuiException", "UnknownGuiException", nullptr, locUnknownGui) &&
         AddException(aGuiModule, "zav.player.UnknownWidgetException", "UnknownWidgetException", nullptr,
                      locUnknownWidget) &&
         AddException(aGuiModule, "zav.player.UnknownButtonException", "UnknownButtonException", locUnknownWidget,
                      locUnknownButton) &&
         AddException(aGuiModule, "zav.player.UnknownTextLabelException", "UnknownTextLabelException",
                      locUnknownWidget, locUnknownTextLabel);
}

// Stores a copy of the value, so what a script changes in the Color stays in that object until
// someone reads it with GetColor. Returns a new reference, or null with an exception set when the
// object cannot be allocated.
PyObject* ZAVP_PythonGui::CreateColor(uint32_t aColor)
{
  KPyColor* locColor = (KPyColor*)Color_New(&locColorType, nullptr, nullptr);
  if (locColor)
    locColor->myValue = new uint32_t(aColor);
  return (PyObject*)locColor;
}

// Accepts null and answers false for it. The exact comparison comes first as the quick case; the
// subtype test covers types derived in scripts.
bool ZAVP_PythonGui::KPyColor_Check(PyObject* anObject)
{
  return anObject && (Py_TYPE(anObject) == &locColorType || PyType_IsSubtype(Py_TYPE(anObject), &locColorType));
}

// False, with anOut untouched and no exception set, for anything that is not a Color and for a
// Color without a value.
bool ZAVP_PythonGui::GetColor(PyObject* anObject, uint32_t& anOut)
{
  if (!KPyColor_Check(anObject) || !((KPyColor*)anObject)->myValue)
    return false;
  anOut = *((KPyColor*)anObject)->myValue;
  return true;
}

// A null page becomes None, so the result is a new reference in both cases, and null only when
// making the wrapper failed.
PyObject* ZAVP_PythonGui::CreateGui(const KG_Gui* aGui)
{
  if (aGui)
    return NewGui(aGui);
  Py_RETURN_NONE;
}
