#include "FaultInjection.h"

#include <map>
#include <mutex>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace standin {
namespace {

struct PlannedFault {
    std::string function;  // empty: any function, at a global call number
    // Absolute number since the last ClearFaults, not since planting: after 3 calls of ReadFile, a
    // fault asked for at nth 2 is stored as 5.
    unsigned nth;
    uint32_t code;
    FaultKind kind;
};

struct PlannedAction {
    std::string function;
    unsigned nth;
    // Run at most once: ShouldFail moves it out and erases the entry before calling it.
    std::function<void()> action;
};

struct FaultState {
    std::mutex lock;
    // Searched in planting order. If two faults name the same call, the first planted fires and
    // the other stays here as unfired, since the count has moved past it.
    std::vector<PlannedFault> planned;
    std::vector<PlannedAction> actions;
    std::map<std::string, unsigned> callsByName;
    // Each caller names itself with a literal: its address finds its count
    // in callsByName (whose entries stay put) without a string compare.
    std::unordered_map<const char*, unsigned*> countOfName;
    // Calls of all names together; the faults with an empty function are matched against this one.
    unsigned calls = 0;
    std::string lastInjected;
    bool mayNotFire = false;
};

FaultState& State() {
    // A function-local static is built on first use, and only once even if several threads arrive
    // together.
    static FaultState state;
    return state;
}

}  // namespace

const std::vector<std::string>& FaultableFunctions() {
    // Sorted. Each name is the one the stand-in function passes to
    // ShouldFail on entry; those of the calls that never fail are here too,
    // since a fault planted on one is dropped, not kept (Kernel32Errors.h).
    static const std::vector<std::string> names = {
        "CloseHandle",
        "CoCreateGuid",
        "CoCreateInstance",
        "ConvertSidToStringSidW",
        "CreateDirectoryW",
        "CreateFileW",
        "CreateSymbolicLinkW",
        "DeleteFileW",
        "DeviceIoControl",
        "EqualSid",
        "FindClose",
        "FindFirstFileW",
        "FindNextFileW",
        "FlushFileBuffers",
        "FormatMessageW",
        "GetCurrentProcess",
        "GetCurrentThread",
        "GetEnvironmentVariableW",
        "GetFileAttributesW",
        "GetFileInformationByHandleEx",
        "GetFullPathNameW",
        "GetLastError",
        "GetModuleHandleW",
        "GetProcAddress",
        "GetSecurityInfo",
        "GetSystemWindowsDirectoryW",
        "GetTokenInformation",
        "IXMLDOMAttribute::put_value",
        "IXMLDOMDocument::createAttribute",
        "IXMLDOMDocument::createElement",
        "IXMLDOMDocument::loadXML",
        "IXMLDOMNamedNodeMap::getNamedItem",
        "IXMLDOMNamedNodeMap::setNamedItem",
        "IXMLDOMNode::appendChild",
        "IXMLDOMNode::get_xml",
        "IsWellKnownSid",
        "LocalFree",
        "MoveFileExW",
        "MsiCloseHandle",
        "MsiCreateRecord",
        "MsiDatabaseOpenViewW",
        "MsiEvaluateConditionW",
        "MsiFormatRecordW",
        "MsiGetActiveDatabase",
        "MsiGetMode",
        "MsiGetPropertyW",
        "MsiProcessMessage",
        "MsiRecordGetFieldCount",
        "MsiRecordGetStringW",
        "MsiRecordIsNull",
        "MsiRecordSetStringW",
        "MsiSetPropertyW",
        "MsiViewExecute",
        "MsiViewFetch",
        "OpenProcessToken",
        "OpenThreadToken",
        "OutputDebugStringW",
        "ReadFile",
        "RemoveDirectoryW",
        "SetFileInformationByHandle",
        "SetLastError",
        "VerSetConditionMask",
        "VerifyVersionInfoW",
        "WriteFile",
    };
    // The order is by byte value, which puts capitals before small letters: "IXMLDOMNode::get_xml"
    // stands before "IsWellKnownSid". The binary searches below miss names if a new entry breaks
    // this order.
    return names;
}

namespace {

// Refuses the empty string too, as it is not in the list, so only InjectFaultAtCall can plan a
// fault with an empty function.
void CheckFunctionName(const std::string& function) {
    const std::vector<std::string>& known = FaultableFunctions();
    if (!std::binary_search(known.begin(), known.end(), function))
        throw std::invalid_argument("no stand-in function is named \"" + function + "\"");
}

// A stand-in names itself with __func__ (or its interface method's name);
// one missing from FaultableFunctions could be failed by no test, and the
// sweep would pass it over. Checked the first time each name is counted.
void RequireListed(const char* function) {
    const std::vector<std::string>& known = FaultableFunctions();
    if (std::binary_search(known.begin(), known.end(), std::string(function)))
        return;
    std::fprintf(stderr, "stand-in function %s is missing from FaultableFunctions()\n", function);
    // Called from ShouldFail with the state's lock held; ending the process here means that code
    // after the check can count on a listed name.
    std::abort();
}

}  // namespace

