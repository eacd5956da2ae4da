// Window metrics set for a test and restored after it, for layouts that must hold under any
// frame: the classic metrics (Windows Classic, Wine 8), and a taller caption with the padded
// border, as Windows 10 and 11 have (Wine 10's default theme has the caption). A window takes
// the metrics in force when it is created.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

namespace fixture {

struct FrameMetrics {
    const char* name;
    int captionHeight;  // NONCLIENTMETRICS.iCaptionHeight; SM_CYCAPTION is one pixel more
    int paddedBorder;  // iPaddedBorderWidth; SM_CXPADDEDBORDER reads 0 below subsystem 6.0
    bool classic;  // the metrics the layout was designed under
};

inline constexpr FrameMetrics kFrameMetrics[] = {
    {"classic metrics", 18, 0, true},
    {"taller caption and padded border", 25, 4, false},
};

// Sets the non-client metrics for the object's lifetime, for this session only (no
// SPIF_UPDATEINIFILE). Everything but the caption and the padded border is as classic: 1-pixel
// sizing border, 18-pixel menu bar, caption buttons as wide as the caption is high.
class ScopedFrameMetrics {
public:
    explicit ScopedFrameMetrics(const FrameMetrics& metrics) {
        saved_.cbSize = sizeof saved_;
        if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof saved_, &saved_, 0)) {
            ADD_FAILURE() << "SPI_GETNONCLIENTMETRICS failed: " << ::GetLastError();
            return;
        }
        NONCLIENTMETRICSW set = saved_;
        set.iBorderWidth = 1;
        set.iScrollWidth = set.iScrollHeight = 16;
        set.iCaptionWidth = set.iCaptionHeight = metrics.captionHeight;
        set.iSmCaptionWidth = 12;
        set.iSmCaptionHeight = 15;
        set.iMenuWidth = set.iMenuHeight = 18;
        set.iPaddedBorderWidth = metrics.paddedBorder;
        saved_valid_ = true;
        if (!::SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof set, &set, 0))
            ADD_FAILURE() << "SPI_SETNONCLIENTMETRICS failed: " << ::GetLastError();
        NONCLIENTMETRICSW now{sizeof now};
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof now, &now, 0);
        EXPECT_EQ(now.iCaptionHeight, metrics.captionHeight) << "the caption height was not taken";
    }
    ~ScopedFrameMetrics() {
        if (saved_valid_) ::SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof saved_, &saved_, 0);
    }
    ScopedFrameMetrics(const ScopedFrameMetrics&) = delete;
    ScopedFrameMetrics& operator=(const ScopedFrameMetrics&) = delete;

private:
    NONCLIENTMETRICSW saved_{};
    bool saved_valid_ = false;
};

// The client area that a sizable window with a one-line menu bar has at the given outer size:
// the caption, the menu bar, and on each side the sizing frame and the padded border.
inline SIZE ClientSizeOfFramedWindow(int width, int height) {
    const int border = ::GetSystemMetrics(SM_CXPADDEDBORDER);
    return {width - 2 * (::GetSystemMetrics(SM_CXSIZEFRAME) + border),
            height - ::GetSystemMetrics(SM_CYCAPTION) - ::GetSystemMetrics(SM_CYMENU) -
                2 * (::GetSystemMetrics(SM_CYSIZEFRAME) + border)};
}

}  // namespace fixture
