// Releases that the handle owners report failed. Every test executable links
// FailedReleases.cpp, which makes each such release a failure of the test that made it, or of the
// whole run when it happens outside any test; one after the run's end ends the process with
// exit code 1.
#pragma once
#include <string>
#include <vector>

namespace fixture {

// Collects the failed releases reported while it lives, in place of the test failure; for tests
// of the report itself.
class FailedReleaseRecorder {
public:
    FailedReleaseRecorder();
    ~FailedReleaseRecorder();
    FailedReleaseRecorder(const FailedReleaseRecorder&) = delete;
    FailedReleaseRecorder& operator=(const FailedReleaseRecorder&) = delete;
    // The names of the release functions that failed, in order.
    std::vector<std::string> Releases() const;
};

}  // namespace fixture
