// The base of every widget of the GUI library and of the game's own widgets:
// the rectangle in screen fractions (read in the 1024 x 768 design space),
// the look (prefab, bitmap, tint, alpha), status, tooltips, animation state
// and context menu, with the default hit test, hover notifications and
// drawing through the drawer. The widget types themselves derive from it.
#pragma once

#include "kc_string.h"
#include "kc_vector2f.h"
#include "kg_animation.h"
#include "kg_contextmenu.h"
#include "kg_node.h"

#include <cstdint>

class KC_Image;
class KG_Device;
class KG_Event;
class KG_Gui;
class KG_GuiSounds;
class KG_Manager;
struct KG_WidgetDescription;

// A rectangle in screen fractions with an alpha.
struct KG_WidgetPlacement
{
  float myX;
  float myY;
  float myWidth;
  float myHeight;
  float myAlpha;
};

// The payload a widget queues with a deferred draw; its meaning is the
// widget's own.
struct KG_DeferredData
{
  unsigned char myBytes[24];
};

static_assert(sizeof(KC_Vector2f) == 2 * sizeof(float), "a widget's position and size are viewed as vectors");

// A widget starts on a cache line, so that what a frame reads of it (below)
// spans two lines whatever the heap gives.
class alignas(64) KG_Widget : public KG_Node
{
public:
  enum
  {
    WIDGETSTATUS_ENABLED = 0,
    WIDGETSTATUS_DISABLED = 1,
    WIDGETSTATUS_HIDDEN = 2,
  };
  static constexpr float DESIGN_WIDTH = 1024.0f;
  static constexpr float DESIGN_HEIGHT = 768.0f;
  // The script notifications: (name, page, widget or page id).
  typedef void (*Callback)(const char* aName, KG_Gui* aGui, int anId);

  KG_Widget(KG_Gui* aGui, int anId);
  ~KG_Widget() override;

  bool IsGui() const override { return false; }
  bool IsWidget() const override { return true; }
  virtual bool ApplyDescription(const KG_WidgetDescription& aDescription);
  virtual void DrawDeferred(const KG_DeferredData& someData);
  virtual void ClearBitmap();
  virtual bool SetBitmap(const char* aPath);
  virtual bool HandleKey(int aKeyCode);
  virtual void SetStatus(int aStatus);
  virtual int GetStatus() const;
  virtual bool PrepareContextMenu(KG_Event* anEvent);
  virtual float GetWidth() const;
  virtual float GetHeight() const;
  virtual bool HitTest(const KG_Device* aDevice) const;
  virtual void Refresh();
  virtual bool OnEscape(KG_Manager* aManager);
  virtual bool OnEnter(KG_Manager* aManager);
  virtual void OnGuiActivated();
  virtual void OnGuiDeactivated();
  virtual void SetTextColor(uint32_t aColor);
  virtual uint32_t GetTextColor() const;
  virtual void SetFocus(bool aGainedFlag);
  virtual void HandleInput(KG_Event* anEvent);
  virtual void UpdateFocused(KG_Event* anEvent);
  virtual void OnCursorLeave(KG_Event* anEvent);
  virtual void Draw();

  // The factory's entry for plain widgets: null (nothing kept) on failure.
  static KG_Widget* Create(const KG_WidgetDescription& aDescription);

  // Positions and sizes in design pixels.
  bool Init(float anX, float aY, float aWidth, float aHeight, bool anIgnoreEventsFlag, const KC_LocChar* aToolTip,
            const char* aToolTipRef, const char* aPrefabName, bool aHandleKeysFlag);
  bool Init(const KG_WidgetDescription& aDescription);

  void DrawAt(const KG_WidgetPlacement& aPlacement);
  void DrawAnimated();
  // DrawAnimated for a widget its page draws (the page is known).
  void DrawAnimatedOnPage()
  {
    if (myStatus == WIDGETSTATUS_HIDDEN)
      return;
    if (!myAnimation.myAnimatedFlag)
      Draw();
    else
      DrawAtAnimation();
  }
  void DrawContextMenu();
  // What KG_Widget::Draw queues, without the virtual call: for a caller
  // that knows the widget's Draw is the base one (kg_widget_draw.h).
  inline void DrawPlain();

  // Called by the page.
  void HandleCursor(KG_Event* anEvent);
  void CursorLeave(KG_Event* anEvent);
  void HandleFocusInput(KG_Event* anEvent);

