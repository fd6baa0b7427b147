#include "engine/core/UnsavedData.h"

#include "engine/core/LogHooks.h"
#include "platform/Platform.h"

namespace {

cStringA& notice() {
    static cStringA text;
    return text;
}

}  // namespace

void setUnsavedDataNotice(const cStringA& text) { notice() = text; }

const cStringA& unsavedDataNotice() { return notice(); }

void showEndWarning(const std::string& text) {
    try {
        if (platform::endAskedBySignal())
            writeGameLog("  a signal asked for the end: no box tells it");
        else
            platform::showMessageBox("Warning", text);
    } catch (...) {
        // The caller has written the text to standard error: nothing more can be done.
    }
}
