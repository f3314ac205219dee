// The scripted platform wired to GoogleTest: a wrong or unexpected message box fails the
// running test, and a box left in the script fails it at the end of the scope.
#pragma once

#include <gtest/gtest.h>

#include "platform/testing/scripted_platform.h"

namespace kvor::testing {

class Scripted : public platform::ScriptedPlatform {
public:
    Scripted()
        : platform::ScriptedPlatform([](const std::string& what) { ADD_FAILURE() << what; }) {}
    ~Scripted() override { verifyAllShown(); }
};

}  // namespace kvor::testing
