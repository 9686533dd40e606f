// A deliberate data race: two threads add to one plain int without synchronisation. Built only with
// ThreadSanitizer; the race test run expects a report from it, so that a build, an option or a suppression that
// stopped races from being reported fails the run instead of letting it pass.
#include <thread>

namespace
{
int shared = 0;

__attribute__((noinline)) void addMany()
{
    for (int i = 0; i < 1000; ++i)
        shared = shared + 1;
}
} // namespace

int main()
{
    std::thread other(addMany);
    addMany();
    other.join();
    return shared > 0 ? 0 : 1;
}
