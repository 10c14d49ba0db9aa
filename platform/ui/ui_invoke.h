// Work handed from worker threads to the user-interface thread, which alone
// may touch windows: the worker waits until the work has run there. The
// application installs how work reaches the UI thread (the toolkit's queue);
// tests install their own.
#pragma once

#include <functional>

typedef std::function<void(std::function<void()>)> UI_InvokePoster;

// The calling thread becomes the UI thread.
void UI_InvokeSetUiThread();
bool UI_IsUiThread();
// How work reaches the UI thread; an empty poster takes no work.
void UI_InvokeSetPoster(UI_InvokePoster aPoster);
// Runs aWork on the UI thread and returns once it has run: at once when
// called there, otherwise through the poster, waiting. False (aWork not run)
// when no poster takes work or the UI stopped before it ran.
bool UI_InvokeSync(const std::function<void()>& aWork);
// As UI_InvokeSync, for leaf work (a device call) that a wait of the UI
// thread in UI_InvokeServeUntil may also run: a worker that holds a lock the
// UI thread waits for is served meanwhile instead of waiting for the UI
// thread's next turn of its queue. The work runs once, whichever comes first.
bool UI_InvokeSyncServable(const std::function<void()>& aWork);
// On the UI thread: until aDone answers true, runs the servable work workers
// wait for (oldest first), asking aDone again at least every millisecond;
// true once aDone did. On any other thread nothing is run or asked: false.
bool UI_InvokeServeUntil(const std::function<bool()>& aDone);
// Runs aWork on the UI thread later without waiting (at once is never: it
// runs after the current handler returns). False when no poster takes work.
bool UI_InvokeLater(const std::function<void()>& aWork);
// At shut-down: work not yet run is dropped and its waiters return false;
// later calls from workers return false at once.
void UI_InvokeStop();
