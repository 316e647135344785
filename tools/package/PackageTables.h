// The CustomAction, InstallExecuteSequence and Directory rows of a package, as
// both tools read them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "DirectoryResolver.h"
#include "platform/Platform.h"

namespace package {

struct CustomAction {
    std::wstring type;  // the Type column as text
    std::wstring source;
    std::wstring target;
};

struct SequenceRow {
    std::wstring action;
    std::wstring condition;
    long sequence;
};

// Every row of the CustomAction table by its Action; empty without the table.
std::map<std::wstring, CustomAction> ReadCustomActions(MSIHANDLE database);

// The rows with a positive sequence number, in sequence order (rows of equal
// number in table order); negative numbers mark the dialogs shown at the end
// of an installation, and a null number never runs. False without the table.
bool ReadSequence(MSIHANDLE database, std::vector<SequenceRow>& sequence);

// Every row of the Directory table in table order; empty without the table.
std::vector<DirectoryRow> ReadDirectoryRows(MSIHANDLE database);

}  // namespace package
