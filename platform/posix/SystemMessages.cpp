// FormatMessageW for system messages: the English texts of Windows, each
// ending in CR LF as the system's message table has them. Only texts known
// word for word are here; any other code has no text, as an unknown code has
// none on Windows.
#include <cstdint>
#include <string>
#include <vector>

#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "LocalMemory.h"

namespace standin {
namespace {

constexpr DWORD kFromString = 0x400u;      // FORMAT_MESSAGE_FROM_STRING
constexpr DWORD kFromModule = 0x800u;      // FORMAT_MESSAGE_FROM_HMODULE
constexpr DWORD kArgumentArray = 0x2000u;  // FORMAT_MESSAGE_ARGUMENT_ARRAY

struct SystemText {
    DWORD code;
    const wchar_t* text;
};

const SystemText kSystemTexts[] = {
    {0, L"The operation completed successfully."},
    {kErrorInvalidFunction, L"Incorrect function."},
    {2, L"The system cannot find the file specified."},
    {3, L"The system cannot find the path specified."},
    {kErrorTooManyOpenFiles, L"The system cannot open the file."},
    {5, L"Access is denied."},
    {6, L"The handle is invalid."},
    {8, L"Not enough memory resources are available to process this command."},
    {kErrorOutOfMemory, L"Not enough memory resources are available to complete this operation."},
    {kErrorNotSameDevice, L"The system cannot move the file to a different disk drive."},
    {18, L"There are no more files."},
    {kErrorWriteProtect, L"The media is write protected."},
    {kErrorGenFailure, L"A device attached to the system is not functioning."},
    {32, L"The process cannot access the file because it is being used by another process."},
    {34,
     L"The wrong diskette is in the drive. Insert %2 (Volume Serial Number: %3) into drive %1."},
    {80, L"The file exists."},
    {87, L"The parameter is incorrect."},
    {kErrorDiskFull, L"There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, L"The data area passed to a system call is too small."},
    {kErrorInvalidName, L"The filename, directory name, or volume label syntax is incorrect."},
    {kErrorModNotFound, L"The specified module could not be found."},
    {127, L"The specified procedure could not be found."},
    {145, L"The directory is not empty."},
    {183, L"Cannot create a file when that file already exists."},
    {206, L"The filename or extension is too long."},
    {234, L"More data is available."},
    {259, L"No more data is available."},
    {267, L"The directory name is invalid."},
    {1008, L"An attempt was made to reference a token that does not exist."},
    {kErrorIoDevice, L"The request could not be performed because of an I/O device error."},
    {kErrorOldWinVersion, L"The specified program requires a newer version of Windows."},
    {1314, L"A required privilege is not held by the client."},
    {1337, L"The security ID structure is invalid."},
    {1615, L"SQL query syntax invalid or unsupported."},
    {1627, L"Function failed during execution."},
    {1921, L"The name of the file cannot be resolved by the system."},
    {4390, L"The file or directory is not a reparse point."},
};

const wchar_t* FindSystemText(DWORD code) {
    for (const SystemText& each : kSystemTexts)
        if (each.code == code)
            return each.text;
    return nullptr;
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Reads the insert number at `text[i]` ("%12" -> 12), moving `i` past it and
// past a "!s!" format; false for a format other than a wide string.
bool ReadInsert(const std::wstring& text, size_t& i, unsigned& number) {
    number = 0;
    for (int digits = 0; digits < 2 && i < text.size() && IsDigit(text[i]); ++digits)
        number = number * 10 + static_cast<unsigned>(text[i++] - L'0');
    if (i < text.size() && text[i] == L'!') {
        size_t end = text.find(L'!', i + 1);
        if (end == std::wstring::npos)
            return false;
        std::wstring format = text.substr(i + 1, end - i - 1);
        if (format != L"s" && format != L"ls" && format != L"ws")
            return false;
        i = end + 1;
    }
    return true;
}

unsigned HighestInsert(const std::wstring& text) {
    unsigned highest = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'%')
            continue;
        if (IsDigit(text[i + 1]) && text[i + 1] != L'0') {
            size_t at = i + 1;
            unsigned number = 0;
            if (ReadInsert(text, at, number) && number > highest)
                highest = number;
            i = at - 1;
        } else {
            ++i;  // "%%" and the other escapes
        }
    }
    return highest;
}

// The message with its escapes and inserts worked out; false when an insert
// has no argument or a format this stand-in does not offer.
bool ExpandInserts(const std::wstring& text, const std::vector<const wchar_t*>& inserts,
                   std::wstring& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const wchar_t next = text[++i];
        if (IsDigit(next) && next != L'0') {
            unsigned number = 0;
            if (!ReadInsert(text, i, number) || number > inserts.size() || !inserts[number - 1])
                return false;
            out += inserts[number - 1];
            --i;
            continue;
        }
        switch (next) {
        case L'0':
            return true;  // end of the message, without its line end
        case L'n':
            out += L"\r\n";
            break;
        case L'r':
            out += L'\r';
            break;
        case L't':
            out += L'\t';
            break;
        case L'b':
            out += L' ';
            break;
        default:
            out += next;
            break;  // "%%", "%.", "%!", "% "
        }
    }
    return true;
}

std::vector<const wchar_t*> ReadInserts(unsigned count, DWORD flags, va_list* arguments) {
    std::vector<const wchar_t*> inserts;
    if (count == 0 || !arguments)
        return inserts;
    if (flags & kArgumentArray) {
        const uintptr_t* array = reinterpret_cast<const uintptr_t*>(arguments);
        for (unsigned i = 0; i < count; ++i)
            inserts.push_back(reinterpret_cast<const wchar_t*>(array[i]));
        return inserts;
    }
    va_list copy;
    va_copy(copy, *arguments);
    for (unsigned i = 0; i < count; ++i)
        inserts.push_back(va_arg(copy, const wchar_t*));
    va_end(copy);
    return inserts;
}

DWORD Fail(DWORD code) {
    SetThreadLastError(code);
    return 0;
}

}  // namespace
}  // namespace standin