void RunBeforeCall(const std::string& function, unsigned nth, std::function<void()> action) {
    CheckFunctionName(function);
    FaultState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The lookup creates a count of 0 for a name not called yet, and ShouldFail later counts on
    // that same entry. An nth of 0 names a call already past, so it would never fire and would
    // stay in UnfiredFaults.
    s.actions.push_back({function, s.callsByName[function] + nth, std::move(action)});
}

void InjectFault(const std::string& function, unsigned nth, uint32_t code, FaultKind kind) {
    CheckFunctionName(function);
    FaultState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    unsigned already = s.callsByName[function];
    s.planned.push_back({function, already + nth, code, kind});
}

void InjectFaultAtCall(unsigned nth) {
    FaultState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The 0 is never handed out: for a fault without a name ShouldFail answers the caller's
    // default code instead.
    s.planned.push_back({std::string(), s.calls + nth, 0, FaultKind::FailWithCode});
}

void ClearFaults() {
    FaultState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.planned.clear();
    s.actions.clear();
    s.callsByName.clear();
    // Must be emptied along with callsByName: its pointers lead into that map's entries, which the
    // line above has just destroyed.
    s.countOfName.clear();
    s.calls = 0;
    s.lastInjected.clear();
    s.mayNotFire = false;
}

std::vector<std::string> UnfiredFaults() {
    FaultState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<std::string> unfired;
    if (s.mayNotFire)
        return unfired;
    // The numbers shown are the absolute ones, so a fault planted as the 2nd call after 3 earlier
    // ones reads "ReadFile call 5".
    for (const PlannedFault& fault : s.planned)
        unfired.push_back((fault.function.empty() ? std::string("platform") : fault.function) +
                          " call " + std::to_string(fault.nth));
    for (const PlannedAction& action : s.actions)
        unfired.push_back(action.function + " call " + std::to_string(action.nth));
    return unfired;
}

void PlannedFaultsMayNotFire() {
    FaultState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.mayNotFire = true;
}

unsigned PlatformCallCount() {
    FaultState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls;
}

unsigned CallsOf(const std::string& function) {
    FaultState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // A find, not operator[], so that asking about a name adds no entry for it.
    const auto found = s.callsByName.find(function);
    return found == s.callsByName.end() ? 0 : found->second;
}

std::string LastInjectedFunction() {
    FaultState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.lastInjected;
}

bool ShouldFail(const char* function, uint32_t defaultCode, uint32_t& code) {
    FaultState& s = State();
    FaultKind kind = FaultKind::FailWithCode;
    std::function<void()> racing;
    bool fails = false;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // A reference to the slot for this address, null the first time the address is seen. Two
        // addresses with the same text end up sharing one count through callsByName.
        unsigned*& count = s.countOfName[function];
        if (!count) {
            RequireListed(function);
            count = &s.callsByName[function];
        }
        // Raised before the comparison, so the first call is number 1.
        const unsigned byName = ++*count;
        unsigned overall = ++s.calls;
        for (auto it = s.actions.begin(); it != s.actions.end(); ++it) {
            if (it->function == function && it->nth == byName) {
                // Moved out before the erase destroys the entry; the break is needed because the
                // erase also invalidates the iterator.
                racing = std::move(it->action);
                s.actions.erase(it);
                break;
            }
        }
        for (auto it = s.planned.begin(); it != s.planned.end(); ++it) {
            bool matches = it->function.empty() ? it->nth == overall
                                                : (it->function == function && it->nth == byName);
            if (matches) {
                fails = true;
                // Left untouched when nothing is planned for this call, so callers may read it
                // only after an answer of true.
                code = it->function.empty() ? defaultCode : it->code;
                kind = it->kind;
                s.lastInjected = function;
                s.planned.erase(it);
                break;
            }
        }
    }
    // Outside the lock: the action may plant marks or call the stand-ins.
    if (racing)
        racing();
    // Comes after the action, so a call with both planned gets both. The fault was chosen under
    // the lock: an action that calls ClearFaults does not cancel it.
    if (fails && kind == FaultKind::ThrowBadAlloc)
        throw std::bad_alloc();
    return fails;
}

}  // namespace standin
