// The statistics and dump commands of the render front end that read the
// renderer's own counters.
#include "sy3d_renderstats.h"

#include "kc_debug.h"
#include "kc_memory.h"
#include "kf_file.h"
#include "kr_console.h"
#include "kr_decalmanager.h"
#include "kr_framestats.h"
#include "kr_genericparticleemitter.h"
#include "kr_indexbuffer.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderd3d9.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "kr_templateobject.h"
#include "kr_texturepool.h"
#include "kr_vertexbuffer.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "za3d_bloom.h"
#include "za3d_grass.h"
#include "za3d_postfx.h"
#include "za3d_shadow.h"
#include "za3d_clouds.h"
#include "za3d_water.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

const char* const SY3D_RenderStats::ourMeshUsageFile = "mesh_usage.txt";
const char* const SY3D_RenderStats::ourModelVertexStatsFile = "_model_vertex_stats.txt";

namespace
{
  // A double, so that dividing whole byte counts by it keeps the fraction.
  const double locMB = 1048576.0;

  // Widened before multiplying, so that large buffers do not overflow 32 bits. A missing buffer
  // counts as 0 bytes.
  int64_t locBytes(const KR_VertexBuffer* aBuffer)
  {
    return aBuffer ? int64_t(aBuffer->myVertexCount) * int64_t(aBuffer->myVertexSize) : 0;
  }

  // The internal buffer is reserved in bytes (one-byte vertices); its fills
  // only relabel the vertex size, so its vertex count is its size.
  int64_t locInternalBytes(const KR_VertexBuffer* aBuffer) { return aBuffer ? int64_t(aBuffer->myVertexCount) : 0; }

  // An index takes two bytes, so 3000 indices are 6000 bytes. Unlike with vertices, this also
  // holds for the internal buffer.
  int64_t locBytes(const KR_IndexBuffer* anIndexBuffer)
  {
    return anIndexBuffer ? int64_t(anIndexBuffer->myIndexCount) * 2 : 0;
  }

  // The attribute lets the compiler check the arguments against the format, which is the third
  // parameter; the values start at the fourth.
  bool locLine(KF_File& aFile, bool& anOkFlag, const char* aFormat, ...) __attribute__((format(printf, 3, 4)));
  bool locLine(KF_File& aFile, bool& anOkFlag, const char* aFormat, ...)
  {
    char locText[512];
    va_list locArgs;
    va_start(locArgs, aFormat);
    vsnprintf(locText, sizeof(locText), aFormat, locArgs);
    va_end(locArgs);
    // The write stands before the flag on purpose: the other way round, one failure would skip all
    // later lines. Once false, the flag stays false, so the callers test it only at the end. Text
    // beyond 511 characters is cut.
    anOkFlag = aFile.WriteLine(locText) && anOkFlag;
    return anOkFlag;
  }

  // The numbered vertex buffers, the internal one and their total.
  int64_t locWriteVertexBuffers(KF_File& aFile, bool& anOkFlag, const KR_Render& aRender)
  {
    locLine(aFile, anOkFlag, "Vertex buffers");
    const KR_VertexBuffer* locInternal = aRender.GetDynamicVertexBuffer();
    int64_t locTotal = 0;
    int locNumber = 0;
    for (const KR_VertexBuffer* b = aRender.GetFirstVertexBuffer(); b; b = b->GetNext())
    {
      // The internal buffer is in the same list. It is skipped here because it needs its own size
      // rule and is added after the loop; otherwise it would count twice.
      if (b == locInternal)
        continue;
      const int64_t locSize = locBytes(b);
      // Dividing the size by the vertex size gives the vertex count back; the test avoids a
      // division by zero for a buffer without a vertex size.
      locLine(aFile, anOkFlag, "%3d\t(%5d verts, %2d vertexsize)\t%7lld bytes", locNumber++,
              b->myVertexSize > 0 ? int(locSize / b->myVertexSize) : 0, b->myVertexSize, (long long)locSize);
      locTotal += locSize;
    }
    locLine(aFile, anOkFlag, "INTERNAL: %7lld bytes", (long long)locInternalBytes(locInternal));
    locTotal += locInternalBytes(locInternal);
    locLine(aFile, anOkFlag, "Total vertexbuffer memory used: %lld", (long long)locTotal);
    return locTotal;
  }

