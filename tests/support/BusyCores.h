#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

// Other processes busy on every core for as long as it lives: a program under test competes with them for the
// processor, as on a loaded machine.
class BusyCores
{
public:
    BusyCores()
    {
        const unsigned count = std::max(1u, std::thread::hardware_concurrency());
        const pid_t parent = ::getpid();
        for (unsigned i = 0; i < count; ++i)
        {
            const pid_t child = ::fork();
            if (child == 0)
            {
                // The child spins until it is killed, also when the parent dies first; it touches nothing of the
                // parent's.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(0);
                volatile unsigned long n = 0;
                for (;;)
                    n = n + 1;
            }
            if (child > 0)
                children.push_back(child);
        }
    }

    ~BusyCores()
    {
        for (const auto child : children)
            ::kill(child, SIGKILL);
        for (const auto child : children)
            ::waitpid(child, nullptr, 0);
    }

    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::vector<pid_t> children;
};
