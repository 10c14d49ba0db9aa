/*
 * Holds the state behind the surround mesh controls and passes each change on to the surround
 * editor or the facade. LoadData() fills texts and slider positions from the world's metadata;
 * after that the On... handlers take the user's input. A slider move is turned into text and sent
 * through OnEditChanged(), so typed and dragged values reach the editor by one path. Successful
 * changes set the dispatcher's modified flag, and failed imports or removals log an error and call
 * myShowProblems. While myLoadingFlag is set the handlers return at once.
 */
#include "cdlgsurroundmeshsettings.h"

#include "cterraingeneratorpage.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "surroundeditor.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "zavedproblemhandler.h"

#include <algorithm>
#include <charconv>

namespace
{
  // GetEditText() returns a reference, so an unknown id needs an object that outlives the call.
  const KC_String ourEmpty;

  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  // Gives the member's value without its quotes, or an empty text when the metadata or the member
  // is absent.
  KC_String locStoredText(VelmType* aMetadata, const char* aMember)
  {
    VelmType* locMember = aMetadata ? aMetadata->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }
}

// Indexed by place, 0 to 7. The window's grid cells use the same index, so both tables must keep
// the same order.
const int CDlgSurroundMeshSettings::PLACE_IDS[PLACE_COUNT] = {2068, 2083, 2092, 2097, 2099, 2101, 2103, 2105};
const char* const CDlgSurroundMeshSettings::PERSIST_NAME = "SurroundMeshSettingsDlg";
// The PSD entry's pattern has its star, so that the files are listed.
const char* const CDlgSurroundMeshSettings::HEIGHTMAP_FILTER =
  "RAW Files (*.raw)|*.raw|TGA Files (*.tga)|*.tga|PSD Files (*.psd)|*.psd||";
const char* const CDlgSurroundMeshSettings::MESH_FILTER = "KRB Files (*.krb)| *.krb||";

CDlgSurroundMeshSettings::CDlgSurroundMeshSettings()
{
  for (int i = 0; i < PLACE_COUNT; ++i)
    myPlaceCaptions[i] = CTerrainGeneratorPage::FormatInt(i);
  myShowProblems = [] { ZavedShowProblems(1); };
}

void CDlgSurroundMeshSettings::InitDialog(const char* aProgramFolder)
{
  myMeshFolder = myHeightmapFolder = aProgramFolder ? aProgramFolder : "";
}

KC_String CDlgSurroundMeshSettings::FormatFraction(int aPosition)
{
  char locText[32];
  // std::to_chars writes a point whatever the locale and adds no terminator, hence the byte held
  // back for the zero. Position 37 gives "0.370" and 1000 gives "10.000".
  const std::to_chars_result locEnd =
    std::to_chars(locText, locText + sizeof(locText) - 1, double(aPosition) * 0.01, std::chars_format::fixed, 3);
  *locEnd.ptr = 0;
  return KC_String(locText);
}

void CDlgSurroundMeshSettings::LoadData()
{
  SurroundEditor* locEditor = SurroundEditor::GetInstance();
  VelmType* locMetadata = locEditor && locEditor->GetWorld() ? locEditor->GetWorld()->GetMetadataVelm() : nullptr;
  // Without an editor, world or metadata the values shown before are kept.
  if (!locMetadata)
    return;
  myLoadingFlag = true;
  myTransitionText = locStoredText(locMetadata, "mySurrMeshTransitionLength");
  myHeightText = locStoredText(locMetadata, "mySurrMeshHeightModifier");
  // The slider works in hundredths, cut to a whole number and clamped, while the text stays as
  // stored. A height modifier of 12.5 would be position 1250, so its slider stands at 1000 and the
  // edit still shows 12.5.
  myTransitionPosition =
    std::clamp(int(CTerrainGeneratorPage::ParseDouble(myTransitionText) * 100.0), 0, 100);
  myHeightPosition = std::clamp(int(CTerrainGeneratorPage::ParseDouble(myHeightText) * 100.0), 0, 1000);
  myHeightmapFile = locStoredText(locMetadata, "mySurrMeshFile");
  myLoadingFlag = false;
}

int CDlgSurroundMeshSettings::GetSliderPosition(int aSliderId) const
{
  return aSliderId == IDC_TRANSITION_SLIDER ? myTransitionPosition
         : aSliderId == IDC_HEIGHT_SLIDER   ? myHeightPosition
                                            : 0;
}

const KC_String& CDlgSurroundMeshSettings::GetEditText(int anEditId) const
{
  switch (anEditId)
  {
    case IDC_TRANSITION_EDIT: return myTransitionText;
    case IDC_HEIGHT_EDIT: return myHeightText;
    case IDC_HEIGHTMAP_FILE: return myHeightmapFile;
    default: return ourEmpty;
  }
}

void CDlgSurroundMeshSettings::OnSliderMoved(int aSliderId, int aPosition)
{
  if (myLoadingFlag)
    return;
  if (aSliderId == IDC_TRANSITION_SLIDER)
  {
    // The clamps here, those in LoadData() and the slider ranges the window sets must agree: 0 to
    // 100 for the transition, 0 to 1000 for the height.
    myTransitionPosition = std::clamp(aPosition, 0, 100);
    OnEditChanged(IDC_TRANSITION_EDIT, FormatFraction(myTransitionPosition));
  }
  else if (aSliderId == IDC_HEIGHT_SLIDER)
  {
    myHeightPosition = std::clamp(aPosition, 0, 1000);
    OnEditChanged(IDC_HEIGHT_EDIT, FormatFraction(myHeightPosition));
  }
}

