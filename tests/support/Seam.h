// A window-system seam of winsys (a winsys::System* pointer) given another function for the
// object's life. Header-only.
#pragma once
#include <type_traits>

namespace fixture {

// Puts replacement in the seam, and the function it held back when the object goes, also when
// the test throws or fails an assertion on the way.
template <class Function>
class ScopedSeam {
public:
    ScopedSeam(Function& seam, std::type_identity_t<Function> replacement) : seam_(seam), original_(seam) {
        seam_ = replacement;
    }
    ~ScopedSeam() { seam_ = original_; }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

    // The function the seam held before, to hand a call on to.
    Function Original() const { return original_; }

private:
    Function& seam_;
    Function original_;
};

}  // namespace fixture
