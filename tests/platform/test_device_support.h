#pragma once
// Drawing straight through a device in back-buffer pixels.
#include "platform/device/Device.h"

// Transforms that take vertices in pixels (x right, y down) onto a width x height target.
inline void drawInPixels(cDevice* d, float width, float height) {
    DeviceMatrix toPixels;
    toPixels.m[0][0] = 2.0f / width;
    toPixels.m[1][1] = -2.0f / height;
    toPixels.m[3][0] = -1;
    toPixels.m[3][1] = 1;
    d->setTransform(TransformKind::World, DeviceMatrix());
    d->setTransform(TransformKind::View, DeviceMatrix());
    d->setTransform(TransformKind::Projection, toPixels);
}
