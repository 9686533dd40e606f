// Deliberate faults for scripts/run-asan-tests.sh, which fails unless the sanitizers report them: "heap" reads a
// block after it was freed, "undefined" overflows a signed integer.
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "undefined") == 0)
    {
        volatile int largest = 0x7fffffff;
        const int sum = largest + argc;
        std::printf("%d\n", sum);
        return 0;
    }
    auto block = std::make_unique<int[]>(8);
    int* stale = block.get();
    block.reset();
    volatile int value = stale[3];
    std::printf("%d\n", value);
    return 0;
}
