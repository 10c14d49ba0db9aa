// The render front end's statistics and dump commands that read the
// renderer's own counters: buffer and batching figures, the temporary
// memory, the effects' memory, the mesh and texture dumps, the model list
// statistics and the memory summary, and the forced resize. Each follows the
// console's callback contract: the buffer holds the arguments on entry and
// the reply on return.
#pragma once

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

  // The file names the dumps write into the current folder.
  static const char* const ourMeshUsageFile;
  static const char* const ourModelVertexStatsFile;
};