  // Works like the vertex listing: the internal buffer is left out of the numbered rows and added
  // once at the end.
  int64_t locWriteIndexBuffers(KF_File& aFile, bool& anOkFlag, const KR_Render& aRender)
  {
    locLine(aFile, anOkFlag, "Index buffers");
    const KR_IndexBuffer* locInternal = aRender.GetDynamicIndexBuffer();
    int64_t locTotal = 0;
    int locNumber = 0;
    for (const KR_IndexBuffer* b = aRender.GetFirstIndexBuffer(); b; b = b->GetNext())
    {
      if (b == locInternal)
        continue;
      locLine(aFile, anOkFlag, "%3d\t%7lld bytes", locNumber++, (long long)locBytes(b));
      locTotal += locBytes(b);
    }
    locLine(aFile, anOkFlag, "INTERNAL: %7lld bytes", (long long)locBytes(locInternal));
    locTotal += locBytes(locInternal);
    locLine(aFile, anOkFlag, "Total indexbuffer memory used: %lld", (long long)locTotal);
    return locTotal;
  }

  // "%.1f\t%.1f" with decimal commas, for spreadsheets.
  void locSummaryLine(char* anOut, size_t aSize, double aFirst, double aSecond)
  {
    // The values 1.5 and 0.3 come out as "1,5", a tab and "0,3". snprintf ends the text even when
    // it has to cut it, so the loop below always finds its end.
    snprintf(anOut, aSize, "%.1f\t%.1f", aFirst, aSecond);
    for (char* c = anOut; *c; ++c)
      if (*c == '.')
        *c = ',';
  }
}

// As in the other commands, aBuffer carries the console's arguments in and the reply out, and must
// hold KR_Console::BUFFER_SIZE characters. It is emptied first, so a failure leaves no stale
// arguments behind as a reply.
bool SY3D_RenderStats::DumpMeshes(char* aBuffer)
{
  aBuffer[0] = 0;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  KF_File locFile;
  if (!locFile.Open(ourMeshUsageFile, KF_File::OPEN_WRITE))
  {
    KC_ERROR("The mesh usage could not be written: \"%s\" does not open", ourMeshUsageFile);
    return false;
  }
  bool locOk = true;
  const int64_t locVertexTotal = locWriteVertexBuffers(locFile, locOk, *locRender);
  locLine(locFile, locOk, "%s", "");
  locLine(locFile, locOk, "%s", "");
  const int64_t locIndexTotal = locWriteIndexBuffers(locFile, locOk, *locRender);
  locLine(locFile, locOk, "%s", "");
  locLine(locFile, locOk, "Total memory used: %lld", (long long)(locVertexTotal + locIndexTotal));
  // Close comes first in the test so that the file is closed even after a failed line, and a
  // failing close counts as a failed dump.
  if (!locFile.Close() || !locOk)
    return false;
  return SY3D_RenderStats::Reply(aBuffer, "All meshes written to %s", ourMeshUsageFile);
}

bool SY3D_RenderStats::DumpTextures(char* aBuffer)
{
  // The arguments are copied because aBuffer is emptied next and then serves as the output of the
  // dump.
  char locParameters[KR_Console::BUFFER_SIZE];
  snprintf(locParameters, sizeof(locParameters), "%s", aBuffer);
  aBuffer[0] = 0;
  if (KR_RenderD3D::DumpTextureUsage(locParameters, aBuffer, KR_Console::BUFFER_SIZE))
    return true;
  // A message that the dump itself left is kept; the general one is used only when there is none.
  if (!aBuffer[0])
    SY3D_RenderStats::Reply(aBuffer, "couldn't write the texture usage page");
  return false;
}

bool SY3D_RenderStats::TempMemStats(char* aBuffer)
{
  // The call below fills the whole array, and the KC_TEMPSTAT values are positions in it, so its
  // size has to stay KC_TEMPSTAT_COUNT.
  int32_t s[KC_TEMPSTAT_COUNT];
  KC_GetTempMemoryStats(s);
  return SY3D_RenderStats::Reply(aBuffer, "Saved: %d  TooBig: %d  maxEverBytes: %d  bufSizeBytes: %d currentUsage: %d",
                  int(s[KC_TEMPSTAT_SAVED]), int(s[KC_TEMPSTAT_TOO_BIG]), int(s[KC_TEMPSTAT_MAX_USAGE]),
                  int(s[KC_TEMPSTAT_BUFFER_SIZE]), int(s[KC_TEMPSTAT_USAGE]));
}

