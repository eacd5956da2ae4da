// A check that Windows and Wine answer differently, stated as Wine's own tests do with
// todo_wine: the test gives the answer of each system, and the report says which one this
// environment gave. It fails when the answer is neither, or is the other system's, so a Wine
// that comes to answer as Windows does makes the test say so.
#pragma once
#include <gtest/gtest.h>
#include <string>

namespace fixture {

enum class Way { Windows, Wine };

// Prints "[ differs  ] <what>: the Windows way" (or "the Wine way") and returns the way taken;
// adds a failure at file:line unless that is the way of the system the test runs on.
Way KnownDifference(const std::string& what, bool windowsWay, bool wineWay, const char* file, int line);

}  // namespace fixture

#define WINE_DIFFERENCE(what, windowsWay, wineWay) \
    ::fixture::KnownDifference((what), (windowsWay), (wineWay), __FILE__, __LINE__)
