#pragma once
// Xlib for the tests outside platform/ that drive a private X server (tests/platform/test_x_server.h):
// X11 headers are the platform's, and these tests reach them only through this helper.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if RW_HAVE_XTEST
#include <X11/extensions/XTest.h>   // a person's keys and clicks, where the server has it
#endif