// Writes a table of memory sizes in megabytes to the file named by the first word of aBuffer.
// Without a name it replies with the usage and still returns true; later failures return false.
bool SY3D_RenderStats::MemTrackWriteSummary(char* aBuffer)
{
  char locName[256] = "";
  // The width of 255 leaves room for the terminator in locName. A name ends at the first space.
  // The copy is also needed because the replies below overwrite aBuffer while they print the name.
  if (sscanf(aBuffer, "%255s", locName) != 1)
    return SY3D_RenderStats::Reply(aBuffer, "usage: WriteMemtrackSummary _memtrack.txt");
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  // Reply returns true, so negating it leaves the message in place and reports failure in one
  // statement.
  if (!locFront || !locFront->GetWorld())
    return !SY3D_RenderStats::Reply(aBuffer, "not available: no world");
  // Twenty rows at fixed positions; what a part does not report stays 0.
  double locRows[20][2] = {};
  int locGrassBlades = 0, locGrassTextures = 0;
  ZA3D_GrassManager::GetMemoryUsage(locGrassBlades, locGrassTextures);
  // The row number is the line in the written file, so a part must keep its row. Lines are counted
  // from 0 here: the grass is the sixth line.
  locRows[5][0] = locGrassBlades / locMB;
  locRows[5][1] = locGrassTextures / locMB;
  if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
    locRows[6][0] = locShadows->GetBufferBytes() / locMB;
  if (ZA3D_PostFX* locPostFX = locFront->GetPostFX())
    locRows[12][0] = locPostFX->GetSoftShadowBytes() / locMB;
  if (ZA3D_BloomManager* locBloom = locFront->GetBloomManager())
    locRows[13][1] = locBloom->GetMemoryBytes() / locMB;
  if (KR_DecalManager* locDecals = KR_DecalManager::GetInstance())
  {
    locRows[18][0] = locDecals->mySurfaceTextureBytes / locMB;
    locRows[18][1] = locDecals->GetMeshMemory() / locMB;
  }
  FILE* locFile = fopen(locName, "w");
  if (!locFile)
    return !SY3D_RenderStats::Reply(aBuffer, "couldn't open %s", locName);
  bool locOk = true;
  // All twenty rows are written, empty ones included, because the position is the only thing that
  // tells them apart.
  for (const double(&locRow)[2] : locRows)
  {
    char locText[64];
    locSummaryLine(locText, sizeof(locText), locRow[0], locRow[1]);
    locOk = fprintf(locFile, "%s\n", locText) > 0 && locOk;
  }
  // fclose runs whatever locOk says, so the file is closed on this path too; buffered text may
  // fail to reach the disk only now.
  if (fclose(locFile) != 0 || !locOk)
    return !SY3D_RenderStats::Reply(aBuffer, "couldn't write %s", locName);
  aBuffer[0] = 0;
  return true;
}

// Writes one line per cached template name. An empty cache gives an empty file and still counts as
// success.
bool SY3D_RenderStats::ModelVertexUsage(char* aBuffer)
{
  FILE* locFile = fopen(ourModelVertexStatsFile, "w");
  if (!locFile)
    return !SY3D_RenderStats::Reply(aBuffer, "couldn't open %s", ourModelVertexStatsFile);
  KC_GrowingArray<KC_String> locNames(64, 64);
  KR_TemplateObject::GetCachedNames(locNames);
  bool locOk = true;
  for (int i = 0; i < locNames.Count(); ++i)
    locOk = fprintf(locFile, "%s: (todo)\n", locNames[i].GetString()) > 0 && locOk;
  if (fclose(locFile) != 0 || !locOk)
    return !SY3D_RenderStats::Reply(aBuffer, "couldn't write %s", ourModelVertexStatsFile);
  aBuffer[0] = 0;
  return true;
}

// Makes the renderer go through a resize without a change of size. With a stored width of 1280,
// 1279 is stored, and the resize to 1280 then looks like a real change.
bool SY3D_RenderStats::Resize(char* aBuffer)
{
  aBuffer[0] = 0;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  // The back ends skip a resize to the size they have: one pixel less in
  // the stored width makes this one take place at the same size.
  KR_RenderSettings& locSettings = locRender->GetStoredSettings();
  const int locWidth = locSettings.myWidth;
  locSettings.myWidth = locWidth - 1;
  const bool locOk = locRender->Resize(locWidth, locSettings.myHeight, locSettings.myWindowX, locSettings.myWindowY);
  // If the resize left the reduced width in place, the true one is put back; otherwise the next
  // run would start from a width one pixel too small. A width that the back end stored itself is
  // kept.
  if (locSettings.myWidth == locWidth - 1)
    locSettings.myWidth = locWidth;
  return locOk;
}