// Supported: FORMAT_MESSAGE_FROM_SYSTEM, with or without
// FORMAT_MESSAGE_ALLOCATE_BUFFER (then `buffer` is really an LPWSTR* that
// receives a block for LocalFree) and FORMAT_MESSAGE_IGNORE_INSERTS. A text
// with inserts asked for without IGNORE_INSERTS and without arguments fails
// with ERROR_INVALID_PARAMETER, a safe model of a call that on Windows may
// read arguments that are not there. The line-width bits are not modelled.
extern "C" DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId,
                                       DWORD languageId, LPWSTR buffer, DWORD size,
                                       va_list* arguments) {
    using namespace standin;
    const bool allocate = (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0;
    if (allocate && buffer)
        *reinterpret_cast<LPWSTR*>(buffer) = nullptr;
    if (FailsByInjection(__func__, kErrorMrMidNotFound))
        return 0;
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & kFromString) ||
        ((flags & kFromModule) && source) || !buffer)
        return Fail(ERROR_INVALID_PARAMETER);
    const DWORD primaryLanguage = languageId & 0x3FFu;
    if (primaryLanguage != 0x00u && primaryLanguage != 0x09u)  // neutral, English
        return Fail(kErrorResourceLangNotFound);
    const wchar_t* known = FindSystemText(messageId);
    if (!known)
        return Fail(kErrorMrMidNotFound);

    const std::wstring message = std::wstring(known) + L"\r\n";
    std::wstring text;
    if (flags & FORMAT_MESSAGE_IGNORE_INSERTS) {
        text = message;
    } else {
        const unsigned insertCount = HighestInsert(message);
        if (insertCount > 0 && !arguments)
            return Fail(ERROR_INVALID_PARAMETER);
        if (!ExpandInserts(message, ReadInserts(insertCount, flags, arguments), text))
            return Fail(ERROR_INVALID_PARAMETER);
    }

    const size_t needed = text.size() + 1;
    if (allocate) {
        const size_t count = needed > size ? needed : size;
        auto* block = static_cast<wchar_t*>(AllocateLocalMemory(count * sizeof(wchar_t)));
        if (!block)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        text.copy(block, text.size());
        *reinterpret_cast<LPWSTR*>(buffer) = block;
    } else {
        if (size < needed)
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        text.copy(buffer, text.size());
        buffer[text.size()] = L'\0';
    }
    return static_cast<DWORD>(text.size());
}
