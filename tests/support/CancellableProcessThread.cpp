#include "support/CancellableProcessThread.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <ucontext.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <thread>

namespace
{
struct Job
{
    const CancellableProcessing* processing;
    std::atomic<long> calls{ 0 };  // raised just before each call into the plug-in
    std::atomic<long> blocks{ 0 }; // raised after each
};

// No objects with destructors, and not noexcept: its frame unwinds from any instruction.
void* processUntilCancelled(void* argument)
{
    auto* job = static_cast<Job*>(argument);
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
    if (job->processing->startThread != nullptr)
        job->processing->startThread(job->processing->context);
    for (;;)
    {
        job->calls.fetch_add(1, std::memory_order_release);
        job->processing->processBlock(job->processing->context);
        job->blocks.fetch_add(1, std::memory_order_release);
    }
    return nullptr;
}
} // namespace

int cancelWhileProcessing(const CancellableProcessing& processing, int trials)
{
    // First a few blocks on the calling thread, with pauses: a plug-in that builds part of its working storage off
    // the audio thread does less per block until it has it, and the trials are to find the thread at work.
    for (int block = 0; block < 20; ++block)
    {
        processing.processBlock(processing.context);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    int cancelled = 0;
    for (int trial = 0; trial < trials; ++trial)
    {
        Job job{ &processing };
        pthread_t thread;
        if (pthread_create(&thread, nullptr, processUntilCancelled, &job) != 0)
            return cancelled;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (job.blocks.load(std::memory_order_acquire) < 3 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (trial % 2 == 0)
        {
            // A different moment of the block in each of these trials.
            std::this_thread::sleep_for(std::chrono::microseconds((trial * 173) % 1500));
        }
        else
        {
            // Just as the thread calls into the plug-in: the cancel is asked for while the thread is still in the
            // host's code, and the signal that carries it arrives once the thread is inside the plug-in.
            const long calls = job.calls.load(std::memory_order_acquire);
            while (job.calls.load(std::memory_order_acquire) == calls && std::chrono::steady_clock::now() < giveUp)
            {
            }
        }
        pthread_cancel(thread);
        // The thread's loop never returns: it ends only by the cancel. (Which result the thread then leaves depends
        // on where the cancel acted: the C library here leaves none when it acts as the thread enables its
        // cancellation again.) A cancel that never acts leaves the thread running, and the trials end there.
        timespec deadline{};
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += 30;
        if (pthread_timedjoin_np(thread, nullptr, &deadline) != 0)
            return cancelled;
        ++cancelled;
    }
    return cancelled;
}

namespace
{
constexpr unsigned long trapFlag = 0x100;

// Set, the processor stops the thread with SIGTRAP after each instruction. Below the red zone, which the
// surrounding function may be using.
void setTrapFlag(bool on)
{
    if (on)
        asm volatile("sub $128, %%rsp\n\tpushfq\n\torq $0x100, (%%rsp)\n\tpopfq\n\tadd $128, %%rsp" ::: "memory", "cc");
    else
        asm volatile("sub $128, %%rsp\n\tpushfq\n\tandq $~0x100, (%%rsp)\n\tpopfq\n\tadd $128, %%rsp" ::
                         : "memory", "cc");
}

thread_local bool stepping = false;      // a trial's thread, between its start and its call's return
std::atomic<long> cancellationHeld{ 0 }; // times a trial's thread made its cancel type deferred

struct PluginCode
{
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

PluginCode pluginCode;
long instructionToCancelAt = 0;
thread_local long instructionsRun = 0;
std::atomic<uintptr_t> cancelledAt{ 0 };

void onStep(int, siginfo_t*, void* context)
{
    auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const auto pc = static_cast<uintptr_t>(registers[REG_RIP]);
    if (!stepping || pc < pluginCode.begin || pc >= pluginCode.end || ++instructionsRun != instructionToCancelAt)
        return;
    registers[REG_EFL] &= static_cast<greg_t>(~trapFlag);
    cancelledAt.store(pc);
    // The thread's cancel type is asynchronous (the flag is set only then), so the cancel acts here, unwinding
    // from this handler through the interrupted instruction as the C library's own cancel signal does.
    pthread_cancel(pthread_self());
}

[[noreturn]] void reportCancelThatCouldNotUnwind()
{
    const auto pc = cancelledAt.load();
    Dl_info info{};
    const bool found = dladdr(reinterpret_cast<void*>(pc), &info) != 0;
    std::fprintf(stderr,
                 "A cancel at instruction %ld of the plug-in's code that the thread ran, %s+%#lx, could not "
                 "unwind: the program ends.\n",
                 instructionToCancelAt, found ? info.dli_fname : "?",
                 found ? static_cast<unsigned long>(pc - reinterpret_cast<uintptr_t>(info.dli_fbase)) : 0ul);
    std::abort();
}

PluginCode findPluginCode(const void* address)
{
    struct Search
    {
        uintptr_t address;
        PluginCode found;
    } search{ reinterpret_cast<uintptr_t>(address), {} };
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            auto* search = static_cast<Search*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& segment = info->dlpi_phdr[i];
                const auto begin = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0 && search->address >= begin
                    && search->address < begin + segment.p_memsz)
                {
                    search->found = { begin, begin + segment.p_memsz };
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.found;
}

struct SteppedTrial
{
    const CancellableProcessing* processing;
    bool returned = false;
};

void* processOneStepped(void* argument)
{
    auto* trial = static_cast<SteppedTrial*>(argument);
    if (trial->processing->startThread != nullptr)
        trial->processing->startThread(trial->processing->context);
    instructionsRun = 0;
    stepping = true;
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
    trial->processing->processBlock(trial->processing->context);
    setTrapFlag(false);
    stepping = false;
    trial->returned = true;
    return nullptr;
}
} // namespace

// The plug-in's calls of pthread_setcanceltype come here first (the test programs export it): on a trial's thread
// the stepping follows the cancel type, so that the plug-in's work with its cancellation held runs at full speed.
extern "C" int pthread_setcanceltype(int type, int* oldType)
{
    using Function = int (*)(int, int*);
    static const auto cLibrary = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    const int result = cLibrary(type, oldType);
    if (stepping)
    {
        if (type == PTHREAD_CANCEL_DEFERRED)
            cancellationHeld.fetch_add(1);
        setTrapFlag(type == PTHREAD_CANCEL_ASYNCHRONOUS);
    }
    return result;
}

int cancelAtEachInstruction(const CancellableProcessing& processing, const void* pluginCodeAddress)
{
    pluginCode = findPluginCode(pluginCodeAddress);
    if (pluginCode.begin == 0)
    {
        std::fprintf(stderr, "No loaded code holds %p\n", pluginCodeAddress);
        return 0;
    }
    for (int block = 0; block < 3; ++block)
        processing.processBlock(processing.context);
    cancellationHeld.store(0);

    struct sigaction step
    {
    };
    step.sa_sigaction = onStep;
    step.sa_flags = SA_SIGINFO;
    sigemptyset(&step.sa_mask);
    struct sigaction previousStep
    {
    };
    sigaction(SIGTRAP, &step, &previousStep);
    const auto previousTerminate = std::set_terminate(reportCancelThatCouldNotUnwind);

    // Far more than the few instructions before and after the held call; reached only if the stepping does not
    // stop while the cancellation is held.
    constexpr long mostTrials = 5000;
    int cancelled = 0;
    for (instructionToCancelAt = 1; instructionToCancelAt <= mostTrials; ++instructionToCancelAt)
    {
        SteppedTrial trial{ &processing };
        pthread_t thread;
        if (pthread_create(&thread, nullptr, processOneStepped, &trial) != 0)
            break;
        void* result = nullptr;
        pthread_join(thread, &result);
        if (trial.returned)
            break;
        if (result == PTHREAD_CANCELED)
            ++cancelled;
    }
    std::set_terminate(previousTerminate);
    sigaction(SIGTRAP, &previousStep, nullptr);
    if (cancellationHeld.load() == 0)
    {
        std::fprintf(stderr, "The plug-in's calls of pthread_setcanceltype did not reach the test program's\n");
        return 0;
    }
    return cancelled;
}