// Each part may be missing and then shows as 0.0, so the command works before the renderer's front
// end or its effects exist.
bool SY3D_RenderStats::MiscFXMemoryStats(char* aBuffer)
{
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  const ZA3D_PostFX* locPostFX = locFront ? locFront->GetPostFX() : nullptr;
  const ZA3D_BloomManager* locBloom = locFront ? locFront->GetBloomManager() : nullptr;
  const KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
  // The water counts the textures its start made, the clouds what their
  // layers took when they were made.
  const ZA3D_Water* locWaterInstance = ZA3D_Water::GetInstance();
  const double locWater = locWaterInstance ? double(locWaterInstance->GetTextureMemory()) / locMB : 0.0;
  const ZA3D_CloudsManager* locCloudsManager = ZA3D_CloudsManager::GetInstance();
  const double locClouds = locCloudsManager ? locCloudsManager->myCreationMemory / locMB : 0.0;
  return SY3D_RenderStats::Reply(aBuffer,
                  "MiscFXMemoryStats: SoftShadows(%.1fmb) Bloom(%.1fmb) Water(%.1fmb) Clouds(%.2fmb) "
                  "Decals(Tex(%.1fmb)Mesh(%.2fmb))",
                  locPostFX ? locPostFX->GetSoftShadowBytes() / locMB : 0.0,
                  locBloom ? locBloom->GetMemoryBytes() / locMB : 0.0, locWater, locClouds,
                  locDecals ? locDecals->mySurfaceTextureBytes / locMB : 0.0,
                  locDecals ? locDecals->GetMeshMemory() / locMB : 0.0);
}

bool SY3D_RenderStats::BatchingStats(char* aBuffer)
{
  return SY3D_RenderStats::Reply(aBuffer, "BatchDrawCalls: %d  Objects: %d", int(KR_FrameStats::ourBatchDrawCalls),
                  int(KR_FrameStats::ourBatchPrimitives));
}

bool SY3D_RenderStats::InternalBufferSizes(char* aBuffer)
{
  KR_Render* locRender = KR_Render::GetInstance();
  const KR_VertexBuffer* locVertices = locRender ? locRender->GetDynamicVertexBuffer() : nullptr;
  const KR_IndexBuffer* locIndices = locRender ? locRender->GetDynamicIndexBuffer() : nullptr;
  // A missing renderer ends here as well, since both pointers are null then. The reply counts as a
  // success.
  if (!locVertices || !locIndices)
    return SY3D_RenderStats::Reply(aBuffer, "buffers not allocated!");
  // The vertex buffer is given in kilobytes, 65536 bytes as 64.0, but the index buffer as a number
  // of indices.
  return SY3D_RenderStats::Reply(aBuffer, "Internal buffer sizes: VB: %.1fkb, IB: %d num inds", double(locInternalBytes(locVertices)) / 1024.0,
                  locIndices->myIndexCount);
}

// Writes at most KR_Console::BUFFER_SIZE characters, terminator included, and cuts the rest. The
// arguments must not point into aBuffer, which is being overwritten. The constant true lets a
// command return the reply directly, or negate it to report failure.
bool SY3D_RenderStats::Reply(char* aBuffer, const char* aFormat, ...)
{
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(aBuffer, KR_Console::BUFFER_SIZE, aFormat, locArgs);
  va_end(locArgs);
  return true;
}

