// The OpenGL calls of one frame, recorded as they are made and played back
// as a plain loop: libepoxy's entry points (writable function pointers) are
// pointed at hooks that keep each call with its arguments (and the bytes
// behind the data pointers it reads) and pass it on. A frame that makes or
// deletes objects, compiles, or reads memory back the hooks do not follow is
// reported as not replayable rather than played wrong.
//
// Recording and playing run on the thread where the context is current; the
// objects the frame names must still exist when it is played.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cfenv>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace glrecord
{
  // Each hook does two things: it makes the real call and, while ourRecording is set, appends a
  // closure to its myCalls that makes the same call again. Record installs the hooks, runs the
  // frame and takes them out; Play then runs the closures in order. The closures call the real
  // entry points directly, so playing passes through neither the hooks nor libepoxy's pointers and
  // records nothing. What a closure needs later, such as copied bytes, a mapped pointer or a
  // fence's slot, lives in shared buffers or in the Recording itself. The state is global, so
  // there is one recording at a time.
  struct Recording
  {
    // The fence closures hold a raw pointer to this Recording, so it must stay at the same
    // address, neither moved nor destroyed, for as long as its calls are played.
    std::vector<std::function<void()>> myCalls;
    std::string myProblem; // empty: replayable
    // A slot is null until a play reaches the fence that fills it; the frame's own fence handles
    // are never stored here.
    std::vector<GLsync> mySyncs; // the fences the frame made, by order
  };

  // Null outside a frame; the hooks then only pass their calls on.
  inline Recording* ourRecording = nullptr;
  // One entry for each pointer replaced, holding the value it had before.
  inline std::vector<std::function<void()>> ourRemovers;
  // Maps a fence handle the recorded frame got to its index in mySyncs, since a play gets
  // different handles for the same fences.
  inline std::unordered_map<GLsync, size_t> ourSyncSlots;

  inline void Problem(const char* aName)
  {
    // Only the first problem is kept, as later ones may merely follow from it. The frame itself
    // carries on, because every hook still makes the real call.
    if (ourRecording && ourRecording->myProblem.empty())
      ourRecording->myProblem = std::string("the frame calls ") + aName;
  }

  // Kinds of hook: a call kept with its arguments as values (names, enums,
  // offsets into bound buffers), or a call that cannot be played again.
  enum Kind
  {
    PLAIN,
    NOT_REPLAYABLE
  };

  // Keyed on the address of the libepoxy variable, so each entry point gets its own class with its
  // own statics. That gives Call, which must be a plain function without a context argument, a way
  // to find its real function.
  template <auto* Var, Kind K, typename F = std::remove_pointer_t<decltype(Var)>>
  struct Hook;
  template <auto* Var, Kind K, typename R, typename... A>
  struct Hook<Var, K, R (*)(A...)>
  {
    using Fn = R (*)(A...);
    // Stays set after Remove, because the recorded closures read it when they are played.
    static inline Fn ourReal = nullptr;
    static inline const char* ourName = "";
    static R Call(A... someArgs)
    {
      if (ourRecording)
      {
        // The arguments are captured by value. A pointer argument is kept as the bare address, so
        // PLAIN suits only calls whose pointers are offsets into a bound buffer, like the last one
        // of glVertexAttribPointer. A call that reads the caller's memory needs a hook of its own
        // that copies it.
        if constexpr (K == PLAIN)
          ourRecording->myCalls.push_back([=]() { ourReal(someArgs...); });
        else
          Problem(ourName);
      }
      return ourReal(someArgs...);
    }
    static bool Install(const char* aName)
    {
      ourName = aName;
      // The real function comes from EGL and not from the variable's present value: libepoxy's
      // pointers start out at a resolver that overwrites the variable on its first call, which
      // would throw the hook out.
      ourReal = reinterpret_cast<Fn>(eglGetProcAddress(aName));
      if (!ourReal)
        return false;
      const Fn locSaved = *Var;
      *Var = &Call;
      // Runs only after the pointer was replaced, so a failed entry point leaves nothing to
      // restore.
      ourRemovers.push_back([locSaved]() { *Var = locSaved; });
      return true;
    }
  };

  // The real entry points for the hand-written hooks below.
  template <typename Fn>
  Fn Real(const char* aName)
  {
    return reinterpret_cast<Fn>(eglGetProcAddress(aName));
  }

  // Filled by InstallOne and left set after Remove, since the played closures call through them.
  // Helpers such as Bound also use them, so that their own queries do not end up in the recording.
  inline PFNGLBUFFERDATAPROC ourBufferData;
  inline PFNGLBUFFERSUBDATAPROC ourBufferSubData;
  inline PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC ourCompressedTexSubImage2D;
  inline PFNGLTEXSUBIMAGE2DPROC ourTexSubImage2D;
  inline PFNGLDRAWBUFFERSPROC ourDrawBuffers;
  inline PFNGLSAMPLERPARAMETERFVPROC ourSamplerParameterfv;
  inline PFNGLMAPBUFFERRANGEPROC ourMapBufferRange;
  inline PFNGLUNMAPBUFFERPROC ourUnmapBuffer;
  inline PFNGLREADPIXELSPROC ourReadPixels;
  inline PFNGLGETINTEGERVPROC ourGetIntegerv;
  inline PFNGLGETBUFFERSUBDATAPROC ourGetBufferSubData;
  inline PFNGLGETQUERYOBJECTIVPROC ourGetQueryObjectiv;
  inline PFNGLGETQUERYOBJECTUI64VPROC ourGetQueryObjectui64v;
  inline PFNGLFENCESYNCPROC ourFenceSync;
  inline PFNGLCLIENTWAITSYNCPROC ourClientWaitSync;
  inline PFNGLDELETESYNCPROC ourDeleteSync;

  // The closures share one copy through the pointer, because std::function copies its target and
  // would otherwise copy the bytes with it. A size of zero gives an empty vector and reads nothing
  // from aData.
  inline std::shared_ptr<std::vector<unsigned char>> Copy(const void* aData, size_t aSize)
  {
    auto locCopy = std::make_shared<std::vector<unsigned char>>(aSize);
    if (aSize)
      std::memcpy(locCopy->data(), aData, aSize);
    return locCopy;
  }
  // Tells whether a data pointer is an offset into a bound buffer (true) or an address in the
  // caller's memory (false). Needs ourGetIntegerv, so it works only once Install has run.
  inline bool Bound(GLenum aBinding)
  {
    GLint locName = 0;
    ourGetIntegerv(aBinding, &locName);
    return locName != 0;
  }

  inline void BufferData(GLenum aTarget, GLsizeiptr aSize, const void* aData, GLenum aUsage)
  {
    if (ourRecording)
    {
      // Null data only allocates the store, so the null is kept and played back as null instead of
      // being copied.
      auto locData = aData ? Copy(aData, (size_t)aSize) : nullptr;
      ourRecording->myCalls.push_back(
        [=]() { ourBufferData(aTarget, aSize, locData ? locData->data() : nullptr, aUsage); });
    }
    ourBufferData(aTarget, aSize, aData, aUsage);
  }
  inline void BufferSubData(GLenum aTarget, GLintptr anOffset, GLsizeiptr aSize, const void* aData)
  {
    if (ourRecording)
    {
      // The copy is taken now, as the caller may reuse or free its memory right after the call.
      auto locData = Copy(aData, (size_t)aSize);
      ourRecording->myCalls.push_back([=]() { ourBufferSubData(aTarget, anOffset, aSize, locData->data()); });
    }
    ourBufferSubData(aTarget, anOffset, aSize, aData);
  }
  inline void CompressedTexSubImage2D(GLenum aTarget, GLint aLevel, GLint anX, GLint aY, GLsizei aWidth,
                                      GLsizei aHeight, GLenum aFormat, GLsizei aSize, const void* aData)
  {
    if (ourRecording)
    {
      // With an unpack buffer bound, aData is an offset and is kept as it is. Its contents come
      // from the played calls that fill that buffer.
      if (Bound(GL_PIXEL_UNPACK_BUFFER_BINDING))
        ourRecording->myCalls.push_back(
          [=]() { ourCompressedTexSubImage2D(aTarget, aLevel, anX, aY, aWidth, aHeight, aFormat, aSize, aData); });
      else
      {
        auto locData = Copy(aData, (size_t)aSize);
        ourRecording->myCalls.push_back([=]() {
          ourCompressedTexSubImage2D(aTarget, aLevel, anX, aY, aWidth, aHeight, aFormat, aSize, locData->data());
        });
      }
    }
    ourCompressedTexSubImage2D(aTarget, aLevel, anX, aY, aWidth, aHeight, aFormat, aSize, aData);
  }
  inline void TexSubImage2D(GLenum aTarget, GLint aLevel, GLint anX, GLint aY, GLsizei aWidth, GLsizei aHeight,
                            GLenum aFormat, GLenum aType, const void* aData)
  {
    if (ourRecording)
    {
      // Tightly packed rows of 1, 2 or 4 bytes a pixel are followed; other
      // layouts only from a bound unpack buffer.
      GLint locRowLength = 0, locAlignment = 4, locSkips = 0;
      ourGetIntegerv(GL_UNPACK_ROW_LENGTH, &locRowLength);
      ourGetIntegerv(GL_UNPACK_ALIGNMENT, &locAlignment);
      ourGetIntegerv(GL_UNPACK_SKIP_ROWS, &locSkips);
      // Zero stands for a layout that is not followed. GL_RGBA with GL_UNSIGNED_BYTE gives 4,
      // while GL_RGBA with GL_FLOAT stays 0 and is reported unless an unpack buffer is bound.
      int locPixel = 0;
      if (aType == GL_UNSIGNED_BYTE)
        locPixel = aFormat == GL_RGBA || aFormat == GL_BGRA ? 4 : aFormat == GL_RG ? 2 : aFormat == GL_RED ? 1 : 0;
      if (Bound(GL_PIXEL_UNPACK_BUFFER_BINDING))
        ourRecording->myCalls.push_back(
          [=]() { ourTexSubImage2D(aTarget, aLevel, anX, aY, aWidth, aHeight, aFormat, aType, aData); });
      else if (locPixel == 0 || locSkips != 0)
        Problem("glTexSubImage2D (a layout it does not follow)");
      else
      {
        const size_t locRow = size_t(locRowLength ? locRowLength : aWidth) * size_t(locPixel);
        // Rows start at multiples of the unpack alignment, so the row's bytes are rounded up: a
        // GL_RED row of 5 pixels at alignment 4 takes 8 bytes.
        const size_t locStride = (locRow + size_t(locAlignment) - 1) / size_t(locAlignment) * size_t(locAlignment);
        // The last row is counted without its padding, which the caller need not have allocated.
        // For 5 x 3 GL_RED pixels at alignment 4 that is 8 * 2 + 5 = 21 bytes. The padding between
        // rows is copied too, so the copy has the layout the unpack state describes when the call
        // is played.
        auto locData = Copy(aData, aHeight > 0 ? locStride * size_t(aHeight - 1) + size_t(aWidth) * locPixel : 0);
        ourRecording->myCalls.push_back([=]() {
          ourTexSubImage2D(aTarget, aLevel, anX, aY, aWidth, aHeight, aFormat, aType, locData->data());
        });
      }
    }
    ourTexSubImage2D(aTarget, aLevel, anX, aY, aWidth, aHeight, aFormat, aType, aData);
  }
  inline void DrawBuffers(GLsizei aCount, const GLenum* someBuffers)
  {
    if (ourRecording)
    {
      // The caller's array may be gone by the time of the play, so the closure owns a copy.
      std::vector<GLenum> locBuffers(someBuffers, someBuffers + aCount);
      ourRecording->myCalls.push_back([=]() { ourDrawBuffers(aCount, locBuffers.data()); });
    }
    ourDrawBuffers(aCount, someBuffers);
  }
  inline void SamplerParameterfv(GLuint aSampler, GLenum aName, const GLfloat* someValues)
  {
    if (ourRecording)
    {
      // Only the border colour takes four floats; for the other names a single one is read, so as
      // not to run past the caller's value.
      std::vector<GLfloat> locValues(someValues, someValues + (aName == GL_TEXTURE_BORDER_COLOR ? 4 : 1));
      ourRecording->myCalls.push_back([=]() { ourSamplerParameterfv(aSampler, aName, locValues.data()); });
    }
    ourSamplerParameterfv(aSampler, aName, someValues);
  }

  // A mapping's bytes are taken at its unmap, when the frame has written
  // them; played back, the mapped memory gets them before the unmap.
  struct Mapping
  {
    // Valid only from the frame's map to its unmap; a play gets a pointer of its own in
    // myPlayedPointer.
    void* myPointer = nullptr;
    GLsizeiptr myLength = 0;
    bool myWriteFlag = false;
    // Empty until the unmap, and it stays empty for a mapping made only for reading.
    std::shared_ptr<std::vector<unsigned char>> myBytes;
    // Shared between the map closure, which writes it, and the unmap closure, which reads it, as
    // each play may map the buffer at another address.
    std::shared_ptr<void*> myPlayedPointer;
  };
  // By buffer name: several buffers may be mapped through one target.
  inline std::unordered_map<GLint, Mapping> ourMappings;
  // Gives the name of the buffer bound to a target, which is the key of ourMappings. Returns -1
  // for a target not in the list; a new target the device maps through must be added here, or its
  // mappings would all share that one key.
  inline GLint BoundBuffer(GLenum aTarget)
  {
    GLenum locBinding = 0;
    switch (aTarget)
    {
      case GL_ARRAY_BUFFER: locBinding = GL_ARRAY_BUFFER_BINDING; break;
      case GL_ELEMENT_ARRAY_BUFFER: locBinding = GL_ELEMENT_ARRAY_BUFFER_BINDING; break;
      case GL_UNIFORM_BUFFER: locBinding = GL_UNIFORM_BUFFER_BINDING; break;
      case GL_COPY_READ_BUFFER: locBinding = GL_COPY_READ_BUFFER_BINDING; break;
      case GL_COPY_WRITE_BUFFER: locBinding = GL_COPY_WRITE_BUFFER_BINDING; break;
      case GL_PIXEL_PACK_BUFFER: locBinding = GL_PIXEL_PACK_BUFFER_BINDING; break;
      case GL_PIXEL_UNPACK_BUFFER: locBinding = GL_PIXEL_UNPACK_BUFFER_BINDING; break;
      case GL_TRANSFORM_FEEDBACK_BUFFER: locBinding = GL_TRANSFORM_FEEDBACK_BUFFER_BINDING; break;
      default: return -1;
    }
    GLint locName = 0;
    ourGetIntegerv(locBinding, &locName);
    return locName;
  }

  inline void* MapBufferRange(GLenum aTarget, GLintptr anOffset, GLsizeiptr aLength, GLbitfield anAccess)
  {
    void* locPointer = ourMapBufferRange(aTarget, anOffset, aLength, anAccess);
    if (ourRecording)
    {
      Mapping locMapping;
      locMapping.myPointer = locPointer;
      locMapping.myLength = aLength;
      // Decides at the unmap whether there are bytes to keep.
      locMapping.myWriteFlag = (anAccess & GL_MAP_WRITE_BIT) != 0;
      locMapping.myBytes = std::make_shared<std::vector<unsigned char>>();
      locMapping.myPlayedPointer = std::make_shared<void*>(nullptr);
      auto locPlayed = locMapping.myPlayedPointer;
      ourRecording->myCalls.push_back(
        [=]() { *locPlayed = ourMapBufferRange(aTarget, anOffset, aLength, anAccess); });
      // Keyed by name because the target may be bound to another buffer between the map and the
      // unmap.
      ourMappings[BoundBuffer(aTarget)] = locMapping;
    }
    return locPointer;
  }
  inline GLboolean UnmapBuffer(GLenum aTarget)
  {
    if (ourRecording)
    {
      auto locFound = ourMappings.find(BoundBuffer(aTarget));
      // Such a mapping has no record, so a play would have no pointer to write its bytes to.
      if (locFound == ourMappings.end())
        Problem("glUnmapBuffer of a buffer mapped before the frame");
      else
      {
        Mapping locMapping = locFound->second;
        ourMappings.erase(locFound);
        // This must come before the real unmap at the end, after which the pointer is no longer
        // valid. A mapping that failed has a null pointer and keeps no bytes.
        if (locMapping.myWriteFlag && locMapping.myPointer)
          locMapping.myBytes->assign((const unsigned char*)locMapping.myPointer,
                                     (const unsigned char*)locMapping.myPointer + locMapping.myLength);
        auto locBytes = locMapping.myBytes;
        auto locPlayed = locMapping.myPlayedPointer;
        ourRecording->myCalls.push_back([=]() {
          // A null pointer here means that the map failed in this play; the copy is then skipped.
          // A read mapping has no bytes and is only unmapped.
          if (*locPlayed && !locBytes->empty())
            std::memcpy(*locPlayed, locBytes->data(), locBytes->size());
          ourUnmapBuffer(aTarget);
        });
      }
    }
    return ourUnmapBuffer(aTarget);
  }
  inline void ReadPixels(GLint anX, GLint aY, GLsizei aWidth, GLsizei aHeight, GLenum aFormat, GLenum aType,
                         void* aData)
  {
    if (ourRecording)
    {
      // With a pack buffer bound, the pixels go to the buffer and aData is an offset, so the call
      // can be repeated. An address in the caller's memory may no longer be valid at the play.
      if (Bound(GL_PIXEL_PACK_BUFFER_BINDING))
        ourRecording->myCalls.push_back(
          [=]() { ourReadPixels(anX, aY, aWidth, aHeight, aFormat, aType, aData); });
      else
        Problem("glReadPixels into memory");
    }
    ourReadPixels(anX, aY, aWidth, aHeight, aFormat, aType, aData);
  }
  // Answers the frame reads are read again when played, into scratch memory.
  inline void GetIntegerv(GLenum aName, GLint* aValue)
  {
    if (ourRecording)
      ourRecording->myCalls.push_back([=]() {
        // Some names answer with several values, GL_VIEWPORT with four, so the scratch is an array
        // and not a single integer. The caller's aValue is never kept, as it often points into a
        // stack frame that has ended.
        GLint locScratch[64];
        ourGetIntegerv(aName, locScratch);
      });
    ourGetIntegerv(aName, aValue);
  }
  inline void GetBufferSubData(GLenum aTarget, GLintptr anOffset, GLsizeiptr aSize, void* aData)
  {
    if (ourRecording)
      ourRecording->myCalls.push_back([=]() {
        // Allocated anew on each play, so the played call also carries the cost of this
        // allocation.
        std::vector<unsigned char> locScratch((size_t)aSize);
        ourGetBufferSubData(aTarget, anOffset, aSize, locScratch.data());
      });
    ourGetBufferSubData(aTarget, anOffset, aSize, aData);
  }
  inline void GetQueryObjectiv(GLuint aQuery, GLenum aName, GLint* aValue)
  {
    if (ourRecording)
      ourRecording->myCalls.push_back([=]() {
        // The answer is dropped. A frame that polled a query three times plays three reads,
        // whatever they return.
        GLint locScratch = 0;
        ourGetQueryObjectiv(aQuery, aName, &locScratch);
      });
    ourGetQueryObjectiv(aQuery, aName, aValue);
  }
  inline void GetQueryObjectui64v(GLuint aQuery, GLenum aName, GLuint64* aValue)
  {
    if (ourRecording)
      ourRecording->myCalls.push_back([=]() {
        GLuint64 locScratch = 0;
        ourGetQueryObjectui64v(aQuery, aName, &locScratch);
      });
    ourGetQueryObjectui64v(aQuery, aName, aValue);
  }
  // Fences the frame makes are made again when played, by their order.
  inline GLsync FenceSync(GLenum aCondition, GLbitfield aFlags)
  {
    // Made before the recording is looked at, because the handle is the key under which its slot
    // is stored.
    GLsync locSync = ourFenceSync(aCondition, aFlags);
    if (ourRecording)
    {
      // Slots count up in the order the fences are made: the first gets 0, the second 1. The null
      // pushed next reserves the place that the closure fills at each play.
      const size_t locSlot = ourRecording->mySyncs.size();
      ourRecording->mySyncs.push_back(nullptr);
      // A handle that the driver gives out again after a delete simply moves on to the new slot.
      ourSyncSlots[locSync] = locSlot;
      Recording* locRecording = ourRecording;
      ourRecording->myCalls.push_back(
        [=]() { locRecording->mySyncs[locSlot] = ourFenceSync(aCondition, aFlags); });
    }
    return locSync;
  }
  inline bool SyncSlot(GLsync aSync, size_t* aSlotOut)
  {
    // Looks up the slot the fence got in FenceSync. On a miss the caller records nothing but still
    // makes the real call.
    auto locFound = ourSyncSlots.find(aSync);
    if (locFound == ourSyncSlots.end())
    {
      Problem("a fence made before the frame");
      return false;
    }
    *aSlotOut = locFound->second;
    return true;
  }
  inline GLenum ClientWaitSync(GLsync aSync, GLbitfield aFlags, GLuint64 aTimeout)
  {
    size_t locSlot = 0;
    if (ourRecording && SyncSlot(aSync, &locSlot))
    {
      Recording* locRecording = ourRecording;
      // Each poll of a waiting loop becomes one played call with its own timeout, and the result
      // is not looked at. The number of waits is therefore that of the recorded frame, even if the
      // fence is done sooner or later in a play.
      ourRecording->myCalls.push_back(
        [=]() { ourClientWaitSync(locRecording->mySyncs[locSlot], aFlags, aTimeout); });
    }
    return ourClientWaitSync(aSync, aFlags, aTimeout);
  }
  inline void DeleteSync(GLsync aSync)
  {
    size_t locSlot = 0;
    if (ourRecording && SyncSlot(aSync, &locSlot))
    {
      Recording* locRecording = ourRecording;
      // The closure reads the slot when it runs, so it deletes the fence made in the same play and
      // not the frame's own, which the real call below deletes.
      ourRecording->myCalls.push_back([=]() { ourDeleteSync(locRecording->mySyncs[locSlot]); });
    }
    ourDeleteSync(aSync);
  }

  // Does for the hand-written hooks what Hook::Install does, but stores the real function in the
  // variable the hook's body calls through.
  template <typename Fn>
  bool InstallOne(Fn* aVar, Fn* aReal, Fn aHook, const char* aName)
  {
    *aReal = Real<Fn>(aName);
    if (!*aReal)
      return false;
    const Fn locSaved = *aVar;
    *aVar = aHook;
    ourRemovers.push_back([aVar, locSaved]() { *aVar = locSaved; });
    return true;
  }

  inline void Remove()
  {
    // Run first to last, which is right only while each variable is hooked once. An entry point
    // listed twice in Install would end up restored to its hook.
    for (auto& locRemove : ourRemovers)
      locRemove();
    ourRemovers.clear();
  }

  // Points every entry point the gl33 device uses at its hook; false when
  // one has no real entry point.
  inline bool Install()
  {
    // The macros use &= and not &&, so the remaining entry points are still tried after one has
    // failed; the clean-up at the end then undoes those that were hooked.
    bool locOk = true;
// The name is used twice, as libepoxy's variable and as the string looked up through EGL. Neither
// macro needs a semicolon where it is used, as each ends in its own.
#define ZAV_GLREC_PLAIN(name) locOk &= Hook<&epoxy_##name, PLAIN>::Install(#name);
#define ZAV_GLREC_NOT_REPLAYABLE(name) locOk &= Hook<&epoxy_##name, NOT_REPLAYABLE>::Install(#name);
// The hook's name also picks the variable of the real function: BufferData goes with
// ourBufferData, so the two must keep matching names.
#define ZAV_GLREC_OWN(name, hook) locOk &= InstallOne(&epoxy_##name, &our##hook, &hook, #name);
    // An entry point missing from these lists is neither recorded nor reported, so one that the
    // device starts to use has to be added here under the right kind.
    ZAV_GLREC_PLAIN(glDisable) ZAV_GLREC_PLAIN(glEnable) ZAV_GLREC_PLAIN(glBindFramebuffer)
    ZAV_GLREC_PLAIN(glBindBuffer) ZAV_GLREC_PLAIN(glGetError) ZAV_GLREC_PLAIN(glBindTexture)
    ZAV_GLREC_PLAIN(glPixelStorei) ZAV_GLREC_PLAIN(glSamplerParameteri) ZAV_GLREC_PLAIN(glSamplerParameterf)
    ZAV_GLREC_PLAIN(glFramebufferTexture2D) ZAV_GLREC_PLAIN(glBindBufferBase) ZAV_GLREC_PLAIN(glActiveTexture)
    ZAV_GLREC_PLAIN(glUseProgram) ZAV_GLREC_PLAIN(glUniformBlockBinding) ZAV_GLREC_PLAIN(glBlitFramebuffer)
    ZAV_GLREC_PLAIN(glVertexAttribPointer) ZAV_GLREC_PLAIN(glVertexAttribIPointer) ZAV_GLREC_PLAIN(glTexParameteri)
    ZAV_GLREC_PLAIN(glStencilOpSeparate) ZAV_GLREC_PLAIN(glStencilMask) ZAV_GLREC_PLAIN(glStencilFuncSeparate)
    ZAV_GLREC_PLAIN(glFlush) ZAV_GLREC_PLAIN(glEnableVertexAttribArray) ZAV_GLREC_PLAIN(glDrawArrays)
    ZAV_GLREC_PLAIN(glDepthMask) ZAV_GLREC_PLAIN(glColorMask) ZAV_GLREC_PLAIN(glClear)
    ZAV_GLREC_PLAIN(glBindVertexArray) ZAV_GLREC_PLAIN(glViewport) ZAV_GLREC_PLAIN(glUniform1i)
    ZAV_GLREC_PLAIN(glScissor) ZAV_GLREC_PLAIN(glReadBuffer) ZAV_GLREC_PLAIN(glQueryCounter)
    ZAV_GLREC_PLAIN(glPolygonOffset) ZAV_GLREC_PLAIN(glPolygonMode) ZAV_GLREC_PLAIN(glFrontFace)
    ZAV_GLREC_PLAIN(glFinish) ZAV_GLREC_PLAIN(glEndTransformFeedback) ZAV_GLREC_PLAIN(glEndQuery)
    ZAV_GLREC_PLAIN(glDrawElementsBaseVertex) ZAV_GLREC_PLAIN(glDrawBuffer)
    ZAV_GLREC_PLAIN(glDisableVertexAttribArray) ZAV_GLREC_PLAIN(glDepthRange) ZAV_GLREC_PLAIN(glDepthFunc)
    ZAV_GLREC_PLAIN(glCullFace) ZAV_GLREC_PLAIN(glCopyBufferSubData) ZAV_GLREC_PLAIN(glClipControl)
    ZAV_GLREC_PLAIN(glClearStencil) ZAV_GLREC_PLAIN(glClearDepth) ZAV_GLREC_PLAIN(glClearColor)
    ZAV_GLREC_PLAIN(glBlendFuncSeparate) ZAV_GLREC_PLAIN(glBlendEquationSeparate) ZAV_GLREC_PLAIN(glBlendColor)
    ZAV_GLREC_PLAIN(glBindSampler) ZAV_GLREC_PLAIN(glBindRenderbuffer) ZAV_GLREC_PLAIN(glBeginTransformFeedback)
    ZAV_GLREC_PLAIN(glBeginQuery) ZAV_GLREC_PLAIN(glFramebufferRenderbuffer) ZAV_GLREC_PLAIN(glGetString)

    ZAV_GLREC_NOT_REPLAYABLE(glDeleteBuffers) ZAV_GLREC_NOT_REPLAYABLE(glGenBuffers)
    ZAV_GLREC_NOT_REPLAYABLE(glDeleteShader) ZAV_GLREC_NOT_REPLAYABLE(glDeleteFramebuffers)
    ZAV_GLREC_NOT_REPLAYABLE(glGenFramebuffers) ZAV_GLREC_NOT_REPLAYABLE(glDeleteTextures)
    ZAV_GLREC_NOT_REPLAYABLE(glDeleteProgram) ZAV_GLREC_NOT_REPLAYABLE(glAttachShader)
    ZAV_GLREC_NOT_REPLAYABLE(glShaderSource) ZAV_GLREC_NOT_REPLAYABLE(glLinkProgram)
    ZAV_GLREC_NOT_REPLAYABLE(glGetShaderInfoLog) ZAV_GLREC_NOT_REPLAYABLE(glGetProgramInfoLog)
    ZAV_GLREC_NOT_REPLAYABLE(glGenVertexArrays) ZAV_GLREC_NOT_REPLAYABLE(glGenTextures)
    ZAV_GLREC_NOT_REPLAYABLE(glDeleteVertexArrays) ZAV_GLREC_NOT_REPLAYABLE(glCreateShader)
    ZAV_GLREC_NOT_REPLAYABLE(glCreateProgram) ZAV_GLREC_NOT_REPLAYABLE(glCompileShader)
    ZAV_GLREC_NOT_REPLAYABLE(glTransformFeedbackVaryings) ZAV_GLREC_NOT_REPLAYABLE(glGetUniformLocation)
    ZAV_GLREC_NOT_REPLAYABLE(glGetUniformBlockIndex) ZAV_GLREC_NOT_REPLAYABLE(glGetTransformFeedbackVarying)
    ZAV_GLREC_NOT_REPLAYABLE(glGetTexImage) ZAV_GLREC_NOT_REPLAYABLE(glGetAttribLocation)
    ZAV_GLREC_NOT_REPLAYABLE(glGetActiveUniformBlockiv) ZAV_GLREC_NOT_REPLAYABLE(glGetActiveUniformBlockName)
    ZAV_GLREC_NOT_REPLAYABLE(glGetActiveUniform) ZAV_GLREC_NOT_REPLAYABLE(glGetActiveAttrib)
    ZAV_GLREC_NOT_REPLAYABLE(glGenSamplers) ZAV_GLREC_NOT_REPLAYABLE(glGenRenderbuffers)
    ZAV_GLREC_NOT_REPLAYABLE(glGenQueries) ZAV_GLREC_NOT_REPLAYABLE(glDeleteSamplers)
    ZAV_GLREC_NOT_REPLAYABLE(glDeleteRenderbuffers) ZAV_GLREC_NOT_REPLAYABLE(glDeleteQueries)
    ZAV_GLREC_NOT_REPLAYABLE(glGetCompressedTexImage) ZAV_GLREC_NOT_REPLAYABLE(glTexImage2D)
    ZAV_GLREC_NOT_REPLAYABLE(glCompressedTexImage2D) ZAV_GLREC_NOT_REPLAYABLE(glTexImage2DMultisample)
    ZAV_GLREC_NOT_REPLAYABLE(glRenderbufferStorage) ZAV_GLREC_NOT_REPLAYABLE(glGetProgramiv)
    ZAV_GLREC_NOT_REPLAYABLE(glGetShaderiv) ZAV_GLREC_NOT_REPLAYABLE(glGetInternalformativ)

    ZAV_GLREC_OWN(glGetIntegerv, GetIntegerv) ZAV_GLREC_OWN(glBufferData, BufferData)
    ZAV_GLREC_OWN(glBufferSubData, BufferSubData) ZAV_GLREC_OWN(glCompressedTexSubImage2D, CompressedTexSubImage2D)
    ZAV_GLREC_OWN(glTexSubImage2D, TexSubImage2D) ZAV_GLREC_OWN(glDrawBuffers, DrawBuffers)
    ZAV_GLREC_OWN(glSamplerParameterfv, SamplerParameterfv) ZAV_GLREC_OWN(glMapBufferRange, MapBufferRange)
    ZAV_GLREC_OWN(glUnmapBuffer, UnmapBuffer) ZAV_GLREC_OWN(glReadPixels, ReadPixels)
    ZAV_GLREC_OWN(glGetBufferSubData, GetBufferSubData) ZAV_GLREC_OWN(glGetQueryObjectiv, GetQueryObjectiv)
    ZAV_GLREC_OWN(glGetQueryObjectui64v, GetQueryObjectui64v) ZAV_GLREC_OWN(glFenceSync, FenceSync)
    ZAV_GLREC_OWN(glClientWaitSync, ClientWaitSync) ZAV_GLREC_OWN(glDeleteSync, DeleteSync)
#undef ZAV_GLREC_PLAIN
#undef ZAV_GLREC_NOT_REPLAYABLE
#undef ZAV_GLREC_OWN
    if (!locOk)
      Remove();
    return locOk;
  }

  // The calls aFrame makes, with the hooks in place only meanwhile.
  inline bool Record(const std::function<void()>& aFrame, Recording* aRecordingOut)
  {
    // Install has already taken its hooks out again when it fails, so there is nothing to undo
    // here and the frame is not run.
    if (!Install())
    {
      aRecordingOut->myProblem = "an OpenGL entry point could not be found";
      return false;
    }
    // Entries of an earlier recording would otherwise match buffer names or fence handles that are
    // used again. aRecordingOut itself is not cleared: new calls are appended to it, so pass an
    // empty one.
    ourMappings.clear();
    ourSyncSlots.clear();
    ourRecording = aRecordingOut;
    aFrame();
    // Ends the recording before the pointers are restored.
    ourRecording = nullptr;
    Remove();
    // Its bytes are taken at the unmap, so without one the recording lacks what the frame wrote.
    // An earlier problem is kept in preference to this one.
    if (!ourMappings.empty() && aRecordingOut->myProblem.empty())
      aRecordingOut->myProblem = "the frame leaves a buffer mapped";
    // On false the calls recorded so far are still in aRecordingOut, but they are not the whole
    // frame and should not be played.
    return aRecordingOut->myProblem.empty();
  }

  // Under default rounding, as the device makes every call into Mesa (the
  // thread's own mode, truncation on the renderer's thread, would change
  // what Mesa's vertex stages compute).
  inline void Play(const Recording& aRecording)
  {
    fenv_t locSaved;
    fegetenv(&locSaved);
    fesetenv(FE_DFL_ENV);
    // The recording is const here, yet the fence closures write its mySyncs through their own
    // pointer, so one recording must not be played from two places at once.
    for (const auto& locCall : aRecording.myCalls)
      locCall();
    // Brings back the rounding mode and also the exception flags, so flags raised by the played
    // calls do not reach the caller.
    fesetenv(&locSaved);
  }
}
