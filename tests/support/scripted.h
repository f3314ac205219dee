// The scripted platform wired to GoogleTest: a wrong or unexpected message box fails the
// running test, and a box left in the script fails it at the end of the scope. A wrong or
// missing box is reported at the line that expected it.
#pragma once

#include <gtest/gtest.h>

#include "platform/testing/scripted_platform.h"

namespace kvor::testing {

class Scripted : public platform::ScriptedPlatform {
public:
    Scripted() : platform::ScriptedPlatform(FailureAt(&report)) {}
    ~Scripted() override { verifyAllShown(); }

private:
    static void report(const std::string& what, const std::source_location& where) {
        if (where.line() == 0)
            ADD_FAILURE() << what;
        else
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << what;
    }
};

}  // namespace kvor::testing