// Collects texture, pooled texture and mesh bytes for FrameStats. The pooled bytes are known
// without a renderer; the other two stay 0 then.
SY3D_RenderStats::Memory SY3D_RenderStats::GetRenderMemory()
{
  Memory m = {0, KR_TexturePool::ourPooledBytes, 0};
  const KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return m;
  // Each Direct3D back end keeps its own static counters, so the render type decides which ones
  // are valid to read.
  switch (KR_Render::ourRenderType)
  {
    case KR_Render::RENDERTYPE_D3D10:
      m.myTextureBytes = KR_RenderD3D10::ourTextureMemory;
      m.myMeshBytes = KR_RenderD3D10::ourVertexBufferBytes + KR_RenderD3D10::ourIndexBufferBytes;
      break;
    case KR_Render::RENDERTYPE_D3D9:
      m.myTextureBytes = KR_RenderD3D9::ourTextureMemory;
      m.myMeshBytes = KR_RenderD3D9::ourVertexBufferBytes + KR_RenderD3D9::ourIndexBufferBytes;
      break;
    default:
      // Without a device the listed buffers are what a device would hold.
      if (const KR_RenderDummy* locDummy = KR_RenderDummy::Get())
        m.myTextureBytes = locDummy->GetTextureMemory();
      // The dynamic buffer is part of this list, so it is counted here once, with its size taken
      // as bytes.
      for (const KR_VertexBuffer* b = locRender->GetFirstVertexBuffer(); b; b = b->GetNext())
        m.myMeshBytes += b == locRender->GetDynamicVertexBuffer() ? locInternalBytes(b) : locBytes(b);
      for (const KR_IndexBuffer* b = locRender->GetFirstIndexBuffer(); b; b = b->GetNext())
        m.myMeshBytes += locBytes(b);
      break;
  }
  return m;
}

// FrameStats, ObjectStats and ConstantUploads read counters of these classes, so they have to run
// before the reset to show the frame's figures.
void SY3D_RenderStats::ResetFrameCounters()
{
  KR_FrameStats::Reset();
  KR_MainObject::ResetFrameCounters();
  KR_GenericParticleEmittor::ourSkippedLoddedUpdates = 0;
}

bool SY3D_RenderStats::FrameStats(char* aBuffer)
{
  const Memory m = GetRenderMemory();
  // The counts in thousands use whole division, so 1999 draws as 1k and anything below 1000 as 0k.
  // The casts give the variable arguments the exact types that the format expects.
  return SY3D_RenderStats::Reply(
    aBuffer, "DrawCall: %d  TrFrm: %dk (%dk) Tri: %dk  Tex: %.1fmb, PoolTex: %.1fmb Mesh: %.1fmb  DynUpload: %.1fkb\n",
    int(KR_FrameStats::ourDrawCalls), int(KR_FrameStats::ourTransformedVertices / 1000),
    int(KR_FrameStats::ourVertices / 1000), int(KR_FrameStats::ourPrimitives / 1000), double(m.myTextureBytes) / locMB,
    double(m.myPooledTextureBytes) / locMB, double(m.myMeshBytes) / locMB, double(KR_FrameStats::ourDynamicBytes) / 1024.0);
}

bool SY3D_RenderStats::ObjectStats(char* aBuffer)
{
  return SY3D_RenderStats::Reply(aBuffer, "Particles: %d Objs: [%d/%d] UpdateLod: %d\n",
                                 KR_GenericParticleEmittor::ourNumRenderedParticles, KR_MainObject::ourRenderedObjects,
                                 KR_MainObject::ourUpdatedObjects, KR_MainObject::ourSkippedUpdates);
}

bool SY3D_RenderStats::ConstantUploads(char* aBuffer)
{
  return SY3D_RenderStats::Reply(aBuffer, "NumConst upload: VS: %d PS: %d\n", int(KR_FrameStats::ourVertexConstantUploads),
                                 int(KR_FrameStats::ourPixelConstantUploads));
}

namespace
{
  // "%d": 1 switches the limit on, anything else (no number too) off.
  bool locSetLimit(char* aBuffer, bool& aSwitch)
  {
    // Stays 0 when sscanf finds no number, which is how an empty argument switches the limit off.
    // An argument of 2 does the same.
    int locValue = 0;
    sscanf(aBuffer, "%d", &locValue);
    aSwitch = locValue == 1;
    // Emptied so that the argument does not come back as the reply.
    aBuffer[0] = 0;
    return true;
  }
}

// Passes the static switch by reference, so the new value holds until the command runs again or
// other code sets it.
bool SY3D_RenderStats::LimitLoddedUpdates(char* aBuffer)
{
  return locSetLimit(aBuffer, KR_MainObject::ourUpdateLodEnabled);
}

// A separate switch for the particle emitters: the limit on objects above is not touched.
bool SY3D_RenderStats::LimitLoddedPEUpdates(char* aBuffer)
{
  return locSetLimit(aBuffer, KR_GenericParticleEmittor::ourLimitLoddedUpdates);
}
