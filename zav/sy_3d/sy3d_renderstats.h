// The render front end's statistics and dump commands that read the
// renderer's own counters: buffer and batching figures, the temporary
// memory, the effects' memory, the mesh and texture dumps, the model list
// statistics and the memory summary, and the forced resize. Each follows the
// console's callback contract: the buffer holds the arguments on entry and
// the reply on return.
#pragma once

#include <cstdint>

class SY3D_RenderStats
{
public:
  // A console command's answer: the text formatted into its buffer; true.
  static bool Reply(char* aBuffer, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  static bool DumpMeshes(char* aBuffer);
  static bool DumpTextures(char* aBuffer);
  static bool TempMemStats(char* aBuffer);
  static bool MemTrackWriteSummary(char* aBuffer);
  static bool ModelVertexUsage(char* aBuffer);
  static bool Resize(char* aBuffer);
  static bool MiscFXMemoryStats(char* aBuffer);
  static bool BatchingStats(char* aBuffer);
  static bool InternalBufferSizes(char* aBuffer);
  // The frame's draw counters with the memory figures ("3dstats"), its
  // particle and object counters ("3dstats2"), its constant uploads
  // ("KR_NumConstUploads"), and the switches that let distant objects and
  // particle emitters update less often ("LimitLoddedUpdates",
  // "LimitLoddedPEUpdates": 1 on, other numbers off).
  static bool FrameStats(char* aBuffer);
  static bool ObjectStats(char* aBuffer);
  static bool ConstantUploads(char* aBuffer);
  static bool LimitLoddedUpdates(char* aBuffer);
  static bool LimitLoddedPEUpdates(char* aBuffer);

  // What the renderer's textures, its free pooled textures and its vertex
  // and index buffers take, in bytes.
  struct Memory
  {
    int64_t myTextureBytes;
    int64_t myPooledTextureBytes;
    int64_t myMeshBytes;
  };
  static Memory GetRenderMemory();
  // Clears every per-frame counter the statistics show; the frame calls it
  // before it draws.
  static void ResetFrameCounters();

  // The file names the dumps write into the current folder.
  static const char* const ourMeshUsageFile;
  static const char* const ourModelVertexStatsFile;
};
