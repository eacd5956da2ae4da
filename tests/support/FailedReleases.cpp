#include "support/FailedReleases.h"
#include "winsys/Handles.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace fixture {

namespace {

std::mutex mutex;
std::vector<std::string> recorded;  // while a FailedReleaseRecorder lives
std::vector<std::string> outside;  // between tests, for the run's teardown
bool recording = false;
bool ended = false;

void Report(std::string_view release, DWORD error) {
    const std::string what = std::string(release) + " failed, error " + std::to_string(error);
    std::lock_guard lock(mutex);
    if (recording) {
        recorded.emplace_back(release);
    } else if (ended) {
        // Too late for a test result (as in a static object's destructor): the run itself fails,
        // at once, with a non-zero exit code.
        std::fprintf(stderr, "failed release after the run: %s; the run fails\n", what.c_str());
        std::fflush(nullptr);
        std::_Exit(1);
    } else if (testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << "an owner's release failed (released twice, or by the wrong owner): " << what;
    } else {
        outside.push_back(what);
    }
}

// Set up before the first test; its teardown fails the run for each failed release that no test
// was running to take, as in a suite's own set-up or teardown.
class FailedReleases : public testing::Environment {
public:
    void SetUp() override { winsys::OnFailedRelease = Report; }
    void TearDown() override {
        std::lock_guard lock(mutex);
        for (const std::string& what : outside) ADD_FAILURE() << "an owner's release failed outside a test: " << what;
        ended = true;
    }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new FailedReleases);

}  // namespace

FailedReleaseRecorder::FailedReleaseRecorder() {
    std::lock_guard lock(mutex);
    recorded.clear();
    recording = true;
}

FailedReleaseRecorder::~FailedReleaseRecorder() {
    std::lock_guard lock(mutex);
    recording = false;
}

std::vector<std::string> FailedReleaseRecorder::Releases() const {
    std::lock_guard lock(mutex);
    return recorded;
}

}  // namespace fixture
