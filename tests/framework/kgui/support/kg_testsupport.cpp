/*
 * Builds the surroundings that GUI tests run in and the binary Zek documents they load. The byte
 * builder appends to one string and returns itself, so calls chain in file order: the header
 * first, then records, each followed by its children. The fixture moves into a temporary folder,
 * copies the line texture there and starts the image factory before the renderer. Drawer, font
 * collection and renderer are global or shared state, so they are taken down in that order
 * whenever the renderer restarts or a test ends.
 */
#include "kg_testsupport.h"

#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_fontcache.h"
#include "kg_ttffontcollection.h"
#include "os_font.h"

#include <cstring>
#include <fstream>

std::string KG_TestFontPath()
{
  char locPath[260];
  return OS_FontFindFile("DejaVu Sans:bold", locPath, int(sizeof(locPath))) ? std::string(locPath) : std::string();
}

KG_ZekBytes& KG_ZekBytes::U32(uint32_t aValue)
{
  // Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i)
    myData.push_back(char((aValue >> (8 * i)) & 0xFF));
  return *this;
}

KG_ZekBytes& KG_ZekBytes::Header(int32_t aCount)
{
  // Seven characters and a zero byte make an eight-byte tag; a zero word and the record count
  // follow.
  myData.append("zek0010", 7);
  myData.push_back(0);
  return U32(0).U32(uint32_t(aCount));
}

KG_ZekBytes& KG_ZekBytes::Record(const char* aType, const char* aName, int32_t aCount)
{
  return U32(KC_Adler32Hash(aType)).U32(KC_Adler32Hash(aName)).U32(uint32_t(aCount));
}

KG_ZekBytes& KG_ZekBytes::Value(const char* aType, const char* aName, const std::string& aText)
{
  // A count of -1 marks a value and -2 a reference; both then carry a length and the text without
  // a terminator.
  Record(aType, aName, -1).U32(uint32_t(aText.size()));
  myData += aText;
  return *this;
}

KG_ZekBytes& KG_ZekBytes::Reference(const char* aType, const char* aName, const std::string& aTarget)
{
  Record(aType, aName, -2).U32(uint32_t(aTarget.size()));
  myData += aTarget;
  return *this;
}

KG_ZekBytes& KG_ZekBytes::Prefab(const char* aName, float aStartX, float aStartZ, float anEndX, float anEndZ,
                                 float anInnerX0, float anInnerZ0, float anInnerX1, float anInnerZ1)
{
  auto locVector = [this](const char* aMember, float x, float z) {
    Record("Vector", aMember, 2).Value("DECIMAL", "x", std::to_string(x)).Value("DECIMAL", "z", std::to_string(z));
  };
  // The count must equal the four vectors appended below, as each vector's own count of 2 matches
  // its x and z.
  Record("SYP_Prefab", aName, 4);
  locVector("myStart", aStartX, aStartZ);
  locVector("myEnd", anEndX, anEndZ);
  locVector("myInnerStart", anInnerX0, anInnerZ0);
  locVector("myInnerEnd", anInnerX1, anInnerZ1);
  return *this;
}

bool KG_ZekBytes::Write(const std::string& aPath) const
{
  const std::filesystem::path locFolder = std::filesystem::path(aPath).parent_path();
  // A bare file name has no parent folder to create.
  if (!locFolder.empty())
    std::filesystem::create_directories(locFolder);
  std::ofstream locOut(aPath, std::ios::binary);
  locOut.write(myData.data(), std::streamsize(myData.size()));
  return bool(locOut);
}

void KG_TestBase::SetUp()
{
  myOldFolder = std::filesystem::current_path();
  std::filesystem::current_path(myDir.Path());
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locData = std::string(locSource ? locSource : "tests") + "/../framework/kgui/data";
  std::filesystem::create_directories("ui/skins");
  std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
  ASSERT_TRUE(KC_ImageFactory::Create());
  myFont = KG_TestFontPath();
  StartRenderer(1024, 768);
}

void KG_TestBase::StartRenderer(int aWidth, int aHeight)
{
  KG_GuiDrawer::Destroy();
  KG_TTFFontCollection::Destroy();
  // The old environment goes before the new one is built; assigning alone would let both exist for
  // a moment. On the first call from SetUp there is none, and the reset does nothing.
  myEnvironment.reset();
  KR_RenderSettings locSettings;
  locSettings.myWidth = aWidth;
  locSettings.myHeight = aHeight;
  myEnvironment = std::make_unique<KR_TestEnvironment>(&locSettings);
}

void KG_TestBase::TearDown()
{
  KG_GuiDrawer::Destroy();
  KG_TTFFontCollection::Destroy();
  // Checked after the drawer and the fonts are gone but before the renderer goes, so a cache left
  // here has lost its owner.
  EXPECT_EQ(KG_FontCache::GetFirstCache(), nullptr) << "a font cache outlived its drawer";
  myEnvironment.reset();
  KC_ImageFactory::Destroy();
  std::filesystem::current_path(myOldFolder);
}

KG_GuiDrawer* KG_TestBase::MakeEditorDrawer(int aSize)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateSkinless(myFont.c_str(), aSize, 255, 255, 255);
  if (locDrawer)
  {
    EXPECT_TRUE(locDrawer->AddFont(1, 8, 255, 255, 255, false));
  }
  return locDrawer;
}