  void SetPrefab(const char* aName);
  bool SetBitmapFromImage(const KC_Image& anImage, const char* aName);
  void SetToolTip(const KC_LocChar* aText) { myToolTip = aText; }
  void SetToolTipRef(const char* aName) { myToolTipRef = aName; }
  float GetX() const { return myX; }
  float GetY() const { return myY; }
  void SetPosition(float anX, float aY);
  void SetPositionV(const KC_Vector2f& aPosition) { SetPosition(aPosition.x, aPosition.y); }
  void SetPositionDesign(float anX, float aY);
  void SetSizeDesign(float aWidth, float aHeight);
  void SetSizeDesign(const KC_Vector2f& aSize) { SetSizeDesign(aSize.x, aSize.y); }
  // Move along one axis, keeping the other.
  void SetX(float anX) { myX = anX; }
  void SetY(float aY) { myY = aY; }
  void SetWidth(float aWidth) { myWidth = aWidth; }
  void SetHeight(float aHeight) { myHeight = aHeight; }
  // The position and the size (screen fractions) as vectors over the
  // widget's own members, for views that move or resize the widget.
  KC_Vector2f* GetPositionVector() { return reinterpret_cast<KC_Vector2f*>(&myX); }
  KC_Vector2f* GetSizeVector() { return reinterpret_cast<KC_Vector2f*>(&myWidth); }
  float GetAlpha() const { return myAlpha; }
  void SetAlpha(float anAlpha) { myAlpha = anAlpha; }
  uint32_t GetColor() const { return myColor; }
  void SetColor(uint32_t aColor) { myColor = aColor; }
  int GetPrefab() const { return myPrefab; }
  int GetBitmap() const { return myBitmap; }
  int GetId() const { return myId; }
  int GetAspect() const { return myAspect; }
  bool IsHovered() const { return myHoveredFlag; }
  // The base hit test's rectangle, edges inclusive, at a cursor point.
  bool IsUnder(float anX, float aY) const
  {
    // All four compared at once: a page tests every widget each frame, and
    // one branch on the whole answer is easier to foresee than four.
    return (anX >= myX) & (aY >= myY) & (anX <= myX + myWidth) & (aY <= myY + myHeight);
  }

  static int PrefabNameToIndex(const char* aName);
  static int FontNameToIndex(const char* aName);
  static float DesignToRelativeX(float anX) { return anX / DESIGN_WIDTH; }
  static float DesignToRelativeY(float aY) { return aY / DESIGN_HEIGHT; }
  static KC_Vector2f DesignToRelative(const KC_Vector2f& aPoint)
  {
    return KC_Vector2f(DesignToRelativeX(aPoint.x), DesignToRelativeY(aPoint.y));
  }
  uint32_t ApplyAlpha(uint32_t aColor) const;

  KG_Gui* GetGui() const;
  bool IsOnGui(int aGuiId) const;
  KG_GuiSounds* GetSounds() const;

  static void SetWidgetCallback(Callback aFunction) { ourWidgetCallback = aFunction; }
  static void SetGuiCallback(Callback aFunction) { ourGuiCallback = aFunction; }
  static Callback GetGuiCallback() { return ourGuiCallback; }

  // What every frame reads comes first, so that drawing and hit-testing a
  // page touch as little memory as they can.
  int myId;
  int myStatus;
  bool myIgnoreEvents;
  bool myHandleEscapeFlag;
  bool myHandleEnterFlag;
  bool myCaptureFlag;
  bool myReportHoverFlag;
  // Which of its in-place paths the page takes for this widget's type, found
  // by the page on first use (0: not yet known).
  uint8_t myPageKind = 0;

protected:
  float myX;
  float myY;
  float myWidth;
  float myHeight;
  int myPrefab;
  int myBitmap;
  uint32_t myColor;
  float myAlpha;
  int myAspect;
  bool myHoveredFlag;

public:
  KG_WidgetAnimation myAnimation;
  KG_ContextMenu myContextMenu;
  KC_Str<KC_LocChar> myToolTip;
  KC_String myToolTipRef;

protected:
  // Draws the animation's current rectangle and alpha, then takes the
  // layout's back.
  void DrawAtAnimation();
  // x and width / 1024, y and height / 768, sizes at least one design pixel.
  void SetRectDesign(float anX, float aY, float aWidth, float aHeight);
  static void Notify(const char* aName, KG_Gui* aGui, int anId);

  static Callback ourWidgetCallback;
  static Callback ourGuiCallback;
};
