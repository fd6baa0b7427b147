#include "engine/core/UnsavedData.h"

#include <optional>

#include "engine/core/LogHooks.h"
#include "platform/Platform.h"

namespace {

cStringA& notice() {
    static cStringA text;
    return text;
}

// The end warnings held for one box; none while they are shown at once.
std::optional<std::string>& held() {
    static std::optional<std::string> texts;
    return texts;
}

void showWarningBox(const std::string& text) {
    try {
        if (platform::endAskedBySignal())
            writeGameLog("  a signal asked for the end: no box tells it");
        else
            platform::showMessageBox("Warning", text);
    } catch (...) {
        // The caller has written the text to standard error: nothing more can be done.
    }
}

}  // namespace

void setUnsavedDataNotice(const cStringA& text) { notice() = text; }

const cStringA& unsavedDataNotice() { return notice(); }

void showEndWarning(const std::string& text) {
    std::optional<std::string>& texts = held();
    if (!texts) {
        showWarningBox(text);
        return;
    }
    try {
        *texts += (texts->empty() ? "" : "\n\n") + text;
    } catch (...) {
        // As a box that cannot be shown: standard error has the text.
    }
}

void holdEndWarnings() {
    if (!held()) held().emplace();
}

void showHeldEndWarnings() {
    std::optional<std::string> texts;
    texts.swap(held());
    if (texts && !texts->empty()) showWarningBox(*texts);
}
