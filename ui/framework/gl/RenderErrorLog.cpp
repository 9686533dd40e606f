/*
 * Runs each step inside a try block and reports a failure by returning false.
 */
#include "ui/framework/gl/RenderErrorLog.h"

#include <exception>
#include <iostream>

bool RenderErrorLog::run(const std::string& key, const std::function<void()>& step)
{
    try
    {
        step();
        return true;
    }
    catch (const std::exception& e)
    {
        // insert returns true only the first time a key fails, so each key is logged once.
        if (reported.insert(key).second)
            std::cerr << key << ": " << e.what() << "\n";
    }
    catch (...)
    {
        if (reported.insert(key).second)
            std::cerr << key << ": unknown error\n";
    }
    return false;
}
