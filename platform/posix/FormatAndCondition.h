// The installer's text formatting and condition language, as pure functions
// over a property lookup, so they can be tested and fuzzed on their own.
// MsiFormatRecordW and MsiEvaluateConditionW are built on them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CompactText.h"

namespace standin {

// Answers the value of a property; false when it is not set.
using PropertyLookup = std::function<bool(const std::wstring& name, std::wstring& value)>;

// Formats `templateText` as MsiFormatRecordW does. `fields[i]` is field i+1
// of the record (nullopt: a null field). With `properties` null (session
// handle 0) only field references are replaced; with them, a field's value
// has its own property references replaced too.
std::wstring FormatTemplate(const std::wstring& templateText,
                            const std::vector<std::optional<std::wstring>>& fields,
                            const PropertyLookup* properties);

// True when FormatTemplate gives `templateText` back as it is, whatever the
// fields and properties: a text that is not empty and holds no bracket or
// brace.
bool FormatsToItself(const std::wstring& templateText);
bool FormatsToItself(const CompactText& templateText);

// Whether a name in brackets is one costing answers, not a property:
// "#file" and "!file" (a file's path), "$component" (its folder).
bool IsCostedReference(const std::wstring& name);

// Evaluates `condition` as MsiEvaluateConditionW does; answers an
// MSICONDITION value (0 false, 1 true, 2 none, 3 error).
int EvaluateCondition(const std::wstring& condition, const PropertyLookup& properties);

}  // namespace standin