void CDlgSurroundMeshSettings::OnEditChanged(int anEditId, const char* aText)
{
  if (myLoadingFlag)
    return;
  SurroundEditor* locEditor = SurroundEditor::GetInstance();
  const float locValue = float(CTerrainGeneratorPage::ParseDouble(aText));
  if (anEditId == IDC_TRANSITION_EDIT)
  {
    // The text is kept exactly as typed, even when half finished, and only the parsed number goes
    // to the editor. The text is stored even when there is no editor.
    myTransitionText = aText ? aText : "";
    if (locEditor)
      locEditor->SetTransitionLength(locValue);
  }
  else if (anEditId == IDC_HEIGHT_EDIT)
  {
    myHeightText = aText ? aText : "";
    if (locEditor)
      locEditor->SetHeightModifier(locValue);
  }
  else
    return;
  // Reached only for the two known edits; any other id has returned without marking anything.
  MarkModified();
}

// Cuts at the last separator of either kind: "C:/maps\a.raw" gives "C:/maps", and a bare file name
// gives an empty text. The path must not be null, which both callers check first.
KC_String CDlgSurroundMeshSettings::FolderOf(const char* aPath)
{
  const char* locEnd = nullptr;
  for (const char* c = aPath; *c; ++c)
    if (*c == '/' || *c == '\\')
      locEnd = c;
  return locEnd ? KC_String(aPath, int(locEnd - aPath)) : KC_String();
}

void CDlgSurroundMeshSettings::MarkModified() const
{
  // The new variable already hides the function of the same name inside its own initialiser, so
  // the :: is needed to reach the function.
  if (GuiDispatcher* locDispatcher = ::locDispatcher())
    locDispatcher->SetModifiedFlag(true);
}

void CDlgSurroundMeshSettings::ShowSurround() const
{
  if (!ZavedFacade::HasInstance())
    return;
  ZavedFacade::GetInstance()->SetRenderSurroundMeshes(true);
  if (GuiDispatcher* locDispatcher = ::locDispatcher())
    locDispatcher->Post(ZE_SET_SURROUND_MESHES_VISIBLE, 1);
}

void CDlgSurroundMeshSettings::OnImportHeightmap(const char* aPath)
{
  if (myLoadingFlag || !aPath || !*aPath)
    return;
  // The folder is remembered before the import is tried, so a file that is refused still sets
  // where the next file box opens. OnPlace() differs and remembers its folder only after success.
  myHeightmapFolder = FolderOf(aPath);
  SurroundEditor* locEditor = SurroundEditor::GetInstance();
  if (!locEditor || !locEditor->SetSurroundMeshFile(aPath))
  {
    KC_ERROR("The surround's height map %s could not be used", aPath);
    myShowProblems();
    return;
  }
  myHeightmapFile = aPath;
  MarkModified();
  ShowSurround();
}

void CDlgSurroundMeshSettings::OnPlace(int aPlace, const char* aPath)
{
  // An empty path is how a cancelled file box arrives, so it ends here without an error.
  if (myLoadingFlag || aPlace < 0 || aPlace >= PLACE_COUNT || !aPath || !*aPath)
    return;
  if (!ZavedFacade::HasInstance() || !ZavedFacade::GetInstance()->ImportSurroundMesh(aPath, aPlace))
  {
    KC_ERROR("The surround mesh %s could not be imported at place %d", aPath, aPlace);
    myShowProblems();
    return;
  }
  SetPlaceCaption(aPlace);
  myMeshFolder = FolderOf(aPath);
  MarkModified();
  ShowSurround();
}

void CDlgSurroundMeshSettings::SetPlaceCaption(int aPlace)
{
  if (aPlace < 0 || aPlace >= PLACE_COUNT)
    return;
  // An occupied place shows its number between bars, so place 3 reads "-|3|-". The flag set with
  // it marks the place as taken until OnRemoveAll() clears it.
  myPlaceCaptions[aPlace].Format("-|%d|-", aPlace);
  myPlaceDefaultFlags[aPlace] = true;
}

void CDlgSurroundMeshSettings::OnRemoveAll()
{
  if (myLoadingFlag)
    return;
  if (!ZavedFacade::HasInstance() || !ZavedFacade::GetInstance()->RemoveImportedSurroundMeshes())
  {
    KC_ERROR("The imported surround meshes could not be removed");
    myShowProblems();
    return;
  }
  // Captions go back to plain numbers only after the facade has removed the meshes; on failure
  // they still show which places are taken.
  for (int i = 0; i < PLACE_COUNT; ++i)
  {
    myPlaceCaptions[i] = CTerrainGeneratorPage::FormatInt(i);
    myPlaceDefaultFlags[i] = false;
  }
  MarkModified();
}

void CDlgSurroundMeshSettings::OnRunPolygonReduction()
{
  if (myLoadingFlag)
    return;
  if (SurroundEditor* locEditor = SurroundEditor::GetInstance())
    locEditor->CalculateLODs();
}
