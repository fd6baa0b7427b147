#include "engine/core/UnsavedData.h"

namespace {

cStringA& notice() {
    static cStringA text;
    return text;
}

}  // namespace

void setUnsavedDataNotice(const cStringA& text) { notice() = text; }

const cStringA& unsavedDataNotice() { return notice(); }
