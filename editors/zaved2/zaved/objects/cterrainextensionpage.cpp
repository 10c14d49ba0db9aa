/*
 * Keeps the controls' state in step with one selected mesh. InitPropertyPage subscribes, Receive
 * takes the mesh from the event and copies its values into the page state, and the On... handlers
 * carry user input back to the mesh. The handlers leave the mesh alone while there is none or
 * while Receive is filling the controls. The mesh is borrowed: the page keeps a pointer and
 * doesn't delete it.
 */
#include "cterrainextensionpage.h"

#include "importedmesh.h"
#include "objectpagesupport.h"
#include "velmtype.h"
#include "zavedconfig.h"

using ObjectPageSupport::Facade;

const char* const CTerrainExtensionPage::EMPTY_FILE = "<empty>";

CTerrainExtensionPage::CTerrainExtensionPage()
  : myTextureFolder([] { return ZavedConfig::GetZavedPathText("myTextureDir"); })
{
}

CTerrainExtensionPage::~CTerrainExtensionPage()
{
  // The facade may already be gone when the page dies, so it is asked for again here.
  if (mySubscribedFlag && Facade())
    Facade()->Unsubscribe(this);
}

void CTerrainExtensionPage::InitPropertyPage()
{
  if (!mySubscribedFlag && Facade())
    mySubscribedFlag = Facade()->Subscribe(ZE_TERRAIN_EXTENSION_SELECTED, this);
}

bool CTerrainExtensionPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if (anEvent != ZE_TERRAIN_EXTENSION_SELECTED)
    return true;
  myMesh = reinterpret_cast<ImportedMesh*>(anArgument);
  for (int c : {IDC_ALPHA, IDC_BRIGHTNESS, IDC_ALPHA_BROWSE, IDC_BRIGHTNESS_BROWSE, IDC_ALPHA_CLEAR,
                IDC_BRIGHTNESS_CLEAR, IDC_ZWRITE, IDC_STATIC, IDC_RENDER_TO_GROUND})
    SetEnabled(c, true);
  if (!myMesh)
    return true;
  // Marks the fill, so a change notice raised by setting a control isn't written back to the mesh
  // as user input.
  myIsUpdating = true;
  bool locZWrite = false, locStatic = false;
  myMesh->GetZWriteAndStatic(locZWrite, locStatic);
  SetChecked(IDC_ZWRITE, locZWrite);
  SetChecked(IDC_STATIC, locStatic);
  SetChecked(IDC_RENDER_TO_GROUND, myMesh->GetRenderToGround());
  SetText(IDC_ALPHA, myMesh->GetAlphaMaskFile());
  SetText(IDC_BRIGHTNESS, myMesh->GetBrightnessMaskFile());
  myIsUpdating = false;
  return true;
}

void CTerrainExtensionPage::OnCheckClicked(int aControlId, bool aCheckFlag)
{
  if (myIsUpdating || !myMesh)
    return;
  // Stored first, because the mesh takes both flags in one call and they are read back from the
  // page state. Ticking Z-Write while Static is on gives SetZWriteAndStatic(true, true).
  SetChecked(aControlId, aCheckFlag);
  if (aControlId == IDC_ZWRITE || aControlId == IDC_STATIC)
    myMesh->SetZWriteAndStatic(IsChecked(IDC_ZWRITE), IsChecked(IDC_STATIC));
  else if (aControlId == IDC_RENDER_TO_GROUND)
    myMesh->SetRenderToGround(aCheckFlag);
}

void CTerrainExtensionPage::WriteMasks()
{
  myMesh->SetAlphaMaskFile(GetText(IDC_ALPHA), true);
  myMesh->SetBrightnessMaskFile(GetText(IDC_BRIGHTNESS), true);
}

void CTerrainExtensionPage::OnMaskChanged(int anEditId, const char* aText)
{
  if (anEditId != IDC_ALPHA && anEditId != IDC_BRIGHTNESS)
    return;
  // The text is kept even when no mesh can take it.
  SetText(anEditId, aText);
  if (myIsUpdating || !myMesh)
    return;
  WriteMasks();
}

void CTerrainExtensionPage::OnBrowse(int aButtonId)
{
  if (myIsUpdating || !myMesh || !myChooseImage || (aButtonId != IDC_ALPHA_BROWSE && aButtonId != IDC_BRIGHTNESS_BROWSE))
    return;
  const int locEdit = aButtonId == IDC_ALPHA_BROWSE ? IDC_ALPHA : IDC_BRIGHTNESS;
  const KC_String& locText = GetText(locEdit);
  // A copy, so the start path doesn't hang on the stored text while the browser runs.
  const KC_String locStart = locText == EMPTY_FILE && myTextureFolder ? myTextureFolder() : locText;
  const KC_String locPicked = myChooseImage(locStart);
  if (!locPicked.IsEmpty())
    OnMaskChanged(locEdit, locPicked);
}

void CTerrainExtensionPage::OnClear(int aButtonId)
{
  if (myIsUpdating || !myMesh || (aButtonId != IDC_ALPHA_CLEAR && aButtonId != IDC_BRIGHTNESS_CLEAR))
    return;
  const int locEdit = aButtonId == IDC_ALPHA_CLEAR ? IDC_ALPHA : IDC_BRIGHTNESS;
  SetText(locEdit, EMPTY_FILE);
  // Writes the cleared mask alone, unlike WriteMasks.
  if (locEdit == IDC_ALPHA)
    myMesh->SetAlphaMaskFile(EMPTY_FILE, true);
  else
    myMesh->SetBrightnessMaskFile(EMPTY_FILE, true);
}
