// Linked into every test executable. The test programs carry no manifest: each takes the
// program's DPI awareness as the program does at its start, before any test makes a window, so
// that it reads every window as the program does, in physical pixels.
#include "ui/Dpi.h"

namespace {
const bool kPerMonitorAware = (ui::BecomePerMonitorAware(), true);
}  // namespace
