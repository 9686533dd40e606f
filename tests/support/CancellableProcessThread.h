#pragma once

// A host's process thread as JACK makes it: asynchronously cancellable, so that a cancel acts at whatever
// instruction the thread is at. JACK cancels its client's process thread so when the host deactivates the client,
// which may be while the thread is inside a plug-in.
//
// The thread calls processBlock(context) over and over; once it has processed a few blocks, the caller's thread
// cancels it (at a moment that moves from trial to trial, or just as the thread calls into the plug-in) and joins it. A cancel that lands where the thread cannot
// unwind (a noexcept function, a running destructor, an instruction between two calls of a function with
// clean-ups) ends the whole program through std::terminate. The functions given here must be plain calls into the
// plug-in (no objects with destructors of their own), so that only the plug-in's frames are tried.
struct CancellableProcessing
{
    void (*startThread)(void* context) = nullptr; // called once on each new thread before its first block; optional
    void (*processBlock)(void* context) = nullptr;
    void* context = nullptr;
};

// Processes a few blocks on the calling thread, then runs the trials; returns how many of the trials' threads ended
// cancelled.
int cancelWhileProcessing(const CancellableProcessing& processing, int trials);

// The same host thread, cancelled at each instruction in turn of the plug-in's code that it runs while its
// cancellation is asynchronous during one call into the plug-in: trial n cancels it at the n-th such instruction,
// stepping the thread one instruction at a time (the processor's trap flag) while its cancel type is asynchronous.
// The plug-in is the loaded object that holds pluginCode. A cancel that cannot unwind there ends the program
// through std::terminate, naming the instruction first. Returns the number of trials whose thread ended cancelled
// (the trials end with the first whose call returned before its instruction came), or 0 where the plug-in's hold of
// its cancellation was not seen.
//
// The test program exports its own pthread_setcanceltype (CancellableProcessThread.cpp), which the plug-in's calls
// reach before the C library's: it tells the stepping when the thread's cancel type changes.
int cancelAtEachInstruction(const CancellableProcessing& processing, const void* pluginCode);
