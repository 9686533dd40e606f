#include "ui/editor/header/FolderReveal.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#endif

void revealFolderToUser(const juce::File& folder)
{
#if JUCE_LINUX || JUCE_BSD
    if (!folder.isDirectory())
        return;
    // The same programs as JUCE tries, the path passed as the shell's argument rather than spliced into the
    // command.
    static constexpr const char* command =
        "xdg-open \"$1\" || /etc/alternatives/x-www-browser \"$1\" || firefox \"$1\" || mozilla \"$1\" || "
        "google-chrome \"$1\" || chromium-browser \"$1\" || opera \"$1\" || konqueror \"$1\"";
    const std::string path = folder.getFullPathName().toStdString();
    const char* const argv[] = { "/bin/sh", "-c", command, "sh", path.c_str(), nullptr };

    // Two forks: the first child starts the shell and exits at once, and is reaped here; the shell then belongs to
    // the system's process reaper, so nothing of it is left to the host whenever and however it ends.
    const pid_t child = fork();
    if (child == 0)
    {
        if (fork() == 0)
        {
            setsid();
            execv(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        _exit(0);
    }
    if (child > 0)
    {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
#else
    folder.revealToUser();
#endif
}
