/*
 * Counts the live scopes on each thread separately, so scopes can nest and one thread's scopes
 * never mark another thread's changes.
 */
#include "processor/parameters/EditorChangeScope.h"

namespace
{
// Each thread has its own counter, starting at zero.
thread_local int editorChangeDepth = 0;
} // namespace

EditorChangeScope::EditorChangeScope()
{
    ++editorChangeDepth;
}

EditorChangeScope::~EditorChangeScope()
{
    --editorChangeDepth;
}

bool EditorChangeScope::isActiveOnThisThread()
{
    return editorChangeDepth > 0;
}
