/*
 * Collects a failure's text and the signatures of the operations it passed into one program-wide
 * call stack, then reports it as fatal. reportCaughtFailure reads the current exception through
 * failureText, then starts the stack anew or extends it, and passes it to reportFatalError. That
 * function counts the report, writes it to the log or a file, to standard error and a box, and
 * posts the quit message.
 */
#include "engine/core/ErrorCallStack.h"

#include <cstdio>

#include "engine/core/FatalReportCount.h"
#include "engine/core/LogHooks.h"
#include "platform/Platform.h"

cStringA& getErrorCallStack() {
    static cStringA callStack;
    return callStack;
}

bool failureText(const std::exception_ptr& failure, std::string* text) {
    try {
        // Rethrowing the stored exception is how its type is tested; each catch below writes its
        // kind's text.
        std::rethrow_exception(failure);
    } catch (const char* s) {
        *text = s ? s : "";
    } catch (const wchar_t* s) {
        *text = cStringA::narrow(s ? std::wstring_view(s) : std::wstring_view());
    } catch (const cStringA& s) {
        *text = s;
    } catch (const cStringW& s) {
        *text = s.toNarrow();
    } catch (const std::string& s) {
        *text = s;
    } catch (const std::wstring& s) {
        *text = cStringA::narrow(s);
    } catch (const std::exception& e) {
        *text = e.what();
    } catch (...) {
        return false;
    }
    return true;
}

void reportCaughtFailure(const char* signature) {
    try {
        std::string text;
        cStringA& stack = getErrorCallStack();
        // With text the stack restarts; without text, the signature is added to what earlier
        // handlers collected.
        if (failureText(std::current_exception(), &text))
            stack = cStringA(text + "\n" + signature);
        else
            stack.append(std::string("\n") + signature);
    } catch (...) {
    }
    reportFatalError(getErrorCallStack(), "Error call stack:");
}

namespace {
unsigned g_fatalReports = 0;
}  // namespace

unsigned fatalReportCount() { return g_fatalReports; }

void reportFatalError(const cStringA& callStack, const cStringA& caption) {
    // Counted first, so a report whose later steps fail still changes fatalReportCount.
    ++g_fatalReports;
    try {
        // No log manager yet (a damaged archive stops the file manager) or any more: the
        // report is kept all the same.
        if (!writeCallStackLog(callStack)) writeCallStackFile(callStack);
    } catch (...) {
    }
    // Standard error always carries the report, so it is never lost.
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), callStack.c_str());
    std::fflush(stderr);
    try {
        platform::showMessageBox(caption, callStack);
    } catch (...) {
    }
    try {
        platform::postQuitMessage(0);
    } catch (...) {
    }
}
